// The track view's operations on whole tracks, run on a document without any window: each step
// undone to the very bytes of the work file, a failing step leaving the song and the undo list
// as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "CommandSong.h"
#include "commands/TrackDialogHooks.h"
#include "commands/TrackRenumbering.h"
#include "fileio/tests/WorkFileBytes.h"
#include "trackview/TrackOperations.h"
#include "trackview/resources.h"

namespace {

// Answers the new-track question with a kind, or Cancel without one; counts the beeps.
struct CTrackKindAnswer final : ITrackDialogs
{
    BOOL AskSortOrder(CSortTracksOptions&) override { return FALSE; }
    BOOL AskCloneOptions(CCloneOptions&) override { return FALSE; }
    BOOL AskNewTrackKind(ENewTrackKind& kind) override
    {
        ++nAsked;
        if (!answer)
            return FALSE;
        kind = *answer;
        return TRUE;
    }
    void Beep() override { ++nBeeps; }

    std::optional<ENewTrackKind> answer;
    int nAsked = 0;
    int nBeeps = 0;
};

// Fails the shift with the given ordinal (1 the first), as a shift that cannot be made would.
class CFailingShiftOperations final : public CTrackOperations
{
public:
    CFailingShiftOperations(CBaseDocument* pDoc, int nFailing) : CTrackOperations(pDoc), m_nFailing(nFailing) {}

protected:
    // Counts first, then compares: with nFailing 2 the first call makes 1 and goes on to the base
    // class, the second makes 2 and returns FALSE. The && stops there, so the failing shift
    // changes nothing itself; later calls go through again.
    BOOL ApplyShift(CCmdTrackShift* pShift, int nFirst, int nShift) override
    {
        return ++m_nCalls != m_nFailing && CTrackOperations::ApplyShift(pShift, nFirst, nShift);
    }

private:
    int m_nFailing;
    int m_nCalls = 0;
};

// Installs m_answer behind the dialogs hook and keeps one CTrackOperations on the document.
// GoogleTest builds a new fixture for each TEST_F, so answers and counts do not carry over from
// one test to the next.
class TrackOperations : public CommandTest
{
protected:
    TrackOperations()
    {
        RegisterTrackViewResources();
        SetTrackDialogs(&m_answer);
    }
    // The hook was given the address of a member, so it is cleared here: the destructor's body
    // runs before m_answer is destroyed, and the hook would otherwise point at a dead object.
    ~TrackOperations() override { SetTrackDialogs(nullptr); }

    // Tracks 0..n-1 named "T<number>", each with a clip of one note, and the bus pseudo-track.
    void MakeTracks(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The last argument grows with the track number (0, 10, 20), so tracks differ in
            // content as well as in name and a mix-up shows in the saved bytes.
            song.Notes(i, 0, {10 * i});
            song.Track(i)->SetName(("T" + std::to_string(i)).c_str());
        }
        // The bus sits at the reserved number, 2047 in the layouts below, and must stay there
        // while ordinary tracks are renumbered.
        CTrack* pBus = CTrack::Create(song.pSeq, CTrack::kBusTrackNumber, 0);
        pBus->SetBusTrack(TRUE);
        pBus->SetName("Bus");
    }
    std::string LastStepName()
    {
        const int nSteps = doc.m_undoList.GetCount();
        return nSteps > 0 ? doc.m_undoList.GetAt(nSteps - 1)->GetName().c_str() : "";
    }

    CTrackKindAnswer m_answer;
    CTrackOperations ops{&doc};
};

using Layout = std::vector<std::string>;

}  // namespace

TEST_F(TrackOperations, DeletingClosesTheGapsInOneStepThatUndoesToTheSameBytes)
{
    MakeTracks(6);
    // Tracks 2 and 3 form one gap, so T4 and T5 both go down by two, to 2 and 3.
    doc.SelectTracks({2, 3});
    doc.m_nCurrentItem = 3;
    const Bytes before = SaveBytes(song.pSeq);
    ASSERT_TRUE(ops.DeleteSelectedTracks());
    EXPECT_EQ((Layout{"0:T0", "1:T1", "2:T4", "3:T5", "2047:Bus"}), TrackLayout(song.pSeq));
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ("Delete Track", LastStepName());
    EXPECT_FALSE(doc.GetSelection()->HasSelection());
    // Kept so that Redo is held to the same bytes the deletion first produced.
    const Bytes after = SaveBytes(song.pSeq);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(after, SaveBytes(song.pSeq));
}

