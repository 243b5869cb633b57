#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/AtomicFile.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/ReplacementFile.h"
#include "platform/base/Paths.h"
#include "platform/base/tests/TestFolder.h"

namespace {

std::string TestPath(const char* pszName)
{
    const std::string path = GetConfigFolder() + "/" + pszName;
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".tmp");
    return path;
}

std::string Contents(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

}

TEST(AtomicFile, WritesAndReplacesWholeFiles)
{
    const std::string path = TestPath("atomic.txt");
    ASSERT_TRUE(WriteFileAtomically(path, "first contents, rather long"));
    EXPECT_EQ("first contents, rather long", Contents(path));
    ASSERT_TRUE(WriteFileAtomically(path, std::string("x\0y", 3)));
    EXPECT_EQ(std::string("x\0y", 3), Contents(path));
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    EXPECT_EQ("", Contents(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// A large replaced file is let go off the saving thread: the target holds the new bytes at
// once, and no descriptor of the old file stays open.
TEST(AtomicFile, ALargeReplacedFileIsLetGo)
{
    const auto OpenDescriptors = [] {
        const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
        return std::distance(begin(entries), end(entries));
    };
    const std::string path = TestPath("atomic-large.bin");
    const std::string oldBytes(3 << 20, 'o');
    const std::string newBytes(2 << 20, 'n');
    ASSERT_TRUE(WriteFileAtomically(path, oldBytes));
    const auto nBefore = OpenDescriptors();
    ASSERT_TRUE(WriteFileAtomically(path, newBytes));
    EXPECT_EQ(newBytes, Contents(path));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (OpenDescriptors() > nBefore && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(nBefore, OpenDescriptors());
}

// A write that fails midway (a full disk) must leave the previous file exactly as it was.
TEST(AtomicFile, FailureMidwayLeavesThePreviousFile)
{
    const std::string path = TestPath("atomic-fault.txt");
    ASSERT_TRUE(WriteFileAtomically(path, "the old settings"));
    for (size_t nFailAfter : {0u, 1u, 9u}) {
        SCOPED_TRACE(nFailAfter);
        CAtomicWriteFaultForTest fault(nFailAfter);
        errno = 0;
        EXPECT_FALSE(WriteFileAtomically(path, "the new settings, longer than the old ones"));
        EXPECT_EQ(EIO, errno);
        EXPECT_EQ("the old settings", Contents(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
    EXPECT_TRUE(WriteFileAtomically(path, "written once the fault is gone"));
    EXPECT_EQ("written once the fault is gone", Contents(path));
}

TEST(AtomicFile, MissingFolderAndMissingFileFail)
{
    const std::string missing = GetConfigFolder() + "/no-such-folder/file.txt";
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically(missing, "x"));
    EXPECT_EQ(ENOENT, errno);

    std::string bytes = "untouched";
    errno = 0;
    EXPECT_FALSE(ReadWholeFile(missing, bytes));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ("untouched", bytes);
}

namespace {

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(0, stat(path.c_str(), &st)) << path;
    return st.st_mode & 07777;
}

// Every entry of the folder, so that a test sees no temporary file is left behind.
std::vector<std::string> EntriesOf(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}

// A link placed where an older writer put its temporary file is neither followed nor written.
TEST(AtomicFile, TheTemporaryFileIsNeverReachedThroughALink)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string path = (folder / "settings.ini").string();
    const std::string victim = (folder / "victim").string();
    ASSERT_TRUE(WriteFileAtomically(victim, "someone else's file"));
    std::filesystem::create_symlink(victim, path + ".tmp");
    ASSERT_TRUE(WriteFileAtomically(path, "new settings"));
    EXPECT_EQ("new settings", Contents(path));
    EXPECT_EQ("someone else's file", Contents(victim));
    EXPECT_EQ((std::vector<std::string>{"settings.ini", "settings.ini.tmp", "victim"}), EntriesOf(folder));
}

// Saving over a link replaces the file it points to (through a chain, relative or not) and
// keeps the links.
TEST(AtomicFile, SavingOverALinkWritesTheFileItPointsTo)
{
    const std::filesystem::path folder = MakeTestFolder();
    std::filesystem::create_directories(folder / "real");
    const std::string real = (folder / "real" / "song.wrk").string();
    ASSERT_TRUE(WriteFileAtomically(real, "old song"));
    std::filesystem::create_symlink("real/song.wrk", folder / "middle");
    std::filesystem::create_symlink(folder / "middle", folder / "song.wrk");
    const std::string link = (folder / "song.wrk").string();
    ASSERT_TRUE(WriteFileAtomically(link, "new song"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "middle"));
    EXPECT_EQ("new song", Contents(real));
    EXPECT_EQ((std::vector<std::string>{"song.wrk"}), EntriesOf(folder / "real"));

    // A link that points to a file still to be made makes that file.
    std::filesystem::create_symlink("real/later.wrk", folder / "later.wrk");
    ASSERT_TRUE(WriteFileAtomically((folder / "later.wrk").string(), "made"));
    EXPECT_EQ("made", Contents((folder / "real" / "later.wrk").string()));

    // A loop of links fails without writing anything.
    std::filesystem::create_symlink(folder / "loop-b", folder / "loop-a");
    std::filesystem::create_symlink(folder / "loop-a", folder / "loop-b");
    errno = 0;
    EXPECT_FALSE(WriteFileAtomically((folder / "loop-a").string(), "x"));
    EXPECT_EQ(ELOOP, errno);
}

TEST(AtomicFile, TheSavedFileAndItsDamagedCopyKeepTheOldPermissions)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string path = (folder / "private.ini").string();
    for (mode_t nMode : {mode_t{0600}, mode_t{0640}, mode_t{0444}}) {
        SCOPED_TRACE(nMode);
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".damaged");
        ASSERT_TRUE(WriteFileAtomically(path, "old"));
        ASSERT_EQ(0, chmod(path.c_str(), nMode));
        ASSERT_TRUE(WriteFileAtomically(path, "new"));
        EXPECT_EQ(nMode, ModeOf(path));
        ASSERT_TRUE(KeepDamagedCopy(path, "damaged"));
        EXPECT_EQ(nMode, ModeOf(path + ".damaged"));
    }
    // A new file has the umask's permissions, as any file the program makes.
    const mode_t nMask = umask(022);
    const std::string fresh = (folder / "fresh.ini").string();
    ASSERT_TRUE(WriteFileAtomically(fresh, "x"));
    umask(nMask);
    EXPECT_EQ(mode_t{0644}, ModeOf(fresh));
}

namespace {

// Writes as a chunked format does: a length placeholder, a body of records of random sizes
// (nested chunks among them), then the length written over the placeholder; now and then a
// seek past the end leaves a gap of zeros.
void WriteChunks(CFile& file, std::mt19937& random, int nDepth)
{
    const ULONGLONG nPlaceholder = file.GetPosition();
    const DWORD nZero = 0;
    file.Write(&nZero, sizeof nZero);
    const int nRecords = static_cast<int>(random() % 20);
    for (int i = 0; i < nRecords; ++i) {
        if (nDepth < 3 && random() % 4 == 0) {
            WriteChunks(file, random, nDepth + 1);
            continue;
        }
        if (random() % 16 == 0)
            file.Seek(static_cast<LONGLONG>(random() % 50), CFile::end);
        std::string record(random() % 300, '\0');
        for (char& c : record)
            c = static_cast<char>(random());
        file.Write(record.data(), static_cast<UINT>(record.size()));
    }
    const ULONGLONG nEnd = file.GetPosition();
    const auto nLength = static_cast<DWORD>(nEnd - nPlaceholder - 4);
    file.Seek(static_cast<LONGLONG>(nPlaceholder), CFile::begin);
    file.Write(&nLength, sizeof nLength);
    file.Seek(static_cast<LONGLONG>(nEnd), CFile::begin);
}

}   // namespace

// The replacement file against a memory file given the same writes and seeks: the bytes that
// reach the target are the memory file's, with blocks much smaller than the file so that
// lengths are written back into blocks already in the temporary file.
TEST(ReplacementFile, HoldsTheBytesOfAMemoryFileGivenTheSameWrites)
{
    const std::string path = TestPath("replacement.bin");
    for (UINT nBlock : {1u, 7u, 256u, 4096u, CReplacementFile::kDefaultBlockSize}) {
        SCOPED_TRACE(nBlock);
        std::mt19937 mine(nBlock);
        std::mt19937 theirs(nBlock);
        CMemFile memory;
        CReplacementFile file(path, nBlock);
        ASSERT_TRUE(file.IsOpen());
        for (int i = 0; i < 8; ++i) {
            WriteChunks(memory, theirs, 0);
            WriteChunks(file, mine, 0);
        }
        EXPECT_EQ(memory.GetLength(), file.GetLength());
        ASSERT_TRUE(file.Commit());
        const ULONGLONG nLength = memory.GetLength();
        BYTE* pBytes = memory.Detach();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pBytes), nLength), Contents(path));
        free(pBytes);
    }
}

