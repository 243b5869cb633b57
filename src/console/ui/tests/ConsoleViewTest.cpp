// The console view: the strips it builds, the hints it follows, the meter timer on the test
// clock and a private schedule thread, the strip menu and keys, and the view kind saved with a
// project.
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QTest>
#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/ui/resources.h"
#include "console/ui/MidiTrackStrip.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AutomationInterfaces.h"
#include "platform/ui/tests/DialogSteps.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
#include "console/ui/ViewKindRows.h"
#include "console/ui/ZentConsoleView.h"
#include "console/ui/resources.h"
#include "engine/Transport.h"
#include "foundation/ScheduleThread.h"
#include "foundation/resources.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/Paths.h"
#include "platform/base/Thread.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WindowImage.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/DocumentAutomation.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ui/BaseDocTemplate.h"
#include "platform/ui/CGdiObject.h"

namespace {

// A main strip that notes on which thread its meters were read and their readings shown, and
// whether the user-interface thread was inside the view's lock meanwhile.
class CRecordingStrip final : public CMainStrip
{
public:
    // The flag belongs to the console and is held by reference: the user-interface thread sets it,
    // and UpdateMeters reads it on the schedule thread.
    CRecordingStrip(CConsoleStripHost* pView, std::atomic<bool>& bUiInsideLock)
        : CMainStrip(pView, 9), m_bUiInsideLock(bUiInsideLock)
    {
    }
    // Called by the meter tick on the schedule thread while the view's strip lock is held. It
    // leaves out the base's reading of meters and only counts, in atomics, and then asks the view
    // to have the readings shown, which leads to ShowMeterReadings on the other thread.
    void UpdateMeters() override
    {
        // The flag is up only while the user-interface thread is inside the lock. To find it up
        // here means that both threads were inside together.
        if (m_bUiInsideLock)
            ++nOverlaps;
        if (std::this_thread::get_id() == uiThread)
            ++nReadsOnUiThread;
        ++nReads;
        GetConsoleView()->RequestMeterReadingsShown();
    }
    // Draws nothing. It checks that the showing, unlike the reading, happens on the thread that
    // built the strip.
    void ShowMeterReadings() override
    {
        if (std::this_thread::get_id() != uiThread)
            ++nShowsOffUiThread;
        ++nShows;
    }
    // Notes the hint and then lets the base strip follow it as usual.
    void OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint) override
    {
        hints.push_back(lHint);
        CMainStrip::OnUpdate(pSender, lHint, pHint);
    }
    std::vector<LPARAM> hints;   // user-interface thread
    // Taken when the strip is constructed, which CreateStrips does on the user-interface thread.
    // Later it is only read, so the other thread needs no lock for it.
    std::thread::id uiThread = std::this_thread::get_id();
    std::atomic<int> nReads{0};
    std::atomic<int> nOverlaps{0};
    std::atomic<int> nReadsOnUiThread{0};
    std::atomic<int> nShows{0};
    std::atomic<int> nShowsOffUiThread{0};

private:
    std::atomic<bool>& m_bUiInsideLock;
};

// The application's console with one recording strip at the end of its row.
class CRecordingConsole final : public CZentConsoleView
{
public:
    // The base builds the project's strips first, which leaves the recorder at the right end of
    // the row. If the base fails, pRecorder stays null, and the tests check that before using it.
    BOOL CreateStrips() override
    {
        if (!CZentConsoleView::CreateStrips())
            return FALSE;
        pRecorder = new CRecordingStrip(this, bUiInsideLock);
        AppendStrip(pRecorder);
        pRecorder->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 64, 200), this, 0);
        pRecorder->CreateControls(TRUE);
        return TRUE;
    }
    // Null until CreateStrips has run.
    CRecordingStrip* pRecorder = nullptr;
    std::atomic<bool> bUiInsideLock{false};
};

// The console tests' project with the view's own helpers.
class ConsoleViewTest : public CConsoleProjectTest
{
protected:
    // Kind and number of each strip of the row, left to right, as laid out.
    static std::vector<std::pair<int, int>> Row(CZentConsoleView* pView)
    {
        // Kinds up to kAudioTrackStrip are track strips and give their track number; the bus
        // strips give their strip number. Audio track 5 becomes {1, 5}.
        std::vector<std::pair<int, int>> row;
        for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips())
            row.emplace_back(pStrip->GetKind(), pStrip->GetKind() <= kAudioTrackStrip ? pStrip->GetTrackNumber()
                                                                                      : pStrip->GetStripNumber());
        return row;
    }
    static std::vector<int> Lefts(CZentConsoleView* pView)
    {
        std::vector<int> lefts;
        for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips())
            lefts.push_back(pStrip->GetStripRect().left);
        return lefts;
    }

    // The track strips' numbers, left to right.
    static std::vector<int> TrackRow(CZentConsoleView* pView)
    {
        std::vector<int> numbers;
        for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips()) {
            if (pStrip->GetKind() <= kAudioTrackStrip)
                numbers.push_back(pStrip->GetTrackNumber());
        }
        return numbers;
    }
    // The laid-out strips touch one another from x 0, and the aux group and mains end the row.
    static void ExpectPackedRow(CZentConsoleView* pView)
    {
        // x is the left edge expected next: a strip has to start where the one before it ended,
        // and the last sum has to be the view's total width. bPastTracks goes up at the first bus
        // strip and stays up, so a track strip after it fails. An empty row needs a total width of
        // 0.
        int x = 0;
        bool bPastTracks = false;
        for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips()) {
            EXPECT_EQ(x, pStrip->GetStripRect().left);
            x += pStrip->GetStripRect().Width();
            const bool bTrack = pStrip->GetKind() <= kAudioTrackStrip;
            EXPECT_FALSE(bTrack && bPastTracks) << "a track strip right of the bus strips";
            bPastTracks = bPastTracks || !bTrack;
        }
        EXPECT_EQ(x, pView->GetTotalWidth());
    }

    // Right-clicks the strip (or runs open instead), notes the menu's commands (enabled or not,
    // submenus included) and chooses nChoose (0: closes the menu).
    struct CMenuItemState
    {
        UINT nId;
        bool bEnabled;
        bool operator==(const CMenuItemState&) const = default;
    };
    static std::vector<CMenuItemState> UseStripMenu(CBaseConsoleStrip* pStrip, UINT nChoose,
                                                    const std::function<void()>& open = nullptr)
    {
        std::vector<CMenuItemState> items;
        // The menu runs a loop of its own, and the call that opens it does not return while it is
        // up. The timer is therefore queued first and fires inside that loop, where it finds the
        // popup, lists it and then chooses or closes.
        QTimer::singleShot(0, [&items, nChoose] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(nullptr, pMenu);
            QAction* pChosen = nullptr;
            // A std::function and not a plain lambda because it calls itself for submenus. A
            // submenu's commands are listed in its place; its own title and the separators are
            // left out.
            std::function<void(QMenu*)> collect = [&](QMenu* pEach) {
                for (QAction* pAction : pEach->actions()) {
                    if (pAction->menu())
                        collect(pAction->menu());
                    else if (!pAction->isSeparator()) {
                        items.push_back({pAction->data().toUInt(), pAction->isEnabled()});
                        if (pAction->data().toUInt() == nChoose)
                            pChosen = pAction;
                    }
                }
            };
            collect(pMenu);
            if (pChosen) {
                pMenu->setActiveAction(pChosen);
                QTest::keyClick(pMenu, Qt::Key_Return);
            } else {
                // Also taken when nChoose is not in the menu; left open, the menu would keep the
                // caller waiting.
                pMenu->close();
            }
        });
        if (open)
            open();
        else
            pStrip->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(10, 60));
        // Handles what the command posted. It also gives the timer its turn if no menu opened,
        // while items, which it holds by reference, is still alive.
        PumpUiEvents();
        return items;
    }

};

