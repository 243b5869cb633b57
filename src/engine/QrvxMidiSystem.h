#pragma once
// The MIDI hardware-mixer system: the hardware-mixer system class the program itself provides.
// It drives a mixer that speaks the protocol of src/platform/hwmixer/README.md over a MIDI port
// pair of the engine, named by the registry values "OutPort" and "InPort" under the class's key
// (HKEY_CLASSES_ROOT\CLSID\{class id}). The program offers kQrvxMidiSystemCount such classes, one
// per mixer it can drive at once, each with a class id and a port pair of its own; number 0 is
// CLSID_QrvxMidiSystem. Creating an object binds to its class's mixer and fails when the mixer
// does not answer; every object on the same ports sees the same mixer. The
// engine hears the mixer only while it reads MIDI input, that is while a play sequence is
// attached (a project is open): before that, creation fails at once with kQrvxNoInput.
// The objects answer IQrvxSystem, IQrvxSystem2 (no transports), IQrvxProperties (the sample
// rate), IPersistStream (the mixer's values; IsDirty follows the mixer's dirty flag) and
// IPersistStreamInit (InitNew resets the mixer).
// Thread: the class is registered and revoked on the user-interface thread; objects may be used
// from any.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

inline constexpr CLSID CLSID_QrvxMidiSystem = {0x7A3C5E10, 0x4D21, 0x4B8E, {0x9F, 0x61, 0x2C, 0x7E, 0x0A, 0x15, 0xD3, 0x48}};
// The first class's user type name, as the registry holds it; the others add their number from 2.
constexpr const char* kQrvxMidiSystemTypeName = "MIDI Hardware Mixer";
constexpr int kQrvxMidiSystemCount = 4;

// The class id and user type name of class nMixer (0 to kQrvxMidiSystemCount - 1).
CLSID QrvxMidiSystemClsid(int nMixer);
CString QrvxMidiSystemTypeName(int nMixer);

// Registers the classes with the class registry (S_OK also when they already are) and takes
// them out again. Engine start-up and shut-down call them.
HRESULT RegisterQrvxMidiSystemClass();
void RevokeQrvxMidiSystemClass();

// The port pair configured for class nMixer (both empty when none).
void GetQrvxMidiSystemPorts(CString& strOutPort, CString& strInPort, int nMixer = 0);
void SetQrvxMidiSystemPorts(const char* pszOutPort, const char* pszInPort, int nMixer = 0);
