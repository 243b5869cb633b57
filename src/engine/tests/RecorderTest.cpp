// Recording fed through the input-ring pass as the input thread runs it: takes, note pairing,
// punch limits, loop passes and discarding.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/EngineThreads.h"
#include "engine/Recorder.h"
#include "engine/Transport.h"
#include "engine/tests/PlayTestKit.h"
#include "engine/tests/RecordedNotes.h"
#include "foundation/XTime.h"
#include "platform/seqdriver/SeqShared.h"

namespace {

// The kind of a ring entry sits in the top four bits; a short message fills only the low 24, so a
// loop mark can't be mistaken for one.
constexpr DWORD kPass = kRingLoopPass << 28;

// Packs status, key and velocity from the low byte up, the order in which a short message is sent:
// On(60) is 0x643C90.
DWORD On(int nKey, int nVelocity = 100, int nChannel = 0)
{
    return static_cast<DWORD>(0x90 | nChannel | nKey << 8 | nVelocity << 16);
}
DWORD Off(int nKey) { return static_cast<DWORD>(0x80 | nKey << 8 | 64 << 16); }
DWORD Ctrl(int nNumber, int nValue) { return static_cast<DWORD>(0xB0 | nNumber << 8 | nValue << 16); }

class RecorderTest : public ::testing::Test
{
protected:
    // The track is made before it is named as the record track, so that takes have a track to be
    // listed on. The callbacks lead straight into the recorder, which lets the tests record
    // without a playing transport.
    RecorderTest() : m_pRing(std::make_unique<InputRing>())
    {
        m_song.Track(1);
        SetRecordTrack(m_song.Seq(), 1);
        m_context.bPlaying = 1;
        m_context.bRecording = 1;
        m_context.nextTake = [](LONG nTick) { RecordLoopPass(nTick); };
        m_context.recordShortMsg = [](LONG nTick, DWORD dwMessage) { RecordShortMessage(nTick, dwMessage); };
    }
    // The punch range is static state of the transport and would otherwise carry over into the
    // next test.
    ~RecorderTest() override { CTransport::ClearPunchRange(); }

    // One pass of the input thread over these ring entries (tick, message).
    void Feed(const std::vector<std::pair<DWORD, DWORD>>& entries)
    {
        // Writing goes on where the last call stopped, so a test may feed several times. The index
        // wraps at the ring's size; a batch longer than the ring would overwrite its own first
        // entries.
        WORD wWrite = SharedLoad<WORD>(m_pRing.get(), kRingWriteOffset);
        for (const auto& [dwTick, dwMessage] : entries) {
            m_pRing->entries[wWrite] = {dwTick, dwMessage};
            wWrite = static_cast<WORD>((wWrite + 1) % kInputRingEntries);
        }
        // The new write offset is stored once the entries are in place, because it tells the pass
        // how far it may read.
        SharedStore<WORD>(m_pRing.get(), kRingWriteOffset, wWrite);
        ProcessMidiInputRing(*m_pRing, m_context);
    }
    CSeq* Seq() { return m_song.Seq(); }
    // One inner list per finished take, in the order of the take list, so a comparison also checks
    // how notes were split over takes.
    std::vector<std::vector<CRecordedNote>> FinishedNotes()
    {
        std::vector<std::vector<CRecordedNote>> takes;
        for (int i = 0; i < GetFinishedTakes().GetCount(); ++i)
            takes.push_back(Notes(GetFinishedTakes().GetAt(i)));
        return takes;
    }

    CPlaySong m_song;
    std::unique_ptr<InputRing> m_pRing;
    CMidiInputContext m_context;
};

}   // namespace

TEST_F(RecorderTest, NotesPairIntoOneTakeThatTheTrackListsWhenRecordingFinishes)
{
    ASSERT_EQ(1, BeginRecording(Seq(), false));
    Feed({{100, On(60)}, {200, On(60)}, {300, Off(60)}, {300, On(64)}, {350, Ctrl(123, 0)}});
    // The stop tick gives key 64, on since 300, its length of 200. FALSE keeps the take under way;
    // TRUE would drop it.
    FinishRecording(Seq(), 500, FALSE);

    ASSERT_EQ(1, GetFinishedTakes().GetCount());
    CStream* pTake = GetFinishedTakes().GetAt(0);
    // The second note-on of a held key ends the first; a note still held ends at the stop;
    // all-notes-off leaves nothing.
    EXPECT_EQ((std::vector<CRecordedNote>{{100, 60, 100}, {200, 60, 100}, {300, 64, 200}}), Notes(pTake));
    EXPECT_EQ(3, pTake->GetEventCount());
    EXPECT_TRUE(pTake->IsListed());
    // The track starts with one stream of its own, and the take is the second.
    EXPECT_EQ(2, m_song.Track(1)->GetStreamArray().GetCount());
}

TEST_F(RecorderTest, PunchLimitsAreInclusiveAndAHeldNoteEndsAtThePunchOut)
{
    // The same limits go to the transport and to the context given to the ring pass. Ticks 99 and
    // 201 fall just outside. Key 60 is cut at 200, not at the stop at 400, and key 62 starts on
    // the limit and gets length 0.
    CTransport::SetPunchRange(100, 200);
    m_context.bPunch = 1;
    m_context.nPunchIn = 100;
    m_context.nPunchOut = 200;
    ASSERT_EQ(1, BeginRecording(Seq(), false));
    Feed({{99, On(50)}, {100, On(60)}, {200, On(62)}, {201, On(64)}});
    FinishRecording(Seq(), 400, FALSE);
    EXPECT_EQ((std::vector<std::vector<CRecordedNote>>{{{100, 60, 100}, {200, 62, 0}}}), FinishedNotes());
}

