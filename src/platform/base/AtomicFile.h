#pragma once
// Whole-file reads, crash-safe whole-file writes and damage reports for the settings stores
// (registry and INI files), songs, bundles and layout files. A write goes to a new temporary
// file in the target's folder, created exclusively and never through a symbolic link, is
// flushed to the disk and then renamed over the target, so a reader, a crash or a full disk
// sees either the old file or the new one, never a mix. A target that is a symbolic link keeps
// its link: the file it points to is the one replaced. The temporary file's name is the target's
// (shortened when it would not fit) with the writer's process id behind it, so it fits the file
// system whenever the target's name does. The new file gets the old one's permissions (a new
// file: 0666 less the umask). The temporary files that writers killed midway
// left beside the target are removed by its next write.
// Thread: free functions and objects of their own; writes to one target must be serialised by
// the caller.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A replacement of one file being written: the temporary file beside the target, which Commit()
// renames over the target and which is removed if the object ends without a commit.
class CAtomicReplacement
{
public:
    // Creates the temporary file. strModeOf names the file whose permissions the new one takes
    // when it is not the target itself (a copy kept beside the target). IsOpen() says whether
    // it worked; errno says why not.
    explicit CAtomicReplacement(const std::string& strPath, const std::string& strModeOf = {});
    ~CAtomicReplacement();
    CAtomicReplacement(const CAtomicReplacement&) = delete;
    CAtomicReplacement& operator=(const CAtomicReplacement&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // For writers that write the temporary file by its name (the bundle writer).
    const std::string& GetTempPath() const { return m_strTemp; }
    // Writes bytes at the end of the temporary file.
    bool Write(std::string_view bytes);
    // Writes bytes at an offset of the temporary file (over bytes written before, or at the end).
    bool WriteAt(unsigned long long nOffset, std::string_view bytes);
    // Has the disk start writing a range already written, without waiting for it: the commit's
    // flush then waits only for what is still on its way.
    void StartWriteBack(unsigned long long nOffset, unsigned long long nLength);
    // Flushes the temporary file to the disk and renames it over the target. On false the
    // target is unchanged, the temporary file is removed and errno says why.
    bool Commit();

private:
    void Discard();

    std::string m_strTarget;   // the file replaced: the target with its links followed
    std::string m_strTemp;
    int m_fd = -1;
    unsigned long long m_nEnd = 0;       // the temporary file's length
    size_t m_nWritten = 0;               // bytes handed to it, counted for an injected fault
};

// Whether a save may replace strPath (its links followed): true when it names nothing yet or a
// regular file the user may write. False, errno set, for a folder (EISDIR), a pipe, device or
// socket (ENODEV), a file the user made read-only (no owner write bit: EACCES), though the folder
// would allow the rename that replaces it, and a file the system does not let the user write
// (its own cause: EACCES, EROFS on a read-only file system ...).
bool MayReplaceFile(const std::string& strPath);

// What strPath (its links followed) names when it is neither nothing nor a regular file, for a
// message: "a folder", "a named pipe", "a socket" or "a device"; null otherwise.
const char* NameNonRegularFile(const std::string& strPath);

// Returns true when the target now holds exactly bytes. On false the target is unchanged, the
// temporary file is removed and errno says why.
bool WriteFileAtomically(const std::string& strPath, std::string_view bytes);

// As WriteFileAtomically, for a path another program names (a dump asked for over the session
// bus): false, nothing written, when the path (its links followed) names anything but a regular
// file or nothing, errno EISDIR for a folder and ENODEV for a device, pipe or socket.
bool WriteRegularFileAtomically(const std::string& strPath, std::string_view bytes);

// Reads the whole file into bytes. Returns false (bytes untouched, errno set) when it cannot;
// errno ENOENT means the file does not exist, EISDIR a folder and ENODEV a pipe, device or
// socket, which is refused at once rather than waited on.
bool ReadWholeFile(const std::string& strPath, std::string& bytes);

// Reports on standard error that the given 1-based lines of a settings file were skipped as
// damaged. The stores call it once per load of a damaged file.
void ReportDamagedLines(const std::string& strPath, const std::vector<int>& lines);

// Before the first save that drops damaged lines: keeps the file's original bytes as
// "<name>.damaged" (with the file's permissions) and says so on standard error. False (reported too) when the copy cannot be
// written; the caller then does not save, so nothing is lost.
bool KeepDamagedCopy(const std::string& strPath, std::string_view original);

// Test support: while an object lives, every atomic write in the process fails with EIO once
// nFailAfter bytes have reached the temporary file, as a full disk would fail it midway.
class CAtomicWriteFaultForTest
{
public:
    explicit CAtomicWriteFaultForTest(size_t nFailAfter);
    ~CAtomicWriteFaultForTest();
    CAtomicWriteFaultForTest(const CAtomicWriteFaultForTest&) = delete;
    CAtomicWriteFaultForTest& operator=(const CAtomicWriteFaultForTest&) = delete;
};
