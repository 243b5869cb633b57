#include "script/ZelSettingsKeywords.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZelTestWorld.h"
#include "script/IZelOptionPages.h"
#include "uikit/PropNumeric.h"

namespace {

// Pages of 0..100 properties, as many as each keyword takes, starting at 50; what is stored is
// recorded.
class CRecordingOptionPages final : public IZelOptionPages
{
public:
    std::vector<std::unique_ptr<CProperty>> MakePageProperties(const char* pszKeyword,
                                                               CBaseDocument* pDocument) override
    {
        made.emplace_back(pszKeyword);
        pMadeFor = pDocument;
        std::vector<std::unique_ptr<CProperty>> properties;
        // The count comes from the keyword table, so the page has one property for each argument
        // the keyword takes. The range 0 to 100 is what makes a value such as 101 fail.
        for (int i = 0; i < FindZelKeyword(pszKeyword).nArguments; ++i)
            properties.push_back(std::make_unique<CPropInt>(50, 0, 100));
        return properties;
    }
    BOOL StorePageProperties(const char* pszKeyword, CBaseDocument* pDocument,
                             const std::vector<std::unique_ptr<CProperty>>& properties) override
    {
        // Leaving before anything is recorded keeps strStored empty, which the refusal test relies
        // on.
        if (!bStores)
            return FALSE;
        strStored = pszKeyword;
        pStoredFor = pDocument;
        stored.clear();
        // The cast holds because MakePageProperties creates nothing but CPropInt.
        for (const auto& pProperty : properties)
            stored.push_back(static_cast<CPropInt*>(pProperty.get())->Get());
        return TRUE;
    }

    std::vector<std::string> made;
    CBaseDocument* pMadeFor = nullptr;
    std::string strStored;
    CBaseDocument* pStoredFor = nullptr;
    std::vector<int> stored;
    BOOL bStores = TRUE;
};

// The pages are unregistered in the destructor body, which runs before m_pages is destroyed, so
// the interpreter is not left with a dangling pointer.
class ZelSettingsKeywords : public ZelWorld
{
protected:
    ZelSettingsKeywords() { SetZelOptionPages(&m_pages); }
    ~ZelSettingsKeywords() override { SetZelOptionPages(nullptr); }

    CRecordingOptionPages m_pages;
};

// Each number brings its own leading space, so the result can follow a keyword directly:
// Numbers(1, 3) gives " 1 2 3".
std::string Numbers(int nFirst, int nCount)
{
    std::string strWords;
    for (int i = 0; i < nCount; ++i)
        strWords += " " + std::to_string(nFirst + i);
    return strWords;
}

} // namespace

// Each keyword fills its own page with the script's values, in order, for the script's
// document, and answers 1.
TEST_F(ZelSettingsKeywords, EachKeywordStoresItsValuesThroughItsPage)
{
    // The values run from 1 to the argument count, at most 16. They fit the pages' range, differ
    // from the starting 50 and from each other, so a skipped or swapped argument shows.
    const struct
    {
        const char* pszKeyword;
        int nArguments;
    } kCases[] = {{"SettingsMetronome", 13}, {"SettingsMidiIn", 16}, {"SettingsMidiOut", 9},
                  {"SettingsMidiThru", 6},   {"SettingsRecordFilter", 8}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszKeyword);
        m_host.warnings.clear();
        EXPECT_EQ("1 ", Run("(" + std::string(c.pszKeyword) + Numbers(1, c.nArguments) + ")"));
        EXPECT_TRUE(m_host.warnings.empty());
        EXPECT_EQ(c.pszKeyword, m_pages.strStored);
        std::vector<int> expected;
        for (int i = 1; i <= c.nArguments; ++i)
            expected.push_back(i);
        EXPECT_EQ(expected, m_pages.stored);
        EXPECT_EQ(&m_doc, m_pages.pMadeFor);
        EXPECT_EQ(&m_doc, m_pages.pStoredFor);
    }
}

// A wrong count, a value the page refuses, a page that cannot store and missing pages are
// script errors, and nothing is stored.
TEST_F(ZelSettingsKeywords, RefusedCallsAreScriptErrorsAndStoreNothing)
{
    // In the second case four values are accepted before 101 fails, and still nothing may be
    // stored. When storing itself fails, the warning names the keyword instead of a value.
    const struct
    {
        const char* pszProgram;
        bool bStores;
        bool bPages;
        const char* pszWarning;
    } kCases[] = {
        {"(SettingsMidiThru 1 2 3)", true, true, "ZEL Error 003:\n  Wrong number of arguments\nSettingsMidiThru"},
        {"(SettingsMidiThru 1 2 3 4 101 6)", true, true, "ZEL Error 014:\n  Value out of range\n101"},
        {"(SettingsMidiThru 1 2 3 4 5 6)", false, true, "ZEL Error 014:\n  Value out of range\nSettingsMidiThru"},
        {"(SettingsMidiThru 1 2 3 4 5 6)", true, false, "ZEL Error 018:\n  Miscellaneous error\nSettingsMidiThru"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszProgram);
        // Emptied for each case, so the check at the end sees only what this run stored.
        m_pages.strStored.clear();
        m_pages.bStores = c.bStores;
        // Set again for each case, because a case without pages takes the registration away.
        SetZelOptionPages(c.bPages ? &m_pages : nullptr);
        EXPECT_EQ(c.pszWarning, RunForWarning(c.pszProgram));
        EXPECT_EQ("", m_pages.strStored);
    }
}
