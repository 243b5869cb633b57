#pragma once
// A level or position that is not a number, which the fader law and the parameter texts must
// take without a crash or a wild result.
#include <limits>

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
