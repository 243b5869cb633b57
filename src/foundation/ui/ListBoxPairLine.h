#pragma once
// The connector a dialog draws between the selected rows of two lists side by side (list
// boxes, or list views in report style): from the left list's selected row across to the
// middle, down or up to the right list's selected row, and across to it. A row scrolled out
// of view leaves its horizontal part out, the vertical part ending at the list's edge.
// The lists are asked through their messages (LB_* for list boxes, LVM_* for "SysListView32"),
// so any window that answers them can be a list here.
// Thread: user-interface thread. Owns nothing; the dialog and its lists outlive it.
#include "platform/base/Types.h"
#include "platform/ui/CRect.h"

class CDC;
class CWnd;

class CListBoxPairLine
{
public:
    CListBoxPairLine(int nPenStyle, int nPenWidth, COLORREF crPen, COLORREF crBackground);
    virtual ~CListBoxPairLine();

    // Takes the connector's span from the two lists' places in the dialog: from the right edge
    // of the left list to the left edge of the right list, from the higher top to the lower
    // bottom. FALSE when a window is missing.
    BOOL Attach(CWnd* pDialog, CWnd* pLeftList, CWnd* pRightList);
    // The area the connector is drawn in, in the dialog's client coordinates.
    CRect GetConnectorRect() const;

    // The height in the dialog's client area of the middle of pControl's selected row: for a
    // list view (report style only) with single selection its selected item, else the first
    // selected item whose top is not above the client area; for a list box with multiple or
    // extended selection the same, else its current selection. *pbVisible is FALSE, and *pY
    // clamped to the list's top or bottom, when the row lies outside the list. FALSE when
    // nothing is selected.
    static BOOL GetSelectionAnchor(CWnd* pControl, int* pY, BOOL* pbVisible);

    // Draws the connector on the dialog's DC with the pen of the given style, width and colour
    // (gaps of a styled pen in the background colour). Nothing when a list has no selected row
    // or neither row is in view.
    void Paint(CDC* pDC, CWnd* pLeftList, CWnd* pRightList);

private:
    CPoint m_ptLeft;
    CPoint m_ptRight;
    COLORREF m_crPen;
    COLORREF m_crBackground;
    int m_nPenStyle;
    int m_nPenWidth;
};
