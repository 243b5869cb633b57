#pragma once
// The note tools. Select picks notes by click and lasso and drags the selection to move or copy
// it; Erase removes the note under the pointer (and each note it passes while the button stays
// down, one undo step each); Scrub plays the notes a vertical line crosses while the button is
// down. CreateNoteTool makes the tool of a frame's tool type.
// Thread: user-interface thread. A tool acts only on a CPianoRollView.
#include <memory>

#include "midiviews/NoteGestures.h"
#include "midiviews/ui/NoteTool.h"
#include "model/Event.h"
#include "platform/ui/CRect.h"

class CDC;
class CPianoRollView;
class CStream;

class CNoteToolSelect : public CNoteTool
{
public:
    CNoteToolSelect();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    // nFlags 0xFFFE cancels the gesture; 0xFFFF deletes the selection.
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void Cancel(CWnd* pView) override;
    // In lasso zoom the right button during a lasso changes its shape.
    void OnSecondButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    // Ctrl switches a drag between move and copy.
    void OnModifierKey(CWnd* pView, int nValue) override;
    // Shift shows at once the cursor of the axis a drag from the hovered note would keep to.
    void OnKeyUp(CWnd* pView, int nValue) override;
    void OnTimer(CWnd* pView, UINT_PTR nIDEvent) override;

    enum EState
    {
        kIdle,
        kPressed,    // on a note, not yet dragging
        kDragging,
        kLasso,
    };
    EState GetState() const { return m_state; }

private:
    void DrawFeedback(CPianoRollView* pPane) const;
    void DrawLassoZoomShape(CPianoRollView* pPane, CDC& dc, const CRect& rc) const;
    void StartDrag(CPianoRollView* pPane, bool bCopy);
    void DeleteSelection(CPianoRollView* pPane);
    void ShowHoverCursor(CPianoRollView* pPane, int x, int y) const;
    // Scrolls the pane one step when the point lies outside it (along the allowed axes) and
    // brings the point inside: true when it scrolled.
    bool AutoScroll(CPianoRollView* pPane, int& x, int& y);
    // Zooms to the lasso (a click: one step around it) instead of selecting.
    void ZoomToLasso(CPianoRollView* pPane, const CLassoRange& lasso, const CRect& rc) const;

    EState m_state = kIdle;
    // The lasso (anchor at the top left, pointer at the bottom right) or the dragged notes'
    // rectangle, moved with the pointer.
    CRect m_rc;
    CPoint m_grab;
    CPoint m_start;
    int m_nSnapOffset = 0;   // pixels from the rectangle's left to the x of its snapped time
    bool m_bWasSelected = false;
    CDragAxes m_axes;
    HCURSOR m_hMoveCursor;
    HCURSOR m_hCopyCursor;
    HCURSOR m_hLassoZoomCursor;
};

// Draw places a new note on empty space (with the last duration, velocity and channel), moves a
// note by its head in time or its middle in pitch (Ctrl copies it into the current track), and
// resizes it by its tail. The song changes once, at the release; until then the pane paints the
// note at its new place instead of its old one, and the info pane shows a resized note's
// duration. Moving in pitch sounds each new pitch and silences the last.
class CNoteToolDraw : public CNoteTool
{
public:
    CNoteToolDraw();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    // nFlags 0xFFFE puts the note back; 0xFFFF deletes it.
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void Cancel(CWnd* pView) override;

    bool IsActive() const { return m_bActive; }
    const CEvent& GetWorkingNote() const { return m_working; }

private:
    // Follows the pointer: the working note's time, key or duration.
    void Track(CPianoRollView* pPane, int x, int y);
    void Silence(CPianoRollView* pPane);

    bool m_bActive = false;
    bool m_bResize = false;
    bool m_bMoveTime = false;
    bool m_bMovePitch = false;
    bool m_bLift = false;          // an existing note moved from its place
    bool m_bSounding = false;
    CEvent m_working;
    CEvent m_pressed;
    CEvent m_audition;
    CStream* m_pStream = nullptr;  // the pressed note's; null for a new note
    int m_nIndex = -1;
    int m_nTrack = -1;             // where the audition goes
    int m_nGrabTicks = 0;
    int m_nGrabY = 0;              // the pointer's y in the note's row at the press
    int m_nSnapOffset = 0;         // ticks from the note's snapped time to its time
};

// The Draw Line tool of the note pane behaves as Draw.
class CNoteToolLine : public CNoteToolDraw
{
};

class CNoteToolErase : public CNoteTool
{
public:
    CNoteToolErase();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
};

class CNoteToolScrub : public CNoteTool
{
public:
    CNoteToolScrub();
    void OnButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    // Silences what the line sounds and takes the line away.
    void Cancel(CWnd* pView) override;

private:
    // Moves the line from nOldX to nNewX (either kNoScrubLine for none), sounding the notes it
    // enters and silencing those it leaves.
    void ScrubMove(CPianoRollView* pPane, int nOldX, int nNewX);
    void EndScrub(CWnd* pView);

    int m_nLastX = kNoScrubLine;
};

// The tool of a frame tool type (kToolSelect ... kToolLine); the base tool for the types whose
// tools take their input as the base does.
std::unique_ptr<CNoteTool> CreateNoteTool(int nType);
