#pragma once
// A disk that can be filled: a small tmpfs mounted in this test process's own mount
// namespace (as root), else a plain temporary folder whose files the process may not grow
// (RLIMIT_FSIZE), which fails the same writes with a different error.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace sdtest {

class SmallDisk {
 public:
  SmallDisk() : dir_(folder_.path()) {
    ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
    // Each test runs in a process of its own; the namespace keeps the mount from everyone else.
    mounted_ = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=1m") == 0;
  }
  ~SmallDisk() {
    make_room();
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  bool is_tmpfs() const { return mounted_; }

  // From now on no file on the disk can grow.
  void fill() {
    if (mounted_) {
      std::ofstream filler(file("filler"), std::ios::binary);
      const std::vector<char> block(4096, 'x');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
      }
      return;
    }
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_limit_;
    none.rlim_cur = wal_size();
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  void make_room() {
    if (mounted_) {
      std::error_code ec;
      std::filesystem::remove(file("filler"), ec);
    } else {
      ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    }
  }

 private:
  // sqlite writes into its write-ahead log; the main file only grows at a checkpoint.
  rlim_t wal_size() const {
    rlim_t largest = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.is_regular_file() && e.path().string().ends_with("-wal")) largest = std::max<rlim_t>(largest, e.file_size());
    return largest;
  }

  TempFolder folder_{"sd-disk"};  // removed after the unmount in ~SmallDisk
  std::string dir_;
  bool mounted_ = false;
  rlimit saved_limit_{};
};

}  // namespace sdtest
