#include "platform/base/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <system_error>
#include <thread>

namespace {

// Bytes after which writes fail; the maximum means no fault is injected.
std::atomic<size_t> g_nFailAfter{std::numeric_limits<size_t>::max()};

// Writes bytes at nOffset. nBefore: the bytes already written to the file, which count towards
// an injected fault.
bool WriteAllAt(int fd, std::string_view bytes, off_t nOffset, size_t nBefore)
{
    const size_t nFailAfter = g_nFailAfter.load();
    size_t nDone = 0;
    while (nDone < bytes.size()) {
        size_t nChunk = bytes.size() - nDone;
        if (nFailAfter != std::numeric_limits<size_t>::max()) {
            if (nBefore + nDone >= nFailAfter) {
                errno = EIO;
                return false;
            }
            nChunk = std::min(nChunk, nFailAfter - nBefore - nDone);
        }
        const ssize_t nWritten = pwrite(fd, bytes.data() + nDone, nChunk, nOffset + static_cast<off_t>(nDone));
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        nDone += static_cast<size_t>(nWritten);
    }
    return true;
}

std::string FolderOf(const std::string& strPath)
{
    const size_t slash = strPath.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : strPath.substr(0, slash);
}

// Makes the rename itself durable. A failure here does not undo the write, which has
// already happened, so it is not reported.
void SyncFolderOf(const std::string& strPath)
{
    const int fd = open(FolderOf(strPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A replaced file's blocks are freed when its last reference goes, in the rename that replaces
// it unless something still holds it. On a file system that discards freed blocks that takes
// time in proportion to the file, so the commit holds a large replaced file across its rename
// and lets it go off the saving thread. Below this size it is not worth a thread.
constexpr off_t kReleaseOffThreadSize = off_t{1} << 20;

// A reference to the regular file at strTarget when it is large and its only link, else -1.
int HoldReplacedFile(const std::string& strTarget)
{
    struct stat st {};
    if (stat(strTarget.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        st.st_size < kReleaseOffThreadSize)
        return -1;
    return open(strTarget.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

void ReleaseReplacedFile(int fd)
{
    if (fd < 0)
        return;
    try {
        std::thread([fd] { close(fd); }).detach();
    } catch (const std::system_error&) {
        close(fd);
    }
}

// The file a path finally names: symbolic links followed (also a link to a file still to be
// made), so that a save replaces the file and keeps the link. False (errno ELOOP) for a loop.
bool FollowLinks(const std::string& strPath, std::string& strTarget)
{
    constexpr int kMaxLinks = 40;
    std::string strCurrent = strPath;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (lstat(strCurrent.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            strTarget = strCurrent;
            return true;
        }
        std::string strLink(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = readlink(strCurrent.c_str(), strLink.data(), strLink.size());
        if (n < 0)
            return false;
        strLink.resize(static_cast<size_t>(n));
        strCurrent = strLink.starts_with('/') ? strLink : FolderOf(strCurrent) + "/" + strLink;
    }
    errno = ELOOP;
    return false;
}

// The longest name the folder's file system takes.
size_t LongestNameIn(const std::string& strFolder)
{
    const long nLongest = pathconf(strFolder.c_str(), _PC_NAME_MAX);
    return nLongest > 0 ? static_cast<size_t>(nLongest) : NAME_MAX;
}

// How much of the target's name strBase a temporary name keeps in front of its suffix of
// nSuffix bytes: all of it when the whole fits in nLongest bytes, else as much as fits, cut
// between characters (UTF-8) so that the name stays readable. A name the file system takes thus
// always leaves room for its temporary name.
size_t KeptNameLength(std::string_view strBase, size_t nSuffix, size_t nLongest)
{
    if (strBase.size() + nSuffix <= nLongest)
        return strBase.size();
    size_t nKept = nLongest > nSuffix ? nLongest - nSuffix : 0;
    while (nKept > 0 && (static_cast<unsigned char>(strBase[nKept]) & 0xC0) == 0x80)
        --nKept;
    return nKept;
}

// A name for the temporary file that no other writer uses: the target's name (as much of it as
// fits) with the writer's process id, a count and a random number behind it.
std::string TemporaryName(const std::string& strTarget)
{
    static std::atomic<unsigned> s_nCounter{0};
    thread_local std::mt19937 s_random{std::random_device{}()};
    char szSuffix[32];
    std::snprintf(szSuffix, sizeof szSuffix, ".tmp-%d-%u-%08x", static_cast<int>(getpid()),
                  s_nCounter.fetch_add(1), static_cast<unsigned>(s_random()));
    const size_t nBase = strTarget.rfind('/') + 1;   // 0 without a folder
    const std::string_view strBase = std::string_view(strTarget).substr(nBase);
    const size_t nKept = KeptNameLength(strBase, std::strlen(szSuffix), LongestNameIn(FolderOf(strTarget)));
    return strTarget.substr(0, nBase + nKept) + szSuffix;
}

// The writer's process id when strName is a temporary name TemporaryName gave for the target
// named strBase in a folder whose names are at most nLongest bytes long, else 0.
pid_t WriterOfTemporaryName(std::string_view strName, std::string_view strBase, size_t nLongest)
{
    const size_t nMark = strName.rfind(".tmp-");
    if (nMark == std::string_view::npos)
        return 0;
    const std::string strSuffix(strName.substr(nMark));
    int nPid = 0;
    unsigned nCounter = 0;
    unsigned nRandom = 0;
    int nLength = 0;
    if (std::sscanf(strSuffix.c_str(), ".tmp-%d-%u-%8x%n", &nPid, &nCounter, &nRandom, &nLength) != 3 ||
        static_cast<size_t>(nLength) != strSuffix.size() || nPid <= 0)
        return 0;
    if (strName.substr(0, nMark) != strBase.substr(0, KeptNameLength(strBase, strSuffix.size(), nLongest)))
        return 0;
    return static_cast<pid_t>(nPid);
}

// A save killed midway leaves its temporary file, as large as the song was to be. The next save
// of the same target removes those whose writer no longer runs; one whose process id is alive
// (a writer saving now, or an unrelated process that took the id) is left alone.
void RemoveDeadWritersFiles(const std::string& strTarget)
{
    const std::string strFolder = FolderOf(strTarget);
    const size_t slash = strTarget.rfind('/');
    const std::string strBase = slash == std::string::npos ? strTarget : strTarget.substr(slash + 1);
    DIR* pDir = opendir(strFolder.c_str());
    if (!pDir)
        return;
    const size_t nLongest = LongestNameIn(strFolder);
    while (const dirent* pEntry = readdir(pDir)) {
        const pid_t nWriter = WriterOfTemporaryName(pEntry->d_name, strBase, nLongest);
        if (nWriter != 0 && kill(nWriter, 0) != 0 && errno == ESRCH)
            unlinkat(dirfd(pDir), pEntry->d_name, 0);
    }
    closedir(pDir);
}

}

CAtomicReplacement::CAtomicReplacement(const std::string& strPath, const std::string& strModeOf)
{
    if (!FollowLinks(strPath, m_strTarget))
        return;
    RemoveDeadWritersFiles(m_strTarget);
    constexpr int kAttempts = 100;
    for (int i = 0; i < kAttempts && m_fd < 0; ++i) {
        m_strTemp = TemporaryName(m_strTarget);
        // O_EXCL with O_NOFOLLOW: never a file or a link someone else placed under this name.
        m_fd = open(m_strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_strTemp.clear();
        return;
    }
    // The new file keeps the old one's permissions; a new file has the umask's.
    struct stat st {};
    const std::string& strModeSource = strModeOf.empty() ? m_strTarget : strModeOf;
    if (stat(strModeSource.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        fchmod(m_fd, st.st_mode & 07777) != 0)
        Discard();
}

CAtomicReplacement::~CAtomicReplacement()
{
    if (!m_strTemp.empty())
        Discard();
}

// Keeps errno: it still says why the write failed.
void CAtomicReplacement::Discard()
{
    const int nError = errno;
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    if (!m_strTemp.empty())
        unlink(m_strTemp.c_str());
    m_strTemp.clear();
    errno = nError;
}

bool CAtomicReplacement::Write(std::string_view bytes)
{
    return WriteAt(m_nEnd, bytes);
}

bool CAtomicReplacement::WriteAt(unsigned long long nOffset, std::string_view bytes)
{
    if (m_fd < 0 || !WriteAllAt(m_fd, bytes, static_cast<off_t>(nOffset), m_nWritten))
        return false;
    m_nWritten += bytes.size();
    m_nEnd = std::max<unsigned long long>(m_nEnd, nOffset + bytes.size());
    return true;
}

void CAtomicReplacement::StartWriteBack(unsigned long long nOffset, unsigned long long nLength)
{
    // Only a hint: the commit's flush is what makes the bytes safe, so a failure here is not one.
    if (m_fd >= 0)
        sync_file_range(m_fd, static_cast<off_t>(nOffset), static_cast<off_t>(nLength), SYNC_FILE_RANGE_WRITE);
}

bool CAtomicReplacement::Commit()
{
    if (m_fd < 0)
        return false;
    bool bOk = fsync(m_fd) == 0;
    int nError = errno;
    if (close(m_fd) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    m_fd = -1;
    const int nReplacedFd = bOk ? HoldReplacedFile(m_strTarget) : -1;
    if (bOk && rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0) {
        bOk = false;
        nError = errno;
    }
    if (!bOk) {
        if (nReplacedFd >= 0)
            close(nReplacedFd);
        errno = nError;
        Discard();
        return false;
    }
    m_strTemp.clear();
    SyncFolderOf(m_strTarget);
    ReleaseReplacedFile(nReplacedFd);
    return true;
}

namespace {

// Whether strPath (its links followed) names nothing yet or a regular file, st then its status
// (all zero for nothing); else false, errno EISDIR for a folder and ENODEV for a pipe, device
// or socket.
bool NamesNothingOrARegularFile(const std::string& strPath, struct stat& st)
{
    st = {};
    if (stat(strPath.c_str(), &st) != 0) {
        st = {};
        return true;
    }
    if (S_ISREG(st.st_mode))
        return true;
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
    return false;
}

}

bool MayReplaceFile(const std::string& strPath)
{
    struct stat st {};
    if (!NamesNothingOrARegularFile(strPath, st))
        return false;
    if (st.st_mode == 0)
        return true;
    if (!(st.st_mode & S_IWUSR)) {
        errno = EACCES;
        return false;
    }
    // Its own cause: a read-only file system is not a matter of permissions.
    return access(strPath.c_str(), W_OK) == 0;
}

const char* NameNonRegularFile(const std::string& strPath)
{
    struct stat st {};
    if (stat(strPath.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return nullptr;
    if (S_ISDIR(st.st_mode))
        return "a folder";
    if (S_ISFIFO(st.st_mode))
        return "a named pipe";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    return "a device";
}

bool WriteFileAtomically(const std::string& strPath, std::string_view bytes)
{
    CAtomicReplacement replacement(strPath);
    // A failed write leaves errno as it was; the replacement then removes its file.
    return replacement.IsOpen() && replacement.Write(bytes) && replacement.Commit();
}

bool WriteRegularFileAtomically(const std::string& strPath, std::string_view bytes)
{
    struct stat st {};
    return NamesNothingOrARegularFile(strPath, st) && WriteFileAtomically(strPath, bytes);
}

bool ReadWholeFile(const std::string& strPath, std::string& bytes)
{
    // Without waiting on a pipe that has no writer: only a regular file is read.
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int nError = S_ISDIR(st.st_mode) ? EISDIR : st.st_mode != 0 ? ENODEV : errno;
        close(fd);
        errno = nError;
        return false;
    }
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
    CAtomicReplacement copy(strCopy, strPath);
    if (!copy.IsOpen() || !copy.Write(original) || !copy.Commit()) {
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
