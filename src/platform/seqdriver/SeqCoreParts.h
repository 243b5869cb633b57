#pragma once
// Private to the sequencer driver: the numbers and small helpers that its parts (SeqCore.cpp,
// SeqCoreTiming.cpp, SeqCoreInput.cpp) share.
// Thread: constants and pure functions.
#include <algorithm>

#include "platform/base/MidiBytes.h"
#include "platform/base/Types.h"

// Tracks the engine can address (0 .. kTrackCount - 1).
inline constexpr int kTrackCount = 2048;
// Song ticks per MIDI clock (960 to the quarter note, 24 clocks to it).
inline constexpr LONG kTicksPerClock = 40;
// While playing the timing thread looks at the shared blocks at least this often (microseconds).
inline constexpr LONGLONG kPollInterval = 1000;

// The data bytes after a status byte (running status not counted).
inline int DataLength(BYTE status)
{
    switch (MidiKindOf(status)) {
    case kMidiProgram:
    case kMidiChannelAftertouch: return 1;
    case kMidiSystem:
        if (status == 0xF1 || status == 0xF3)
            return 1;
        if (status == 0xF2)
            return 2;
        return 0;
    default: return 2;
    }
}

inline BYTE Clamp7(int n)
{
    return static_cast<BYTE>(std::clamp(n, 0, 127));
}
