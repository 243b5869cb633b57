#pragma once
// Tick arithmetic for model tests: times are counted in uticks, 65536 to the tick.
#include "foundation/XTime.h"

inline constexpr LONGLONG kTick = CXTime::kUTicksPerTick;
