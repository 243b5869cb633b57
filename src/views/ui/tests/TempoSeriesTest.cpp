#include <gtest/gtest.h>

#include <string>

#include "editing/UndoList.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "views/ui/TempoSeries.h"
#include "AuxViewTestSupport.h"

namespace {

class TempoSeriesTest : public AuxViewTest
{
protected:
    std::string UndoNameAt(int nIndex) const { return m_pDoc->GetUndoList().GetAt(nIndex)->GetName().c_str(); }
};

// The ramp as a table: equal tempo steps at equal distances, ticks that repeat skipped except
// for the first and last values, begin = end one entry; every series is one undo step.
TEST_F(TempoSeriesTest, RampsReplaceTheRangeInOneUndoStep)
{
    struct Case
    {
        const char* pszName;
        int nFrom, nThru, nBegin, nEnd, nStep;
        TempoList expected;
    };
    const Case cases[] = {
        {"whole steps", 0, 3840, 10000, 10400, 100,
         {{0, 10000}, {960, 10100}, {1920, 10200}, {2880, 10300}, {3840, 10400}, {5760, 9000}}},
        {"end off the steps", 0, 3840, 10000, 10250, 100, {{0, 10000}, {1536, 10100}, {3072, 10200}, {5760, 9000}}},
        {"falling", 0, 3840, 10400, 10000, 200, {{0, 10400}, {1920, 10200}, {3840, 10000}, {5760, 9000}}},
        {"short range", 960, 962, 10000, 10500, 100,
         {{0, 12000}, {960, 10000}, {961, 10300}, {962, 10500}, {3000, 7000}, {5760, 9000}}},
        {"begin = end", 500, 4000, 11000, 11000, 100, {{0, 12000}, {500, 11000}, {5760, 9000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        SetTempos({{0, 12000}, {960, 8000}, {3000, 7000}, {5760, 9000}});
        const int nUndo = m_pDoc->GetUndoList().GetCount();
        EXPECT_TRUE(FillTempoSeries(m_pDoc, c.nFrom, c.nThru, c.nBegin, c.nEnd, c.nStep));
        EXPECT_EQ(c.expected, Tempos());
        ASSERT_EQ(nUndo + 1, m_pDoc->GetUndoList().GetCount());
        EXPECT_EQ("Draw Tempos", UndoNameAt(nUndo));
    }
}

// An addition the map refuses (a ramp that reaches no tempo at all) drops the whole series.
TEST_F(TempoSeriesTest, ARefusedAdditionDropsTheSeries)
{
    SetTempos({{0, 12000}, {960, 8000}});
    const int nUndo = m_pDoc->GetUndoList().GetCount();
    m_boxes.AddAnswer(IDOK);
    EXPECT_FALSE(FillTempoSeries(m_pDoc, 0, 3840, 200, -100, 100));
    ASSERT_EQ(1u, m_boxes.GetCalls().size());
    EXPECT_EQ(IDS_VIEWS_OUT_OF_MEMORY, m_boxes.GetCalls()[0].nIDPrompt);
    EXPECT_EQ((TempoList{{0, 12000}, {960, 8000}}), Tempos());
    EXPECT_EQ(nUndo, m_pDoc->GetUndoList().GetCount());
}

// The command asks in the series dialog, whose audio-stretch box is hidden and cleared, and
// keeps the values for its next use.
TEST_F(TempoSeriesTest, TheCommandRunsTheDialogAndKeepsItsValues)
{
    SetTempos({{0, 12000}});
    auto run = [&](std::function<void(CWnd*)> fill) {
        RunStepsInLoop({[fill] {
            CWnd* pDlg = ShownWindowWith(IDC_TEMPO_STEP);
            ASSERT_NE(nullptr, pDlg);
            fill(pDlg);
        }});
        m_pStarted->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_INSERT_TEMPO_SERIES, 0);
        PumpUiEvents();
    };
    run([](CWnd* pDlg) {
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_TEMPO_STRETCH_AUDIO)->IsWindowVisible());
        pDlg->SetDlgItemText(IDC_RANGE_FROM, "1:01:000");
        pDlg->SetDlgItemText(IDC_RANGE_THRU, "2:01:000");
        pDlg->SetDlgItemText(IDC_TEMPO_BEGIN, "100");
        pDlg->SetDlgItemText(IDC_TEMPO_END, "104");
        Click(pDlg->GetDlgItem(IDOK));
    });
    EXPECT_EQ((TempoList{{0, 10000}, {960, 10100}, {1920, 10200}, {2880, 10300}, {3840, 10400}}), Tempos());
    std::string strBegin;
    run([&](CWnd* pDlg) {
        strBegin = ItemText(pDlg, IDC_TEMPO_BEGIN).c_str();
        Click(pDlg->GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ("100.00", strBegin);
}

} // namespace
