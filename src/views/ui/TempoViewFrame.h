#pragma once
// The tempo view's frames, MDI child and floating, which share one layout: the tool bar above
// a splitter of the graph column and the tempo list column (hidden at first); the graph column
// is a second splitter with the corner readout and the time ruler over the tempo scale and the
// graph pane. Beside that splitter's scroll bars sit the zoom buttons, the lasso button and the
// two zoom faders. The frame translates the view's keys first and sends the tool commands to
// the graph pane, the snap and horizontal zoom commands to the ruler and the list commands to
// the list pane.
// Thread: user-interface thread. Frames belong to their windows; the controls to the frames.
#include <functional>
#include <memory>

#include "platform/ui/CToolBar.h"
#include "shell/ui/KindFrames.h"
#include "uikit/ui/KindFrame.h"
#include "uikit/ui/OurToolTipCtrl.h"
#include "uikit/ui/SplitterWndEx.h"

class CCmdTarget;
class CChkBit;
class CDocument;
class CView;
class CTempoListView;
class CTempoView;
class CTimeRulerView;
class CZoomFader;

// The list column's width when shown, in average character widths.
constexpr int kTempoListWidthChars = 24;

// The tool bar: a right click on the snap button opens the ruler's snap settings at the
// button's lower left corner.
class CTempoToolBar : public CToolBar
{
protected:
    void OnRButtonDown(UINT nFlags, CPoint point) override;
};

// The layout and routing both frames share.
class CTempoViewFrame : public CKindFramePart, public CSplitterWndEx::IRecalcLayoutHook
{
public:
    explicit CTempoViewFrame(CFrameWnd& frame);
    ~CTempoViewFrame();

    // The base frame is made without the graph pane's maker; then CreateClient.
    int CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase);

    // Builds the tool bar, the splitters, their panes on pDoc and the zoom controls; newGraph
    // makes the graph pane. FALSE on failure.
    BOOL CreateClient(CDocument* pDoc, const std::function<CView*()>& newGraph);
    // The routing of the frame's commands; TRUE when a pane took it.
    BOOL RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // What the normal routing left: the graph pane's commands (the zoom and lasso buttons)
    // work while the list is the active pane.
    BOOL RouteCommandLast(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    // The view's key table first.
    BOOL TranslateKeys(MSG* pMsg);
    // The faders' notifications; TRUE when handled.
    BOOL OnControlCommand(WPARAM wParam, LPARAM lParam);
    // Around the frame's size change: the list column keeps its width, and the list button
    // stays above the list.
    void SizeFrame(UINT nType, int cx, int cy, const std::function<void()>& sizeBase);
    int GetListWidth() const;
    // Widens the spacer before the list button so that the button stands above the list
    // (at the bar's end while the list is hidden).
    void AlignListButton();

    CTempoView* GetGraph() const;
    CTimeRulerView* GetRuler() const;
    CTempoListView* GetList() const;
    CSplitterWnd& GetOuterSplitter() { return m_outer; }
    CSplitterWndEx& GetInnerSplitter() { return m_inner; }
    CTempoToolBar& GetToolBar() { return m_toolBar; }
    CChkBit* GetButton(UINT nID) const;
    CZoomFader* GetVertFader() const { return m_pVertFader.get(); }
    CZoomFader* GetHorzFader() const { return m_pHorzFader.get(); }
    // Shows the list column (24 character widths, the focus in the list) or hides it.
    void ToggleList();
    BOOL IsListShown() const;

    // CSplitterWndEx::IRecalcLayoutHook
    void OnRecalcLayout(CSplitterWndEx* pSplitter) override;
    int GetHScrollHeight() override;
    int GetVScrollWidth() override;

private:
    BOOL CreateControls();
    void PlaceControls();

    CFrameWnd& m_frame;
    CTempoToolBar m_toolBar;
    CSplitterWnd m_outer;
    CSplitterWndEx m_inner{this};
    HACCEL m_hAccel = nullptr;
    std::unique_ptr<CChkBit> m_buttons[5];
    COurToolTipCtrl m_toolTips;
    std::unique_ptr<CZoomFader> m_pVertFader;
    std::unique_ptr<CZoomFader> m_pHorzFader;
};

using CTempoViewMDIFrame = CKindFrame<CFloatableChildFrame<>, CTempoViewFrame>;
using CTempoViewFloatingFrame = CKindFrame<CDockableFloatingFrame, CTempoViewFrame>;

// Whether the command's update handlers along pTarget's route enable it (none: disabled).
BOOL IsTempoCommandEnabled(CCmdTarget* pTarget, UINT nID);

// The frame of a tempo view's window, or null.
CTempoViewFrame* FindTempoViewFrame(CWnd* pWnd);
