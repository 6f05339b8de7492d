#pragma once
#include <cstddef>

// What localStorage holds at most: the bytes of every key and value together.
constexpr size_t kLocalStorageQuotaBytes = size_t(5) << 20;

// Drops the in-memory copy of localStorage so the next use reads the file
// again (what a restart of the program does).
void localStorageForget();
