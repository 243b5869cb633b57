/*
 * Checks how an instrument finds its name lists and drum flags, and how the instrument collection
 * and the assignments keep up when lists or instruments go away. Lookups try the instrument's own
 * entries, with -1 standing for any bank or patch, and end at the default lists. They hand out
 * counted references, so results go through TitleOf, which releases them. Tests of the lookups use
 * a local instrument; those of the collection add instruments made with new.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DefinitionsFixture.h"
#include "instruments/InstrumentMap.h"
#include "platform/base/TaskMem.h"

namespace {

using InstrumentsTest = DefinitionsTest;

TEST_F(InstrumentsTest, StartsWithTheDefaultInstrumentAndItsDefaults)
{
    const std::vector<CInstrument*>& instruments = *GetInstruments();
    ASSERT_EQ(1u, instruments.size());
    EXPECT_EQ(GetDefaultInstrument(), instruments[0]);
    EXPECT_STREQ("<default>", instruments[0]->GetName());
    // No bank or patch entries were set, so any numbers would do here; 3 and 4 just reach the
    // defaults.
    EXPECT_EQ("0..127", TitleOf(instruments[0]->GetPatchNames(3)));
    EXPECT_EQ("Diatonic", TitleOf(instruments[0]->GetNoteNames(3, 4)));
    EXPECT_EQ("0..16383", TitleOf(instruments[0]->GetNrpnNames()));
}

// Note names fall back from (bank, patch) to (bank, any) to (any, any) to the default; a list
// kept for (any bank, patch) is never the answer.
TEST_F(InstrumentsTest, NoteAndDrumLookupsFallBackThroughTheWildcards)
{
    CInstrument instrument("Synth");
    instrument.SetNoteNames(0, -1, AddList(kNoteNameList, "Bank 0 any"));
    instrument.SetNoteNames(-1, -1, AddList(kNoteNameList, "Any any"));
    // This entry is bait: 1/5 and 3/5 would find it if (any bank, patch) were asked, but they must
    // get "Any any".
    instrument.SetNoteNames(-1, 5, AddList(kNoteNameList, "Any bank patch 5"));
    instrument.SetNoteNames(2, 7, AddList(kNoteNameList, "Bank 2 patch 7"));
    instrument.SetDrumPatch(-1, -1, 1);
    // Drum flags fall back the same way but separately from the notes. For 2/9 the exact entry
    // gives 1, for 2/8 the (2, any) entry gives 0, and for 3/5 the (any, any) entry gives 1.
    instrument.SetDrumPatch(2, -1, 0);
    instrument.SetDrumPatch(2, 9, 1);
    struct CCase { int nBank; int nPatch; const char* szNotes; BOOL bDrum; };
    const CCase kCases[] = {
        {0, 5, "Bank 0 any", 1},     {1, 5, "Any any", 1},        {2, 7, "Bank 2 patch 7", 0},
        {2, 8, "Any any", 0},        {2, 9, "Any any", 1},        {3, 5, "Any any", 1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nBank << "/" << c.nPatch);
        EXPECT_EQ(c.szNotes, TitleOf(instrument.GetNoteNames(c.nBank, c.nPatch)));
        EXPECT_EQ(c.bDrum, instrument.IsDrumPatch(c.nBank, c.nPatch));
    }
    // A null list removes the entry. With (any, any) gone, 1/5 has nothing left of its own and
    // gets the default list.
    instrument.SetNoteNames(-1, -1, nullptr);
    EXPECT_EQ("Diatonic", TitleOf(instrument.GetNoteNames(1, 5)));
}

TEST_F(InstrumentsTest, PatchNamesAndBanksFollowTheBankEntries)
{
    CInstrument instrument("Synth");
    int* pBanks = nullptr;
    // Starts at -1 so that the 0 checked below must have been written by GetBanks.
    int nCount = -1;
    ASSERT_TRUE(instrument.GetBanks(&pBanks, &nCount));
    EXPECT_EQ(0, nCount);
    // The array belongs to the caller, who frees it before the pointer is used for the next call.
    CoTaskMemFree(pBanks);

    // Set out of order on purpose: the banks must come back as 0, 2. The entry for any bank is not
    // listed, though it answers for bank 7.
    instrument.SetPatchNames(2, AddList(kPatchNameList, "Two"));
    instrument.SetPatchNames(0, AddList(kPatchNameList, "Zero"));
    instrument.SetPatchNames(-1, AddList(kPatchNameList, "Any"));
    ASSERT_TRUE(instrument.GetBanks(&pBanks, &nCount));
    EXPECT_EQ((std::vector<int>{0, 2}), std::vector<int>(pBanks, pBanks + nCount));
    CoTaskMemFree(pBanks);
    EXPECT_EQ("Two", TitleOf(instrument.GetPatchNames(2)));
    EXPECT_EQ("Any", TitleOf(instrument.GetPatchNames(7)));
    instrument.SetPatchNames(-1, nullptr);
    EXPECT_EQ("0..127", TitleOf(instrument.GetPatchNames(7)));
}

TEST_F(InstrumentsTest, DetachingAListPutsTheDefaultsBackAndDropsMapEntries)
{
    CNameList* pCtrl = AddList(kControllerNameList, "Ctrl");
    CNameList* pPatches = AddList(kPatchNameList, "Patches");
    auto* pInstrument = new CInstrument("Synth");
    // The calls below are given just a list, so the instrument has to be in the collection for
    // them to reach it.
    ASSERT_TRUE(AddInstrument(pInstrument));
    pInstrument->SetControllerNames(pCtrl);
    pInstrument->SetPatchNames(4, pPatches);
    EXPECT_TRUE(IsNameListUsed(pCtrl));
    // The two lists are held in different ways. The controller slot goes back to the default,
    // while the entry for bank 4 is erased, not pointed at a default.
    DetachNameListFromInstruments(pCtrl);
    DetachNameListFromInstruments(pPatches);
    EXPECT_EQ("0..127", TitleOf(pInstrument->GetControllerNames()));
    EXPECT_TRUE(pInstrument->GetPatchMap().empty());
    EXPECT_FALSE(IsNameListUsed(pCtrl));
}

// Titles are unique exactly: another letter case is another instrument.
TEST_F(InstrumentsTest, TheCollectionComparesTitlesExactly)
{
    // The constructor cleans the title: the outer blanks go and "=" becomes "-". The uniqueness
    // check therefore compares cleaned titles.
    auto* pFirst = new CInstrument(" Piano=1 ");
    EXPECT_STREQ("Piano-1", pFirst->GetName());
    ASSERT_TRUE(AddInstrument(pFirst));
    CInstrument same("Piano-1");
    EXPECT_FALSE(AddInstrument(&same));
    auto* pOtherCase = new CInstrument("PIANO-1");
    EXPECT_TRUE(AddInstrument(pOtherCase));
    EXPECT_EQ(pOtherCase, Instrument("PIANO-1"));
    EXPECT_EQ(nullptr, Instrument("piano-1"));
    // The default instrument and the two added here; the refused one is not counted.
    EXPECT_EQ(3u, GetInstruments()->size());
}

// A retired instrument leaves the collection and its port/channels but stays readable.
TEST_F(InstrumentsTest, ARetiredInstrumentLeavesCollectionAndAssignmentsButStaysAlive)
{
    auto* pInstrument = new CInstrument("Old");
    ASSERT_TRUE(AddInstrument(pInstrument));
    AssignInstrument(0, 3, pInstrument);
    // Set after the assignment, so that retiring has both an instrument and an override to clear.
    SetAssignedBankSelMethod(0, 3, 2);
    RetireInstrument(pInstrument);
    EXPECT_EQ(nullptr, Instrument("Old"));
    EXPECT_EQ(GetDefaultInstrument(), GetAssignedInstrument(0, 3));
    EXPECT_EQ(0, GetAssignedBankSelMethod(0, 3)) << "the override went with the instrument";
    // The pointer is still valid here, so code that holds a retired instrument can go on reading
    // it.
    EXPECT_STREQ("Old", pInstrument->GetName());
    RetireInstrument(GetDefaultInstrument());
    EXPECT_EQ(GetDefaultInstrument(), (*GetInstruments())[0]) << "the default instrument stays";
}

}   // namespace
