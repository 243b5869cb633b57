#pragma once
// The driver's system-exclusive buffers behind the ports: receive buffers for every input port
// (so that received messages wait until the input thread takes them) and, when echo is on,
// echo buffers for every hardware output. The port layer releases them before it changes a
// table and prepares them again afterwards.
// Settings ("Options" of the engine INI): "SysxRecordEnabled" (1), "SysxRecordBuffers" (64,
// held within 2..128, buffers per port) and "SysxEchoEnabled" (0); the defaults hold until
// InitSysxEngine reads them.
// Thread: user-interface thread; a lock keeps a release from overlapping the input thread's
// use of the receive buffers (ready flag).
// Calls the installed driver (engine/MidiDriver.h); does nothing without one.
#include "platform/base/Types.h"

// Reads the settings and prepares both kinds of buffers.
void InitSysxEngine();
void PrepareSysxReceive();
void ReleaseSysxReceive();
void PrepareSysxEcho();
void ReleaseSysxEcho();

// Settings changed from the options page or a script: nothing when the value is the same;
// otherwise the buffers concerned are released, the value stored and written to the INI, and
// the buffers prepared again. A count below 2 is stored as 2 (above 128 as 128).
void SetSysxRecordEnabled(BOOL bEnabled);
void SetSysxEchoEnabled(BOOL bEnabled);
void SetSysxRecordBuffers(int nCount);
BOOL IsSysxRecordEnabled();
int GetSysxRecordBuffers();
// MIDI-input thread: copies the next received piece (at most wSize bytes) into pBuffer while
// the receive buffers are in place; its length, 0 when none waits.
DWORD TakeReceivedSysx(BYTE* pBuffer, WORD wSize);
