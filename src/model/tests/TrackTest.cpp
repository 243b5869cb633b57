/*
 * Runs tracks inside real songs and checks that a song's dictionary, its solo, arm and mute counts
 * and its shared clips stay consistent when tracks are created, renumbered, copied, swapped, moved
 * or deleted. Hooks installed by the fixture record what a track reports and stand in for the
 * transport. Automation parameters come from a global look-up that the later tests point at a
 * collection of their own, and they must reset it before that collection goes. The closing tests
 * let two songs share the same level parameters, as a song and its undo copy do.
 */
#include "model/Track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FakeParamCollection.h"
#include "FakeSongHooks.h"
#include "model/Clip.h"
#include "foundation/ParamFormat.h"
#include "model/DocParams.h"
#include "model/PercussionMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "platform/audioengine/AutomationParam.h"

namespace {

// A song made with the hooks installed; deleted with the fixture.
class Track : public ::testing::Test
{
protected:
    Track() : m_pSeq(CSeq::Create()) {}
    ~Track() override
    {
        m_hooks.m_transport.m_bPlaying = false;
        CSeq::Destroy(m_pSeq);
    }

    CXTime Ticks(int nTicks) const { return CXTime(m_pSeq->GetTimeServer(), nTicks); }
    // A stream of one note at nStart lasting nLength ticks, its clip as long as the note.
    CStream* AddStream(CTrack* pTrack, int nStart, int nLength)
    {
        CStream* pStream = CStream::Create(pTrack, 0, TRUE);
        pStream->SetStart(Ticks(nStart));
        CEvent note;
        note.SetKind(CEvent::Note, nStart);
        note.SetKey(60);
        note.SetDuration(nLength);
        pStream->InsertEventAt(0, note);
        pStream->SetLength(Ticks(nLength));
        return pStream;
    }

    // Declared before the song so that the hooks exist when the song is created. The destructor
    // body deletes the song while they are still alive.
    CSongHooks m_hooks;
    CSeq* m_pSeq;
};

TEST_F(Track, ANumberIsTakenOnce)
{
    CTrack* pFirst = CTrack::Create(m_pSeq, 3);
    ASSERT_NE(nullptr, pFirst);
    // A taken or negative number gives null, and the count of 1 below shows that a refused
    // creation leaves no entry in the dictionary.
    EXPECT_EQ(nullptr, CTrack::Create(m_pSeq, 3));
    EXPECT_EQ(nullptr, CTrack::Create(m_pSeq, -1));
    EXPECT_EQ(pFirst, m_pSeq->GetTrack(3));
    EXPECT_EQ(1, m_pSeq->GetTrackDict().GetCount());
}

// A track whose automation set cannot be made leaves nothing registered.
TEST_F(Track, ATrackThatCannotBeFinishedLeavesNothingBehind)
{
    g_hooks.bFailSet = true;
    EXPECT_EQ(nullptr, CTrack::Create(m_pSeq, 4));
    EXPECT_EQ(nullptr, m_pSeq->GetTrack(4));
    // The track is registered before its automation set is made, so the failure has to undo that:
    // the add is followed by a matching remove.
    EXPECT_EQ((std::vector<std::string>{"add #4", "remove #4"}), g_hooks.lines);
    EXPECT_EQ(0, g_hooks.nSets);
}

TEST_F(Track, CountsFollowTheTracksThroughEveryMove)
{
    CTrack* pOne = CTrack::Create(m_pSeq, 1);
    CTrack* pTwo = CTrack::Create(m_pSeq, 2);
    pOne->GetProps().SetSolo(TRUE);
    pOne->SetMute(TRUE);
    pOne->GetProps().SetRecordArm(TRUE);
    pTwo->SetMute(TRUE);
    // One solo, one arm and two mutes, so the last number is the mute count.
    ASSERT_EQ((std::vector<int>{1, 1, 2}), SeqCounts(m_pSeq));

    CSeq* pOther = CSeq::Create();
    // The steps build on each other and must run in this order: the copy made as number 6 by the
    // second step is the track that the fourth moves to the other song.
    const struct
    {
        const char* szStep;
        std::function<void()> step;
    } steps[] = {
        {"renumber", [&] { EXPECT_EQ(S_OK, pOne->SetNumber(5)); }},
        {"duplicate", [&] { EXPECT_NE(nullptr, pOne->Duplicate(m_pSeq, 0, 1, 0, 6, 0)); }},
        {"swap", [&] { pOne->SwapWith(pTwo); }},
        {"move", [&] { m_pSeq->GetTrack(6)->MoveToSeq(pOther); }},
        {"delete", [&] { CTrack::Delete(pOne); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.szStep);
        s.step();
        // Both songs are checked after each step and not just at the end, so a count that goes
        // wrong in one step and is evened out by a later one is still noticed.
        EXPECT_EQ(CountFlags(m_pSeq), SeqCounts(m_pSeq));
        EXPECT_EQ(CountFlags(pOther), SeqCounts(pOther));
    }
    // The moved copy was made from the first track while it was soloed, armed and muted, and it
    // brought all three into a song that had no tracks before.
    EXPECT_EQ((std::vector<int>{1, 1, 1}), SeqCounts(pOther));
    CSeq::Destroy(pOther);
}

TEST_F(Track, RenumberingRefusesWhatWouldBreakTheDictionary)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, 1);
    CTrack::Create(m_pSeq, 2);
    CTrack* pBus = CTrack::Create(m_pSeq, CTrack::kBusTrackNumber);
    ASSERT_TRUE(pBus->SetBusTrack(TRUE));
    // Being the bus track is tied to kBusTrackNumber, so a track with number 1 cannot become it.
    // For the same reason the bus track cannot be renumbered in the cases below.
    EXPECT_FALSE(pTrack->SetBusTrack(TRUE));

