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
struct CAudWaveFormat;
struct IVUMeter;

// The instruments' pump: the off-line mixdown calls it before each block it mixes, so that
// soft synths have rendered what the block needs.
struct IAudSynthPump
{
    // The mix is about to take nFrames frames from nSample on; nLead is the synths' lead time
    // (samples). A failure code stops the mixdown, which answers it.
    virtual HRESULT Pump(LONGLONG nSample, int nFrames, LONGLONG nLead) = 0;

protected:
    ~IAudSynthPump() = default;
};

class CAudChannels
{
public:
    static int GetInputCount();
    // The name of input nInput; empty for an input the device does not have.
    static CString GetInputDescription(int nInput);
    // 1: every input is one mono channel of the device (recorded as a mono take), whatever
    // its number.
    static int GetInputInterleave(int nInput);
    static int GetOutputCount();
    // The name of hardware output nOutput; empty for an output the device does not have.
    static CString GetOutputDescription(int nOutput);
    static int GetAuxBusCount();

    // A new level meter on tap nTap (AudMeter.h: EAudTap) of pDoc's track number, main bus or
    // aux bus nId, with the caller's reference; off until its flags are set. E_POINTER for a
    // null document or pointer, E_INVALIDARG for a tap that does not exist.
    static HRESULT GetVUMeter(CAudDocument* pDoc, int nTap, int nId, IVUMeter** ppMeter);

    // Off-line mixdown of the transport's play document, faster than real time, through the
    // mixer with its effects and meters running. Outputs are enabled in one of two kinds: each
    // source separately (nOutput a main bus: its mix with the returns that go to it) or a
    // hardware output (nOutput and, for stereo, the next output, as the device would play
    // them). Then the format, then the files (optional: without them the results are only
    // events), then the mix from the transport's position to nEnd. The results stay until the
    // output is disabled or the next mixdown.
    // Thread: the document thread.
    static BOOL IsOfflineMixdownSupported();
    // FALSE for an output that does not exist. Enabling an output of the other kind disables
    // those enabled before; disabling drops its results.
    static BOOL EnableOfflineMixdown(int nOutput, BOOL bEnable, BOOL bEachSource);
    // 16- or 24-bit PCM (tag 1) or 32-bit float (tag 3), mono or stereo, at the play document's
    // rate; bSplit writes stereo as two mono files, left and right. FALSE, nothing changed,
    // for any other format.
    static BOOL SetOfflineMixdownFormat(const CAudWaveFormat* pFormat, BOOL bSplit);
    // The file (split: the left one) and, split, the right one of an enabled output.
    static BOOL SetOfflineMixdownFiles(int nOutput, LPCSTR pszFirst, LPCSTR pszSecond);
    // 0 on success. Negative on failure, with the last error set and no file left behind:
    // E_UNEXPECTED (no play document, output or format), E_INVALIDARG (nEnd not after the
    // position), E_FAIL (a file could not be written), E_ABORT (cancelled in the progress
    // advise) or the pump's failure. nReserved is passed through by the callers.
    static int DoOfflineMixdown(LONGLONG nEnd, IAudSynthPump* pPump, LONGLONG nLead, int nReserved);
    // New events of an output's result (the caller destroys them): stereo or mono in
    // *ppLeft and null in *ppRight, or split, left and right. FALSE, both null, for an output
    // without a result.
    static BOOL GetOfflineMixdownEvents(int nOutput, CAudEvent** ppLeft, CAudEvent** ppRight);
    // The names of the files written for an output, allocated with CoTaskMemAlloc (null
    // where none). FALSE, both null, for an output without written files.
    static BOOL GetOfflineMixdownFiles(int nOutput, LPSTR* ppszLeft, LPSTR* ppszRight);

    // A MIDI controller addressed to virtual bus nBus. FALSE for a bus the configuration
    // does not have; otherwise the value is kept as the bus's current one.
    static BOOL OnController(int nBus, int nChannel, int nNumber, int nValue);
    // The last value OnController kept for the bus, channel and number; -1 when none.
    static int GetControllerValue(int nBus, int nChannel, int nNumber);
    // Forgets every kept value: the buses' controllers are back at their defaults.
    static void ResetControllers();

    // Moves the events recorded on input nInput since recording began onto pTrack, at the
    // samples they were recorded at (the caller destroys them), and returns how many.
    static int GetRecordEvents(int nInput, CAudTrack* pTrack);
    // The transport hands over each event recorded on nInput at nSample here (the input owns
    // it until it is taken). FALSE, and the event left with the caller, for an input the
    // device does not have or a null event.
    static BOOL AddRecordedEvent(int nInput, LONGLONG nSample, CAudEvent* pEvent);
};
