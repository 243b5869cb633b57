/*
 * Drives the big time view through the messages and clicks a user would cause, then checks its
 * colours, time text, repainting and stored font. The colour test writes the registry value first
 * and then opens the view, closing it before the next value. The other tests set the song's time
 * or send a time hint and look at what the view formats or marks for repainting.
 */
#include <gtest/gtest.h>

#include <QTest>

#include <regex>
#include <string>

#include "model/MeterMap.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CDC.h"
#include "shell/ui/MainFrame.h"
#include "views/ui/BigTimeView.h"
#include "AuxViewTestSupport.h"

namespace {

class BigTimeViewTest : public AuxViewTest
{
protected:
    // Goes through the main frame's menu command and then looks the view up by its document. The
    // result is null if no such view is found, so callers assert it.
    CBigTimeView* Open()
    {
        m_pStarted->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_VIEW_BIG_TIME, 0);
        PumpUiEvents();
        return dynamic_cast<CBigTimeView*>(GetBigTimeViewFactory().FindDocumentView(m_pDoc));
    }
    // The colour is stored as a decimal string of the COLORREF, with red in the lowest byte: 65280
    // is 255 * 256, which is pure green.
    static void SetColour(const char* pszColour)
    {
        CRegKey("Big Time", TRUE, kHiveCurrentUser).SetString("FontColor", pszColour);
    }
    // The number of the view's pixels of each colour, from what it painted.
    static std::pair<int, int> Count(CBigTimeView* pView, COLORREF crA, COLORREF crB)
    {
        // Forces a fresh paint before reading pixels, so that the counts describe the current
        // colours and not an earlier picture.
        pView->Invalidate();
        pView->UpdateWindow();
        CClientDC dc(pView);
        CRect rc;
        pView->GetClientRect(&rc);
        int nA = 0, nB = 0;
        // Looks at every second pixel both ways, about a quarter of the area: a 400 by 200 client
        // gives 20000 samples. Blended pixels at the digits' edges match neither colour, so the
        // two counts need not add up to the total.
        for (int y = 0; y < rc.Height(); y += 2) {
            for (int x = 0; x < rc.Width(); x += 2) {
                const COLORREF cr = dc.GetPixel(x, y);
                nA += cr == crA ? 1 : 0;
                nB += cr == crB ? 1 : 0;
            }
        }
        return {nA, nB};
    }
};

// A font colour of 0 draws black digits on white; any other colour draws on black.
TEST_F(BigTimeViewTest, BlackDigitsOnWhiteElseColouredDigitsOnBlack)
{
    SetColour("0");
    CBigTimeView* pView = Open();
    ASSERT_NE(nullptr, pView);
    auto [nWhite, nBlack] = Count(pView, RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_GT(nWhite, nBlack);
    EXPECT_GT(nBlack, 0);
    pView->GetParentFrame()->SendMessage(WM_CLOSE, 0, 0);
    PumpUiEvents();

    SetColour("65280");
    pView = Open();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(RGB(0, 255, 0), pView->GetFontColor());
    // The background is now the first colour of the pair, as white was above, so the first count
    // is again expected to be the larger.
    auto [nOnBlack, nGreen] = Count(pView, RGB(0, 0, 0), RGB(0, 255, 0));
    EXPECT_GT(nOnBlack, nGreen);
    EXPECT_GT(nGreen, 0);
}

// The first tick of measure 1000 shows the measure in full, a two-digit beat and three-digit
// ticks; a left click switches to SMPTE.
TEST_F(BigTimeViewTest, MeasureOneThousandAndALeftClickToSmpte)
{
    CBigTimeView* pView = Open();
    ASSERT_NE(nullptr, pView);
    m_pSeq->SetNowTicks(m_pSeq->GetMeterMap()->MbtToTicks(1000, 1, 0));
    const BOOL bWasSmpte = pView->IsSmpte();
    // The format the view opens with is not assumed: it is brought to measures and beats first, so
    // that the click below has to end in SMPTE.
    if (bWasSmpte)
        pView->ToggleFormat();
    EXPECT_STREQ("1000:01:000", pView->FormatNow().c_str());
    QTest::mouseClick(pView->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(pView->IsSmpte());
    EXPECT_TRUE(std::regex_match(pView->FormatNow().str(), std::regex(R"(\d\d:\d\d:\d\d:\d\d)")))
        << pView->FormatNow().str();
}

// Minimised, the view repaints only when the measure or beat changes.
TEST_F(BigTimeViewTest, MinimisedItRepaintsOnlyWhenTheBeatChanges)
{
    CBigTimeView* pView = Open();
    ASSERT_NE(nullptr, pView);
    m_pSeq->SetNowTicks(0);
    // Sends the size message directly, so the view takes itself for minimised while its frame
    // keeps its real size.
    pView->SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(40, 20));
    pView->Invalidate();
    pView->UpdateWindow();
    // Nothing may be waiting for a repaint here, or the checks below could not tell which hint
    // caused one.
    ASSERT_FALSE(pView->GetUpdateRect(nullptr));
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(100));
    EXPECT_FALSE(pView->GetUpdateRect(nullptr)) << "inside the first beat";
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(960));
    EXPECT_TRUE(pView->GetUpdateRect(nullptr)) << "the second beat";
}

// A confirmed font choice becomes the view's and the registry's.
TEST_F(BigTimeViewTest, AConfirmedFontChoiceIsWrittenUnderBigTime)
{
    CBigTimeView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CCommonDialogScript script;
    // The answer must be queued before the right click, because the font dialog asks for it while
    // the click is being handled.
    script.AddFontAnswer({IDOK, "DejaVu Sans", 40, RGB(0, 128, 255)});
    QTest::mouseClick(pView->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_STREQ("DejaVu Sans", pView->GetFontName().c_str());
    EXPECT_EQ(40, pView->GetFontSize());
    const CRegKey key("Big Time", FALSE, kHiveCurrentUser);
    CString strName, strColour;
    key.GetString("FontName", "", strName);
    key.GetString("FontColor", "", strColour);
    EXPECT_STREQ("DejaVu Sans", strName.c_str());
    EXPECT_EQ(40, key.GetInt("FontSize", 0));
    // The expected string is the COLORREF in decimal: 128 * 256 + 255 * 65536 = 16744448.
    EXPECT_EQ(std::to_string(RGB(0, 128, 255)), strColour.str());
}

} // namespace
