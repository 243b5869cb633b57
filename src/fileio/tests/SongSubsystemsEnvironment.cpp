// The tests read, write and play songs with the subsystems the program installs behind the song
// model (plugins/SongSubsystems.h), so a file is tested as the running program reads and writes
// it. They are installed again before every test: a test that stands a fake in for one of them
// cannot leave the next test without the program's own.
#include <gtest/gtest.h>

#include "plugins/SongSubsystems.h"

namespace {

class CSongSubsystemsInstaller final : public testing::EmptyTestEventListener
{
public:
    void OnTestSuiteStart(const testing::TestSuite&) override { InstallSongSubsystems(); }
    void OnTestStart(const testing::TestInfo&) override { InstallSongSubsystems(); }
    // As the program does when it ends: the class objects registered go with the process.
    void OnTestProgramEnd(const testing::UnitTest&) override { InstallSongSubsystems(false); }
};

[[maybe_unused]] const bool g_bInstallerAdded =
    (testing::UnitTest::GetInstance()->listeners().Append(new CSongSubsystemsInstaller), true);

}   // namespace
