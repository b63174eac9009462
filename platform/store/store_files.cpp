#include "platform/store/store_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace sd::store_files {
namespace fs = std::filesystem;

namespace {

constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

bool path_taken(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames without replacing: an existing file at `to` makes it fail with EEXIST.
int rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The filesystem cannot do it atomically; the caller has already seen `to` free.
  if (path_taken(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string errno_text(int err) { return std::generic_category().message(err); }

std::string folder_problem(const std::string& dir_name) {
  const fs::path dir(dir_name);
  std::error_code ec;
  const auto st = fs::status(dir, ec);
  if (fs::exists(st) && !fs::is_directory(st)) return "it exists and is not a folder";
  if (!fs::exists(st)) {
    fs::create_directories(dir, ec);
    if (ec) return "cannot create it: " + ec.message();
  }
  if (!fs::is_directory(dir, ec)) return "it is not a folder";
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return "not writable: " + errno_text(errno);
  return {};
}

std::string header_problem(const std::string& path) {
  unsigned char h[100];
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {};
  if (std::memcmp(h, "SQLite format 3", 16) != 0) return {};
  // sqlite reads a file whose write version it does not know as read-only and one whose
  // schema format it does not know not at all: "unsupported file format" at every launch.
  const auto version_ok = [](unsigned char v) { return v == 1 || v == 2; };
  if (!version_ok(h[18])) return "its header gives write version " + std::to_string(h[18]);
  if (!version_ok(h[19])) return "its header gives read version " + std::to_string(h[19]);
  const unsigned schema_format = (unsigned{h[44]} << 24) | (unsigned{h[45]} << 16) | (unsigned{h[46]} << 8) | h[47];
  if (schema_format > 4) return "its header gives schema format " + std::to_string(schema_format);
  return {};
}

bool move_aside(const std::string& path, std::string* aside, std::string* error) {
  for (int n = 1; n < 100000; ++n) {
    const std::string target = path + ".damaged-" + std::to_string(n);
    if (path_taken(target) || std::any_of(std::begin(kSideSuffixes), std::end(kSideSuffixes),
                                          [&](const char* s) { return path_taken(target + s); }))
      continue;
    int err = rename_no_replace(path, target);
    if (err == EEXIST) continue;
    if (err != 0) {
      *error = "cannot rename it to " + target + ": " + errno_text(err);
      return false;
    }
    for (const char* suffix : kSideSuffixes) {
      if (!path_taken(path + suffix)) continue;
      // A side file left behind would be read as part of the fresh store.
      err = rename_no_replace(path + suffix, target + suffix);
      if (err != 0) {
        *error = "moved it to " + target + " but cannot rename " + path + suffix + ": " + errno_text(err);
        return false;
      }
    }
    *aside = target;
    return true;
  }
  *error = "no free name to move it to";
  return false;
}

}  // namespace sd::store_files
