#pragma once
// The class behaviour of the MDI client, the Win32 class "MDICLIENT" (private to platform/ui).
// Like a control's, it belongs to the window, not to the C++ object, so a program that
// subclasses the client (SubclassWindow on the frame's m_hWndMDIClient) sees its messages
// first and reaches this behaviour through Default.
// The window holds a QMdiArea whose subwindows hold the MDI children. The area paints nothing
// of its own, so the client window's retained image shows behind the children: what the
// client draws in WM_ERASEBKGND and WM_PAINT is the MDI background. The default erase fills
// with the application workspace colour.
// Thread: user-interface thread.
#include <memory>
#include <vector>

#include "platform/ui/ControlImpl.h"

class CFrameWnd;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

class CMdiClientImpl final : public CControlImpl
{
public:
    CMdiClientImpl(HWND hWnd, QWidget* pHost);

    // The behaviour of a live MDI client window; null for any other handle.
    static CMdiClientImpl* Of(HWND hClient);

    // Answers the WM_MDI* messages, keeps the area the size of the window (WM_SIZE) and
    // erases with the workspace colour (WM_ERASEBKGND).
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override;
    // Takes the subwindow of a child that is being destroyed out of the area; when it was
    // the active one, the child on top of the others becomes active, as on Win32.
    void RemoveChild(QMdiSubWindow* pSub);

    QMdiArea* const m_pArea;        // a child of the window's widget

private:
    // The subwindows shown, minimised or not, in the order they were made.
    std::vector<QMdiSubWindow*> ShownSubWindows(bool bMinimized) const;
    // Fills the area with the shown windows that are not minimised: horizontally stacked one
    // below the other, or vertically side by side.
    void Tile(bool bHorizontal);
    // Overlaps the shown windows that are not minimised, from the bottom one at the area's
    // corner to the top one, each a caption lower and further right and all of one size that
    // leaves every caption in view; a row of minimised windows keeps its strip at the bottom.
    void Cascade();
    // Lines the minimised windows up along the bottom edge.
    void ArrangeMinimized();
    // Tells the children of the change, and the frame, whose caption names the active child.
    void OnActivated(HWND hNew);
    CFrameWnd* Frame() const;

    HWND m_hActive = nullptr;       // the child last told it is active
};

std::unique_ptr<CControlImpl> MakeMdiClientImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);

// The MDI child shown in a subwindow (null when it has gone), and the subwindow of an MDI child.
HWND HwndOfSubWindow(QMdiSubWindow* pSub);
QMdiSubWindow* SubWindowOf(HWND hWnd);
