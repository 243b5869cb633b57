/*
 * Replaces what songs reach through global links and factories with objects that log and count.
 * CSongHooks resets the shared g_hooks and installs a transport and four factories; songs then
 * create bridges, automation sets, outputs and hosts through these. Each such object raises its
 * count when made and lowers it when released, so a count that does not return to zero shows one
 * left behind. The failure flags make a factory return nothing, for testing how songs cope.
 */
#pragma once
// Fakes of what the engine, the automation and the plug-in hosting install for songs, with
// counts of the objects alive so that tests can see nothing is left behind. CSongHooks installs
// them for one test and removes them again.
#include <string>
#include <vector>

#include "FakeSeqAudBridge.h"
#include "FakeSeqCore.h"
#include "FakeTrackAutomationSet.h"
#include "model/IMidiAutomationHost.h"
#include "model/MidiFx.h"
#include "model/IMidiOutSoftware.h"
#include "model/SeqRecords.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "model/TrackEngineLink.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/CString.h"

// Bridges, sets and outputs record what they are told in one log, and count themselves.
struct CHookLog
{
    // Bridges, sets and hosts write to the same list, so it also shows their order relative to
    // each other.
    std::vector<std::string> lines;
    int nBridges = 0, nSets = 0, nOutputs = 0, nHosts = 0;
    // Read at each factory call, so a test can switch a failure on midway. Constructing CSongHooks
    // clears them, so they must be set after it.
    bool bFailBridge = false, bFailSet = false, bFailOutput = false, bFailHost = false;
};
// Being inline, this is one object shared by all source files that include the header.
inline CHookLog g_hooks;

struct CLoggingBridge final : CNullSeqAudBridge
{
    explicit CLoggingBridge(CSeq* pSeq) : m_pSeq(pSeq) { ++g_hooks.nBridges; }
    // The count falls here and not in a destructor, so destroying a bridge in any other way leaves
    // it counted. It must have been made with new.
    void Delete() override
    {
        --g_hooks.nBridges;
        delete this;
    }
    void AddTrack(CTrack* p) override { Log("add", p->GetNumber()); }
    void RemoveTrack(CTrack* p) override { Log("remove", p->GetNumber()); }
    void RenumberTrack(int nOld, int nNew) override
    {
        // The old number goes into the text and the new one after the mark: from 2 to 5 logs
        // "renumber 2 #5".
        Log("renumber " + std::to_string(nOld), nNew);
    }
    void MoveTrack(int nTrack, ISeqAudBridge*) override { Log("move", nTrack); }
    void SetLoopRange(const LoopInfo& loop) override
    {
        // Logs only the start, without its low 16 bits: 196608 is 3 * 65536 and logs "loop range
        // 3".
        g_hooks.lines.push_back("loop range " + std::to_string(loop.nStart >> 16));
    }
    void Log(const std::string& str, int nTrack)
    {
        g_hooks.lines.push_back(str + " #" + std::to_string(nTrack));
    }
    CSeq* m_pSeq;
};

struct CCountedSet final : CNullTrackAutomationSet
{
    CCountedSet() { ++g_hooks.nSets; }
    // The clone is a fresh, counted set. The same flag as for the factory makes cloning fail, so a
    // test can let creation succeed and then fail the copy.
    ITrackAutomationSet* Clone() override { return g_hooks.bFailSet ? nullptr : new CCountedSet; }
    void Delete() override
    {
        --g_hooks.nSets;
        delete this;
    }
    HRESULT Renumber(int nTrack) override
    {
        g_hooks.lines.push_back("set renumber #" + std::to_string(nTrack));
        return S_OK;
    }
    void ResendValues() override { g_hooks.lines.push_back("set resend"); }
};

struct CFakeOutput final : IMidiOutSoftware
{
    CFakeOutput(const char* pszName, IUnknown* pSynth) : m_strName(pszName), m_pSynth(pSynth)
    {
        ++g_hooks.nOutputs;
    }
    const CString& GetName() override { return m_strName; }
    IUnknown* GetSynth() override { return m_pSynth; }
    GUID GetId() override { return GUID_NULL; }
    // Serves only as a distinct non-null value to compare; there is no IInstrument behind it, so
    // it must not be called.
    IInstrument* GetInstrument() override { return reinterpret_cast<IInstrument*>(this); }
    void Delete() override
    {
        --g_hooks.nOutputs;
        delete this;
    }
    CString m_strName;
    // Held without a reference, so the test must keep the synth alive as long as the output.
    IUnknown* m_pSynth;
};

