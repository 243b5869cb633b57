#pragma once
// The controller pane's tools: Draw paints values freehand (Shift at the press draws a line),
// Line draws a straight line, Erase sweeps the values of a time span away, Select picks values
// by click and band, and Scrub draws as Draw does. Each edit is one undo step, made when the
// button comes up; a button-up with the flags 0xFFFE or 0xFFFF (Escape, a lost capture) ends
// the gesture and changes nothing.
// Thread: user-interface thread. A tool acts only on a CControllerView.
#include <climits>
#include <memory>
#include <vector>

#include "platform/ui/CRect.h"
#include "uikit/ui/Tool.h"

class CControllerView;

class CValueTool : public CTool
{
public:
    using CTool::CTool;
    // Every mouse move: the tool's cursor, and the time and value under the mouse.
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void Cancel(CWnd* pView) override { OnButtonUp(pView, kCancelFlags, 0, 0); }

    static constexpr UINT kCancelFlags = 0xFFFE;
    static bool IsCancel(UINT nFlags) { return nFlags == 0xFFFE || nFlags == 0xFFFF; }

protected:
    static constexpr int kUnset = INT_MIN;
};

class CValueToolDraw : public CValueTool
{
public:
    CValueToolDraw();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;

private:
    int m_nLeftmost = 0;
    int m_nRightmost = 0;
    int m_nBottom = 0;
    CPoint m_press;
    CPoint m_last{kUnset, kUnset};
    std::vector<int> m_columns;   // row + 1 per column, 0 where nothing was drawn
    bool m_bLine = false;
};

class CValueToolLine : public CValueTool
{
public:
    CValueToolLine();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;

private:
    CPoint m_press;
    CPoint m_last{kUnset, kUnset};
    int m_nBottom = 0;
};

class CValueToolErase : public CValueTool
{
public:
    CValueToolErase();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;

private:
    int m_nLeftmost = 0;
    int m_nRightmost = 0;
    int m_nLastX = kUnset;
    HCURSOR m_hNoDrop;
};

class CValueToolSelect : public CValueTool
{
public:
    CValueToolSelect();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;

private:
    void InvertBand(CControllerView* pPane) const;

    CRect m_band;   // the anchor at the top left, the mouse at the bottom right
};

class CValueToolScrub : public CValueTool
{
public:
    CValueToolScrub();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;

private:
    CValueToolDraw m_draw;
};

// The tool of a frame tool type (kToolSelect ... kToolLine).
std::unique_ptr<CValueTool> CreateValueTool(int nType);