TEST_F(ConsoleViewTest, AltThreeOpensTheRowOfStripsWithTheAuxGroupAndMainsRight)
{
    MakeSong(4, {5});
    // Alt+3 in the main accelerators opens the console of the active project.
    CWnd* pMain = m_pStarted->app.GetMainFrame();
    pMain->SetFocus();
    QTest::keyClick(pMain->GetSafeWidget(), Qt::Key_3, Qt::AltModifier);
    PumpUiEvents();
    auto* pView = CZentConsoleView::FindViewOfDocument(m_pDoc);
    ASSERT_NE(nullptr, pView);
    // The key opened this view and not Open(), so the test hands it the schedule thread itself.
    pView->SetScheduleThread(&m_schedule);
    const auto row = Row(pView);
    ASSERT_GE(row.size(), 6u);
    const std::vector<std::pair<int, int>> tracks(row.begin(), row.begin() + 5);
    // A pair is kind and track number: four MIDI tracks 0 to 3, then audio track 5. The numbers
    // may have gaps, since a strip goes by its track and not by its place.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 5}}), tracks);
    EXPECT_EQ(kAuxGroupStrip, row[5].first);
    // The number of main strips is left open; whatever follows the aux group only has to be of
    // that kind.
    for (size_t i = 6; i < row.size(); ++i)
        EXPECT_EQ(kMainBusStrip, row[i].first);
    // Left to right without gaps.
    const auto lefts = Lefts(pView);
    for (size_t i = 1; i < lefts.size(); ++i)
        EXPECT_GT(lefts[i], lefts[i - 1]);
    EXPECT_EQ(0, lefts.front());
    CString strCaption;
    pView->GetCaption(strCaption);
    EXPECT_NE(std::string::npos, std::string(strCaption.c_str()).find(" - Console"));

    // The picture of the console shows the strips' name boxes: black with cyan text.
    pView->GetMDIChildFrame()->MoveWindow(0, 0, 700, 320);
    PumpUiEvents();
    const std::string strImage = GetConfigFolder() + "/console.png";
    ASSERT_TRUE(SaveWindowImage(pView->GetSafeHwnd(), strImage.c_str()));
    const QImage image(QString::fromStdString(strImage));
    ASSERT_FALSE(image.isNull());
    const CRect rcName = pView->GetLaidOutStrips()[0]->FindControlInfo(kStripNameBox)->rect;
    // A pixel near the lower left corner of the box. The OR sets its alpha to full, as qRgb does,
    // so that the comparison is about colour alone.
    EXPECT_EQ(qRgb(0, 0, 0), (image.pixel(rcName.left + 4, rcName.bottom - 4) | 0xFF000000u));
}

TEST_F(ConsoleViewTest, HintsAddRemoveShiftAndRenumberTrackStrips)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ((std::vector<int>{0, 1}), TrackRow(pView));

    // The cases build on one another: a case starts from the row and the song that the one before
    // it left.
    struct CCase
    {
        const char* pszWhat;
        std::vector<CTrackSpec> newTracks;
        int nHint;
        // A track number, or -1 for all tracks. For a shift, the part above the low 16 bits is the
        // signed distance and the low 16 bits are the first track moved. Distance -1 from track 2
        // turns 0, 2, 7 into 0, 1, 6, and distance 2 from track 1 turns that into 0, 3, 8.
        intptr_t nObject;
        std::vector<int> expected;
        bool bOriginReset;   // the row was laid out again from the left
    } cases[] = {
        // 14 with -1 tries 0 .. count - 1 only (the song has 0, 1, 2, 7 and the bus track: 5).
        {"add all", {{2, 0}, {7, -1}}, kHintTrackEvents, -1, {0, 1, 2}, false},
        {"add one", {}, kHintTrackEvents, 7, {0, 1, 2, 7}, false},
        {"add reserved", {}, kHintTrackEvents, 2047, {0, 1, 2, 7}, false},
        {"remove", {}, kHintTrackDeleted, 1, {0, 2, 7}, true},
        {"shift down", {}, kHintTracksShifted, (intptr_t(-1) << 16) | 2, {0, 1, 6}, true},
        {"shift up", {}, kHintTracksShifted, (intptr_t(2) << 16) | 1, {0, 3, 8}, false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Changes the song only. The row follows when the hint comes, which is why track 7, added
        // in the first case, gets its strip in the second.
        AddTracks(m_pSeq, c.newTracks);
        // Scrolled to the right end first, so that a row laid out again from the left can be told
        // by its position of 0.
        pView->SendMessage(WM_HSCROLL, SB_RIGHT, 0);
        Hint(c.nHint, c.nObject);
        PumpUiEvents();
        EXPECT_EQ(c.expected, TrackRow(pView));
        ExpectPackedRow(pView);
        if (c.bOriginReset) {
            EXPECT_EQ(0, pView->GetHorzPosition());
        }
    }
    // 19: a table of new numbers by old number; the strips re-sort, the bus strips stay right.
    std::vector<WORD> table(2048);
    for (int n = 0; n < 2048; ++n)
        table[n] = static_cast<WORD>(n);
    // The row is 0, 3, 8. Old 0 becomes 9, 3 stays and old 8 becomes 0, so the strips now carry 9,
    // 3, 0 and have to be sorted into 0, 3, 9.
    table[0] = 9;
    table[8] = 0;
    // The hint carries the table's address, so the vector has to live until the hint has been
    // handled.
    Hint(kHintTracksRemapped, reinterpret_cast<intptr_t>(table.data()));
    PumpUiEvents();
    EXPECT_EQ((std::vector<int>{0, 3, 9}), TrackRow(pView));
    ExpectPackedRow(pView);
}

TEST_F(ConsoleViewTest, TheHardwareConsoleKeepsItsStripsThroughTrackHints)
{
    MakeSong(3);
    CZentConsoleView* pView = OpenHardwareConsole();
    ASSERT_NE(nullptr, pView);
    ASSERT_TRUE(pView->IsHardwareConsole());
    // Gives the hint for all tracks something to add, which this console has to leave out.
    AddTracks(m_pSeq, {{3, 0}});
    // Filled as a mirror, 0 to 2047 and 2 to 2045, so that a console which followed it would show
    // quite different numbers.
    std::vector<WORD> table(2048);
    for (int n = 0; n < 2048; ++n)
        table[n] = static_cast<WORD>(2047 - n);
    const struct
    {
        int nHint;
        intptr_t nObject;
    } hints[] = {{kHintTrackEvents, -1},
                 {kHintTrackDeleted, 1},
                 {kHintTracksShifted, (intptr_t(-1) << 16) | 0},
                 {kHintTracksRemapped, reinterpret_cast<intptr_t>(table.data())}};
    // In the ordinary console these hints add, remove, shift and renumber strips. Here the row has
    // to read 0, 1, 2 after each of them.
    for (const auto& hint : hints) {
        SCOPED_TRACE(hint.nHint);
        Hint(hint.nHint, hint.nObject);
        EXPECT_EQ((std::vector<int>{0, 1, 2}), TrackRow(pView));
    }
}

