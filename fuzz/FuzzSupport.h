// Shared set-up of the fuzz harnesses: a quiet engine log and a private
// writable folder (made once per process, removed at exit).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// The writable folder, ending with "/"; the engine's file utilities point at it.
const std::string& workFolder();
// Writes bytes to workFolder() + name.
void writeFile(const std::string& name, const uint8_t* data, size_t size);
// True when text is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool isUtf8(const std::string& text);

// Stops the run with a message when an expectation about the code under test
// fails (libFuzzer keeps the input that caused it).
#define FUZZ_CHECK(cond, ...)                                  \
    do {                                                       \
        if (!(cond)) {                                         \
            std::fprintf(stderr, "check failed: %s: ", #cond); \
            std::fprintf(stderr, __VA_ARGS__);                 \
            std::fprintf(stderr, "\n");                        \
            std::abort();                                      \
        }                                                      \
    } while (0)

}  // namespace fuzz
