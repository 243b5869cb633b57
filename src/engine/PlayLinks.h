#pragma once
// What rendering and the clocks ask of the output ports: which device or soft synth a port
// number stands for. Queue entries keep the port number; the port is turned into a device only
// where an entry is written or sent. The port code installs its map when the outputs open and
// removes it when they close; tests install their own. Without a map no port has a device or
// a synth.
// Thread: installed on the user-interface thread while nothing plays; called on the thread
// that renders play buffers.
#include "platform/base/Types.h"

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

// Null removes the object; the objects stay their installers'.
void SetPlayPortMap(IPlayPortMap* pMap);
IPlayPortMap* GetPlayPortMap();