TEST_F(ConsoleViewTest, TheMeterTimerWaitsForTheFirstWindowTimerThenFollowsTheMeterFlags)
{
    MakeSong(2);
    // In place before the view opens, so that the view's first timer counts on it: 999 ms are not
    // enough, and the one after makes the second full.
    CTestClock clock;
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    clock.Advance(999);
    EXPECT_FALSE(pView->IsMeterTimerReady());
    EXPECT_FALSE(pView->IsMeterTimerRunning());
    clock.Advance(1);
    EXPECT_TRUE(pView->IsMeterTimerReady());
    EXPECT_FALSE(pView->IsMeterTimerRunning()) << "stopped, no meter moves";
    // Playing, with playback and main meters on and the new project's filter graph running.
    ASSERT_TRUE(PlayLooping(m_pStarted->app, m_pSeq));
    // Sent by hand with the document it concerns. The event is what makes the view decide again
    // whether the meters should run.
    CBaseConsoleView::OnTransportEvent(m_pDoc, kTransportPlayStarted);
    EXPECT_TRUE(pView->IsMeterTimerRunning());

    // The steps add up. Playback and main meters count while the song plays, record meters while a
    // strip is armed, and one group with something to show is enough. With playback off the main
    // meters keep the timer going; with those off too it stops, until a strip is armed. A
    // rebuilding graph stops it whatever the flags say.
    struct CStep
    {
        const char* pszWhat;
        std::function<void()> action;
        bool bRunning;
    } steps[] = {
        {"playback meters off", [&] { pView->SendMessage(WM_COMMAND, ID_CONSOLE_PLAYBACK_METERS); }, true},
        {"main meters off", [&] { pView->SendMessage(WM_COMMAND, ID_CONSOLE_MAIN_BUS_METERS); }, false},
        {"a strip armed with record meters on", [&] { pView->IncrementArmedCount(); }, true},
        {"record meters off", [&] { pView->SendMessage(WM_COMMAND, ID_CONSOLE_RECORD_METERS); }, false},
        {"record meters on again", [&] { pView->SendMessage(WM_COMMAND, ID_CONSOLE_RECORD_METERS); }, true},
        {"disarmed", [&] { pView->DecrementArmedCount(); }, false},
        {"main meters on: the graph runs", [&] { pView->SendMessage(WM_COMMAND, ID_CONSOLE_MAIN_BUS_METERS); }, true},
        {"the graph rebuilding", [&] { Hint(kHintGraphRebuilding, 0); }, false},
        {"the graph rebuilt", [&] { Hint(kHintGraphRebuilt, 0); }, true},
    };
    for (const CStep& step : steps) {
        SCOPED_TRACE(step.pszWhat);
        step.action();
        EXPECT_EQ(step.bRunning, pView->IsMeterTimerRunning() != FALSE);
    }
    EXPECT_TRUE(m_pDoc->IsModified()) << "the meter toggles mark the project modified";

    // Mode 0 restarts only what it stopped; mode 1 lets the view decide at the end.
    {
        // The pause lasts as long as the braces: the constructor stops the timer and the
        // destructor deals with starting it.
        CMeterTimerPause pause(pView, 0);
        EXPECT_FALSE(pView->IsMeterTimerRunning());
    }
    EXPECT_TRUE(pView->IsMeterTimerRunning());
    pView->StopMeterTimer();
    {
        // The timer was stopped already, so mode 0 has nothing to start again.
        CMeterTimerPause pause(pView, 0);
    }
    EXPECT_FALSE(pView->IsMeterTimerRunning());
    {
        // The timer is stopped here too, but mode 1 asks the view at the end, and with the song
        // playing the view starts it.
        CMeterTimerPause pause(pView, 1);
    }
    EXPECT_TRUE(pView->IsMeterTimerRunning());
    {
        // A null view is allowed; the pause then has nothing to stop or start.
        CMeterTimerPause pause(nullptr, 1);
    }

    // The transport's listener: a stop lets the view decide again, a play start too.
    pView->StopMeterTimer();
    // The song in fact still plays. The event only makes the view look again, and what it finds is
    // a reason to run.
    CBaseConsoleView::OnTransportEvent(m_pDoc, kTransportStopped);
    EXPECT_TRUE(pView->IsMeterTimerRunning());
    pView->StopMeterTimer();
    // No document matches null, so the timer stopped just before has to stay stopped.
    CBaseConsoleView::OnTransportEvent(nullptr, kTransportPlayStarted);
    EXPECT_FALSE(pView->IsMeterTimerRunning()) << "another project's pass";
    CBaseConsoleView::OnTransportEvent(m_pDoc, kTransportRecordStopped);
    EXPECT_TRUE(pView->IsMeterTimerRunning());
    m_pStarted->app.StopPlayback();
    // The same event as above with the other outcome, because now the playback really has ended.
    CBaseConsoleView::OnTransportEvent(m_pDoc, kTransportStopped);
    EXPECT_FALSE(pView->IsMeterTimerRunning()) << "stopped: the meters rest";
}

// Another window becoming active stops the console's meters only while its project neither
// plays nor records: a playing project keeps metering in the background. (An armed track's
// record meter keeps the meters going while the transport is idle.)
TEST_F(ConsoleViewTest, LeavingTheProjectStopsTheMetersOnlyWhileTheTransportIsIdle)
{
    MakeSong(2);
    CTestClock clock;
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    clock.Advance(1000);
    pView->IncrementArmedCount();
    ASSERT_TRUE(pView->IsMeterTimerRunning());

    // The first argument is the document that loses its place as the active one, the second the
    // one that gains it. This call is the leaving, and the swapped one the return.
    pView->OnActiveDocumentChanged(m_pDoc, nullptr);
    EXPECT_FALSE(pView->IsMeterTimerRunning()) << "idle: the meters stop";
    pView->OnActiveDocumentChanged(nullptr, m_pDoc);
    EXPECT_TRUE(pView->IsMeterTimerRunning()) << "back: they start again";

    ASSERT_TRUE(PlayLooping(m_pStarted->app, m_pSeq));
    pView->OnActiveDocumentChanged(m_pDoc, nullptr);
    EXPECT_TRUE(pView->IsMeterTimerRunning()) << "playing: the meters go on";
    // Stopped by hand, so that a restart caused by the return would show.
    pView->StopMeterTimer();
    pView->OnActiveDocumentChanged(nullptr, m_pDoc);
    EXPECT_FALSE(pView->IsMeterTimerRunning()) << "playing: coming back changes nothing either";
    // Ends the pass in the transport and in the application's flag, with no transport event sent
    // from here. The return to the project has to start the meters itself, and the armed strip
    // gives it the reason.
    CTransport::Stop(0);
    m_pStarted->app.m_bPlaying = false;
    pView->OnActiveDocumentChanged(nullptr, m_pDoc);
    EXPECT_TRUE(pView->IsMeterTimerRunning());
}

