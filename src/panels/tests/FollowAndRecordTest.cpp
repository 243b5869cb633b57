// Panels following their tracks as the now time moves, and widget motion recorded into tracks
// as undoable "Recording" and "Snapshot" commands.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "PanelTestSupport.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "fileio/SongFile.h"
#include "model/Event.h"
#include "model/Stream.h"
#include "foundation/XTime.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/WidgetRecording.h"
#include "model/TrackEngineLink.h"
#include "platform/base/CMemFile.h"
#include "platform/seqdriver/tests/NullSeqCore.h"

namespace {

// At the song's default tempo of 120 beats a minute, 960 ticks a beat.
constexpr int kSecond = 1920;

// Ticks count from the song's start, since AddStream starts its streams at 0.
CEvent Controller(int nTicks, int nNumber, int nValue, int nChannel = 0)
{
    CEvent event;
    event.InitChannelEvent(CEvent::Control, nNumber, nValue);
    event.SetChannel(nChannel);
    event.SetTimeFromTickValue(nTicks);
    return event;
}

// A track's controller events as (tick, number, value), in stream order.
using Controllers = std::vector<std::tuple<int, int, int>>;

// Puts a panel on a small song, with a host that stands for the transport and an undo list for the
// commands. Tests move the now time and set the host's flags by hand, so nothing depends on real
// time. Track indexes count from 0, but the track text of a widget counts from 1: Slider("2", ...)
// belongs to the stream made by AddStream(1, ...).
class FollowAndRecordTest : public ::testing::Test
{
protected:
    // The undo list does not delete its actions when it goes: a document clears it first.
    ~FollowAndRecordTest() override { m_undo.Clear(); }
    void TearDown() override { EXPECT_EQ(0, CDependent::GetQueueLength()); }