// Two gaps need two shifts; whichever fails, the kill and the shifts before it are taken back.
TEST_F(TrackOperations, AFailingShiftLeavesTheSongAndTheUndoListAsTheyWere)
{
    MakeTracks(6);
    // With 1 the failure comes right after the kill; with 2 one shift has already been made and
    // has to be taken back as well.
    for (int nFailing : {1, 2}) {
        SCOPED_TRACE(nFailing);
        // Set anew, so the second pass starts from the same choice whatever the failed one did to
        // it.
        doc.SelectTracks({1, 3});
        doc.m_nCurrentItem = 1;
        const Bytes before = SaveBytes(song.pSeq);
        CFailingShiftOperations failing(&doc, nFailing);
        EXPECT_FALSE(failing.DeleteSelectedTracks());
        EXPECT_EQ(before, SaveBytes(song.pSeq));
        EXPECT_EQ((Layout{"0:T0", "1:T1", "2:T2", "3:T3", "4:T4", "5:T5", "2047:Bus"}), TrackLayout(song.pSeq));
        EXPECT_EQ(0, doc.m_undoList.GetCount());
    }
}

TEST_F(TrackOperations, DeletingWhilePlayingOnlyBeeps)
{
    MakeTracks(3);
    doc.SelectTracks({1});
    m_transport.m_bPlaying = true;
    EXPECT_FALSE(ops.DeleteSelectedTracks());
    EXPECT_EQ(1, m_answer.nBeeps);
    EXPECT_EQ((Layout{"0:T0", "1:T1", "2:T2", "2047:Bus"}), TrackLayout(song.pSeq));
    EXPECT_EQ(0, doc.m_undoList.GetCount());
}

// After a deletion the reserved track must not make the next number 2048.
TEST_F(TrackOperations, AnAudioTrackGoesAfterTheLastOneInOneStep)
{
    MakeTracks(6);
    doc.SelectTracks({2, 3});
    doc.m_nCurrentItem = 2;
    ASSERT_TRUE(ops.DeleteSelectedTracks());
    // Moved away from the place of insertion, so the 4 expected below has to come from the
    // insertion itself.
    doc.m_nCurrentItem = 0;
    // Taken after the deletion: the single Undo below must bring back the song of four tracks, not
    // that of six.
    const Bytes before = SaveBytes(song.pSeq);
    ASSERT_EQ(4, ops.GetNumberAfterLastTrack());
    ASSERT_TRUE(ops.InsertAudioTrack(ops.GetNumberAfterLastTrack()));
    ASSERT_NE(nullptr, song.pSeq->GetTrack(4));
    EXPECT_FALSE(song.pSeq->GetTrack(4)->IsMidiSide());
    EXPECT_EQ(4, doc.m_nCurrentItem);
    EXPECT_EQ(2, doc.m_undoList.GetCount());
    EXPECT_EQ("Вставить Аудио Трек", LastStepName());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
}

