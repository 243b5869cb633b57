/*
 * Turns a Win32 error code into readable text in two steps: a switch picks the closest errno
 * value, and the standard system category supplies the message for it.
 */
#include "platform/base/SystemErrorText.h"

#include <cerrno>
#include <system_error>

namespace {

// Several codes may share one errno, so the mapping cannot be reversed: both not-found codes give
// ENOENT and therefore the same text.
int ErrnoOf(DWORD nError)
{
    switch (nError) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY: return ENOMEM;
    case ERROR_INVALID_DATA: return EBADMSG;
    case ERROR_SHARING_VIOLATION: return EBUSY;
    case ERROR_NOT_SUPPORTED: return ENOTSUP;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_DISK_FULL: return ENOSPC;
    case ERROR_CALL_NOT_IMPLEMENTED: return ENOSYS;
    case ERROR_INSUFFICIENT_BUFFER: return ENOBUFS;
    case ERROR_BAD_PATHNAME: return ENAMETOOLONG;
    default: return EIO;
    }
}

} // namespace

std::string GetSystemErrorText(DWORD nError)
{
    return std::system_category().message(ErrnoOf(nError));
}
