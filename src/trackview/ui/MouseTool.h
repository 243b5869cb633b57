#pragma once
// A tool of the clips pane: it is offered the pane's mouse, key, cancel and timer input before
// the pane handles it itself, and answers whether it took it. The pane keeps one tool in each
// of its slots and calls them in a fixed order (ClipsView.h). The defaults take nothing, so a
// tool overrides only what it handles. Points are pane coordinates; flags are the mouse-key
// flags of the message (MK_CONTROL, MK_SHIFT).
// Thread: user-interface thread. The cursor is a shared resource handle, borrowed.
#include "platform/base/Types.h"
#include "platform/ui/WinDefs.h"

class CStream;
class CWnd;

// Whether Alt is held now: the mouse messages carry no flag for it.
inline bool IsAltDown()
{
    return GetKeyState(VK_MENU) < 0;
}

// Asks for one WM_MOUSELEAVE when the pointer leaves the pane; each move asks again.
inline void RequestLeaveNotice(HWND hPane)
{
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hPane;
    TrackMouseEvent(&track);
}

class CMouseTool
{
public:
    explicit CMouseTool(HCURSOR hCursor = nullptr) : m_hCursor(hCursor) {}
    virtual ~CMouseTool() = default;
    CMouseTool(const CMouseTool&) = delete;
    CMouseTool& operator=(const CMouseTool&) = delete;

    virtual BOOL OnKeyDown(CWnd* /*pView*/, UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/) { return FALSE; }
    virtual BOOL OnLButtonDblClk(CWnd* /*pView*/, UINT /*nFlags*/, int /*x*/, int /*y*/) { return FALSE; }
    virtual BOOL OnLButtonDown(CWnd* /*pView*/, UINT /*nFlags*/, int /*x*/, int /*y*/) { return FALSE; }
    virtual BOOL OnLButtonUp(CWnd* /*pView*/, UINT /*nFlags*/, int /*x*/, int /*y*/) { return FALSE; }
    virtual BOOL OnRButtonDown(CWnd* /*pView*/, UINT /*nFlags*/, int /*x*/, int /*y*/) { return FALSE; }
    virtual BOOL OnMouseMove(CWnd* /*pView*/, UINT /*nFlags*/, int /*x*/, int /*y*/) { return FALSE; }
    virtual void OnCancelMode(CWnd* /*pView*/) {}
    // The pointer left the pane.
    virtual void OnMouseLeave(CWnd* /*pView*/) {}
    virtual void OnTimer(CWnd* /*pView*/, UINT_PTR /*nId*/) {}
    // The stream is leaving the song: a drag on it ends without being applied.
    virtual void OnStreamRemoved(CStream* /*pStream*/) {}
    // The track numbered nTrack is leaving the song with its clips: the same for a drag on one.
    virtual void OnTrackRemoved(int /*nTrack*/) {}
    // The whole song changed (loaded, reset): no clip of a drag can be trusted any more.
    virtual void OnSongReplaced() {}
    // Whether the tool owns the drag in progress: the pane then gives it the release alone.
    virtual bool HasCapturedDrag() const { return false; }

    // The tool's mode, switched by the pane's mode commands.
    bool IsActive() const { return m_bActive; }
    void SetActive(bool bActive) { m_bActive = bActive; }
    HCURSOR GetToolCursor() const { return m_hCursor; }

private:
    HCURSOR m_hCursor;
    bool m_bActive = false;
};
