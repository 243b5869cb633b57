// The start-up splash: the picture of the data folder shown centred and topmost, its minimum
// time on the layer's clock, and a start without the picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ui/DrawHelpers.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/UiClock.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/SplashWnd.h"
#include "shell/ui/resources.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ZentrickApp.h"
#include "ShellUiTestSupport.h"

namespace {

constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 30;

// A picture whose every pixel differs from its neighbours', so a shifted or scaled copy shows.
QImage MakePicture()
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 2 ? 255 : 0));
    }
    return image;
}

// Puts the data folder (TONVALE_DATA_DIR, the process's) back as it was before the test pointed
// it at a folder of its own, which goes when the test ends.
class CDataFolderRestorer
{
public:
    CDataFolderRestorer()
    {
        const char* pszFolder = std::getenv("TONVALE_DATA_DIR");
        m_bWasSet = pszFolder != nullptr;
        if (pszFolder)
            m_strFolder = pszFolder;
    }
    ~CDataFolderRestorer()
    {
        if (m_bWasSet)
            setenv("TONVALE_DATA_DIR", m_strFolder.c_str(), 1);
        else
            unsetenv("TONVALE_DATA_DIR");
    }
    CDataFolderRestorer(const CDataFolderRestorer&) = delete;
    CDataFolderRestorer& operator=(const CDataFolderRestorer&) = delete;

private:
    bool m_bWasSet = false;
    std::string m_strFolder;
};

// Points the data folder at a fresh folder of the test, with the picture in it or not.
void UseDataFolder(bool bWithPicture)
{
    const std::string strFolder = GetConfigFolder() + "/data";
    std::filesystem::create_directories(strFolder);
    setenv("TONVALE_DATA_DIR", strFolder.c_str(), 1);
    if (bWithPicture) {
        EXPECT_TRUE(MakePicture().save(QString::fromStdString(strFolder + "/SplashTQ2002.dib"), "BMP"));
    } else {
        std::filesystem::remove(strFolder + "/SplashTQ2002.dib");
    }
}

// What the plug-in managers and the start-up dialogs found of the splash, in order.
std::vector<std::string> g_splashLog;

void LogSplash(const char* pszStep)
{
    g_splashLog.push_back(std::string(pszStep) + (GetSplashWnd() ? ": splash" : ": none"));
}

const CPlugInManagerSteps kSteps = {
    [] { LogSplash("init"); return TRUE; },
    [] { LogSplash("enumerate"); return TRUE; },
    [] {},
};
const CStartupDialogs kSplashDialogs = {
    [](CWnd*) { LogSplash("tip"); },
    [](CWnd*) { return IDCANCEL; },
    [](CWnd*) { return IDCANCEL; },
    [](CWnd*) {},
    [](CWnd*, int* pnShowAgain) { *pnShowAgain = 0; },
};

} // namespace

class SplashWndTest : public testing::Test
{
protected:
    void SetUp() override { InitShellUiForTesting(); }
    void TearDown() override { CloseSplash(TRUE); }

    CDataFolderRestorer m_dataFolder;
};

TEST_F(SplashWndTest, ShowsThePictureCentredInTheWorkAreaAboveOtherWindows)
{
    UseDataFolder(true);
    ASSERT_TRUE(ShowSplash(2000));
    CSplashWnd* pSplash = GetSplashWnd();
    ASSERT_NE(nullptr, pSplash);
    EXPECT_TRUE(pSplash->IsWindowVisible());

    CRect rcWork;
    GetWorkArea(&rcWork);
    const int x = (rcWork.Width() - kPictureWidth) / 2;
    const int y = (rcWork.Height() - kPictureHeight) / 2;
    CRect rcWindow;
    pSplash->GetWindowRect(&rcWindow);
    EXPECT_EQ(CRect(x, y, x + kPictureWidth, y + kPictureHeight), rcWindow);
    EXPECT_TRUE(pSplash->GetSafeWidget()->windowFlags() & Qt::WindowStaysOnTopHint);

    const QImage shown = pSplash->GetSafeWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(MakePicture(), shown);

    CloseSplash(TRUE);
    EXPECT_EQ(nullptr, GetSplashWnd());
}

TEST_F(SplashWndTest, TopmostComesAndGoesWithoutMovingTheSplash)
{
    UseDataFolder(true);
    ASSERT_TRUE(ShowSplash(2000));
    CSplashWnd* pSplash = GetSplashWnd();
    CRect rcBefore;
    pSplash->GetWindowRect(&rcBefore);
    for (const BOOL bTopmost : {FALSE, TRUE}) {
        SCOPED_TRACE(bTopmost);
        SetSplashTopmost(bTopmost);
        EXPECT_EQ(bTopmost != FALSE, (pSplash->GetSafeWidget()->windowFlags() & Qt::WindowStaysOnTopHint) != 0);
        EXPECT_TRUE(pSplash->IsWindowVisible());
        CRect rcAfter;
        pSplash->GetWindowRect(&rcAfter);
        EXPECT_EQ(rcBefore, rcAfter);
    }
}

