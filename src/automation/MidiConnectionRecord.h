#pragma once
// The stored form of a MIDI parameter connection: the message it sends or listens to, its value
// curve and range, the parameter it is connected to (name, kind, target, class, parameter id and
// number, label, stored value), and the fields its class adds: a track's output connections
// their reserved value, punch state, time offset and built-in flag, input connections their
// registration, input mode, channel scope, built-in flag, aux value and step and factor tables.
// The same record is the body of every MIDI connection in a track's automation set and in the
// remote-control list, and the form in which connections are copied.
// Thread: user-interface thread. A plain value.
#include <string>
#include <vector>

#include "platform/base/Types.h"

class CFile;

enum class EMidiConnectionClass
{
    kBase,          // a plain MIDI output: no fields after the parameter's
    kTrackOutput,   // a track's MIDI output connection
    kInput,         // a MIDI input connection (remote control, remote sync)
};

// Target type of a connection to a track's parameter; the target index is the track number.
inline constexpr GUID kTrackTargetType = {0xB7BDD963, 0x001C, 0x11D4,
                                          {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// Category of MIDI connections; a record stored without one gets it.
inline constexpr GUID kMidiConnectionCategory = {0xB7BDD966, 0x001C, 0x11D4,
                                                 {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

struct CMidiConnectionRecord
{
    struct CTableEntry
    {
        WORD nData = 0;
        float fValue = 0;
        bool operator==(const CTableEntry&) const = default;
    };

    // Saves the record of a connection of class eClass. A file exception passes through.
    void Save(CFile* pFile, EMidiConnectionClass eClass) const;
    // Reads it back. A short read, or a length that the rest of the file cannot hold, sets
    // *pStatus to 4 and ends the reading with E_FAIL, the record partly filled; nothing is
    // allocated for bytes that are not there. An input connection comes back unregistered.
    HRESULT Load(CFile* pFile, EMidiConnectionClass eClass, int* pStatus);

    bool operator==(const CMidiConnectionRecord&) const = default;

    // The message (kinds 0..9: controller, RPN, NRPN, three system-exclusive forms, pitch
    // wheel, two note forms, channel aftertouch).
    LONG nMsgType = 0;
    WORD nControllerNum = 0;
    WORD nRpnNum = 0;
    WORD nNrpnNum = 0;
    std::vector<BYTE> sysxPrefix{0};
    std::vector<BYTE> sysxSuffix{0};
    WORD nChannel = 0;
    WORD nPort = 0;
    WORD nNoteKey = 0;
    DWORD bSuspended = 1;
    double dLastValue = 0;
    LONG nCurve = 1;                 // 0 decibel, 1 linear, 2 fader taper
    LONG nDbFloor = -96;
    LONG nDbCeiling = 0;
    LONG nTriggerValue = 0;
    double dInset = 0;
    // The parameter connection.
    std::u16string name;
    GUID kind = GUID_NULL;
    GUID targetType = GUID_NULL;
    LONG nTargetIndex = 0;
    GUID targetInstance = GUID_NULL;
    GUID category = kMidiConnectionCategory;
    GUID classId = GUID_NULL;
    GUID paramId = GUID_NULL;
    LONG nParamNumber = 0;
    std::u16string label;
    double dValue = 0;
    // Track output connections.
    LONGLONG nReserved = 0;
    DWORD bPunchedIn = 0;
    LONG nTimeOffset = 0;
    // Input connections.
    DWORD bRegistered = 0;
    LONG nInputMode = 0;             // 0 absolute, 1 toggle, 2 relative steps, 3 relative factors
    DWORD bAllChannels = 0;
    double dAux = 0;
    std::vector<CTableEntry> steps;
    std::vector<CTableEntry> factors;
    // Both classes: a connection of a track's fixed set, never stored with the track's list.
    DWORD bBuiltIn = 0;
};
