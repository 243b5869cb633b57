#pragma once
// A fresh, empty folder for the running test, below the configuration folder that the test
// main points TONVALE_CONFIG_DIR at (removed with it when the tests end).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path MakeTestFolder()
{
    const char* root = std::getenv("TONVALE_CONFIG_DIR");
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder = std::filesystem::path(root ? root : std::filesystem::temp_directory_path().c_str())
                                       / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}
