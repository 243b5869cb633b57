#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/CBufferedFile.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/base/tests/TestFolder.h"

namespace {

// 200,000 bytes that differ from their neighbours, so a byte read from the wrong place shows.
std::string BufferedTestPattern()
{
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// One step done to both files: a seek (nFrom 0..2) or, with nFrom -1, a read of nCount bytes,
// or, with nFrom -2, a write of nCount bytes of 'w'.
struct CFileStep { const char* szName; int nFrom; long long nOffset; unsigned nCount; };

// What a step answered: the new position, the bytes read (or the cause of a thrown exception).
std::string DoFileStep(CFile& file, const CFileStep& step)
{
    try {
        if (step.nFrom == -1) {
            std::string bytes(step.nCount, '\0');
            bytes.resize(file.Read(bytes.data(), step.nCount));
            return bytes + "@" + std::to_string(file.GetPosition());
        }
        if (step.nFrom == -2) {
            file.Write(std::string(step.nCount, 'w').data(), step.nCount);
            return "@" + std::to_string(file.GetPosition());
        }
        return "@" + std::to_string(file.Seek(step.nOffset, static_cast<UINT>(step.nFrom)));
    } catch (CFileException* pError) {
        const std::string caught = "cause " + std::to_string(pError->m_cause) + "@" + std::to_string(file.GetPosition());
        pError->Delete();
        return caught;
    }
}

}  // namespace

// Whatever the mix of small and large reads, seeks and writes, the buffered file answers what
// the plain file answers, and both leave the same bytes on disk.
TEST(BufferedFile, AnswersAsThePlainFileDoes)
{
    const CFileStep kSteps[] = {
        {"a field", -1, 0, 5},
        {"the next field", -1, 0, 3},
        {"back a little", CFile::current, -4, 0},
        {"over the first block's end", CFile::begin, 65530, 0},
        {"a read across it", -1, 0, 20},
        {"larger than a block", -1, 0, 70000},
        {"from the end", CFile::end, -10, 0},
        {"past the end", -1, 0, 64},
        {"at the end", -1, 0, 1},
        {"before the start", CFile::current, -300000, 0},
        {"far past the end", CFile::begin, 250000, 0},
        {"nothing there", -1, 0, 8},
        {"back into the data", CFile::begin, 1000, 0},
        {"a read to fill the block", -1, 0, 2},
        {"a write over buffered bytes", -2, 0, 6},
        {"back over the write", CFile::current, -8, 0},
        {"the written bytes", -1, 0, 10},
        {"a write past the end", CFile::begin, 200010, 0},
        {"the tail", -2, 0, 4},
        {"the gap and the tail", CFile::begin, 199995, 0},
        {"read them", -1, 0, 40},
    };
    const std::filesystem::path folder = MakeTestFolder();
    const std::string pattern = BufferedTestPattern();
    for (const char* szName : {"plain", "buffered"})
        std::ofstream(folder / szName, std::ios::binary) << pattern;

    CFile plain;
    CBufferedFile buffered;
    ASSERT_TRUE(plain.Open((folder / "plain").c_str(), CFile::modeReadWrite));
    ASSERT_TRUE(buffered.Open((folder / "buffered").c_str(), CFile::modeReadWrite));
    for (const CFileStep& step : kSteps) {
        SCOPED_TRACE(step.szName);
        EXPECT_EQ(DoFileStep(plain, step), DoFileStep(buffered, step));
    }
    EXPECT_EQ(plain.GetLength(), buffered.GetLength());
    plain.Close();
    buffered.Close();
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(folder / "plain"), read(folder / "buffered"));
}

// Reopening starts afresh: nothing of the previous file's block is answered.
TEST(BufferedFile, ReopeningForgetsThePreviousBlock)
{
    const std::filesystem::path folder = MakeTestFolder();
    std::ofstream(folder / "a", std::ios::binary) << "aaaaaaaa";
    std::ofstream(folder / "b", std::ios::binary) << "bbbb";
    CBufferedFile file;
    ASSERT_TRUE(file.Open((folder / "a").c_str(), CFile::modeRead));
    char bytes[8] = {};
    ASSERT_EQ(2u, file.Read(bytes, 2));
    ASSERT_TRUE(file.Open((folder / "b").c_str(), CFile::modeRead));
    EXPECT_EQ(0u, file.GetPosition());
    EXPECT_EQ(4u, file.Read(bytes, sizeof bytes));
    EXPECT_EQ("bbbb", std::string(bytes, 4));
}
