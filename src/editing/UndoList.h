#pragma once
// A document's undo history: done and undone actions in order, with a cursor between them
// (actions below it are done, those at and above it redoable). Adding drops the redoable
// actions and, at capacity, the oldest one. The capacity is the registry value "MaxUndoSteps"
// under "Undo" (128 when missing). The list also counts the undo data alive for its document.
// Thread: user-interface thread; only the live undo data count is atomic.
// Ownership: owns its actions; an action leaving the list is deleted. Destroying the list does
// not delete them: the document clears it before it empties its song.
#include <atomic>

#include "foundation/WArray.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CUndoAction;

class CUndoList
{
public:
    CUndoList();
    CUndoList(const CUndoList&) = delete;
    CUndoList& operator=(const CUndoList&) = delete;

    // Takes pAction; always 1.
    BOOL Add(CUndoAction* pAction);
    // 0 when the list is empty.
    BOOL RemoveOldest();
    void Clear();
    // 1 with the index of the action Undo / Redo would take.
    BOOL GetUndoIndex(int* pIndex) const;
    BOOL GetRedoIndex(int* pIndex) const;
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    // 1 when an action was undone / redone; the cursor stays otherwise.
    BOOL Undo();
    BOOL Redo();
    // "Отмена " and the name of the action at the undo index, when there is one.
    CString GetUndoText() const;
    // "Повтор ", the name of the action at the redo index when there is one, and the shortcut.
    CString GetRedoText() const;

    // The history dialog (editing/EditingDialogs.h). On OK: a changed capacity is kept and
    // stored; a clear empties the list; otherwise the oldest actions beyond the capacity go and
    // the cursor walks to the chosen row, stopping at the first step that fails. Nothing
    // without the dialogs installed.
    void ShowHistory();

    int GetCount() const { return m_actions.GetCount(); }
    CUndoAction* GetAt(int nIndex) const { return m_actions.GetAt(nIndex); }
    int GetCursor() const { return m_nCursor; }
    int GetCapacity() const { return m_nCapacity; }
    // Only keeps the value; reaching a lower capacity takes one addition per removed action.
    void SetCapacity(int nCapacity) { m_nCapacity = nCapacity; }
    // Keeps the capacity in the registry, for the lists made afterwards.
    static void StoreCapacity(int nCapacity);

    // Changed by the undo data of this document as it is made and freed.
    void AddLiveUndoData(int nDelta) { m_nLiveUndoData += nDelta; }
    int GetLiveUndoData() const { return m_nLiveUndoData.load(); }

private:
    CWArray<CUndoAction*> m_actions{16};   // owned
    int m_nCursor = 0;
    int m_nCapacity;
    std::atomic<int> m_nLiveUndoData{0};
};

// Registers the strings the undo list uses; the program and the tests call it once.
void RegisterUndoListResources();