TEST_F(ConsoleViewTest, TheScheduleThreadReadsMetersUnderTheLockAndTheUiThreadShowsThem)
{
    MakeSong(2);
    CRecordingConsole* pConsole = nullptr;
    // The fixture opens the view that this function makes, so the test's own class takes the place
    // of the usual console. The pointer is kept in its own type to reach the recorder.
    CZentConsoleView* pView = OpenMadeView([&pConsole] {
        pConsole = new CRecordingConsole;
        return static_cast<CView*>(pConsole);
    });
    ASSERT_NE(nullptr, pView);
    ASSERT_NE(nullptr, pConsole->pRecorder);
    CScheduleThread thread(200);
    ASSERT_TRUE(thread.Start(THREAD_PRIORITY_NORMAL));
    // From here the meter ticks come on this thread. The view works with a pointer to a local, so
    // the meter timer has to be stopped before the test ends.
    pView->SetScheduleThread(&thread);
    // The recording strip ends the row: scrolled into view, its meters' readings are shown.
    pView->SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    ASSERT_TRUE(pView->IsStripOnScreen(pConsole->pRecorder));
    ASSERT_TRUE(PlayLooping(m_pStarted->app, m_pSeq));
    // Sends the first window timer by hand instead of waiting for it. It makes the meter timer
    // ready, and as the song plays already, the timer starts at once.
    pView->SendMessage(WM_TIMER, 1);
    ASSERT_TRUE(pView->IsMeterTimerRunning());

    // The user-interface thread works under the lock meanwhile; the ticks never overlap it.
    CRecordingStrip& recorder = *pConsole->pRecorder;
    // A bound against hanging: the loop normally ends as soon as there are five reads and two
    // shows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((recorder.nReads < 5 || recorder.nShows < 2) && std::chrono::steady_clock::now() < deadline) {
        pView->EnterStripLock();
        // Raised after entering the lock and lowered before leaving it. The other way round, a
        // tick inside the lock could see the flag and count an overlap that did not happen.
        pConsole->bUiInsideLock = true;
        // Just spends time under the lock, so that a tick the lock failed to hold back would have
        // a chance to come in.
        for (int i = 0; i < 1000; ++i)
            pView->GetVisibleStripCount();
        pConsole->bUiInsideLock = false;
        pView->LeaveStripLock();
        // The showing is queued to this thread and happens only when it handles events. That is
        // done outside the lock, which leaves the ticks room to enter meanwhile.
        PumpUiEvents();
    }
    pView->StopMeterTimer();
    const int nReadsAtStop = recorder.nReads;
    EXPECT_GE(recorder.nReads, 5);
    EXPECT_GE(recorder.nShows, 2);
    EXPECT_EQ(0, recorder.nOverlaps);
    EXPECT_EQ(0, recorder.nReadsOnUiThread);
    EXPECT_EQ(0, recorder.nShowsOffUiThread);
    // Stopping waits for a running tick: none comes after it.
    PumpUiEvents();
    EXPECT_EQ(nReadsAtStop, recorder.nReads);
    // The thread ends after the last look at the count, so a count that stood still is owed to
    // StopMeterTimer and not to a thread already gone.
    thread.Stop();
}

// A strip changing the song under the update guard is not handed the hints its change sends,
// but for the edit pause and resume around it; a guard another strip holds keeps nothing from it.
TEST_F(ConsoleViewTest, AStripHoldingTheUpdateGuardHearsOnlyTheEditPauseHints)
{
    MakeSong(1);
    CRecordingConsole* pConsole = nullptr;
    CZentConsoleView* pView = OpenMadeView([&pConsole] {
        pConsole = new CRecordingConsole;
        return static_cast<CView*>(pConsole);
    });
    ASSERT_NE(nullptr, pView);
    CRecordingStrip* pStrip = pConsole->pRecorder;
    ASSERT_NE(nullptr, pStrip);
    pView->SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    ASSERT_TRUE(pView->IsStripOnScreen(pStrip));
    // The same four hints serve both halves: two that the guard holds back from its strip and two
    // that pass it, the pause and the resume.
    const auto sendChange = [this] {
        for (int nHint : {kHintTrackOutput, kHintEffects, kHintGraphRebuilding, kHintGraphRebuilt})
            Hint(nHint, -1);
    };

    pStrip->hints.clear();
    {
        CConsoleUpdateGuard outer(pView, pStrip);
        // A second guard for the same strip inside the first must not lift it, and once both have
        // ended the view has to be without a guarded strip.
        CConsoleUpdateGuard nested(pView, pStrip);
        sendChange();
    }
    EXPECT_EQ((std::vector<LPARAM>{kHintGraphRebuilding, kHintGraphRebuilt}), pStrip->hints);
    EXPECT_EQ(nullptr, pView->GetGuardedStrip());

    pStrip->hints.clear();
    {
        // Names the first strip of the row, so the recorder is not the one guarded and hears all
        // four hints.
        CConsoleUpdateGuard other(pView, pView->GetLaidOutStrips().front());
        sendChange();
    }
    EXPECT_EQ((std::vector<LPARAM>{kHintTrackOutput, kHintEffects, kHintGraphRebuilding, kHintGraphRebuilt}),
              pStrip->hints);
}

TEST_F(ConsoleViewTest, TheStripMenuHidesAStripAndOffersCurrentTrackOnlyOnTrackStrips)
{
    MakeSong(3);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    m_pDoc->SetModifiedFlag(FALSE);
    // A copy of the row as it is now. strips[0] can still be asked after it was hidden and has
    // left the laid-out strips.
    std::vector<CBaseConsoleStrip*> strips = pView->GetLaidOutStrips();

    using Items = std::vector<CMenuItemState>;
    // The menu of a main strip is expected to be this list without its first entry, as setting the
    // current track makes no sense there.
    const Items trackItems = {{ID_CONSOLE_SET_CURRENT_TRACK, true},
                              {ID_CONSOLE_HIDE_STRIP, true},
                              {ID_CONSOLE_INSERT_AUDIO, true},
                              {ID_CONSOLE_INSERT_MIDI, true}};
    // Choosing the command on the strip of track 1 has to move two things together: the document's
    // current item and the view's current strip.
    EXPECT_EQ(trackItems, UseStripMenu(strips[1], ID_CONSOLE_SET_CURRENT_TRACK));
    EXPECT_EQ(1, m_pDoc->GetCurrentItem());
    EXPECT_EQ(strips[1], pView->GetCurrentTrackStrip());
    CBaseConsoleStrip* pMain = strips.back();
    ASSERT_EQ(kMainBusStrip, pMain->GetKind());
    // The menu is closed without a choice, but the main strip stays the one the next command
    // refers to.
    EXPECT_EQ(Items(trackItems.begin() + 1, trackItems.end()), UseStripMenu(pMain, 0));

    // From the main strip a new track goes after the last track strip.
    pView->SendMessage(WM_COMMAND, ID_CONSOLE_INSERT_MIDI);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), TrackRow(pView));
    // Taken after the new track came in, so that the difference below is the hidden strip alone.
    const int nWidthBefore = pView->GetTotalWidth();

    UseStripMenu(strips[0], ID_CONSOLE_HIDE_STRIP);
    EXPECT_FALSE(strips[0]->IsShown());
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), TrackRow(pView));
    // A hidden strip keeps its rectangle, so its width can still be read here.
    EXPECT_EQ(nWidthBefore - strips[0]->GetStripRect().Width(), pView->GetTotalWidth());
    ExpectPackedRow(pView);
}

