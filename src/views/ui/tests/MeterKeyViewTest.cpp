#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "editing/Selection.h"
#include "editing/UndoList.h"
#include "foundation/PitchStr.h"
#include "model/MeterMap.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/CanDoCmdUI.h"
#include "views/ui/MeterKeyDlg.h"
#include "views/ui/MeterKeyView.h"
#include "AuxViewTestSupport.h"

namespace {

// (measure, numerator, denominator power, key) of each meter change.
using MeterList = std::vector<std::vector<int>>;

// Fills the meter/key dialog once it shows (a key's command is posted, so it waits through at
// most nRounds rounds of the event loop) and presses OK.
void AnswerMeterKeyDialog(std::function<void(CWnd*)> fill, int nRounds = 1000)
{
    QTimer::singleShot(0, [=] {
        CWnd* pDlg = ShownWindowWith(IDC_METER_NUMERATOR);
        if (!pDlg) {
            if (nRounds > 0)
                AnswerMeterKeyDialog(fill, nRounds - 1);
            return;
        }
        fill(pDlg);
        Click(pDlg->GetDlgItem(IDOK));
    });
}

class MeterKeyViewTest : public AuxViewTest
{
protected:
    CMeterKeyView* Open()
    {
        CMeterKeyView* pView = OpenMeterKeyView(m_pDoc);
        PumpUiEvents();
        return pView;
    }
    void SetMeters(const MeterList& meters)
    {
        CMeterMap& map = *m_pSeq->GetMeterMap();
        while (map.GetCount() > 1)
            map.RemoveMeter(map.GetCount() - 1);
        for (const std::vector<int>& m : meters) {
            CMeterEntry entry;
            entry.nMeasure = m[0];
            entry.nNumerator = m[1];
            entry.nDenomPower = m[2];
            entry.nKey = m[3];
            ASSERT_TRUE(map.AddMeter(entry));
        }
        m_pDoc->NotifyViews(nullptr, kHintMeterMap, CBaseDocument::NumberHint(-1));
    }
    MeterList Meters() const
    {
        MeterList meters;
        const CMeterMap& map = *m_pSeq->GetMeterMap();
        for (int i = 0; i < map.GetCount(); ++i) {
            const CMeterEntry& e = map.GetEntry(i);
            meters.push_back({e.nMeasure, e.nNumerator, e.nDenomPower, e.nKey});
        }
        return meters;
    }
    static void Select(CMeterKeyView* pView, std::initializer_list<int> rows)
    {
        CListBox& list = pView->GetList();
        list.SetSel(-1, FALSE);
        for (int nRow : rows)
            list.SetSel(nRow, TRUE);
        list.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(*rows.begin()));
        pView->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_METER_KEY_LIST, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(list.m_hWnd));
        PumpUiEvents();
    }
    static void Key(CWnd* pWnd, Qt::Key key)
    {
        QTest::keyClick(pWnd->GetSafeWidget(), key);
        PumpUiEvents();
    }
    static std::string RowText(CMeterKeyView* pView, int nRow)
    {
        CString text;
        pView->GetList().GetText(nRow, text);
        return text.c_str();
    }
    std::pair<int, int> SelectionTicks() const
    {
        CXTime from;
        CXTime thru;
        m_pDoc->GetCommandSelection()->GetFrom(from);
        m_pDoc->GetCommandSelection()->GetThru(thru);
        return {static_cast<int>(from.GetTicks() >> 16), static_cast<int>(thru.GetTicks() >> 16)};
    }
    static std::string KeyName(int nKey)
    {
        char szName[64] = "";
        CPitchStr().GetKeySigName(nKey, szName, sizeof szName);
        return szName;
    }
};

// A new song shows one row: measure 1, 4/4 and the key of index 0.
TEST_F(MeterKeyViewTest, ANewSongShowsOneRow)
{
    CMeterKeyView* pView = Open();
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(1, pView->GetList().GetCount());
    EXPECT_EQ("    1\t 4/ 4\t" + KeyName(0), RowText(pView, 0));
}

// The view's insert proposes the measure under the now time; inserting at a measure with a
// change replaces it; the now time moves to the new change's start; one undo step each.
TEST_F(MeterKeyViewTest, InsertProposesTheMeasureUnderTheNowTimeAndReplacesAChangeThere)
{
    CMeterKeyView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetMeters({{3, 3, 2, 0}});
    m_pSeq->SetNowTicks(3 * 3840 + 10);   // in measure 4, under the 3/4 of measure 3
    std::string strProposed;
    AnswerMeterKeyDialog([&](CWnd* pDlg) {
        strProposed = ItemText(pDlg, IDC_METER_MEASURE).c_str();
        pDlg->SetDlgItemText(IDC_METER_NUMERATOR, "5");
    });
    const int nUndo = m_pDoc->GetUndoList().GetCount();
    Key(&pView->GetList(), Qt::Key_Insert);
    EXPECT_EQ("4", strProposed);
    EXPECT_EQ((MeterList{{1, 4, 2, 0}, {3, 3, 2, 0}, {4, 5, 2, 0}}), Meters());
    EXPECT_EQ(2 * 3840 + 2880, m_pSeq->GetNowTicks());
    ASSERT_EQ(nUndo + 1, m_pDoc->GetUndoList().GetCount());
    EXPECT_STREQ("Change Meter/Key", m_pDoc->GetUndoList().GetAt(nUndo)->GetName().c_str());
    EXPECT_EQ(3, pView->GetList().GetCount());

    AnswerMeterKeyDialog([](CWnd* pDlg) {
        pDlg->SetDlgItemText(IDC_METER_MEASURE, "3");
        pDlg->SetDlgItemText(IDC_METER_NUMERATOR, "7");
    });
    Key(&pView->GetList(), Qt::Key_Insert);
    EXPECT_EQ((MeterList{{1, 4, 2, 0}, {3, 7, 2, 0}, {4, 5, 2, 0}}), Meters());
}