// A write the disk refuses throws, in the block written out or in a write back into a block
// already out; the target keeps its bytes, and a file never committed leaves it alone too.
TEST(ReplacementFile, AFailedOrUncommittedSaveLeavesTheTargetAlone)
{
    const std::string path = TestPath("replacement-kept.bin");
    ASSERT_TRUE(WriteFileAtomically(path, "the old song"));
    const std::string block(64, 'b');
    for (size_t nFailAfter : {0u, 64u, 100u, 128u}) {
        SCOPED_TRACE(nFailAfter);
        CAtomicWriteFaultForTest fault(nFailAfter);
        CReplacementFile file(path, 64);
        bool bThrown = false;
        try {
            file.Write(block.data(), 64);
            file.Write(block.data(), 64);
            file.Seek(0, CFile::begin);
            file.Write("head", 4);
            file.Write(block.data(), 64);
        } catch (CException* pError) {
            pError->Delete();
            bThrown = true;
        }
        EXPECT_TRUE(bThrown);
        errno = 0;
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(EIO, errno);
    }
    {
        CReplacementFile file(path, 64);
        file.Write(block.data(), 64);
        file.Write(block.data(), 64);
    }
    EXPECT_EQ("the old song", Contents(path));
    for (const auto& entry : std::filesystem::directory_iterator(GetConfigFolder()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("replacement-kept.bin.tmp"));
}

namespace {

// A save of path killed with nWrittenBeforeKill bytes of its temporary file written; whether the
// writer had its temporary file when it was killed.
bool KillASaveMidway(const std::string& path, size_t nWrittenBeforeKill)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        CAtomicReplacement replacement(path);
        const std::string chunk(1 << 20, 'n');
        size_t nWritten = 0;
        while (replacement.IsOpen() && nWritten < nWrittenBeforeKill && replacement.Write(chunk))
            nWritten += chunk.size();
        const char ready = replacement.IsOpen() ? 'y' : 'n';
        if (write(fds[1], &ready, 1) == 1)
            pause();
        _exit(1);
    }
    close(fds[1]);
    char ready = 0;
    const bool bRead = read(fds[0], &ready, 1) == 1;
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return bRead && ready == 'y';
}

}

