/*
 * Keeps a linear history as one vector split by a cursor: Undo runs the action just before the
 * cursor and steps back, Redo runs the one at the cursor and steps on. The cursor stays between 0
 * and the number of actions, and a step moves it only after its action succeeds. StepTo is built
 * from these single steps.
 */
#include "panels/PanelUndoHistory.h"

#include "foundation/ResString.h"
#include "panels/Panel.h"
#include "panels/PanelUndo.h"
#include "panels/resources.h"

CPanelUndoHistory::CPanelUndoHistory() = default;

CPanelUndoHistory::~CPanelUndoHistory()
{
    Clear();
}

int CPanelUndoHistory::Add(CPanelUndoAction* pAction)
{
    // Ownership is taken before the check; a null pointer returns 0 with the redo branch still in
    // place.
    std::unique_ptr<CPanelUndoAction> action(pAction);
    if (!action)
        return 0;
    m_actions.erase(m_actions.begin() + m_nCursor, m_actions.end());
    // With a maximum of 10 and 9 actions held, 9 + 1 reaches it, so one goes and the append makes
    // 9 again.
    if (GetCount() + 1 >= CPanel::GetMaxUndoSteps())
        DropOldest();
    m_actions.push_back(std::move(action));
    m_nCursor = GetCount();
    return 1;
}

int CPanelUndoHistory::CanUndo() const
{
    return m_nCursor > 0 && m_actions[static_cast<std::size_t>(m_nCursor - 1)]->CanUndo();
}

int CPanelUndoHistory::CanRedo() const
{
    return m_nCursor < GetCount() && m_actions[static_cast<std::size_t>(m_nCursor)]->CanRedo();
}

int CPanelUndoHistory::Undo()
{
    if (!CanUndo() || !m_actions[static_cast<std::size_t>(m_nCursor - 1)]->Undo())
        return 0;
    --m_nCursor;
    return 1;
}

int CPanelUndoHistory::Redo()
{
    if (!CanRedo() || !m_actions[static_cast<std::size_t>(m_nCursor)]->Redo())
        return 0;
    ++m_nCursor;
    return 1;
}

int CPanelUndoHistory::DropOldest()
{
    if (m_actions.empty())
        return 0;
    m_actions.erase(m_actions.begin());
    // The remaining actions shift down by one, so the cursor follows to mark the same ones as
    // done.
    if (m_nCursor > 0)
        --m_nCursor;
    return 1;
}

void CPanelUndoHistory::Clear()
{
    while (DropOldest()) {
    }
}

const CPanelUndoAction* CPanelUndoHistory::GetAt(int i) const
{
    return i >= 0 && i < GetCount() ? m_actions[static_cast<std::size_t>(i)].get() : nullptr;
}

int CPanelUndoHistory::StepTo(int nCursor)
{
    // At most one loop does any work: from cursor 5 to 2, actions 4, 3 and 2 are undone. A target
    // past the end stops at the last action and returns 0.
    while (m_nCursor < nCursor) {
        if (!Redo())
            return 0;
    }
    while (m_nCursor > nCursor) {
        if (!Undo())
            return 0;
    }
    return 1;
}

std::string CPanelUndoHistory::GetUndoMenuText() const
{
    std::string strText = LoadResString(nullptr, IDS_PANEL_UNDO_PREFIX);
    // At cursor 0 the index is -1, which GetAt answers with null, so no name is added.
    if (const CPanelUndoAction* pAction = GetAt(m_nCursor - 1))
        strText += pAction->GetName();
    return strText + LoadResString(nullptr, IDS_PANEL_UNDO_KEY);
}

std::string CPanelUndoHistory::GetRedoMenuText() const
{
    std::string strText = LoadResString(nullptr, IDS_PANEL_REDO_PREFIX);
    if (const CPanelUndoAction* pAction = GetAt(m_nCursor))
        strText += pAction->GetName();
    return strText + LoadResString(nullptr, IDS_PANEL_REDO_KEY);
}