TEST_F(TrackOperations, AudioInsertionSwitchesAStoppedSongToTheAudioClock)
{
    struct CClockCase
    {
        const char* szName;
        bool bPlaying;
        int nClockBefore;
        int nClockAfter;
        BOOL bModified;
    };
    // A stopped song on the internal clock is switched; playing or another clock keeps what was
    // set, though the track is inserted in all three cases.
    const CClockCase kCases[] = {
        {"stopped on the internal clock", false, CSeq::kClockInternal, CSeq::kClockAudio, TRUE},
        {"playing", true, CSeq::kClockInternal, CSeq::kClockInternal, FALSE},
        {"on another clock", false, CSeq::kClockMidi, CSeq::kClockMidi, FALSE},
    };
    MakeTracks(1);
    // The cases share one song and each leaves its track there, so the number is asked for afresh:
    // 1, 2 and 3 here, and 4 for the MIDI track at the end.
    for (const CClockCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        song.pSeq->SetClock(c.nClockBefore);
        doc.m_bModified = FALSE;
        m_transport.m_bPlaying = c.bPlaying;
        EXPECT_TRUE(ops.InsertAudioTrack(ops.GetNumberAfterLastTrack()));
        EXPECT_EQ(c.nClockAfter, song.pSeq->GetClock());
        // The flag follows the clock: in the two cases that keep the clock it stays FALSE although
        // a track went in.
        EXPECT_EQ(c.bModified, doc.m_bModified);
    }
    // A MIDI insertion leaves the clock alone.
    song.pSeq->SetClock(CSeq::kClockInternal);
    m_transport.m_bPlaying = false;
    EXPECT_TRUE(ops.InsertMidiTrack(ops.GetNumberAfterLastTrack()));
    EXPECT_EQ(CSeq::kClockInternal, song.pSeq->GetClock());
}

TEST_F(TrackOperations, InsertingInsideMovesTheTracksAboveAndAFullSongRefuses)
{
    MakeTracks(4);
    // T2 and T3 make room and go to 3 and 4; the new track has no name, hence the bare "2:".
    ASSERT_TRUE(ops.InsertMidiTrack(2));
    EXPECT_EQ((Layout{"0:T0", "1:T1", "2:", "3:T2", "4:T3", "2047:Bus"}), TrackLayout(song.pSeq));
    EXPECT_TRUE(song.pSeq->GetTrack(2)->IsMidiSide());
    EXPECT_EQ("Вставить MIDI Трек", LastStepName());

    // Occupies the last ordinary number, so the next one is the bus's own. GetNumberAfterLastTrack
    // still returns it, and it is the insertion that has to refuse.
    song.Track(kLastOrdinaryTrack);
    const int nSteps = doc.m_undoList.GetCount();
    EXPECT_EQ(kLastOrdinaryTrack + 1, ops.GetNumberAfterLastTrack());
    EXPECT_FALSE(ops.InsertMidiTrack(ops.GetNumberAfterLastTrack()));
    // A shift that would carry track 2046 onto the reserved number is refused whole.
    EXPECT_FALSE(ops.InsertAudioTrack(3));
    EXPECT_EQ(nSteps, doc.m_undoList.GetCount());
    EXPECT_EQ("T2", std::string(song.pSeq->GetTrack(3)->GetName().c_str()));
}

TEST_F(TrackOperations, TheInsertKeyFollowsTheCurrentTrackOrAsks)
{
    struct CKindCase
    {
        const char* szName;
        int nCurrent;                          // -1 none
        std::optional<ENewTrackKind> answer;   // the dialog's, when asked
        int nAsked;
        int nInserted;                         // -1 none, else 1 MIDI, 0 audio
    };
    // A current track decides the kind without a question, the bus counting as MIDI; with -1 the
    // dialog decides, and a cancelled one inserts nothing.
    const CKindCase kCases[] = {
        {"current MIDI track", 0, std::nullopt, 0, 1},
        {"current audio track", 1, std::nullopt, 0, 0},
        {"current bus track", CTrack::kBusTrackNumber, std::nullopt, 0, 1},
        {"no current track, MIDI chosen", -1, ENewTrackKind::kMidi, 1, 1},
        {"no current track, audio chosen", -1, ENewTrackKind::kAudio, 1, 0},
        {"no current track, cancelled", -1, std::nullopt, 1, -1},
    };
    song.Track(0);
    CTrack::Create(song.pSeq, 1, -1);
    CTrack::Create(song.pSeq, CTrack::kBusTrackNumber, 0)->SetBusTrack(TRUE);
    for (const CKindCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        doc.m_nCurrentItem = c.nCurrent;
        // Assigning a new value clears both counters and leaves the object at the same address, so
        // the hook set in the fixture still finds it.
        m_answer = CTrackKindAnswer{};
        m_answer.answer = c.answer;
        EXPECT_EQ(c.nInserted >= 0, ops.InsertTrackOfCurrentKind() != FALSE);
        EXPECT_EQ(c.nAsked, m_answer.nAsked);
        // Tracks 0 and 1 are taken, so a new track goes to 2 whichever of them is current: after
        // the last ordinary one, not next to the current one.
        CTrack* pNew = song.pSeq->GetTrack(2);
        ASSERT_EQ(c.nInserted >= 0, pNew != nullptr);
        if (pNew) {
            EXPECT_EQ(c.nInserted == 1, pNew->IsMidiSide());
            // Frees number 2 again for the next case.
            ASSERT_TRUE(doc.m_undoList.Undo());
        }
    }
}

