#pragma once
// The program's tool bars: a tool bar drawn flat. A button shows no frame until the mouse is
// over it (raised then), a checked one sits sunken on the light colour, a disabled one is
// embossed, separators are etched lines, and a bar that can dock shows a double gripper line
// at its start while it is docked. Flatness can be switched off at run time: the bar then
// draws as a plain tool bar. The bar paints every button itself (no system library draws flat
// bars here), so its command update goes through CFlatBarCmdUI, which changes the buttons'
// styles as the painting reads them.
// Thread: user-interface thread. The program owns the bar object.
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CToolBar.h"

class CImageList;

class CFlatBar : public CToolBar
{
public:
    CFlatBar();
    ~CFlatBar() override;

    // Nothing happens when bFlat is the current value; otherwise the bar repaints in the new
    // look at once.
    void SetFlat(BOOL bFlat);
    BOOL IsFlat() const { return m_bFlat; }
    // The button the mouse last moved over, -1 when none: it is cleared by a 250 ms check
    // once the mouse has left the bar.
    int GetHotButton() const { return m_iHot; }

    // Flat: each button's update handler, the bar's own first, then the frame's route.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // The gripper's strip is kept out of the buttons' area while flat and dockable.
    void CalcInsideRect(CRect& rect, BOOL bHorz) const override;

protected:
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    // The system colours the painting uses (fixed for the run here).
    void ReadColors();
    bool HasGripper() const;
    void DrawGripper(CDC* pDC) const;
    void DrawSeparator(CDC* pDC, const CRect& rc, int nWidth) const;
    void DrawFlatButton(CDC* pDC, int nIndex, const CRect& rc, CPoint ptCursor, CImageList& images) const;
    // A disabled button's image: its drawn pixels as an etched shadow with a highlight below
    // and right of it, on the button's background.
    void Emboss(CDC* pDC, CRect rc, COLORREF crBack) const;
    void InvalidateItem(int nIndex);

    BOOL m_bFlat = TRUE;
    COLORREF m_crFace = 0;
    COLORREF m_crHighlight = 0;
    COLORREF m_crShadow = 0;
    COLORREF m_crLight = 0;
    int m_iHot = -1;
    UINT_PTR m_nHoverTimer = 1;
};

// Command update of one button of a CFlatBar.
class CFlatBarCmdUI : public CCmdUI
{
public:
    explicit CFlatBarCmdUI(CFlatBar& bar) : m_bar(bar) {}

    // Clears or sets TBBS_DISABLED.
    void Enable(BOOL bOn) override;
    // 1 checked, 2 indeterminate, 0 neither; a plain button becomes a check box.
    void SetCheck(int nCheck) override;
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCTSTR) override {}

private:
    CFlatBar& m_bar;
};
