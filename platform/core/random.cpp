/*
 * Both overloads advance one shared engine, so call order decides the results; an empty range
 * returns early without advancing it.
 */
#include "platform/core/random.h"

#include <utility>

namespace sd {

float Random::range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  if (!(hi > lo)) return lo;
  std::uniform_real_distribution<float> d(lo, hi);
  return d(engine_);
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int> d(lo, hi - 1);
  return d(engine_);
}

}  // namespace sd
