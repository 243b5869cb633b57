#pragma once
// The engine's audio inputs and outputs, its auxiliary buses and the controllers sent to its
// buses. This build offers the null device: two inputs that record nothing and the outputs
// and buses of the audio configuration.
// Thread: document thread.
#include "platform/base/CString.h"

class CAudTrack;

class CAudChannels
{
public:
    static int GetInputCount();
    static int GetAuxBusCount();
    // The name of hardware output nOutput; empty for an output the device does not have.
    static CString GetOutputDescription(int nOutput);

    // A MIDI controller addressed to virtual bus nBus. FALSE for a bus the configuration
    // does not have; otherwise the value is kept as the bus's current one.
    static BOOL OnController(int nBus, int nChannel, int nNumber, int nValue);
    // The last value OnController kept for the bus, channel and number; -1 when none.
    static int GetControllerValue(int nBus, int nChannel, int nNumber);

    // Moves the events recorded on input nInput since recording began onto pTrack (the caller
    // destroys them) and returns how many. The null device records nothing: 0.
    static int GetRecordEvents(int nInput, CAudTrack* pTrack);
};
