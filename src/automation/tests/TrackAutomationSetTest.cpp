// A track's live automation set: its built-in connections, activation from the track's state,
// following the track through renumbering, rendering its envelopes, and its stored form.
#include <gtest/gtest.h>

#include <vector>

#include "automation/ParamLinks.h"
#include "automation/TwoStateParamConnection.h"
#include "automation/tests/AutomationSongKit.h"
#include "automation/tests/WrittenBytes.h"
#include "engine/MidiEventQueue.h"
#include "engine/PlxEventQueue.h"
#include "fileio/WorkFileIo.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/ParamFormat.h"
#include "model/Stream.h"
#include "model/TrackProps.h"

namespace {

// Runs the set's Write into a memory file and returns the bytes, so a test can compare the stored
// forms of two sets or feed one back to Read.
Bytes Written(ITrackAutomationSet& set)
{
    return WrittenBytes([&](CMemFile& file) {
        int nStatus = kWfOk;
        set.Write(&file, &nStatus);
    });
}

// What a test can see of a connection's parameter from outside: whether it is active, and its
// value.
struct CParamState
{
    bool bActive;
    double dValue;
};

// Asks the connection's parameter for its state. The defaults, inactive and -1.0, are what a
// connection without a parameter gives, so a test that expects an inactive parameter must check
// the value as well: inactive at 0.3 proves that a parameter is there, inactive alone does not.
CParamState StateOf(IParamConnection* p)
{
    CParamState state{false, -1.0};
    // LinksOfParam may return null, and what it returns carries a reference that is released here.
    // The same holds for the parameter GetParam hands out below.
    if (IAutomationParamLinks* pLinks = LinksOfParam(p)) {
        state.bActive = pLinks->IsActive() == S_OK;
        pLinks->Release();
    }
    IAutomationParam* pParam = nullptr;
    if (p->GetParam(&pParam) == S_OK) {
        pParam->GetValue(&state.dValue);
        pParam->Release();
    }
    return state;
}

// Each test gets its own fixture object from the framework and so its own song, which is why many
// tests can use track 3 without disturbing one another.
class TrackAutomationSetTest : public testing::Test
{
protected:
    // Track nTrack on port 0 with one added output (controller 20) and one added input
    // (controller 21), active.
    CTrackAutomationSet* SetWithConnections(int nTrack)
    {
        CTrack* pTrack = CTrack::Create(m_song.pSeq, nTrack, 0);
        CTrackAutomationSet* pSet = CAutomationSong::SetOf(pTrack);
        CTrackMidiOutConnection* pOut = m_song.NewOutput(nTrack, 20);
        CMidiInConnection* pIn = m_song.NewInput(nTrack, 21);
        EXPECT_EQ(S_OK, pSet->AddOutput(pOut));
        EXPECT_EQ(S_OK, pSet->AddInput(pIn));
        // The creation references are given back once the set has taken the connections. From here
        // on the tests reach them through the set, by index: the built-ins fill 0 to 3, so the
        // added output is at 4 and the added input at 0 of its own list.
        pOut->Release();
        pIn->Release();
        pSet->SetPlaybackEnabled(TRUE);
        return pSet;
    }

    // Owns the sequence in which all tracks of a test are made.
    CAutomationSong m_song;
};

}   // namespace