// A save killed midway (at its start, or with part of the song written) leaves the old song whole
// and its temporary file behind; the next save of that song removes the file, and leaves alone
// those of a writer still running and names that are not a writer's.
TEST(AtomicFile, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string path = (folder / "song.wrk").string();
    const std::string oldSong(1 << 20, 'o');
    ASSERT_TRUE(WriteFileAtomically(path, oldSong));
    const std::string live = "song.wrk.tmp-" + std::to_string(getpid()) + "-7-0badf00d";
    const std::string unrelated = "song.wrk.tmp-notes";
    ASSERT_TRUE(WriteFileAtomically((folder / live).string(), "a save in progress"));
    ASSERT_TRUE(WriteFileAtomically((folder / unrelated).string(), "someone else's"));
    for (size_t nWrittenBeforeKill : {size_t{0}, size_t{3} << 20}) {
        SCOPED_TRACE(nWrittenBeforeKill);
        EXPECT_TRUE(KillASaveMidway(path, nWrittenBeforeKill));
        EXPECT_EQ(4u, EntriesOf(folder).size()) << "the killed save's temporary file is there";
        EXPECT_EQ(oldSong, Contents(path));
    }
    ASSERT_TRUE(WriteFileAtomically(path, "the saved song"));
    EXPECT_EQ("the saved song", Contents(path));
    EXPECT_EQ((std::vector<std::string>{"song.wrk", live, unrelated}), EntriesOf(folder));
}

