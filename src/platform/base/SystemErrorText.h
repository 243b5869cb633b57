#pragma once
// The system's wording of a failure that the platform layer reports as a Win32 error code
// (GetLastError, or the low word of a facility-7 result code).
// Thread: any.
#include <string>

#include "platform/base/Types.h"

// The C library's text (in its locale's language) for the system error number nearest to
// nError; a code without one reads as an input/output error.
std::string GetSystemErrorText(DWORD nError);
