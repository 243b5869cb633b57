#pragma once
// What the model asks of the automation subsystem's MIDI automation host (the MIDI-side
// automation of a song: MIDI-in connections, remote control) and of its remote-control manager.
// Sequences made from another share its host. The automation subsystem implements both and
// installs the factory below; without a factory sequences go without a host.
// Thread: user-interface thread; the reference count is interlocked.
#include "platform/base/Types.h"

class CFile;
class CMidiEventQueue;
struct IAutomationDoc;

struct IRemoteControlMgr
{
    // Connections that target track nOld follow it to nNew.
    virtual HRESULT RenumberTrack(int nOld, int nNew) = 0;
    // The work file's remote-control list: a u32 count and each connection's record, in list
    // order. A file exception passes through.
    virtual void WriteConnections(CFile* pFile, int* pStatus) = 0;
    // Adds the connections read to the list. A short read sets *pStatus to 4, a connection
    // that cannot be made 0; the connections read before stay.
    virtual void ReadConnections(CFile* pFile, int* pStatus) = 0;

protected:
    ~IRemoteControlMgr() = default;
};

struct IMidiAutomationHost
{
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // The host keeps the first automation document it is given, with a reference; later calls
    // leave it unchanged.
    virtual void SetAutomationDoc(IAutomationDoc* pDoc) = 0;
    // Null when the host has none.
    virtual IRemoteControlMgr* GetRemoteControlMgr() = 0;
    // Sends the current values of the host's own parameters again.
    virtual void ResendValues() = 0;
    // Playback's per-window call for the play queue of track nTrack: renders the control
    // surface's strip for that track into pQueue; 1 when nothing is to render.
    virtual HRESULT RenderSurfaceStrip(int nTrack, CMidiEventQueue* pQueue, LONG nFrom, LONG nTo) = 0;
    // The transport stopped: open edit gestures of the surface's controls end.
    virtual HRESULT EndTouches() = 0;

protected:
    ~IMidiAutomationHost() = default;
};

// A new host with one reference, the caller's; E_FAIL (null) when it cannot be made.
using MidiAutomationHostFactory = HRESULT (*)(IMidiAutomationHost** ppHost);
// pfn null removes the factory.
void SetMidiAutomationHostFactory(MidiAutomationHostFactory pfn);
MidiAutomationHostFactory GetMidiAutomationHostFactory();
