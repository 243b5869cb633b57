/*
 * Tests CSoftInstrument and the name lists it hands out against a fake software synth. The fixture
 * fills the fake with name lists by kind, and a test then builds an instrument on the fake's
 * unknown interface and reads titles, ranges and names through CNameList. What the instrument
 * asked is read back from the fake's namesCalls, and what it holds from the reference counts.
 * Several tests change the fake midway, so the order of fake settings, list requests and checks
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SoftInstrument.h"
#include "engine/tests/FakeSoftSynth.h"

namespace {

// A name list is released, never deleted.
struct CListRef
{
    // Takes over the reference that came with the pointer and adds none, so a list must be wrapped
    // only once.
    explicit CListRef(CNameList* p) : p(p) {}
    ~CListRef()
    {
        if (p)
            p->Release();
    }
    // A copy would release the same single reference a second time.
    CListRef(const CListRef&) = delete;
    CListRef& operator=(const CListRef&) = delete;
    CNameList* operator->() const { return p; }
    CNameList* p;
};

class SoftInstrumentTest : public ::testing::Test
{
protected:
    // The fixture keeps one reference to the fake for the whole test; the counts expected below
    // include it.
    SoftInstrumentTest() : m_pSynth(new CFakeSoftSynth)
    {
        // Controller 11 is listed with an empty name on purpose: it is an entry when the list is
        // walked, but it does not count as a name.
        m_pSynth->lists["controller"] =
            new CFakeNameList("GS Controllers", {{7, "Volume"}, {10, "Pan"}, {11, ""}, {64, "Sustain"}});
        m_pSynth->lists["note"] = new CFakeNameList("Drum Kit", {{36, "Kick"}, {38, "Snare"}});
        m_pSynth->lists["patch"] = new CFakeNameList("Bank Patches", {{0, "Piano"}});
        m_pSynth->lists["rpn"] = new CFakeNameList("RPNs", {{0, "Bend Range"}});
        m_pSynth->lists["nrpn"] = new CFakeNameList("NRPNs", {});
    }
    // Instruments and lists are locals of the test bodies, so they have let go of the synth before
    // this last reference goes.
    ~SoftInstrumentTest() override { m_pSynth->Release(); }

    CFakeSoftSynth* m_pSynth;
};

TEST_F(SoftInstrumentTest, AnswersTheFixedQueriesItself)
{
    CSoftInstrument instrument("My Synth", m_pSynth->Unknown());
    EXPECT_STREQ("My Synth", instrument.GetName());
    EXPECT_EQ(IInstrument::BankSelController0, instrument.GetBankSelMethod());
    EXPECT_FALSE(instrument.IsTransient());
    EXPECT_FALSE(instrument.UsesNotesAsControllers());
    // One reference is the fixture's and one the instrument's, so the fixed answers above left
    // none behind.
    EXPECT_EQ(2u, RefCount(m_pSynth->Unknown()));
}

TEST_F(SoftInstrumentTest, BanksAndDrumPatchesComeFromTheSynth)
{
    CSoftInstrument instrument("My Synth", m_pSynth->Unknown());
    m_pSynth->banks = {0, 5, 128};
    int* pBanks = nullptr;
    int nCount = 0;
    ASSERT_TRUE(instrument.GetBanks(&pBanks, &nCount));
    EXPECT_EQ((std::vector<int>{0, 5, 128}), std::vector<int>(pBanks, pBanks + nCount));
    // The array belongs to the caller and comes from the COM task allocator, so it is freed here
    // and not with delete.
    CoTaskMemFree(pBanks);
    m_pSynth->banks.clear();
    // A synth that reports no banks makes the query fail instead of yielding an empty array.
    EXPECT_FALSE(instrument.GetBanks(&pBanks, &nCount));

    EXPECT_TRUE(instrument.IsDrumPatch(128, 0));
    EXPECT_FALSE(instrument.IsDrumPatch(0, 0));
    EXPECT_EQ(2u, RefCount(m_pSynth->Unknown()));   // each query gave its interface back
}

// Each list asks the synth for the names of its kind, with the bank and patch where the kind
// has them, and takes the title of what the synth gave.
TEST_F(SoftInstrumentTest, EachKindOfListAsksTheSynthForItsNames)
{
    using Call = CFakeSoftSynth::CNamesCall;
    // In a call, -1 marks a bank or patch the kind does not have: patch names carry bank 2 but no
    // patch, note names carry both 1 and 5. The lambdas capture nothing, so they convert to the
    // plain function pointer.
    struct CCase { const char* szName; CNameList* (*pfnGet)(IInstrument&); Call call; const char* szTitle; int nRange; };
    const CCase kCases[] = {
        {"patches", [](IInstrument& i) { return i.GetPatchNames(2); }, {"patch", 2, -1}, "Bank Patches", 16383},
        {"notes", [](IInstrument& i) { return i.GetNoteNames(1, 5); }, {"note", 1, 5}, "Drum Kit", 128},
        {"controllers", [](IInstrument& i) { return i.GetControllerNames(); }, {"controller", -1, -1}, "GS Controllers", 128},
        {"RPNs", [](IInstrument& i) { return i.GetRpnNames(); }, {"rpn", -1, -1}, "RPNs", 16383},
        {"NRPNs", [](IInstrument& i) { return i.GetNrpnNames(); }, {"nrpn", -1, -1}, "NRPNs", 16383},
    };
    CSoftInstrument instrument("My Synth", m_pSynth->Unknown());
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_pSynth->namesCalls.clear();
        CListRef list(c.pfnGet(instrument));
        // Compared before the list is used, so the names are asked for when the list is made, and
        // exactly once.
        EXPECT_EQ(std::vector<Call>{c.call}, m_pSynth->namesCalls);
        EXPECT_STREQ(c.szTitle, list->GetTitle());
        EXPECT_EQ(c.nRange, list->GetRange());
        EXPECT_STREQ("", list->GetDefinitionFileName());
        EXPECT_EQ(0, list->GetDefinitionId());
    }
}

TEST_F(SoftInstrumentTest, NamesFallBackToNumbers)
{
    CSoftInstrument instrument("My Synth", m_pSynth->Unknown());
    CListRef list(instrument.GetControllerNames());
    struct CCase { int nValue; const char* szShown; BOOL bHasName; };
    // 3 has no entry and 11 has an empty one, and both show their number. -1 shows dashes, and 200
    // lies beyond the range of 128 but is still written as a number.
    const CCase kCases[] = {
        {7, "Volume", 1}, {3, "3", 0}, {11, "11", 0}, {-1, "---", 0}, {200, "200", 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nValue);
        EXPECT_STREQ(c.szShown, list->FormatName(c.nValue));
        EXPECT_EQ(c.bHasName, list->HasName(c.nValue, 1));
    }
    EXPECT_TRUE(list->HasNames(1));
    CListRef empty(instrument.GetNrpnNames());
    EXPECT_FALSE(empty->HasNames(1));
}

TEST_F(SoftInstrumentTest, FindIgnoresCaseAndEnumerationWalksEveryEntry)
{
    CSoftInstrument instrument("My Synth", m_pSynth->Unknown());
    CListRef list(instrument.GetControllerNames());
    // -5 matches no entry, so finding it unchanged after the failed search below shows that a miss
    // leaves the caller's value alone.
    int nValue = -5;
    EXPECT_TRUE(list->FindValue("volume", &nValue));
    EXPECT_EQ(7, nValue);
    EXPECT_TRUE(list->FindValue("SUSTAIN", &nValue));
    EXPECT_EQ(64, nValue);
    nValue = -5;
    EXPECT_FALSE(list->FindValue("Expression", &nValue));
    EXPECT_EQ(-5, nValue);

    std::vector<std::pair<int, std::string>> entries;
    // -1 asks for the first entry; each call moves the position on and returns false once the
    // entries run out.
    int nPos = -1;
    int nNumber = 0;
    CString strName;
    while (list->NextEntry(&nPos, &nNumber, &strName))
        entries.emplace_back(nNumber, std::string(strName));
    const std::vector<std::pair<int, std::string>> expected = {
        {7, "Volume"}, {10, "Pan"}, {11, ""}, {64, "Sustain"}};
    EXPECT_EQ(expected, entries);
    EXPECT_EQ(64, nNumber);   // the end leaves the last entry in place
    // Starting again at -1 starts the synth's walk over.
    nPos = -1;
    ASSERT_TRUE(list->NextEntry(&nPos, &nNumber, &strName));
    EXPECT_EQ(7, nNumber);
}

TEST_F(SoftInstrumentTest, NoteListsTellPitchNamesOnlyForTheirBankAndPatch)
{
    CSoftInstrument instrument("My Synth", m_pSynth->Unknown());
    m_pSynth->nPitchBank = 1;
    m_pSynth->nPitchPatch = 5;
    CListRef pitched(instrument.GetNoteNames(1, 5));
    CListRef drums(instrument.GetNoteNames(128, 0));
    CListRef controllers(instrument.GetControllerNames());
    EXPECT_TRUE(pitched->IsDiatonic());
    EXPECT_FALSE(drums->IsDiatonic());
    // -1 and -1 are the bank and patch a controller list carries itself. The pitch setting now
    // matches them, so the false answer must come from the kind of list and not from a mismatch.
    m_pSynth->nPitchBank = -1;
    m_pSynth->nPitchPatch = -1;
    EXPECT_FALSE(controllers->IsDiatonic());
}

// Lists are the same when they show the very same names of the synth.
TEST_F(SoftInstrumentTest, ListsAreTheSameOnlyWithTheSameNameObject)
{
    CSoftInstrument instrument("My Synth", m_pSynth->Unknown());
    CListRef a(instrument.GetNoteNames(0, 0));
    CListRef b(instrument.GetNoteNames(0, 0));
    CListRef controllers(instrument.GetControllerNames());
    // Two separate requests, but the synth gave the same name object to both.
    EXPECT_TRUE(a->IsSame(b.p));
    EXPECT_TRUE(a->IsSame(a.p));
    EXPECT_FALSE(a->IsSame(controllers.p));

    // This gives up only the map's reference. List a still holds the old object, so the new one
    // cannot land at its address and pass for it.
    m_pSynth->lists["note"]->Release();
    m_pSynth->lists["note"] = new CFakeNameList("Drum Kit", {{36, "Kick"}});
    CListRef c(instrument.GetNoteNames(0, 0));
    EXPECT_FALSE(a->IsSame(c.p));

    // Two lists without names of the synth (here of different kinds) are not the same.
    m_pSynth->lists["note"]->Release();
    m_pSynth->lists.erase("note");
    m_pSynth->lists["rpn"]->Release();
    m_pSynth->lists.erase("rpn");
    CListRef noNotes(instrument.GetNoteNames(0, 0));
    CListRef noRpns(instrument.GetRpnNames());
    // Neither list has a name object, and two missing ones must not compare as equal. A list is
    // still the same as itself, as the next line checks.
    EXPECT_FALSE(noNotes->IsSame(noRpns.p));
    EXPECT_TRUE(noNotes->IsSame(noNotes.p));
}

TEST_F(SoftInstrumentTest, ASynthWithoutTheInterfaceYieldsEmptyLists)
{
    m_pSynth->bSoftSynth = false;
    CSoftInstrument instrument("My Synth", m_pSynth->Unknown());
    int* pBanks = nullptr;
    int nCount = 0;
    // The synth does have a bank, so the failure below comes from the missing interface and not
    // from an empty bank list.
    m_pSynth->banks = {0};
    EXPECT_FALSE(instrument.GetBanks(&pBanks, &nCount));
    EXPECT_FALSE(instrument.IsDrumPatch(128, 0));
    CListRef list(instrument.GetControllerNames());
    // The getter still returns a usable list, so callers need no null check here: the title is
    // empty and numbers stand in for names.
    EXPECT_STREQ("", list->GetTitle());
    EXPECT_STREQ("7", list->FormatName(7));
    EXPECT_FALSE(list->HasNames(1));
    int nValue = -5;
    EXPECT_FALSE(list->FindValue("Volume", &nValue));
    int nPos = -1;
    CString strName;
    EXPECT_FALSE(list->NextEntry(&nPos, &nValue, &strName));
    CListRef notes(instrument.GetNoteNames(0, 0));
    EXPECT_FALSE(notes->IsDiatonic());
    EXPECT_TRUE(m_pSynth->namesCalls.empty());
}

TEST_F(SoftInstrumentTest, AnUnknownKindMakesAnEmptyListWithoutAskingTheSynth)
{
    // Kind 5 is none of the kinds the list knows. Its range is 0, yet 12 is still shown as a
    // number.
    CSoftNameList* pList = new CSoftNameList(m_pSynth->Unknown(), 5, -1, -1);
    CListRef list(pList);
    EXPECT_TRUE(m_pSynth->namesCalls.empty());
    EXPECT_EQ(0, list->GetRange());
    EXPECT_STREQ("12", list->FormatName(12));
}

// A list holds the synth's interface and its name object until its last release.
TEST_F(SoftInstrumentTest, TheLastReleaseGivesTheSynthsObjectsBack)
{
    CFakeNameList* pNames = m_pSynth->lists["controller"];
    CSoftInstrument instrument("My Synth", m_pSynth->Unknown());
    // Kept as a raw pointer because the test makes the last release itself; a CListRef would
    // release once more.
    CNameList* pList = instrument.GetControllerNames();
    // The fixture, the instrument and the list hold one reference each; the name object below is
    // held by the fake's map and the list.
    EXPECT_EQ(3u, RefCount(m_pSynth->Unknown()));
    EXPECT_EQ(2u, RefCount(pNames));
    pList->AddRef();
    EXPECT_EQ(1u, pList->Release());
    // Release returns the references left, so at 0 the list is gone and pList must not be used
    // again.
    EXPECT_EQ(0u, pList->Release());
    EXPECT_EQ(2u, RefCount(m_pSynth->Unknown()));
    EXPECT_EQ(1u, RefCount(pNames));
}

}   // namespace