    // The case that succeeds comes last, because the others expect the track to be number 1 still.
    // Asking for the number it already has is no error but reports S_FALSE.
    const struct
    {
        const char* szName;
        CTrack* pTrack;
        int nNumber;
        HRESULT hr;
        int nNumberAfter;
    } cases[] = {
        {"negative", pTrack, -1, E_FAIL, 1},
        {"taken", pTrack, 2, E_FAIL, 1},
        {"own number", pTrack, 1, S_FALSE, 1},
        {"bus track elsewhere", pBus, 9, E_FAIL, CTrack::kBusTrackNumber},
        {"free", pTrack, 7, S_OK, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        // Emptied for each case, so the comparison after the loop sees only the lines of the last,
        // successful renumbering.
        g_hooks.lines.clear();
        EXPECT_EQ(c.hr, c.pTrack->SetNumber(c.nNumber));
        EXPECT_EQ(c.nNumberAfter, c.pTrack->GetNumber());
        EXPECT_EQ(c.pTrack, m_pSeq->GetTrack(c.nNumberAfter));
    }
    EXPECT_EQ(nullptr, m_pSeq->GetTrack(1));
    EXPECT_EQ((std::vector<std::string>{"renumber 1 #7", "set renumber #7"}), g_hooks.lines);
}

// Two streams of one clip are copied together, once, and keep sharing a clip in the copy.
TEST_F(Track, DuplicateCopiesEachSharedClipOnce)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, 1);
    CStream* pFirst = AddStream(pTrack, 0, 480);
    IClip* pClip = pFirst->GetClip();
    // Makes a second stream on the clip of the first. GetClip returned a reference, which is
    // released once the linked stream exists.
    ASSERT_NE(nullptr, pFirst->Duplicate(pTrack, CStream::kDupLinked, pClip));
    pClip->Release();
    AddStream(pTrack, 960, 480);

    CTrack* pCopy = pTrack->Duplicate(m_pSeq, 2, 1, 0, 2, 0);
    ASSERT_NE(nullptr, pCopy);
    ASSERT_EQ(3, pCopy->GetStreamArray().GetCount());
    std::vector<GUID> clips;   // distinct clip ids of the copy
    for (int i = 0; i < 3; ++i) {
        const GUID id = pCopy->GetStreamArray().GetAt(i)->GetClipGuid();
        // Gathers each id once. Three streams yield two ids, since the linked pair shares one in
        // the copy too, and none of them may be the original's id, or editing the copy would
        // change the source.
        if (std::find(clips.begin(), clips.end(), id) == clips.end())
            clips.push_back(id);
        EXPECT_NE(id, pFirst->GetClipGuid());
    }
    EXPECT_EQ(2u, clips.size());
    EXPECT_EQ(2, g_hooks.nSets);
}

