#pragma once
// How the program shows times and parameter numbers, set by the application at start-up from
// its settings and read by the properties that format them.
// Thread: written on the user-interface thread during start-up, read there afterwards.
#include "platform/base/Types.h"

// Times are shown as SMPTE rather than measures, beats and ticks ("DisplayTimeMBT" is 0).
extern BOOL g_bDisplayTimeSmpte;
// Registered parameter numbers are shown as MSB:LSB rather than one number ("RPN_MSB_LSB").
extern BOOL g_bRpnMsbLsb;
// The display mode new sample-position properties take (CPropSamples::EMode); 0 unless set.
extern int g_nSamplesDisplayMode;
