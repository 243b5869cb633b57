/*
 * Drives the undo list with numbered actions and checks which of them stay, which are deleted and
 * where the cursor ends. The cursor counts the steps before it: the action just below it is the
 * next to undo, the one at it the next to redo. The list owns what is added to it; a deleted
 * action leaves its number in m_deleted, and Names() reads the remaining numbers back from the
 * action names.
 */
#include "editing/UndoList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NamedAction.h"
#include "editing/Command.h"
#include "editing/EditingDialogs.h"
#include "platform/base/MessageBox.h"

namespace {

class UndoList : public ::testing::Test
{
protected:
    UndoList() { RegisterUndoListResources(); }
    // m_deleted is declared after m_list and so is destroyed before it. Clearing here lets the
    // actions record their deletion while the vector still exists.
    ~UndoList() override { m_list.Clear(); }
    void Add(int nNumber) { ASSERT_TRUE(m_list.Add(new CNamedAction(nNumber, m_deleted))); }
    std::vector<int> Names()
    {
        std::vector<int> names;
        for (int i = 0; i < m_list.GetCount(); ++i)
            names.push_back(std::stoi(m_list.GetAt(i)->GetName().c_str()));
        return names;
    }

    CUndoList m_list;
    std::vector<int> m_deleted;
};

// Answers the history dialog with a ready choice.
class CChosenHistory final : public IEditingDialogs
{
public:
    // Serves as the editing dialogs only during its own lifetime, so it must be in scope when
    // ShowHistory runs.
    explicit CChosenHistory(CUndoHistoryChoice choice) : m_choice(choice) { SetEditingDialogs(this); }
    ~CChosenHistory() { SetEditingDialogs(nullptr); }
    int RunUndoHistory(CUndoList&, CUndoHistoryChoice& choice) override
    {
        choice = m_choice;
        return IDOK;
    }
    std::unique_ptr<IEvtFilterSheet> CreateEvtFilterSheet(CBaseDocument*, CCommand*) override { return nullptr; }

private:
    CUndoHistoryChoice m_choice;
};

}  // namespace

TEST_F(UndoList, AnAddAfterUndosDropsTheRedoSteps)
{
    for (int i = 1; i <= 4; ++i)
        Add(i);
    ASSERT_TRUE(m_list.Undo());
    ASSERT_TRUE(m_list.Undo());
    Add(5);
    EXPECT_EQ((std::vector<int>{3, 4}), m_deleted);
    EXPECT_EQ((std::vector<int>{1, 2, 5}), Names());
    // Two undos take the cursor from 4 to 2, and the add moves it to 3, the end of the shortened
    // list.
    EXPECT_EQ(3, m_list.GetCursor());
    EXPECT_FALSE(m_list.CanRedo());
    EXPECT_TRUE(m_list.CanUndo());
}

TEST_F(UndoList, AtCapacityTheOldestStepGoes)
{
    m_list.SetCapacity(3);
    for (int i = 1; i <= 4; ++i)
        Add(i);
    EXPECT_EQ((std::vector<int>{1}), m_deleted);
    EXPECT_EQ((std::vector<int>{2, 3, 4}), Names());
    // Dropping action 1 shifts the rest down by one, so the cursor stays at 3 and does not become
    // 4.
    EXPECT_EQ(3, m_list.GetCursor());
}

TEST_F(UndoList, ACapacityOfOneStillKeepsTheNewestStep)
{
    m_list.SetCapacity(1);
    Add(1);
    Add(2);
    EXPECT_EQ((std::vector<int>{2}), Names());
}

TEST_F(UndoList, RemovingTheOldestWithEverythingUndoneKeepsTheCursorAtZero)
{
    Add(1);
    Add(2);
    ASSERT_TRUE(m_list.Undo());
    ASSERT_TRUE(m_list.Undo());
    EXPECT_FALSE(m_list.Undo());
    ASSERT_TRUE(m_list.RemoveOldest());
    // The removed action lay ahead of the cursor, so there is nothing to subtract; action 2 can
    // still be redone.
    EXPECT_EQ(0, m_list.GetCursor());
    EXPECT_TRUE(m_list.CanRedo());
    m_list.Clear();
    EXPECT_FALSE(m_list.RemoveOldest());
}

TEST_F(UndoList, UndoAndRedoMoveTheCursorOnlyWhenTheActionAgrees)
{
    Add(1);
    EXPECT_FALSE(m_list.Redo());
    ASSERT_TRUE(m_list.Undo());
    EXPECT_EQ(0, m_list.GetCursor());
    ASSERT_TRUE(m_list.Redo());
    EXPECT_EQ(1, m_list.GetCursor());
    // An action that is not done at the undo index stays where it is.
    ASSERT_TRUE(m_list.GetAt(0)->Undo());
    // The cursor is still 1, but the action below it reports that it is not done, so the list
    // refuses the undo and does not move.
    EXPECT_FALSE(m_list.CanUndo());
    EXPECT_FALSE(m_list.Undo());
    EXPECT_EQ(1, m_list.GetCursor());
}

TEST_F(UndoList, MenuTexts)
{
    // With nothing to undo or redo the name part is empty, while the space after the word and the
    // shortcut behind the tab remain.
    EXPECT_STREQ("Отмена ", m_list.GetUndoText().c_str());
    EXPECT_STREQ("Повтор \tCtrl+A", m_list.GetRedoText().c_str());
    Add(7);
    Add(8);
    ASSERT_TRUE(m_list.Undo());
    EXPECT_STREQ("Отмена 7", m_list.GetUndoText().c_str());
    EXPECT_STREQ("Повтор 8\tCtrl+A", m_list.GetRedoText().c_str());
}

TEST_F(UndoList, TheCapacityComesFromTheSettings)
{
    EXPECT_EQ(128, m_list.GetCapacity());
    CUndoList::StoreCapacity(5);
    // The stored value is picked up by a list built afterwards.
    EXPECT_EQ(5, CUndoList().GetCapacity());
}

// The history walk stops at the first step that fails: the cursor stays where the last good
// step left it, and the later actions are not touched out of order.
TEST_F(UndoList, TheHistoryWalkStopsAtTheFirstFailingStep)
{
    for (int i = 1; i <= 5; ++i)
        Add(i);
    // Action 3 is undone behind the list's back, so the walk cannot undo it.
    ASSERT_TRUE(m_list.GetAt(2)->Undo());
    CChosenHistory history({5, m_list.GetCapacity(), FALSE});
    m_list.ShowHistory();
    // Actions 5 and 4 are undone, which takes the cursor from 5 to 3; action 3 then refuses, so 2
    // and 1 stay done.
    EXPECT_EQ(3, m_list.GetCursor());
    EXPECT_TRUE(m_list.GetAt(1)->IsDone());
    EXPECT_TRUE(m_list.GetAt(0)->IsDone());
}