TEST_F(Track, SortingPutsLongerClipsFirstAmongEqualStarts)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, 1);
    // Added out of order on purpose. Sorting goes by start, 0, 0, 480, 960, and of the two streams
    // at 0 the one of 400 ticks comes before the one of 100.
    CStream* pLate = AddStream(pTrack, 960, 100);
    CStream* pShort = AddStream(pTrack, 0, 100);
    CStream* pLong = AddStream(pTrack, 0, 400);
    CStream* pMiddle = AddStream(pTrack, 480, 10);
    pTrack->SortStreams();
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    EXPECT_EQ((std::vector<CStream*>{pLong, pShort, pMiddle, pLate}),
              (std::vector<CStream*>{streams.GetAt(0), streams.GetAt(1), streams.GetAt(2),
                                     streams.GetAt(3)}));
}

TEST_F(Track, APortSwitchBetweenMidiAndAudioNeedsAnEmptyTrack)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, 1, 2);
    AddStream(pTrack, 0, 10);
    // A negative port would turn this MIDI track into an audio track while it still holds a
    // stream, so the call leaves port 2 unchanged. Port 5 stays on the MIDI side and is accepted.
    pTrack->SetPort(-2);
    EXPECT_EQ(2, pTrack->GetProps().GetPort());
    pTrack->SetPort(5);
    EXPECT_EQ(5, pTrack->GetProps().GetPort());
}

TEST_F(Track, TheNearestStreamWithinAMeasureIsFound)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, 1);
    CStream* pStream = AddStream(pTrack, 0, 3840);   // one 4/4 measure
    EXPECT_EQ(pStream, pTrack->GetOrCreateStreamAt(Ticks(1000), -1));
    // Tick 5760 is 1920 past the end of the stream, half a measure, and still finds it. Tick 11520
    // is 7680 past the end, two measures, and finds nothing.
    EXPECT_EQ(pStream, pTrack->GetOrCreateStreamAt(Ticks(3840 + 1920), -1));
    EXPECT_EQ(nullptr, pTrack->GetOrCreateStreamAt(Ticks(3840 * 3), -1));
    // The tick lies inside the stream, but the class asked for does not match. The -1 used above
    // accepts any class.
    EXPECT_EQ(nullptr, pTrack->GetOrCreateStreamAt(Ticks(1000), CStream::kClassAudio));
}

TEST_F(Track, CopiedPropertiesCarryLevelsAndOwnedRecords)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, 1);
    CTrack* pOther = CTrack::Create(m_pSeq, 2);
    pTrack->GetProps().SetVolume(0.5);
    pTrack->SetPanMidi(127);
    pTrack->SetText(1, "Гитара");
    auto* pMap = new CPercussionMap;
    pMap->Bind(36, 7, 0, 0, FALSE);
    pTrack->SetPercussionMap(pMap);

    EXPECT_EQ(S_OK, pTrack->CopyPropertiesTo(pOther));
    // The level crosses over on the 127-step MIDI scale: 0.5 * 127 is 63.5, which becomes 64, so
    // the copy holds about 0.504 and not 0.5. Pan 127 maps to exactly 1.0.
    EXPECT_FLOAT_EQ(64 / 127.0f, static_cast<float>(pOther->GetProps().GetVolume()));
    EXPECT_DOUBLE_EQ(1.0, pOther->GetProps().GetPan());
    EXPECT_EQ(CString("Гитара"), pOther->GetText(1));
    ASSERT_NE(nullptr, pOther->GetPercussionMap());
    // The map must be a second object with the same single binding, so that each track can change
    // or drop its own.
    EXPECT_NE(pMap, pOther->GetPercussionMap());
    EXPECT_EQ(1, pOther->GetPercussionMap()->GetBindingCount());
}

