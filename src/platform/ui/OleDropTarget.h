#pragma once
// A window that takes drops: Register it on the window, override the handlers. While a drag
// is over the window the target hears OnDragEnter, then OnDragScroll and OnDragOver at each
// move, and finally OnDragLeave or OnDropEx (which falls back to OnDrop). Points are in the
// window's client coordinates; key states are MK_ flags.
// Thread: user-interface thread. The target does not own the window; it must outlive its
// registration (the destructor revokes it). A registration ends with its window.
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CRect.h"
#include "platform/ui/OleData.h"
#include "platform/ui/WinDefs.h"

class CWnd;
class QEvent;

class COleDropTarget : public CCmdTarget
{
public:
    ~COleDropTarget() override;

    // FALSE without a window, or when this target or the window has a registration already.
    BOOL Register(CWnd* pWnd);
    void Revoke();

    // The effect a drop here would have now; DROPEFFECT_NONE refuses it.
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    // TRUE when the data was taken.
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // The effect of the drop; (DROPEFFECT)-1 lets OnDrop handle it with dropDefault (the last
    // effect OnDragOver gave). dropList is what the source allows.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point);
    // Asked before OnDragOver: an effect with DROPEFFECT_SCROLL answers the move instead
    // (the target scrolled).
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

private:
    friend void DeliverDragEvent(HWND hWnd, QEvent* pEvent);
    HWND m_hWnd = nullptr;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
};
