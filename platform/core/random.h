#pragma once
// The game's random source; seeded from the command line so runs can be repeated.

#include <cstdint>
#include <random>

namespace sd {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0) : engine_(seed) {}
  void seed(std::uint64_t seed) { engine_.seed(seed); }
  // Uniform in [lo, hi]; the bounds may come in either order.
  float range(float lo, float hi);
  // Uniform in [lo, hi) for integers; lo when the range is empty.
  int range(int lo, int hi);

 private:
  std::mt19937_64 engine_;
};

}  // namespace sd
