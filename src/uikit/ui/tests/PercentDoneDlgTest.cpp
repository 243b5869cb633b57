#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/CDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/PercentDoneDlg.h"
#include "uikit/ui/resources.h"

namespace {

class PercentDoneDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        PumpUiEvents();
        ASSERT_TRUE(m_frame.Create(nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    }
    void TearDown() override { PumpUiEvents(); }

    // Gives the bar a width of cx pixels and lets it paint itself.
    static CWnd* SizeBar(CPercentDoneDlg& dlg, int cx)
    {
        CWnd* pBar = dlg.GetDlgItem(IDC_PERCENT_BAR);
        CRect rcBar;
        pBar->GetWindowRect(&rcBar);
        dlg.ScreenToClient(&rcBar);
        pBar->MoveWindow(rcBar.left, rcBar.top, cx, rcBar.Height());
        PumpUiEvents();
        return pBar;
    }

    CWinApp m_app;
    CWnd m_frame;
};

// The filled part is exactly done x width / total pixels, in the bar colour; the rest has the
// text colour behind the label.
TEST_F(PercentDoneDlg, FiftyOfTwoHundredFillsTheLeftFiftyPixels)
{
    CPercentDoneDlg dlg("Сохранение", TRUE, &m_frame, FALSE);
    ASSERT_NE(nullptr, dlg.m_hWnd);
    EXPECT_TRUE(dlg.IsWindowVisible());
    CString strCaption;
    dlg.GetWindowText(strCaption);
    EXPECT_EQ("Сохранение", strCaption);
    CWnd* pBar = SizeBar(dlg, 200);
    EXPECT_FALSE(dlg.SetProgress(50, 200));

    CRect rcBar;
    pBar->GetClientRect(&rcBar);
    CClientDC dc(pBar);
    const COLORREF crBar = GetSysColor(COLOR_ACTIVECAPTION);
    const COLORREF crRest = GetSysColor(COLOR_CAPTIONTEXT);
    // The label sits in the middle rows; the top and bottom rows show the bar alone.
    for (int y : {0, static_cast<int>(rcBar.bottom) - 1}) {
        SCOPED_TRACE(y);
        for (int x = 0; x < 200; ++x) {
            if (dc.GetPixel(x, y) != (x < 50 ? crBar : crRest)) {
                ADD_FAILURE() << "pixel " << x;
                break;
            }
        }
    }
    // The label is drawn over both parts.
    int nLabelPixels = 0;
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < rcBar.bottom; ++y)
            nLabelPixels += dc.GetPixel(x, y) != (x < 50 ? crBar : crRest);
    }
    EXPECT_GT(nLabelPixels, 0);
}

// Progress that leaves the filled width alone does not repaint the bar; 64-bit arithmetic
// keeps large counts right.
TEST_F(PercentDoneDlg, TheBarRepaintsOnlyWhenItsWidthChanges)
{
    CPercentDoneDlg dlg("Экспорт", TRUE, &m_frame, FALSE);
    CWnd* pBar = SizeBar(dlg, 200);
    constexpr long long kTotal = 40'000'000'000LL;
    dlg.SetProgress(kTotal / 4, kTotal);
    const COLORREF crMarker = RGB(1, 2, 3);
    {
        CClientDC dc(pBar);
        dc.SetPixel(10, 0, crMarker);
    }
    dlg.SetProgress(kTotal / 4 + 1, kTotal);
    CClientDC dc(pBar);
    EXPECT_EQ(crMarker, dc.GetPixel(10, 0));
    dlg.SetProgress(kTotal / 2, kTotal);
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), dc.GetPixel(10, 0));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), dc.GetPixel(99, 0));
    EXPECT_EQ(GetSysColor(COLOR_CAPTIONTEXT), dc.GetPixel(100, 0));
}

// Cancel sets the cancelled flag, which the next progress report returns; a total of 0 ends
// the dialog.
TEST_F(PercentDoneDlg, CancelIsReportedAndATotalOfZeroEndsTheDialog)
{
    CPercentDoneDlg dlg("Экспорт", TRUE, &m_frame, FALSE);
    EXPECT_FALSE(dlg.SetProgress(1, 10));
    QTest::mouseClick(dlg.GetDlgItem(IDCANCEL)->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(dlg.SetProgress(2, 10));
    EXPECT_FALSE(dlg.SetProgress(0, 0));
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_FALSE(dlg.SetProgress(3, 10));
}

// Without Cancel the button is hidden and disabled and the dialog is shorter by its height
// plus one pixel.
TEST_F(PercentDoneDlg, WithoutCancelTheButtonGoesAndTheDialogShrinks)
{
    CPercentDoneDlg withCancel("Чтение", TRUE, &m_frame, FALSE);
    CPercentDoneDlg withoutCancel("Чтение", FALSE, &m_frame, FALSE);
    CRect rcWith;
    CRect rcWithout;
    CRect rcButton;
    withCancel.GetWindowRect(&rcWith);
    withoutCancel.GetWindowRect(&rcWithout);
    withCancel.GetDlgItem(IDCANCEL)->GetWindowRect(&rcButton);
    EXPECT_EQ(rcWith.Height() - rcButton.Height() - 1, rcWithout.Height());
    CWnd* pCancel = withoutCancel.GetDlgItem(IDCANCEL);
    EXPECT_FALSE(pCancel->IsWindowVisible());
    EXPECT_FALSE(pCancel->IsWindowEnabled());
    // Centred on the window it belongs to.
    CRect rcFrame;
    m_frame.GetWindowRect(&rcFrame);
    EXPECT_EQ(rcFrame.CenterPoint().x, rcWithout.CenterPoint().x);
}

// In strip mode the dialog lies over the bottom of the window, from just above the strip
// window down, with Cancel at the left and the bar to its right.
TEST_F(PercentDoneDlg, AStripCoversTheBottomOfItsWindow)
{
    CWnd strip;
    ASSERT_TRUE(strip.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 270, 400, 300), &m_frame, 1));
    CPercentDoneDlg dlg("Запись", TRUE, &strip, TRUE);
    EXPECT_FALSE(dlg.GetStyle() & WS_CAPTION);
    CRect rcDialog;
    dlg.GetWindowRect(&rcDialog);
    const int yTop = 100 + 270 - GetSystemMetrics(SM_CYEDGE) - GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(CRect(100, yTop, 500, 400), rcDialog);
    CRect rcCancel;
    CRect rcBar;
    dlg.GetDlgItem(IDCANCEL)->GetWindowRect(&rcCancel);
    dlg.GetDlgItem(IDC_PERCENT_BAR)->GetWindowRect(&rcBar);
    EXPECT_EQ(rcDialog.left, rcCancel.left);
    EXPECT_EQ(rcDialog.Height() - GetSystemMetrics(SM_CYFRAME), rcCancel.Height());
    EXPECT_EQ(rcCancel.right + 6, rcBar.left);
    EXPECT_EQ(rcDialog.right - GetSystemMetrics(SM_CXEDGE) - GetSystemMetrics(SM_CXFRAME), rcBar.right);
}

} // namespace