TEST_F(SplashWndTest, ClosingWaitsForTheMinimumTimeUnlessToldNotTo)
{
    UseDataFolder(true);
    struct SCase
    {
        BOOL bNoWait;
        DWORD dwWaited;
    };
    for (const SCase& c : {SCase{FALSE, 1500}, SCase{TRUE, 0}}) {
        SCOPED_TRACE(c.bNoWait);
        CTestClock clock;
        ASSERT_TRUE(ShowSplash(2000));
        clock.Advance(500);
        const DWORD dwBefore = clock.Now();
        CloseSplash(c.bNoWait);
        EXPECT_EQ(c.dwWaited, clock.Now() - dwBefore);
        EXPECT_EQ(nullptr, GetSplashWnd());
    }

    // Past the minimum time, or with no splash open, closing does not wait.
    CTestClock clock;
    ASSERT_TRUE(ShowSplash(2000));
    clock.Advance(2500);
    const DWORD dwBefore = clock.Now();
    CloseSplash(FALSE);
    CloseSplash(FALSE);
    EXPECT_EQ(0u, clock.Now() - dwBefore);
}

TEST_F(SplashWndTest, WithoutThePictureNoSplashShows)
{
    UseDataFolder(false);
    CTestClock clock;
    EXPECT_FALSE(ShowSplash(2000));
    EXPECT_EQ(nullptr, GetSplashWnd());
    const DWORD dwBefore = clock.Now();
    CloseSplash(FALSE);
    EXPECT_EQ(0u, clock.Now() - dwBefore);
}

// A plain start shows the splash from before the plug-in managers until its dialogs, waiting
// out the minimum time; without the picture the start goes on all the same.
TEST_F(SplashWndTest, APlainStartShowsTheSplashUntilItsDialogs)
{
    SetPlugInManagerSteps(kAudioPlugInManager, &kSteps);
    SetStartupDialogs(&kSplashDialogs);
    CMessageBoxScript boxes;
    for (const bool bWithPicture : {true, false}) {
        SCOPED_TRACE(bWithPicture);
        UseDataFolder(bWithPicture);
        g_splashLog.clear();
        CTestClock clock;
        const DWORD dwStart = clock.Now();
        {
            CZentrickApp app;
            char szProgram[] = "tonvale";
            char* argv[] = {szProgram};
            app.SetCommandLine(1, argv);
            ASSERT_TRUE(app.InitInstance());
            const std::string strShown = bWithPicture ? "splash" : "none";
            EXPECT_EQ((std::vector<std::string>{"init: " + strShown, "enumerate: " + strShown, "tip: none"}), g_splashLog);
            EXPECT_EQ(bWithPicture ? 2000u : 0u, clock.Now() - dwStart);
            app.GetMainFrame()->PostMessage(WM_CLOSE, 0, 0);
            EXPECT_EQ(0, app.Run());
        }
    }
    EXPECT_TRUE(boxes.GetCalls().empty());
    SetPlugInManagerSteps(kAudioPlugInManager, nullptr);
    SetStartupDialogs(nullptr);
}

// A warning while the splash shows comes above it (the splash is lowered for the box's time); a
// start that fails after the splash showed leaves no splash behind.
TEST_F(SplashWndTest, AWarningDuringTheStartComesAboveTheSplashAndAFailedStartLeavesNone)
{
    static std::vector<bool> s_splashOnTopAtBox;
    s_splashOnTopAtBox.clear();
    static const CPlugInManagerSteps kWarnThenFail = {
        [] { WarningBoxById(IDS_README_MISSING, 0); return TRUE; },
        [] { return FALSE; },
        [] {},
    };
    UseDataFolder(true);
    SetPlugInManagerSteps(kAudioPlugInManager, &kWarnThenFail);
    SetMessageBoxPresenter([](const CMessageBoxCall&) {
        const CSplashWnd* pSplash = GetSplashWnd();
        s_splashOnTopAtBox.push_back(pSplash && (pSplash->GetSafeWidget()->windowFlags() & Qt::WindowStaysOnTopHint));
        return IDOK;
    });
    {
        CTestClock clock;
        CZentrickApp app;
        char szProgram[] = "tonvale";
        char* argv[] = {szProgram};
        app.SetCommandLine(1, argv);
        EXPECT_FALSE(app.InitInstance());
        ASSERT_NE(nullptr, GetSplashWnd());
        EXPECT_TRUE(GetSplashWnd()->GetSafeWidget()->windowFlags() & Qt::WindowStaysOnTopHint) << "on top again";
        app.ExitInstance();
        EXPECT_EQ(nullptr, GetSplashWnd());
    }
    EXPECT_EQ(std::vector<bool>{false}, s_splashOnTopAtBox);
    SetMessageBoxPresenter(nullptr);
    SetPlugInManagerSteps(kAudioPlugInManager, nullptr);
}
