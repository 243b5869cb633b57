#pragma once
// Which instrument each MIDI output port and channel uses, and the bank select method a
// port/channel may use instead of its instrument's. Assignments are global to the program and
// kept in INSTRMAP.INI ("key=title" lines, key = port x 256 + channel); the overrides last
// until the program ends. While the tables exist they are the model's instrument link, so
// track properties and the engine ask them.
// Invariant: an override lives only while its port/channel keeps the instrument it had when
// the override was set.
// Thread: user-interface thread only.
#include <string_view>

#include "platform/base/Types.h"

class CInstrument;

// Made and dropped with the definitions; they install and remove the model's link.
void CreateInstrumentMap();
void FreeInstrumentMap();

// Channels are 0..15. Assigning another instrument drops the port/channel's override.
void AssignInstrument(int nPort, int nChannel, CInstrument* pInstrument);
// The assigned instrument, else the default instrument; null before start-up.
CInstrument* GetAssignedInstrument(int nPort, int nChannel);
void SetAssignedBankSelMethod(int nPort, int nChannel, int nMethod);
// The override, else the assigned instrument's method; 0 without an instrument.
int GetAssignedBankSelMethod(int nPort, int nChannel);
BOOL IsInstrumentAssigned(CInstrument* pInstrument);
// Every port/channel on pInstrument goes back to the default instrument without an override.
void UnassignInstrument(CInstrument* pInstrument);

// 0 when the file cannot be opened. Lines naming no instrument, and keys whose channel is not
// 0..15, are skipped; port/channels the file does not name keep their instruments.
BOOL ReadInstrumentMap(const char* pszPath);
// The same from the file's bytes.
void ReadInstrumentMapFromBytes(std::string_view bytes);
// 0 when the file cannot be written; the previous file then stays as it was.
BOOL WriteInstrumentMap(const char* pszPath);
