#pragma once
// The undo history of one panel window's layout edits, apart from the document's undo list:
// the recorded actions, oldest first, and a cursor, the number of them that are done (the
// actions from the cursor on are undone and can be redone). It keeps at most the program's
// maximum number of steps less one.
// Thread: user-interface thread only.
// Ownership: owns its actions from Add until they are dropped.
#include <memory>
#include <string>
#include <vector>

class CPanelUndoAction;

class CPanelUndoHistory
{
public:
    CPanelUndoHistory();
    ~CPanelUndoHistory();
    CPanelUndoHistory(const CPanelUndoHistory&) = delete;
    CPanelUndoHistory& operator=(const CPanelUndoHistory&) = delete;

    // Drops the redo branch and, when the history is full, the oldest action, then appends
    // pAction (taking ownership, also of a null one's absence) and puts the cursor past it.
    int Add(CPanelUndoAction* pAction);
    int CanUndo() const;
    int CanRedo() const;
    // One step back (forward); 0, the cursor unchanged, when there is none or the action
    // fails.
    int Undo();
    int Redo();
    // Deletes the oldest action; 0 when the history is empty.
    int DropOldest();
    void Clear();

    int GetCount() const { return static_cast<int>(m_actions.size()); }
    int GetCursor() const { return m_nCursor; }
    // The i-th action, oldest first; null past the end.
    const CPanelUndoAction* GetAt(int i) const;
    // Undoes or redoes until nCursor actions are done. Stops at the first step that fails, so
    // the cursor always says what the panel shows; FALSE then.
    int StepTo(int nCursor);

    // The Edit menu's texts: the prefix, the name of the action undo (redo) would act on when
    // there is one, and the accelerator.
    std::string GetUndoMenuText() const;
    std::string GetRedoMenuText() const;

private:
    std::vector<std::unique_ptr<CPanelUndoAction>> m_actions;
    int m_nCursor = 0;
};
