/*
 * Checks text resources: loading strings by ID, turning a filter text into the zero-separated list
 * that file dialogs take, and reading version values of the module. The fixture registers its own
 * strings, so the first two groups do not depend on the program's texts. The version test uses the
 * module's real values.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "foundation/ResString.h"
#include "platform/base/CString.h"
#include "platform/resources/Resources.h"

namespace {

constexpr UINT IDS_TEST_LONG = 64001;
constexpr UINT IDS_TEST_EMPTY = 64002;
// The three filter IDs must stay consecutive, because the long-text test reaches them by adding 0
// to 2 to this one.
constexpr UINT IDS_TEST_FILTER_PAIRED = 64003;
constexpr UINT IDS_TEST_FILTER_UNPAIRED = 64004;
constexpr UINT IDS_TEST_FILTER_OPEN_END = 64005;
// Left out of the registered table on purpose, to stand for an unknown ID.
constexpr UINT IDS_TEST_MISSING = 64099;

const std::string kLongText = std::string(300, 'a') + " Громкость " + std::string(700, 'z');

class ResStringTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static const CStringResource kStrings[] = {
            {IDS_TEST_LONG, kLongText.c_str()},
            {IDS_TEST_EMPTY, ""},
            {IDS_TEST_FILTER_PAIRED, "Text^*.txt^"},
            {IDS_TEST_FILTER_UNPAIRED, "Text^*.txt^All"},
            {IDS_TEST_FILTER_OPEN_END, "Text^*.txt"},
        };
        GetResources().RegisterStrings("resource string tests", kStrings);
    }
};

} // namespace

TEST_F(ResStringTest, LongTextComesBackWholeAndStaysValid)
{
    const char* pszLong = LoadResString(nullptr, IDS_TEST_LONG);
    // A hundred other loads would overwrite the text if the returned pointer led into a small
    // reused buffer.
    for (int i = 0; i < 100; ++i)
        LoadResString(nullptr, IDS_TEST_FILTER_PAIRED + i % 3);
    EXPECT_EQ(kLongText, pszLong);
}

TEST_F(ResStringTest, MissingOrEmptyGivesEmptyText)
{
    for (UINT nID : {IDS_TEST_MISSING, IDS_TEST_EMPTY}) {
        SCOPED_TRACE(nID);
        const char* pszText = LoadResString(nullptr, nID);
        ASSERT_NE(nullptr, pszText);
        EXPECT_STREQ("", pszText);
    }
}

TEST_F(ResStringTest, FilterListPiecesAndResult)
{
    using namespace std::string_literals;
    struct CCase { const char* szName; UINT nID; int nSize; BOOL bResult; std::string list; };
    // "Text" and "*.txt" with a zero after each take 11 bytes, and the second closing zero makes
    // 12. So 12 fits and 11 fails, with or without the closing separator. Three pieces are written
    // out in full but still return FALSE, as they do not form pairs.
    const CCase kCases[] = {
        {"two pieces", IDS_TEST_FILTER_PAIRED, 64, TRUE, "Text\0*.txt\0\0"s},
        {"two pieces, exactly fitting", IDS_TEST_FILTER_PAIRED, 12, TRUE, "Text\0*.txt\0\0"s},
        {"three pieces", IDS_TEST_FILTER_UNPAIRED, 64, FALSE, "Text\0*.txt\0All\0\0"s},
        {"no closing separator", IDS_TEST_FILTER_OPEN_END, 12, TRUE, "Text\0*.txt\0\0"s},
        {"longer than the buffer", IDS_TEST_FILTER_PAIRED, 11, FALSE, "\0\0"s},
        {"no room for the second zero", IDS_TEST_FILTER_OPEN_END, 11, FALSE, "\0\0"s},
        {"missing", IDS_TEST_MISSING, 64, FALSE, "\0\0"s},
        {"empty", IDS_TEST_EMPTY, 64, FALSE, "\0\0"s},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The filler shows that the closing zeros were really written, also on failure.
        std::string buffer(c.nSize, '#');
        EXPECT_EQ(c.bResult, LoadFilterString(nullptr, c.nID, buffer.data(), c.nSize));
        EXPECT_EQ(c.list, buffer.substr(0, c.list.size()));
    }
}

TEST(ModuleVersion, KnownValuesAndOthers)
{
    CString strFile, strProduct, strName;
    ASSERT_TRUE(GetModuleVersionString(nullptr, "FileVersion", strFile));
    // The lower-case name shows that the lookup ignores case.
    ASSERT_TRUE(GetModuleVersionString(nullptr, "productversion", strProduct));
    ASSERT_TRUE(GetModuleVersionString(nullptr, "ProductName", strName));
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(strProduct[0])));
    // Work files record the file version; readers take anything below 10.1.160 for older layouts.
    EXPECT_STREQ("10.1.160", strFile);
    EXPECT_STREQ("Tonvale", strName);

    // Starts with text in it, to show that a failed lookup clears the string.
    CString strOther = "left over";
    EXPECT_FALSE(GetModuleVersionString(nullptr, "PrivateBuild", strOther));
    EXPECT_TRUE(strOther.IsEmpty());
}