TEST_F(TrackOperations, MovingATrackBuildsTheDragTable)
{
    struct CMoveCase
    {
        int nFrom;
        int nTo;
        Layout after;
    };
    // Moving 1 to 4 brings T2, T3 and T4 down by one; moving 4 to 1 lifts T1, T2 and T3 by one. T5
    // and the bus lie outside the span and keep their numbers.
    const CMoveCase kCases[] = {
        {1, 4, {"0:T0", "1:T2", "2:T3", "3:T4", "4:T1", "5:T5", "2047:Bus"}},
        {4, 1, {"0:T0", "1:T4", "2:T1", "3:T2", "4:T3", "5:T5", "2047:Bus"}},
    };
    MakeTracks(6);
    const Layout original = TrackLayout(song.pSeq);
    for (const CMoveCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nFrom) + " to " + std::to_string(c.nTo));
        // Drops the hints gathered so far, so one found below belongs to this move.
        doc.TakeCodes();
        ASSERT_TRUE(ops.MoveTrack(c.nFrom, c.nTo));
        EXPECT_EQ(c.after, TrackLayout(song.pSeq));
        EXPECT_EQ("Drag Move", LastStepName());
        const std::vector<int> codes = doc.TakeCodes();
        EXPECT_NE(codes.end(), std::find(codes.begin(), codes.end(), CBaseDocument::kHintTracksRemapped));
        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(original, TrackLayout(song.pSeq));
    }
    const int nSteps = doc.m_undoList.GetCount();
    // A move onto itself, to a negative number or to the bus's number is refused. The first pair
    // names its type so that the list's type can be deduced; the bare braces after it could not
    // supply one.
    for (const auto& [nFrom, nTo] : {std::pair{3, 3}, {3, -1}, {3, CTrack::kBusTrackNumber}}) {
        SCOPED_TRACE(std::to_string(nFrom) + " to " + std::to_string(nTo));
        EXPECT_FALSE(ops.MoveTrack(nFrom, nTo));
    }
    EXPECT_EQ(original, TrackLayout(song.pSeq));
    EXPECT_EQ(nSteps, doc.m_undoList.GetCount());
}

TEST_F(TrackOperations, HideTracksHidesTheSelectedAndTheCurrentTracks)
{
    MakeTracks(5);
    doc.SelectTracks({1, 3});
    // Track 4 is current but not selected, so it can enter the list only by being current.
    doc.m_nCurrentItem = 4;
    std::vector<int> hidden;
    for (int nTrack = 0; nTrack < 5; ++nTrack)
        if (ops.IsHiddenByHideTracks(nTrack))
            hidden.push_back(nTrack);
    EXPECT_EQ((std::vector<int>{1, 3, 4}), hidden);
}

TEST_F(TrackOperations, DeletingAndHidingNeedATrackAndDeletingAndInsertingNoRecording)
{
    MakeTracks(2);
    doc.m_nCurrentItem = -1;
    EXPECT_FALSE(ops.CanDeleteTracks());
    EXPECT_FALSE(ops.CanHideTracks());
    // A current track is enough; nothing is selected in this test.
    doc.m_nCurrentItem = 1;
    EXPECT_TRUE(ops.CanDeleteTracks());
    EXPECT_TRUE(ops.CanHideTracks());
    EXPECT_TRUE(ops.CanInsertTrack());
    // Recording bars deletion and insertion, which change the set of tracks, while hiding stays
    // allowed.
    m_transport.m_bRecording = true;
    EXPECT_FALSE(ops.CanDeleteTracks());
    EXPECT_TRUE(ops.CanHideTracks());
    EXPECT_FALSE(ops.CanInsertTrack());
}

