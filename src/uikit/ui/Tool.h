#pragma once
// The root of the mouse editing tools (draw, erase, line, scrub, select) that the editing
// views hand their mouse and key input to. It supplies the defaults most tools keep: the
// tool's cursor on mouse moves and the capture released when the button goes up. The slot
// order of the virtual operations is fixed; derived tools override, never add, slots here.
// Thread: user-interface thread. The cursor is shared (loaded cursors live for the run), so
// the tool never destroys it.
#include "platform/ui/CWnd.h"

class CTool
{
public:
    explicit CTool(HCURSOR hCursor);
    // Puts the arrow back when this tool's cursor is the one showing.
    virtual ~CTool();

    CTool(const CTool&) = delete;
    CTool& operator=(const CTool&) = delete;

    // pView is the editing view that forwards the input; nFlags are the mouse-key flags (MK_*)
    // and x, y client coordinates of pView.
    virtual void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y);
    virtual void OnSecondButtonDown(CWnd* pView, UINT nFlags, int x, int y);
    // A third button operation no tool uses yet.
    virtual void OnThirdButton(CWnd* pView, UINT nFlags, int x, int y);
    // Shows the tool's cursor.
    virtual void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y);
    // Releases the mouse capture when pView holds it, never another window's.
    virtual void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y);
    // Ends what the tool was doing; by default as OnButtonUp does with the capture.
    virtual void Cancel(CWnd* pView);
    // Ctrl went down or up (nValue).
    virtual void OnModifierKey(CWnd* pView, int nValue);
    virtual void OnKeyUp(CWnd* pView, int nValue);
    virtual void OnTimer(CWnd* pView, UINT_PTR nIDEvent);

    // Makes the tool's cursor the current one; nothing for a tool without a cursor.
    void SetCursor() const;
    HCURSOR GetToolCursor() const { return m_hCursor; }

private:
    HCURSOR m_hCursor;
};