// Fixes what the other tests build on: four built-in outputs in a known order, no inputs, a mute
// connection, and a stored form that holds none of the built-ins.
TEST_F(TrackAutomationSetTest, ANewTracksSetHasTheBuiltInsAndWritesTwoZeroCounts)
{
    CTrack* pTrack = CTrack::Create(m_song.pSeq, 3, 0);
    CTrackAutomationSet* pSet = CAutomationSong::SetOf(pTrack);
    ASSERT_NE(nullptr, pSet);
    ASSERT_EQ(4, pSet->GetOutputCount());
    // The order is part of the expectation, and it is not numeric: 93 stands before 91. Later
    // tests rely on it when they take output 0 as the volume and output 1 as the pan.
    const int controllers[] = {7, 10, 93, 91};
    for (int i = 0; i < 4; ++i) {
        CTrackMidiOutConnection* pOut = pSet->GetOutputAt(i);
        GUID id{};
        int nNumber = 0;
        ASSERT_EQ(S_OK, pOut->GetParamId(&id, &nNumber));
        EXPECT_EQ(ParamConnectionIds::kMidiControllerParam, id);
        EXPECT_EQ(controllers[i], nNumber);
        EXPECT_TRUE(pOut->IsBuiltIn());
        EXPECT_EQ(3, TargetIndex(pOut));
        EXPECT_FALSE(pOut->IsSuspended());
        EXPECT_TRUE(HasParam(pOut));
    }
    EXPECT_EQ(0, pSet->GetInputCount());
    ASSERT_NE(nullptr, pSet->GetMuteConnection());
    GUID id{};
    int nNumber = 0;
    ASSERT_EQ(S_OK, pSet->GetMuteConnection()->GetParamId(&id, &nNumber));
    EXPECT_EQ(PARAMKIND_MidiMute, id);
    // The mute is no MIDI controller: it has a parameter kind of its own, and -1 stands where an
    // output has its controller number.
    EXPECT_EQ(-1, nNumber);
    MP_PARAMINFO info;
    ASSERT_EQ(S_OK, pSet->GetMuteConnection()->GetParamInfo(&info));
    EXPECT_EQ(MPT_BOOL, info.mpType);
    EXPECT_EQ(u'%', info.szUnitText[0]);
    EXPECT_EQ(0.0f, info.mpdNeutralValue);
    // Eight zero bytes are two 32-bit counts, outputs and then inputs, both 0. The four built-in
    // outputs and the mute connection exist but are not counted, since a new track makes them
    // anyway.
    EXPECT_EQ(Bytes(8, 0), Written(*pSet));
}

// Writes a set with two added outputs and one added input, then reads the bytes into fresh tracks,
// once with the inputs and once dropping them.
TEST_F(TrackAutomationSetTest, ConnectionsComeBackActiveAndInOrder)
{
    CTrackAutomationSet* pSet = SetWithConnections(3);
    // A second added output makes the order visible: after loading, 20 must be at index 4 and 22
    // at index 5, right behind the four built-ins.
    CTrackMidiOutConnection* pSecond = m_song.NewOutput(3, 22);
    pSet->AddOutput(pSecond);
    pSecond->Release();
    pSet->SetPlaybackEnabled(TRUE);
    const Bytes bytes = Written(*pSet);

    struct CCase { BOOL bDropInputs; int nInputs; };
    for (const CCase& c : {CCase{FALSE, 1}, CCase{TRUE, 0}}) {
        SCOPED_TRACE(c.bDropInputs);
        // bDropInputs is 0 or 1, so the two rounds load into tracks 4 and 5, and neither finds
        // connections left by the other.
        CTrack* pTrack = CTrack::Create(m_song.pSeq, 4 + c.bDropInputs, 0);
        CTrackAutomationSet* pLoaded = CAutomationSong::SetOf(pTrack);
        // The file reads straight from the vector's memory without copying it, so the vector must
        // outlive the file. The cast is needed because the constructor takes a pointer to writable
        // bytes.
        CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        int nStatus = kWfOk;
        pLoaded->Read(&file, &nStatus, c.bDropInputs);
        EXPECT_EQ(kWfOk, nStatus);
        // Holds for both rounds: dropped inputs are still read past, so data stored behind the set
        // would be found at the right place.
        EXPECT_EQ(bytes.size(), file.GetPosition());
        ASSERT_EQ(6, pLoaded->GetOutputCount());
        GUID id{};
        int nNumber = 0;
        pLoaded->GetOutputAt(4)->GetParamId(&id, &nNumber);
        EXPECT_EQ(20, nNumber);
        pLoaded->GetOutputAt(5)->GetParamId(&id, &nNumber);
        EXPECT_EQ(22, nNumber);
        // Nothing in this round turned playback on for the new track, so the loaded connections
        // must have become live through Read itself.
        for (int i = 4; i < 6; ++i) {
            EXPECT_FALSE(pLoaded->GetOutputAt(i)->IsSuspended());
            EXPECT_TRUE(HasParam(pLoaded->GetOutputAt(i)));
        }
        ASSERT_EQ(c.nInputs, pLoaded->GetInputCount());
        if (c.nInputs) {
            EXPECT_TRUE(pLoaded->GetInputAt(0)->IsRegistered());
            EXPECT_TRUE(HasParam(pLoaded->GetInputAt(0)));
        }
        if (!c.bDropInputs) {
            // Compared in the first round alone. With the input dropped the input count is 0 and
            // its record is missing, so the bytes cannot match.
            EXPECT_EQ(bytes, Written(*pLoaded));
        }
    }
}