TEST_F(RecorderTest, EachLoopPassWithNotesBecomesATakeAndEmptyPassesDoNot)
{
    ASSERT_EQ(1, BeginRecording(Seq(), false));
    // Notes in passes 1 and 3, nothing in pass 2; two marks come before any spare is made.
    Feed({{100, On(60)}, {0, kPass}, {0, kPass}, {150, On(62)}, {200, Off(62)}});
    // The take with key 60 counts as finished while recording still goes on.
    EXPECT_TRUE(HasFinishedTakes());
    FinishRecording(Seq(), 300, FALSE);
    // The first note is closed at the first pass mark's tick.
    EXPECT_EQ((std::vector<std::vector<CRecordedNote>>{{{100, 60, 0}}, {{150, 62, 50}}}), FinishedNotes());
    // The number is that of the pass in which a take became current. The empty second pass starts
    // no new take, so the note from the third pass is in a take numbered 1.
    EXPECT_EQ(0, GetFinishedTakes().GetAt(0)->GetRecordPass());
    EXPECT_EQ(1, GetFinishedTakes().GetAt(1)->GetRecordPass());
}

TEST_F(RecorderTest, TwoPassesWithNotesBeforeTheSpareIsMadeKeepTheirOwnTakes)
{
    ASSERT_EQ(1, BeginRecording(Seq(), false));
    // All three marks arrive in a single run of the ring pass. Nothing is played after the last
    // one, so there are three takes and not four.
    Feed({{100, On(60)}, {0, kPass}, {110, On(61)}, {0, kPass}, {120, On(62)}, {0, kPass}});
    FinishRecording(Seq(), 300, FALSE);
    ASSERT_EQ(3, GetFinishedTakes().GetCount());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::vector<CRecordedNote> notes = Notes(GetFinishedTakes().GetAt(i));
        ASSERT_EQ(1u, notes.size());
        EXPECT_EQ(60 + i, notes[0].nKey);
    }
}

TEST_F(RecorderTest, DiscardingKeepsTheEarlierPassesAndThrowingAwayTheLastPassDropsIt)
{
    ASSERT_EQ(1, BeginRecording(Seq(), false));
    Feed({{100, On(60)}, {0, kPass}, {110, On(61)}, {0, kPass}, {120, On(62)}});
    // The two marks have finished the takes with keys 60 and 61; key 62 is in the take still being
    // recorded, which the TRUE below discards.
    ASSERT_TRUE(HasFinishedTakes());
    RemoveLastTake(Seq());   // the pass that played key 61
    FinishRecording(Seq(), 300, TRUE);
    EXPECT_EQ((std::vector<std::vector<CRecordedNote>>{{{100, 60, 0}}}), FinishedNotes());
    EXPECT_EQ(2, m_song.Track(1)->GetStreamArray().GetCount());
}

TEST_F(RecorderTest, AStartCancelledBeforeAnyPassKeepsNothing)
{
    ASSERT_EQ(1, BeginRecording(Seq(), false));
    Feed({{100, On(60)}});
    // No pass mark came, so the only take is the one under way, and the track is left with just
    // its own stream.
    FinishRecording(Seq(), 300, TRUE);
    EXPECT_EQ(0, GetFinishedTakes().GetCount());
    EXPECT_EQ(1, m_song.Track(1)->GetStreamArray().GetCount());
}

TEST_F(RecorderTest, BankSelectBeforeAProgramChangeBecomesOnePatchEvent)
{
    ASSERT_EQ(1, BeginRecording(Seq(), false));
    // Controllers 0 and 32 carry the high and low part of the bank and leave no events of their
    // own; the program change takes them up, giving bank 1 * 128 + 2 = 130.
    Feed({{100, Ctrl(0, 1)}, {100, Ctrl(32, 2)}, {101, 0xC0 | 5 << 8}});
    FinishRecording(Seq(), 300, FALSE);
    CStream* pTake = GetFinishedTakes().GetAt(0);
    ASSERT_EQ(1, pTake->GetEventCount());
    CEvent event;
    pTake->GetEventAbs(event, 0);
    EXPECT_EQ(CEvent::Patch, event.GetKind());
    EXPECT_EQ(5, event.GetPatch());
    EXPECT_EQ(1 * 128 + 2, event.GetBank());
}

TEST_F(RecorderTest, ATrackChangeMovesTheTakesAndAnUnknownTrackChangesNothing)
{
    m_song.Track(2);
    ASSERT_EQ(1, BeginRecording(Seq(), false));
    Feed({{100, On(60)}});
    // Track 7 doesn't exist, so the record track stays 1. The note came in while track 1 was set,
    // yet its take ends up on track 2.
    SetRecordTrack(Seq(), 7);
    EXPECT_EQ(1, GetRecordTrack());
    SetRecordTrack(Seq(), 2);
    EXPECT_EQ(2, GetRecordTrack());
    FinishRecording(Seq(), 300, FALSE);
    ASSERT_EQ(1, GetFinishedTakes().GetCount());
    EXPECT_EQ(m_song.Track(2), GetFinishedTakes().GetAt(0)->GetTrack());
}

TEST_F(RecorderTest, WithoutTheRecordTrackOnlyASongOfAtMostOneTrackStarts)
{
    // With one track in the song, a missing record track is no obstacle; the second track makes
    // the start fail. After that refusal the fed note has no take to land in, and finishing must
    // cope with that.
    SetRecordTrack(Seq(), 9);
    EXPECT_EQ(1, BeginRecording(Seq(), false));
    m_song.Track(2);
    EXPECT_EQ(0, BeginRecording(Seq(), false));
    Feed({{100, On(60)}});
    FinishRecording(Seq(), 300, FALSE);
    EXPECT_EQ(0, GetFinishedTakes().GetCount());
}
