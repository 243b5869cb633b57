// The main status bar: the meters from figures the test gives, the dropout pane and dialog,
// the mute indicator and its click, and the disk text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Transport.h"
#include "foundation/RegKey.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainStatusBar.h"
#include "shell/ui/ZentrickDoc.h"
#include "ShellUiTestSupport.h"

namespace {

// The figures the fake sources return. They are globals because the sources are plain function
// pointers, which cannot carry state of their own.
float g_fProcessor = 0.0f;
float g_fDisk = 0.0f;
ULONGLONG g_nFree = 1ull << 30;
ULONGLONG g_nTotal = 2ull << 30;
// Not reset between tests, so a test compares it with a value taken shortly before.
int g_nDiskAsked = 0;

// Replaces the bar's processor, disk load and disk space sources, in that order; the last also
// counts how often it is asked.
const CStatusBarSources kTestSources = {
    [] { return g_fProcessor; },
    [] { return g_fDisk; },
    [](ULONGLONG* pnFree, ULONGLONG* pnTotal) {
        ++g_nDiskAsked;
        *pnFree = g_nFree;
        *pnTotal = g_nTotal;
        return TRUE;
    },
};

class MainStatusBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        g_fProcessor = g_fDisk = 0.0f;
        g_nFree = 1ull << 30;
        g_nTotal = 2ull << 30;
        // The sources and the dropout setting are in place before the program starts, so the bar
        // does not begin with the machine's real figures.
        SetStatusBarSources(&kTestSources);
        // Starts with the dropout dialog switched off, so a counted dropout only lights its pane;
        // the Shift+click test expects this value to turn to 1.
        CRegKey(kDropoutKey, TRUE, kHiveCurrentUser).SetInt(kShowDropoutValue, 0);
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        m_pFrame = m_pStarted->app.GetMainFrame();
        // The offscreen screen is 800 pixels wide: the text panes make room for the others.
        m_pFrame->MoveWindow(0, 0, 800, 600);
        UINT nID = 0;
        UINT nStyle = 0;
        int cxWidth = 0;
        for (int nPane : {CMainStatusBar::kPaneMessage, CMainStatusBar::kPaneExtra}) {
            // SetPaneInfo sets id, style and width together, so the first two are read and passed
            // back and only the width becomes 0.
            Bar().GetPaneInfo(nPane, nID, nStyle, cxWidth);
            Bar().SetPaneInfo(nPane, nID, nStyle, 0);
        }
        PumpUiEvents();
        CRect rcClient;
        Bar().GetClientRect(&rcClient);
        // The tests read pixels from the bar's window, so the meters must lie inside its client
        // area.
        ASSERT_LE(Pane(CMainStatusBar::kPaneMeters).right, rcClient.right);
    }
    void TearDown() override
    {
        EXPECT_EQ(0, m_pStarted->Close());
        m_pStarted.reset();
        // The real sources come back only once the program, and the bar with it, is gone.
        SetStatusBarSources(nullptr);
    }

    CMainStatusBar& Bar() { return m_pFrame->GetStatusBar(); }
    void Update()
    {
        // Sends the idle update directly instead of waiting for the event loop, then paints, so
        // text, state and pixels are current when a test looks.
        Bar().SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        Bar().UpdateWindow();
    }
    CRect Pane(int nPane)
    {
        CRect rc;
        Bar().GetItemRect(nPane, &rc);
        return rc;
    }
    // Counts the pixels of exactly this colour, leaving out the right and bottom edges as
    // rectangles do. The bar is painted first so that no old picture is read.
    int CountPixels(const CRect& rc, COLORREF cr)
    {
        Bar().UpdateWindow();
        CClientDC dc(&Bar());
        int nCount = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                nCount += dc.GetPixel(x, y) == cr ? 1 : 0;
        return nCount;
    }
    COLORREF Pixel(int x, int y)
    {
        Bar().UpdateWindow();
        CClientDC dc(&Bar());
        return dc.GetPixel(x, y);
    }

    CMessageBoxScript m_boxes;
    std::unique_ptr<CStartedApp> m_pStarted;
    // Owned by the started program; not valid after TearDown resets it.
    CMainFrame* m_pFrame = nullptr;
};

} // namespace