struct CFakeHost final : IMidiAutomationHost
{
    CFakeHost() { ++g_hooks.nHosts; }
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override
    {
        if (--m_nRef == 0) {
            --g_hooks.nHosts;
            delete this;
            // Returns a constant because m_nRef no longer exists after the delete.
            return 0;
        }
        return m_nRef;
    }
    void SetAutomationDoc(IAutomationDoc*) override {}
    IRemoteControlMgr* GetRemoteControlMgr() override { return nullptr; }
    void ResendValues() override { g_hooks.lines.push_back("host resend"); }
    HRESULT RenderSurfaceStrip(int, CMidiEventQueue*, LONG, LONG) override { return S_FALSE; }
    HRESULT EndTouches() override { return S_FALSE; }
    // Starts at 1, the reference that belongs to whoever asked the factory for the host.
    ULONG m_nRef = 1;
};

// The transport as far as songs see it: a play sequence, the playing flag, a driver that
// records, and track states handed to the driver only for the play sequence.
class CFakeTransport final : public ITrackEngineLink
{
public:
    CSeq* GetPlaySequence() override { return m_pPlaySeq; }
    int SetPlaySequence(CSeq* pSeq, int) override
    {
        // While playing, the change is refused with 0 and the earlier sequence stays.
        if (m_bPlaying)
            return 0;
        m_pPlaySeq = pSeq;
        return 1;
    }
    bool IsPlaying() override { return m_bPlaying; }
    ISeqCore* GetSeqCore() override { return &m_core; }
    void SendTrackState(CSeq* pSeq, int nTrack) override
    {
        // Must come before the track lookup: for another sequence nothing reaches the driver.
        if (pSeq != m_pPlaySeq)
            return;
        // Of the track's state only the key offset is passed on, and a number without a track is
        // ignored.
        if (CTrack* pTrack = pSeq->GetTrack(nTrack))
            m_core.SetTrackKeyOffset(nTrack, pTrack->GetProps().GetKeyOffset());
    }
    void SendAllTrackStates(CSeq*) override {}
    void SendEventToTrackOutput(CSeq*, int, const CEvent&) override {}
    int GetHardwareOutPortCount() override { return m_nHardwareOuts; }

    CSeq* m_pPlaySeq = nullptr;
    bool m_bPlaying = false;
    int m_nHardwareOuts = 3;
    CFakeSeqCore m_core;
};

class CSongHooks
{
public:
    CSongHooks()
    {
        // Starts each test from zero counts and an empty log, whatever the previous one left.
        g_hooks = CHookLog();
        SetTrackEngineLink(&m_transport);
        SetSeqAudBridgeFactory([](CSeq* pSeq) -> ISeqAudBridge* {
            return g_hooks.bFailBridge ? nullptr : new CLoggingBridge(pSeq);
        });
        SetTrackAutomationSetFactory([](CTrack*) -> ITrackAutomationSet* {
            return g_hooks.bFailSet ? nullptr : new CCountedSet;
        });
        SetMidiOutSoftwareFactory([](const char* pszName, IUnknown* pSynth,
                                     const GUID&) -> IMidiOutSoftware* {
            return g_hooks.bFailOutput ? nullptr : new CFakeOutput(pszName, pSynth);
        });
        SetMidiAutomationHostFactory([](IMidiAutomationHost** ppHost) -> HRESULT {
            *ppHost = g_hooks.bFailHost ? nullptr : new CFakeHost;
            // The result follows from the pointer, so a failure gives both null and E_FAIL.
            return *ppHost ? S_OK : E_FAIL;
        });
    }
    // Removes the transport link before the member m_transport is destroyed, so the link does not
    // outlive it. The counts in g_hooks are kept and can still be read afterwards.
    ~CSongHooks()
    {
        SetTrackEngineLink(nullptr);
        SetSeqAudBridgeFactory(nullptr);
        SetTrackAutomationSetFactory(nullptr);
        SetMidiOutSoftwareFactory(nullptr);
        SetMidiAutomationHostFactory(nullptr);
    }
    // The installed link points at this object's own m_transport, and a copy's destructor would
    // remove the hooks while the original still needed them.
    CSongHooks(const CSongHooks&) = delete;
    CSongHooks& operator=(const CSongHooks&) = delete;

    CFakeTransport m_transport;
};

// Solo, arm and mute as the tracks hold them, to compare with the sequence's counts.
inline std::vector<int> CountFlags(CSeq* pSeq)
{
    // The order is solo, armed, muted, and SeqCounts must keep the same one for the two vectors to
    // be comparable.
    std::vector<int> counts(3, 0);
    for (int i = 0; i < pSeq->GetTrackDict().GetCount(); ++i) {
        CTrackProps& props = pSeq->GetTrackDict().GetAt(i)->GetProps();
        counts[0] += props.IsSolo() ? 1 : 0;
        counts[1] += props.GetRecordArm() ? 1 : 0;
        counts[2] += (props.GetFlags() & CTrackProps::kMute) ? 1 : 0;
    }
    return counts;
}

// Reads the totals the sequence keeps itself, where CountFlags recounts from the tracks. The two
// differ if a change to a track did not reach the totals.
inline std::vector<int> SeqCounts(CSeq* pSeq)
{
    return {pSeq->GetSoloCount(), pSeq->GetArmedCount(), pSeq->GetMutedCount()};
}
