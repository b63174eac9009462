#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/store/settings_store.h"

namespace fs = std::filesystem;

namespace {

class BenchStore {
 public:
  BenchStore() {
    std::string tmpl = (fs::temp_directory_path() / "sd-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    dir_ = tmpl;
    std::string warning, error;
    store_ = sd::SettingsStore::open((dir_ / "settings.db").string(), &warning, &error);
    if (!store_) std::abort();
  }
  ~BenchStore() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  sd::SettingsStore& operator*() { return *store_; }

 private:
  fs::path dir_;
  std::unique_ptr<sd::SettingsStore> store_;
};

// One durable write: a transaction with an fsync of the WAL.
void BM_SetInt(benchmark::State& state) {
  BenchStore store;
  int i = 0;
  for (auto _ : state) {
    if (!(*store).set_int("level-" + std::to_string(i % 16), i)) {
      state.SkipWithError((*store).last_error().c_str());
      break;
    }
    ++i;
  }
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetInt(benchmark::State& state) {
  BenchStore store;
  for (int i = 0; i < 16; ++i) (*store).set_int("level-" + std::to_string(i), i);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize((*store).get_int(i % 2 ? "level-7" : "absent"));
    ++i;
  }
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A launch's open of a store of the game's size: the lock, the full integrity check (index
// against table), the scan for unusable rows and the statements.
void BM_OpenStore(benchmark::State& state) {
  std::string dir = (fs::temp_directory_path() / "sd-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) std::abort();
  const std::string path = dir + "/settings.db";
  {
    std::string warning, error;
    auto store = sd::SettingsStore::open(path, &warning, &error);
    if (!store) std::abort();
    for (const char* key : {"coins", "levels", "cars", "carss", "carsss", "RemoveAds"}) store->set_int(key, 1);
  }
  for (auto _ : state) {
    std::string warning, error;
    auto store = sd::SettingsStore::open(path, &warning, &error);
    if (!store || !warning.empty()) {
      state.SkipWithError("open failed");
      break;
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
