/*
 * Checks the undoable tempo and marker edits: exact undo and redo, refusal while recording,
 * playback during a tempo change, hints, and audio clip ranges that depend on the tempo. The edits
 * take the sequence, and their steps land on the undo list of the fake document built over it. The
 * fixture installs a recording transport for the length of a test; its flags tell the edits
 * whether the song is playing or recording, and it logs the calls it gets.
 */
#include "editing/UndoTimeActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "UndoActionFixture.h"
#include "UndoDataFakes.h"
#include "editing/UndoEventActions.h"
#include "model/Clip.h"
#include "model/TimeServer.h"
#include "platform/audioengine/AudEvent.h"

namespace {

class UndoTimeActions : public ::testing::Test
{
protected:
    UndoTimeActions()
    {
        RegisterUndoActionResources();
        SetEditTransport(&m_transport);
    }
    // The transport is a member of the fixture and this body runs before members are destroyed, so
    // the global pointer is cleared while it still points to a live object.
    ~UndoTimeActions() override { SetEditTransport(nullptr); }

    CSeq* Seq() const { return m_song.pSeq; }
    CUndoList& List() { return m_doc.m_undoList; }
    // Joins tempos and markers, so that an edit of the one that disturbs the other shows up too.
    std::string State() { return DescribeTempo(Seq()) + "| " + DescribeMarkers(Seq()); }

    CRecordingTransport m_transport;
    CSong m_song;
    CFakeDocument m_doc{m_song.pSeq};
};

bool Called(const CRecordingTransport& transport, const char* pszCall)
{
    return std::find(transport.m_calls.begin(), transport.m_calls.end(), pszCall)
           != transport.m_calls.end();
}

}  // namespace

TEST_F(UndoTimeActions, UndoAndRedoRestoreTheExactState)
{
    struct CCase
    {
        const char* szName;
        std::function<BOOL(CSeq*)> run;
    };
    // The cases run on tempos at ticks 0 and 960 and markers A@100 and B@300. Tempo 7000 falls on
    // the entry at 960, and the modified entry 1 also moves to 480. Marker C lands between A and
    // B, while Z at 5000 moves the first marker behind B.
    const CCase kCases[] = {
        {"add a tempo", [](CSeq* p) { return UndoableAddTempo(p, Tempo(6000, 1920), nullptr); }},
        {"add a tempo where one is",
         [](CSeq* p) { return UndoableAddTempo(p, Tempo(7000, 960), nullptr); }},
        {"add a tempo at the start",
         [](CSeq* p) { return UndoableAddTempo(p, Tempo(9000, 0), nullptr); }},
        {"modify a tempo", [](CSeq* p) { return UndoableModifyTempo(p, 1, Tempo(5000, 480), nullptr); }},
        {"add a marker",
         [](CSeq* p) { return UndoableAddMarker(p, MakeMarker(p, "C", 200), nullptr); }},
        {"remove a marker", [](CSeq* p) { return UndoableRemoveMarker(p, 0, nullptr); }},
        {"modify a marker",
         [](CSeq* p) { return UndoableModifyMarker(p, 0, MakeMarker(p, "Z", 5000), nullptr); }},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        List().Clear();
        // Rebuilds the starting state for the case: one tempo at tick 0, a second at 960 and two
        // markers, whatever the case before left.
        Seq()->GetTempoMap()->ReplaceAll(Seq(), Tempo(12000, 0));
        Seq()->GetTempoMap()->AddTempo(Seq(), Tempo(8000, 960), nullptr);
        Seq()->GetMarkerList()->RemoveAll();
        Seq()->GetMarkerList()->AddMarker(MakeMarker(Seq(), "A", 100));
        Seq()->GetMarkerList()->AddMarker(MakeMarker(Seq(), "B", 300));
        const std::string before = State();
        ASSERT_TRUE(c.run(Seq()));
        const std::string after = State();
        // An edit without effect would pass the comparisons below, so the state has to differ
        // first.
        EXPECT_NE(before, after);
        ASSERT_TRUE(List().Undo());
        EXPECT_EQ(before, State());
        ASSERT_TRUE(List().Redo());
        EXPECT_EQ(after, State());
        ASSERT_TRUE(List().Undo());
        EXPECT_EQ(before, State());
    }
}

