#include "model/PercussionMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Packed bytes: setting, u32 value, u16 count, then key and u32 binding per entry, key order.
TEST(PercussionMap, PacksInKeyOrderAndReadsItBack)
{
    CPercussionMap map;
    map.SetSetting(2);
    map.SetValue(0x01020304);
    ASSERT_TRUE(map.AddEntry(42, 0xAABBCCDD));
    ASSERT_TRUE(map.AddEntry(36, 5));
    EXPECT_FALSE(map.AddEntry(36, 6));
    EXPECT_FALSE(map.AddEntry(128, 6));

    std::vector<BYTE> bytes(map.GetPackedSize());
    map.Pack(bytes.data());
    EXPECT_EQ((std::vector<BYTE>{2, 4, 3, 2, 1, 2, 0, 36, 5, 0, 0, 0, 42, 0xDD, 0xCC, 0xBB, 0xAA}),
              bytes);

    std::unique_ptr<CPercussionMap> pCopy(map.Clone());
    CPercussionMap read;
    ASSERT_TRUE(read.Unpack(bytes.data(), static_cast<int>(bytes.size())));
    const CPercussionMap* maps[] = {pCopy.get(), &read};
    for (const CPercussionMap* p : maps) {
        DWORD dwBinding = 0;
        EXPECT_EQ(2, p->GetSetting());
        EXPECT_EQ(0x01020304u, p->GetValue());
        ASSERT_TRUE(p->GetEntry(42, &dwBinding));
        EXPECT_EQ(0xAABBCCDDu, dwBinding);
    }
}

TEST(PercussionMap, RejectsShortFormsAndRepeatedKeys)
{
    const struct
    {
        const char* szName;
        std::vector<BYTE> bytes;
        int nEntries;
    } cases[] = {
        {"header cut", {0, 0, 0}, 0},
        {"entry cut", {0, 0, 0, 0, 0, 2, 0, 36, 1, 0, 0, 0, 37, 1}, 1},
        {"key twice", {0, 0, 0, 0, 0, 2, 0, 36, 1, 0, 0, 0, 36, 2, 0, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        CPercussionMap map;
        map.AddEntry(1, 1);
        EXPECT_FALSE(map.Unpack(c.bytes.data(), static_cast<int>(c.bytes.size())));
        EXPECT_EQ(c.nEntries, map.GetEntryCount());
    }
}
