#pragma once
// The staff view's mouse tools. The view hands every press, move, release, cancel, Ctrl key and
// timer to its current tool, which locates things with the layout's hit test and changes the
// song only through undoable steps: Select picks, moves and copies events and draws rubber
// bands; Erase removes what the pointer passes; Scrub sounds the notes under a line dragged
// across the staff; Draw (StaffToolDraw.h) inserts and moves single notes and marks.
// A release with kCancelFlags ends a gesture leaving the song as it was (Esc, a lost capture, a
// tool change, a closing view); one with kDeleteFlags is Delete pressed during a drag.
// Thread: user-interface thread. A tool acts only on a CStaffView; the view owns its tool.
#include <memory>

#include "notation/StaffHit.h"
#include "notation/StaffToolRules.h"
#include "platform/ui/CRect.h"
#include "uikit/ui/Tool.h"

class CStaffView;
class CTrkEvtSelection;

class CStaffTool : public CTool
{
public:
    static constexpr UINT kCancelFlags = 0xFFFE;
    static constexpr UINT kDeleteFlags = 0xFFFF;

    using CTool::OnButtonDown;
    using CTool::OnButtonUp;
    using CTool::OnMouseMove;
    using CTool::OnTimer;

    explicit CStaffTool(HCURSOR hCursor) : CTool(hCursor) {}

    // The window-level slots forward to the staff operations when pView is a staff view.
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void Cancel(CWnd* pView) override;
    void OnModifierKey(CWnd* pView, int nValue) override;
    void OnTimer(CWnd* pView, UINT_PTR nIDEvent) override;

    // Whether the palette's insert kind applies (Draw).
    virtual bool UsesInsertKind() const { return false; }
    virtual bool IsSelectTool() const { return false; }
    virtual bool IsScrubTool() const { return false; }
    // Runs the mouse move again at the cursor while the view holds the capture.
    virtual void Refresh(CStaffView* pView);
    // The alternate mode of Select and Draw: set by a right-button press during a left-button
    // drag (half steps, or a sharp or flat by the pointer's offset), cleared at the release.
    virtual void ToggleAltMode() {}
    virtual void ClearAltMode() {}
    virtual void SetAltMode() {}
    virtual void OnButtonDown(CStaffView* pView, UINT nFlags, int x, int y) = 0;
    virtual void OnMouseMove(CStaffView* pView, UINT nFlags, int x, int y) = 0;
    virtual void OnButtonUp(CStaffView* pView, UINT nFlags, int x, int y) = 0;
    virtual void OnCancel(CStaffView* pView) { OnButtonUp(pView, kCancelFlags, 0, 0); }
    virtual void OnCtrlKey(CStaffView*, bool) {}
    virtual void OnTimer(CStaffView*, UINT_PTR) {}

protected:
    static bool IsKeyDown(int nKey);
    // Draws a hollow rectangle inverting what lies under it, so a second call removes it.
    static void InvertFrame(CStaffView* pView, const CRect& rc, int nPenStyle, int nPenWidth);
};

// Select and Draw keep the one-bit alternate mode.
class CStaffAltModeTool : public CStaffTool
{
public:
    using CStaffTool::CStaffTool;
    void ToggleAltMode() override { m_bAltMode = !m_bAltMode; }
    void ClearAltMode() override { m_bAltMode = false; }
    void SetAltMode() override { m_bAltMode = true; }
    bool IsAltMode() const { return m_bAltMode; }

private:
    bool m_bAltMode = false;
};

class CStaffToolSelect : public CStaffAltModeTool
{
public:
    enum EState { kIdle = 0, kPressed = 1, kDragging = 2, kRubberBand = 3 };
    static constexpr UINT_PTR kDragTimer = 1;
    static constexpr UINT kDragDelayMs = 300;

    CStaffToolSelect();
    bool IsSelectTool() const override { return true; }
    void OnButtonDown(CStaffView* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CStaffView* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CStaffView* pView, UINT nFlags, int x, int y) override;
    void OnCtrlKey(CStaffView* pView, bool bDown) override;
    void OnTimer(CStaffView* pView, UINT_PTR nIDEvent) override;
    EState GetState() const { return m_state; }
    // Whether the last drag position lets the selection drop there.
    bool IsDropAllowed() const { return m_bDropAllowed; }

private:
    // A position: time, shown-track entry, staff row, vertical class and diatonic step.
    struct CPlace
    {
        int nTime = 0;
        int nEntry = 0;
        int nRow = 0;
        int nClass = 0;
        int nStep = 0;
    };
    void StartDrag(CStaffView* pView);
    void DragTo(CStaffView* pView, int x, int y);
    void BandTo(CStaffView* pView, int x, int y);
    void Drop(CStaffView* pView, bool bCopy);
    void SelectInBand(CStaffView* pView, bool bCtrl);
    // The class of the band's corner at client y on the hit's row; anchor offsets kept.
    CPlace BandPlace(CStaffView* pView, const StaffHitInfo& info, StaffHitCode code, int y) const;
    CRect ExtentRect(CStaffView* pView) const;
    void InvertFeedback(CStaffView* pView);
    void InvertBand(CStaffView* pView);
    // Scrolls one step when the point lies outside the client area; true then.
    bool AutoScroll(CStaffView* pView, int x, int y);

    EState m_state = kIdle;
    StaffHitCode m_pressCode = Nothing;
    StaffHitInfo m_press{};
    bool m_bWasSelected = false;
    CPlace m_anchor;
    CPlace m_current;
    int m_nBandAnchorY = 0;       // the band anchor's layout y
    CPoint m_pressPoint;
    CStaffDragExtent m_extent;
    // Which classes reach highest on the first dragged track and lowest on the last.
    int m_nTopClass = kClassNoneBelow;
    int m_nBottomClass = kClassNoneAbove;
    CRect m_rcFeedback;
    bool m_bFeedbackShown = false;
    CRect m_rcBand;
    bool m_bBandShown = false;
    bool m_bDropAllowed = false;
    bool m_bTimeOffsetSet = false;
    int m_nTimeOffset = 0;
    HCURSOR m_hMoveCursor;
    HCURSOR m_hCopyCursor;
    HCURSOR m_hNoDropCursor;
};

class CStaffToolErase : public CStaffTool
{
public:
    CStaffToolErase();
    void OnButtonDown(CStaffView* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CStaffView* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CStaffView*, UINT, int, int) override {}
    void OnCancel(CStaffView*) override {}
};

class CStaffToolScrub : public CStaffTool
{
public:
    CStaffToolScrub();
    bool IsScrubTool() const override { return true; }
    void OnButtonDown(CStaffView* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CStaffView* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CStaffView* pView, UINT nFlags, int x, int y) override;

private:
    // Sounds and silences what changes between the previous scrub time and the one at x
    // (bEnd: none, everything still sounding stops) and moves the line; bLineGone when a
    // repaint already removed the old line.
    void ScrubAt(CStaffView* pView, int x, bool bEnd, bool bLineGone);

    static constexpr int kUnset = INT_MIN;
    int m_xPrevious = kUnset;      // client x of the line shown
    int m_nPreviousTime = kUnset;
    int m_nPreviousWindow = kUnset;
};

// The tool of a saved tool number (CStaffView::ETool).
std::unique_ptr<CStaffTool> CreateStaffTool(int nTool);
