// The main() of every test executable. Each test gets a fresh temporary folder as
// TONVALE_CONFIG_DIR, so settings written by a test never reach a developer's own folder, tests
// running in parallel never see each other's files, and a whole executable run in one process
// (as a developer runs it) starts each test from the same empty settings as ctest does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/Registry.h"

namespace {

class FreshConfigFolder : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tonvale-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            perror("tonvale tests: cannot create a configuration folder");
            std::exit(2);
        }
        m_folder = pattern;
        setenv("TONVALE_CONFIG_DIR", m_folder.c_str(), 1);
        // The registry is read from the configuration folder once per process: forget the
        // previous test's, so that this test's first access reads (and seeds) its own folder.
        DiscardRegistryForTest();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // No test reaches the desktop's session bus (nor starts one by autolaunch); a test that
    // needs a bus starts its own (platform/ui/tests/PrivateSessionBus.h).
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tonvale-tests-have-no-session-bus", 1);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshConfigFolder);
    return RUN_ALL_TESTS();
}
