#pragma once
// One source of MIDI devices behind the driver (the virtual ports, the ALSA sequencer, the
// built-in synth). The driver numbers the devices of all back ends into one list; a back end
// only knows its own indices.
// Thread: the driver calls a back end under its own lock; a back end delivers input to its sink
// from its own thread (or the caller's, for injected input) without holding a lock of its own.
#include <cstddef>
#include <string>

#include "platform/base/Types.h"

// Device technologies, as the engine's device list tells them apart.
constexpr WORD kTechMidiPort = 1;
constexpr WORD kTechSoftwareSynth = 7;

class CMidiBackend;

// The manufacturer and product ids a device reports, as its capabilities carry them; 0 and 0
// when the back end knows none (the ALSA sequencer reports none).
struct CMidiDeviceIds
{
    WORD wMid = 0;
    WORD wPid = 0;
    bool operator==(const CMidiDeviceIds&) const = default;
};

class IMidiInputSink
{
public:
    // A complete short message (1 to 3 bytes) or a piece of system exclusive, received at
    // llTime on the driver's clock.
    virtual void OnMidiInput(CMidiBackend* pBackend, int nInput, const BYTE* pData,
                             std::size_t nLength, LONGLONG llTime) = 0;

protected:
    ~IMidiInputSink() = default;
};

class CMidiBackend
{
public:
    virtual ~CMidiBackend() = default;
    virtual int GetOutputCount() const = 0;
    virtual std::string GetOutputName(int nOutput) const = 0;
    virtual WORD GetOutputTechnology(int nOutput) const = 0;
    virtual bool OpenOutput(int nOutput) = 0;
    virtual void CloseOutput(int nOutput) = 0;
    // A short message or system exclusive (whole or a piece) due at llDue, sent at llNow.
    virtual bool Send(int nOutput, const BYTE* pData, std::size_t nLength, LONGLONG llDue,
                      LONGLONG llNow) = 0;

    virtual CMidiDeviceIds GetOutputIds(int) const { return {}; }

    virtual int GetInputCount() const { return 0; }
    virtual std::string GetInputName(int) const { return {}; }
    virtual CMidiDeviceIds GetInputIds(int) const { return {}; }
    virtual bool OpenInput(int) { return false; }
    virtual void CloseInput(int) {}
    // Input is delivered only between StartInput and StopInput.
    virtual bool StartInput(int) { return false; }
    virtual void StopInput(int) {}
};
