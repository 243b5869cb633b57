#pragma once
// The clips pane's fade tool: a drag on the handle at the inner end of an audio clip's fade-in
// or fade-out changes that fade's length. The clip itself carries the dragged fades while the
// mouse moves, so that it is heard and drawn as it will be; the release puts the fades of the
// press back and applies the dragged ones as one undoable command, and Esc, a lost capture or
// the clip's removal put the fades of the press back.
// Thread: user-interface thread. Borrows the pane, which owns the tool and outlives it, and the
// clip being dragged, which the pane's stream-removed hint takes back.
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
    // A pane closed during a drag leaves the clip with the fades of the press.
    ~CFadeTool() override;

    BOOL OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    BOOL OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    // The fades of the press go back on the clip.
    void Cancel() override;
    EMode GetMode() const { return m_nMode; }

protected:
    CStream* GetDraggedClip() const override { return m_nMode == kIdle ? nullptr : m_pClip; }

private:
    void SetClipFades(LONG nIn, LONG nOut);
    // The dragged fade for the pointer at x: snapped, kept between the clip's window and the
    // other fade.
    void DragTo(int x);

    HCURSOR m_hFadeIn;   // the fade-out cursor is the tool's own (GetToolCursor)
    EMode m_nMode = kIdle;
    CStream* m_pClip = nullptr;   // borrowed
    LONG m_nSavedIn = 0;
    LONG m_nSavedOut = 0;
};