    // A stream on the track with a note at 0 and the events, its clip window 0 .. 100 seconds.
    CStream* AddStream(int nTrack, std::initializer_list<CEvent> events)
    {
        CStream* pStream = CStream::Create(m_song.Track(nTrack), 0, TRUE);
        // Set before events go in, so that ticks in the stream and ticks in the song are the same
        // number.
        pStream->SetStart(CXTime(m_song.Get()->GetTimeBase(), 0));
        CEvent note;
        note.SetKind(CEvent::Note, 0);
        EXPECT_TRUE(pStream->InsertEventAt(0, note));
        // Each event goes in at the index found for its tick. Two events at one tick keep the
        // order given, which the snapshot test relies on for controllers 7 and 11.
        for (const CEvent& event : events)
            EXPECT_TRUE(pStream->InsertEventAt(pStream->FindEventAfterTick(event.GetTickTime()), event));
        pStream->SetOffset(CXTime(m_song.Get()->GetTimeBase(), 0));
        // 100 seconds are 192000 ticks, far past the last event used here at 4 seconds, so no
        // event falls outside the window.
        pStream->SetLength(CXTime(m_song.Get()->GetTimeBase(), 100 * kSecond));
        return pStream;
    }
    // A slider 0..127 on the track showing the variable, sending controller nNumber of it.
    CWidget* Slider(const char* pszTrack, const char* pszVariable, const char* pszNumber = "7",
                    int nKind = kActionController)
    {
        CWidget* pWidget = CreateWidget(kControlSlider, &m_panel, m_panel.GetRoot());
        // With the range 0 to 127 the slider's value equals the controller value, so the tests
        // compare the numbers directly.
        pWidget->GetControl()->SetRange(0, 127, 0, FALSE);
        pWidget->SetTrackText(pszTrack);
        pWidget->Invalidate();
        // The value source and the action below name the same variable: following the track and
        // moving the slider meet in it.
        pWidget->SetValueSource(pszVariable);
        EXPECT_EQ(kSetActionOk,
                  pWidget->GetAction1().SetAction(nKind, "", pszNumber, pszVariable, 0, 0));
        return pWidget;
    }
    Controllers ControllersOf(int nTrack)
    {
        Controllers out;
        CWArray<CStream*>& streams = m_song.Track(nTrack)->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CStream* pStream = streams.GetAt(s);
            for (int i = 0; i < pStream->GetEventCount(); ++i) {
                // Event times come in finer units and are rounded to ticks, so they can be
                // compared with multiples of kSecond.
                LONGLONG nUTicks = 0;
                const CEvent* pEvent = pStream->GetEventAbsUTicks(i, &nUTicks);
                // Registered parameters are kept as well, because a snapshot writes them for
                // kActionRpn widgets. The note that AddStream puts at 0 is left out.
                if (pEvent->GetKind() == CEvent::Control || pEvent->GetKind() == CEvent::Rpn)
                    out.emplace_back(RoundUTicksToTicks(nUTicks), pEvent->GetControlNum(),
                                     pEvent->GetControlValue());
            }
        }
        return out;
    }
    std::vector<BYTE> WorkFileBytes()
    {
        // Comparing whole files shows that undo restores everything the file stores, not just the
        // controllers.
        CMemFile file;
        EXPECT_NE(0, WriteSongToFile(m_song.Get(), &file));
        std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
        // Writing leaves the position at the end, so it has to go back before the bytes can be
        // read.
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    // Moves the now time only; whether the transport counts as playing is the host's m_bPlaying.
    void Play(int nTicks) { m_song.Get()->SetNowTicks(nTicks); }
    void Press(CWidget* pWidget)
    {
        // The widget is captured before the take opens, as when the mouse goes down on it.
        m_panel.SetCapturedWidget(pWidget);
        m_panel.BeginTake();
    }
    void Release()
    {
        m_panel.SetCapturedWidget(nullptr);
        // Closes the take but does not write it: it stays with the panel until FinishAllRecordings
        // hands it to the host or the test clears it.
        m_panel.EndTake();
    }
    // The host runs the recording command on the song, as the panel view's host does for the
    // document, and the undo list keeps it.
    void RunRecordingCommands()
    {
        m_host.m_recordTakes = [this](CWidgetTakes& takes) {
            auto* pCommand = new CCmdWidgetRecord(takes);
            CTrkEvtSelection selection(m_song.Get(), nullptr);
            // A command that succeeds belongs to the undo list from here on; one that fails has no
            // other owner and is deleted.
            if (pCommand->Execute(&selection))
                m_undo.Add(pCommand);
            else
                delete pCommand;
        };
    }

    void SetUp() override { RegisterUndoActionResources(); }

    CFixedPanelMetrics m_metrics;
    CRecordingHost m_host;
    CPanelSong m_song{0, 1, 2};
    // Declared after the host and the song it points to, so it is destroyed before them.
    CPanel m_panel{m_song.Get(), &m_host};
    CUndoList m_undo;
};

TEST_F(FollowAndRecordTest, FollowingShowsTheLatestEventOfTheTrack)
{
    AddStream(1, {Controller(kSecond, 7, 100), Controller(2 * kSecond, 7, 50)});
    CWidget* pVolume = Slider("2", "Vol");
    m_panel.BuildTrkStreams();
    // The steps run in order on one panel, because each starts from the time of the one before.
    // Going back from 5 s to 1.5 s has to find the 100 again, which lies behind the point already
    // reached.
    const struct
    {
        const char* szName;
        int nNow;
        int nShown;
    } kSteps[] = {
        {"before the first event: the track's volume", kSecond / 2, 127},
        {"at 1 s", kSecond, 100},
        {"at 2 s", 2 * kSecond, 50},
        {"later", 5 * kSecond, 50},
        {"back to 1.5 s: scanned from the start", 3 * kSecond / 2, 100},
    };
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.szName);
        m_panel.Follow(step.nNow, FALSE);
        EXPECT_EQ(step.nShown, pVolume->GetValue());
    }

    // An event at exactly the last follow time is applied again by the next step.
    m_panel.Follow(2 * kSecond, FALSE);
    // Moves the slider off 50 by hand; otherwise it would show 50 whether or not the event was
    // applied again.
    m_panel.GetVariable("Vol")->SetValue(3, TRUE, nullptr, FALSE);
    m_panel.Follow(2 * kSecond + 10, FALSE);
    EXPECT_EQ(50, pVolume->GetValue());

    // Held by the mouse, the widget is left alone.
    m_panel.GetVariable("Vol")->SetValue(3, TRUE, nullptr, FALSE);
    m_panel.SetCapturedWidget(pVolume);
    // A free widget would show 100 at this time, so the 3 proves that the captured one was passed
    // over.
    m_panel.Follow(kSecond, FALSE);
    EXPECT_EQ(3, pVolume->GetValue());
    m_panel.SetCapturedWidget(nullptr);

    // With the follow mode off nothing follows.
    m_panel.SetModes(0, 0);
    m_panel.Follow(3 * kSecond, TRUE);
    EXPECT_EQ(3, pVolume->GetValue());
}

