// The random source of the games that deal or shuffle (puzzle, memory). It
// starts from the clock, or from NUMIKO_SHUFFLE_SEED when that is set, so
// that a recorded run deals the same cards again; tests seed it directly.
#pragma once

#include <random>

namespace ShuffleSource {

std::mt19937& source();
void seed(unsigned value);

}  // namespace ShuffleSource
