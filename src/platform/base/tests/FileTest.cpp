/*
 * Checks CFile on real files and CMemFile on memory, which are meant to behave alike for reading,
 * writing, seeking and length. Disk results are verified outside CFile, by the stream-based
 * ReadAll or by std::filesystem, while memory files are read back through their own interface by
 * ReadBack. Failures arrive in two ways: Open fills in an exception object passed by the caller,
 * and other operations throw a CFileException pointer, which Catch turns into a plain CCaught
 * value.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/LargeBlocks.h"
#include "platform/base/tests/FileContents.h"
#include "platform/base/tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// Replaces the whole file. The temporary stream is destroyed at the end of the statement, so the
// bytes are flushed and the file closed before the caller goes on.
void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Holds copies of the exception's fields, because the exception itself is deleted before the test
// looks at them.
struct CCaught
{
    int cause = -1;             // -1: nothing was thrown
    LONG lOsError = 0;
    std::string strFileName;
};

// Runs f and reports the CFileException* it throws, deleting it as a handler must.
template <typename F> CCaught Catch(F&& f)
{
    CCaught caught;
    try {
        f();
    } catch (CFileException* e) {
        // The fields have to be copied before Delete, which ends the exception's life.
        caught = {e->m_cause, e->m_lOsError, e->m_strFileName.str()};
        e->Delete();
    }
    return caught;
}

} // namespace

TEST(File, OpenFlagsCreateTruncateOrKeep)
{
    const fs::path path = MakeTestFolder() / "song.wrk";
    struct CCase { const char* szName; UINT nFlags; const char* szAfter; };
    const CCase kCases[] = {
        {"create truncates", CFile::modeCreate | CFile::modeWrite, ""},
        {"create without truncation keeps", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite, "old data"},
        {"plain write keeps the length", CFile::modeWrite | CFile::shareDenyNone, "old data"},
        {"share and type flags change nothing", CFile::modeRead | CFile::shareExclusive | CFile::typeBinary, "old data"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Written anew for each case, since an earlier one may have emptied the file.
        WriteAll(path, "old data");
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), c.nFlags));
        EXPECT_EQ(0u, file.GetPosition());
        file.Close();
        EXPECT_EQ(c.szAfter, ReadAll(path));
    }
}

// The paths in the table are only text until they are opened, so it is enough that "plain" is
// created before the loop. Opening a folder for reading succeeds at the POSIX level, so
// accessDenied for that case needs a check beyond the result of open.
TEST(File, OpenFailuresNameTheirCause)
{
    const fs::path folder = MakeTestFolder();
    struct CCase { const char* szName; fs::path path; UINT nFlags; int cause; };
    const CCase kCases[] = {
        {"missing file", folder / "missing.wrk", CFile::modeRead, CFileException::fileNotFound},
        {"missing folder", folder / "no-such-folder" / "a.wrk", CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
        {"a file used as a folder", folder / "plain" / "a.wrk", CFile::modeRead, CFileException::badPath},
        {"a folder opened as a file", folder, CFile::modeRead, CFileException::accessDenied},
        {"a folder created as a file", folder, CFile::modeCreate | CFile::modeWrite, CFileException::accessDenied},
    };
    WriteAll(folder / "plain", "x");
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CFile file;
        CFileException error;
        // With an error object supplied, failure is a FALSE result and nothing is thrown.
        EXPECT_FALSE(file.Open(c.path.c_str(), c.nFlags, &error));
        EXPECT_EQ(c.cause, error.m_cause);
        EXPECT_EQ(c.path.lexically_normal().string(), error.m_strFileName.str());
        EXPECT_NE(-1, error.m_lOsError);
    }
}

// A constructor has no result to return, so it throws the same cause, system error and file name
// that Open would report.
TEST(File, ConstructorThrowsWhatOpenReports)
{
    const fs::path path = MakeTestFolder() / "missing.wrk";
    const CCaught caught = Catch([&] { CFile file(path.c_str(), CFile::modeRead); });
    EXPECT_EQ(CFileException::fileNotFound, caught.cause);
    EXPECT_EQ(ENOENT, caught.lOsError);
    EXPECT_EQ(path.string(), caught.strFileName);
}

TEST(File, ReadWriteSeekAndLength)
{
    const fs::path path = MakeTestFolder() / "data.bin";
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("hello world", 11);
    EXPECT_EQ(11u, file.GetPosition());
    EXPECT_EQ(11u, file.GetLength());

    char buffer[32] = {};
    file.SeekToBegin();
    EXPECT_EQ(5u, file.Read(buffer, 5));
    EXPECT_EQ("hello", std::string(buffer, 5));
    // 11 - 3 = 8. The read then asks for 32 bytes and gets the 3 that are left; the next one
    // returns 0 at the end without throwing.
    EXPECT_EQ(8u, file.Seek(-3, CFile::end));
    EXPECT_EQ(3u, file.Read(buffer, sizeof buffer));
    EXPECT_EQ("rld", std::string(buffer, 3));
    EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));
    // The short reads moved the position only by what they delivered, to 11, so 11 - 5 = 6.
    EXPECT_EQ(6u, file.Seek(-5, CFile::current));

    // A write past the end leaves zeros in the gap.
    EXPECT_EQ(11u, file.SeekToEnd());
    // 11 + 2 = 13, so the single byte written there makes the file 14 bytes long.
    file.Seek(2, CFile::current);
    file.Write("!", 1);
    // The length is given because the text contains zeros. The file is still open here, so this
    // also shows that Write reaches the file without a Flush or Close.
    EXPECT_EQ(std::string("hello world\0\0!", 14), ReadAll(path));

    file.SetLength(5);
    EXPECT_EQ(5u, file.GetLength());
    file.Close();
    EXPECT_EQ("hello", ReadAll(path));
}

TEST(File, SeekBeforeTheStartFailsAndKeepsThePosition)
{
    const fs::path path = MakeTestFolder() / "data.bin";
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abcdef", 6);
    file.Seek(4, CFile::begin);
    // 4 - 5 = -1 is refused, and the position must stay at 4.
    EXPECT_EQ(CFileException::badSeek, Catch([&] { file.Seek(-5, CFile::current); }).cause);
    EXPECT_EQ(4u, file.GetPosition());
}

// Linux lets /dev/full be opened but fails each write with ENOSPC. The error has to come out of
// Write itself, where the caller can still react, and not be held back until Close.
TEST(File, FullDiskIsReportedAtTheWrite)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "this system has no /dev/full";
    CFile file("/dev/full", CFile::modeWrite);
    const std::vector<BYTE> data(100000, 0x5A);
    const CCaught caught = Catch([&] { file.Write(data.data(), static_cast<UINT>(data.size())); });
    EXPECT_EQ(CFileException::diskFull, caught.cause);
    EXPECT_EQ(ENOSPC, caught.lOsError);
    EXPECT_EQ("/dev/full", caught.strFileName);
}

// What counts is the mode of the open file, not the permissions on disk: the same path can be
// opened both ways, yet each object refuses the operation it was not opened for. The content check
// at the end shows that the refused write and truncation changed nothing.
TEST(File, AccessTheDescriptorWasNotOpenedForIsDenied)
{
    const fs::path path = MakeTestFolder() / "data.bin";
    WriteAll(path, "abc");
    CFile reader(path.c_str(), CFile::modeRead);
    EXPECT_EQ(CFileException::accessDenied, Catch([&] { reader.Write("x", 1); }).cause);
    EXPECT_EQ(CFileException::accessDenied, Catch([&] { reader.SetLength(0); }).cause);
    CFile writer(path.c_str(), CFile::modeWrite);
    char ch = 0;
    EXPECT_EQ(CFileException::accessDenied, Catch([&] { writer.Read(&ch, 1); }).cause);
    EXPECT_EQ("abc", ReadAll(path));
}

// The object was never opened. Data operations throw invalidFile, but Close does nothing and does
// not throw, so cleanup code may call it without checking.
TEST(File, AClosedFileRefusesEveryOperation)
{
    CFile file;
    char ch = 0;
    EXPECT_EQ(CFileException::invalidFile, Catch([&] { file.Read(&ch, 1); }).cause);
    EXPECT_EQ(CFileException::invalidFile, Catch([&] { file.Write(&ch, 1); }).cause);
    EXPECT_EQ(CFileException::invalidFile, Catch([&] { file.GetLength(); }).cause);
    EXPECT_EQ(CFileException::invalidFile, Catch([&] { file.Flush(); }).cause);
    EXPECT_EQ(-1, Catch([&] { file.Close(); }).cause);
}

TEST(File, PathIsFullAndNormalised)
{
    const fs::path folder = MakeTestFolder();
    // The folder has to exist, because the system resolves "sub/./.." step by step when it is
    // given such a path.
    fs::create_directory(folder / "sub");
    const std::string given = (folder / "sub" / "." / ".." / "Песня.wrk").string();
    CFile file(given.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ((folder / "Песня.wrk").string(), file.GetFilePath().str());
    EXPECT_EQ("Песня.wrk", file.GetFileName().str());
    // The new path is stored as given: it is neither made absolute nor normalised, although the
    // file is still open under its real name.
    file.SetFilePath("any text");
    EXPECT_EQ("any text", file.GetFilePath().str());
}

// Several system errors share one cause: a full disk, an exceeded quota and a file that is too big
// all become diskFull. EPROTO stands for values without a cause of their own, which fall back to
// genericException.
TEST(File, ErrnoValuesMapToCauses)
{
    struct CCase { int nErrno; int cause; };
    const CCase kCases[] = {
        {0, CFileException::none},
        {ENOENT, CFileException::fileNotFound},
        {ENOTDIR, CFileException::badPath},
        {ENAMETOOLONG, CFileException::badPath},
        {EMFILE, CFileException::tooManyOpenFiles},
        {ENFILE, CFileException::tooManyOpenFiles},
        {EACCES, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},
        {EBADF, CFileException::invalidFile},
        {ESPIPE, CFileException::badSeek},
        {EIO, CFileException::hardIO},
        {ETXTBSY, CFileException::sharingViolation},
        {ENOLCK, CFileException::lockViolation},
        {ENOSPC, CFileException::diskFull},
        {EDQUOT, CFileException::diskFull},
        {EFBIG, CFileException::diskFull},
        {EPROTO, CFileException::genericException},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(std::strerror(c.nErrno));
        EXPECT_EQ(c.cause, CFileException::ErrnoToException(c.nErrno));
    }
}

TEST(File, ErrorMessageNamesTheFileAndFitsTheBuffer)
{
    CFileException error(CFileException::diskFull, ENOSPC, "/songs/Песня.wrk");
    char text[256];
    UINT nHelp = 99;
    ASSERT_TRUE(error.GetErrorMessage(text, sizeof text, &nHelp));
    EXPECT_NE(nullptr, std::strstr(text, "/songs/Песня.wrk"));
    EXPECT_EQ(0u, nHelp);

    // Cut inside a two-byte letter: the whole letter goes.
    const std::string full = text;
    const std::size_t letter = full.find("Песня");
    char small[64];
    // Keeps the size passed below within the 64 bytes of the array.
    ASSERT_LT(letter + 2, sizeof small);
    // One byte goes to the terminator, so letter + 2 leaves room for the text before the name and
    // only the first of the two bytes of "П". Half a letter would be invalid UTF-8.
    error.GetErrorMessage(small, static_cast<UINT>(letter + 2));
    EXPECT_EQ(full.substr(0, letter), small);
}

TEST(File, RemoveDeletesFilesOnly)
{
    const fs::path folder = MakeTestFolder();
    WriteAll(folder / "a.tmp", "x");
    CFile::Remove((folder / "a.tmp").c_str());
    EXPECT_FALSE(fs::exists(folder / "a.tmp"));
    EXPECT_EQ(CFileException::fileNotFound, Catch([&] { CFile::Remove((folder / "a.tmp").c_str()); }).cause);
    // A folder must be refused and left in place, even after the file inside it has been removed.
    EXPECT_EQ(CFileException::accessDenied, Catch([&] { CFile::Remove(folder.c_str()); }).cause);
    EXPECT_TRUE(fs::is_directory(folder));
}

// POSIX rename silently replaces an existing target, so CFile::Rename has to refuse that case
// itself. After the refusal both files must be unchanged, and the same source can still be renamed
// to a free name.
TEST(File, RenameMovesButNeverReplaces)
{
    const fs::path folder = MakeTestFolder();
    WriteAll(folder / "new.tmp", "new");
    WriteAll(folder / "song.wrk", "old");
    const CCaught caught = Catch([&] { CFile::Rename((folder / "new.tmp").c_str(), (folder / "song.wrk").c_str()); });
    EXPECT_EQ(CFileException::accessDenied, caught.cause);
    EXPECT_EQ("old", ReadAll(folder / "song.wrk"));
    EXPECT_EQ("new", ReadAll(folder / "new.tmp"));

    CFile::Rename((folder / "new.tmp").c_str(), (folder / "renamed.wrk").c_str());
    EXPECT_EQ("new", ReadAll(folder / "renamed.wrk"));
    EXPECT_FALSE(fs::exists(folder / "new.tmp"));
    EXPECT_EQ(CFileException::fileNotFound,
              Catch([&] { CFile::Rename((folder / "new.tmp").c_str(), (folder / "x").c_str()); }).cause);
}

TEST(File, GetStatusReportsSizeTimesAndAttributes)
{
    const fs::path folder = MakeTestFolder();
    WriteAll(folder / "song.wrk", "12345");
    // Access time first, modification time second; they differ so that swapped fields would be
    // noticed.
    const timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, (folder / "song.wrk").c_str(), times, 0));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus((folder / "song.wrk").c_str(), status));
    EXPECT_EQ(5u, status.m_size);
    EXPECT_EQ(1234567890, status.m_mtime);
    EXPECT_EQ(1000000000, status.m_atime);
    EXPECT_EQ(CFile::normal, status.m_attribute);
    EXPECT_EQ((folder / "song.wrk").string(), status.m_szFullName);

    // Replaces the whole permission set, leaving no write bit, which is what makes the file
    // read-only.
    fs::permissions(folder / "song.wrk", fs::perms::owner_read | fs::perms::group_read);
    WriteAll(folder / ".hidden", "");
    fs::create_directory(folder / "sub");
    struct CCase { const char* szName; BYTE attribute; };
    const CCase kCases[] = {
        {"song.wrk", CFile::readOnly}, {".hidden", CFile::hidden}, {"sub", CFile::directory}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(CFile::GetStatus((folder / c.szName).c_str(), status));
        // Compared for equality, not as a mask: status is reused from case to case, so a flag left
        // over from the previous file would fail here.
        EXPECT_EQ(c.attribute, status.m_attribute);
    }

    CFile file((folder / ".hidden").c_str(), CFile::modeWrite);
    file.Write("abc", 3);
    // The member version asks the open file, so the 3 bytes just written are counted before it is
    // closed.
    ASSERT_TRUE(file.GetStatus(status));
    EXPECT_EQ(3u, status.m_size);
    EXPECT_FALSE(CFile::GetStatus((folder / "missing").c_str(), status));
}

namespace {

// Counts what the file asks of its allocator, so that a subclass's own memory is seen in use.
class CCountingMemFile : public CMemFile
{
public:
    explicit CCountingMemFile(UINT nGrowBytes) : CMemFile(nGrowBytes) {}
    // Closing must happen here: once the base destructor runs, virtual calls no longer reach this
    // class, and the block would be released without the Free below.
    ~CCountingMemFile() override { Close(); }
    // Sizes requested through Alloc and Realloc together, in order of the calls.
    std::vector<std::size_t> m_sizes;
    int m_nFrees = 0;

protected:
    BYTE* Alloc(std::size_t nBytes) override { m_sizes.push_back(nBytes); return CMemFile::Alloc(nBytes); }
    BYTE* Realloc(BYTE* p, std::size_t nBytes) override { m_sizes.push_back(nBytes); return CMemFile::Realloc(p, nBytes); }
    void Free(BYTE* p) override { ++m_nFrees; CMemFile::Free(p); }
};

// Returns the whole content, sized by GetLength, and leaves the position at the end. Tests that go
// on writing afterwards append from there unless they seek.
std::string ReadBack(CFile& file)
{
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    EXPECT_EQ(bytes.size(), file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    return bytes;
}

} // namespace

TEST(MemFile, GrowsInStepsThroughItsAllocator)
{
    CCountingMemFile file(16);
    file.Write("0123456789", 10);
    file.Write("0123456789", 10);
    file.Write("0123456789", 10);
    // With a step of 16, the first 10 bytes ask for 16, 20 bytes need 32, and 30 still fit. Three
    // writes therefore cost two requests, and the length is 30, not the 32 allocated.
    EXPECT_EQ((std::vector<std::size_t>{16, 32}), file.m_sizes);
    EXPECT_EQ(30u, file.GetLength());
    EXPECT_EQ("012345678901234567890123456789", ReadBack(file));
    file.Close();
    EXPECT_EQ(1, file.m_nFrees);
    EXPECT_EQ(0u, file.GetLength());
}

TEST(MemFile, ReadWriteSeekAndLengthBehaveAsOnDisk)
{
    CMemFile file;
    file.Write("hello", 5);
    char buffer[16] = {};
    EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));
    // 5 - 4 = 1, so four bytes remain to be read.
    EXPECT_EQ(1u, file.Seek(-4, CFile::end));
    EXPECT_EQ(4u, file.Read(buffer, sizeof buffer));
    EXPECT_EQ("ello", std::string(buffer, 4));

    file.Seek(8, CFile::begin);
    EXPECT_EQ(0u, file.Read(buffer, sizeof buffer));
    // Position 8 lies 3 past the end of "hello"; the write zeroes offsets 5 to 7 and makes the
    // length 9.
    file.Write("!", 1);
    EXPECT_EQ(std::string("hello\0\0\0!", 9), ReadBack(file));

    file.Seek(3, CFile::begin);
    EXPECT_EQ(CFileException::badSeek, Catch([&] { file.Seek(-4, CFile::current); }).cause);
    EXPECT_EQ(3u, file.GetPosition());

    file.Seek(7, CFile::begin);
    // Cutting to 2 bytes pulls the position back from 7 to the new end. Growing to 4 afterwards
    // must give zeros and not the old "ll".
    file.SetLength(2);
    EXPECT_EQ(2u, file.GetPosition());
    file.SetLength(4);
    EXPECT_EQ(std::string("he\0\0", 4), ReadBack(file));
}

// Without a grow step the buffer is used in place and its size is the file's length from the
// start. Only 6 of the 8 bytes are handed over, so the untouched "gh" shows that the refused write
// did not run past the limit.
TEST(MemFile, AFixedBufferIsTheFileAndCannotGrow)
{
    BYTE buffer[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    CMemFile file(buffer, 6);
    EXPECT_EQ(6u, file.GetLength());
    file.Seek(4, CFile::begin);
    file.Write("XY", 2);
    EXPECT_EQ(CFileException::diskFull, Catch([&] { file.Write("Z", 1); }).cause);
    EXPECT_EQ("abcdXYgh", std::string(buffer, buffer + 8));
    EXPECT_EQ("abcdXY", ReadBack(file));
    EXPECT_EQ(buffer, file.Detach());
    EXPECT_EQ(0u, file.GetLength());
}

TEST(MemFile, AGrowingBufferMovesOutWithoutFreeingTheOriginal)
{
    BYTE buffer[4] = {'o', 'l', 'd', '!'};
    CMemFile file;
    // With a grow step the attached buffer is only capacity, so the file starts empty.
    file.Attach(buffer, sizeof buffer, 8);
    EXPECT_EQ(0u, file.GetLength());
    file.Write("abc", 3);
    EXPECT_EQ('a', buffer[0]);
    // 3 + 5 = 8 bytes do not fit in 4, so the content moves to a new block. The caller's array is
    // neither freed nor written again: it keeps "abc" and its old "!".
    file.Write("defgh", 5);
    EXPECT_EQ("abcdefgh", ReadBack(file));
    EXPECT_EQ("abc!", std::string(buffer, buffer + 4));

    // Must be read before Detach, which leaves the file with length 0.
    const ULONGLONG nLength = file.GetLength();
    BYTE* block = file.Detach();
    ASSERT_NE(buffer, block);
    EXPECT_EQ("abcdefgh", std::string(block, block + nLength));
    // Detach hands the block over to the caller, who releases it with free.
    std::free(block);
}

// A file written past kLargeBlockBytes moves from the heap into a mapping and keeps growing there:
// its bytes, zero-filled gaps and detached copy stay as a small file's.
TEST(MemFile, ALargeFileKeepsItsBytesAsItGrowsPastTheHeap)
{
    CMemFile file;
    std::string expected;
    for (int i = 0; expected.size() < 3 * kLargeBlockBytes; ++i) {
        // Consecutive numbers make the content differ from place to place, so a block lost or
        // misplaced during growth would show in the comparison. The records are short, so the
        // limit is crossed in the course of ordinary small writes.
        const std::string record = std::to_string(i) + ";";
        file.Write(record.data(), static_cast<UINT>(record.size()));
        expected += record;
    }
    file.Seek(5, CFile::end);
    file.Write("!", 1);
    expected += std::string(5, '\0') + "!";
    EXPECT_EQ(expected, ReadBack(file));
    // Extends by a further two large blocks in one step, where the new range must read as zeros.
    file.SetLength(expected.size() + 2 * kLargeBlockBytes);
    expected.resize(expected.size() + 2 * kLargeBlockBytes, '\0');
    EXPECT_EQ(expected, ReadBack(file));

    const ULONGLONG nLength = file.GetLength();
    BYTE* block = file.Detach();
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(expected, std::string(block, block + nLength));
    // Even at this size the detached block must be one that free accepts.
    std::free(block);
    EXPECT_EQ(0u, file.GetLength());
    // After Detach the object is an empty file that can be written again.
    file.Write("again", 5);
    EXPECT_EQ("again", ReadBack(file));
}

// A memory file has no path, so Open reports failure through the error object instead of touching
// the disk.
TEST(MemFile, HasNoPathToOpen)
{
    CMemFile file;
    CFileException error;
    EXPECT_FALSE(file.Open("/tmp/anything", CFile::modeRead, &error));
    EXPECT_EQ(CFileException::genericException, error.m_cause);
}
