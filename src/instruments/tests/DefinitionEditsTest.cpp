/*
 * Checks the editor's changes to instruments and name lists: renaming, deleting, and the "value =
 * text" labels of banks, patches and names. The tests build their definitions in memory through
 * the fixture, call the edit function, then compare both the returned outcome and the state left
 * behind. The case tables run in order on one object, so a case starts from what the previous one
 * left, and inserting or moving a row changes the expectations after it.
 */
#include <gtest/gtest.h>

#include "DefinitionsFixture.h"
#include "instruments/DefinitionEdits.h"
#include "instruments/InstrumentMap.h"

namespace {

using DefinitionEditsTest = DefinitionsTest;

// Callers use the returned pointer without releasing it; it serves them for as long as the
// instrument stays in the definitions.
CInstrument* AddSynth(const char* pszTitle)
{
    auto* pInstrument = new CInstrument(pszTitle);
    AddInstrument(pInstrument);
    return pInstrument;
}

// The bank -> patch list entries of an instrument as "bank=title" texts.
std::string PatchEntries(CInstrument* pInstrument)
{
    std::string strEntries;
    // The map's order is part of the expected texts: the wildcard bank -1 comes after the numbered
    // banks, as in "3=General MIDI;-1=General MIDI;".
    for (const auto& [key, pList] : pInstrument->GetPatchMap())
        strEntries += std::to_string(CInstrument::BankOfKey(key)) + "=" + pList->GetTitle().str() + ";";
    return strEntries;
}

TEST_F(DefinitionEditsTest, ANewInstrumentAcceptedUnchangedIsRefusedAndRemoved)
{
    CInstrument* pNew = NewEditorInstrument();
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(nullptr, NewEditorInstrument());   // a second one would share the title
    // The last argument 1 marks an instrument just created: accepting its provisional title
    // unchanged is refused and also takes it out of the collection, so pNew is set afresh before
    // its next use.
    EXPECT_EQ(EEditOutcome::TitleTaken, RenameEditorInstrument(pNew, kNewInstrumentTitle, 1));
    EXPECT_EQ(nullptr, Instrument(kNewInstrumentTitle));

    pNew = NewEditorInstrument();
    // Cleaning drops the outer blanks and turns "=" into "-", so " My=Synth " is stored as
    // "My-Synth".
    EXPECT_EQ(EEditOutcome::Done, RenameEditorInstrument(pNew, " My=Synth ", 1));
    EXPECT_EQ(pNew, Instrument("My-Synth"));
}

TEST_F(DefinitionEditsTest, RenamingAnInstrumentKeepsTitlesUnique)
{
    CInstrument* pSynth = AddSynth("Synth");
    AddSynth("Piano");
    struct CCase { const char* szText; EEditOutcome outcome; const char* szTitle; };
    // With 0 as the last argument a refusal leaves the instrument and its title alone. "SYNTH"
    // differs from the present title in case alone and collides with no other instrument, so it is
    // accepted, while the identical text counts as no change.
    const CCase kCases[] = {
        {"Synth", EEditOutcome::Unchanged, "Synth"},
        {"Piano", EEditOutcome::TitleTaken, "Synth"},
        {"  ", EEditOutcome::Invalid, "Synth"},
        {"SYNTH", EEditOutcome::Done, "SYNTH"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szText);
        EXPECT_EQ(c.outcome, RenameEditorInstrument(pSynth, c.szText, 0));
        EXPECT_STREQ(c.szTitle, pSynth->GetName());
    }
    EXPECT_EQ(pSynth, Instrument("SYNTH"));
}

TEST_F(DefinitionEditsTest, DeletingAnAssignedInstrumentFallsBackToTheDefault)
{
    CInstrument* pSynth = AddSynth("Synth");
    AssignInstrument(0, 3, pSynth);
    ASSERT_TRUE(IsInstrumentAssigned(pSynth));
    // The assignment on port 0, channel 3 must not go on naming the deleted instrument; the checks
    // below look it up by title and by port and channel instead of using pSynth.
    DeleteEditorInstrument(pSynth);
    EXPECT_EQ(nullptr, Instrument("Synth"));
    EXPECT_EQ(GetDefaultInstrument(), GetAssignedInstrument(0, 3));
}

// Label edits on the bank nodes: the wildcard node keeps its entry, another node moves its
// entry to the bank read; texts that do not read, or name no patch list, change nothing.
TEST_F(DefinitionEditsTest, BankLabelsSetAndMoveTheBankEntries)
{
    AddList(kPatchNameList, "General MIDI");
    AddList(kPatchNameList, "Other");
    CInstrument* pSynth = AddSynth("Synth");
    pSynth->SetPatchNames(-1, List(kPatchNameList, "General MIDI"));
    struct CCase { const char* szName; int nNodeBank; const char* szText; EEditOutcome outcome; const char* szEntries; };
    // The first case adds bank 3 beside the wildcard, the second turns that entry into bank 0. The
    // last moves bank 0 onto the wildcard, where "Other" replaces "General MIDI" and one entry
    // remains.
    const CCase kCases[] = {
        {"wildcard to bank 3", -1, "3 = General MIDI", EEditOutcome::Done, "3=General MIDI;-1=General MIDI;"},
        {"bank 3 to bank 0", 3, "0 = Other", EEditOutcome::Done, "0=Other;-1=General MIDI;"},
        {"unknown list", 0, "0 = Missing", EEditOutcome::Invalid, "0=Other;-1=General MIDI;"},
        {"bank out of range", 0, "16384 = Other", EEditOutcome::Invalid, "0=Other;-1=General MIDI;"},
        {"title in other case", 0, "0 = general midi", EEditOutcome::Done, "0=General MIDI;-1=General MIDI;"},
        {"bank 0 to the wildcard", 0, "* = Other", EEditOutcome::Done, "-1=Other;"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        int nBank = -2;
        EXPECT_EQ(c.outcome, EditBankLabel(pSynth, c.nNodeBank, c.szText, &nBank));
        EXPECT_EQ(c.szEntries, PatchEntries(pSynth));
    }
    // Deleting the last entry does not leave the map empty: the wildcard bank then shows the
    // built-in "0..127" list.
    DeleteBankEntry(pSynth, -1);
    EXPECT_EQ("-1=0..127;", PatchEntries(pSynth));
}

TEST_F(DefinitionEditsTest, PatchLabelsSetNoteListsWithinTheBank)
{
    AddList(kNoteNameList, "Drum Kit");
    CInstrument* pSynth = AddSynth("Synth");
    int nPatch = -2;
    // The node edited is patch 0, which has no entry yet, so this creates one at patch 9 and
    // reports 9 through nPatch.
    EXPECT_EQ(EEditOutcome::Done, EditPatchLabel(pSynth, 2, 0, "9 = drum kit", &nPatch));
    EXPECT_EQ(9, nPatch);
    EXPECT_TRUE(HasOwnNoteNames(pSynth, 2, 9));
    EXPECT_EQ(EEditOutcome::Invalid, EditPatchLabel(pSynth, 2, 9, "128 = Drum Kit", &nPatch));
    // The entry moves from 9 to 10, so patch 9 has no list of its own afterwards.
    EXPECT_EQ(EEditOutcome::Done, EditPatchLabel(pSynth, 2, 9, "10 = Drum Kit", &nPatch));
    EXPECT_FALSE(HasOwnNoteNames(pSynth, 2, 9));
    EXPECT_EQ("Drum Kit", TitleOf(pSynth->GetNoteNames(2, 10)));
    DeletePatchEntry(pSynth, 2, 10);
    EXPECT_FALSE(HasAnyNoteNames(pSynth));
    // Deleting the bank's wildcard patch -1 leaves an entry there that gives the diatonic list,
    // even though no entry existed before the call.
    DeletePatchEntry(pSynth, 2, -1);
    EXPECT_TRUE(HasOwnNoteNames(pSynth, 2, -1));
    EXPECT_EQ("Diatonic", TitleOf(pSynth->GetNoteNames(2, 5)));
}

TEST_F(DefinitionEditsTest, NameListsAreRenamedInTitleOrderAndNeverToATakenTitle)
{
    CNameList* pZeta = AddList(kPatchNameList, "Zeta");
    AddList(kPatchNameList, "Beta");
    // Unlike an instrument, a name list cannot be renamed to its own title in another case: "ZETA"
    // collides with "Zeta" itself.
    EXPECT_EQ(EEditOutcome::TitleTaken, RenameEditorNameList(kPatchNameList, pZeta, "ZETA", 0));
    EXPECT_STREQ("Zeta", pZeta->GetTitle());
    EXPECT_EQ(EEditOutcome::TitleTaken, RenameEditorNameList(kPatchNameList, pZeta, "beta", 0));
    EXPECT_EQ(EEditOutcome::Unchanged, RenameEditorNameList(kPatchNameList, pZeta, "Zeta", 0));
    EXPECT_EQ(EEditOutcome::Done, RenameEditorNameList(kPatchNameList, pZeta, "Alpha", 0));
    std::string strOrder;
    for (CNameList* pList : *GetPatchNameLists())
        strOrder += pList->GetTitle().str() + ";";
    // The renamed list has moved in front of "Beta", which shows that a rename also re-inserts it
    // in title order.
    EXPECT_EQ("0..127;1..128;Alpha;Beta;", strOrder);

    CNameList* pNew = NewEditorNameList(kRpnNameList);
    ASSERT_NE(nullptr, pNew);
    EXPECT_EQ(16384, pNew->GetRange());
    EXPECT_EQ(nullptr, NewEditorNameList(kRpnNameList));
    // As with new instruments, the last argument 1 makes the refusal remove the list just created.
    EXPECT_EQ(EEditOutcome::TitleTaken, RenameEditorNameList(kRpnNameList, pNew, kNewNameListTitle, 1));
    EXPECT_EQ(nullptr, List(kRpnNameList, kNewNameListTitle));
}

TEST_F(DefinitionEditsTest, DeletingABaseListLeavesItsDependantsWithoutABase)
{
    CNameList* pBase = AddList(kPatchNameList, "Base");
    CNameList* pDerived = AddList(kPatchNameList, "Derived");
    pDerived->SetBasedOn(pBase);
    CInstrument* pSynth = AddSynth("Synth");
    pSynth->SetPatchNames(4, pBase);
    EXPECT_TRUE(HasListsBasedOn(kPatchNameList, pBase));
    // The result is 1 here, where bank 4 of an instrument named the list, and 0 for pDerived
    // below, which no instrument names.
    EXPECT_TRUE(DeleteEditorNameList(kPatchNameList, pBase));
    EXPECT_EQ(nullptr, GetBaseOfList(pDerived));
    EXPECT_EQ(nullptr, List(kPatchNameList, "Base"));
    EXPECT_FALSE(HasOwnPatchNames(pSynth, 4));
    EXPECT_FALSE(DeleteEditorNameList(kPatchNameList, pDerived));
}

TEST_F(DefinitionEditsTest, NameLabelsSetMoveAndRemoveNames)
{
    CNameList* pList = AddList(kPatchNameList, "Synth Patches");
    pList->SetName(4, "Organ");
    struct CCase { const char* szName; int nNodeValue; const char* szText; EEditOutcome outcome; const char* szAt4; const char* szAt9; };
    // An empty string from GetName means no name. Moving "Organ"'s successor from 4 to 9 clears 4
    // and trims "  Pipe " to "Pipe"; a label with nothing after "=" removes the name and still
    // counts as done.
    const CCase kCases[] = {
        {"out of range", 4, "130 = x", EEditOutcome::Invalid, "Organ", ""},
        {"same value renamed", 4, "4 = Church Organ", EEditOutcome::Done, "Church Organ", ""},
        {"moved to 9", 4, "9 =  Pipe ", EEditOutcome::Done, "", "Pipe"},
        {"empty name removes", 9, "9 =", EEditOutcome::Done, "", ""},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        int nValue = -1;
        CString strName;
        EXPECT_EQ(c.outcome, EditNameLabel(pList, c.nNodeValue, c.szText, &nValue, &strName));
        EXPECT_STREQ(c.szAt4, pList->GetName(4));
        EXPECT_STREQ(c.szAt9, pList->GetName(9));
    }
}

}   // namespace