TEST_F(FollowAndRecordTest, StreamsAndTracksChangedSinceTheRecordsWereBuiltAreFollowedSafely)
{
    CWidget* pVolume = Slider("2", "Vol");
    // The records are built while the track has no stream yet. The stream added next is followed
    // without building them again.
    m_panel.BuildTrkStreams();
    AddStream(1, {Controller(kSecond, 7, 77)});
    m_panel.Follow(kSecond, FALSE);
    EXPECT_EQ(77, pVolume->GetValue());
    CTrack::Delete(m_song.Track(1));
    CTrack::Delete(m_song.Track(2));
    // With its track gone the widget keeps the 77 it last showed, even on a full step.
    m_panel.Follow(2 * kSecond, TRUE);
    EXPECT_EQ(77, pVolume->GetValue());
}

TEST_F(FollowAndRecordTest, AFullStepTakesAVolumeWithoutEventsFromTheTrack)
{
    AddStream(1, {});
    CWidget* pVolume = Slider("2", "Vol");
    // Half of 127 is 63.5, shown as 64 further down.
    m_song.Track(1)->GetProps().SetVolume(0.5);
    m_panel.BuildTrkStreams();
    m_panel.Follow(kSecond, FALSE);
    // Away from the song's start, so the widget leaves the track's volume as it is.
    Play(kSecond);
    m_panel.GetVariable("Vol")->SetValue(9, TRUE, nullptr, FALSE);
    // An ordinary step finds no event and leaves the 9 alone; the full step to the same time reads
    // the track's volume instead.
    m_panel.Follow(2 * kSecond, FALSE);
    EXPECT_EQ(9, pVolume->GetValue());
    m_panel.Follow(2 * kSecond, TRUE);
    EXPECT_EQ(64, pVolume->GetValue());
}

TEST_F(FollowAndRecordTest, ATakeReplacesTheControllersOfItsSpanAndUndoGivesTheSongBack)
{
    // The take will run from 1 s to 3 s. Controller 7 at 0.5 s and 4 s lies outside that span and
    // controller 10 lies inside it but is not the widget's, so those three must survive; only the
    // 30 at 2 s may go.
    AddStream(1, {Controller(kSecond / 2, 7, 10), Controller(2 * kSecond, 7, 30),
                  Controller(2 * kSecond + 1, 10, 64), Controller(4 * kSecond, 7, 40)});
    CWidget* pVolume = Slider("2", "Vol");
    RunRecordingCommands();
    // Taken while the now time is still 0, because the file holds that time too.
    const std::vector<BYTE> before = WorkFileBytes();
    m_panel.SetModes(1, 1);
    m_host.m_bPlaying = 1;

    Play(kSecond);
    Press(pVolume);
    pVolume->SetValue(70, TRUE, nullptr, FALSE);
    Play(kSecond + kSecond / 2);
    pVolume->SetValue(80, TRUE, nullptr, FALSE);
    Play(3 * kSecond);
    Release();
    // The host hears of the recording twice: 1 when the take opens and 0 when it closes.
    EXPECT_EQ((std::vector<int>{1, 0}), m_host.m_panelRecording);
    m_host.m_bPlaying = 0;
    CPanel::FinishAllRecordings();

    EXPECT_EQ(1, m_host.m_nTakeLists);
    ASSERT_TRUE(m_undo.CanUndo());
    EXPECT_STREQ("Recording", m_undo.GetAt(0)->GetName().c_str());
    EXPECT_EQ((Controllers{{kSecond / 2, 7, 10},
                           {kSecond, 7, 70},
                           {kSecond + kSecond / 2, 7, 80},
                           {2 * kSecond + 1, 10, 64},
                           {4 * kSecond, 7, 40}}),
              ControllersOf(1));
    // The takes have been handed over, so a second finish would have nothing to write again.
    EXPECT_TRUE(m_panel.GetTakes().IsEmpty());

    // One undo is enough, because the whole take went in as a single command.
    ASSERT_TRUE(m_undo.Undo());
    // The work file keeps the now time too: back where it was saved.
    Play(0);
    EXPECT_EQ(before, WorkFileBytes());
}