// Any name the file system takes (255 bytes here) is saved: the temporary file's name keeps as
// much of the target's name as fits, cut between two characters, and the next save still
// knows a killed save's file for the target's and removes it.
TEST(AtomicFile, ANameAsLongAsTheFileSystemTakesIsSaved)
{
    const std::filesystem::path folder = MakeTestFolder();
    std::string cyrillic;
    for (int i = 0; i < 24; ++i)
        cyrillic += "Песня";                    // 10 bytes each
    const std::string kNames[] = {
        std::string(251, 'a') + ".wrk",        // 255 bytes
        cyrillic + "аааx.mid",                  // 251 bytes: the cut falls inside a character
        cyrillic + "ааааааа",                   // 254 bytes
    };
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name.size());
        const std::string path = (folder / name).string();
        ASSERT_TRUE(WriteFileAtomically(path, "the first song")) << std::strerror(errno);
        ASSERT_TRUE(KillASaveMidway(path, 0));
        const std::vector<std::string> entries = EntriesOf(folder);
        ASSERT_EQ(2u, entries.size());
        const std::string& temporary = entries[0] == name ? entries[1] : entries[0];
        const size_t nKept = temporary.rfind(".tmp-");
        ASSERT_NE(std::string::npos, nKept);
        EXPECT_LE(temporary.size(), 255u);
        EXPECT_EQ(name.substr(0, nKept), temporary.substr(0, nKept));
        EXPECT_NE(0x80, static_cast<unsigned char>(name[nKept]) & 0xC0) << "cut inside a character";
        ASSERT_TRUE(WriteFileAtomically(path, "the saved song")) << std::strerror(errno);
        EXPECT_EQ("the saved song", Contents(path));
        EXPECT_EQ(std::vector<std::string>{name}, EntriesOf(folder));
        std::filesystem::remove(path);
    }
}

// A path another program names is written only where a regular file is or may be: never into a
// folder or onto a device, and through a link to the file the link names.
TEST(AtomicFile, APathFromOutsideIsWrittenOnlyAsARegularFile)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string file = (folder / "dump.txt").string();
    ASSERT_TRUE(WriteFileAtomically(file, "old dump"));
    std::filesystem::create_symlink(file, folder / "link.txt");
    const struct
    {
        std::string strPath;
        int nError;     // 0: written
    } kCases[] = {
        {(folder / "new.txt").string(), 0},
        {(folder / "link.txt").string(), 0},
        {folder.string(), EISDIR},
        {"/dev/null", ENODEV},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strPath);
        errno = 0;
        EXPECT_EQ(c.nError == 0, WriteRegularFileAtomically(c.strPath, "dump"));
        if (c.nError != 0) {
            EXPECT_EQ(c.nError, errno);
        }
    }
    EXPECT_EQ("dump", Contents(file));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// A save replaces a regular file the user may write, or makes a new one; anything else is
// refused with its own cause, so the message can say what the name is.
TEST(AtomicFile, ASaveReplacesOnlyAWritableRegularFile)
{
    const std::filesystem::path folder = MakeTestFolder();
    const std::string file = (folder / "song.mid").string();
    const std::string readOnly = (folder / "kept.mid").string();
    const std::string pipe = (folder / "pipe.mid").string();
    ASSERT_TRUE(WriteFileAtomically(file, "song"));
    ASSERT_TRUE(WriteFileAtomically(readOnly, "song"));
    ASSERT_EQ(0, chmod(readOnly.c_str(), 0444));
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    std::filesystem::create_symlink(pipe, folder / "link-to-pipe.mid");
    std::filesystem::create_symlink(folder / "gone.mid", folder / "link-to-nothing.mid");
    const struct
    {
        std::string strPath;
        int nError;             // 0: may be replaced
        const char* pszKind;    // what it is, when no regular file
    } kCases[] = {
        {file, 0, nullptr},
        {(folder / "new.mid").string(), 0, nullptr},
        {(folder / "link-to-nothing.mid").string(), 0, nullptr},
        {readOnly, EACCES, nullptr},
        {folder.string(), EISDIR, "a folder"},
        {pipe, ENODEV, "a named pipe"},
        {(folder / "link-to-pipe.mid").string(), ENODEV, "a named pipe"},
        {"/dev/null", ENODEV, "a device"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strPath);
        errno = 0;
        EXPECT_EQ(c.nError == 0, MayReplaceFile(c.strPath));
        if (c.nError != 0) {
            EXPECT_EQ(c.nError, errno);
        }
        EXPECT_STREQ(c.pszKind, NameNonRegularFile(c.strPath));
    }
}