TEST_F(TrackOperations, TrackPropertiesAreAppliedInOrderWithTheirHints)
{
    MakeTracks(2);
    CTrack* pTrack = song.Track(1);
    CTrackPropsValues values = ReadTrackPropsValues(pTrack);
    EXPECT_EQ("T1", std::string(values.strDescription.c_str()));
    values.nPort = 1;
    values.nChannel = 9;
    values.nBank = 300;
    values.nPatch = 5;
    values.nKeyOffset = -12;
    values.nTimeOffset = 480;
    values.strDescription = "Drums";
    values.dwInputMask = CTrackPropsValues::kOmniInput;
    values.nBankSelMethod = 2;
    doc.TakeCodes();
    ops.ApplyTrackProps(pTrack, values, nullptr);

    CTrackProps& props = pTrack->GetProps();
    EXPECT_EQ(1, props.GetPort());
    EXPECT_EQ(9, props.GetChannel());
    EXPECT_EQ(300, props.GetBank());
    EXPECT_EQ(5, props.GetPatch());
    EXPECT_EQ(-12, props.GetKeyOffset());
    EXPECT_EQ(480, props.GetTimeOffset());
    EXPECT_EQ("Drums", std::string(pTrack->GetName().c_str()));
    EXPECT_EQ(CTrackPropsValues::kOmniInput, props.GetInputMask());
    EXPECT_EQ(2, props.GetBankSelMethod());
    // Compared whole, so a missing, extra or swapped hint fails. Nine settings give six hints, so
    // a new setting need not bring one of its own.
    EXPECT_EQ((std::vector<int>{6, 7, 8, 9, 10, 11}), doc.TakeCodes());
    // What was applied reads back unchanged.
    const CTrackPropsValues again = ReadTrackPropsValues(pTrack);
    EXPECT_EQ(values.nPort, again.nPort);
    EXPECT_EQ(values.nBankSelMethod, again.nBankSelMethod);
    EXPECT_EQ(values.dwInputMask, again.dwInputMask);
}

// An audio output leaves the MIDI settings alone, resets the bank-select method and, on a
// stopped song, switches the clock to audio; while playing the inputs stay as they were.
TEST_F(TrackOperations, AnAudioOutputKeepsTheMidiSettingsAndSwitchesTheClock)
{
    MakeTracks(2);
    // A track with clips cannot change kind: this one has none.
    CTrack* pEmpty = CTrack::Create(song.pSeq, 2, 0);
    // Channel 3 and mask 0x5 differ from the 7 and 0 asked for below, which shows whether each was
    // applied or kept.
    pEmpty->GetProps().SetChannel(3);
    pEmpty->GetProps().SetInputMask(0x5, ~DWORD{0});
    CTrackPropsValues values = ReadTrackPropsValues(pEmpty);
    values.nPort = -1;
    values.nChannel = 7;
    values.dwInputMask = 0;
    values.nBankSelMethod = 3;
    // The port and the bank-select method change even while playing; the input mask and the clock
    // wait until the song is stopped.
    m_transport.m_bPlaying = true;
    ops.ApplyTrackProps(pEmpty, values, nullptr);
    EXPECT_EQ(-1, pEmpty->GetProps().GetPort());
    EXPECT_EQ(3, pEmpty->GetProps().GetChannel());
    EXPECT_EQ(DWORD{0x5}, pEmpty->GetProps().GetInputMask());
    EXPECT_EQ(0, pEmpty->GetProps().GetBankSelMethod());
    EXPECT_EQ(CSeq::kClockInternal, song.pSeq->GetClock());

    m_transport.m_bPlaying = false;
    // The same values again on a track whose port is already -1: the inputs and the clock follow
    // now, so the switch does not depend on the port changing.
    ops.ApplyTrackProps(pEmpty, values, nullptr);
    EXPECT_EQ(DWORD{0}, pEmpty->GetProps().GetInputMask());
    EXPECT_EQ(CSeq::kClockAudio, song.pSeq->GetClock());
    EXPECT_TRUE(doc.m_bModified);
}
