#pragma once
// The program's 64-bit millisecond clock, read from the high-resolution performance counter
// (monotonic: it never steps back when the wall clock is set). The engine, the idle work and
// the time displays measure with it.
// Thread: any thread.
#include "platform/base/Types.h"

// Milliseconds since the counter's origin (the system's start). The counter's frequency is read
// on the first call and kept.
LONGLONG GetHighResMsec();
