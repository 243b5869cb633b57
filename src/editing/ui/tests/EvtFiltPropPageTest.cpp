#include "editing/ui/EvtFiltPropPage.h"

#include <cstring>

#include "EditingUiFixture.h"
#include "editing/EvtFiltProps.h"
#include "editing/SearchReplace.h"
#include "editing/tests/LegacyFilterPreset.h"
#include "platform/base/Stream.h"
#include "editing/tests/FilterFixture.h"
#include "editing/tests/SongFixture.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/GenDialog.h"

namespace {

using CScope = CActiveSongScope;

bool SameRecord(const SEvtFilter& a, const SEvtFilter& b)
{
    return std::memcmp(&a, &b, sizeof(SEvtFilter)) == 0;
}

class EvtFiltPropPage : public EditingUiTest
{
protected:
    // Runs the steps on the page over record nRecord, in a one-page sheet; the last step's
    // button ends it.
    INT_PTR OnPage(int nRecord, CLoopSteps steps)
    {
        CEvtFiltPropPage page(m_song.pSeq, CEvtFiltProps::Shared(), nRecord);
        CGenPropertySheet sheet("Filter");
        sheet.AddPage(&page);
        m_pPage = &page;
        RunStepsInLoop(std::move(steps));
        const INT_PTR nResult = sheet.DoModal();
        m_pPage = nullptr;
        return nResult;
    }
    void Press(int nID) { m_pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    BOOL Enabled(int nID) const { return m_pPage->GetDlgItem(nID)->IsWindowEnabled(); }
    CWnd* Sheet() const { return m_pPage->GetParent(); }

    CSong m_song;
    CScope m_scope{m_song.pSeq};
    CEvtFiltPropPage* m_pPage = nullptr;
};

constexpr int kChannelKinds[] = {IDC_FILT_NOTE, IDC_FILT_KEYAFT, IDC_FILT_CONTROL, IDC_FILT_PATCH,
                                 IDC_FILT_CHANAFT, IDC_FILT_WHEEL, IDC_FILT_RPN, IDC_FILT_NRPN};

}  // namespace

// "Все" on the search record turns every kind on and puts every range back to its reset value.
TEST_F(EvtFiltPropPage, AllOnTheSearchRecordResetsItWithEveryKindOn)
{
    SEvtFilter& search = CScope::Record(kFilterSearch);
    CScope::OnlyKind(kFilterSearch, kFiltText);
    CScope::SetRange(kFilterSearch, kCritNoteVelocity, 5, 9, 1);
    CScope::SetRange(kFilterSearch, kCritWheel, 100, 200);
    SEvtFilter reset{};
    ResetEvtFilterRecord(reset, 1);
    OnPage(kFilterSearch, {
        [&] {
            EXPECT_EQ("5", ItemText(m_pPage, 1511));
            EXPECT_FALSE(Enabled(1511));
            Press(IDC_FILT_ALL);
            EXPECT_TRUE(SameRecord(reset, search));
            for (int nID : kChannelKinds)
                EXPECT_EQ(static_cast<UINT>(BST_CHECKED), m_pPage->IsDlgButtonChecked(nID)) << nID;
            EXPECT_EQ("0", ItemText(m_pPage, 1511));
            EXPECT_EQ("127", ItemText(m_pPage, 1512));
            EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), m_pPage->IsDlgButtonChecked(1510));
            EXPECT_TRUE(Enabled(1511));
            Click(Sheet()->GetDlgItem(IDOK));
        },
    });
    EXPECT_TRUE(SameRecord(reset, search));
}

// The replace record takes its kinds from the search record and replaces neither beat nor
// tick: those controls and "Нет" are disabled, and "Нет" changes nothing.
TEST_F(EvtFiltPropPage, OnTheReplaceRecordKindsBeatTickAndNoneAreDisabled)
{
    const SEvtFilter before = CScope::Record(kFilterReplace);
    OnPage(kFilterReplace, {
        [&] {
            for (int nID : kChannelKinds)
                EXPECT_FALSE(Enabled(nID)) << nID;
            for (int nID : {IDC_FILT_AUDIO, IDC_FILT_TEXT, IDC_FILT_SHAPE, IDC_FILT_SYSXDATA, IDC_FILT_BEAT_MIN,
                            IDC_FILT_BEAT_MAX, IDC_FILT_TICK_MIN, IDC_FILT_TICK_MAX, IDC_FILT_NONE})
                EXPECT_FALSE(Enabled(nID)) << nID;
            // The criteria of the kinds stay open for the targets.
            EXPECT_TRUE(Enabled(1508));
            EXPECT_TRUE(Enabled(IDC_FILT_ALL));
            Press(IDC_FILT_NONE);
            EXPECT_TRUE(SameRecord(before, CScope::Record(kFilterReplace)));
            EXPECT_EQ(static_cast<UINT>(BST_CHECKED), m_pPage->IsDlgButtonChecked(IDC_FILT_NOTE));
            Click(Sheet()->GetDlgItem(IDCANCEL));
        },
    });
}

