#pragma once
// The engine's audio inputs and outputs, its auxiliary buses and the controllers sent to its
// buses: the inputs and outputs are the channels of the audio device (AudDevice.h; the device
// is made at the first question), each a mono input or output of its own, named after the
// hardware ("<device>, вход 1") or, on the null device, by number ("Вход 1", "Выход 1");
// recorded takes are handed over per input when recording ends.
// Thread: document thread.
#include "platform/base/CString.h"

class CAudDocument;
class CAudEvent;
class CAudTrack;
struct IVUMeter;

class CAudChannels
{
public:
    static int GetInputCount();
    // The name of input nInput; empty for an input the device does not have.
    static CString GetInputDescription(int nInput);
    static int GetOutputCount();
    // The name of hardware output nOutput; empty for an output the device does not have.
    static CString GetOutputDescription(int nOutput);
    static int GetAuxBusCount();

    // A new level meter on tap nTap (AudMeter.h: EAudTap) of pDoc's track number, main bus or
    // aux bus nId, with the caller's reference; off until its flags are set. E_POINTER for a
    // null document or pointer, E_INVALIDARG for a tap that does not exist.
    static HRESULT GetVUMeter(CAudDocument* pDoc, int nTap, int nId, IVUMeter** ppMeter);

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
