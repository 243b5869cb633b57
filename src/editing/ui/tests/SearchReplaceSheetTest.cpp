// Search and replace, and selecting by the filter, through the real filter sheet.
#include <cstring>
#include <vector>

#include "EditingUiFixture.h"
#include "editing/EvtFiltProps.h"
#include "editing/SearchReplace.h"
#include "editing/tests/FakeDocument.h"
#include "editing/tests/FilterFixture.h"
#include "editing/tests/SongFixture.h"
#include "foundation/PitchStr.h"
#include "model/MeterMap.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

using CScope = CActiveSongScope;

CEvent NoteOf(int nTick, int nVelocity)
{
    CEvent event = ChannelEvent(CEvent::Note, 60, nVelocity, 0, nTick);
    event.SetDuration(10);
    return event;
}

CString Caption(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return text;
}

// The page of the sheet that holds the focus.
CWnd* ShownPage()
{
    CWnd* pWnd = CWnd::GetFocus();
    while (pWnd && pWnd->GetParent() && (pWnd->GetParent()->GetStyle() & WS_CHILD))
        pWnd = pWnd->GetParent();
    return pWnd;
}

class FilterSheet : public EditingUiTest
{
protected:
    void SetUp() override
    {
        EditingUiTest::SetUp();
        m_pStream = m_song.Stream(1, 0, {NoteOf(0, 0), NoteOf(100, 1), NoteOf(200, 64), NoteOf(300, 127)});
        ASSERT_TRUE(m_doc.GetSelection()->SelectWholeStream(m_pStream));
        for (int i = 0; i < 3; ++i)
            m_records[i] = CScope::Record(i);
    }
    std::vector<int> Velocities() const
    {
        std::vector<int> values;
        for (int i = 0; i < m_pStream->GetEventCount(); ++i)
            values.push_back(m_pStream->GetChild(i)->GetVelocity());
        return values;
    }
    bool RecordsUnchanged() const
    {
        for (int i = 0; i < 3; ++i) {
            if (std::memcmp(&m_records[i], &CScope::Record(i), sizeof(SEvtFilter)) != 0)
                return false;
        }
        return true;
    }
    static void Type(int nID, const char* pszText) { ShownPage()->SetDlgItemText(nID, pszText); }
    static void Press(int nID) { Click(ShownDialog()->GetDlgItem(nID)); }

    CSong m_song;
    CScope m_scope{m_song.pSeq};
    CFakeDocument m_doc{m_song.pSeq};
    CStream* m_pStream = nullptr;
    SEvtFilter m_records[3];
};

}  // namespace

// Search velocities 0 to 127, replace 127 to 0: OK on both steps inverts every velocity as
// one undo step.
TEST_F(FilterSheet, SearchAndReplaceInvertsVelocitiesAsOneUndoStep)
{
    RunStepsInLoop({
        [&] {
            EXPECT_EQ("Event Filter - Search", Caption(ShownDialog()));
            Type(1511, "0");
            Type(1512, "127");
            Press(IDOK);
        },
        [&] {
            EXPECT_EQ("Event Filter - Replace", Caption(ShownDialog()));
            Type(1511, "127");
            Type(1512, "0");
            Press(IDOK);
        },
    });
    RunDocumentCommand(&m_doc, new CCmdInterpolate);
    EXPECT_EQ((std::vector<int>{127, 126, 63, 0}), Velocities());
    ASSERT_EQ(1, m_doc.m_undoList.GetCount());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ((std::vector<int>{0, 1, 64, 127}), Velocities());
}

// Cancel on the replace step shows the search step again with its values; Cancel there ends
// the command with song, records and undo list as they were.
TEST_F(FilterSheet, CancelGoesBackToSearchAndCancelThereChangesNothing)
{
    RunStepsInLoop({
        [&] {
            Type(1511, "5");
            Press(IDOK);
        },
        [&] {
            EXPECT_EQ("Event Filter - Replace", Caption(ShownDialog()));
            Type(1511, "100");
            Press(IDCANCEL);
        },
        [&] {
            EXPECT_EQ("Event Filter - Search", Caption(ShownDialog()));
            EXPECT_EQ("5", ItemText(ShownPage(), 1511));
            Press(IDCANCEL);
        },
    });
    RunDocumentCommand(&m_doc, new CCmdInterpolate);
    EXPECT_EQ((std::vector<int>{0, 1, 64, 127}), Velocities());
    EXPECT_EQ(0, m_doc.m_undoList.GetCount());
    // The confirmed search values stay for the next search; the replace record is untouched.
    EXPECT_EQ(5, CScope::Record(kFilterSearch).criteria[kCritNoteVelocity].nMin);
    EXPECT_EQ(0, std::memcmp(&m_records[kFilterReplace], &CScope::Record(kFilterReplace), sizeof(SEvtFilter)));
}

