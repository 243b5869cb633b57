#pragma once
// The MIDI options of the whole program: which kinds of events are recorded (the record
// filter's event mask), the system-exclusive record and echo switches with the buffer count,
// and the play-ahead time. Applying them stores each where the engine and the next start read it.
// Thread: user-interface thread.
#include <array>

#include "platform/base/Types.h"

class CSeq;

// The recorded event kinds as the options show them: notes, key aftertouch, controllers, patch
// changes, channel aftertouch, pitch wheel.
inline constexpr int kRecordEventKinds = 6;
using RecordEventChecks = std::array<BOOL, kRecordEventKinds>;

// Notes stand for both note bits (0x01 and 0x02) and count as chosen when either is set.
RecordEventChecks RecordEventChecksFromMask(DWORD dwMask);
DWORD EventMaskFromRecordEventChecks(const RecordEventChecks& checks);

struct CMidiOptions
{
    DWORD dwEventMask = 0;
    BOOL bSysxRecord = 0;
    int nSysxBuffers = 2;
    BOOL bSysxEcho = 0;
    int nPumpDataMsec = 100;
};

// The program's default event mask: notes, controllers, patch changes and pitch wheel at every
// start, whatever "RxEventMask" holds; then the last mask applied.
DWORD GetDefaultRecordEventMask();
// Writes "RxEventMask" to the program's settings, makes it the program's default and sets the
// mask on pCurrent (may be null) with its own channel mask.
void ApplyRecordEventMask(DWORD dwEventMask, CSeq* pCurrent);

// Applies the event mask as ApplyRecordEventMask does; stores the system-exclusive settings that changed (buffer counts
// below 2 become 2) and the play-ahead time.
void ApplyMidiOptions(const CMidiOptions& options, CSeq* pCurrent);