// Only records read whole become connections; what was read before stays.
TEST_F(TrackAutomationSetTest, AShortReadIsAReadErrorThatAddsNothingMore)
{
    const Bytes whole = Written(*SetWithConnections(3));
    // Each row cuts the stored form at another place. Two bytes end inside the output count, so
    // the 4 built-ins remain. 4 + 10 bytes give the whole count but just ten bytes of the first
    // record: still 4. Without its last three bytes the output record is whole and the input
    // record is not, which gives 5 outputs and no input.
    const struct
    {
        size_t nLength;
        int nOutputs;
    } rows[] = {{2, 4}, {4 + 10, 4}, {whole.size() - 3, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nLength);
        // The length also picks the track number, 12 and 24 for the first two rows, so each row
        // reads into a new set.
        CTrackAutomationSet* pSet = CAutomationSong::SetOf(CTrack::Create(m_song.pSeq, 10 + static_cast<int>(row.nLength), 0));
        Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(row.nLength));
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        int nStatus = kWfOk;
        pSet->Read(&file, &nStatus, FALSE);
        // The status went in as kWfOk, so the error comes from this Read.
        EXPECT_EQ(kWfReadError, nStatus);
        EXPECT_EQ(row.nOutputs, pSet->GetOutputCount());
        EXPECT_EQ(0, pSet->GetInputCount());
    }
}

