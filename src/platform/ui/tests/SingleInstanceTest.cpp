#include <gtest/gtest.h>

#include <QFile>
#include <QSysInfo>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Paths.h"
#include "platform/base/tests/EnvOverride.h"
#include "platform/ui/SingleInstance.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

TEST_F(UiTest, ASecondStartHandsItsCommandLineToTheFirstAndExits)
{
    CSingleInstance first;
    std::vector<CString> received;
    first.SetCommandLineHandler([&](const CString& strCommandLine) { received.push_back(strCommandLine); });
    ASSERT_TRUE(first.Acquire("tonvale"));

    {
        CSingleInstance second;
        EXPECT_FALSE(second.Acquire("tonvale \"/музыка/песня.wrk\""));
    }
    for (int nRound = 0; nRound < 100 && received.empty(); ++nRound)
        PumpUiEvents();
    EXPECT_EQ(std::vector<CString>{"tonvale \"/музыка/песня.wrk\""}, received);
}

// A start that may run beside another takes a free lock but says nothing to a live holder.
TEST_F(UiTest, TryAcquireLeavesAHeldLockAndItsHolderAlone)
{
    std::vector<CString> received;
    {
        CSingleInstance first;
        first.SetCommandLineHandler([&](const CString& strCommandLine) { received.push_back(strCommandLine); });
        ASSERT_TRUE(first.TryAcquire());
        CSingleInstance second;
        EXPECT_FALSE(second.TryAcquire());
        PumpUiEvents();
    }
    EXPECT_TRUE(received.empty());
    CSingleInstance third;
    EXPECT_TRUE(third.TryAcquire()) << "the lock goes with its holder";
}

// A crashed process leaves its lock file (and socket) behind; its process id names no process.
TEST_F(UiTest, ALockLeftByAProcessThatHasGoneDoesNotBlockAStart)
{
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        _exit(0);
    int nStatus = 0;
    ASSERT_EQ(pid, waitpid(pid, &nStatus, 0));

    QFile lock(QString::fromStdString(GetConfigFolder() + "/tonvale.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\ntonvale\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile socket(QString::fromStdString(GetConfigFolder() + "/tonvale.sock"));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    socket.close();

    CSingleInstance instance;
    EXPECT_TRUE(instance.Acquire("tonvale"));
    CSingleInstance second;
    EXPECT_FALSE(second.Acquire("tonvale"));
}

bool IsSocket(const std::filesystem::path& path)
{
    return std::filesystem::is_socket(std::filesystem::symlink_status(path));
}

bool HoldsSocket(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (IsSocket(entry.path()))
            return true;
    }
    return false;
}

// The socket lives in the session's runtime folder, else the configuration folder, and never in
// a folder another user may write.
TEST_F(UiTest, TheSocketLivesOnlyInFoldersNoOtherUserCanWrite)
{
    const std::filesystem::path config = GetConfigFolder();
    const std::filesystem::path runtime = config / "runtime";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    {
        CEnvOverride scope("XDG_RUNTIME_DIR", runtime.c_str());
        CSingleInstance first;
        ASSERT_TRUE(first.TryAcquire());
        EXPECT_TRUE(HoldsSocket(runtime));
        EXPECT_FALSE(IsSocket(config / "tonvale.sock"));
    }
    {
        // A runtime folder others may write is not used; the private configuration folder is.
        std::filesystem::permissions(runtime, std::filesystem::perms::all);
        CEnvOverride scope("XDG_RUNTIME_DIR", runtime.c_str());
        CSingleInstance first;
        ASSERT_TRUE(first.TryAcquire());
        EXPECT_FALSE(HoldsSocket(runtime));
        EXPECT_TRUE(IsSocket(config / "tonvale.sock"));

        std::vector<CString> received;
        first.SetCommandLineHandler([&](const CString& strCommandLine) { received.push_back(strCommandLine); });
        CSingleInstance second;
        EXPECT_FALSE(second.Acquire("tonvale song.wrk"));
        for (int nRound = 0; nRound < 100 && received.empty(); ++nRound)
            PumpUiEvents();
        EXPECT_EQ(std::vector<CString>{"tonvale song.wrk"}, received);
    }
}

// A start that cannot listen still runs as the only one, and a later start is told no.
TEST_F(UiTest, AStartThatCannotListenStillHoldsTheLock)
{
    CEnvOverride scope("XDG_RUNTIME_DIR", nullptr);
    // A folder where the socket would go cannot be removed as a stale socket.
    std::filesystem::create_directories(std::filesystem::path(GetConfigFolder()) / "tonvale.sock" / "in-the-way");
    CSingleInstance first;
    ASSERT_TRUE(first.TryAcquire());
    CSingleInstance second;
    EXPECT_FALSE(second.TryAcquire());
}

TEST(SingleInstancePeer, OnlyAPeerOfTheSameUserIsAccepted)
{
    int fds[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
    EXPECT_TRUE(IsPeerOfUser(fds[0], getuid()));
    EXPECT_FALSE(IsPeerOfUser(fds[0], getuid() + 1));
    EXPECT_FALSE(IsPeerOfUser(-1, getuid()));
    close(fds[0]);
    close(fds[1]);
}

} // namespace
