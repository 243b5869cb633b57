#pragma once
// The frame's side of docking. A dock bar runs along one side of a frame (the frame makes one
// per side it offers in EnableDocking, or the program makes its own derived one with Create)
// and holds the bars docked there as its children, in rows; a mini frame holds a floating
// one with the bar that floats in it. The frame lays a dock bar out like any bar on its side:
// CalcFixedLayout places the dock bar's visible bars row by row in its own client area and
// answers how thick the rows are together (0 when none shows).
// Thread: user-interface thread. A dock bar deletes itself when its window ends: make it
// with new.
#include <vector>

#include "platform/ui/CControlBar.h"

// The id of the dock bar inside a mini frame.
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;

// A frame's four docking sides in the order they are tried: each side's dock bar id and the
// CBRS_ALIGN_* style of that side.
constexpr UINT kDockSideIDs[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
constexpr DWORD kDockSideAligns[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

class CDockBar : public CControlBar
{
public:
    explicit CDockBar(BOOL bFloating = FALSE);

    // Makes the dock bar as a child of pParentWnd with dwStyle (window style and the side's
    // CBRS_ALIGN_*). With a side's id (AFX_IDW_DOCKBAR_TOP ...) in a frame the frame docks on
    // that side from then on.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    // Lays the visible bars out in rows: each row as thick as its thickest bar, the bars in a
    // row side by side from the start, the rows one after the other from the frame's edge
    // inward. Answers the rows' thickness and, with bStretch, 32767 along the side, else the
    // longest row.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // Takes pBar from wherever it was docked or floating and makes it a child of this dock
    // bar: with lpRect (screen coordinates) in the row that holds lpRect's top (left on a
    // vertical side), before the first bar right of (below) lpRect's left (top), or in a new
    // row where lpRect lies among the rows; without, in a new last row. The bar takes the
    // dock bar's alignment. The caller lays the frame out.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Forgets pBar; a floating dock bar left empty closes its mini frame.
    void RemoveControlBar(CControlBar* pBar);
    // The bars docked here, shown or not.
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;

    BOOL m_bFloating;
    // The docked bars in order, null where a new row starts (never first, last or twice).
    std::vector<CControlBar*> m_arrBars;

protected:
    void PostNcDestroy() override;

private:
    // Takes pBar out of the rows; false when it is not here.
    bool EraseBar(CControlBar* pBar);
};