// A control's menu joins it to a group of the project and leaves it again; while it is in one,
// the group properties open on that group.
TEST_F(ConsoleViewTest, TheControlMenuGroupsTheControlAndOpensTheGroupProperties)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    IUnknown* pDoc = nullptr;
    ASSERT_EQ(S_OK, pView->GetAutomationDocument(&pDoc));
    IAutomationGangList* pList = nullptr;
    // QueryInterface brings a reference of its own, so the document can be released right after
    // it. The list and the enumerator are let go in the same way; the group itself is held to the
    // end of the test.
    ASSERT_EQ(S_OK, pDoc->QueryInterface(IID_IAutomationGangList, reinterpret_cast<void**>(&pList)));
    pDoc->Release();
    // A new project has its groups already; the control menu offers the first as command 40006.
    IEnumAutomationGangs* pGangs = nullptr;
    ASSERT_EQ(S_OK, pList->EnumGangs(&pGangs));
    pList->Release();
    IAutomationGang* pGang = nullptr;
    ASSERT_EQ(S_OK, pGangs->Next(1, &pGang, nullptr));
    pGangs->Release();
    // The name shows up again in the title of the properties window, by which the step below finds
    // it.
    pGang->SetName(u"Drums");
    CBaseConsoleStrip* pStrip = pView->GetLaidOutStrips()[0];
    auto* pPan = dynamic_cast<CZentConsoleControl*>(pStrip->GetControl(kStripPan));
    ASSERT_NE(nullptr, pPan);
    // The Apps key on the pan knob opens its menu.
    const auto at = [pStrip, pPan] { pStrip->ShowMenuForControl(CRect(10, 10, 20, 20), pPan, FALSE); };
    // Cleared so that the flag found after the choice comes from joining the group.
    m_pDoc->SetModifiedFlag(FALSE);

    using Items = std::vector<CMenuItemState>;
    const Items menu = UseStripMenu(pStrip, ID_CONSOLE_FIRST_GROUP, at);
    ASSERT_GE(menu.size(), 3u);
    EXPECT_EQ((CMenuItemState{ID_CONSOLE_FIRST_GROUP, true}), menu.front());
    // Picks the two commands that depend on membership. The rest of the menu varies with the
    // number of groups in the project.
    const auto groupItems = [](const Items& all) {
        Items found;
        for (const CMenuItemState& item : all) {
            if (item.nId == ID_CONSOLE_LEAVE_GROUP || item.nId == ID_CONSOLE_GROUP_PROPERTIES)
                found.push_back(item);
        }
        return found;
    };
    // The items were noted before the choice took effect, so they show the control still outside a
    // group.
    EXPECT_EQ((Items{{ID_CONSOLE_LEAVE_GROUP, false}, {ID_CONSOLE_GROUP_PROPERTIES, false}}), groupItems(menu));
    EXPECT_EQ(0, pPan->IsUngrouped());
    EXPECT_TRUE(m_pDoc->IsModified());

    // The properties open on the control's group, modally; the step closes them.
    bool bShown = false;
    QObject retries;  // ends the retries with the test when the dialog never shows
    // The properties window is modal and holds up the code that opened it. The function therefore
    // tries again from the event loop, up to 200 more times, until the window is there, and then
    // sends it Cancel.
    std::function<void(int)> closeDialog = [&](int nTries) {
        if (CWnd* pDlg = FindShownWindow("Group Drums Properties")) {
            bShown = true;
            pDlg->SendMessage(WM_COMMAND, IDCANCEL);
        } else if (nTries > 0) {
            // nTries is taken by value because this call has returned by the time the timer fires.
            // What is held by reference lives in the test body.
            QTimer::singleShot(0, &retries, [&, nTries] { closeDialog(nTries - 1); });
        }
    };
    // Queued before the menu opens, because the call below comes back only when the window has
    // been closed.
    QTimer::singleShot(0, &retries, [&] { closeDialog(200); });
    const Items grouped = UseStripMenu(pStrip, ID_CONSOLE_GROUP_PROPERTIES, at);
    // The same two commands, now enabled, since the first choice put the control into the group.
    EXPECT_EQ((Items{{ID_CONSOLE_LEAVE_GROUP, true}, {ID_CONSOLE_GROUP_PROPERTIES, true}}), groupItems(grouped));
    EXPECT_TRUE(bShown);

    UseStripMenu(pStrip, ID_CONSOLE_LEAVE_GROUP, at);
    EXPECT_EQ(1, pPan->IsUngrouped());
    pGang->Release();
}

// The main strip's output field shows the bus's hardware output; its menu offers none and the
// device's outputs, Up and Down step through them and stop at both ends, and the choice is
// what the engine plays the bus on.
TEST_F(ConsoleViewTest, TheMainStripsOutputFieldRoutesTheBus)
{
    MakeSong(1);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    auto* pMain = dynamic_cast<CMainStrip*>(pView->GetLaidOutStrips().back());
    ASSERT_NE(nullptr, pMain);
    CAudDocument* pAudio = pView->GetAudDocument();
    ASSERT_NE(nullptr, pAudio);
    const int nBus = pMain->GetStripNumber();
    const int nOutputs = CAudChannels::GetOutputCount();
    ASSERT_GE(nOutputs, 2);
    EXPECT_EQ(pAudio->GetVirtualBusDescription(nBus), pMain->GetName());
    const auto fieldText = [pMain] { return CString(*pMain->FindControlInfo(kMainOutputField)->pText); };

    // The menu: "Нет" and every output, the current one checked; choosing the second routes there.
    const int nBefore = pAudio->GetVirtualBusHardwareDest(nBus);
    std::vector<std::pair<std::string, bool>> items;
    QTimer::singleShot(0, [&items] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, pMenu);
        for (QAction* pAction : pMenu->actions())
            items.emplace_back(pAction->text().toStdString(), pAction->isChecked());
        // Entry 0 is "Нет" and entry n is output n - 1, so index 2 is output 1.
        pMenu->setActiveAction(pMenu->actions()[2]);
        QTest::keyClick(pMenu, Qt::Key_Return);
    });
    // The field is painted and has no window, so the click goes to the strip at the centre of the
    // field's rectangle.
    const CPoint field = pMain->FindControlInfo(kMainOutputField)->rect.CenterPoint();
    pMain->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(field.x, field.y));
    PumpUiEvents();
    ASSERT_EQ(static_cast<size_t>(nOutputs + 1), items.size());
    EXPECT_EQ("Нет", items[0].first);
    EXPECT_EQ(std::string(CAudChannels::GetOutputDescription(0).c_str()), items[1].first);
    const auto checked = std::find_if(items.begin(), items.end(), [](const auto& item) { return item.second; });
    // The marks were noted before the choice, so the checked entry is the former output plus one;
    // with none it is -1 + 1, entry 0.
    EXPECT_EQ(nBefore + 1, checked - items.begin());
    EXPECT_EQ(1, pAudio->GetVirtualBusHardwareDest(nBus));
    EXPECT_EQ(CAudChannels::GetOutputDescription(1), fieldText());

    // Up and Down stop at none and at the last output.
    struct Step
    {
        UINT nKey;
        int nPresses;
        int nOutput;
    };
    // The bus starts on output 1. Five times Up passes 0 and stays at -1, one Down gives 0, and
    // more presses than there are outputs stay at the last. With two outputs, five times Down from
    // 0 ends at 1.
    const Step steps[] = {{VK_UP, 5, -1}, {VK_DOWN, 1, 0}, {VK_DOWN, nOutputs + 3, nOutputs - 1}};
    for (const Step& step : steps) {
        for (int i = 0; i < step.nPresses; ++i)
            pMain->SendMessage(WM_KEYDOWN, step.nKey, 0);
        EXPECT_EQ(step.nOutput, pAudio->GetVirtualBusHardwareDest(nBus));
        EXPECT_EQ(step.nOutput < 0 ? CString("Нет") : CAudChannels::GetOutputDescription(step.nOutput), fieldText());
    }
}