// Cancel on the first search step leaves everything, even after a kind was switched off.
TEST_F(FilterSheet, CancelOnTheSearchStepChangesNothing)
{
    RunStepsInLoop({
        [&] {
            Type(1511, "5");
            Click(ShownPage()->GetDlgItem(IDC_FILT_NOTE));
        },
        [&] { Press(IDCANCEL); },
    });
    RunDocumentCommand(&m_doc, new CCmdInterpolate);
    EXPECT_EQ((std::vector<int>{0, 1, 64, 127}), Velocities());
    EXPECT_EQ(0, m_doc.m_undoList.GetCount());
    EXPECT_TRUE(RecordsUnchanged());
}

// A single replace key is stored with the spelling the song's key gives it: key 61 is D-flat
// in A-flat major and C-sharp in E major, whatever key the name is shown in later.
TEST_F(FilterSheet, ASingleReplaceKeyIsSpeltInTheSongsKey)
{
    struct CCase { const char* szName; int nKey; const char* szName61; };
    const CCase kCases[] = {{"A-flat major", -4, "Db"}, {"E major", 4, "C#"}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CMeterEntry meter = m_song.pSeq->GetMeterMap()->GetEntry(0);
        meter.nKey = c.nKey;
        ASSERT_TRUE(m_song.pSeq->GetMeterMap()->SetEntry(0, meter, TRUE));
        CScope::SetRange(kFilterReplace, kCritNoteKey, 61, 61);
        RunStepsInLoop({
            [&] { Press(IDOK); },
            [&] { Press(IDOK); },
        });
        RunDocumentCommand(&m_doc, new CCmdInterpolate);
        const SEvtFilter::SCriterion& key = CScope::Record(kFilterReplace).criteria[kCritNoteKey];
        EXPECT_EQ(61, key.nMin & 0xFF);
        EXPECT_EQ(key.nMin, key.nMax);
        char szName[16] = {};
        CPitchStr().Convert(61, static_cast<IDiatonicString::EnharmonicSpelling>(key.nMin >> 8), 0, szName);
        EXPECT_EQ(0, std::strncmp(c.szName61, szName, 2)) << szName;
        m_doc.m_undoList.Clear();
    }
}

// Selecting by the filter with only wheels from the centre up keeps exactly those selected
// and tells the document; Cancel keeps the selection.
TEST_F(FilterSheet, SelectByFilterKeepsOnlyTheEventsThatPass)
{
    CStream* pWheels = m_song.Stream(2, 0, {ChannelEvent(CEvent::Wheel, 0, 0, 0, 10), ChannelEvent(CEvent::Wheel, 8191, 0, 0, 20),
                                            ChannelEvent(CEvent::Wheel, 8192, 0, 0, 30), ChannelEvent(CEvent::Wheel, 16383, 0, 0, 40),
                                            NoteOf(50, 64)});
    CTrkEvtSelection* pSel = m_doc.GetSelection();
    ASSERT_TRUE(pSel->SelectWholeStream(pWheels));
    auto selected = [&] {
        std::vector<int> indices;
        for (int i = 0; i < pWheels->GetEventCount(); ++i) {
            if (pSel->IsEventSelected(pWheels, i))
                indices.push_back(i);
        }
        return indices;
    };
    RunStepsInLoop({
        [&] {
            EXPECT_EQ("Event Filter - Select Some", Caption(ShownDialog()));
            Type(1557, "-8192");
            Press(IDCANCEL);
        },
    });
    pSel->SelectByFilter();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), selected());
    m_doc.TakeCodes();

    RunStepsInLoop({
        [&] { Click(ShownPage()->GetDlgItem(IDC_FILT_NONE)); },
        [&] { Click(ShownPage()->GetDlgItem(IDC_FILT_WHEEL)); },
        [&] {
            Type(1557, "0");
            Type(1558, "8191");
            Press(IDOK);
        },
    });
    pSel->SelectByFilter();
    EXPECT_EQ((std::vector<int>{2, 3}), selected());
    EXPECT_EQ(std::vector<int>{CBaseDocument::kHintSelectionChanged}, m_doc.TakeCodes());
    // The first track's notes fail the record too.
    for (int i = 0; i < m_pStream->GetEventCount(); ++i)
        EXPECT_FALSE(pSel->IsEventSelected(m_pStream, i)) << i;
}
