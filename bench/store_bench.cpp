#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/store/settings_store.h"
#include "tests/support/temp_folder.h"

namespace {

class BenchStore {
 public:
  BenchStore() {
    std::string warning, error;
    store_ = sd::SettingsStore::open(dir_.path("settings.db"), &warning, &error);
    if (!store_) std::abort();
  }
  sd::SettingsStore& operator*() { return *store_; }

 private:
  sdtest::TempFolder dir_{"sd-bench"};
  std::unique_ptr<sd::SettingsStore> store_;  // closed before its folder goes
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
  const sdtest::TempFolder dir("sd-bench");
  const std::string path = dir.path("settings.db");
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
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
