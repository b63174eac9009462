// The settings store: the input is written as a settings.db file, which is opened, read in
// full, written to and opened again. A write that reported success reads back after the
// reopen.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/store/settings_store.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Opens the store twice per input: first on the raw bytes, then after a write, a removal and a
// close. A refused file is an acceptable outcome as long as the reason is one line, and this
// helper checks that for both openings. What the first store reported as saved or removed is then
// compared with what the second one reads.
std::unique_ptr<sd::SettingsStore> open_store(const std::string& path, std::string& warning) {
  std::string error;
  auto store = sd::SettingsStore::open(path, &warning, &error);
  if (!warning.empty()) sdfuzz::expect_one_line(warning);
  if (!store) sdfuzz::expect_one_line(error);
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto dir = sdfuzz::scratch_dir() / "data";
  // Clears the whole folder, so nothing left beside the file by the previous input can affect this
  // one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "settings.db").string();
  sdfuzz::write_file(path, {reinterpret_cast<const char*>(data), size});

  std::string warning;
  auto store = open_store(path, warning);
  if (!store) return 0;
  for (const auto& [key, value] : store->all())
    if (store->get_int(key) != value || !store->has_key(key)) sdfuzz::fault("key " + key + " reads differently one by one");
  const int coins = store->get_int("coins");
  // Always differs from the value just read, so a lost write shows: 41 becomes 42, while the
  // largest int becomes 0 because adding 1 would overflow.
  const int written = coins == std::numeric_limits<int>::max() ? 0 : coins + 1;
  const bool saved = store->set_int("coins", written);
  if (!saved) sdfuzz::expect_one_line(store->last_error());
  const bool removed = store->remove("cars");
  // Closes the first store, so the values below come from a new opening of the file.
  store.reset();

  std::string again;
  store = open_store(path, again);
  // A write that was reported as failed promises nothing about later reads.
  if (!saved) return 0;
  if (!store) sdfuzz::fault("a store that took a write does not open again");
  if (store->get_int("coins") != written)
    sdfuzz::fault("coins saved as " + std::to_string(written) + " reads back " + std::to_string(store->get_int("coins")) +
                  (again.empty() ? "" : " (" + again + ")"));
  if (removed && store->has_key("cars")) sdfuzz::fault("cars was removed and is back");
  return 0;
}
