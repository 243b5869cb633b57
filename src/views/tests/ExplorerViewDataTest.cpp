#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "views/ExplorerViewData.h"

namespace {

CExplorerViewData SampleExplorerData()
{
    CExplorerViewData data;
    data.placement.showCmd = 1;
    data.placement.rcNormalPosition = {10, 20, 610, 420};
    data.bFoldersHidden = TRUE;
    data.nListStyle = kListSmallIcons;
    data.bAutoPreview = TRUE;
    data.dwPreviewBus = 2;
    data.nColumnWidth = 180;
    data.strFolder = "/home/user/Звуки";
    return data;
}

} // namespace

TEST(ExplorerViewData, RecordRoundTripsWithItsFolderInTheCodePage)
{
    const auto bytes = SampleExplorerData().ToBytes();
    ASSERT_EQ(328u, bytes.size());
    // The folder is stored single-byte, after the fixed fields.
    EXPECT_EQ(0, std::memcmp(bytes.data() + 68, "/home/user/", 11));
    EXPECT_EQ(0xC7, bytes[68 + 11]);   // "З" in the interface's code page
    EXPECT_EQ(1, bytes[48]);
    EXPECT_EQ(2, bytes[52]);
    EXPECT_EQ(180, bytes[64]);
    CExplorerViewData read;
    ASSERT_TRUE(CExplorerViewData::FromBytes(bytes.data(), bytes.size(), read));
    EXPECT_TRUE(read.bFoldersHidden);
    EXPECT_EQ(kListSmallIcons, read.nListStyle);
    EXPECT_TRUE(read.bAutoPreview);
    EXPECT_EQ(2u, read.dwPreviewBus);
    EXPECT_EQ(180, read.nColumnWidth);
    EXPECT_STREQ("/home/user/Звуки", read.strFolder.c_str());
    EXPECT_EQ(610, read.placement.rcNormalPosition.right);
}

TEST(ExplorerViewData, OtherLengthsAreRefusedAndLeaveTheDataAlone)
{
    const auto bytes = SampleExplorerData().ToBytes();
    CExplorerViewData read;
    read.nListStyle = kListList;
    for (size_t cb : {size_t{0}, size_t{327}, size_t{329}}) {
        SCOPED_TRACE(cb);
        std::vector<BYTE> copy(bytes.begin(), bytes.end());
        copy.resize(cb);
        EXPECT_FALSE(CExplorerViewData::FromBytes(copy.data(), cb, read));
        EXPECT_EQ(kListList, read.nListStyle);
    }
    EXPECT_FALSE(CExplorerViewData::FromBytes(nullptr, 328, read));
}

// A record whose folder fills its field without a terminator is read to the field's end and
// no further (an exact-size heap copy shows an over-read under AddressSanitizer).
TEST(ExplorerViewData, AFolderWithoutTerminatorEndsWithItsField)
{
    const auto bytes = SampleExplorerData().ToBytes();
    std::vector<BYTE> record(bytes.begin(), bytes.end());
    std::memset(record.data() + 68, 'a', 260);
    CExplorerViewData read;
    ASSERT_TRUE(CExplorerViewData::FromBytes(record.data(), record.size(), read));
    EXPECT_EQ(260, read.strFolder.GetLength());
}

// A folder the field cannot hold is stored empty rather than cut to another folder's name.
TEST(ExplorerViewData, FoldersThatDoNotFitAreStoredEmpty)
{
    const char* folders[] = {"/tmp/日本", nullptr};
    CString strLong(std::string(260, 'x'));
    folders[1] = strLong.c_str();
    for (const char* pszFolder : folders) {
        CExplorerViewData data = SampleExplorerData();
        data.strFolder = pszFolder;
        const auto bytes = data.ToBytes();
        CExplorerViewData read;
        ASSERT_TRUE(CExplorerViewData::FromBytes(bytes.data(), bytes.size(), read));
        EXPECT_STREQ("", read.strFolder.c_str());
    }
}
