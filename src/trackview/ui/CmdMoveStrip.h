#pragma once
// CCmdMoveStrip: a bus strip dragged to another place of the bus pane, as an undo step ("Drag
// Move"). The undo list outlives the track view, so the step holds its pane by a checked handle:
// once the pane is gone, undo and redo change nothing and still report done, which keeps the
// list's cursor where the user expects it.
// Thread: user-interface thread.
// Ownership: keeps nothing of the strips; the sequence is borrowed from the pane's document.
#include "editing/Command.h"
#include "trackview/ui/MainsView.h"

class CSeq;

class CCmdMoveStrip final : public CUndoAction
{
public:
    CCmdMoveStrip(const CMainsView::CHandle& pane, CSeq* pSeq, int nFrom, int nTo);

    CString GetName() override;
    // Each moves the strip inside an edit guard on the sequence; neither can fail.
    BOOL Undo() override;
    BOOL Redo() override;

private:
    void Move(int nFrom, int nTo);

    CMainsView::CHandle m_pane;
    CSeq* m_pSeq;
    int m_nFrom;
    int m_nTo;
};
