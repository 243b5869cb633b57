// Step recording from the input monitor into a stream while the transport stands still.
#include <gtest/gtest.h>

#include <vector>

#include "engine/StepRecorder.h"
#include "engine/Transport.h"
#include "engine/tests/EngineTestSong.h"
#include "model/ShortMsg.h"

namespace {

// Global because the poster is a plain function without a context; the fixture empties it before
// each test.
std::vector<std::pair<void*, UINT>> g_posted;

void RecordPost(void* hWnd, UINT nMessage)
{
    g_posted.emplace_back(hWnd, nMessage);
}

// One event reduced to what the tests compare. The defaulted comparison lets whole vectors be
// checked at once, order included.
struct CStepEvent
{
    int nKind;
    int nTick;
    int nValue;   // note key, controller number, patch; sysx length
    int nVelocity;
    bool operator==(const CStepEvent&) const = default;
};

// Reads the events in stream order. Controller values and note durations are left out, so a test
// that cares about them must read the event itself.
std::vector<CStepEvent> StepEvents(CStream* pStream)
{
    std::vector<CStepEvent> events;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CEvent e;
        pStream->GetEventAbs(e, i);
        switch (e.GetKind()) {
        case CEvent::Note: events.push_back({e.GetKind(), e.GetTickTime(), e.GetKey(), e.GetVelocity()}); break;
        case CEvent::Control: events.push_back({e.GetKind(), e.GetTickTime(), e.GetControlNum(), 0}); break;
        case CEvent::Patch: events.push_back({e.GetKind(), e.GetTickTime(), e.GetPatch(), 0}); break;
        default: events.push_back({e.GetKind(), e.GetTickTime(), e.GetSysxLength(), 0}); break;
        }
    }
    return events;
}

class StepRecorderTest : public ::testing::Test
{
protected:
    StepRecorderTest()
    {
        SetStepWindowPoster(RecordPost);
        g_posted.clear();
    }
    // Step recording is state of the transport class and not of a test, so it is ended here even
    // when a test stopped early. Ending it twice does no harm: the second call just returns false.
    ~StepRecorderTest() override
    {
        CTransport::EndStepRecording();
        SetStepWindowPoster(nullptr);
    }
    static void Play(const std::vector<DWORD>& messages)
    {
        for (DWORD dwMessage : messages)
            CMidiInputMonitor::NotifyShortMsg(dwMessage);
    }

    CTestSong m_song;
    int m_nWindow = 0;   // its address stands for the window handle
};

constexpr int kNote = CEvent::Note;

}   // namespace

TEST_F(StepRecorderTest, AChordGoesInAtTheStepAndItsReleaseAdvancesOnce)
{
    m_song.Add(CEvent::Control, 480, 0, 7, 100);   // an event already at the step position
    m_song.Add(CEvent::Control, 960, 0, 7, 90);
    ASSERT_TRUE(CTransport::BeginStepRecording(m_song.pStream, &m_nWindow));
    // A second start is refused while the first recording is still running.
    EXPECT_FALSE(CTransport::BeginStepRecording(m_song.pStream, nullptr));
    // Step at tick 480, notes 240 long, 0 to keep the velocity as played, and an advance of 240.
    CTransport::UpdateStepRecording(480, 240, 0, 240);
    // The middle release is a note-on with velocity 0, which counts as a release. The step moves
    // on only when the last of the three keys is up: 480 + 240 = 720, with a single message to the
    // window.
    Play({PackShortMsg(0x90, 60, 90), PackShortMsg(0x90, 64, 80), PackShortMsg(0x90, 67, 70),
          PackShortMsg(0x80, 60, 0), PackShortMsg(0x90, 64, 0), PackShortMsg(0x80, 67, 0)});
    EXPECT_EQ(720, CTransport::CommitStepRecording());
    EXPECT_EQ((std::vector<std::pair<void*, UINT>>{{&m_nWindow, CStepRecorder::kStepMessage}}), g_posted);
    // The chord goes in behind the controller already at 480, in the order the keys were pressed.
    EXPECT_EQ((std::vector<CStepEvent>{{CEvent::Control, 480, 7, 0},
                                       {kNote, 480, 60, 90},
                                       {kNote, 480, 64, 80},
                                       {kNote, 480, 67, 70},
                                       {CEvent::Control, 960, 7, 0}}),
              StepEvents(m_song.pStream));
    CEvent note;
    m_song.pStream->GetEventAbs(note, 1);
    EXPECT_EQ(240, note.GetDuration());
}

TEST_F(StepRecorderTest, FixedVelocityStayingStepsStrayReleasesAndOtherMessages)
{
    ASSERT_TRUE(CTransport::BeginStepRecording(m_song.pStream, &m_nWindow));
    // Fixed velocity 100 and an advance of 0, so everything played lands on tick 960.
    CTransport::UpdateStepRecording(960, 120, 100, 0);
    const BYTE sysx[] = {0xF0, 0x7E, 0xF7};
    // A release of a key pressed before step recording began is ignored; controller 123
    // adds nothing; a program change and system exclusive go in at the step like notes.
    Play({PackShortMsg(0x80, 40, 0), PackShortMsg(0xB0, 123, 0), PackShortMsg(0x90, 60, 20), PackShortMsg(0xC0, 9, 0)});
    // Arrives while key 60 is still down; it neither waits for the release nor ends the step.
    CMidiInputMonitor::NotifyLongMsg(sysx, sizeof(sysx));
    Play({PackShortMsg(0x80, 60, 0), PackShortMsg(0x90, 62, 127), PackShortMsg(0x80, 62, 0)});
    ASSERT_TRUE(CTransport::EndStepRecording());
    EXPECT_FALSE(CTransport::EndStepRecording());
    Play({PackShortMsg(0x90, 70, 1)});   // after the end: nothing

    // One message for the release of key 60 and one for key 62; the stray release of key 40 gives
    // none.
    EXPECT_EQ(2u, g_posted.size());   // notified at each release although the step stays
    // The played velocities 20 and 127 both come out as 100, and the system exclusive shows its
    // length of 3 bytes.
    EXPECT_EQ((std::vector<CStepEvent>{{kNote, 960, 60, 100},
                                       {CEvent::Patch, 960, 9, 0},
                                       {CEvent::SysxData, 960, 3, 0},
                                       {kNote, 960, 62, 100}}),
              StepEvents(m_song.pStream));
}
