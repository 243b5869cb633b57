#pragma once
// The base of the bars a frame lays out around its client area: tool bars, the status bar and
// dialog bars. A bar is made as a child of its frame and becomes a child of a dock bar when
// it is docked or floats (DockBar.h); its bar style (CBRS_*) says on which side it sits while
// it is not docked, which borders it draws and whether it shows tool tips and
// status-bar prompts. The frame asks each visible bar for its size (CalcFixedLayout) when it
// lays out its area (CFrameWnd::RecalcLayout), and bars docked on a side share that side in
// rows. When idle work starts each visible bar brings its items up to date along the frame's
// command route (OnUpdateCmdUI). Commands and notifications from the controls on a bar go to
// the bar's own handlers first, then to its frame.
// Thread: user-interface thread. The bar object belongs to whoever made it (a frame keeps its
// bars as members); the frame forgets a bar when the bar's window ends.
#include <memory>

#include "platform/ui/CWnd.h"

class CDockBar;
class CDockContext;
class CFrameWnd;

// Bar styles (the low word of the style a bar is created with, and CBRS_GRIPPER).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
constexpr DWORD CBRS_NOALIGN = 0;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// The ids of the standard bars and of the frame's four docking sides.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_DIALOGBAR = 0xE805;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;

// A separator among tool-bar buttons and status-bar indicators.
constexpr UINT ID_SEPARATOR = 0;

// To a frame: show the text lParam points to or, when lParam is 0, the prompt of command
// wParam (AFX_IDS_IDLEMESSAGE: the idle message) in the status bar's message pane.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;

class CControlBar : public CWnd
{
public:
    CControlBar();
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    // Changes borders, tool tips and alignment; the frame lays the bar out anew.
    void SetBarStyle(DWORD dwStyle);
    // The sides (CBRS_ALIGN_*) the bar may be docked on. From then on the bar can be dragged
    // by any place that is not one of its items: dropped over a side it allows it docks
    // there, elsewhere it floats (even with 0).
    void EnableDocking(DWORD dwDockStyle);
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    // Whether the bar sits in a mini frame of its own (CFrameWnd::FloatControlBar).
    BOOL IsFloating() const;
    // Whether the bar is shown (its own WS_VISIBLE, whatever its frame's state).
    BOOL IsVisible() const;
    // The frame that lays the bar out and receives its commands.
    CFrameWnd* GetDockingFrame() const;
    // AFX_IDW_DOCKBAR_* of the side the bar is docked on, 0 while it is not docked.
    UINT GetDockBarID() const { return m_nDockBarID; }
    // Whether the bar lies along the top or bottom (docked there, or by its alignment).
    BOOL IsHorz() const;

    // The bar's size: with bStretch across the whole side (cx or cy ignored), else its own.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // Brings the bar's items up to date along pTarget's route.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

    // Each child control with an id is offered first to this bar's own update handlers, then
    // to pTarget's route; only push buttons are disabled for want of a handler.
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // The area inside the borders, in client coordinates. A derived bar that draws something
    // of its own along an edge (a gripper) keeps it out of the area.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;

protected:
    // Makes the bar's window as a child of pParentWnd (a frame); dwStyle holds the window
    // style and the bar style. The frame lays it out at once.
    BOOL CreateBar(LPCTSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd, UINT nID);
    // Fills the background with the face colour and draws the borders of the bar style.
    void DrawBorders(CDC* pDC, CRect& rect);
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Dragging the bar (see EnableDocking).
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnCaptureChanged(CWnd* pWnd) override;

    DWORD m_dwStyle = 0;            // the bar style
    int m_cxLeftBorder = 6;         // the space inside the borders
    int m_cxRightBorder = 0;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;

private:
    friend class CFrameWnd;
    DWORD m_dwDockStyle = 0;
    UINT m_nDockBarID = 0;          // set by the frame
    CFrameWnd* m_pDockSite = nullptr;

    // Docking and floating: the dock bar holding the bar (a side's or a mini frame's), and
    // the drag that EnableDocking allows.
    friend class CDockBar;
    friend class CDockContext;
    CDockBar* m_pDockBar = nullptr;
    std::unique_ptr<CDockContext> m_pDockContext;
};
