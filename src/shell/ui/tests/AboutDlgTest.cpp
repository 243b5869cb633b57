// The about box in the started program: its texts, its background and the credits.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AboutDlg.h"
#include "uikit/ui/BaseApp.h"
#include "ShellUiTestSupport.h"

namespace {

// The visible frameless box other than pAbout, the credits when they are up.
QWidget* FindCredits(CWnd* pAbout, CWnd* pFrame)
{
    for (QWidget* pTop : QApplication::topLevelWidgets())
        if (pTop->isVisible() && pTop != pAbout->GetSafeWidget() && pTop != pFrame->GetSafeWidget()
            && pTop->windowTitle().isEmpty())
            return pTop;
    return nullptr;
}

// Where point (client coordinates of pWnd) lies in its widget.
QPoint InWidget(CWnd* pWnd, CPoint point)
{
    pWnd->ClientToScreen(&point);
    return pWnd->GetSafeWidget()->mapFromGlobal(QPoint(point.x, point.y));
}

CRect ItemRect(CWnd* pDlg, int nID)
{
    CRect rc;
    pDlg->GetDlgItem(nID)->GetWindowRect(&rc);
    pDlg->ScreenToClient(&rc);
    return rc;
}

} // namespace

TEST(AboutBox, ShowsTheVersionTextsOverTheGradient)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CAboutDlg dlg(started.app.GetMainFrame());
    RunStepsInLoop({[&] {
        CString strVersion;
        GetModuleVersionString(nullptr, "ProductVersion", strVersion);
        EXPECT_EQ("Tonvale " + std::string(strVersion) + " MIDI и аудио секвенсор",
                  ItemText(&dlg, IDC_ABOUT_NAME).str());
        EXPECT_EQ(g_fontBold.GetSafeHandle(), dlg.GetDlgItem(IDC_ABOUT_NAME)->GetFont()->GetSafeHandle());
        EXPECT_EQ("© 2026 Zentrick Reruv Software", ItemText(&dlg, IDC_ABOUT_LEGAL).str());
        EXPECT_FALSE(dlg.GetDlgItem(IDC_ABOUT_PICTURE)->IsWindowVisible());

        // White down to the picture's bottom, then towards the gradient's colour at the bottom,
        // along the left edge, where no control lies.
        CRect rcClient;
        dlg.GetClientRect(&rcClient);
        const QImage image = dlg.GetSafeWidget()->grab().toImage();
        const int nWhiteBottom = ItemRect(&dlg, IDC_ABOUT_PICTURE).bottom;
        auto pixel = [&](int y) { return image.pixelColor(InWidget(&dlg, CPoint(1, y))); };
        EXPECT_EQ(QColor(255, 255, 255), pixel(nWhiteBottom - 1));
        EXPECT_EQ(QColor(255, 255, 255), pixel(nWhiteBottom));
        const QColor bottom = pixel(rcClient.bottom - 1);
        EXPECT_EQ(QColor(128, 128, 200), bottom);
        const QColor middle = pixel((nWhiteBottom + rcClient.bottom - 1) / 2);
        EXPECT_NEAR(192, middle.red(), 2);
        EXPECT_NEAR(228, middle.blue(), 2);
        Click(dlg.GetDlgItem(IDOK));
    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, started.Close());
}

// The first click on the icon shows the credits, the second not; a click elsewhere turns the
// flag too, so the icon's next click shows nothing; nothing shows while playing; the box goes
// on a click or after 10 s.
TEST(AboutBox, TheIconShowsTheCreditsOnEverySecondClick)
{
    InitShellUiForTesting();
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CWnd* pFrame = started.app.GetMainFrame();
    CTestClock clock;
    CAboutDlg dlg(pFrame);
    int nShown = 0;
    // Posted: the credits wait in their own loop, where the next step runs.
    auto clickIcon = [&] {
        QTimer::singleShot(0, [&] {
            QTest::mouseClick(dlg.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier,
                              InWidget(&dlg, ItemRect(&dlg, IDC_ABOUT_ICON).CenterPoint()));
        });
    };
    auto closeCreditsByClick = [&] {
        if (QWidget* pCredits = FindCredits(&dlg, pFrame)) {
            ++nShown;
            QTest::mouseClick(pCredits, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        }
    };
    auto closeCreditsByTime = [&] {
        if (FindCredits(&dlg, pFrame)) {
            ++nShown;
            clock.Advance(10000);
        }
    };
    auto expectShown = [&](int nExpected) { return [&, nExpected] { EXPECT_EQ(nExpected, nShown); }; };
    auto clickElsewhere = [&] {
        CRect rcClient;
        dlg.GetClientRect(&rcClient);
        QTest::mouseClick(dlg.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier,
                          InWidget(&dlg, CPoint(rcClient.right - 3, 3)));
    };
    RunStepsInLoop({clickIcon, closeCreditsByClick, expectShown(1),
                    clickIcon, closeCreditsByClick, expectShown(1),
                    clickElsewhere, clickIcon, closeCreditsByClick, expectShown(1),
                    clickIcon, closeCreditsByTime, expectShown(2),
                    clickElsewhere, [&] { started.app.m_bPlaying = true; }, clickIcon, closeCreditsByClick,
                    expectShown(2),
                    [&] {
                        started.app.m_bPlaying = false;
                        EXPECT_EQ(nullptr, FindCredits(&dlg, pFrame));
                        Click(dlg.GetDlgItem(IDOK));
                    }});
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0, started.Close());
}