// The driver's live controllers, as "track number value channel controller", and a transport
// that plays the song on it.
class CLiveControlDriver final : public CNullSeqCore, public ITrackEngineLink
{
public:
    DWORD SendTrackController(LONG nTrack, LONG nValue, LONG nChannel, LONG nNumber) override
    {
        calls.push_back(std::to_string(nTrack) + " " + std::to_string(nValue) + " " +
                        std::to_string(nChannel) + " " + std::to_string(nNumber));
        return 0;
    }
    // The engine link and the sequencer core are one object, so a controller sent by either route
    // ends up in the same list of calls.
    CSeq* GetPlaySequence() override { return pSeq; }
    int SetPlaySequence(CSeq*, int) override { return 1; }
    bool IsPlaying() override { return true; }
    ISeqCore* GetSeqCore() override { return this; }
    void SendTrackState(CSeq*, int) override {}
    void SendAllTrackStates(CSeq*) override {}
    void SendEventToTrackOutput(CSeq*, int, const CEvent&) override {}
    int GetHardwareOutPortCount() override { return 0; }

    // Not owned; the test points it at the fixture's song.
    CSeq* pSeq = nullptr;
    std::vector<std::string> calls;
};

TEST_F(FollowAndRecordTest, WhileATakeRecordsThePlayingSongLeavesTheControllerToThePanel)
{
    CLiveControlDriver driver;
    driver.pSeq = m_song.Get();
    // The link is shared state holding the address of a local object, so it must be reset before
    // the test returns.
    SetTrackEngineLink(&driver);
    CWidget* pVolume = Slider("2", "Vol");
    m_panel.SetModes(1, 1);
    m_host.m_bPlaying = 1;
    Press(pVolume);
    pVolume->SetValue(70, TRUE, nullptr, FALSE);
    // Reads as track 1, value 1, channel -1, controller 7. The value is a switch rather than the
    // slider's 70: 1 while the panel has the controller, and 0 on release to give it back.
    EXPECT_EQ(std::vector<std::string>{"1 1 -1 7"}, driver.calls);
    Release();
    EXPECT_EQ((std::vector<std::string>{"1 1 -1 7", "1 0 -1 7"}), driver.calls);
    SetTrackEngineLink(nullptr);
    // No command took this take over, so it is dropped here.
    m_panel.GetTakes().Clear();
}

TEST_F(FollowAndRecordTest, TwoTakesOnOneWidgetBothSurvive)
{
    // Lies between the two takes, which cover 100 ticks each from 1 s and 3 s. It must survive,
    // since a take replaces events within its own span only.
    AddStream(1, {Controller(2 * kSecond, 7, 30)});
    CWidget* pVolume = Slider("2", "Vol");
    RunRecordingCommands();
    m_panel.SetModes(1, 1);
    m_host.m_bPlaying = 1;
    Play(kSecond);
    Press(pVolume);
    pVolume->SetValue(11, TRUE, nullptr, FALSE);
    Play(kSecond + 100);
    Release();
    Play(3 * kSecond);
    Press(pVolume);
    pVolume->SetValue(33, TRUE, nullptr, FALSE);
    Play(3 * kSecond + 100);
    Release();
    m_host.m_bPlaying = 0;
    // Both takes are still waiting in the panel here, and both are written now.
    CPanel::FinishAllRecordings();
    EXPECT_EQ((Controllers{{kSecond, 7, 11}, {2 * kSecond, 7, 30}, {3 * kSecond, 7, 33}}),
              ControllersOf(1));
}