// Other programs choose the main bus's output by its entry in the output menu: 0 is none, n is
// the engine's output n - 1; strips without such an item and entries past the menu are refused.
TEST_F(ConsoleViewTest, OtherProgramsChooseTheMainBusOutputByItsMenuEntry)
{
    MakeSong(1);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    auto* pMain = dynamic_cast<CMainStrip*>(pView->GetLaidOutStrips().back());
    ASSERT_NE(nullptr, pMain);
    CAudDocument* pAudio = pView->GetAudDocument();
    const int nBus = pMain->GetStripNumber();
    // Modules are counted from 1 and strips from 0.
    const int nModule = nBus + 1;
    const int nOutputs = CAudChannels::GetOutputCount();
    ASSERT_GE(nOutputs, 2);

    struct Choice
    {
        int nEntry;
        short nResult;
        int nOutput;   // the bus's output afterwards
    };
    // A refused entry leaves the bus as it was. After entry 0 the output is -1, and it is still -1
    // after nOutputs + 1 and -1 are turned down. Entry nOutputs is the last one allowed and gives
    // output nOutputs - 1.
    const Choice choices[] = {{2, kAutomationOk, 1}, {0, kAutomationOk, -1}, {nOutputs + 1, kAutomationOutOfRange, -1},
                              {-1, kAutomationOutOfRange, -1}, {nOutputs, kAutomationOk, nOutputs - 1}};
    for (const Choice& choice : choices) {
        EXPECT_EQ(choice.nResult, SelectConsoleItem(m_pDoc, "Main", nModule, kMainOutputField, choice.nEntry))
            << choice.nEntry;
        EXPECT_EQ(choice.nOutput, pAudio->GetVirtualBusHardwareDest(nBus)) << choice.nEntry;
        // A number that cannot be a selection, so that a result left unwritten would show.
        short nSelected = -100;
        EXPECT_EQ(kAutomationOk, GetConsoleItemSelection(m_pDoc, "Main", nModule, kMainOutputField, nSelected));
        // The selection is read back as a menu entry, so it is one above the output, and none
        // reads as 0.
        EXPECT_EQ(choice.nOutput + 1, nSelected);
        CString strText;
        EXPECT_EQ(kAutomationOk, GetConsoleItemText(m_pDoc, "Main", nModule, kMainOutputField, strText));
        EXPECT_EQ(choice.nOutput < 0 ? CString("Нет") : CAudChannels::GetOutputDescription(choice.nOutput), strText);
    }
    CString strText;
    // Three causes for the same answer: a module number without a strip, an item of the main strip
    // that cannot be chosen this way, and a kind of strip that does not have the item.
    EXPECT_EQ(kAutomationNotFound, GetConsoleItemText(m_pDoc, "Main", 99, kMainOutputField, strText));
    EXPECT_EQ(kAutomationNotFound, SelectConsoleItem(m_pDoc, "Main", nModule, kMainInterleaveField, 0));
    EXPECT_EQ(kAutomationNotFound, SelectConsoleItem(m_pDoc, "Midi", 1, kMainOutputField, 0));
    m_pDoc->SetModifiedFlag(FALSE);
}

// Renaming a main strip names its bus in the engine, and the project's views hear hint 7.
TEST_F(ConsoleViewTest, RenamingAMainStripNamesTheBus)
{
    MakeSong(1);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    auto* pMain = dynamic_cast<CMainStrip*>(pView->GetLaidOutStrips().back());
    ASSERT_NE(nullptr, pMain);
    const int nBus = pMain->GetStripNumber();
    CHintRecordingView recorder;
    m_pDoc->AddView(&recorder);
    // Set up before the click, since the steps run in the event loop while the name is being
    // edited. The window with the focus is then the edit.
    RunStepsInLoop({[] {
        CWnd* pEdit = CWnd::GetFocus();
        // Selects the old name, so that the typing replaces it and does not add to it.
        QTest::keyClick(pEdit->GetSafeWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pEdit->GetSafeWidget(), "Drums");
        QTest::keyClick(pEdit->GetSafeWidget(), Qt::Key_Return);
    }});
    const CPoint name = pMain->FindControlInfo(kStripNameBox)->rect.CenterPoint();
    pMain->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(name.x, name.y));
    PumpUiEvents();
    EXPECT_EQ(CString("Drums"), pView->GetAudDocument()->GetVirtualBusDescription(nBus));
    EXPECT_EQ(CString("Drums"), pMain->GetName());
    const std::pair<int, int> busHint{CBaseDocument::kHintTrackOutput, -1};
    // Other hints may come along with the renaming, so the test looks for this one among them.
    EXPECT_NE(recorder.hints.end(), std::find(recorder.hints.begin(), recorder.hints.end(), busHint));
    // The recorder is a local, so the document has to let go of it before the test ends.
    m_pDoc->RemoveView(&recorder);
}

