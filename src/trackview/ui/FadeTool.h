#pragma once
// The clips pane's fade tool: a drag on the handle at the inner end of an audio clip's fade-in
// or fade-out changes that fade's length. While the mouse moves the pane only shows the dragged
// fades (its pending clip edit); the release applies them as one undoable command, and Esc, a
// lost capture or the removal of the clip, its track or the song end the drag with the clip
// untouched. A drag that ends where it began applies nothing.
// Thread: user-interface thread. Borrows the pane, which owns the tool and outlives it, and the
// clip being dragged, which the pane's removal hints take back.
#include "trackview/ui/ClipDragTool.h"

// The fade tool's cursors, drawn by us (ClipToolCursors.cpp).
constexpr UINT IDC_XFADEIN = 26887;
constexpr UINT IDC_XFADEOUT = 26888;

class CFadeTool : public CClipDragTool
{
public:
    enum EMode
    {
        kIdle = 0,
        kFadeIn = 1,
        kFadeOut = 2,
    };
    // A handle snaps to grid points within this many pixels.
    static constexpr int kSnapPixels = 5;

    explicit CFadeTool(CClipsView& pane);

    BOOL OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    EMode GetMode() const { return m_nMode; }

protected:
    CStream* GetDraggedClip() const override { return m_nMode == kIdle ? nullptr : m_pClip; }
    void EndDrag() override;

private:
    // The dragged fade for the pointer at x: snapped, kept between the clip's window and the
    // other fade.
    void DragTo(int x);
    void Show(LONG nIn, LONG nOut);

    HCURSOR m_hFadeIn;   // the fade-out cursor is the tool's own (GetToolCursor)
    EMode m_nMode = kIdle;
    CStream* m_pClip = nullptr;   // borrowed
    LONG m_nPressIn = 0;
    LONG m_nPressOut = 0;
    LONG m_nShownIn = 0;
    LONG m_nShownOut = 0;
};
