#pragma once
// The MIDI automation host of a song, shared by the song and its copies: the song's MIDI-in
// connection manager, its remote-control list, and (from the first request of a control
// surface on) the surface's connections: for each of nine strips four remote-sync inputs and
// one output, plus the surface's base strip number.
// Thread: user-interface thread; RenderSurfaceStrip runs on the play thread under m_lock, which
// guards the surface array. The reference count is interlocked.
#include <atomic>
#include <memory>
#include <mutex>

#include "automation/MidiInConnectionMgr.h"
#include "automation/RemoteControlMgr.h"
#include "model/IMidiAutomationHost.h"

class CRemoteSyncMidiConnection;
class CTrackMidiOutConnection;

// The connections of a nine-strip control surface: the 46 entries of the surface array.
struct CSurfaceConnections
{
    static constexpr int kStrips = 9;
    static constexpr int kInputGroups = 4;
    // The bus strip: the play queue of the bus pseudo-track renders strip 8.
    static constexpr int kBusTrackNumber = 2047;

    // Group g of strip s (entries 9g + s): remote-sync inputs that do not hear their own input.
    CRemoteSyncMidiConnection* pInputs[kInputGroups][kStrips] = {};
    // Group 4: outputs marked as surface outputs.
    CTrackMidiOutConnection* pOutputs[kStrips] = {};
    // Entry 45: the track number shown on strip 0, written by the surface.
    int nBaseStrip = 0;
};

class CMidiAutomationHost final : public IMidiAutomationHost
{
public:
    // The factory the automation subsystem installs (SetMidiAutomationHostFactory): a new host
    // with the caller's reference; E_POINTER for a null out, E_FAIL when it cannot be built.
    static HRESULT Create(IMidiAutomationHost** ppHost);

    ULONG AddRef() override;
    ULONG Release() override;
    void SetAutomationDoc(IAutomationDoc* pDoc) override;
    IRemoteControlMgr* GetRemoteControlMgr() override { return m_pRemote.get(); }
    void ResendValues() override { RefreshSurfaceOutputs(); }
    // 1 without a surface array, or for a number that selects no strip: 2047 selects strip 8,
    // others strip n - base + 1 when that is 0..7.
    HRESULT RenderSurfaceStrip(int nStrip, CMidiEventQueue* pQueue, LONG nFrom, LONG nTo) override;
    // At transport stop: closes the open edit gestures of the inputs of groups 0 to 2.
    HRESULT EndTouches() override;

    CMidiInConnectionMgr* GetMidiInConnectionMgr() { return m_pInputs.get(); }
    CRemoteControlMgr* GetRemoteControl() { return m_pRemote.get(); }
    // Borrowed; null before the song gave one.
    IAutomationDoc* GetAutomationDoc() { return m_pAutomationDoc; }
    // Made on first use on the song's automation document; null when it cannot be.
    CSurfaceConnections* GetSurfaceConnections();
    // The nine surface outputs send their parameters' current values again.
    void RefreshSurfaceOutputs();

private:
    CMidiAutomationHost() = default;
    ~CMidiAutomationHost();

    // Every surface connection leaves its parameter (and its input manager) and is released.
    static void ReleaseSurface(CSurfaceConnections& surface);
    bool MakeSurface(CSurfaceConnections& surface);

    std::atomic<ULONG> m_nRef{1};
    std::mutex m_lock;
    std::unique_ptr<CMidiInConnectionMgr> m_pInputs;
    std::unique_ptr<CRemoteControlMgr> m_pRemote;
    IAutomationDoc* m_pAutomationDoc = nullptr;   // one reference
    std::unique_ptr<CSurfaceConnections> m_pSurface;
};
