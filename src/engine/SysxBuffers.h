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

// Reads the settings and prepares both kinds of buffers.
void InitSysxEngine();
void PrepareSysxReceive();
void ReleaseSysxReceive();
void PrepareSysxEcho();
void ReleaseSysxEcho();