TEST_F(Track, ATrackWithoutLevelsCopiesNone)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, 1);
    CTrack* pOther = CTrack::Create(m_pSeq, 2);
    pOther->GetProps().SetVolume(0.5);
    pOther->SetPanMidi(0);

    // A missing level is copied as missing: the target's own volume and pan are taken away rather
    // than kept.
    EXPECT_EQ(S_OK, pTrack->CopyPropertiesTo(pOther));
    EXPECT_FALSE(pOther->GetProps().IsVolumeGiven());
    EXPECT_FALSE(pOther->GetProps().IsPanGiven());
}

// A parameter collection answering queries from a fixed list; records the queries.
struct CParamEntry
{
    GUID paramId;
    int nIndex;
    IAutomationParam* pParam;
};

class CFakeTrackParams final : public CListParamCollection
{
public:
    std::vector<CParamEntry> m_entries;

private:
    std::vector<IAutomationParam*> Matches(const CParamQuery& q) const override
    {
        // An index of -1 in the query matches every entry with the right id. Entries hold plain
        // pointers, so the parameters must outlive the collection's use.
        std::vector<IAutomationParam*> found;
        for (const CParamEntry& e : m_entries)
            if (e.paramId == q.paramId && (q.nIndex == -1 || q.nIndex == e.nIndex))
                found.push_back(e.pParam);
        return found;
    }
};

class CStubParam final : public CUnknownImpl<IAutomationParam>
{
public:
    HRESULT BeginEdit() override { return S_OK; }
    HRESULT EndEdit() override { return S_OK; }
    HRESULT SetValue(LONG, double) override { return S_OK; }
    HRESULT GetValue(double* p) override { *p = 0; return S_OK; }
    HRESULT GetValueAt(LONGLONG, double* p) override { *p = 0; return S_OK; }
    HRESULT GetState(LONG* p) override { *p = 0; return S_OK; }
    HRESULT SetState(LONG) override { return S_OK; }
};

// The look-up lambdas capture nothing, so they reach the collection of the running test through
// this pointer. It has to be set before the look-up is installed.
CFakeTrackParams* g_pParams = nullptr;

constexpr GUID kMidiMute = {0x8F81D335, 0xCBC4, 0x415A,
                            {0x8B, 0x7D, 0x87, 0x53, 0x14, 0x4D, 0x5D, 0x7D}};