TEST_F(MainStatusBar, MetersShowTheirLoadsInColourBands)
{
    CTestClock clock;
    struct CCase
    {
        float fLoad;
        double dAt;          // a place along the meter
        COLORREF crExpected;
    };
    // Colours are 0x00BBGGRR, so 0x0000FF is red and 0x00FFFF yellow. The place picks the band,
    // green, then yellow, then red, and the load picks the brightness: full below it, half above.
    // At load 0.8, place 0.75 is bright yellow and 0.85 dim yellow.
    const CCase kCases[] = {
        {0.5f, 0.3, 0x00FF00}, {0.5f, 0.6, 0x007F00}, {0.5f, 0.8, 0x007F7F}, {0.5f, 0.95, 0x00007F},
        {0.8f, 0.75, 0x00FFFF}, {0.8f, 0.85, 0x007F7F},
        {1.0f, 0.95, 0x0000FF}, {1.0f, 0.5, 0x00FF00},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.fLoad << " at " << c.dAt);
        g_fProcessor = c.fLoad;
        g_fDisk = c.fLoad;
        // Half a second is the sampling interval; with less, the bar would still show the previous
        // case's load.
        clock.Advance(500);
        Update();
        EXPECT_EQ(c.fLoad, Bar().GetProcessorLoad());
        CRect rc = Pane(CMainStatusBar::kPaneMeters);
        rc.DeflateRect(1, 1);
        // The two meters share the pane, one pixel kept free on each side of the middle. With an
        // inner width of 100 from 0, the processor's runs from 0 to 49 and the disk's from 51 to
        // 100.
        const int nMiddle = rc.left + rc.Width() / 2;
        const CRect rcCpu(rc.left, rc.top, nMiddle - 1, rc.bottom);
        const CRect rcDisk(nMiddle + 1, rc.top, rc.right, rc.bottom);
        for (const CRect& rcMeter : {rcCpu, rcDisk})
            EXPECT_EQ(c.crExpected, Pixel(rcMeter.left + static_cast<int>(c.dAt * rcMeter.Width()), rcMeter.bottom - 1));
    }
    EXPECT_STREQ("CPU: 50%", FormatMeterText(0.5f, false));
    EXPECT_STREQ("CPU: Внимание", FormatMeterText(1.0f, false));
    // The percentage is cut, not rounded: 0.995 gives 99. From 1.0 up the warning word replaces
    // the number.
    EXPECT_STREQ("Диск: 99%", FormatMeterText(0.995f, true));
    EXPECT_STREQ("Диск: Внимание", FormatMeterText(1.5f, true));
}

TEST_F(MainStatusBar, AGoneAudioDeviceIsToldOnceInTheMessagePane)
{
    const CString strNotice = "Аудиоустройство «Interface» не найдено; используется устройство по умолчанию.";
    AudPostDeviceNotice(strNotice);
    Update();
    EXPECT_EQ(strNotice, Bar().GetPaneText(CMainStatusBar::kPaneMessage));
    // Emptied by hand, so the next update would show the notice again if it had not been used up.
    Bar().SetPaneText(CMainStatusBar::kPaneMessage, "");
    Update();
    EXPECT_TRUE(Bar().GetPaneText(CMainStatusBar::kPaneMessage).IsEmpty());
}

// The notice of a device that stopped goes when the device plays again, unless another message
// has taken its place meanwhile.
TEST_F(MainStatusBar, AStoppedDevicesNoticeGoesWhenTheSoundIsBack)
{
    const CString strNotice = "Аудиоустройство «system» остановлено; воспроизведение идёт без звука.";
    const CString strOther = "Другое сообщение";
    for (const bool bReplaced : {false, true}) {
        SCOPED_TRACE(bReplaced);
        AudPostDeviceNotice(strNotice);
        Update();
        ASSERT_EQ(strNotice, Bar().GetPaneText(CMainStatusBar::kPaneMessage));
        if (bReplaced)
            Bar().SetPaneText(CMainStatusBar::kPaneMessage, strOther);
        AudPostDeviceBack();
        Update();
        // With no other message in between, only the notice's absence is required, not any
        // particular text in its place.
        const CString strShown = Bar().GetPaneText(CMainStatusBar::kPaneMessage);
        if (bReplaced)
            EXPECT_EQ(strOther, strShown);
        else
            EXPECT_NE(strNotice, strShown);
    }
}