TEST_F(ConsoleViewTest, KindCommandsHideAndShowOnlyStripsTheUserLeftVisible)
{
    MakeSong(2, {4, 5});
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    std::vector<CBaseConsoleStrip*> strips = pView->GetLaidOutStrips();
    // Names the strip the command refers to, the part a right click on it would otherwise play.
    pView->SetContextStrip(strips[2]);   // audio track 4
    pView->SendMessage(WM_COMMAND, ID_CONSOLE_HIDE_STRIP);
    // Tracks 0 and 1 are MIDI, 4 and 5 audio, and 4 is already hidden. A command switches its kind
    // off or on, and the steps add up: after the first four the row is empty, and the next four
    // bring the kinds back one by one. Track 4 stays away even when its kind returns.
    struct CStep
    {
        UINT nCommand;
        std::vector<int> tracks;
        bool bAux;
        bool bMains;
    } steps[] = {
        {ID_CONSOLE_SHOW_MIDI, {5}, true, true},        {ID_CONSOLE_SHOW_AUX, {5}, false, true},
        {ID_CONSOLE_SHOW_MAINS, {5}, false, false},     {ID_CONSOLE_SHOW_AUDIO, {}, false, false},
        {ID_CONSOLE_SHOW_AUDIO, {5}, false, false},     {ID_CONSOLE_SHOW_MIDI, {0, 1, 5}, false, false},
        {ID_CONSOLE_SHOW_AUX, {0, 1, 5}, true, false},  {ID_CONSOLE_SHOW_MAINS, {0, 1, 5}, true, true},
    };
    for (const CStep& step : steps) {
        SCOPED_TRACE(step.nCommand);
        pView->SendMessage(WM_COMMAND, step.nCommand);
        EXPECT_EQ(step.tracks, TrackRow(pView));
        bool bAux = false;
        bool bMains = false;
        for (CBaseConsoleStrip* pStrip : pView->GetLaidOutStrips()) {
            bAux = bAux || pStrip->GetKind() == kAuxGroupStrip;
            bMains = bMains || pStrip->GetKind() == kMainBusStrip;
        }
        EXPECT_EQ(step.bAux, bAux);
        EXPECT_EQ(step.bMains, bMains);
        ExpectPackedRow(pView);
    }
    EXPECT_FALSE(strips[2]->IsShown()) << "the strip the user hid stays hidden";
}

TEST_F(ConsoleViewTest, WithoutVisibleStripsTheBarsShowNothingToScroll)
{
    MakeSong(1);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    // The song has one MIDI track and no audio, so these three commands empty the row.
    for (UINT nCommand : {ID_CONSOLE_SHOW_MIDI, ID_CONSOLE_SHOW_AUX, ID_CONSOLE_SHOW_MAINS})
        pView->SendMessage(WM_COMMAND, nCommand);
    EXPECT_EQ(0, pView->GetTotalWidth());
    EXPECT_EQ(0, pView->GetRowHeight());
    EXPECT_EQ(0, pView->GetHorzMaximum());
    EXPECT_TRUE(pView->GetStyle() & WS_HSCROLL) << "the horizontal bar stays, disabled";
    EXPECT_FALSE(pView->GetStyle() & WS_VSCROLL);
}

TEST_F(ConsoleViewTest, KeysScrollAndPostTheirCommands)
{
    MakeSong(12);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CWnd* pFrame = pView->GetParentFrame();
    // Too narrow for twelve strips, which gives the keys something to scroll; the check below
    // makes sure of it.
    pFrame->MoveWindow(0, 0, 400, 300);
    PumpUiEvents();
    ASSERT_GT(pView->GetHorzMaximum(), 0);
    pView->SendMessage(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(kConsoleColumn, pView->GetHorzPosition());
    CRect rcSecond;
    // The rectangle comes in screen coordinates and is brought into the view's. The second strip
    // stood at one strip width and is now a column further left.
    pView->GetLaidOutStrips()[1]->GetWindowRect(&rcSecond);
    pView->ScreenToClient(&rcSecond);
    EXPECT_EQ(CMidiTrackStrip::kWidth - kConsoleColumn, rcSecond.left) << "the strips moved left by a column";
    pView->SendMessage(WM_KEYDOWN, VK_END);
    EXPECT_EQ(kConsoleColumn, pView->GetHorzPosition()) << "End scrolls vertically";
    pView->SendMessage(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(0, pView->GetHorzPosition());
    // Ctrl+Right goes to the last position; a wider frame pulls it back to the new maximum.
    QTest::keyPress(pView->GetSafeWidget(), Qt::Key_Control, Qt::ControlModifier);
    pView->SendMessage(WM_KEYDOWN, VK_RIGHT);
    QTest::keyRelease(pView->GetSafeWidget(), Qt::Key_Control, Qt::NoModifier);
    const int nOldMax = pView->GetHorzMaximum();
    EXPECT_GT(pView->GetHorzPosition(), 0);
    pFrame->MoveWindow(0, 0, 1000, 300);
    PumpUiEvents();
    EXPECT_LT(pView->GetHorzMaximum(), nOldMax);
    // The old position lay at the end of a longer range and would now be past the end of the row.
    EXPECT_LE(pView->GetHorzPosition(), pView->GetHorzMaximum());
    QTest::keyPress(pView->GetSafeWidget(), Qt::Key_Control, Qt::ControlModifier);
    pView->SendMessage(WM_KEYDOWN, VK_LEFT);
    QTest::keyRelease(pView->GetSafeWidget(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(0, pView->GetHorzPosition()) << "Ctrl+Left goes to the first strip";

    // c, p, y, z post their commands; the project notes the meter and zoom toggles.
    const int nPlay = pView->GetPlayMeters().nOn;
    const int nRecord = pView->GetRecordMeters().nOn;
    const BOOL bPeaks = pView->IsPeaksOnly();
    const BOOL bZoom = pView->GetZoomableControls();
    // Small and capital letters are mixed because both have to work.
    for (UINT nChar : {'c', 'P', 'y', 'Z'})
        pView->SendMessage(WM_CHAR, nChar);
    EXPECT_EQ(nPlay, pView->GetPlayMeters().nOn) << "posted, not yet handled";
    PumpUiEvents();
    EXPECT_NE(nPlay, pView->GetPlayMeters().nOn);
    EXPECT_NE(nRecord, pView->GetRecordMeters().nOn);
    EXPECT_NE(bPeaks, pView->IsPeaksOnly());
    EXPECT_NE(bZoom, pView->GetZoomableControls());

    // m opens the track manager; Cancel leaves it.
    RegisterCommandUiResources();
    bool bManager = false;
    // Asks again every 5 ms, because the window appears only later. The check of bManager keeps
    // the Cancel to a single click.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (CWnd* pManager = FindShownWindow("Менеджер трека"); pManager && !bManager) {
            bManager = true;
            Click(pManager->GetDlgItem(IDCANCEL));
        }
    });
    poll.start(5);
    pView->SendMessage(WM_CHAR, 'm');
    // At most 200 waits of 5 ms, about a second. If the window does not come, the check below
    // fails instead of the test hanging.
    for (int i = 0; i < 200 && !bManager; ++i)
        QTest::qWait(5);
    PumpUiEvents();
    poll.stop();
    EXPECT_TRUE(bManager);
}

TEST_F(ConsoleViewTest, FindersAnswerByKindAndNumber)
{
    MakeSong(2, {3});
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    auto* pFirst = dynamic_cast<CMidiTrackStrip*>(pView->GetLaidOutStrips()[0]);
    ASSERT_NE(nullptr, pFirst);
    // Addresses are compared: the finder has to return the strip's own fader and not one equal to
    // it.
    EXPECT_EQ(&pFirst->GetVolumeFader(), pView->FindControl(kMidiTrackStrip, kStripVolume, 0));
    EXPECT_EQ(&pFirst->GetEffectsBinWindow(), pView->FindEffectsBin(kMidiTrackStrip, 0));
    EXPECT_EQ(nullptr, pView->FindControl(kAudioTrackStrip, kStripVolume, 0)) << "a MIDI track's number";
    EXPECT_EQ(nullptr, pView->FindControl(kMidiTrackStrip, kStripVolume, 9));
    EXPECT_EQ(nullptr, pView->FindControlObject(kAuxBusStrip, kStripVolume, 0));
    // The new project's buses have master effects: the main strips show them.
    auto* pMain = dynamic_cast<CMainStrip*>(pView->GetLaidOutStrips().back());
    ASSERT_NE(nullptr, pMain);
    EXPECT_EQ(pMain->GetEffectsBin(), pView->FindEffectsBin(kMainBusStrip, pMain->GetStripNumber()));
    EXPECT_NE(nullptr, pMain->GetEffectsBin());
    EXPECT_EQ(nullptr, pView->FindEffectsBin(-1, 0));
    EXPECT_EQ(E_NOTIMPL, pView->ApplyConsoleComponentIds(m_pSeq, nullptr));
    EXPECT_EQ(pView, CZentConsoleView::FindViewOfDocument(m_pDoc));
    EXPECT_EQ(nullptr, CZentConsoleView::FindViewOfDocument(nullptr));
    EXPECT_NE(0u, CBaseConsoleView::GetStripClipboardFormat());
    // Other programs reach the first MIDI module's volume as module 1 while the console is the
    // active view.
    float fValue = -1.0f;
    EXPECT_EQ(kAutomationOk, GetConsoleControl(m_pDoc, "Midi", 1, kStripVolume, fValue));
    EXPECT_EQ(pFirst->GetVolumeFader().GetValue(), fValue);
    EXPECT_EQ(kAutomationNotFound, GetConsoleControl(m_pDoc, "Midi", 10, kStripVolume, fValue));
    // The name of the module is matched with its case: "Midi" is found and "midi" is not.
    EXPECT_EQ(kAutomationNotFound, GetConsoleControl(m_pDoc, "midi", 1, kStripVolume, fValue));
    EXPECT_EQ(kAutomationOk, SetConsoleControl(m_pDoc, "Midi", 1, kStripVolume, 0.5f, TRUE));
    EXPECT_FLOAT_EQ(0.5f, pFirst->GetVolumeFader().GetValue());
    // The change reached the song; the project closes without asking.
    PumpUiEvents();
    m_pDoc->SetModifiedFlag(FALSE);
}

TEST_F(ConsoleViewTest, AProjectSavedWithItsConsoleReopensItInPlace)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    // A place and size chosen by the test, which a frame opened by default would hardly have.
    const CRect rcFrame(40, 30, 520, 330);
    pView->GetMDIChildFrame()->MoveWindow(&rcFrame);
    PumpUiEvents();
    const std::string strPath = GetConfigFolder() + "/console.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    // The document is finished with after this and m_pDoc gets a new one below. The check that no
    // project is open makes sure that the console found later was built from the file.
    m_pDoc->OnCloseDocument();
    PumpUiEvents();
    ASSERT_TRUE(GetOpenProjects().empty());

    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    auto* pReopened = dynamic_cast<CZentConsoleView*>(GetConsoleViewFactory().FindDocumentView(m_pDoc));
    ASSERT_NE(nullptr, pReopened);
    WINDOWPLACEMENT placement;
    pReopened->GetFramePlacement(&placement);
    // Compares the normal position, which is where the frame was moved before the saving.
    EXPECT_EQ(rcFrame, CRect(placement.rcNormalPosition));
    EXPECT_EQ((std::vector<int>{0, 1}), TrackRow(pReopened));
}