TEST_F(UndoTimeActions, AddingATempoIsRefusedWhileRecording)
{
    m_transport.m_bRecording = true;
    const std::string before = State();
    // A refused edit returns FALSE and leaves neither a change in the song nor a step on the list.
    EXPECT_FALSE(UndoableAddTempo(Seq(), Tempo(6000, 960), nullptr));
    EXPECT_FALSE(UndoableModifyTempo(Seq(), 0, Tempo(6000, 0), nullptr));
    EXPECT_EQ(before, State());
    EXPECT_EQ(0, List().GetCount());
}

// Playing on the internal clock goes on through a tempo change: the song gets a new copy of
// the tempo data and the map read before the change stays whole. On another clock playback
// pauses for the change.
TEST_F(UndoTimeActions, ChangingATempoWhilePlayingPublishesACopy)
{
    struct CCase
    {
        const char* szName;
        int nClock;
        bool bStops;
    };
    const CCase kCases[] = {{"internal clock", CSeq::kClockInternal, false},
                            {"MIDI clock", CSeq::kClockMidi, true}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        Seq()->SetClock(c.nClock);
        m_transport.m_pPlaySeq = Seq();
        m_transport.m_bPlaying = true;
        // Forgets the calls of the case before, so that a stop found below belongs to this one.
        m_transport.m_calls.clear();
        const int nTempo = Seq()->GetTempoMap()->GetEntry(0).nTempo;
        const CTempoMap* pBefore = Seq()->GetTempoMap();

        ASSERT_TRUE(UndoableModifyTempo(Seq(), 0, Tempo(nTempo + 1000, 0), nullptr));
        EXPECT_EQ(c.bStops, Called(m_transport, "stop"));
        // Playback is on after the edit with either clock: where it was stopped for the change, it
        // has been started again.
        EXPECT_TRUE(m_transport.m_bPlaying);
        EXPECT_NE(pBefore, Seq()->GetTempoMap());
        // Reads the old map after the change, which needs it to be still alive and unaltered. From
        // a tempo of 10000, the old map still says 10000 and the new one 11000.
        EXPECT_EQ(nTempo, pBefore->GetEntry(0).nTempo);
        EXPECT_EQ(nTempo + 1000, Seq()->GetTempoMap()->GetEntry(0).nTempo);
        CXTime from;
        m_doc.GetSelection()->GetFrom(from);
        // The selection's times must convert through the sequence's current time server once the
        // tempo data has been replaced.
        EXPECT_EQ(static_cast<ITimeConvert*>(Seq()->GetTimeServer()), from.GetConverter());

        ASSERT_TRUE(List().Undo());
        EXPECT_EQ(nTempo, Seq()->GetTempoMap()->GetEntry(0).nTempo);
        // The log still holds the calls of the edit, so for the internal clock this covers both
        // steps: neither stopped playback.
        EXPECT_EQ(c.bStops, Called(m_transport, "stop"));
    }
}

// Undo and redo find a marker by its contents when other edits moved it.
TEST_F(UndoTimeActions, RemovedMarkerComesBackAfterTheListChanged)
{
    CMarkerList* pList = Seq()->GetMarkerList();
    pList->AddMarker(MakeMarker(Seq(), "A", 100));
    pList->AddMarker(MakeMarker(Seq(), "B", 300));
    ASSERT_TRUE(UndoableRemoveMarker(Seq(), 1, nullptr));
    // Pushes A from index 0 to 1, so B has to come back at index 2 and not at the 1 it was removed
    // from.
    Seq()->GetMarkerList()->AddMarker(MakeMarker(Seq(), "X", 0));
    ASSERT_TRUE(List().Undo());
    EXPECT_EQ("X@0 A@100 B@300 ", DescribeMarkers(Seq()));
    // The list is now X, Y, A, B. Redo by the old index 1 would take Y out; found by its contents,
    // B goes instead.
    Seq()->GetMarkerList()->AddMarker(MakeMarker(Seq(), "Y", 50));
    ASSERT_TRUE(List().Redo());
    EXPECT_EQ("X@0 Y@50 A@100 ", DescribeMarkers(Seq()));
}

