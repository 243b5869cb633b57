#pragma once
// Converts a double computed from outside data (a file's tempo, length or position) to an
// integer type without undefined behaviour: values beyond the type's range are held to its
// ends and NaN gives 0.
#include <cmath>
#include <limits>

template <class T>
T SaturatingCast(double dValue)
{
    if (std::isnan(dValue))
        return 0;
    if (dValue <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    // The largest value of a 64-bit type is not a double: compare against 2^63, which is.
    if (dValue >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(dValue);
}