// Change keeps the entry's measure; Delete is refused with row 0 selected (the key beeps) and
// removes the other selected rows in one step.
TEST_F(MeterKeyViewTest, ChangeNeverMovesAnEntryAndDeleteSparesTheFirst)
{
    CMeterKeyView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetMeters({{3, 3, 2, 0}, {5, 6, 3, 1}});
    Select(pView, {1});
    bool bMeasureEnabled = true;
    AnswerMeterKeyDialog([&](CWnd* pDlg) {
        bMeasureEnabled = pDlg->GetDlgItem(IDC_METER_MEASURE)->IsWindowEnabled();
        pDlg->SetDlgItemText(IDC_METER_NUMERATOR, "2");
    });
    Key(&pView->GetList(), Qt::Key_Return);
    EXPECT_FALSE(bMeasureEnabled);
    EXPECT_EQ((MeterList{{1, 4, 2, 0}, {3, 2, 2, 0}, {5, 6, 3, 1}}), Meters());

    Select(pView, {0, 2});
    EXPECT_FALSE(CCanDoCmdUI().CanDo(ID_METER_KEY_DELETE));
    const int nBeeps = GetMessageBeepCount();
    Key(&pView->GetList(), Qt::Key_Delete);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_EQ(3u, Meters().size());

    Select(pView, {1, 2});
    const int nUndo = m_pDoc->GetUndoList().GetCount();
    Key(&pView->GetList(), Qt::Key_Delete);
    EXPECT_EQ((MeterList{{1, 4, 2, 0}}), Meters());
    EXPECT_EQ(nUndo + 1, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ(1, pView->GetList().GetCount());
}

// Selecting rows selects from the first selected change to just before the change after the
// last, or past the song's end for the last change; the caret row's start is the now time.
TEST_F(MeterKeyViewTest, SelectingRowsSelectsTheirTimeRange)
{
    CMeterKeyView* pView = Open();
    ASSERT_NE(nullptr, pView);
    SetMeters({{3, 3, 2, 0}, {5, 6, 3, 1}});
    struct Case
    {
        std::initializer_list<int> rows;
        std::pair<int, int> range;
    };
    const int nThird = 2 * 3840 + 2 * 2880;   // measure 5
    const Case cases[] = {
        {{0}, {0, 2 * 3840 - 1}},
        {{1}, {2 * 3840, nThird - 1}},
        {{0, 1}, {0, nThird - 1}},
        {{2}, {nThird, std::max(nThird, m_pSeq->GetLastEventTick()) + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.rows.begin());
        Select(pView, c.rows);
        EXPECT_EQ(c.range, SelectionTicks());
        EXPECT_EQ(c.range.first, m_pSeq->GetNowTicks());
    }
}

// The dialog reports a key-only change as a key change alone, a numerator change as a meter
// change alone.
TEST_F(MeterKeyViewTest, TheDialogTellsWhetherTheMeterOrTheKeyChanged)
{
    struct Case
    {
        const char* pszNumerator;
        int nKeyIndex;
        BOOL bMeter;
        BOOL bKey;
    };
    const Case cases[] = {{"4", 9, FALSE, TRUE}, {"3", 7, TRUE, FALSE}, {"4", 7, FALSE, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nKeyIndex);
        CMeterEntry entry;
        BOOL bMeter = -1;
        BOOL bKey = -1;
        AnswerMeterKeyDialog([&](CWnd* pDlg) {
            pDlg->SetDlgItemText(IDC_METER_NUMERATOR, c.pszNumerator);
            pDlg->SendDlgItemMessage(IDC_METER_KEY, CB_SETCURSEL, static_cast<WPARAM>(c.nKeyIndex));
        });
        ASSERT_TRUE(RunMeterKeyDialog(entry, FALSE, &bMeter, &bKey));
        EXPECT_EQ(c.bMeter, bMeter);
        EXPECT_EQ(c.bKey, bKey);
        EXPECT_EQ(c.nKeyIndex - 7, entry.nKey);
    }
}

// The document command proposes the change in force at the now time with its own measure, so
// confirming it changes that change.
TEST_F(MeterKeyViewTest, TheDocumentCommandProposesTheChangeInForce)
{
    SetMeters({{3, 3, 2, 0}});
    m_pSeq->SetNowTicks(3 * 3840 + 10);
    std::string strProposed;
    AnswerMeterKeyDialog([&](CWnd* pDlg) {
        strProposed = ItemText(pDlg, IDC_METER_MEASURE).c_str();
        pDlg->SendDlgItemMessage(IDC_METER_KEY, CB_SETCURSEL, 10);
    });
    m_pStarted->app.GetMainFrame()->SendMessage(WM_COMMAND, ID_INSERT_METER_KEY_AT_NOW, 0);
    PumpUiEvents();
    EXPECT_EQ("3", strProposed);
    EXPECT_EQ((MeterList{{1, 4, 2, 0}, {3, 3, 2, 3}}), Meters());
    EXPECT_EQ(3 * 3840 + 10, m_pSeq->GetNowTicks());
}

} // namespace
