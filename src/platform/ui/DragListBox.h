#pragma once
// Drag list boxes: a list box whose items the user drags to a new place. Pressing on an item
// asks the parent through the registered message DRAGLISTMSGSTRING (wParam the box's id,
// lParam a DRAGLISTINFO, points on the screen): DL_BEGINDRAG (TRUE starts the drag), then
// DL_DRAGGING as the mouse moves (the answer is the DL_*CURSOR to show), and DL_DROPPED when
// the button goes up or DL_CANCELDRAG on Escape or a lost capture. The parent's default
// processing hands the message to the box's object, whose virtual BeginDrag, Dragging,
// Dropped and CancelDrag answer it: by default the dragged item moves to where it is dropped,
// with an insert mark drawn beside the box while it is dragged. A drag held above or below
// the box scrolls it an item every 100 ms of the layer's clock (LBItemFromPt's auto-scroll).
// Thread: user-interface thread.
#include "platform/ui/Controls.h"

// The message number a drag list box sends its parent.
UINT DragListMessage();
// The item of list box hLB under the screen point pt, or -1.
int LBItemFromPt(HWND hLB, POINT pt, BOOL bAutoScroll);
// Draws the insert mark before item nItem of hLB in its parent hParent (-1 removes it).
void DrawInsert(HWND hParent, HWND hLB, int nItem);

class CDragListBox : public CListBox
{
public:
    // pt on the screen. TRUE lets the drag start.
    virtual BOOL BeginDrag(CPoint pt);
    // The cursor to show: DL_MOVECURSOR over an item, DL_STOPCURSOR elsewhere.
    virtual UINT Dragging(CPoint pt);
    // Moves item nSrcIndex before the item under pt.
    virtual void Dropped(int nSrcIndex, CPoint pt);
    virtual void CancelDrag(CPoint pt);
    void DrawInsert(int nItem);
    // The item under the screen point pt, or -1; with bAutoScroll a point above or below
    // the box scrolls it one item (at most every 100 ms).
    int ItemFromPt(CPoint pt, BOOL bAutoScroll = TRUE) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Sends nNotification to the parent about the mouse at ptClient.
    LRESULT Tell(UINT nNotification, CPoint ptClient);
    void EndDrag(UINT nNotification, CPoint ptClient);

    int m_nSource = -1;             // the item being dragged; -1 when no drag runs
    int m_nDropSource = -1;         // the item dropped or cancelled, while the parent hears
    int m_nLast = -1;               // where the insert mark is
    CPoint m_ptLast;                // the mouse in client coordinates, while a drag runs
};