TEST_F(MainStatusBar, MetersAreSampledAtMostEveryHalfSecond)
{
    CTestClock clock;
    // This update samples a load of 0 and starts the interval. The new load is ignored 499 ms
    // later and taken one millisecond after that, at exactly 500.
    clock.Advance(500);
    Update();
    g_fProcessor = 0.25f;
    clock.Advance(499);
    Update();
    EXPECT_EQ(0.0f, Bar().GetProcessorLoad());
    clock.Advance(1);
    Update();
    EXPECT_EQ(0.25f, Bar().GetProcessorLoad());
}

TEST_F(MainStatusBar, ADropoutWhileStoppedShowsAudioStoppedAndShiftClickBringsTheDialogBack)
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CTransport::SetPlaySequence(pDoc->GetSeq(), 1);
    CAudDocument* pAudDoc = pDoc->GetSeq()->GetAudDocument();
    ASSERT_NE(nullptr, pAudDoc);
    // Clears what was noted earlier, so the pending state below comes from the one dropout counted
    // next.
    Bar().ResetDropout();
    pAudDoc->CountDropout();
    PumpUiEvents();   // the idle work checks
    ASSERT_TRUE(Bar().IsDropoutPending());
    EXPECT_FALSE(CAudTransport::IsPlaying());
    const CRect rcAudio = Pane(CMainStatusBar::kPaneAudio);
    // Dark red pixels show that the stopped form of the notice is drawn; pure red must be absent.
    // The small threshold asks for more than a stray pixel or two.
    EXPECT_GT(CountPixels(rcAudio, 0x000080), 5);
    EXPECT_EQ(0, CountPixels(rcAudio, 0x0000FF));

    // Shift and a click on the lit pane: the dialog shows and is switched on again.
    bool bDialogShown = false;
    // Looks for the dialog by its title and closes it with Escape. If it is not up yet, it queues
    // itself again through the event loop, at most 1000 more times, so a dialog that never comes
    // ends in a failed check, not an endless wait.
    std::function<void(int)> closeDialog = [&](int nTriesLeft) {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            if (pWidget->isVisible() && pWidget->windowTitle() == QString::fromUtf8("Выпадение аудио сигнала")) {
                bDialogShown = true;
                QTest::keyClick(pWidget, Qt::Key_Escape);
                return;
            }
        }
        if (nTriesLeft > 0)
            QTimer::singleShot(0, [&, nTriesLeft] { closeDialog(nTriesLeft - 1); });
    };
    // Queued before the click, because the click may not return until the dialog has been closed.
    QTimer::singleShot(0, [&] { closeDialog(1000); });
    QTest::mouseClick(Bar().GetSafeWidget(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(rcAudio.CenterPoint().x, rcAudio.CenterPoint().y));
    PumpUiEvents();
    EXPECT_TRUE(bDialogShown);
    // The fallback of -1 tells a missing value from the 0 that SetUp wrote.
    EXPECT_EQ(1, CRegKey(kDropoutKey, FALSE, kHiveCurrentUser).GetInt(kShowDropoutValue, -1));
    EXPECT_FALSE(Bar().IsDropoutPending());
    EXPECT_EQ(0, CountPixels(rcAudio, 0x000080));
}

TEST_F(MainStatusBar, TheMutePaneLightsForAMutedTrackAndAClickUnmutesEveryTrack)
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    for (int nTrack : {0, 1}) {
        CTrack* pTrack = CTrack::Create(pDoc->GetSeq(), nTrack);
        ASSERT_NE(nullptr, pTrack);
        pTrack->SetMute(TRUE);
    }
    pDoc->RebuildTrackDict();
    ASSERT_EQ(2, pDoc->GetSeq()->GetMutedCount());
    Update();
    const CRect rcMute = Pane(CMainStatusBar::kPaneMute);
    // Two pixels in from the corner lies the pane's background, clear of the centred word: yellow
    // while a track is muted, the button face colour once none is.
    EXPECT_EQ(0x00FFFF, Pixel(rcMute.left + 2, rcMute.top + 2));
    QTest::mouseClick(Bar().GetSafeWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rcMute.CenterPoint().x, rcMute.CenterPoint().y));
    PumpUiEvents();
    EXPECT_EQ(0, pDoc->GetSeq()->GetMutedCount());
    Update();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(rcMute.left + 2, rcMute.top + 2));
    pDoc->SetModifiedFlag(FALSE);
}