constexpr GUID kAudioMute = {0xB7BDD951, 0x001C, 0x11D4,
                             {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

// Mute follows the port's side; a port change drops the cached object.
TEST_F(Track, ParametersAreLookedUpByTheTracksSide)
{
    CFakeTrackParams params;
    // The collection lives on the stack. This extra reference keeps the callers' releases from
    // bringing its count down to zero.
    params.AddRef();
    CStubParam midiMute, audioMute;
    params.m_entries = {{kMidiMute, 0, &midiMute}, {kAudioMute, 0, &audioMute}};
    g_pParams = &params;
    SetDocParamCollectionLookup([](CAudDocument*) -> IDocParamCollection* {
        g_pParams->AddRef();
        return g_pParams;
    });

    CTrack* pTrack = CTrack::Create(m_pSeq, 1, 0);
    IAutomationParam* pMute = pTrack->GetMuteParam();
    EXPECT_EQ(&midiMute, pMute);
    pMute->Release();
    // The track has no streams, so the change to the audio side is allowed, and the next query
    // must use the other id instead of returning the MIDI mute found earlier.
    pTrack->SetPort(-2);
    pMute = pTrack->GetMuteParam();
    EXPECT_EQ(&audioMute, pMute);
    pMute->Release();
    EXPECT_EQ(nullptr, pTrack->GetKeyOffsetParam());
    // The track is deleted only later, with the fixture, while the parameters are locals of this
    // test, so it has to let go of them here.
    EXPECT_EQ(0, pTrack->ReleaseParams());
    SetDocParamCollectionLookup(nullptr);
}

// Deleting a track lowers the muted count by the user's mute alone and asks the song's
// parameters nothing: reading its mute parameter would make every automation set the song
// still defers, and closing a song deletes each of its tracks.
TEST_F(Track, DeletingATrackAsksForNoParameter)
{
    CFakeTrackParams params;
    params.AddRef();
    CStubParam mute;
    params.m_entries = {{kMidiMute, 0, &mute}};
    g_pParams = &params;
    // Static so that the lambda can count without a capture.
    static int s_nLookUps = 0;
    SetDocParamCollectionLookup([](CAudDocument*) -> IDocParamCollection* {
        ++s_nLookUps;
        g_pParams->AddRef();
        return g_pParams;
    });
    CTrack* pTrack = CTrack::Create(m_pSeq, 1, 0);
    pTrack->SetMute(TRUE);
    ASSERT_EQ(1, m_pSeq->GetMutedCount());
    // Creating and muting the track may have looked up parameters; only the deletion is to be
    // measured.
    s_nLookUps = 0;
    CTrack::Delete(pTrack);
    EXPECT_EQ(0, s_nLookUps);
    EXPECT_EQ(0, m_pSeq->GetMutedCount());
    SetDocParamCollectionLookup(nullptr);
}

// Live sends and track states reach the driver, track number first, only for the play song.
TEST_F(Track, OnlyThePlaySequenceReachesTheDriver)
{
    CSeq* pOther = CSeq::Create();
    m_hooks.m_transport.m_pPlaySeq = m_pSeq;
    for (CSeq* pSeq : {m_pSeq, pOther}) {
        SCOPED_TRACE(pSeq == m_pSeq ? "play sequence" : "other sequence");
        m_hooks.m_transport.m_core.m_calls.clear();
        // Both songs get a track with the same number and the same two calls, so the song is the
        // only difference that can decide whether the driver is reached.
        CTrack* pTrack = CTrack::Create(pSeq, 4);
        pTrack->GetProps().SetKeyOffset(-5);
        pTrack->GetProps().SendLiveController(100, 2, 7);
        const std::vector<CSeqCoreCall> expected = {{"SetTrackKeyOffset", {4, -5}},
                                                    {"SendTrackController", {4, 100, 2, 7}}};
        EXPECT_EQ(pSeq == m_pSeq ? expected : std::vector<CSeqCoreCall>(),
                  m_hooks.m_transport.m_core.m_calls);
    }
    CSeq::Destroy(pOther);
}

}  // namespace

namespace {

// A level parameter: its value and state, and how often a value was set.
struct CLevelParam final : CUnknownImpl<IAutomationParam>
{
    HRESULT BeginEdit() override { return S_OK; }
    HRESULT EndEdit() override { return S_OK; }
    HRESULT SetValue(LONG, double d) override
    {
        dValue = d;
        ++nSets;
        return S_OK;
    }
    HRESULT GetValue(double* p) override
    {
        *p = dValue;
        return S_OK;
    }
    HRESULT GetValueAt(LONGLONG, double* p) override { return GetValue(p); }
    HRESULT GetState(LONG* p) override
    {
        *p = nState;
        return S_OK;
    }
    HRESULT SetState(LONG n) override
    {
        nState = n;
        return S_OK;
    }
    // A value that falls between the steps of the MIDI scale: 0.3 * 127 is 38.1, and 38 / 127 is
    // about 0.299, so a round trip through that scale would show.
    double dValue = 0.3;
    LONG nState = 0;
    int nSets = 0;
};

// The copy's song and the song share the level parameters of one number, as an undo copy's do.
class SharedLevels : public Track
{
protected:
    SharedLevels()
    {
        m_params.AddRef();
        m_params.m_entries = {{PARAMKIND_AudioVolume, 0, &m_volume}, {PARAMKIND_AudioPan, 0, &m_pan}};
        g_pParams = &m_params;
        // The document passed in is ignored, so tracks of both songs are given the same two
        // parameter objects.
        SetDocParamCollectionLookup([](CAudDocument*) -> IDocParamCollection* {
            g_pParams->AddRef();
            return g_pParams;
        });
    }
    ~SharedLevels() override
    {
        // The order matters: the copy goes first, then the song's track drops its cached
        // parameters while the members are still alive. The base fixture deletes the song only
        // after those members are gone. The swapping test deletes its track itself, hence the
        // check for null.
        CSeq::Destroy(m_pCopy);
        if (CTrack* pTrack = m_pSeq->GetTrack(1))
            pTrack->ReleaseParams();
        SetDocParamCollectionLookup(nullptr);
        g_pParams = nullptr;
    }

    CFakeTrackParams m_params;
    CLevelParam m_volume;
    CLevelParam m_pan;
    CSeq* m_pCopy = CSeq::Create();
};

}  // namespace

// The tracks of a copy of the song share the song's parameters: copying the properties leaves
// the shared levels as they are (no rounding to the MIDI scale, no change of state).
TEST_F(SharedLevels, ACopySharingTheLevelsParametersLeavesThemAlone)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, 1, -1);
    CTrack* pCopied = CTrack::Create(m_pCopy, 1, -1);
    ASSERT_NE(nullptr, pTrack);
    ASSERT_NE(nullptr, pCopied);
    ASSERT_TRUE(pTrack->GetProps().SharesLevelsWith(pCopied->GetProps()));

    EXPECT_EQ(S_OK, pTrack->CopyPropertiesTo(pCopied));
    // Counts the writes themselves, so writing the same value back would fail as well. The exact
    // comparison with 0.3 rules out rounding.
    EXPECT_EQ(0, m_volume.nSets + m_pan.nSets);
    EXPECT_EQ(0.3, pCopied->GetProps().GetVolume());
}

