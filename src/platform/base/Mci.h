#pragma once
// The multimedia command-string interface. Songs may carry command strings for it; this
// platform opens no devices or files from a song's text, so every command is answered as not
// supported and the caller's song stays as it was.
// Thread: any thread.
#include <atomic>

#include "platform/base/Types.h"

using MCIERROR = DWORD;

inline constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;

// The commands answered since the process started, for tests that check a command was given.
inline std::atomic<int>& MciCommandsAnswered()
{
    static std::atomic<int> nAnswered{0};
    return nAnswered;
}

// Answers MCIERR_UNSUPPORTED_FUNCTION; the return buffer, when given, gets the empty text.
inline MCIERROR mciSendStringA(LPCSTR, LPSTR lpszReturnString, UINT cchReturn, HANDLE)
{
    ++MciCommandsAnswered();
    if (lpszReturnString && cchReturn > 0)
        lpszReturnString[0] = '\0';
    return MCIERR_UNSUPPORTED_FUNCTION;
}