TEST_F(MainStatusBar, TheDiskTextChangesOnlyWhenItsNumbersDo)
{
    CTestClock clock;
    // Goes past the disk text's own interval, which is longer than the meters' and is measured
    // further down.
    clock.Advance(6000);
    Update();
    // 1 GB free of 2 GB: 2^30 / 2^20 = 1024 MB, and half of the total.
    EXPECT_STREQ("Диск: 1024MB (50%)", Bar().GetPaneText(CMainStatusBar::kPaneDisk));
    // A marker in place of the real text: it survives for as long as the bar does not write the
    // pane again.
    Bar().SetPaneText(CMainStatusBar::kPaneDisk, "kept");
    // 1000 bytes are far less than a megabyte, so the text would still read 1024MB and 50%. The
    // source is asked again, yet the pane is left alone.
    g_nFree += 1000;   // the same figures
    const int nAsked = g_nDiskAsked;
    clock.Advance(5001);
    Update();
    EXPECT_EQ(nAsked + 1, g_nDiskAsked);
    EXPECT_STREQ("kept", Bar().GetPaneText(CMainStatusBar::kPaneDisk));
    g_nFree = 512ull << 20;
    // Only 4000 ms after the last query, so the new figure is not seen yet. The 1001 ms added
    // below make 5001, and 512 of 2048 MB gives 25%.
    clock.Advance(4000);
    Update();
    EXPECT_STREQ("kept", Bar().GetPaneText(CMainStatusBar::kPaneDisk));
    clock.Advance(1001);
    Update();
    EXPECT_STREQ("Диск: 512MB (25%)", Bar().GetPaneText(CMainStatusBar::kPaneDisk));
}

// Armed automation alone lights the arm pane with its own word; an armed track takes the pane's
// word back to the tracks'; a click lets go of both.
TEST_F(MainStatusBar, ArmedAutomationAloneShowsItsOwnWordAndAClickDisarmsIt)
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CTrack* pTrack = CTrack::Create(pDoc->GetSeq(), 0);
    ASSERT_NE(nullptr, pTrack);
    pDoc->RebuildTrackDict();
    ASSERT_TRUE(SUCCEEDED(pDoc->SetAllAutomationArm(TRUE)));
    ASSERT_TRUE(pDoc->HasArmedAutomation());
    // No track is armed yet, so the lit pane below can only come from the automation.
    ASSERT_EQ(0, pDoc->GetSeq()->GetArmedCount());
    const CRect rcArm = Pane(CMainStatusBar::kPaneArm);
    // Takes the pane's whole picture after an update. The word is drawn, so comparing two pictures
    // tells whether it changed without reading it.
    auto paneImage = [&] {
        Update();
        Bar().UpdateWindow();
        CClientDC dc(&Bar());
        std::vector<COLORREF> pixels;
        for (int y = rcArm.top; y < rcArm.bottom; ++y)
            for (int x = rcArm.left; x < rcArm.right; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        return pixels;
    };
    const std::vector<COLORREF> automationWord = paneImage();
    EXPECT_EQ(0x0000FF, Pixel(rcArm.left + 2, rcArm.top + 2));
    // Black pixels on the red ground are the letters.
    EXPECT_GT(CountPixels(rcArm, 0), 0) << "a word is written";

    pTrack->GetProps().SetRecordArm(TRUE);
    const std::vector<COLORREF> tracksWord = paneImage();
    EXPECT_EQ(0x0000FF, Pixel(rcArm.left + 2, rcArm.top + 2));
    // The background was just found to be the same red, so the difference lies in the word.
    EXPECT_NE(automationWord, tracksWord);

    // One click must disarm the track and the automation together; both are checked before the
    // pane's colour.
    QTest::mouseClick(Bar().GetSafeWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rcArm.CenterPoint().x, rcArm.CenterPoint().y));
    PumpUiEvents();
    EXPECT_EQ(0, pDoc->GetSeq()->GetArmedCount());
    EXPECT_FALSE(pDoc->HasArmedAutomation());
    Update();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(rcArm.left + 2, rcArm.top + 2));
    pDoc->SetModifiedFlag(FALSE);
}