// An undo copy keeps the levels its original had when it was made. A command sets the copy's
// volume, which the first swap brings into the song; swapping back (undo) gives the shared
// parameters the original's values and states (a level of the track's own, or none), and
// swapping again (redo) the command's.
TEST_F(SharedLevels, SwappingWithAnUndoCopyExchangesTheSharedLevels)
{
    for (const LONG nState : {CTrackProps::kLevelFixed, CTrackProps::kLevelOpen}) {
        SCOPED_TRACE(nState == CTrackProps::kLevelFixed ? "a level of its own" : "no level of its own");
        m_volume.nState = m_pan.nState = nState;
        m_volume.dValue = 0.3;
        m_pan.dValue = 0.7;
        CTrack* pTrack = CTrack::Create(m_pSeq, 1, -1);
        CTrack* pCopied = CTrack::Create(m_pCopy, 1, -1);
        ASSERT_NE(nullptr, pTrack);
        ASSERT_NE(nullptr, pCopied);
        // The copy takes note of 0.3 and 0.7 and their states here, before the command changes the
        // volume. Undo below depends on these notes, as the shared parameters hold only one value
        // at a time.
        ASSERT_EQ(S_OK, pTrack->CopyPropertiesTo(pCopied));
        pCopied->GetProps().SetVolume(64 / 127.0);
        pTrack->SwapWith(pCopied);
        EXPECT_EQ(64 / 127.0, m_volume.dValue);
        // Holds for both starting states: the command's volume is a level of the track's own even
        // where the original had none.
        EXPECT_TRUE(pTrack->GetProps().IsVolumeGiven());

        pTrack->SwapWith(pCopied);
        EXPECT_EQ(0.3, m_volume.dValue);
        // Undo has to bring back the state as well as the value. With the value alone, a track
        // that had no level of its own would now appear to have one.
        EXPECT_EQ(nState, m_volume.nState);
        EXPECT_EQ(nState == CTrackProps::kLevelFixed, pTrack->GetProps().IsVolumeGiven());
        EXPECT_EQ(0.7, m_pan.dValue);
        EXPECT_EQ(nState, m_pan.nState);

        pTrack->SwapWith(pCopied);
        EXPECT_EQ(64 / 127.0, m_volume.dValue);
        // Redo restores the fixed state along with 64 / 127. The pan, which the command did not
        // touch, keeps its 0.7 and its starting state through all three swaps.
        EXPECT_EQ(CTrackProps::kLevelFixed, m_volume.nState);
        EXPECT_EQ(0.7, m_pan.dValue);
        EXPECT_EQ(nState, m_pan.nState);
        // Each round creates number 1 again in both songs, so the tracks of this round must go
        // first, along with the parameters they hold.
        pTrack->ReleaseParams();
        CTrack::Delete(pTrack);
        CTrack::Delete(pCopied);
    }
}
