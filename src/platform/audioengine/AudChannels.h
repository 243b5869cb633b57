#pragma once
// The engine's audio inputs and outputs, its auxiliary buses and the controllers sent to its
// buses: the device's two mono inputs, whose takes the transport hands over when recording
// ends, and the outputs and buses of the audio configuration.
// Thread: document thread.
#include "platform/base/CString.h"

class CAudEvent;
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

    // Moves the events recorded on input nInput since recording began onto pTrack, at the
    // samples they were recorded at (the caller destroys them), and returns how many.
    static int GetRecordEvents(int nInput, CAudTrack* pTrack);
    // The transport hands over each event recorded on nInput at nSample here (the input owns
    // it until it is taken). FALSE, and the event left with the caller, for an input the
    // device does not have or a null event.
    static BOOL AddRecordedEvent(int nInput, LONGLONG nSample, CAudEvent* pEvent);
};
