/*
 * Steps a document back and forth through its performed actions by moving one cursor along a
 * single array. Undo runs the action just below the cursor and Redo the one at it, and the cursor
 * moves only after the action reports success. Add and RemoveOldest change the array and shift the
 * cursor with it, so it stays between 0 and the count. The history dialog is applied through these
 * same steps.
 */
#include "editing/UndoList.h"

#include <string>

#include "editing/Command.h"
#include "editing/EditingDialogs.h"
#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"

namespace {

constexpr const char* kKeyName = "Undo";
constexpr const char* kValueName = "MaxUndoSteps";
constexpr int kDefaultCapacity = 128;

constexpr UINT IDS_UNDO_PREFIX = 17158;
constexpr UINT IDS_REDO_PREFIX = 17160;
constexpr UINT IDS_REDO_SHORTCUT = 17161;

}  // namespace

void RegisterUndoListResources()
{
    static const CStringResource kStrings[] = {
        {IDS_UNDO_PREFIX, "Отмена "},
        {IDS_REDO_PREFIX, "Повтор "},
        {IDS_REDO_SHORTCUT, "\tCtrl+A"},
    };
    GetResources().RegisterStrings("editing", kStrings);
}

CUndoList::CUndoList() : m_nCapacity(CRegKey(kKeyName, 0).GetInt(kValueName, kDefaultCapacity))
{
}

void CUndoList::StoreCapacity(int nCapacity)
{
    CRegKey(kKeyName, 1).SetInt(kValueName, nCapacity);
}

BOOL CUndoList::Add(CUndoAction* pAction)
{
    // The number is taken before the loop because the count falls with each removal. The index
    // stays put, since later actions move down into it. With 10 actions and the cursor at 7, index
    // 7 is deleted three times, which leaves the cursor at the end.
    const int nRedoable = m_actions.GetCount() - m_nCursor;
    for (int i = 0; i < nRedoable; ++i) {
        delete m_actions.GetAt(m_nCursor);
        m_actions.RemoveAt(m_nCursor);
    }
    if (m_nCapacity < m_actions.GetCount() + 1)
        RemoveOldest();
    // The caller keeps an action the list could not take.
    if (!m_actions.InsertAt(-1, pAction))
        return FALSE;
    ++m_nCursor;
    return TRUE;
}

BOOL CUndoList::RemoveOldest()
{
    if (m_actions.GetCount() == 0)
        return FALSE;
    delete m_actions.GetAt(0);
    m_actions.RemoveAt(0);
    // The remaining actions have moved down by one, so the cursor follows to stay between the same
    // two. At 0 the removed action was a redoable one and there is nothing to follow.
    if (m_nCursor > 0)
        --m_nCursor;
    return TRUE;
}

void CUndoList::Clear()
{
    while (RemoveOldest()) {
    }
}

BOOL CUndoList::GetUndoIndex(int* pIndex) const
{
    if (m_nCursor <= 0)
        return FALSE;
    *pIndex = m_nCursor - 1;
    return TRUE;
}

BOOL CUndoList::GetRedoIndex(int* pIndex) const
{
    if (m_nCursor >= m_actions.GetCount())
        return FALSE;
    *pIndex = m_nCursor;
    return TRUE;
}

BOOL CUndoList::CanUndo() const
{
    int nIndex = 0;
    // An index alone is not enough: the action must also report that it is done, the same test
    // Undo makes before running it.
    return GetUndoIndex(&nIndex) && m_actions.GetAt(nIndex)->IsDone();
}

BOOL CUndoList::CanRedo() const
{
    int nIndex = 0;
    return GetRedoIndex(&nIndex) && m_actions.GetAt(nIndex)->IsUndone();
}

BOOL CUndoList::Undo()
{
    int nIndex = 0;
    if (!GetUndoIndex(&nIndex) || !m_actions.GetAt(nIndex)->IsDone())
        return FALSE;
    if (!m_actions.GetAt(nIndex)->Undo())
        return FALSE;
    --m_nCursor;
    return TRUE;
}

BOOL CUndoList::Redo()
{
    int nIndex = 0;
    if (!GetRedoIndex(&nIndex) || !m_actions.GetAt(nIndex)->IsUndone())
        return FALSE;
    if (!m_actions.GetAt(nIndex)->Redo())
        return FALSE;
    ++m_nCursor;
    return TRUE;
}

CString CUndoList::GetUndoText() const
{
    std::string text = LoadResString(nullptr, IDS_UNDO_PREFIX);
    int nIndex = 0;
    if (GetUndoIndex(&nIndex))
        text += m_actions.GetAt(nIndex)->GetName().c_str();
    return CString(std::move(text));
}

CString CUndoList::GetRedoText() const
{
    std::string text = LoadResString(nullptr, IDS_REDO_PREFIX);
    int nIndex = 0;
    if (GetRedoIndex(&nIndex))
        text += m_actions.GetAt(nIndex)->GetName().c_str();
    text += LoadResString(nullptr, IDS_REDO_SHORTCUT);
    return CString(std::move(text));
}

void CUndoList::ShowHistory()
{
    IEditingDialogs* pDialogs = GetEditingDialogs();
    if (!pDialogs)
        return;
    // Positions count the undone actions from the newest end, opposite to the cursor. With 10
    // actions and the cursor at 7 the position is 3; choosing 5 undoes twice, down to cursor 5,
    // and choosing 1 redoes twice, up to cursor 9.
    int nOldPosition = GetCount() - m_nCursor;
    CUndoHistoryChoice choice{nOldPosition, m_nCapacity, FALSE};
    if (pDialogs->RunUndoHistory(*this, choice) != IDOK)
        return;
    if (choice.nCapacity != m_nCapacity) {
        m_nCapacity = choice.nCapacity;
        StoreCapacity(m_nCapacity);
    }
    if (choice.bClear) {
        Clear();
        return;
    }
    while (GetCount() > m_nCapacity)
        RemoveOldest();
    // A step that fails leaves the cursor where the last good one put it: going on would undo
    // or redo actions out of their order.
    for (; nOldPosition > choice.nPosition && Redo(); --nOldPosition) {
    }
    for (; nOldPosition < choice.nPosition && Undo(); ++nOldPosition) {
    }
}
