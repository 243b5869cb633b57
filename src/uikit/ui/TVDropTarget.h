#pragma once
// The drop target a strip registers on its window: it hands drags and drops to the one control
// the strip names (the effects chain), which decides what it accepts and where.
// Thread: user-interface thread. The target control is the strip's, not owned.
#include "platform/ui/OleDropTarget.h"

class CTVControl;

class CTVDropTarget : public COleDropTarget
{
public:
    // accepting = the target control's CanAcceptData; then as OnDragOver.
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    // Copy with Ctrl, else move, while accepting and the control can drop at the point;
    // otherwise none.
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    void SetTargetControl(CTVControl* pControl) { m_pTarget = pControl; }

private:
    bool m_bAccepting = false;
    CTVControl* m_pTarget = nullptr;
};
