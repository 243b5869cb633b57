#pragma once
// What the crop and fade tools share: a drag on one clip of the clips pane that a press starts,
// that becomes a drag only once the mouse has moved 2 pixels (a shorter move is a click, left to
// the pane), that shows the pointer time in the frame's status bar, and that Esc, a lost capture
// or the removal of the clip, of its track or of the whole song end without applying anything.
// Thread: user-interface thread. Borrows the pane, which owns the tool and outlives it.
#include "trackview/ui/MouseTool.h"

class CClipsView;

class CClipDragTool : public CMouseTool
{
public:
    static constexpr int kDragThreshold = 2;

    // Esc cancels a drag and is taken; other keys are not.
    BOOL OnKeyDown(CWnd* pView, UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCancelMode(CWnd* /*pView*/) override { Cancel(); }
    // The hint comes while the stream is still in the song, so a cancel may still read it.
    void OnStreamRemoved(CStream* pStream) override;
    // So does the track's.
    void OnTrackRemoved(int nTrack) override;
    // The clip may be gone already: the drag ends without reading it.
    void OnSongReplaced() override;

    // Ends a drag without applying it and redraws the clip as it is; nothing without one.
    void Cancel();

protected:
    CClipDragTool(CClipsView& pane, UINT nCursorId);
    // A cursor of ours, registered under nId.
    static HCURSOR LoadToolCursor(UINT nId);

    // The clip a drag in progress is on; null when idle.
    virtual CStream* GetDraggedClip() const = 0;
    // Makes the tool idle, the mouse free and the pane show no dragged values; reads no clip.
    virtual void EndDrag() = 0;
    // The warning for a command that could not get the memory to apply a drag.
    static void WarnOutOfMemory();
    // A press the tool took: the mouse is the pane's until the drag ends.
    void BeginPress(int x);
    // Whether a move to x is still part of a click (and so changes nothing).
    bool IsStillClick(int x);
    // Whether the button went up before the mouse moved far enough for a drag; clears it.
    bool EndsAsClick();
    void ReleasePaneCapture();
    void ShowTimeInStatusBar(LONGLONG nUTicks);
    int GetPressX() const { return m_nPressX; }

    CClipsView& m_pane;

private:
    bool m_bPressed = false;
    int m_nPressX = 0;
};
