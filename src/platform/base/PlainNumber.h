#pragma once
// Numbers as text in the C conventions whatever the process locale says: a point before the
// decimals, no grouping. Values typed into fields, stored in settings and exchanged as
// variant strings read and show the same under every LC_NUMERIC, which the window layer's
// toolkit sets from the user's environment.
// Thread: free functions without state.
#include <cstddef>
#include <string>

#include "platform/base/Types.h"

// Reads as the C library's text-to-double conversion does: leading white space, an optional
// sign, then the longest number (digits with a point and an exponent, "inf", "nan"). Returns
// the characters read and the value; 0 characters and the value 0 when no number starts
// there. Values past the double range read as infinity, values below it as 0.
size_t ReadPlainDouble(const char* psz, double& dValue);

// Reads as the C library's text-to-integer conversions do: leading white space, an optional
// sign, decimal digits. Returns the characters read and the value, saturated at the 64-bit
// limits; 0 characters and the value 0 without digits.
size_t ReadPlainInt64(const char* psz, LONGLONG& nValue);

// The 32-bit reading of the above, saturated at the 32-bit limits (as atoi of such text).
int ReadPlainInt(const char* psz);

// The value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other character.
int HexDigitValue(char ch);

// "%.*f" with nDecimals decimals.
std::string FormatPlainFixed(double dValue, int nDecimals);
// The shortest text that reads back as the same double.
std::string FormatPlainDouble(double dValue);
