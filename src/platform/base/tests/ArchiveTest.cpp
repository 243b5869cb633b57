/*
 * Tests the archive over files on disk and in memory: the exact bytes it stores, the values it
 * loads back, its buffering and its failures. Most tests store in an inner scope or fill a memory
 * file by hand, rewind, then load through a second archive. ArchiveCause turns a thrown archive
 * exception into a number to compare, and CFillingFile stands for a disk that runs full. Expected
 * bytes are written out literally, so a change to the stored form fails here even if storing and
 * loading still agree with each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CString.h"
#include "platform/base/tests/FileContents.h"
#include "platform/base/tests/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// Rewinds before reading and again afterwards, so that the caller can go on to load the same file
// from its start.
std::string Contents(CMemFile& file)
{
    std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    return bytes;
}

void Fill(CMemFile& file, const std::string& bytes)
{
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
}

// Runs f and returns the cause of the CArchiveException* it throws (deleting it); -1 when none.
template <typename F> int ArchiveCause(F&& f)
{
    // Archive exceptions are thrown by pointer, so the catch must delete them. An exception of
    // another type is not caught here and fails the test.
    try {
        f();
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// A text of n bytes that is not one byte repeated, with Cyrillic letters among them.
std::string Text(std::size_t n)
{
    // The pattern is 19 bytes long, as each Cyrillic letter takes two in UTF-8. Lengths count
    // bytes, so the final resize may cut a letter in half, which suits tests of a string form that
    // counts bytes too.
    const std::string pattern = "Звук-0123456789";
    std::string text;
    while (text.size() < n)
        text += pattern;
    text.resize(n);
    return text;
}

// A disk that takes nBudget bytes and then is full: it writes what still fits and throws, as
// a real full disk does halfway through a write.
class CFillingFile : public CMemFile
{
public:
    explicit CFillingFile(std::size_t nBudget) : m_nBudget(nBudget) {}
    void Write(const void* lpBuf, UINT nCount) override
    {
        ++m_nWrites;
        // The room left is the budget less the file's length, which holds for a file written only
        // at its end. With a budget of 5000 and 4096 bytes present, a write of 4096 stores 904 and
        // throws.
        const std::size_t nFits = std::min<std::size_t>(nCount, m_nBudget - GetLength());
        CMemFile::Write(lpBuf, static_cast<UINT>(nFits));
        if (nFits < nCount)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, "full.bin");
    }
    int m_nWrites = 0;

private:
    std::size_t m_nBudget;
};

} // namespace

TEST(Archive, EveryTypeRoundTripsLittleEndianFieldByField)
{
    const fs::path path = MakeTestFolder() / "values.bin";
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << BYTE(0x12) << char('x') << WORD(0x3456) << SHORT(-2) << DWORD(0x89ABCDEF) << LONG(-5)
           << int(7) << LONGLONG(-0x0102030405060708) << ULONGLONG(0xF1F2F3F4F5F6F7F8ull) << 1.5f << -2.25;
        ar.Close();
    }
    // The explicit length of 46 is needed because the literal contains zero bytes, at which a
    // plain conversion to a string would stop.
    const std::string expected = std::string("\x12" "x" "\x56\x34" "\xFE\xFF" "\xEF\xCD\xAB\x89" "\xFB\xFF\xFF\xFF"
                                             "\x07\x00\x00\x00" "\xF8\xF8\xF9\xFA\xFB\xFC\xFD\xFE"
                                             "\xF8\xF7\xF6\xF5\xF4\xF3\xF2\xF1" "\x00\x00\xC0\x3F"
                                             "\x00\x00\x00\x00\x00\x00\x02\xC0", 46);
    EXPECT_EQ(expected, ReadAll(path));

    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    BYTE by = 0;
    char ch = 0;
    WORD w = 0;
    SHORT n = 0;
    DWORD dw = 0;
    LONG l = 0;
    int i = 0;
    LONGLONG ll = 0;
    ULONGLONG ull = 0;
    float f = 0;
    double d = 0;
    ar >> by >> ch >> w >> n >> dw >> l >> i >> ll >> ull >> f >> d;
    EXPECT_EQ(0x12, by);
    EXPECT_EQ('x', ch);
    EXPECT_EQ(0x3456, w);
    EXPECT_EQ(-2, n);
    EXPECT_EQ(0x89ABCDEFu, dw);
    EXPECT_EQ(-5, l);
    EXPECT_EQ(7, i);
    EXPECT_EQ(-0x0102030405060708, ll);
    EXPECT_EQ(0xF1F2F3F4F5F6F7F8ull, ull);
    EXPECT_EQ(1.5f, f);
    EXPECT_EQ(-2.25, d);
    // The values read above used up all 46 bytes, so even one more byte is past the end.
    EXPECT_EQ(CArchiveException::endOfFile, ArchiveCause([&] { ar >> by; }));
}

TEST(Archive, FloatsKeepTheirExactBits)
{
    const double kValues[] = {0.1, -0.0, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (double value : kValues)
            ar << value << static_cast<float>(value);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    for (double value : kValues) {
        SCOPED_TRACE(value);
        // The targets start at 1, which is none of the tested values, so a read that stored
        // nothing would show.
        double d = 1;
        float f = 1;
        ar >> d >> f;
        // Bits are compared rather than values, because -0.0 == 0.0 would hide a lost sign.
        EXPECT_EQ(0, std::memcmp(&value, &d, sizeof d));
        const float expected = static_cast<float>(value);
        EXPECT_EQ(0, std::memcmp(&expected, &f, sizeof f));
    }
}

TEST(Archive, StringLengthPrefixChangesFormAtTheBoundaries)
{
    struct CCase { std::size_t nLength; std::string prefix; };
    // Lengths on both sides of each change of form: up to 254 a single byte, from 255 to 65533 FF
    // and a WORD, from 65534 FF FF FF and a DWORD. 65534 cannot use the WORD form, since it would
    // give FF FE FF, the mark of a Unicode string, and FF FF in that place announces the DWORD.
    // For 70000, which is 0x11170, the DWORD is 70 11 01 00.
    const CCase kCases[] = {
        {0, std::string("\x00", 1)},
        {1, "\x01"},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {65533, "\xFF\xFD\xFF"},
        {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {65535, std::string("\xFF\xFF\xFF\xFF\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nLength);
        const CString text(Text(c.nLength));
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ar << text << DWORD(0xCAFEF00D);
            ar.Close();
        }
        const std::string bytes = Contents(file);
        // The 4 is the DWORD stored after the text; reading it back below shows that loading the
        // string stopped exactly at its end.
        ASSERT_EQ(c.prefix.size() + c.nLength + 4, bytes.size());
        EXPECT_EQ(c.prefix, bytes.substr(0, c.prefix.size()));
        EXPECT_EQ(text.str(), bytes.substr(c.prefix.size(), c.nLength));

        CArchive ar(&file, CArchive::load);
        CString back("not yet read");
        DWORD dwAfter = 0;
        ar >> back >> dwAfter;
        EXPECT_EQ(text, back);
        EXPECT_EQ(0xCAFEF00Du, dwAfter);
    }
}

TEST(Archive, ReadingPastTheEndThrowsAndLeavesTheTargetAlone)
{
    struct CCase { const char* szName; std::string bytes; };
    // The third case promises 0x012C = 300 bytes and holds ten; the last promises 0x7F000000 and
    // holds three. Each must end as endOfFile, however large the promised length.
    const CCase kCases[] = {
        {"nothing at all", ""},
        {"half a prefix", "\xFF\x10"},
        {"string shorter than its prefix", std::string("\xFF\x2C\x01", 3) + "only ten b"},
        {"long string cut short", std::string("\xFF\xFF\xFF\x00\x00\x00\x7F", 7) + "abc"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CMemFile file;
        Fill(file, c.bytes);
        CArchive ar(&file, CArchive::load);
        CString target("unchanged");
        EXPECT_EQ(CArchiveException::endOfFile, ArchiveCause([&] { ar >> target; }));
        EXPECT_EQ("unchanged", target);
    }
}

TEST(Archive, UnicodeStringFormIsRefused)
{
    CMemFile file;
    // FF FE FF marks the Unicode form, followed by a length of 2 and the letters A and B in two
    // bytes each.
    Fill(file, std::string("\xFF\xFE\xFF\x02\x41\x00\x42\x00", 8));
    CArchive ar(&file, CArchive::load);
    CString target;
    EXPECT_EQ(CArchiveException::genericException, ArchiveCause([&] { ar >> target; }));
}

TEST(Archive, ValuesAndRawBytesCrossBufferBoundaries)
{
    std::string raw(10000, '\0');
    // Multiplying by 7 makes neighbouring 64-byte stretches differ (64 * 7 is 192 modulo 256), so
    // a buffer lost or written twice would show.
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>(i * 7);
    CMemFile file;
    {
        // The buffer holds 16 DWORDs, so the thousand values fill it many times over. Their 4000
        // bytes are no multiple of 64, and the 5 raw bytes shift the large block that follows off
        // DWORD alignment as well.
        CArchive ar(&file, CArchive::store, 64);
        for (DWORD i = 0; i < 1000; ++i)
            ar << i;
        ar.Write(raw.data(), 5);
        ar.Write(raw.data(), static_cast<UINT>(raw.size()));
        ar << WORD(0xBEEF);
        ar.Close();
    }
    EXPECT_EQ(4000u + 5 + raw.size() + 2, file.GetLength());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 64);
    for (DWORD i = 0; i < 1000; ++i) {
        DWORD dw = 0;
        ar >> dw;
        ASSERT_EQ(i, dw);
    }
    std::string back(raw.size(), '\0');
    EXPECT_EQ(5u, ar.Read(back.data(), 5));
    EXPECT_EQ(raw.substr(0, 5), back.substr(0, 5));
    EXPECT_EQ(raw.size(), ar.Read(back.data(), static_cast<UINT>(back.size())));
    EXPECT_EQ(raw, back);
    char tail[10] = {};
    // Raw Read reports the end by a short count, here 2 of 10 and then 0, where the extraction
    // operators throw.
    EXPECT_EQ(2u, ar.Read(tail, sizeof tail));
    EXPECT_EQ(std::string("\xEF\xBE"), std::string(tail, 2));
    EXPECT_EQ(0u, ar.Read(tail, sizeof tail));
}

TEST(Archive, TextLinesWithEitherLineEnd)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteString("first\r\n\nthird\n");
        // This line is far longer than the 128-byte buffer it is loaded through, so ReadString has
        // to join it from several fills.
        ar.WriteString(Text(5000).c_str());
        ar.WriteString("\r\nlast without end");
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 128);
    const std::string kLines[] = {"first", "", "third", Text(5000), "last without end"};
    for (const std::string& expected : kLines) {
        CString line;
        ASSERT_TRUE(ar.ReadString(line));
        EXPECT_EQ(expected, line.str());
    }
    CString line("unchanged");
    // After a last line without a line end, the next call returns false and leaves its argument
    // alone.
    EXPECT_FALSE(ar.ReadString(line));
    EXPECT_EQ("unchanged", line);
}

TEST(Archive, WrongDirectionIsRefused)
{
    CMemFile file;
    Fill(file, "abcd");
    CArchive loading(&file, CArchive::load);
    EXPECT_EQ(CArchiveException::readOnly, ArchiveCause([&] { loading << DWORD(1); }));
    EXPECT_EQ(CArchiveException::readOnly, ArchiveCause([&] { loading.WriteString("x"); }));
    // The loading archive lets go of the file before a second archive takes it in the other
    // direction.
    loading.Abort();

    CArchive storing(&file, CArchive::store);
    DWORD dw = 0;
    CString text;
    EXPECT_EQ(CArchiveException::writeOnly, ArchiveCause([&] { storing >> dw; }));
    EXPECT_EQ(CArchiveException::writeOnly, ArchiveCause([&] { storing.ReadString(text); }));
}

// The file can be handed on to code that reads it directly: a loading archive reads nothing
// before it is asked, and Flush gives back what it read ahead.
TEST(Archive, LoadingFlushReturnsTheFileToTheNextUnreadValue)
{
    CMemFile file;
    Fill(file, std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00", 12));
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(0u, file.GetPosition());
    DWORD dw = 0;
    ar >> dw;
    // One DWORD was asked for, but the whole 12-byte file fitted the buffer and was read ahead.
    // Flush then moves the file back over the 8 unread bytes, to 4.
    EXPECT_EQ(12u, file.GetPosition());
    ar.Flush();
    EXPECT_EQ(4u, file.GetPosition());
    ar >> dw;
    EXPECT_EQ(2u, dw);
    ar.Close();
    // Close gives back what was read ahead just as Flush does: two values taken leave the file at
    // 8.
    EXPECT_EQ(8u, file.GetPosition());
}

TEST(Archive, StoringHandsTheBufferToTheFileOnFlushCloseOrDestruction)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << DWORD(1);
        // The value is still in the archive's buffer, so the file has not grown yet.
        EXPECT_EQ(0u, file.GetLength());
        ar.Flush();
        EXPECT_EQ(4u, file.GetLength());
        ar << DWORD(2);
    }
    EXPECT_EQ(8u, file.GetLength());
    {
        // With bNoFlushOnDelete the destructor drops the buffered value, so the length checked
        // below stays at 8.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << DWORD(3);
    }
    EXPECT_EQ(8u, file.GetLength());
}

// A disk that fills up halfway reaches the saving code as the file's own exception, and the
// archive does not try the lost buffer again when it is destroyed.
TEST(Archive, AWriteFailureMidwayReachesTheCaller)
{
    CFillingFile file(5000);
    int cause = -1;
    int nWritesAtFailure = 0;
    {
        CArchive ar(&file, CArchive::store);
        // The exception is caught while the archive is still alive, so the write count is taken
        // before its destructor runs. Equal counts afterwards show that the destructor wrote
        // nothing more.
        try {
            // 2500 values need 10000 bytes, twice the budget, so the failure must come in this
            // loop or at the latest in Close.
            for (DWORD i = 0; i < 2500; ++i)
                ar << i;
            ar.Close();
        } catch (CFileException* e) {
            cause = e->m_cause;
            e->Delete();
            nWritesAtFailure = file.m_nWrites;
        }
    }
    EXPECT_EQ(CFileException::diskFull, cause);
    EXPECT_EQ(nWritesAtFailure, file.m_nWrites);
    // The part of the failing write that still fitted stays in the file, which fills the budget
    // exactly.
    EXPECT_EQ(5000u, file.GetLength());
}
