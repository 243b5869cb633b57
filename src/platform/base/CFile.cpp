/*
 * Wraps a system file descriptor in the framework's file calls. Open stores the descriptor in m_fd
 * and the full name in m_strFileName, and the other calls work on them until Close or Abort sets
 * m_fd to -1. Read and Write repeat partial and interrupted system calls until the request is met,
 * the data ends or an error comes. A failed read, write or seek throws a CFileException* carrying
 * errno and the kept name, while Open and GetStatus answer FALSE.
 */
#include "platform/base/CFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/CFileException.h"

namespace {

// Makes the name independent of later changes of the working folder. "." and ".." are resolved in
// the text alone, without following links; if the working folder cannot be found, the name is
// returned as given.
std::string FullPath(const char* pszPath)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(pszPath, error);
    return error ? std::string(pszPath) : full.lexically_normal().string();
}

// ENOENT means a missing file when the folder exists and a wrong path when it does not.
int OpenErrorCause(const char* pszPath, int nErrno)
{
    if (nErrno != ENOENT)
        return CFileException::ErrnoToException(nErrno);
    std::filesystem::path folder = std::filesystem::path(pszPath).parent_path();
    // A bare name such as "a.txt" has no parent part and is looked for in the working folder.
    if (folder.empty())
        folder = std::filesystem::path(".");
    struct stat st {};
    // The empty name needs its own test: its folder would be taken as "." and pass for an existing
    // one.
    if (*pszPath == '\0' || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return CFileException::badPath;
    return CFileException::fileNotFound;
}

// Read-only looks at the owner's write bit, not at whether this user may write. Hidden means a
// leading dot, except for the names "." and "..".
BYTE AttributesOf(const std::string& path, mode_t mode)
{
    BYTE attribute = CFile::normal;
    if (S_ISDIR(mode))
        attribute |= CFile::directory;
    if (!(mode & S_IWUSR))
        attribute |= CFile::readOnly;
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attribute |= CFile::hidden;
    return attribute;
}

BOOL FillStatus(int fd, const std::string& path, CFileStatus& rStatus)
{
    struct statx stx {};
    // With a descriptor, statx examines the open file itself through an empty path, so the answer
    // holds even if the name now belongs to another file. Without one, it follows the path and its
    // links.
    const int flags = fd >= 0 ? AT_EMPTY_PATH : 0;
    if (::statx(fd >= 0 ? fd : AT_FDCWD, fd >= 0 ? "" : path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return FALSE;
    // The name must fit with its terminator; it is refused rather than cut, before rStatus is
    // touched.
    if (path.size() >= sizeof rStatus.m_szFullName)
        return FALSE;
    rStatus.m_size = stx.stx_size;
    rStatus.m_attribute = AttributesOf(path, stx.stx_mode);
    rStatus.m_mtime = stx.stx_mtime.tv_sec;
    rStatus.m_atime = stx.stx_atime.tv_sec;
    // Not every file system records a creation time; the time of the last status change stands in
    // for it.
    rStatus.m_ctime = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime.tv_sec : stx.stx_ctime.tv_sec;
    std::memcpy(rStatus.m_szFullName, path.c_str(), path.size() + 1);
    return TRUE;
}

} // namespace

CFile::CFile() = default;

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    // Open fills a local object, but handlers delete what they catch, so a new one is thrown with
    // the same contents.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // A failure to close goes unreported here; Close() reports it.
    if (m_fd >= 0)
        ::close(m_fd);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reopening lets go of the previous file first, even if the new open then fails.
    Abort();
    const std::string full = FullPath(lpszFileName);
    int flags = O_CLOEXEC;
    // The low two bits hold the access mode; a value that is neither of the two writing modes
    // opens for reading.
    switch (nOpenFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (nOpenFlags & modeCreate)
        flags |= (nOpenFlags & modeNoTruncate) ? O_CREAT : (O_CREAT | O_TRUNC);
    // A reader takes regular files only: the open of a pipe with no writer would wait for one,
    // and a device or socket holds nothing a reader could take. Not waiting costs a regular file
    // nothing: its reads never wait.
    const bool bReadOnly = (nOpenFlags & 3) == modeRead && !(nOpenFlags & modeCreate);
    if (bReadOnly)
        flags |= O_NONBLOCK;

    int fd = -1;
    do {
        fd = ::open(lpszFileName, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    // Saved at once, because the close below may change errno.
    int nErrno = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // The checks use the open descriptor, not the name, so they judge the very file that will
        // be read.
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            nErrno = errno;
        else if (S_ISDIR(st.st_mode))
            nErrno = EISDIR;
        else if (bReadOnly && !S_ISREG(st.st_mode))
            nErrno = ENODEV;
        if (nErrno != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        if (pError) {
            pError->m_cause = OpenErrorCause(lpszFileName, nErrno);
            pError->m_lOsError = nErrno;
            pError->m_strFileName = CString(full);
        }
        return FALSE;
    }
    m_fd = fd;
    m_strFileName = CString(full);
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    auto* p = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount) {
        const ssize_t n = ::read(m_fd, p + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        // Zero is the end of the data, so a count below nCount means the file ended. An error
        // after a partial read throws, and the count is lost.
        if (n == 0)
            break;
        nDone += static_cast<UINT>(n);
    }
    return nDone;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    const auto* p = static_cast<const BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount) {
        const ssize_t n = ::write(m_fd, p + nDone, nCount - nDone);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        // A write that takes nothing without an error would repeat forever; it is reported as a
        // full disk.
        if (n == 0)
            ThrowErrno(ENOSPC);
        nDone += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    const int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    const off_t pos = ::lseek(m_fd, lOff, whence);
    if (pos < 0) {
        const int nErrno = errno;
        // EINVAL is what a position before the start gives. A position past the end is accepted
        // and does not lengthen the file by itself.
        AfxThrowFileException(nErrno == EINVAL ? CFileException::badSeek : CFileException::ErrnoToException(nErrno),
                              nErrno, m_strFileName);
    }
    return static_cast<ULONGLONG>(pos);
}

void CFile::SeekToBegin()
{
    Seek(0, begin);
}

ULONGLONG CFile::SeekToEnd()
{
    return Seek(0, end);
}

ULONGLONG CFile::GetPosition() const
{
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    // Asks for the size instead of seeking to the end, so the file position stays put.
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

// Lengthening fills with zeros. The position does not move, so after shortening it may lie past
// the end.
void CFile::SetLength(ULONGLONG dwNewLen)
{
    int result;
    do {
        result = ::ftruncate(m_fd, static_cast<off_t>(dwNewLen));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Truncating a descriptor opened for reading only is refused with EINVAL.
        const int nErrno = errno;
        const bool bReadOnly = nErrno == EINVAL && (::fcntl(m_fd, F_GETFL) & O_ACCMODE) == O_RDONLY;
        // EBADF on an open descriptor becomes accessDenied in ThrowErrno, which tells the caller
        // more than an invalid argument.
        ThrowErrno(bReadOnly ? EBADF : nErrno);
    }
}

void CFile::Flush()
{
    // Devices and pipes cannot be synchronised (EINVAL); for them there is nothing to hand over.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    // Cleared before closing, so that after a throw the destructor does not close the same number
    // again, which may by then belong to another file.
    m_fd = -1;
    // On this system the descriptor is gone even when close fails; EINTR loses no data.
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

CString CFile::GetFileName() const
{
    const std::string& path = m_strFileName.str();
    const std::size_t slash = path.find_last_of('/');
    return CString(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Changes just the name reported by GetFilePath, GetStatus and exceptions; nothing on the disk is
// renamed. Null counts as an empty name.
void CFile::SetFilePath(LPCTSTR lpszNewName)
{
    m_strFileName = CString(std::string_view(lpszNewName ? lpszNewName : ""));
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    // Size and times come from the descriptor, but the name and the hidden attribute from the kept
    // path.
    return m_fd >= 0 && FillStatus(m_fd, m_strFileName.str(), rStatus);
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    return FillStatus(-1, FullPath(lpszFileName), rStatus);
}

// Takes away the name: a link goes rather than its target, and a file still open keeps its data
// until it is closed.
void CFile::Remove(LPCTSTR lpszFileName)
{
    if (::unlink(lpszFileName) != 0)
        CFileException::ThrowErrno(errno, FullPath(lpszFileName).c_str());
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    // The system refuses an existing target in the same step as the rename, so a file that appears
    // meanwhile is not replaced.
    if (::renameat2(AT_FDCWD, lpszOldName, AT_FDCWD, lpszNewName, RENAME_NOREPLACE) == 0)
        return;
    int nErrno = errno;
    if (nErrno == EINVAL) {
        // A file system without the no-replace rename: test, then rename.
        struct stat st {};
        // lstat does not follow links, so a link that points to nothing also counts as an existing
        // target.
        if (::lstat(lpszNewName, &st) == 0)
            nErrno = EEXIST;
        else if (::rename(lpszOldName, lpszNewName) == 0)
            return;
        else
            nErrno = errno;
    }
    CFileException::ThrowErrno(nErrno, FullPath(lpszOldName).c_str());
}

void CFile::ThrowErrno(int nErrno) const
{
    // An open descriptor refuses a read or write it was not opened for with EBADF.
    const int cause = nErrno == EBADF && m_fd >= 0 ? CFileException::accessDenied : CFileException::ErrnoToException(nErrno);
    throw new CFileException(cause, nErrno, m_strFileName);
}