// A connection is live (attached, not suspended, inputs filed) exactly while the track has a
// MIDI port, is not archived and its automation plays.
TEST_F(TrackAutomationSetTest, ActivationFollowsTheTracksState)
{
    CTrackAutomationSet* pSet = SetWithConnections(3);
    CTrack* pTrack = m_song.pSeq->GetTrack(3);
    // The steps run in order on one set. Each one that ends activity is undone by the next, so
    // every inactive result comes from a single condition: archived, port or playback. The lambdas
    // capture nothing, which lets them stand in the table as plain function pointers.
    const struct
    {
        const char* pszStep;
        void (*change)(CTrack*, CTrackAutomationSet*);
        bool bActive;
    } steps[] = {
        {"archived", [](CTrack* p, CTrackAutomationSet*) { p->GetProps().SetArchived(TRUE); }, false},
        {"un-archived", [](CTrack* p, CTrackAutomationSet*) { p->GetProps().SetArchived(FALSE); }, true},
        {"audio port", [](CTrack* p, CTrackAutomationSet*) { p->GetProps().SetPort(-2); }, false},
        {"MIDI port 2", [](CTrack* p, CTrackAutomationSet*) { p->GetProps().SetPort(2); }, true},
        {"playback off", [](CTrack*, CTrackAutomationSet* s) { s->SetPlaybackEnabled(FALSE); }, false},
        {"playback on", [](CTrack*, CTrackAutomationSet* s) { s->SetPlaybackEnabled(TRUE); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pszStep);
        step.change(pTrack, pSet);
        EXPECT_EQ(step.bActive, pSet->IsActive() != FALSE);
        // Covers the built-in outputs and the added one alike; all five follow the track in the
        // same way.
        for (int i = 0; i < pSet->GetOutputCount(); ++i) {
            EXPECT_EQ(!step.bActive, pSet->GetOutputAt(i)->IsSuspended() != FALSE);
            EXPECT_EQ(step.bActive, HasParam(pSet->GetOutputAt(i)));
        }
        CMidiInConnection* pIn = pSet->GetInputAt(0);
        EXPECT_EQ(!step.bActive, pIn->IsSuspended() != FALSE);
        EXPECT_EQ(step.bActive, pIn->IsRegistered() != FALSE);
        EXPECT_EQ(step.bActive, HasParam(pSet->GetMuteConnection()));
    }
    // The MIDI port reached the connections.
    CMidiConnectionRecord record;
    // The port is read back from the stored form. The record after the output count is the added
    // output's, because the built-ins are not written, and it must hold the 2 set by the fourth
    // step instead of the 0 the track was made with.
    Bytes bytes = Written(*pSet);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    DWORD nCount = 0;
    int nStatus = kWfOk;
    ASSERT_TRUE(ReadU32(&file, nCount, &nStatus));
    ASSERT_EQ(S_OK, record.Load(&file, EMidiConnectionClass::kTrackOutput, &nStatus));
    EXPECT_EQ(2, record.nPort);
}

namespace {

// Makes pActive's parameter active and pParked's inactive at dValue.
void ActivateAndPark(CTrackMidiOutConnection* pActive, CTrackMidiOutConnection* pParked, double dValue)
{
    // A failed ASSERT in a helper leaves the helper and not the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    IAutomationParamLinks* pLinks = LinksOfParam(pActive);
    ASSERT_NE(nullptr, pLinks);
    pLinks->SetActive(TRUE);
    pLinks->Release();
    pLinks = LinksOfParam(pParked);
    ASSERT_NE(nullptr, pLinks);
    pLinks->SetActive(FALSE);
    // The null source says that no connection set this value. It is set after the parameter was
    // made inactive, so that it is the value an inactive parameter has to keep.
    pLinks->SetValueFrom(nullptr, dValue);
    pLinks->Release();
}

}  // namespace

// Before a track command the set lets its parameters go; afterwards, bound to the track's new
// number, an active parameter is active again and an inactive one has its old value.
TEST_F(TrackAutomationSetTest, ParametersKeepTheirStateThroughATrackCommand)
{
    CTrack* pTrack = CTrack::Create(m_song.pSeq, 3, 0);
    CTrackAutomationSet* pSet = CAutomationSong::SetOf(pTrack);
    CTrackMidiOutConnection* pVolume = pSet->GetOutputAt(0);
    CTrackMidiOutConnection* pPan = pSet->GetOutputAt(1);
    ASSERT_NO_FATAL_FAILURE(ActivateAndPark(pVolume, pPan, 0.3));

    // Lets go of the parameters but not of the connections: pVolume and pPan stay the same objects
    // and are used again after the renumbering.
    ASSERT_EQ(S_OK, pSet->PrepareForTrackCommand());
    EXPECT_FALSE(HasParam(pVolume));
    // The set gets no call of its own here. The track's SetNumber alone must bring all connections
    // to number 5 and restore what was saved before.
    ASSERT_EQ(S_OK, pTrack->SetNumber(5));
    for (int i = 0; i < pSet->GetOutputCount(); ++i)
        EXPECT_EQ(5, TargetIndex(pSet->GetOutputAt(i)));
    EXPECT_EQ(5, TargetIndex(pSet->GetMuteConnection()));
    EXPECT_TRUE(StateOf(pVolume).bActive);
    // Inactive is also what StateOf gives without a parameter; the 0.3 below shows that the pan
    // has one again.
    const CParamState pan = StateOf(pPan);
    EXPECT_FALSE(pan.bActive);
    EXPECT_DOUBLE_EQ(0.3, pan.dValue);
}

// Before a renumbering the set takes its parameters' state without letting them go; the
// values that hold at that moment are those the new number brings back.
TEST_F(TrackAutomationSetTest, RefreshedValuesSurviveARenumbering)
{
    CTrack* pTrack = CTrack::Create(m_song.pSeq, 3, 0);
    CTrackAutomationSet* pSet = CAutomationSong::SetOf(pTrack);
    CTrackMidiOutConnection* pVolume = pSet->GetOutputAt(0);
    CTrackMidiOutConnection* pPan = pSet->GetOutputAt(1);
    ASSERT_NO_FATAL_FAILURE(ActivateAndPark(pVolume, pPan, 0.7));

    // Unlike PrepareForTrackCommand, this leaves both parameters attached, so the connections keep
    // working up to the renumbering itself.
    pSet->RefreshValues();
    EXPECT_TRUE(HasParam(pVolume));
    EXPECT_TRUE(HasParam(pPan));
    ASSERT_EQ(S_OK, pTrack->SetNumber(6));
    EXPECT_EQ(6, TargetIndex(pPan));
    EXPECT_TRUE(StateOf(pVolume).bActive);
    // The 0.7 was set before RefreshValues and has to arrive at the parameter of track 6.
    const CParamState pan = StateOf(pPan);
    EXPECT_FALSE(pan.bActive);
    EXPECT_DOUBLE_EQ(0.7, pan.dValue);
}

// The pointers passed say which directions are wanted. S_OK means that each wanted one was found,
// S_FALSE that at least one was not, and passing neither is an invalid argument. For 20 with both
// wanted the result is S_FALSE, yet the output is still handed back.
TEST_F(TrackAutomationSetTest, FindConnectionLooksUpWithoutCreating)
{
    CTrackAutomationSet* pSet = SetWithConnections(3);
    CTrackMidiOutConnection* pOut = nullptr;
    CMidiInConnection* pIn = nullptr;
    const GUID& controller = ParamConnectionIds::kMidiControllerParam;
    EXPECT_EQ(E_INVALIDARG, pSet->FindConnection(controller, 20, nullptr, nullptr));
    const struct
    {
        int nNumber;
        bool bOut;
        bool bIn;
        HRESULT hr;
        bool bFoundOut;
        bool bFoundIn;
    } rows[] = {
        {20, true, false, S_OK, true, false},  {21, false, true, S_OK, false, true},
        {20, true, true, S_FALSE, true, false}, {7, true, false, S_OK, true, false},
        {99, true, true, S_FALSE, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nNumber);
        // Cleared for each row, so that a pointer left from the row before cannot pass for a find.
        pOut = nullptr;
        pIn = nullptr;
        EXPECT_EQ(row.hr, pSet->FindConnection(controller, row.nNumber, row.bOut ? &pOut : nullptr,
                                               row.bIn ? &pIn : nullptr));
        EXPECT_EQ(row.bFoundOut, pOut != nullptr);
        EXPECT_EQ(row.bFoundIn, pIn != nullptr);
    }
    // Four built-ins and the output for 20: the failed search for 99 has not added one.
    EXPECT_EQ(5, pSet->GetOutputCount());
}

TEST_F(TrackAutomationSetTest, OutputsAndMuteRenderTheirEnvelopes)
{
    CTrack* pTrack = CTrack::Create(m_song.pSeq, 3, 0);
    // A channel other than 0, so that the check on the rendered events shows that it came from the
    // track.
    pTrack->GetProps().SetChannel(4);
    CTrackAutomationSet* pSet = CAutomationSong::SetOf(pTrack);
    // A ramp over the full value range from 0 to 960. It ends before the rendered range of 1000
    // does, so both of its ends fall inside.
    MP_ENVELOPE_SEGMENT ramp = m_song.Segment(0, 960, 0.0f, 1.0f);
    ASSERT_EQ(S_OK, pSet->GetOutputAt(0)->OnAddEnvelope(1, &ramp, 0, 0, 0, 0));
    // Two jumps of no length: the mute goes to 1 at 480 and back to 0 at 720.
    MP_ENVELOPE_SEGMENT jumps[] = {m_song.Segment(480, 480, 1.0f, 1.0f, kShapeJump),
                                   m_song.Segment(720, 720, 0.0f, 0.0f, kShapeJump)};
    ASSERT_EQ(S_OK, pSet->GetMuteConnection()->OnAddEnvelope(2, jumps, 0, 0, 0, 0));

    EXPECT_EQ(E_FAIL, pSet->RenderOutputs(nullptr, nullptr, 0, 0, 1000));
    CMidiEventQueue queue;
    // The queue travels as an integer in this call, so its type is lost on the way: a MIDI event
    // queue must be passed, as the cast cannot check it.
    ASSERT_EQ(S_OK, pSet->RenderAutomation(0, 1000, reinterpret_cast<intptr_t>(&queue), 0, 0));
    ASSERT_FALSE(queue.IsEmpty());
    // Just the volume output has a ramp, so controller 7 is all that may appear. The other outputs
    // and the mute add nothing to this queue.
    for (int i = 0; i < queue.GetCount(); ++i) {
        EXPECT_EQ(7, queue.GetAt(i).bData1);
        EXPECT_EQ(4, queue.GetAt(i).bChannel);
    }
    // The parameter's 0.0 to 1.0 becomes the controller's 0 to 127, and the first and last events
    // carry the two ends of the ramp.
    EXPECT_EQ(0, queue.GetAt(0).bData2);
    EXPECT_EQ(127, queue.GetAt(queue.GetCount() - 1).bData2);

    CMidiEventQueue mutes;
    ASSERT_EQ(S_OK, pSet->RenderShapes(0, 1000, reinterpret_cast<intptr_t>(&mutes), 0, 0));
    // One command for each jump. Where the mute goes to 1 the bit is in bPort, where it goes back
    // to 0 it is in bChannel, and dwDuration carries the track number, 3.
    ASSERT_EQ(2, mutes.GetCount());
    EXPECT_EQ(480, mutes.GetAt(0).lTime);
    EXPECT_EQ(kPlxTrackMute, mutes.GetAt(0).dwType);
    EXPECT_EQ(kPlxMuteBit, mutes.GetAt(0).bPort);
    EXPECT_EQ(3u, mutes.GetAt(0).dwDuration);
    EXPECT_EQ(720, mutes.GetAt(1).lTime);
    EXPECT_EQ(kPlxMuteBit, mutes.GetAt(1).bChannel);

    // Bypassed, the mute connection sends no commands.
    pSet->GetMuteConnection()->SetBypass(TRUE);
    mutes.RemoveAll();
    // Emptied just before, so the queue shows this call alone. A bypassed mute still answers S_OK;
    // on an archived track, further down, the answer is S_FALSE.
    ASSERT_EQ(S_OK, pSet->RenderMute(&mutes, 0, 1000));
    EXPECT_TRUE(mutes.IsEmpty());
    pSet->GetMuteConnection()->SetBypass(FALSE);

    // Archived: nothing renders.
    pTrack->GetProps().SetArchived(TRUE);
    queue.RemoveAll();
    mutes.RemoveAll();
    EXPECT_EQ(S_OK, pSet->RenderOutputs(&queue, nullptr, 0, 0, 1000));
    EXPECT_EQ(S_FALSE, pSet->RenderMute(&mutes, 0, 1000));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_TRUE(mutes.IsEmpty());
}

// Tracks duplicated, swapped and deleted take their added connections with them (run under
// AddressSanitizer, nothing leaks).
TEST_F(TrackAutomationSetTest, DuplicatedAndSwappedTracksKeepTheirConnections)
{
    CTrackAutomationSet* pSet = SetWithConnections(3);
    CTrack* pTrack = m_song.pSeq->GetTrack(3);
    // Taken before the duplicate and the swap, since afterwards the records may name another
    // track. That is why the checks below compare sizes and not bytes.
    const Bytes bytes = Written(*pSet);
    CTrack* pCopy = pTrack->Duplicate(m_song.pSeq, CStream::kDupCopy, 1, 0, 8, 0);
    ASSERT_NE(nullptr, pCopy);
    CTrackAutomationSet* pCopySet = CAutomationSong::SetOf(pCopy);
    // The same records, but for the track they target.
    EXPECT_EQ(bytes.size(), Written(*pCopySet).size());
    for (int i = 0; i < pCopySet->GetOutputCount(); ++i)
        EXPECT_EQ(pCopy->GetNumber(), TargetIndex(pCopySet->GetOutputAt(i)));
    EXPECT_EQ(pCopy->GetNumber(), TargetIndex(pCopySet->GetInputAt(0)));

    // A bare track as the partner: after the swap its eight zero bytes must turn up in pTrack, and
    // the added connections in pOther.
    CTrack* pOther = CTrack::Create(m_song.pSeq, 9, 0);
    pTrack->SwapWith(pOther);
    EXPECT_EQ(bytes.size(), Written(*CAutomationSong::SetOf(pOther)).size());
    EXPECT_EQ(Bytes(8, 0), Written(*CAutomationSong::SetOf(pTrack)));
    // The tracks keep their numbers while their contents change places, so the added output at
    // index 4, which came from track 3, must now target 9.
    EXPECT_EQ(9, TargetIndex(CAutomationSong::SetOf(pOther)->GetOutputAt(4)));
    // Deletes the two tracks that now hold added connections; pTrack is left with the built-ins
    // and stays in the song.
    CTrack::Delete(pOther);
    CTrack::Delete(pCopy);
}
// The built-in outputs make the track's level parameters, but a new track has no volume or pan
// of its own until one is set.
TEST_F(TrackAutomationSetTest, ANewTracksLevelsAreOpenUntilSet)
{
    CTrack* pTrack = CTrack::Create(m_song.pSeq, 0, 0);
    // Makes sure that the volume parameter exists, as the next checks would say little if it did
    // not.
    ASSERT_TRUE(HasParam(CAutomationSong::SetOf(pTrack)->GetOutputAt(0)));
    EXPECT_FALSE(pTrack->GetProps().IsVolumeGiven());
    EXPECT_FALSE(pTrack->GetProps().IsPanGiven());
    // Volume and pan are marked as given separately: setting one must leave the other open.
    pTrack->GetProps().SetVolume(0.5);
    EXPECT_TRUE(pTrack->GetProps().IsVolumeGiven());
    EXPECT_DOUBLE_EQ(0.5, pTrack->GetProps().GetVolume());
    EXPECT_FALSE(pTrack->GetProps().IsPanGiven());
}
