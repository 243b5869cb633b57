// The main() of every test executable. Before any test runs it points TONVALE_CONFIG_DIR at a
// fresh temporary folder, so settings written by a test never reach a developer's own folder
// and tests running in parallel never see each other's files. The folder is removed at exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tonvale-test-XXXXXX").string();
    const char* folder = mkdtemp(pattern.data());
    if (!folder) {
        perror("tonvale tests: cannot create a configuration folder");
        return 2;
    }
    setenv("TONVALE_CONFIG_DIR", folder, 1);

    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();

    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
