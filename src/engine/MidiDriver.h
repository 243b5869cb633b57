#pragma once
// The sequencer driver as the MIDI device objects reach it: the driver object, the driver mode
// and the platform's device capability calls. The engine start-up installs the driver object
// and mode once the driver is open and before it enumerates the devices; shut-down clears them
// after the devices are deleted. The capability calls are the platform's own unless a test
// installs others.
// Thread: installed on the user-interface thread while no device object exists; read from any
// thread afterwards.
#include "platform/seqdriver/MidiDevices.h"

class ISeqCore;

// The driver mode in which the platform's software synthesizers are not offered.
constexpr int kKernelStreamingDriverMode = 2000;

struct CMidiDriver
{
    ISeqCore* pCore = nullptr;   // the open driver; stays the caller's
    int nMode = 32;              // 16, 32 or kKernelStreamingDriverMode
    UINT (*pfnOutGetNumDevs)() = midiOutGetNumDevs;
    MMRESULT (*pfnOutGetDevCaps)(UINT_PTR uDeviceID, MIDIOUTCAPS* pCaps, UINT cbCaps) =
        midiOutGetDevCaps;
    UINT (*pfnInGetNumDevs)() = midiInGetNumDevs;
    MMRESULT (*pfnInGetDevCaps)(UINT_PTR uDeviceID, MIDIINCAPS* pCaps, UINT cbCaps) =
        midiInGetDevCaps;
};

void SetMidiDriver(const CMidiDriver& driver);
const CMidiDriver& GetMidiDriver();

// The installed driver object; only for device objects, which exist while one is installed.
inline ISeqCore& MidiDriverCore()
{
    return *GetMidiDriver().pCore;
}

// A device operation of the driver succeeded: 0 in the low 16 bits of its result.
inline bool MidiDriverOk(DWORD dwStatus)
{
    return (dwStatus & 0xFFFF) == 0;
}
