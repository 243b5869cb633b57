#pragma once
// The tempo view's mouse tools. The select tool selects a time range (in lasso mode it zooms
// to a box, a tempo band or a time band instead); the free-draw, line and erase tools collect a
// gesture on screen and, when the button comes up, apply it in one undoable step "Draw
// Tempos": the tempo changes inside the gesture's time range are removed and the drawn ones
// added. The grid tools hold the gestures; the tempo tools apply them to the tempo map.
// A release with the cancel (32) or Delete (64) flag, as Escape, Delete and cancel-mode send
// it, drops the gesture.
// Thread: user-interface thread. A tool lives while it is its view's current tool.
#include <vector>

#include "platform/ui/CRect.h"
#include "uikit/ui/Tool.h"
#include "views/TempoGestures.h"

class CTempoView;

constexpr UINT kToolReleaseCancel = 32;
constexpr UINT kToolReleaseDelete = 64;

class CGridToolSelect : public CTool
{
public:
    CGridToolSelect();

    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    // In lasso mode with the left button held: the next lasso shape.
    void OnSecondButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void Cancel(CWnd* pView) override;
    // The cursor the tool shows in lasso mode.
    HCURSOR GetLassoCursor() const { return m_hLassoCursor; }

private:
    void LassoUp(CTempoView& view, UINT nFlags);
    // Scrolls when the point lies outside the pane and clamps it; TRUE when it scrolled.
    BOOL AutoScroll(CTempoView& view, int& x, int& y);

    HCURSOR m_hLassoCursor;
    BOOL m_bPending = FALSE;
    int m_nAnchor = 0;
    int m_nLastTick = 0;
    int m_nFrom = 0;
    int m_nThru = 0;
    CPoint m_ptPress;
    CPoint m_ptLast;
};

class CGridToolFreeDraw : public CTool
{
public:
    CGridToolFreeDraw();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void Cancel(CWnd* pView) override { OnButtonUp(pView, kToolReleaseCancel, 0, 0); }

protected:
    // Applies the stroke over [nStartTick, nEndTick].
    virtual void Commit(CTempoView& view, int nStartTick, int nEndTick) = 0;
    CFreeDrawStroke m_stroke;
};

class CGridToolLineDraw : public CTool
{
public:
    CGridToolLineDraw();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void Cancel(CWnd* pView) override { OnButtonUp(pView, kToolReleaseCancel, 0, 0); }

protected:
    // Applies the line from the press point to ptEnd (clamped into the pane).
    virtual void Commit(CTempoView& view, int nStartTick, int nEndTick, CPoint ptEnd) = 0;
    CPoint m_ptStart;

private:
    void InvertLine(CTempoView& view, CPoint ptEnd);

    BOOL m_bHasEnd = FALSE;
    CPoint m_ptEnd;
};

class CGridToolErase : public CTool
{
public:
    CGridToolErase();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void Cancel(CWnd* pView) override { OnButtonUp(pView, kToolReleaseCancel, 0, 0); }

protected:
    virtual void Commit(CTempoView& view, int nStartTick, int nEndTick) = 0;
    CEraseStroke m_stroke;
};

class CTempoToolFreeDraw : public CGridToolFreeDraw
{
protected:
    void Commit(CTempoView& view, int nStartTick, int nEndTick) override;
};

class CTempoToolLineDraw : public CGridToolLineDraw
{
protected:
    void Commit(CTempoView& view, int nStartTick, int nEndTick, CPoint ptEnd) override;
};

class CTempoToolErase : public CGridToolErase
{
protected:
    void Commit(CTempoView& view, int nStartTick, int nEndTick) override;
};

// Removes the tempo changes in [nStartTick, nEndTick] (never the first) and adds the drawn
// ones, as one undo step "Draw Tempos" on the view's song. FALSE, the map as it was, when the
// undo step cannot be made or an addition fails ("Out of memory." is shown then).
BOOL ApplyTempoGesture(CTempoView& view, int nStartTick, int nEndTick, const std::vector<CDrawnTempo>& entries);
