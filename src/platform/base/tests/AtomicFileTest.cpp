#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/base/Paths.h"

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
