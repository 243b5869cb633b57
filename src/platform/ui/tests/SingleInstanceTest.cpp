#include <gtest/gtest.h>

#include <QFile>
#include <QSysInfo>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/base/Paths.h"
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

} // namespace
