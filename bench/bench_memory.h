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

// Starts the process's peak resident memory afresh at what is resident now.
inline void resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The process's peak resident memory in MiB since the last reset.
inline double peakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}
