/*
 * Lays out and paints the column headings from the view's first visible column and the list's font
 * size and column widths, so a change in any of these needs a repaint here.
 */
#include "midiviews/ui/EventViewHeader.h"

#include "foundation/ResString.h"
#include "midiviews/ui/EventView.h"
#include "midiviews/ui/resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"

BOOL CEventViewHeader::Create(CWnd* pFrame)
{
    return CreateBar(nullptr, WS_CHILD | WS_VISIBLE | CBRS_TOP, pFrame, IDC_EVENT_HEADER);
}

// A box is one character wider than its column: width 5 with 8-pixel characters gives 48 pixels.
// The last column ignores its width and ends a pixel past the client area.
CRect CEventViewHeader::ColumnBox(int nColumn, int nFirst, int nClientWidth)
{
    const int chw = g_nFontAveCharWidth;
    const int nLeft = nColumn == 0 ? -1
                                   : (CEventView::GetColumnStart(nColumn) - CEventView::GetColumnStart(nFirst)) * chw + 2;
    const int nRight = nColumn == CEventView::kColumns - 1 ? nClientWidth + 1
                                                           : nLeft + chw * (CEventView::GetColumnWidth(nColumn) + 1);
    return CRect(nLeft, 0, nRight, g_nFontLineHeight + 2);
}

CSize CEventViewHeader::CalcFixedLayout(BOOL, BOOL)
{
    // The large width asks for the whole length of the frame's side; the height matches ColumnBox.
    return CSize(32767, g_nFontLineHeight + 2);
}

BOOL CEventViewHeader::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only flicker.
    return TRUE;
}

void CEventViewHeader::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, GetSysColor(COLOR_BTNFACE));
    CFont* pOld = dc.SelectObject(&g_fontBold);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    // Indexed by column number, so the order must match the view's columns.
    static constexpr UINT kHeaders[CEventView::kColumns] = {
        IDS_EVENT_COLUMN_MARK, IDS_EVENT_COLUMN_TRACK, IDS_EVENT_COLUMN_HMSF,   IDS_EVENT_COLUMN_MBT,   IDS_EVENT_COLUMN_CHANNEL,
        IDS_EVENT_COLUMN_KIND, IDS_EVENT_COLUMN_DATA,  IDS_EVENT_COLUMN_SECOND, IDS_EVENT_COLUMN_THIRD,
    };
    for (int c = m_view.GetFirstColumn(); c < CEventView::kColumns; ++c) {
        CRect rc = ColumnBox(c, m_view.GetFirstColumn(), rcClient.Width());
        dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        dc.DrawText(CString(LoadResString(nullptr, kHeaders[c])), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    dc.SelectObject(pOld);
}
