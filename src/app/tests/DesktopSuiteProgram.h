#pragma once
// The suite's program in the test's process with its windows on the private X server, as on a
// musician's desktop: X11 windows that the window manager manages and xdotool drives. Without
// Xvfb and openbox the suite's tests are skipped.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <string>
#include <utility>
#include <vector>

#include "app/tests/ProgramDesktop.h"
#include "app/tests/SuiteProgram.h"

class CDesktopSuiteProgramTest : public CSuiteProgramTest
{
protected:
    static void SetUpTestSuite() { StartOnDesktop(SteppedVirtualDriverOptions(0, 0)); }
    static void StartOnDesktop(const CSeqCoreOptions& driver, std::vector<std::string> args = {})
    {
        s_display = StartPrivateDesktop();
        if (s_display.isEmpty())
            return;
        qputenv("QT_QPA_PLATFORM", "xcb");
        StartSuiteProgram(driver, std::move(args));
    }
    void SetUp() override
    {
        if (s_display.isEmpty())
            GTEST_SKIP() << "no X server (Xvfb and openbox are installed by scripts/setup)";
        CSuiteProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(QStringLiteral("xcb"), QGuiApplication::platformName());
    }
private:
    static inline QString s_display;
};

// A test that starts the program in its own process itself, on the private X server, as a
// musician's desktop shows it; skipped without Xvfb and openbox.
class CInProcessDesktopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (StartPrivateDesktop().isEmpty())
            GTEST_SKIP() << "no X server (Xvfb and openbox are installed by scripts/setup)";
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
};
