/*
 * Checks the keyword table from three sides: its order and uniqueness, the data of chosen entries,
 * and the lookup of names it does not hold. The order is tested on the table after
 * SortZelKeywords, and the handlers after InstallZelProcedures, since those calls prepare what the
 * tests then read.
 */
#include "script/ZelKeywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "script/ZelError.h"
#include "script/ZelProcedures.h"

TEST(ZelKeywords, SortedTableMatchesAByteWiseSortAndFindsEveryName)
{
    SortZelKeywords();
    const std::span<const ZelKeyword> table = GetZelKeywords();
    ASSERT_EQ(static_cast<size_t>(kZelKeywordCount), table.size());
    std::vector<std::string> names;
    for (const ZelKeyword& keyword : table)
        names.emplace_back(keyword.pszName);
    std::vector<std::string> expected = names;
    // std::string compares its characters as unsigned bytes, as the table must.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, names);
    // Equal names are neighbours in a sorted list, so finding no equal pair side by side proves
    // that no name occurs twice.
    EXPECT_EQ(names.end(), std::adjacent_find(names.begin(), names.end()));
    for (const std::string& strName : names)
        EXPECT_STREQ(strName.c_str(), FindZelKeyword(strName.c_str()).pszName);
}

TEST(ZelKeywords, EntriesCarryTheirCountsAndCommands)
{
    InstallZelProcedures();
    struct CCase { const char* pszName; int nArguments; UINT nCommandId; bool bHandler; };
    // A count of -1 marks entries without a fixed number of arguments, such as do. FileSave and
    // Play have a command id and no handler, while EditCopy has both.
    const CCase kCases[] = {
        {"!=", 2, 0, true},          {"||", 2, 0, true},        {"do", -1, 0, true},
        {"while", 2, 0, true},       {"FileSave", 0, 57603, false},
        {"TrackKey+", -1, 32920, true}, {"EditCopy", -1, 57634, true},
        {"SettingsMidiIn", 16, 0, true}, {"forEachEvent", 1, 0, true},
        {"Play", 0, 32797, false},   {"EditPasteToTrack", -1, 0, true},
        {"EditRetrograde40", -1, 32869, true}, {"EditApplyTrimming", -1, 33621, true},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        const ZelKeyword& keyword = FindZelKeyword(c.pszName);
        EXPECT_EQ(c.nArguments, keyword.nArguments);
        EXPECT_EQ(c.nCommandId, keyword.nCommandId);
        EXPECT_EQ(c.bHandler, keyword.pfnHandler != nullptr);
    }
}

TEST(ZelKeywords, UnknownNamesAreScriptError4)
{
    // These are near misses: wrong case, a trailing blank, the first character of != alone, and a
    // number after a real name.
    for (const char* pszName : {"", "Do", "DO", "do ", "zzz", "!", "EditCopy41"}) {
        SCOPED_TRACE(pszName);
        try {
            FindZelKeyword(pszName);
            // Reached when the lookup returns instead of throwing; without it such a case would
            // pass unnoticed.
            ADD_FAILURE() << "found";
        } catch (const CZelError& error) {
            EXPECT_EQ(kZelErrUnknownProcedure, error.nCode);
            EXPECT_EQ(pszName, error.strFailing);
        }
    }
    // Installing a handler under an unknown name reports false, where the lookup throws.
    EXPECT_FALSE(InstallZelHandler("nothing-like-it", nullptr));
}