TEST_F(FollowAndRecordTest, NoTakeOpensUnlessTheTransportPlaysWithoutRecording)
{
    CWidget* pVolume = Slider("2", "Vol");
    const struct
    {
        const char* szName;
        int nRecordMode, bPlaying, bRecording;
        int nOpened;
    } kCases[] = {
        {"record mode off", 0, 1, 0, 0},
        {"stopped", 1, 0, 0, 0},
        {"the transport records", 1, 1, 1, 0},
        {"playing", 1, 1, 0, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_panel.SetModes(c.nRecordMode, 1);
        m_host.m_bPlaying = c.bPlaying;
        m_host.m_bRecording = c.bRecording;
        // Press asks for a take in every row; the modes and the host's flags decide whether it
        // opens.
        Press(pVolume);
        EXPECT_EQ(c.nOpened, m_panel.IsTakeOpen());
        Release();
    }
    // The last row's playing state still holds, so the first call opens a take and the second is
    // refused while that one is open.
    EXPECT_EQ(0, m_panel.BeginTake() && m_panel.BeginTake());
    m_panel.EndTake();
    m_panel.GetTakes().Clear();
}

TEST_F(FollowAndRecordTest, EachProjectsPanelRecordsItsOwnTakes)
{
    CRecordingHost otherHost;
    CPanelSong otherSong{0, 1};
    // Declared after its song and host, so at the end of the test it goes before them.
    CPanel otherPanel(otherSong.Get(), &otherHost);
    AddStream(1, {});
    CWidget* pVolume = Slider("2", "Vol");
    // Set up by hand because the Slider helper puts its widgets on m_panel.
    CWidget* pOther = CreateWidget(kControlSlider, &otherPanel, otherPanel.GetRoot());
    pOther->GetControl()->SetRange(0, 127, 0, FALSE);
    pOther->SetTrackText("2");
    pOther->Invalidate();
    pOther->GetAction1().SetAction(kActionController, "", "7", "W", 0, 0);
    pOther->SetValueSource("W");
    int nMine = 0;
    int nTheirs = 0;
    // These handlers only count the recorded values and run no command, so neither song changes.
    m_host.m_recordTakes = [&nMine](CWidgetTakes& takes) { nMine = takes.GetAt(0).nodes.size(); };
    otherHost.m_recordTakes = [&nTheirs](CWidgetTakes& takes) { nTheirs = takes.GetAt(0).nodes.size(); };
    for (CPanel* pPanel : {&m_panel, &otherPanel})
        pPanel->SetModes(1, 1);
    m_host.m_bPlaying = otherHost.m_bPlaying = 1;
    m_panel.BeginTake();
    otherPanel.BeginTake();
    pVolume->SetValue(5, TRUE, nullptr, FALSE);
    pOther->SetValue(6, TRUE, nullptr, FALSE);
    pOther->SetValue(7, TRUE, nullptr, FALSE);
    // One static call finishes both panels. Each host must get its own list: one value moved on
    // the first panel, two on the second.
    CPanel::FinishAllRecordings();
    EXPECT_EQ(1, nMine);
    EXPECT_EQ(2, nTheirs);
}

TEST_F(FollowAndRecordTest, ASnapshotWritesEveryWidgetsValue)
{
    // Both events sit at 1 s, where the second snapshot will write: one on a controller that has a
    // widget and one on a controller that has none.
    AddStream(1, {Controller(kSecond, 7, 99), Controller(kSecond, 11, 5)});
    CWidget* pVolume = Slider("2", "Vol");
    CWidget* pPan = Slider("2", "Pan", "10");
    CWidget* pRpn = Slider("2", "Fine", "1", kActionRpn);
    pVolume->SetValue(100, TRUE, nullptr, FALSE);
    pPan->SetValue(127, TRUE, nullptr, FALSE);
    pRpn->SetValue(3, TRUE, nullptr, FALSE);
    // Taken before the first snapshot, for comparison once both have been undone.
    const Controllers untouched = ControllersOf(1);

    CCmdWidgetSnapShot snapshot(&m_panel);
    EXPECT_STREQ("Snapshot", snapshot.GetName().c_str());
    CTrkEvtSelection selection(m_song.Get(), nullptr);
    Play(0);
    ASSERT_TRUE(snapshot.Execute(&selection));
    // At the start, volume and pan become the track's properties, and no events.
    EXPECT_DOUBLE_EQ(100 / 127.0, m_song.Track(1)->GetProps().GetVolume());
    // 127 is the top of the slider's range, which as a pan is 1.0.
    EXPECT_DOUBLE_EQ(1.0, m_song.Track(1)->GetProps().GetPan());
    EXPECT_EQ((Controllers{{0, 1, 3}, {kSecond, 7, 99}, {kSecond, 11, 5}}), ControllersOf(1));

    Play(kSecond);
    CCmdWidgetSnapShot later(&m_panel);
    // Away from the start, volume and pan are written as events. Volume goes in first and replaces
    // the 99, then pan goes before it and the RPN before both, which gives the order 1, 10, 7.
    // Controller 11 has no widget and stays.
    ASSERT_TRUE(later.Execute(&selection));
    // Each widget's events go before the events already at that time.
    EXPECT_EQ((Controllers{{0, 1, 3}, {kSecond, 1, 3}, {kSecond, 10, 127}, {kSecond, 7, 100},
                           {kSecond, 11, 5}}),
              ControllersOf(1));
    // Undone in reverse order, because the second snapshot was made on the song as the first had
    // left it.
    ASSERT_TRUE(later.Undo());
    ASSERT_TRUE(snapshot.Undo());
    EXPECT_EQ(untouched, ControllersOf(1));
}

}   // namespace