TEST_F(ConsoleViewTest, FocusMovesBetweenStripsAndThroughTheAuxGroup)
{
    MakeSong(2);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    std::vector<CBaseConsoleStrip*> strips = pView->GetLaidOutStrips();
    // The two tracks take places 0 and 1, so the aux group is the third strip of the row.
    auto* pGroup = dynamic_cast<CAuxStripContainer*>(strips[2]);
    ASSERT_NE(nullptr, pGroup);
    ASSERT_GE(pGroup->GetAuxCount(), 2);
    const auto focused = [] { return CWnd::GetFocus(); };
    struct CCase
    {
        const char* pszWhat;
        CBaseConsoleStrip* pFrom;
        // TRUE when pFrom is an aux strip inside the group. The move then goes through the group's
        // strips first. Going back from the first of them leaves the group for the strip to its
        // left, strips[1].
        BOOL bInGroup;
        bool bForward;
        CWnd* pExpected;
    } cases[] = {
        {"next", strips[0], FALSE, true, strips[1]},
        {"previous wraps to the tail", strips[0], FALSE, false, strips.back()},
        {"next wraps to the head", strips.back(), FALSE, true, strips[0]},
        {"next aux bus in the group", pGroup->GetAuxStrip(0), TRUE, true, pGroup->GetAuxStrip(1)},
        {"previous aux bus in the group", pGroup->GetAuxStrip(1), TRUE, false, pGroup->GetAuxStrip(0)},
        {"out of the group backwards", pGroup->GetAuxStrip(0), TRUE, false, strips[1]},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Moving on past the last strip comes round to the first, and moving back from the first
        // comes round to the last.
        if (c.bForward)
            pView->FocusNextStrip(c.pFrom, c.bInGroup);
        else
            pView->FocusPreviousStrip(c.pFrom, c.bInGroup);
        EXPECT_EQ(c.pExpected, focused());
    }
    // Escape in the view gives the first strip the focus.
    pView->SetFocus();
    pView->SendMessage(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(strips[0], focused());
}

TEST_F(ConsoleViewTest, TheCurrentTrackHintRepaintsOnlyTheEdgeBands)
{
    MakeSong(3);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    std::vector<CBaseConsoleStrip*> strips = pView->GetLaidOutStrips();
    // Empties the update regions, so that what is found in them below comes from the change of
    // track.
    for (CBaseConsoleStrip* pStrip : strips)
        pStrip->ValidateRect(nullptr);
    // No events are handled between here and the checks: a paint would empty the regions again.
    pView->SetCurrentTrackStrip(strips[2]);
    EXPECT_EQ(2, m_pDoc->GetCurrentItem());
    EXPECT_EQ(strips[2], pView->GetCurrentTrackStrip());
    // Strip 0 loses the mark of the current track and strip 2 gains it, so both need new edges.
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        CRect rc;
        strips[i]->GetClientRect(&rc);
        CRgn rgn;
        // GetUpdateRgn fills a region that exists already, so an empty one is made first.
        rgn.CreateRectRgn(0, 0, 0, 0);
        strips[i]->GetUpdateRgn(&rgn);
        EXPECT_TRUE(rgn.PtInRegion(rc.left, rc.top + rc.Height() / 2));
        EXPECT_TRUE(rgn.PtInRegion(rc.right - 1, rc.top + rc.Height() / 2));
        // Three edges have to be marked, left, right and bottom, while the middle of the strip is
        // left alone.
        EXPECT_TRUE(rgn.PtInRegion(rc.left + rc.Width() / 2, rc.bottom - 1));
        EXPECT_FALSE(rgn.PtInRegion(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2));
    }
    CRect rcUntouched;
    EXPECT_FALSE(strips[1]->GetUpdateRect(&rcUntouched)) << "the strip of neither track";
}

} // namespace
