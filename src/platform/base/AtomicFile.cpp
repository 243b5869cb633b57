#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Bytes after which writes fail; the maximum means no fault is injected.
std::atomic<size_t> g_nFailAfter{std::numeric_limits<size_t>::max()};

bool WriteAll(int fd, std::string_view bytes)
{
    const size_t nFailAfter = g_nFailAfter.load();
    size_t nDone = 0;
    while (nDone < bytes.size()) {
        size_t nChunk = bytes.size() - nDone;
        if (nFailAfter != std::numeric_limits<size_t>::max()) {
            if (nDone >= nFailAfter) {
                errno = EIO;
                return false;
            }
            nChunk = std::min(nChunk, nFailAfter - nDone);
        }
        const ssize_t nWritten = write(fd, bytes.data() + nDone, nChunk);
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

// Makes the rename itself durable. A failure here does not undo the write, which has
// already happened, so it is not reported.
void SyncFolderOf(const std::string& strPath)
{
    const size_t slash = strPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : strPath.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}

bool WriteFileAtomically(const std::string& strPath, std::string_view bytes)
{
    const std::string strTemp = strPath + ".tmp";
    const int fd = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool bOk = WriteAll(fd, bytes) && fsync(fd) == 0;
    int nError = errno;
    if (close(fd) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    if (bOk && rename(strTemp.c_str(), strPath.c_str()) != 0) {
        bOk = false;
        nError = errno;
    }
    if (!bOk) {
        unlink(strTemp.c_str());
        errno = nError;
        return false;
    }
    SyncFolderOf(strPath);
    return true;
}

bool ReadWholeFile(const std::string& strPath, std::string& bytes)
{
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string read;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int nError = errno;
            close(fd);
            errno = nError;
            return false;
        }
        if (n == 0)
            break;
        read.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    bytes = std::move(read);
    return true;
}

void ReportDamagedLines(const std::string& strPath, const std::vector<int>& lines)
{
    constexpr size_t kListed = 10;
    std::string list;
    for (size_t i = 0; i < lines.size() && i < kListed; ++i)
        list += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > kListed)
        list += ", ...";
    std::fprintf(stderr, "tonvale: %s: skipped %zu damaged line%s (%s)\n", strPath.c_str(), lines.size(),
                 lines.size() == 1 ? "" : "s", list.c_str());
}

bool KeepDamagedCopy(const std::string& strPath, std::string_view original)
{
    const std::string strCopy = strPath + ".damaged";
    if (!WriteFileAtomically(strCopy, original)) {
        std::fprintf(stderr, "tonvale: %s: cannot keep the damaged file as %s (%s); not saving over it\n",
                     strPath.c_str(), strCopy.c_str(), std::strerror(errno));
        return false;
    }
    std::fprintf(stderr, "tonvale: %s: damaged lines dropped; the damaged file is kept as %s\n",
                 strPath.c_str(), strCopy.c_str());
    return true;
}

CAtomicWriteFaultForTest::CAtomicWriteFaultForTest(size_t nFailAfter)
{
    g_nFailAfter = nFailAfter;
}

CAtomicWriteFaultForTest::~CAtomicWriteFaultForTest()
{
    g_nFailAfter = std::numeric_limits<size_t>::max();
}
