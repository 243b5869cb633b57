/*
 * Checks what moves or is copied between tracks: MIDI events, parameter states, MIDI effects with
 * their saved states, and old envelope records read from bytes into new streams. The tests start
 * from the song and track made by the Transfers fixture, build their input there, call one
 * transfer on a track, and compare both the receiving and the giving side. Fakes for plug-in
 * chains, inserts, parameters and connections reach the model through hooks held outside the song.
 * These hooks have to be set before the model asks for such an object, and are reset to null
 * afterwards so that later tests don't meet them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "FakeParamConnection.h"
#include "FakeSeqAudBridge.h"
#include "FakeTrackParams.h"
#include "foundation/Dict.h"
#include "foundation/FaderLaw.h"
#include "model/Clip.h"
#include "model/DocParams.h"
#include "model/MidiFx.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "model/tests/TestAudio.h"
#include "model/tests/TestTicks.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/audioengine/ParamTargets.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Persist.h"
#include "platform/base/Stream.h"

namespace {

// Fills in the part that most parameter ids here share, so that only the first field has to be
// given. CLoggedConnection::Name compares against ids built the same way.
constexpr GUID ParamGuid(DWORD d1)
{
    return {d1, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
}

// A song deleted with the test.
class Transfers : public ::testing::Test
{
protected:
    Transfers() : m_pSeq(CSeq::Create()), m_pTrack(CTrack::Create(m_pSeq, 1)) {}
    // Runs after the destructor of a derived fixture, so hooks removed there are already gone when
    // the song is destroyed.
    ~Transfers() override { CSeq::Destroy(m_pSeq); }

    ITimeConvert* Conv() const { return m_pTrack->GetTimeBase(); }
    CXTime Ticks(int nTicks) const { return CXTime(Conv(), nTicks); }

    // Has to stay declared before m_pTrack: members are initialised in this order, and
    // CTrack::Create needs the finished song.
    CSeq* m_pSeq;
    CTrack* m_pTrack;
};

// Moving events ---------------------------------------------------------------------------

struct CMidi
{
    int nTick;      // absolute
    int nKind;
    int nChannel;
    int nNumber;    // controller number; the key of a note
};

// Makes a clip starting at nStart from events given in absolute ticks. The events are appended in
// list order, so the caller has to list them by rising time.
CStream* MakeMidiStream(CTrack* pTrack, int nStart, const std::vector<CMidi>& events)
{
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    pStream->SetStart(CXTime(pTrack->GetTimeBase(), nStart));
    for (const CMidi& m : events) {
        CEvent event;
        if (m.nKind == CEvent::Note) {
            event.SetKind(CEvent::Note, m.nTick);
            event.SetKey(m.nNumber);
            event.SetDuration(10);
        } else {
            // InitChannelEvent takes no time, so the tick is set in a second step; for a note
            // SetKind takes it directly. The controller value is 64 throughout, as these tests
            // compare only place and channel.
            event.InitChannelEvent(m.nKind, m.nNumber, 64);
            event.SetTimeFromTickValue(m.nTick);
        }
        event.SetChannel(m.nChannel);
        EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
    }
    // Set after the events are in, and long enough to hold the latest one used here, at tick 1200.
    pStream->SetLength(CXTime(pTrack->GetTimeBase(), 2000));
    return pStream;
}

// Absolute ticks of the stream's events, each with its channel as hundreds of thousands.
std::vector<int> Placed(CStream* pStream)
{
    std::vector<int> placed;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        LONGLONG nAbs = 0;
        const CEvent* pEvent = pStream->GetEventAbsUTicks(i, &nAbs);
        // Dividing by kTick brings the finer units back to ticks. A channel 3 event at tick 450
        // becomes 300450. The two parts stay apart as long as ticks are below 100000.
        placed.push_back(pEvent->GetChannel() * 100000 + static_cast<int>(nAbs / kTick));
    }
    return placed;
}

// Two clips of one track: controller 7 on channels 3 and 2, controller 10, a note, and events
// outside the range.
TEST_F(Transfers, MovedEventsLeaveBothClipsForOneSortedStream)
{
    const struct
    {
        const char* szName;
        int nKind, nNumber, nChannel, nFrom, nTo;
        // Written in the form Placed returns: moved is the new stream, the other two are what
        // stays in the first and second clip.
        std::vector<int> moved, leftFirst, leftSecond;
        int nEventsEnd;   // ticks
    } cases[] = {
        {"controller 7 of channel 3", CEvent::Control, 7, 3, 0, 1000,
         {300100, 300450, 300500}, {200200, 300300}, {300460, 301200}, 500},
        {"every channel", CEvent::Control, 7, -1, 0, 1000,
         {300100, 200200, 300450, 300500}, {300300}, {300460, 301200}, 500},
        {"both ends of the range count", CEvent::Control, 7, 3, 100, 450,
         {300100, 300450}, {200200, 300300, 300500}, {300460, 301200}, 450},
        {"a clip whose events end on the range start", CEvent::Control, 7, 3, 500, 1000,
         {300500}, {300100, 200200, 300300}, {300450, 300460, 301200}, 500},
        {"notes by kind alone", CEvent::Note, 99, 3, 0, 1000,
         {300460}, {300100, 200200, 300300, 300500}, {300450, 301200}, 470},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        // A new track for each case, because the move changes the clips. It is deleted at the end
        // of the loop, before number 2 is used again.
        CTrack* pTrack = CTrack::Create(m_pSeq, 2);
        CStream* pFirst = MakeMidiStream(pTrack, 0, {{100, CEvent::Control, 3, 7},
                                                     {200, CEvent::Control, 2, 7},
                                                     {300, CEvent::Control, 3, 10},
                                                     {500, CEvent::Control, 3, 7}});
        // Starts inside the first clip's span, so the results have to be merged by time: 450 from
        // here belongs between 100 and 500 from the first clip. The event at 1200 lies past the
        // ranges used.
        CStream* pSecond = MakeMidiStream(pTrack, 400, {{450, CEvent::Control, 3, 7},
                                                        {460, CEvent::Note, 3, 60},
                                                        {1200, CEvent::Control, 3, 7}});
        // A matching controller at tick 150 in a stretched clip. It has to stay even where the
        // range covers it, so this clip is expected unchanged in all cases.
        CStream* pStretched = MakeMidiStream(pTrack, 0, {{150, CEvent::Control, 3, 7}});
        pStretched->EnsureLoopRemix()->m_bStretched = TRUE;

        // Channel -1 matches any channel, and both range ends are included. For notes the number
        // is ignored: the case asks for 99 and still moves the note with key 60.
        CStream* pNew = pTrack->MoveEventsToNewStream(c.nKind, c.nNumber, c.nChannel,
                                                      Ticks(c.nFrom), Ticks(c.nTo));

        ASSERT_NE(nullptr, pNew);
        // The three clips made above plus the new stream; clips that lost events are not removed.
        EXPECT_EQ(4, pTrack->GetStreamArray().GetCount());
        EXPECT_EQ(c.moved, Placed(pNew));
        EXPECT_EQ(c.leftFirst, Placed(pFirst));
        EXPECT_EQ(c.leftSecond, Placed(pSecond));
        EXPECT_EQ((std::vector<int>{300150}), Placed(pStretched));
        // The clip ends one unit, less than a tick, after the end of its last event. For the moved
        // note that is 460 plus its duration of 10, so 470 ticks and one unit.
        EXPECT_EQ(c.nEventsEnd * kTick + 1, pNew->GetClipEnd().GetTicks());
        CTrack::Delete(pTrack);
    }
}

// A clip linked to another track's clip takes its own copy before it loses events.
TEST_F(Transfers, LinkedClipsKeepTheirEvents)
{
    CTrack* pOther = CTrack::Create(m_pSeq, 2);
    CStream* pSource = MakeMidiStream(m_pTrack, 0, {{100, CEvent::Control, 0, 7},
                                                    {200, CEvent::Control, 0, 1}});
    CStream* pLinked = pSource->Duplicate(pOther, CStream::kDupLinked, nullptr);
    ASSERT_NE(nullptr, pLinked);
    // The clips must really share one buffer at the start, or the last check would hold even if
    // the move took no copy.
    ASSERT_EQ(pSource->GetEventBuffer(), pLinked->GetEventBuffer());

    CStream* pNew = m_pTrack->MoveEventsToNewStream(CEvent::Control, 7, -1, Ticks(0), Ticks(500));

    // Channel 0 adds nothing in Placed, so these are plain ticks. The linked clip still has 100,
    // which an edit of the shared buffer would have removed there too.
    EXPECT_EQ((std::vector<int>{100}), Placed(pNew));
    EXPECT_EQ((std::vector<int>{200}), Placed(pSource));
    EXPECT_EQ((std::vector<int>{100, 200}), Placed(pLinked));
}

// Parameter states ------------------------------------------------------------------------

TEST_F(Transfers, ParameterStatesAndValuesReachTheMatchingParameters)
{
    constexpr GUID kVolume = ParamGuid(0xB7BDD94F);
    constexpr GUID kPan = ParamGuid(0xB7BDD950);
    constexpr GUID kController = ParamGuid(0xB7BDD95B);
    CTrack* pOther = CTrack::Create(m_pSeq, 2);
    SetDocParamCollectionLookup(LookUpTrackParams);
    // The lookup is installed but this test hasn't given it any parameters yet, and the copy has
    // to report that as a failure.
    EXPECT_EQ(E_FAIL, m_pTrack->CopyParamStatesTo(pOther));

    CTrackParams params;
    g_pTrackParams = &params;
    // Arguments are the id, the index, the value and the state. Sources and targets start with
    // opposite states, so a state of 0 has to be written just as a state of 1 does.
    CStateParam volume(kVolume, -1, 0.25, 1), pan(kPan, -1, 0.75, 0);
    CStateParam controller7(kController, 7, 0.5, 1), controller10(kController, 10, 0.1, 1);
    // Has the same id and index as volume, but with false as its last argument. If it took part in
    // the copy, the target would get a second pair of calls or end with 0.9.
    CStateParam unnamed(kVolume, -1, 0.9, 1, false);
    CStateParam otherVolume(kVolume, -1, 0.0, 0), otherPan(kPan, -1, 0.0, 1);
    CStateParam other7(kController, 7, 0.0, 0);
    // The first number of a pair is the track number: 1 for the source, 2 for the target.
    // Controller 10 has no partner on track 2, and the copy still returns S_OK.
    params.m_params = {{1, &volume}, {1, &unnamed}, {1, &pan}, {1, &controller7},
                       {1, &controller10}, {2, &otherVolume}, {2, &otherPan}, {2, &other7}};

    EXPECT_EQ(S_OK, m_pTrack->CopyParamStatesTo(pOther));

    const struct
    {
        const char* szName;
        const CStateParam& param;
        double dValue;
        LONG nState;
    } expected[] = {
        {"volume", otherVolume, 0.25, 1},
        {"pan", otherPan, 0.75, 0},
        {"controller 7", other7, 0.5, 1},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.szName);
        EXPECT_DOUBLE_EQ(e.dValue, e.param.m_dValue);
        EXPECT_EQ(e.nState, e.param.m_nState);
        // One call of each sort, the state before the value. The exact list also catches a
        // parameter that is written twice.
        EXPECT_EQ((std::vector<std::string>{"state", "value 0"}), e.param.m_calls);
    }
    // The source is only read; a logged call here would mean the copy wrote back to it.
    EXPECT_TRUE(volume.m_calls.empty());
    // params is a local object, so the global pointer to it has to be cleared before the test
    // returns.
    g_pTrackParams = nullptr;
    SetDocParamCollectionLookup(nullptr);
}

// MIDI effects ----------------------------------------------------------------------------

constexpr CLSID kEcho = {0x11111111, 0, 0, {1}};
constexpr CLSID kArpeggio = {0x22222222, 0, 0, {2}};
constexpr CLSID kUncreatable = {0x33333333, 0, 0, {3}};
constexpr CLSID kMute = {0x44444444, 0, 0, {4}};

// A plug-in whose state is one text, saved as a length and its bytes.
class CFakePlugIn final : public CUnknownImpl<IPersistStream>
{
public:
    // The two flags give the two ways a state can be unavailable: without bPersists the plug-in
    // denies having IPersistStream, and without bSaves it offers the interface but Save fails.
    CFakePlugIn(const CLSID& clsid, std::string state, bool bPersists = true, bool bSaves = true)
        : m_clsid(clsid), m_state(std::move(state)), m_bPersists(bPersists), m_bSaves(bSaves)
    {
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        // The class does derive from IPersistStream, so the base would hand it out; it has to be
        // refused here first. As COM requires, the out pointer is null on failure.
        if (!m_bPersists && riid == IID_IPersistStream) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return CUnknownImpl<IPersistStream>::QueryInterface(riid, ppv);
    }
    HRESULT GetClassID(CLSID* p) override { *p = m_clsid; return S_OK; }
    HRESULT IsDirty() override { return S_FALSE; }
    // Reads back what Save wrote: a four-byte length, then that many bytes. "delay 120" is stored
    // as 9 and nine bytes. Fewer bytes than announced give E_FAIL.
    HRESULT Load(IStream* pStm) override
    {
        DWORD nLength = 0;
        pStm->Read(&nLength, sizeof(nLength), nullptr);
        m_state.assign(nLength, '\0');
        ULONG nRead = 0;
        pStm->Read(m_state.data(), nLength, &nRead);
        return nRead == nLength ? S_OK : E_FAIL;
    }
    HRESULT Save(IStream* pStm, BOOL) override
    {
        // Fails before anything is written, so the stream holds no half-saved state.
        if (!m_bSaves)
            return E_FAIL;
        const DWORD nLength = static_cast<DWORD>(m_state.size());
        pStm->Write(&nLength, sizeof(nLength), nullptr);
        return pStm->Write(m_state.data(), nLength, nullptr);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

    CLSID m_clsid;
    std::string m_state;
    bool m_bPersists;
    bool m_bSaves;
};

// A chain that makes plug-ins from their class ids, all but kUncreatable.
class CFakeMidiChain final : public CUnknownImpl<IFxChain>
{
public:
    ~CFakeMidiChain() override
    {
        // Gives back the chain's own reference to each plug-in, including those a test put
        // straight into m_plugIns.
        for (CFakePlugIn* p : m_plugIns)
            p->Release();
    }
    int GetCount() override { return static_cast<int>(m_plugIns.size()); }
    HRESULT OnTrackNumberChanged(int) override { return S_OK; }
    HRESULT Insert(int nIndex, const CFxInfo* pInfo) override
    {
        // An index equal to the count is allowed and appends.
        if (nIndex < 0 || nIndex > GetCount() || pInfo->clsid == kUncreatable)
            return E_FAIL;
        // A new plug-in starts with an empty state, so "mute:" from Describe means that it was
        // made but no state was loaded into it.
        m_plugIns.insert(m_plugIns.begin() + nIndex, new CFakePlugIn(pInfo->clsid, ""));
        return S_OK;
    }
    BOOL GetInfo(int nIndex, CFxInfo* pInfo) override
    {
        *pInfo = CFxInfo();
        if (nIndex < 0 || nIndex >= GetCount())
            return FALSE;
        pInfo->clsid = m_plugIns[nIndex]->m_clsid;
        return TRUE;
    }
    // QueryInterface adds a reference on success, which the caller has to release. For an index
    // out of range the out pointer stays null.
    BOOL GetUnknown(int nIndex, IUnknown** ppUnknown) override
    {
        *ppUnknown = nullptr;
        if (nIndex < 0 || nIndex >= GetCount())
            return FALSE;
        return SUCCEEDED(m_plugIns[nIndex]->QueryInterface(IID_IUnknown,
                                                            reinterpret_cast<void**>(ppUnknown)));
    }
    // Gives one "name:state" text per plug-in in chain order, so a single comparison covers order,
    // class and state.
    std::vector<std::string> Describe() const
    {
        std::vector<std::string> out;
        for (const CFakePlugIn* p : m_plugIns) {
            const char* szName = p->m_clsid == kEcho       ? "echo"
                                 : p->m_clsid == kArpeggio ? "arpeggio"
                                 : p->m_clsid == kMute     ? "mute"
                                                           : "other";
            out.push_back(std::string(szName) + ":" + p->m_state);
        }
        return out;
    }

    std::vector<CFakePlugIn*> m_plugIns;   // one reference each
};

class CFakeMidiInsert final : public CUnknownImpl<IFxInsert>
{
public:
    // Adds no reference, and the chain is a member of the insert, so the pointer is good only as
    // long as the insert lives.
    IFxChain* GetChain() override { return &m_chain; }
    int GetValue() override { return m_nValue; }
    void SetValue(int nValue) override { m_nValue = nValue; }
    CFakeMidiChain m_chain;
    int m_nValue = 0;
};

// Makes a new insert on each call, whichever song asks, and hands its first reference to the
// caller.
HRESULT MakeMidiInsert(CSeq*, IFxInsert** pp)
{
    *pp = new CFakeMidiInsert;
    return S_OK;
}

class TransfersWithEffects : public Transfers
{
protected:
    TransfersWithEffects() { CMidiFxFactory::Install(MakeMidiInsert, nullptr); }
    ~TransfersWithEffects() override { CMidiFxFactory::Install(nullptr, nullptr); }

    // Gets the track's chain, creating the insert if there is none. The insert's reference is
    // released at once, so the returned pointer relies on the track keeping its insert. The cast
    // holds because MakeMidiInsert is the installed factory.
    static CFakeMidiChain* ChainOf(CTrack* pTrack)
    {
        IFxInsert* pInsert = nullptr;
        IFxChain* pChain = nullptr;
        if (!pTrack->GetProps().GetMidiFxInsert(&pInsert, &pChain, TRUE, nullptr))
            return nullptr;
        pInsert->Release();
        return static_cast<CFakeMidiChain*>(pChain);
    }
};

TEST_F(TransfersWithEffects, PlugInsAreCopiedWithTheirStates)
{
    const struct
    {
        const char* szName;
        // Made with new while the table is built; each plug-in passes to the chain of its case's
        // source track.
        std::vector<CFakePlugIn*> source;
        BOOL bResult;
        std::vector<std::string> copied;
    } cases[] = {
        {"two plug-ins", {new CFakePlugIn(kEcho, "delay 120"), new CFakePlugIn(kArpeggio, "up")},
         TRUE, {"echo:delay 120", "arpeggio:up"}},
        {"one the other chain cannot make is passed over",
         {new CFakePlugIn(kEcho, "delay 60"), new CFakePlugIn(kUncreatable, "x")},
         TRUE, {"echo:delay 60"}},
        {"one without a saved state stops the copy",
         {new CFakePlugIn(kEcho, "a"), new CFakePlugIn(kMute, "b", false),
          new CFakePlugIn(kArpeggio, "c")},
         FALSE, {"echo:a", "mute:"}},
        {"one whose state fails to save stops the copy",
         {new CFakePlugIn(kEcho, "a"), new CFakePlugIn(kMute, "b", true, false),
          new CFakePlugIn(kArpeggio, "c")},
         FALSE, {"echo:a", "mute:"}},
    };
    // Two new track numbers per case, 10 and 11, then 12 and 13, clear of the fixture's track 1.
    int nNumber = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        CTrack* pSource = CTrack::Create(m_pSeq, nNumber++);
        CTrack* pTarget = CTrack::Create(m_pSeq, nNumber++);
        // The chain takes over the references and releases them in its destructor, so the test
        // must not release them itself.
        ChainOf(pSource)->m_plugIns = c.source;

        EXPECT_EQ(c.bResult, pSource->CopyMidiFxTo(pTarget));

        // A plug-in is inserted before its state is fetched. When the state can't be had, the
        // plug-in stays in the target with an empty state and "c" after it is not reached. A
        // plug-in that can't be made is skipped and the result stays TRUE.
        EXPECT_EQ(c.copied, ChainOf(pTarget)->Describe());
        EXPECT_EQ(c.source.size(), ChainOf(pSource)->m_plugIns.size());
    }
}

// A duplicate in another song under the same number gets its effects in that song.
TEST_F(TransfersWithEffects, DuplicatesTakeTheEffectsIntoTheirOwnSong)
{
    ChainOf(m_pTrack)->m_plugIns = {new CFakePlugIn(kEcho, "e")};
    CSeq* pOther = CSeq::Create();
    const struct
    {
        const char* szName;
        CSeq* pDest;
        // With 0 the copy gets the number in nNumber; with 1 it keeps the number of the original.
        int nNumberMode;
        int nNumber;
    } cases[] = {
        {"same song, new number", m_pSeq, 0, 5},
        {"other song, same number", pOther, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        CTrack* pCopy = m_pTrack->Duplicate(c.pDest, 0, 0, c.nNumberMode, c.nNumber, 1);
        ASSERT_NE(nullptr, pCopy);
        EXPECT_EQ((std::vector<std::string>{"echo:e"}), ChainOf(pCopy)->Describe());
        // Both songs have a track 1 in the second case. If the target were looked up in the
        // source's song, the effects would land on the original, which would then list "echo:e"
        // twice.
        EXPECT_EQ((std::vector<std::string>{"echo:e"}), ChainOf(m_pTrack)->Describe());
    }
    CSeq::Destroy(pOther);
}

// An audio bridge keeping the engine's inserts of audio tracks by track number.
struct CInsertBridge final : CNullSeqAudBridge
{
    // Releases the map's references and then the bridge itself, which therefore has to be made
    // with new.
    void Delete() override
    {
        for (auto& entry : inserts)
            entry.second->Release();
        delete this;
    }
    // Returns the same insert for a track number each time, so a setting made through one call is
    // seen by the next. Without bCreate, an unknown track gives false and leaves the out pointers
    // alone.
    bool GetFxInsert(int nTrack, BOOL bCreate, IFxInsert** ppInsert, IFxChain** ppChain) override
    {
        auto it = inserts.find(nTrack);
        if (it == inserts.end()) {
            if (!bCreate)
                return false;
            it = inserts.emplace(nTrack, new CAudFxInsert).first;
        }
        // This reference is for the caller. The one from new stays with the map until Delete.
        it->second->AddRef();
        *ppInsert = it->second;
        *ppChain = it->second->GetChain();
        return true;
    }
    std::map<int, CAudFxInsert*> inserts;   // one reference each
};

// The engine's insert of an audio track passes its setting on; a MIDI insert's stays.
TEST_F(TransfersWithEffects, AnAudioTracksInsertSettingGoesWithIt)
{
    // Set before pSong is created so that this song can get its bridge from it; the fixture's own
    // song was made earlier, without it.
    SetSeqAudBridgeFactory([](CSeq*) -> ISeqAudBridge* { return new CInsertBridge; });
    CSeq* pSong = CSeq::Create();
    const struct
    {
        const char* szName;
        // A port of -1 makes an audio track, 0 a MIDI track.
        int nPort;
        int nCopied;
    } cases[] = {{"audio track", -1, 5}, {"MIDI track", 0, 0}};
    int nNumber = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        CTrack* pSource = CTrack::Create(pSong, nNumber++, c.nPort);
        CTrack* pTarget = CTrack::Create(pSong, nNumber++, c.nPort);
        IFxInsert* pInsert = nullptr;
        IFxChain* pChain = nullptr;
        ASSERT_TRUE(pSource->GetProps().GetMidiFxInsert(&pInsert, &pChain, TRUE, nullptr));
        pInsert->SetValue(5);
        pInsert->Release();

        // Both chains are empty, so TRUE also shows that having no plug-ins is no failure.
        EXPECT_TRUE(pSource->CopyMidiFxTo(pTarget));

        // Asks without creating, so the insert has to exist already as a result of the copy.
        ASSERT_TRUE(pTarget->GetProps().GetMidiFxInsert(&pInsert, &pChain, FALSE, nullptr));
        EXPECT_EQ(c.nCopied, pInsert->GetValue());
        pInsert->Release();
    }
    CSeq::Destroy(pSong);
    SetSeqAudBridgeFactory(nullptr);
}

// Older audio-event envelopes -------------------------------------------------------------

struct COldPoint
{
    LONG nOffset;
    float fValue;
    // Describes the segment from this point to the next. 0 is expected to give a jump, 1, -1 and 9
    // a linear segment, and -2 and 2 the shapes 4 and 8. The last point's code has no effect in
    // the cases here.
    LONG nShape;
};

struct COldEnvelope
{
    // 7 is a volume envelope; the other kinds used here, 2 and 3, are imported as pan.
    DWORD nKind;
    std::vector<COldPoint> points;
};

// Appends the low byte first: 1000 becomes E8 03 00 00.
void PutU32(std::vector<BYTE>& bytes, DWORD n)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(n >> (8 * i)));
}

// Builds a record: the envelope count, then per envelope a 32-byte head of kind, six numbers and
// point count, followed by 12 bytes per point. One envelope with one point takes 4 + 32 + 12 = 48
// bytes. The damaged-record test relies on these offsets.
std::vector<BYTE> OldRecord(const std::vector<COldEnvelope>& envelopes)
{
    std::vector<BYTE> bytes;
    PutU32(bytes, static_cast<DWORD>(envelopes.size()));
    for (const COldEnvelope& e : envelopes) {
        PutU32(bytes, e.nKind);
        for (int i = 0; i < 6; ++i)
            PutU32(bytes, 1000 + i);
        PutU32(bytes, static_cast<DWORD>(e.points.size()));
        for (const COldPoint& p : e.points) {
            PutU32(bytes, static_cast<DWORD>(p.nOffset));
            DWORD nBits = 0;
            // Copies the float's bits unchanged; reading them through a cast pointer would break
            // the language's aliasing rules.
            std::memcpy(&nBits, &p.fValue, sizeof(nBits));
            PutU32(bytes, nBits);
            PutU32(bytes, static_cast<DWORD>(p.nShape));
        }
    }
    return bytes;
}

// An envelope connection that logs the binding calls it is given.
class CLoggedConnection final : public CNullParamConnection
{
public:
    HRESULT GetKind(GUID* p) override { *p = m_kind; return S_OK; }
    HRESULT SetKind(const GUID* p) override
    {
        // Kept as well as logged, so that GetKind answers with the kind set last.
        m_kind = *p;
        return Log("kind " + Name(*p));
    }
    HRESULT SetTarget(const GUID* pType, int nIndex, const GUID* pInstance) override
    {
        // The log only tells whether an instance was given; the id itself is kept here for
        // comparison with the clip's.
        m_instance = *pInstance;
        return Log("target " + Name(*pType) + " " + std::to_string(nIndex) +
                   (*pInstance == GUID_NULL ? "" : " instance"));
    }
    HRESULT SetClass(const GUID* pCategory, const GUID* pClass) override
    {
        return Log("class " + Name(*pCategory) + (*pClass == GUID_NULL ? "" : " class"));
    }
    HRESULT SetParamId(const GUID* p, int n) override
    {
        return Log("param " + Name(*p) + " " + std::to_string(n));
    }
    HRESULT EnableEdit(BOOL bOn) override { return Log("edit " + std::to_string(bOn)); }
    HRESULT Connect() override { return Log("connect"); }

    // Turns ids into short words for the log. An unknown id becomes "?", which no expected list
    // contains, so a wrong id fails the comparison.
    static std::string Name(const GUID& id)
    {
        if (id == ParamGuid(0xB7BDD95F))
            return "stream";
        if (id == GUID{0xF35A36A3, 0x276D, 0x11D4, {0x85, 0x50, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}})
            return "unbound";
        if (id == ParamGuid(0xB7BDD966))
            return "any";
        if (id == ParamGuid(0xB7BDD963))
            return "track";
        if (id == GUID{0x6FA5C1CC, 0x1C8D, 0x11D4, {0x85, 0x4E, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}})
            return "clip";
        if (id == ParamGuid(0xB7BDD94F))
            return "volume";
        if (id == ParamGuid(0xB7BDD950))
            return "pan";
        return "?";
    }
    HRESULT Log(const std::string& str)
    {
        m_calls.push_back(str);
        return S_OK;
    }

    GUID m_kind = GUID_NULL;
    GUID m_instance = GUID_NULL;
    std::vector<std::string> m_calls;
};

HRESULT MakeLoggedConnection(CStream*, IParamConnection** pp)
{
    *pp = new CLoggedConnection;
    return S_OK;
}

class ImportEnvelopes : public Transfers
{
protected:
    ImportEnvelopes()
        : m_audio(44100), m_pFallback(CTrack::Create(m_pSeq, 0))
    {
        // Has to be in place before streams ask for their connections, since the tests cast these
        // to CLoggedConnection.
        CStream::SetEnvelopeConnectionFactory(MakeLoggedConnection);
        m_pAudioStream = CStream::Create(m_pTrack, 0, TRUE);
        CEvent event;
        event.InitAudio(m_audio.Get());
        // Placed away from the song's start, so that point offsets taken as song positions instead
        // of offsets from the event would give wrong nodes.
        event.SetTimeUTicks(960 * kTick);
        EXPECT_TRUE(m_pAudioStream->InsertEventAt(0, event));
        // Where the audio event starts; SampleNodes subtracts it to get positions comparable with
        // the offsets in the record.
        m_pAudioStream->GetEventTickSpan(0, &m_nEventSample, nullptr);
    }
    ~ImportEnvelopes() override { CStream::SetEnvelopeConnectionFactory(nullptr); }

    // Imports for the audio event at index 0. CMemFile needs a writable buffer, hence the copy,
    // and a null pFallback selects m_pFallback.
    BOOL Import(const std::vector<BYTE>& bytes, CTrack* pFallback = nullptr)
    {
        std::vector<BYTE> copy(bytes);
        CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
        return m_pTrack->ImportAudioEnvelopes(m_pAudioStream, 0, file,
                                              pFallback ? pFallback : m_pFallback);
    }
    // Relies on imports adding their stream at the end of the array; null if the track has no
    // streams.
    CStream* LastStream(CTrack* pTrack) const
    {
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        return streams.GetCount() > 0 ? streams.GetAt(streams.GetCount() - 1) : nullptr;
    }

    CTestAudio m_audio;
    // Receives volume envelopes while the song's old-envelope index is empty.
    CTrack* m_pFallback;
    CStream* m_pAudioStream = nullptr;
    LONG m_nEventSample = 0;
};

struct CSampleNodeSeen
{
    LONG nStart;      // samples from the audio event's start
    LONG nDuration;   // samples
    double dStart, dEnd;
    int nShape;
};

// Positions, durations and shapes have to match exactly; the values get a small tolerance because
// they pass through float and double.
bool operator==(const CSampleNodeSeen& a, const CSampleNodeSeen& b)
{
    return a.nStart == b.nStart && a.nDuration == b.nDuration && a.nShape == b.nShape &&
           std::abs(a.dStart - b.dStart) < 1e-6 && std::abs(a.dEnd - b.dEnd) < 1e-6;
}

// GoogleTest finds this by argument type when a comparison fails, so it has to stay in the same
// namespace as the struct.
void PrintTo(const CSampleNodeSeen& n, std::ostream* os)
{
    *os << "{" << n.nStart << ", " << n.nDuration << ", " << n.dStart << ", " << n.dEnd << ", "
        << n.nShape << "}";
}

std::vector<CSampleNodeSeen> SampleNodes(CStream* pStream, LONG nOrigin)
{
    std::vector<CSampleNodeSeen> seen;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CXTime start(pStream->GetTimeBase(), 0);
        const CEvent* pEvent = pStream->GetEventAbsTime(i, start);
        const CShapeEvent* pNode = pEvent->GetShapeEvent();
        // The duration is converted from the node's own start, because how many samples a span of
        // ticks covers depends on where it lies in the song.
        seen.push_back({start.GetSamples(nullptr, 0) - nOrigin,
                        pNode->GetEffectiveDuration().GetSamples(&start, 0), pNode->m_dStartValue,
                        pNode->m_dEndValue, pNode->GetEffectiveShape()});
    }
    return seen;
}

// Pan envelopes (any kind but 7) keep their values; each segment runs to the next point.
TEST_F(ImportEnvelopes, PointsBecomeSegmentsOfTheirShapes)
{
    const struct
    {
        const char* szName;
        std::vector<COldPoint> points;
        // A segment needs two points, so five points give four nodes. After a jump the last point
        // would be lost, so it gets a node of its own with no duration: points at 0 and 500 give
        // jumps at both. A single point is a jump whatever its code.
        std::vector<CSampleNodeSeen> nodes;
    } cases[] = {
        {"one point gives one jump", {{100, 0.5f, 1}}, {{100, 0, 0.5, 0.5, kShapeJump}}},
        {"a linear segment ends on the last point",
         {{0, 0.25f, 1}, {500, 0.75f, 0}}, {{0, 500, 0.25, 0.75, kShapeLinear}}},
        {"a closing jump adds the last point",
         {{0, 0.25f, 0}, {500, 0.75f, 1}},
         {{0, 0, 0.25, 0.25, kShapeJump}, {500, 0, 0.75, 0.75, kShapeJump}}},
        {"shape codes",
         {{0, 0.0f, -2}, {100, 0.5f, 2}, {200, 1.0f, -1}, {300, 0.5f, 9}, {400, 0.0f, 0}},
         {{0, 100, 0.0, 0.5, 4}, {100, 100, 0.5, 1.0, 8}, {200, 100, 1.0, 0.5, kShapeLinear},
          {300, 100, 0.5, 0.0, kShapeLinear}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        // The cases share one track and their streams stay on it, so each compares with the count
        // just before its import.
        const int nBefore = m_pTrack->GetStreamArray().GetCount();
        ASSERT_TRUE(Import(OldRecord({{3, c.points}})));
        ASSERT_EQ(nBefore + 1, m_pTrack->GetStreamArray().GetCount());
        CStream* pEnvelope = LastStream(m_pTrack);
        EXPECT_EQ(c.nodes, SampleNodes(pEnvelope, m_nEventSample));
    }
    // Pan envelopes go to the audio track itself; they touch neither the fallback track nor the
    // index.
    EXPECT_EQ(0, m_pFallback->GetStreamArray().GetCount());
    EXPECT_EQ(0, m_pSeq->GetOldEnvelopeIndex().GetCount());
}

// Volume envelopes are bound to the event's clip and indexed by its audio event; pan
// envelopes are left unbound on the audio track, to be bound by the conversion.
TEST_F(ImportEnvelopes, EnvelopesAreBoundByTheirKind)
{
    ASSERT_TRUE(Import(OldRecord({{7, {{0, 1.0f, 0}}}, {2, {{0, 0.5f, 0}}}})));

    CStream* pVolume = LastStream(m_pFallback);
    CStream* pPan = LastStream(m_pTrack);
    ASSERT_NE(nullptr, pVolume);
    // The audio track already holds the audio stream, so its last stream has to be a different one
    // to prove that an envelope was added.
    ASSERT_NE(m_pAudioStream, pPan);
    // Volume is rescaled: 1.0 in the record becomes 101/127, about 0.795. Pan keeps its 0.5.
    EXPECT_FLOAT_EQ(101.0f / 127.0f,
                    static_cast<float>(pVolume->GetChild(0)->GetShapeEvent()->m_dStartValue));
    EXPECT_DOUBLE_EQ(0.5, pPan->GetChild(0)->GetShapeEvent()->m_dStartValue);

    auto* pVolumeLog = static_cast<CLoggedConnection*>(pVolume->GetParamConnection());
    auto* pPanLog = static_cast<CLoggedConnection*>(pPan->GetParamConnection());
    // The order counts: the binding is set between "edit 1" and "edit 0", and only then is the
    // volume envelope connected. The clip is identified by its instance id, checked below.
    EXPECT_EQ((std::vector<std::string>{"edit 1", "kind stream", "class any",
                                        "target clip -2147483648 instance", "param volume -1",
                                        "edit 0", "connect"}),
              pVolumeLog->m_calls);
    EXPECT_EQ(m_pAudioStream->GetClipGuid(), pVolumeLog->m_instance);
    // Pan is switched to the unbound kind, aimed at track number 1, the audio track's own, and not
    // connected.
    EXPECT_EQ((std::vector<std::string>{"edit 1", "kind stream", "class any", "kind unbound",
                                        "target track 1", "param pan -1", "edit 0"}),
              pPanLog->m_calls);
    // Gives back the reference taken through GetParamConnection above.
    pVolumeLog->Release();
    pPanLog->Release();

    CStream* pIndexed = nullptr;
    EXPECT_TRUE(m_pSeq->GetOldEnvelopeIndex().Lookup(m_pAudioStream->GetChild(0)->GetAudEvent(),
                                                     &pIndexed));
    EXPECT_EQ(pVolume, pIndexed);
}

// Once the index holds a stream, further envelopes join that stream's track.
TEST_F(ImportEnvelopes, LaterEnvelopesJoinTheIndexedTrack)
{
    ASSERT_TRUE(Import(OldRecord({{7, {{0, 1.0f, 0}}}})));
    CTrack* pLater = CTrack::Create(m_pSeq, 5);
    ASSERT_TRUE(Import(OldRecord({{7, {{0, 0.5f, 0}}}}), pLater));
    // The first import put its stream in the index, so the second goes to the same track and
    // pLater stays empty although it was passed as the fallback.
    EXPECT_EQ(2, m_pFallback->GetStreamArray().GetCount());
    EXPECT_EQ(0, pLater->GetStreamArray().GetCount());
}

// Damaged records: nothing is made for counts beyond the bytes left; envelopes read before a
// failure stay.
TEST_F(ImportEnvelopes, DamagedRecordsAreRefused)
{
    std::vector<BYTE> tooManyNodes = OldRecord({{3, {{0, 0.5f, 0}}}});
    // Skips the envelope count (4 bytes), the kind and the six numbers (7 * 4), which leads to the
    // lowest byte of the point count at offset 32.
    tooManyNodes[4 + 7 * 4] = 0xFF;   // node count 255
    std::vector<BYTE> hugeNodeCount = OldRecord({{3, {}}});
    for (int i = 0; i < 4; ++i)
        hugeNodeCount[4 + 7 * 4 + i] = 0xFF;
    std::vector<BYTE> tooManyEnvelopes = OldRecord({{3, {{0, 0.5f, 0}}}});
    // Claims two envelopes where 44 bytes follow the count, too few for two 32-byte heads. No
    // stream is expected, so the refusal has to come before the first envelope is made.
    tooManyEnvelopes[0] = 2;
    std::vector<BYTE> secondCut = OldRecord({{3, {{0, 0.5f, 0}}}, {3, {{0, 0.5f, 0}}}});
    // Leaves 86 of 92 bytes. The second head ends at byte 80, so only 6 of its point's 12 bytes
    // remain: the import fails, but the first envelope's stream stays.
    secondCut.resize(secondCut.size() - 6);
    const struct
    {
        const char* szName;
        std::vector<BYTE> bytes;
        BOOL bResult;
        // Streams added to the audio track, counted even when the import fails. An envelope
        // without points succeeds but makes none.
        int nStreamsMade;
    } cases[] = {
        {"no count", {1, 0}, FALSE, 0},
        {"node count beyond the bytes left", tooManyNodes, FALSE, 0},
        {"node count beyond any file", hugeNodeCount, FALSE, 0},
        {"envelope count beyond the bytes left", tooManyEnvelopes, FALSE, 0},
        {"second envelope cut short", secondCut, FALSE, 1},
        {"no envelopes", OldRecord({}), TRUE, 0},
        {"an envelope without points", OldRecord({{3, {}}}), TRUE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        const int nBefore = m_pTrack->GetStreamArray().GetCount();
        EXPECT_EQ(c.bResult, Import(c.bytes));
        EXPECT_EQ(nBefore + c.nStreamsMade, m_pTrack->GetStreamArray().GetCount());
        EXPECT_EQ(0, m_pFallback->GetStreamArray().GetCount());
    }
    CMemFile file;
    // The audio stream has a single event, at index 0, so index 1 refers to nothing and the import
    // has to return FALSE.
    EXPECT_FALSE(m_pTrack->ImportAudioEnvelopes(m_pAudioStream, 1, file, m_pFallback));
}

}  // namespace
