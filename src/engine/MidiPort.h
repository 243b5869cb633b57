#pragma once
// MIDI ports: the engine addresses inputs and outputs by port number. The two port tables hold
// the devices the user chose, by name, in sections "MIDI Input Devices" and "MIDI Output
// Devices" of the engine INI; a name no device carries is skipped, so the numbers close up.
// Output port numbers: 0 .. H-1 the hardware outputs of the table, H .. H+S-1 the soft synths
// of a sequence, negative numbers the audio engine's virtual buses (engine/VirtualBus.h).
// The routines below send one sequencer event or short message to a port at once (previews,
// live edits, remote control).
// Thread: the tables are built, changed and deleted on the user-interface thread; a lock held
// only for each change and look-up lets the play and input threads look devices up meanwhile.
// Sending runs on the caller's thread. The tables do not own their devices (the device lists
// of engine/MidiOutDev.h and engine/MidiInDev.h do).
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CEvent;
class CMidiInDev;
class CMidiOutDev;
class CSeq;
class CTrack;

// Creates the input table and reads it; false when it cannot be made.
bool OpenInputPorts();
void DestroyInputPorts();
// Closes every open input and opens the devices the INI names, in key order.
void ReadInputPorts();
// Rewrites the section with the open input devices.
void WriteInputPorts();
// Empties the table and closes every open input.
void CloseInputPorts();
// Opens the input device named pszName and appends it; false when none opens.
bool AddInputPort(const char* pszName);
// Whether the input section was ever written: a configuration that never chose its inputs
// is not asked about them.
bool InputPortsChosen();
int GetInPortCount();
// Entry n modulo the table's size; null for a negative n or an empty table.
CMidiInDev* GetInPort(int n);

// Creates the output table, reads it, asks the audio configuration whether it offers virtual
// buses and, when "SendLocalOff" says so, turns local control off on every open output.
// False when the table cannot be made.
bool OpenOutputPorts();
// Turns local control on again when "SendLocalOn" says so and deletes the table.
void CloseOutputPorts();
// Closes every open output and opens the devices the INI names, in key order; when the
// section was never written, the first software-synthesizer device instead. The play
// sequence's thru settings and sync output are applied while the table is empty (so the
// driver drops the closing handles) and again once it is filled.
void ReadOutputPorts();
void WriteOutputPorts();
// Empties the table and closes every open output.
void ClearOutputPorts();
// Opens the output device named pszName and appends it, then applies the play sequence's thru
// settings and sync output; false when none opens.
bool AddOutputPort(const char* pszName);
// Whether the output section was ever written.
bool OutputPortsChosen();
int GetHardwareOutPortCount();
// Entry n modulo the table's size; null for a negative n or an empty table.
CMidiOutDev* GetHardwareOutPort(int n);
// Whether negative ports reach the audio engine's virtual buses. Asked of the audio
// configuration when the outputs open, or at first use before that.
bool HasVirtualBuses();
// The count of virtual buses behind HasVirtualBuses: ports -1 .. -count; 0 without any.
int GetVirtualBusCount();
bool IsHardwareOutPort(int nPort);

// The number of local-control messages (controller 122) sent to each open output when the
// outputs open or close: one per channel.
inline constexpr int kLocalControlChannels = 16;

// Output port numbers as seen by one sequence: the hardware outputs, then its soft synths.
class COutPortMap
{
public:
    // pSeq may be null: no soft synths. The hardware count is taken now.
    explicit COutPortMap(CSeq* pSeq);

    int GetPortCount() const;
    bool IsSoftSynthPort(int nPort) const;
    // The hardware device of a hardware port (taken modulo, as GetHardwareOutPort does), else
    // the soft-synth output of index nPort - H; null when there is none.
    CMidiOutDev* GetPort(int nPort) const;
    // The name of GetPort's device; empty when there is none.
    CString GetPortName(int nPort) const;
    // nPort - H for a soft-synth port, else 0.
    int GetSoftSynthIndex(int nPort) const;

private:
    CSeq* m_pSeq;
    int m_nHardware;
};

// A bus port: pSeq's (or, when null, the play sequence's) description of the bus, followed by
// " (" + the description of the bus's hardware output + ")"; empty without a sequence. A port
// of 0 or more: the name of GetHardwareOutPort(nPort). Otherwise empty.
CString GetOutPortName(int nPort, CSeq* pSeq);

// dwMsg packed as in model/ShortMsg.h. Nothing happens for a negative port or a port
// without a device.
void SendShortMsgToHardwarePort(int nPort, DWORD dwMsg);
void SendShortMsgToPort(int nPort, int nStatus, int nData1, int nData2);
// dwMsg with its data 1 replaced by nData1 (data 2 and the top byte kept); 0 for a null device.
BOOL SendTwoByteMsg(CMidiOutDev* pDev, DWORD dwMsg, int nData1);
// dwMsg with data 1 and 2 replaced (the status and top byte kept); 0 for a null device.
BOOL SendThreeByteMsg(CMidiOutDev* pDev, DWORD dwMsg, int nData1, int nData2);

// Sends event at once to pDev (null: nothing) on nChannel (-1: the event's own channel), notes
// transposed by nKeyOffset (-127..127) and their velocities moved by nVelocityOffset.
void SendEventToOutDev(CMidiOutDev* pDev, int nChannel, const CEvent& event, int nKeyOffset,
                       int nVelocityOffset);
// For a port of 0 or more: SendEventToOutDev to GetHardwareOutPort(nPort); returns 0. For a
// bus port: -1 when there is no bus; 0 for an MCI command or a controller, which the bus
// takes; otherwise the event's kind, which a bus does not take. A bus's MCI command goes through
// the deferred send queue at tick 0, run at once unless the engine plays.
int SendEventToPort(int nPort, int nChannel, const CEvent& event, int nKeyOffset,
                    int nVelocityOffset);
// Through the port (hardware or soft synth) and channel of pTrack; a track on a bus takes only
// MCI commands.
void SendEventToTrackOutput(CTrack* pTrack, const CEvent& event, int nKeyOffset, int nVelocityOffset);
