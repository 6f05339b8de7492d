// Resident memory of the benchmark process, for the figures of screens that
// hold many textures.
#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

// Resident memory in MiB once freed heap pages went back to the system.
inline double residentMiB()
{
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}
