#pragma once
// The small top-level frame a floating bar sits in (CFrameWnd::FloatControlBar): owned by the
// bar's frame (so it stays above it and ends with it), titled with the bar's window text, its
// client area exactly the size of the bar, which sits in its floating dock bar. It shows while
// its bar is shown and hides with it; closing it hides the bar. When the bar docks again or
// ends, the empty mini frame closes and deletes itself. A tool bar that sizes itself
// (CBRS_SIZE_DYNAMIC) re-flows its buttons into rows when the frame is resized.
// Thread: user-interface thread. Made with new by the frame; deletes itself.
#include "platform/ui/CFrameWnd.h"

class CDockBar;

class CMiniDockFrameWnd : public CFrameWnd
{
public:
    // A hidden mini frame owned by pParent whose dock bar lies along dwBarStyle's
    // CBRS_ALIGN_* (top or bottom: the bar lies across).
    BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    CDockBar* GetDockBar() const { return m_pDockBar; }

    // Sizes the frame to its bar's fixed layout (the client area's top-left stays), shows the
    // frame while the bar is shown and hides it otherwise.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // Moves the frame so that its client area's top-left is ptClient (screen coordinates).
    void MoveClientTo(CPoint ptClient);

protected:
    // Hides the bar through its frame; an empty mini frame goes.
    void OnClose() override;
    // The user resized the frame by its edge: a tool bar with CBRS_SIZE_DYNAMIC lays its
    // buttons out in rows that fit the new width, and the frame takes the rows' size.
    void OnSize(UINT nType, int cx, int cy) override;

private:
    // Places the client area at ptClient with that size, whatever the frame around it.
    void PlaceClient(CPoint ptClient, CSize size);

    CDockBar* m_pDockBar = nullptr;     // a child; deletes itself
    bool m_bInLayout = false;
};
