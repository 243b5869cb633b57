#pragma once
// What rendering and the clocks ask of the engine services built beside them: the output port
// map (which device or soft synth a port number stands for), the deferred send queue (MCI
// commands, system-exclusive banks and plug-in system-exclusive data held until their tick) and
// the sync output's machine control. Queue entries keep the port number; the port is turned
// into a device only where an entry is written or sent. The port and sync-output code install
// their objects when the engine starts and remove them when it stops. Without a port map no port has a device or a synth; without a
// deferred queue those events are dropped and the queue counts as empty.
// Thread: installed on the user-interface thread while nothing plays; called on the thread
// that renders play buffers.
#include "platform/base/Types.h"

class CEvent;
class CSeq;
class CMidiOutDev;
struct IUnknown;

struct IPlayPortMap
{
    // The device of any port (hardware or soft synth); null when the port has none.
    virtual CMidiOutDev* GetPort(int nPort) = 0;
    // The driver handle of a hardware port's open device; 0 when the port has none.
    virtual DWORD GetHardwareOutHandle(int nPort) = 0;
    virtual bool IsSoftSynthPort(int nPort) = 0;
    // The plug-in object of a soft-synth port, without a reference; null for other ports.
    virtual IUnknown* GetSoftSynth(int nPort) = 0;

protected:
    ~IPlayPortMap() = default;
};

struct IDeferredSends
{
    // Runs event (an MCI command or a system-exclusive bank reference) when nTick has come.
    virtual void ScheduleDeferredEvent(LONG nTick, const CEvent& event) = 0;
    // Sends a copy of the bytes to nPort when nTick has come.
    virtual void ScheduleDeferredSysx(LONG nTick, int nPort, const BYTE* pData, DWORD dwLength) = 0;
    virtual bool IsDeferredEmpty() = 0;

protected:
    ~IDeferredSends() = default;
};

// Null removes the object; the objects stay their installers'.
void SetPlayPortMap(IPlayPortMap* pMap);
IPlayPortMap* GetPlayPortMap();
void SetDeferredSends(IDeferredSends* pSends);
IDeferredSends* GetDeferredSends();

// MIDI Machine Control of the sync output, which the SMPTE/MTC clock drives around its start
// and stop. Installed by the sync-output code; without it no machine-control message is sent.
struct IMachineControl
{
    virtual void MmcLocate(CSeq* pSeq, int nTick) = 0;
    virtual void MmcPlay(CSeq* pSeq) = 0;
    virtual void MmcStop(CSeq* pSeq) = 0;

protected:
    ~IMachineControl() = default;
};

void SetMachineControl(IMachineControl* pControl);
IMachineControl* GetMachineControl();
