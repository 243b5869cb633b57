#pragma once
// The resident memory of the benchmark's process, for counters of what an operation keeps.
#include <fstream>
#include <unistd.h>

inline double ResidentMegabytes()
{
    long nPages = 0;
    long nResident = 0;
    std::ifstream("/proc/self/statm") >> nPages >> nResident;
    return static_cast<double>(nResident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}
