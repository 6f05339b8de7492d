/*
 * Keeps one random engine for its callers, seeded on the first call of source(); a seed() call
 * before that sets the flag, so neither the environment nor the clock is read.
 */
#include "ShuffleSource.h"

#include <cstdlib>
#include <ctime>

namespace ShuffleSource {
namespace {
bool seeded = false;
std::mt19937& engine()
{
    static std::mt19937 e;
    return e;
}
}  // namespace

std::mt19937& source()
{
    if (!seeded) {
        const char* fixed = std::getenv("NUMIKO_SHUFFLE_SEED");
        engine().seed(fixed && *fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))
                                      : static_cast<unsigned>(std::time(nullptr)));
        seeded = true;
    }
    return engine();
}

void seed(unsigned value)
{
    seeded = true;
    engine().seed(value);
}

}  // namespace ShuffleSource
