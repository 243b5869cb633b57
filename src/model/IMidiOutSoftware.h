#pragma once
// What a sequence asks of its soft-synth outputs: the MIDI output device objects that stand for
// the soft synths of its audio document, one output port each (port = hardware output count +
// index). The sequence owns them. The engine implements them and installs the factory below;
// without it a soft synth joining the document gets no output port.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CString;
struct IInstrument;
struct IUnknown;

struct IMidiOutSoftware
{
    virtual const CString& GetName() = 0;
    // The synth's plug-in object, without a reference added.
    virtual IUnknown* GetSynth() = 0;
    virtual GUID GetId() = 0;
    // The synth's own instrument (its name lists), without a reference added.
    virtual IInstrument* GetInstrument() = 0;
    // Closes and frees the output.
    virtual void Delete() = 0;

protected:
    ~IMidiOutSoftware() = default;
};

// An output for the synth pSynth named pszName with the 16-byte id; null when it cannot.
using MidiOutSoftwareFactory = IMidiOutSoftware* (*)(const char* pszName, IUnknown* pSynth,
                                                     const GUID& id);
// pfn null removes the factory.
void SetMidiOutSoftwareFactory(MidiOutSoftwareFactory pfn);
MidiOutSoftwareFactory GetMidiOutSoftwareFactory();
