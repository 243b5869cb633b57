/*
 * Checks name lists from the cleaning of a title to the collections and defaults that hold them. A
 * read list answers from its own names, then from the lists it is based on, and at last with the
 * plain number; built-in lists compute their names. Lists are counted by reference: the tests hold
 * their own through CReadList, a collection keeps one of its own, and what a lookup hands out has
 * to be released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DefinitionsFixture.h"
#include "foundation/PitchStr.h"
#include "instruments/InstrumentName.h"
#include "instruments/NameLists.h"

namespace {

using NameListsTest = DefinitionsTest;

// A read list in no collection, released at the end of the test.
struct CReadList
{
    // The holder owns the reference that comes with new, and its destructor gives it back. A list
    // that a collection or another list still refers to outlives the holder.
    explicit CReadList(const char* pszTitle, int nRange = 128) : p(new CRealNameList(pszTitle, nRange)) {}
    ~CReadList() { p->Release(); }
    CRealNameList* operator->() const { return p; }
    // Lets a holder stand wherever a CNameList* is taken. No reference is added, so the pointer is
    // good only while the holder or another owner lives.
    operator CNameList*() const { return p; }
    CRealNameList* p;
};

// "=" becomes "-", ";" becomes "," and a double quote becomes a single one. Blanks are cut at the
// ends only, so " A = B " gives "A - B", and a control character inside the text stays.
TEST(CleanInstrumentName, TrimsAndReplacesTheReservedCharactersOnly)
{
    struct CCase { const char* szIn; const char* szOut; };
    const CCase kCases[] = {
        {"  Piano \t", "Piano"},     {"A=B", "A-B"},          {"a;b;c", "a,b,c"},
        {"\"Q\"", "'Q'"},             {"", ""},                {"   ", ""},
        {"Ёлка=1", "Ёлка-1"},         {"x\x01y", "x\x01y"},    {" A = B ", "A - B"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szIn);
        // The cleaning works in place, so each row needs a string of its own.
        CString strName(c.szIn);
        CleanInstrumentName(strName);
        EXPECT_STREQ(c.szOut, strName);
    }
}

TEST_F(NameListsTest, AListTitleIsCleanedAtConstruction)
{
    CReadList list(" A=B;\"C\" ");
    EXPECT_STREQ("A-B,'C'", list->GetTitle());
}

// -1 is no value in every list: the built-in ones, a read list and one based on another.
TEST_F(NameListsTest, MinusOneFormatsAsDashesInEveryList)
{
    CReadList base("Base");
    // Tries to give -1 a name, so the test also shows that such a name does not come through,
    // neither here nor in the list based on this one.
    base->SetName(-1, "never");
    CReadList derived("Derived");
    derived->SetBasedOn(base);
    std::vector<CNameList*> lists = {base, derived};
    for (int kind = 0; kind < kNameListKinds; ++kind)
        for (CNameList* pList : *GetNameLists(static_cast<ENameListKind>(kind)))
            lists.push_back(pList);
    for (CNameList* pList : lists) {
        SCOPED_TRACE(pList->GetTitle().str());
        EXPECT_STREQ("---", pList->FormatName(-1));
    }
}

// HasName's second argument tells whether to follow the chain: 0 asks the list alone, 1 its bases
// too. Value 3 is named in A only, so B answers 0 and then 1, and still formats it as "Three of
// A".
TEST_F(NameListsTest, NamesComeFromTheListThenItsChainThenTheNumber)
{
    CReadList a("A");
    a->SetName(3, "Three of A");
    a->SetName(4, "Four of A");
    CReadList b("B");
    b->SetBasedOn(a);
    b->SetName(4, "Four of B");
    struct CCase { int nValue; const char* szName; BOOL bOwn; BOOL bFollowed; };
    const CCase kCases[] = {
        {4, "Four of B", 1, 1}, {3, "Three of A", 0, 1}, {9, "9", 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nValue);
        EXPECT_STREQ(c.szName, b->FormatName(c.nValue));
        EXPECT_EQ(c.bOwn, b->HasName(c.nValue, 0));
        EXPECT_EQ(c.bFollowed, b->HasName(c.nValue, 1));
    }
    // Setting the empty text removes a name.
    b->SetName(4, "");
    // GetName looks in the list alone and gives an empty text, where FormatName goes on to A.
    // Value 4 was the last name B had, so HasNames(0) is now false.
    EXPECT_STREQ("", b->GetName(4));
    EXPECT_STREQ("Four of A", b->FormatName(4));
    EXPECT_FALSE(b->HasNames(0));
    EXPECT_TRUE(b->HasNames(1));
}

// Eight lists are asked, the first included; a ring stops where it began.
TEST_F(NameListsTest, TheChainEndsAfterEightListsAndAtARing)
{
    // L0 is based on L1, L1 on L2 and so on to L9. Asking L0 reaches L0 to L7.
    std::vector<CRealNameList*> chain;
    for (int i = 0; i < 10; ++i) {
        chain.push_back(new CRealNameList(("L" + std::to_string(i)).c_str(), 128));
        if (i > 0)
            chain[i - 1]->SetBasedOn(chain[i]);
        // Each list names one value, 100 plus its index, so the value asked tells which list must
        // answer: 107 is in L7, the eighth, and 108 in L8, the ninth, so it comes back as a
        // number.
        chain[i]->SetName(100 + i, ("own " + std::to_string(i)).c_str());
    }
    EXPECT_STREQ("own 7", chain[0]->FormatName(107)) << "the eighth list is asked";
    EXPECT_STREQ("108", chain[0]->FormatName(108)) << "the ninth is not";
    EXPECT_FALSE(chain[0]->HasName(109, 1));
    // The links are cut in all lists before the first is released, so no list is still the base of
    // another when its reference goes.
    for (CRealNameList* pList : chain)
        pList->SetBasedOn(nullptr);
    for (CRealNameList* pList : chain)
        pList->Release();

    CReadList a("A");
    CReadList b("B");
    a->SetBasedOn(b);
    b->SetBasedOn(a);
    // Neither list names 5, so the lookup goes round the ring once and has to end with the number.
    EXPECT_STREQ("5", a->FormatName(5));
    EXPECT_FALSE(a->HasName(5, 1));
    b->SetBasedOn(nullptr);   // the ring would keep both alive
}

TEST_F(NameListsTest, AListIsNeverBasedOnItselfOrOnABuiltInList)
{
    CReadList list("List");
    CReadList other("Other");
    // The cast gives all three elements one type, without which the braced list could not be
    // looped over.
    for (CNameList* pBase : {static_cast<CNameList*>(list), List(kPatchNameList, "0..127"), List(kNoteNameList, "Diatonic")}) {
        // A valid base is set first, so the null below shows that a refused base clears the
        // earlier one and does not leave it in place.
        list->SetBasedOn(other);
        list->SetBasedOn(pBase);
        EXPECT_EQ(nullptr, list->GetBasedOn()) << pBase->GetTitle().str();
    }
}

TEST_F(NameListsTest, BuiltInListsNameAndFindNumbers)
{
    struct CCase { ENameListKind kind; const char* szTitle; const char* szText; BOOL bFound; int nValue; };
    // "1..128" shows a value plus one, so "1" finds 0 and "128" finds 127. The patch lists read
    // the leading digits and ignore what follows: "12abc" gives 12, hence 11. The "0..16383" list
    // allows only blanks after the number, so "42 " is found and "42x" is not.
    const CCase kCases[] = {
        {kPatchNameList, "1..128", "1", 1, 0},      {kPatchNameList, "1..128", "128", 1, 127},
        {kPatchNameList, "1..128", "0", 0, 0},      {kPatchNameList, "1..128", "129", 0, 0},
        {kPatchNameList, "1..128", "12abc", 1, 11}, {kPatchNameList, "0..127", "127", 1, 127},
        {kPatchNameList, "0..127", "128", 0, 0},    {kPatchNameList, "0..127", " 7", 1, 7},
        {kRpnNameList, "0..16383", "42 ", 1, 42},   {kRpnNameList, "0..16383", "42", 1, 42},
        {kRpnNameList, "0..16383", "42x", 0, 0},    {kRpnNameList, "0..16383", "16384", 0, 0},
        {kRpnNameList, "0..16383", "16383", 1, 16383}, {kRpnNameList, "0..16383", "", 0, 0},
        {kRpnNameList, "0..16383", "-1", 0, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(std::string(c.szTitle) + " finding '" + c.szText + "'");
        // A value no list can find, to show that a failed search leaves the output alone.
        int nValue = -7;
        EXPECT_EQ(c.bFound, List(c.kind, c.szTitle)->FindValue(c.szText, &nValue));
        EXPECT_EQ(c.bFound ? c.nValue : -7, nValue);
    }
    EXPECT_STREQ("1", List(kPatchNameList, "1..128")->FormatName(0));
    EXPECT_STREQ("16383", List(kRpnNameList, "0..16383")->FormatName(16383));
    EXPECT_EQ(16384, List(kRpnNameList, "0..16383")->GetRange());
}

TEST_F(NameListsTest, TheDiatonicListSpellsThroughTheInstalledSpeller)
{
    CDiatonicNoteNames* pDiatonic = dynamic_cast<CDiatonicNoteNames*>(List(kNoteNameList, "Diatonic"));
    ASSERT_NE(nullptr, pDiatonic);
    EXPECT_TRUE(pDiatonic->IsDiatonic());
    // With no speller installed the list falls back to plain numbers, in FormatPitch as well.
    EXPECT_STREQ("60", pDiatonic->FormatName(60)) << "no speller";
    EXPECT_STREQ("61", pDiatonic->FormatPitch(61, IDiatonicString::esFlats, 0));

    CPitchStr speller;
    char szExpected[32] = {};
    // The expected text comes from the speller itself, so the test checks that the list passes the
    // pitch and arguments on, whatever the spelling is.
    speller.Convert(60, IDiatonicString::esKeyTable, 0, szExpected);
    SetDiatonicSpeller(&speller);
    EXPECT_STREQ(szExpected, pDiatonic->FormatName(60));
    int nValue = 0;
    // The search works back through the same speller: the text made for 60 must find 60.
    EXPECT_TRUE(pDiatonic->FindValue(szExpected, &nValue));
    EXPECT_EQ(60, nValue);
    speller.Convert(61, IDiatonicString::esFlats, 0, szExpected);
    EXPECT_STREQ(szExpected, pDiatonic->FormatPitch(61, IDiatonicString::esFlats, 0));
    // The speller is a local, so it has to be taken out before the test returns, or the
    // definitions would keep a pointer to a dead object.
    SetDiatonicSpeller(nullptr);
}

// Collections keep title order and refuse a title that differs only in letter case.
TEST_F(NameListsTest, CollectionsStayInTitleOrderWithUniqueTitles)
{
    CNameListCollection& lists = *GetNameLists(kControllerNameList);
    for (const char* pszTitle : {"Standard", "alpha", "Zeta"}) {
        // The holder lets go at the end of each pass; the list lives on through the collection's
        // own reference.
        CReadList list(pszTitle);
        EXPECT_TRUE(AddNameList(lists, list));
    }
    CReadList clash("STANDARD");
    EXPECT_FALSE(AddNameList(lists, clash));
    std::vector<std::string> titles;
    for (CNameList* pList : lists)
        titles.push_back(pList->GetTitle().str());
    // The order ignores case too: by character codes "alpha" would come after "Zeta". "0..127" is
    // the built-in list that was there from the start.
    EXPECT_EQ((std::vector<std::string>{"0..127", "alpha", "Standard", "Zeta"}), titles);
    CNameList* pFound = nullptr;
    ASSERT_TRUE(FindNameList(lists, "zeta", &pFound));
    EXPECT_TRUE(RemoveNameList(lists, pFound));
    EXPECT_FALSE(FindNameList(lists, "ZETA"));
    // FindNameList handed out a reference, which kept the list alive after its removal; this gives
    // it back.
    pFound->Release();
}

TEST_F(NameListsTest, EntriesEnumerateInValueOrder)
{
    CReadList list("List");
    for (int nValue : {127, 0, 5})
        list->SetName(nValue, ("n" + std::to_string(nValue)).c_str());
    std::vector<int> values;
    // -1 asks for the first entry, and NextEntry moves the position on by itself. Any lower start,
    // such as the -2 below, finds nothing.
    int nPos = -1;
    int nValue = 0;
    CString strName;
    while (list->NextEntry(&nPos, &nValue, &strName)) {
        values.push_back(nValue);
        EXPECT_STREQ(("n" + std::to_string(nValue)).c_str(), strName);
    }
    EXPECT_EQ((std::vector<int>{0, 5, 127}), values);
    nPos = -2;
    EXPECT_FALSE(list->NextEntry(&nPos, &nValue, &strName));
    int nFound = 0;
    // The name was stored as "n5", so the search ignores letter case.
    EXPECT_TRUE(list->FindValue("N5", &nFound));
    EXPECT_EQ(5, nFound);
}

// Names fill many pool blocks and stay readable; a name no block can hold is refused.
TEST_F(NameListsTest, ThePoolHoldsManyNamesAndRefusesOneLargerThanABlock)
{
    // The range has to be 16384 for the values up to 16383 to be accepted.
    CReadList list("Big", 16384);
    for (int nValue = 0; nValue < 16384; ++nValue)
        ASSERT_NE(nullptr, list->SetName(nValue, ("name number " + std::to_string(nValue)).c_str()));
    for (int nValue : {0, 500, 16383})
        EXPECT_EQ("name number " + std::to_string(nValue), list->GetName(nValue).str());
    // 8200 characters are more than a block holds, 8000 still fit. The old name is dropped before
    // the new one is refused, so a failed SetName leaves the value without a name.
    EXPECT_EQ(nullptr, list->SetName(3, std::string(8200, 'x').c_str()));
    EXPECT_STREQ("", list->GetName(3)) << "the old name is gone, the new one refused";
    EXPECT_NE(nullptr, list->SetName(3, std::string(8000, 'y').c_str()));
}

TEST_F(NameListsTest, ACloneCopiesRangeBaseAndNamesIntoNoCollection)
{
    CReadList base("Base");
    CReadList list("List", 16384);
    list->SetBasedOn(base);
    list->SetName(9000, "Nine thousand");
    CNameList* pCopy = list->Clone("Copy=1");
    // The new title is cleaned like any other.
    EXPECT_STREQ("Copy-1", pCopy->GetTitle());
    EXPECT_EQ(16384, pCopy->GetRange());
    EXPECT_STREQ("Nine thousand", pCopy->GetName(9000));
    // The copy is based on the same list as the original; the names of that base are not copied
    // into it.
    EXPECT_EQ("Base", TitleOf(pCopy->GetBasedOn()));
    EXPECT_FALSE(FindNameList(*GetNameLists(kPatchNameList), "Copy-1")) << "in no collection";
    pCopy->Release();
    // A built-in list cannot be cloned, so callers have to be ready for null.
    EXPECT_EQ(nullptr, List(kPatchNameList, "0..127")->Clone("x"));
}

TEST_F(NameListsTest, DefaultsStartBuiltInAndReachTheDefaultInstrument)
{
    // Indexed by ENameListKind, so the entries must stay in the order of the enum.
    const char* kDefaults[] = {"0..127", "Diatonic", "0..127", "0..16383", "0..16383"};
    for (int kind = 0; kind < kNameListKinds; ++kind)
        EXPECT_EQ(kDefaults[kind], TitleOf(GetDefaultNames(static_cast<ENameListKind>(kind))));
    CReadList standard("Standard");
    SetDefaultNames(kControllerNameList, standard);
    // The default instrument was not touched: it picks up the new default through SetDefaultNames
    // alone.
    EXPECT_EQ("Standard", TitleOf(GetDefaultInstrument()->GetControllerNames()));
}

}   // namespace
