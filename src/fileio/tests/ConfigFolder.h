#pragma once
// Test support: paths in the test's own configuration folder, which the test main makes fresh
// for every test.
#include <cstdlib>
#include <string>

inline std::string ConfigPath(const std::string& strName)
{
    return std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/" + strName;
}