TEST_F(UndoTimeActions, MarkerHintsCarryTheMarkersTick)
{
    m_doc.m_hints.clear();
    ASSERT_TRUE(UndoableAddMarker(Seq(), MakeMarker(Seq(), "A", 480), nullptr));
    ASSERT_TRUE(List().Undo());
    // The undo left no marker, so index 0 does not exist. The refused removal sends no hint, and
    // the two expected are those of the add and its undo.
    ASSERT_TRUE(UndoableRemoveMarker(Seq(), 0, nullptr) == FALSE);
    const std::vector<CHint> expected = {{CBaseDocument::kHintMarkers, 480},
                                         {CBaseDocument::kHintMarkers, 480}};
    EXPECT_EQ(expected, m_doc.m_hints);
    EXPECT_STREQ("Добавить Маркер", List().GetAt(0)->GetName().c_str());
}

// An audio clip keeps its window's sample range with it (and in the song file): a new tempo
// moves the window's start in real time, so the range follows, and undo and redo follow too.
TEST_F(UndoTimeActions, AnAudioClipsSampleRangeFollowsTheTempo)
{
    const LONG nRate = static_cast<LONG>(Seq()->GetTimeServer()->GetSampleRate());
    CStream* pAudio = m_song.AudioClip(0, 4);
    ASSERT_EQ(S_OK, pAudio->SetStart(m_song.Ticks(960)));
    CXTime half(m_song.Conv(), 0);
    // The window starts half a second into the audio and is one second long. Both are set in
    // samples, so their length in real time does not hang on the tempo.
    half.SetSamples(nRate / 2, 0);
    CXTime second(m_song.Conv(), 0);
    second.SetSamples(nRate, 0);
    pAudio->SetOffset(half);
    pAudio->SetLength(second);
    // Asks the clip anew at each call, since the range changes with the tempo; the reference from
    // GetClip has to be released.
    const auto range = [&] {
        LONG nStart = 0;
        LONG nEnd = 0;
        IClip* pClip = pAudio->GetClip();
        pClip->GetRange(&nStart, &nEnd);
        pClip->Release();
        return std::make_pair(nStart, nEnd);
    };
    // The window's start is the stream's tick 960 plus half a second, in samples.
    const auto at = [&](double dStartSeconds) {
        // Rounds because sums such as 0.6 + 0.5 are not exact in binary, and a plain cast could
        // come out one sample short. At a rate of 44100, a start of 0.6 gives 48510 to 92610, and
        // 0.5 gives 44100 to 88200.
        const LONG nStart = static_cast<LONG>(std::lround((dStartSeconds + 0.5) * nRate));
        return std::make_pair(nStart, nStart + nRate);
    };
    // 100.00 beats a minute: tick 960 is 0.6 s; at 120.00 it is 0.5 s.
    ASSERT_EQ(at(0.6), range());

    struct CCase
    {
        const char* szName;
        std::function<BOOL(CSeq*)> run;
    };
    // Both cases bring the tempo at tick 0 to 120.00, one by adding where an entry already is, the
    // other by changing that entry.
    const CCase kCases[] = {
        {"add a tempo", [](CSeq* p) { return UndoableAddTempo(p, Tempo(12000, 0), nullptr); }},
        {"modify a tempo", [](CSeq* p) { return UndoableModifyTempo(p, 0, Tempo(12000, 0), nullptr); }},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        List().Clear();
        ASSERT_TRUE(c.run(Seq()));
        EXPECT_EQ(at(0.5), range());
        ASSERT_TRUE(List().Undo());
        EXPECT_EQ(at(0.6), range());
        ASSERT_TRUE(List().Redo());
        EXPECT_EQ(at(0.5), range());
        // Goes back to 100.00, because the next case expects to start from a range at 0.6 s.
        ASSERT_TRUE(List().Undo());
    }
}
