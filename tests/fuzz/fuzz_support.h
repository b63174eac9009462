#pragma once
// Shared by the fuzz targets: a scratch folder that lives as long as the process, and an
// assets folder that is the real one except for the folders a target writes its input into.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/open_world.h"
#include "platform/store/settings_store.h"

namespace sdfuzz {

namespace fs = std::filesystem;

// Under STUNTDRIVE_FUZZ_SCRATCH (scripts/fuzz.sh removes it after the run: libFuzzer ends its
// processes without running exit handlers), else /dev/shm when there is one: the store
// writes with fsync, and a RAM folder keeps the runs fast.
inline const fs::path& scratch_dir() {
  static const fs::path dir = [] {
    std::string base = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t) base = t;
    if (fs::is_directory("/dev/shm")) base = "/dev/shm";
    if (const char* s = std::getenv("STUNTDRIVE_FUZZ_SCRATCH"); s && *s) base = s;
    std::string templ = base + "/stuntdrive-fuzz-XXXXXX";
    if (!::mkdtemp(templ.data())) {
      std::perror(templ.c_str());
      std::abort();
    }
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratch_dir(), ec);
    });
    return fs::path(templ);
  }();
  return dir;
}

inline void write_file(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::perror(path.c_str());
    std::abort();
  }
}

// scratch/assets: every folder of the real assets linked, except `own` folders, which are
// made empty for the target to fill.
inline std::string assets_with_own(std::initializer_list<const char*> own) {
  const fs::path root = scratch_dir() / "assets";
  fs::create_directories(root);
  for (const auto& entry : fs::directory_iterator(SD_ASSETS_DIR)) {
    const std::string name = entry.path().filename().string();
    bool is_own = false;
    for (const char* o : own) is_own = is_own || name == o;
    if (!is_own) fs::create_directory_symlink(entry.path(), root / name);
  }
  for (const char* o : own) fs::create_directories(root / o);
  return root.string();
}

// A fault the target found: says what and stops the run, so libFuzzer keeps the input.
[[noreturn]] inline void fault(const std::string& what) {
  std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
  std::abort();
}

// Every reported fault is one line.
inline void expect_one_line(const std::string& message) {
  if (message.empty()) fault("an empty fault message");
  if (message.find('\n') != std::string::npos) fault("a fault message spans lines: " + message);
}

// A world on the given assets, made anew every so many inputs: building one per input would
// cost more than the load under test, and one for the whole run would keep every console
// line of it.
struct ReusedWorld {
  std::string assets_dir;
  int uses_left = 0;
  std::unique_ptr<sd::World> world;

  sd::World& get() {
    if (uses_left-- <= 0 || !world) {
      world.reset();
      world = sd::open_world(assets_dir, sd::SettingsStore::in_memory(), 0, false);
      uses_left = 1000;
    }
    return *world;
  }
};

// Loads `scene` as the game does; a scene that does not load says why, one line a fault.
inline void expect_loads_or_says_why(sd::World& world, const std::string& scene) {
  std::vector<std::string> errors;
  if (world.load_scene_now(scene, &errors)) return;
  if (errors.empty()) fault("the scene did not load and names no fault");
  for (const auto& e : errors) expect_one_line(e);
}

}  // namespace sdfuzz
