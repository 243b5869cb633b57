#pragma once
// The staff view's Draw tool: inserts, moves and copies single notes and marks as the palette
// says (notes of the palette's value, lyrics and expressions typed in place, chord symbols,
// hairpins and pedal marks from the program's templates). A note being placed shows its head
// over a saved strip of the view and sounds; a mark shows an inverted box. The song changes
// once, at the release, as one undo step.
// Thread: user-interface thread. The tool keeps copies of hit records, never the events.
#include "notation/ui/StaffTool.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"

class CStaffToolDraw : public CStaffAltModeTool
{
public:
    CStaffToolDraw();
    bool UsesInsertKind() const override { return true; }
    void Refresh(CStaffView* pView) override;
    void OnButtonDown(CStaffView* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CStaffView* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CStaffView* pView, UINT nFlags, int x, int y) override;

private:
    bool IsNotesMode(CStaffView* pView) const;
    void ShowFeedback(CStaffView* pView, StaffHitCode code, const StaffHitInfo& info);
    void RemoveFeedback(CStaffView* pView);
    void InvertMarkBox(CStaffView* pView);
    CRect MarkBox(CStaffView* pView, StaffHitCode code, const StaffHitInfo& info) const;
    // Sounds the feedback note (nVelocity 0 silences it).
    void SoundNote(CStaffView* pView, const StaffHitInfo& info, int nVelocity) const;
    // The event a release at the hit makes; kind none for codes that make nothing.
    CEvent BuildEvent(CStaffView* pView, StaffHitCode code, const StaffHitInfo& info) const;
    void Release(CStaffView* pView, UINT nFlags, int x, int y);
    void MovePicked(CStaffView* pView, const StaffHitInfo& info, const CEvent& event);
    void InsertNew(CStaffView* pView, StaffHitCode code, const StaffHitInfo& info, const CEvent& event);
    void UnmarkDragged(CStaffView* pView);

    StaffHitInfo m_press{};
    StaffHitCode m_pressCode = Nothing;
    bool m_bPicked = false;
    bool m_bMoved = false;
    bool m_bScrolled = false;
    bool m_bCaptured = false;
    bool m_bNewPedalPicked = false;     // the press picked a pedal mark as the current one
    StaffHitInfo m_feedback{};
    StaffHitCode m_feedbackCode = Nothing;
    bool m_bFeedbackShown = false;
    bool m_bFeedbackStale = false;
    CRect m_rcMarkBox;
    // The note feedback's saved background: a strip 5 head widths wide, the client's height.
    CDC m_stripDC;
    CBitmap m_strip;
    CBitmap* m_pOldStrip = nullptr;
    CPoint m_stripAt;
    CSize m_stripSize;
    HCURSOR m_hMoveCursor;
    HCURSOR m_hCopyCursor;
    HCURSOR m_hNoDropCursor;
};