// A channel kind's box enables its fields; the click stores the record at once, and Cancel
// puts the record back as the page found it.
TEST_F(EvtFiltPropPage, AKindClickStoresAtOnceAndCancelPutsTheRecordBack)
{
    const SEvtFilter before = CScope::Record(kFilterSelect);
    OnPage(kFilterSelect, {
        [&] {
            Press(IDC_FILT_NONE);
            EXPECT_FALSE(Enabled(1557));
            EXPECT_EQ(0, CScope::Record(kFilterSelect).nKinds[kFiltNote]);
            Click(m_pPage->GetDlgItem(IDC_FILT_WHEEL));
        },
        [&] {
            EXPECT_TRUE(Enabled(1557));
            EXPECT_FALSE(Enabled(1511));
            EXPECT_EQ(1, CScope::Record(kFilterSelect).nKinds[kFiltWheel]);
            Click(Sheet()->GetDlgItem(IDCANCEL));
        },
    });
    EXPECT_TRUE(SameRecord(before, CScope::Record(kFilterSelect)));
}

// Opening shows the tick maximum as one beat less a tick at the song's display resolution.
TEST_F(EvtFiltPropPage, TheTickMaximumIsOneBeatLessATickAtTheDisplayResolution)
{
    struct CCase { int nResolution; const char* szMax; };
    for (const CCase& c : {CCase{480, "479"}, CCase{960, "959"}, CCase{96, "95"}}) {
        SCOPED_TRACE(c.nResolution);
        ASSERT_EQ(S_OK, m_song.pSeq->SetTicksPerQuarter(c.nResolution));
        OnPage(kFilterSearch, {[&] {
            EXPECT_EQ(c.szMax, ItemText(m_pPage, IDC_FILT_TICK_MAX));
            EXPECT_EQ("0", ItemText(m_pPage, IDC_FILT_TICK_MIN));
            Click(Sheet()->GetDlgItem(IDOK));
        }});
        EXPECT_EQ(959, CScope::Record(kFilterSearch).criteria[kCritTick].nMax);
    }
}

// What is typed in user units is stored in the record's raw units.
TEST_F(EvtFiltPropPage, UserUnitsAreStoredInRawUnits)
{
    struct CCase { int nID; const char* szText; int c; bool bMax; int nStored; };
    const CCase kCases[] = {
        {1546, "-1", kCritBank, false, 0},        {1547, "127", kCritBank, true, 128},
        {1557, "-8192", kCritWheel, false, 0},    {1558, "8191", kCritWheel, true, 16383},
        {IDC_FILT_CHANNEL_MIN, "1", kCritChannel, false, 0}, {IDC_FILT_CHANNEL_MAX, "16", kCritChannel, true, 15},
    };
    OnPage(kFilterSearch, {[&] {
        for (const CCase& c : kCases)
            m_pPage->SetDlgItemText(c.nID, c.szText);
        Click(Sheet()->GetDlgItem(IDOK));
    }});
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szText);
        const SEvtFilter::SCriterion& criterion = CScope::Record(kFilterSearch).criteria[c.c];
        EXPECT_EQ(c.nStored, c.bMax ? criterion.nMax : criterion.nMin);
    }
}

// Durations keep 32 bits: a note of 100,000 ticks still passes after the page was opened,
// confirmed and reopened.
TEST_F(EvtFiltPropPage, LongDurationsSurviveThePage)
{
    CScope::SetRange(kFilterSelect, kCritNoteDuration, 100000, 150000);
    CEvent note = ChannelEvent(CEvent::Note, 60, 64);
    note.SetDuration(100000);
    for (int nRound = 0; nRound < 2; ++nRound)
        EXPECT_EQ(IDOK, OnPage(kFilterSelect, {[&] { Click(Sheet()->GetDlgItem(IDOK)); }}));
    EXPECT_EQ(100000, CScope::Record(kFilterSelect).criteria[kCritNoteDuration].nMin);
    EXPECT_EQ(150000, CScope::Record(kFilterSelect).criteria[kCritNoteDuration].nMax);
    EXPECT_TRUE(EvtFilterMatch(kFilterSelect, note, 0));
}

// A converted legacy preset is what the page loads: the values reach the fields in user units
// and, on OK, the record in raw ones.
TEST_F(EvtFiltPropPage, AConvertedLegacyPresetLoadsIntoThePage)
{
    const std::vector<BYTE> block = LegacyBlock();
    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnMemory(nullptr, 0, &pStream));
    ASSERT_TRUE(CCmdInterpolate().ConvertLegacyPreset(block.data(), static_cast<int>(block.size()), pStream));
    ResetEvtFilter(-1, 1);
    OnPage(kFilterSearch, {[&] {
        EXPECT_EQ("-1", ItemText(m_pPage, 1546));
        pStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
        EXPECT_EQ(S_OK, m_pPage->Load(pStream));
        EXPECT_EQ("9", ItemText(m_pPage, 1546));
        EXPECT_EQ("100", ItemText(m_pPage, 1557));
        EXPECT_EQ("3", ItemText(m_pPage, IDC_FILT_CHANNEL_MIN));
        Click(Sheet()->GetDlgItem(IDOK));
    }});
    const SEvtFilter& search = CScope::Record(kFilterSearch);
    EXPECT_EQ(10, search.criteria[kCritBank].nMin);
    EXPECT_EQ(8292, search.criteria[kCritWheel].nMin);
    EXPECT_EQ(2, search.criteria[kCritChannel].nMin);
    EXPECT_EQ(100000, search.criteria[kCritNoteDuration].nMin);
    EXPECT_EQ(64, search.criteria[kCritNoteKey].nMin);
    pStream->Release();
}
