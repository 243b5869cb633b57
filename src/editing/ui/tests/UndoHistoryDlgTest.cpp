#include "editing/ui/UndoHistoryDlg.h"

#include <string>
#include <vector>

#include "EditingUiFixture.h"
#include "editing/tests/NamedAction.h"
#include "editing/Command.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

class UndoHistoryDlg : public EditingUiTest
{
protected:
    // Ten actions named 1 to 10, the newest three undone.
    void SetUp() override
    {
        EditingUiTest::SetUp();
        m_list.SetCapacity(10);
        for (int i = 1; i <= 10; ++i)
            m_list.Add(new CNamedAction(i, m_deleted));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(m_list.Undo());
    }
    void TearDown() override
    {
        m_list.Clear();
        EditingUiTest::TearDown();
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_list.GetCount(); ++i)
            names.emplace_back(m_list.GetAt(i)->GetName().c_str());
        return names;
    }
    static std::vector<std::string> Rows(CWnd* pDlg)
    {
        std::vector<std::string> rows;
        const auto nCount = static_cast<int>(pDlg->SendDlgItemMessage(IDC_UNDO_HISTORY_LIST, LB_GETCOUNT));
        for (int i = 0; i < nCount; ++i) {
            char szRow[64] = {};
            pDlg->SendDlgItemMessage(IDC_UNDO_HISTORY_LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(szRow));
            rows.emplace_back(szRow);
        }
        return rows;
    }

    std::vector<int> m_deleted;
    CUndoList m_list;
};

}  // namespace

// The rows name the actions newest first, then "<start>"; the current state's row is chosen.
// Cancel changes nothing, though a row and a capacity were chosen.
TEST_F(UndoHistoryDlg, RowsNameTheActionsNewestFirstAndCancelChangesNothing)
{
    RunStepsInLoop({[&] {
        CWnd* pDlg = ShownDialog();
        ASSERT_NE(nullptr, pDlg);
        EXPECT_EQ((std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "<start>"}), Rows(pDlg));
        EXPECT_EQ(3, pDlg->SendDlgItemMessage(IDC_UNDO_HISTORY_LIST, LB_GETCURSEL));
        EXPECT_EQ("10", ItemText(pDlg, IDC_UNDO_HISTORY_CAPACITY));
        pDlg->SendDlgItemMessage(IDC_UNDO_HISTORY_LIST, LB_SETCURSEL, 10);
        pDlg->SetDlgItemText(IDC_UNDO_HISTORY_CAPACITY, "2");
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    m_list.ShowHistory();
    EXPECT_EQ(10, m_list.GetCount());
    EXPECT_EQ(7, m_list.GetCursor());
    EXPECT_EQ(10, m_list.GetCapacity());
    EXPECT_EQ(128, CUndoList().GetCapacity());
}

// OK walks the cursor to the chosen row: "<start>" undoes every done action, the top row
// redoes every undone one.
TEST_F(UndoHistoryDlg, OkWalksToTheChosenRow)
{
    struct CCase { const char* szName; int nRow; int nCursor; };
    const CCase kCases[] = {{"<start>", 10, 0}, {"top row", 0, 10}, {"the row of the state", 3, 7}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        while (m_list.GetCursor() < 7)
            m_list.Redo();
        while (m_list.GetCursor() > 7)
            m_list.Undo();
        RunStepsInLoop({[&] {
            CWnd* pDlg = ShownDialog();
            ASSERT_NE(nullptr, pDlg);
            pDlg->SendDlgItemMessage(IDC_UNDO_HISTORY_LIST, LB_SETCURSEL, c.nRow);
            Click(pDlg->GetDlgItem(IDOK));
        }});
        m_list.ShowHistory();
        EXPECT_EQ(c.nCursor, m_list.GetCursor());
        for (int i = 0; i < m_list.GetCount(); ++i)
            EXPECT_EQ(i < c.nCursor, m_list.GetAt(i)->IsDone()) << i;
    }
}

// A lower capacity drops the oldest actions before the cursor moves, and is kept for the
// lists made afterwards.
TEST_F(UndoHistoryDlg, ALowerCapacityDropsTheOldestFirstAndIsStored)
{
    RunStepsInLoop({[&] {
        CWnd* pDlg = ShownDialog();
        ASSERT_NE(nullptr, pDlg);
        pDlg->SetDlgItemText(IDC_UNDO_HISTORY_CAPACITY, "4");
        pDlg->SendDlgItemMessage(IDC_UNDO_HISTORY_LIST, LB_SETCURSEL, 0);
        Click(pDlg->GetDlgItem(IDOK));
    }});
    m_list.ShowHistory();
    // 7, 8, 9, 10 stay, 7 done; choosing the top row then redoes 8, 9 and 10.
    EXPECT_EQ((std::vector<std::string>{"7", "8", "9", "10"}), Names());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), m_deleted);
    EXPECT_EQ(4, m_list.GetCursor());
    EXPECT_EQ(4, m_list.GetCapacity());
    EXPECT_EQ(4, CUndoList().GetCapacity());
}

// "Очистить..." beeps and asks; Cancel there keeps the dialog and the list, OK empties it.
TEST_F(UndoHistoryDlg, ClearBeepsAsksAndOnOkEmptiesTheList)
{
    const int nBeeps = GetMessageBeepCount();
    CMessageBoxScript script({IDCANCEL, IDOK});
    RunStepsInLoop({
        [&] { Click(ShownDialog()->GetDlgItem(IDC_UNDO_HISTORY_CLEAR)); },
        [&] {
            EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
            ASSERT_EQ(1u, script.GetCalls().size());
            EXPECT_EQ(IDS_UNDO_HISTORY_CLEAR, script.GetCalls()[0].nIDPrompt);
            EXPECT_EQ("Clear undo history?", script.GetCalls()[0].strText);
            EXPECT_EQ(IDH_UNDO_HISTORY_CLEAR, script.GetCalls()[0].nIDHelp);
            EXPECT_EQ(MB_OKCANCEL | MB_ICONWARNING, script.GetCalls()[0].nType);
            EXPECT_EQ(10, m_list.GetCount());
            Click(ShownDialog()->GetDlgItem(IDC_UNDO_HISTORY_CLEAR));
        },
    });
    m_list.ShowHistory();
    EXPECT_EQ(nBeeps + 2, GetMessageBeepCount());
    EXPECT_EQ(0, m_list.GetCount());
    EXPECT_EQ(0, m_list.GetCursor());
}
