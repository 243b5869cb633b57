/*
 * Paints the event list on screen and prints it. Both paths ask GetCellText for a cell's text and
 * alignment and place it by the shared column starts and widths, the screen in units of the bold
 * list font and the printer in units of m_fontPrint. In a print job OnPreparePrinting forgets the
 * last page, OnBeginPrinting makes the font, OnPrepareDC decides whether a page is still to come,
 * and OnPrint stores the last page in m_nLastPage once PrintPages reports it. OnEndPrinting drops
 * the font again.
 */
#include "midiviews/ui/EventView.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "midiviews/EventCells.h"
#include "midiviews/ui/EventListDialogs.h"
#include "midiviews/ui/EventViewColumns.h"
#include "midiviews/ui/EventViewHeader.h"
#include "midiviews/ui/resources.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/PrintPreview.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ColorTable.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/PropTime.h"
#include "uikit/Property.h"
#include "uikit/ui/ChordDialogHook.h"
#include "uikit/ui/PropEditCtrl.h"
#include "uikit/ui/BaseApp.h"

namespace {

// The kinds the list tells apart, with their names and text colours; any other kind shows as
// key aftertouch.
struct CKindLook
{
    int nKind;
    UINT nNameId;
    // A number for GetAppColor, not an RGB value.
    int nColor;
};

constexpr CKindLook kKindLooks[] = {
    {CEvent::Note, 16724, 7},       {CEvent::KeyAft, 16725, 8},     {CEvent::Control, 16726, 9},
    {CEvent::Patch, 16727, 10},     {CEvent::ChanAft, 16728, 11},   {CEvent::Wheel, 16729, 12},
    {CEvent::SysxBank, 16730, 13},  {CEvent::Text, 16762, 14},      {CEvent::Lyric, 16836, 14},
    {CEvent::MciCmd, 16837, 14},    {CEvent::Audio, 16838, 14},     {CEvent::Expression, 16853, 14},
    {CEvent::Hairpin, 16854, 14},   {CEvent::Chord, 16855, 14},     {CEvent::SysxData, 16990, 13},
    {CEvent::Rpn, 16991, 9},        {CEvent::Nrpn, 16992, 9},       {CEvent::Shape, 18163, 9},
};

const CKindLook& LookOf(int nKind)
{
    for (const CKindLook& look : kKindLooks)
        if (look.nKind == nKind)
            return look;
    // Entry 1 is KeyAft; a row put in ahead of it would change this fallback.
    return kKindLooks[1];
}

} // namespace

// Measured in client pixels from the first visible column and the top row. The box takes in one
// character beyond the column's width and a pixel more at the left and top: with 8-pixel
// characters, a column of width 5 at x = 0 runs from -1 to 48. Nothing is clamped, so a cursor
// scrolled out of view gives a box outside the client area.
CRect CEventView::CursorRect() const
{
    const int chw = g_nFontAveCharWidth;
    const int rh = g_nFontLineHeight;
    const int x = chw * (GetColumnStart(m_nCursorColumn) - GetColumnStart(m_nFirstColumn));
    const int y = rh * (m_nCursorRow - m_nTopRow);
    return CRect(x - 1, y - 1, x + chw * (GetColumnWidth(m_nCursorColumn) + 1), y + rh);
}

// DrawFocusRect inverts pixels, so a second call with the same cursor and scroll position erases
// the first. MoveCursor relies on this.
void CEventView::DrawCursor(CDC* pDC)
{
    if (!m_bCursorVisible || m_nCursorColumn < m_nFirstColumn)
        return;
    for (const CRect& rc : CursorFocusRects(CursorRect(), m_bScreenReader))
        pDC->DrawFocusRect(&rc);
}

// Two frames, one a pixel outside the other, make a thick cursor; for a screen reader there is a
// single frame, drawn in from the cell's edges.
std::vector<CRect> CEventView::CursorFocusRects(const CRect& rcCell, BOOL bScreenReader)
{
    CRect rc(rcCell);
    if (bScreenReader) {
        rc.DeflateRect(1, 2, 1, 1);
        return {rc};
    }
    rc.InflateRect(1, 1);
    return {rcCell, rc};
}

// Needed because OnDraw does not fill the space around the texts or below the last row.
BOOL CEventView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetAppColor(kColorWindowBackground));
    return TRUE;
}

BOOL CEventView::GetCellText(CStream* pStream, int nIndex, int nColumn, CString& strText, BOOL& bRight)
{
    BOOL bClipped = FALSE;
    return GetCellText(pStream, nIndex, nColumn, strText, bRight, bClipped);
}

// FALSE means an empty text, on which the callers skip the cell; the three outputs are set either
// way.
BOOL CEventView::GetCellText(CStream* pStream, int nIndex, int nColumn, CString& strText, BOOL& bRight,
                             BOOL& bClipped)
{
    CEventCell cell = FormatEventCell(pStream, nIndex, nColumn, m_list.IsShowingAll());
    strText = cell.strText;
    bRight = cell.bRight;
    bClipped = cell.bClipped;
    return strText.IsEmpty() ? FALSE : TRUE;
}

void CEventView::OnDraw(CDC* pDC)
{
    const int chw = g_nFontAveCharWidth;
    const int rh = g_nFontLineHeight;
    // The row height is a divisor below.
    if (chw <= 0 || rh <= 0)
        return;
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    // One row of margin at each end covers partly exposed rows. With 16-pixel rows, top row 10 and
    // a clip from 48 to 160, rows 12 to 20 are drawn.
    const int nFirst = std::max(0, rcClip.top / rh + m_nTopRow - 1);
    const int nLast = std::min(m_list.GetCount(), m_nTopRow + rcClip.bottom / rh + 1);
    const COLORREF crBack = GetAppColor(kColorWindowBackground);
    // The lines between rows take the background at eight tenths of its brightness: 255 becomes
    // 204.
    CPen pen(PS_SOLID, 0, RGB(GetRValue(crBack) * 8 / 10, GetGValue(crBack) * 8 / 10, GetBValue(crBack) * 8 / 10));
    CPen* pOldPen = pDC->SelectObject(&pen);
    CFont* pOldFont = pDC->SelectObject(&g_fontBold);
    pDC->SetBkColor(crBack);
    pDC->SetTextColor(GetAppColor(kColorWindowText));
    CSelection* pSelection = GetBaseDocument() ? GetBaseDocument()->GetCommandSelection() : nullptr;
    for (int nRow = nFirst; nRow < nLast; ++nRow) {
        CStream* pStream = nullptr;
        int nIndex = 0;
        if (!m_list.GetAt(nRow, &pStream, &nIndex))
            break;
        const int y = rh * (nRow - m_nTopRow);
        // A selected event shows as a black block in the mark column, so there is nothing to fill
        // once that column is scrolled away.
        if (m_nFirstColumn == 0 && pSelection && pSelection->IsEventSelectedInRange(pStream, nIndex, nullptr, nullptr))
            pDC->FillSolidRect(0, y, (GetColumnWidth(0) + 1) * chw, rh, RGB(0, 0, 0));
        // Set again for each row, because FillSolidRect changes the background colour that the
        // texts are drawn on.
        pDC->SetBkColor(crBack);
        pDC->SetTextColor(GetAppColor(LookOf(pStream->GetChild(nIndex)->GetKind()).nColor));
        for (int c = m_nFirstColumn; c < kColumns; ++c) {
            CString strText;
            BOOL bRight = TRUE;
            BOOL bClipped = FALSE;
            if (!GetCellText(pStream, nIndex, c, strText, bRight, bClipped))
                continue;
            const int nLeft = chw * (GetColumnStart(c) - GetColumnStart(m_nFirstColumn)) + chw / 2;
            const int nRight = nLeft + chw * GetColumnWidth(c);
            pDC->SetTextAlign(bRight ? TA_RIGHT | TA_TOP : TA_LEFT | TA_TOP);
            // Only a left-aligned text marked as clipped is cut at the cell's right edge; the
            // others are drawn whole.
            if (bClipped && !bRight) {
                const CRect rcCell(nLeft, y, nRight, y + rh);
                pDC->ExtTextOut(nLeft, y, ETO_CLIPPED, &rcCell, strText, static_cast<UINT>(strText.GetLength()));
            } else {
                pDC->TextOut(bRight ? nRight : nLeft, y, strText);
            }
        }
        pDC->MoveTo(rcClip.left, y + rh - 1);
        pDC->LineTo(rcClip.right, y + rh - 1);
    }
    // The pen is a local object and must be out of the device context before it is destroyed.
    pDC->SelectObject(pOldFont);
    pDC->SelectObject(pOldPen);
    // Last, since the rows would paint over the inverted frame.
    DrawCursor(pDC);
}

// --- printing ----------------------------------------------------------------------------------

void CEventView::PreviewInMainFrame()
{
    auto pInfo = std::make_unique<CPrintInfo>();
    pInfo->m_bPreview = TRUE;
    // The preview takes over the print info; if preparation is refused, it is freed here.
    if (OnPreparePrinting(pInfo.get()))
        m_preview.Run(*this, std::move(pInfo));
}

void CEventView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView)
{
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    m_preview.ReturnFromMainFrame(*this);
}

BOOL CEventView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // Negative means not known yet: the page count only comes out while printing.
    m_nLastPage = -1;
    return DoPreparePrinting(pInfo);
}

// Makes m_fontPrint for the resolution of the given device. Until a font has been chosen, each
// call refills m_lfPrint with the defaults, so values put there earlier are lost.
BOOL CEventView::MakePrintFont(CDC* pDC)
{
    if (!m_bPrintFontChosen) {
        m_lfPrint = LOGFONT();
        // LOGFONT() has zeroed the array and its last place is left alone, so a long name still
        // ends in a null.
        std::strncpy(m_lfPrint.lfFaceName, LoadResString(nullptr, IDS_EVENT_PRINT_FACE), LF_FACESIZE - 1);
        m_lfPrint.lfWeight = FW_NORMAL;
        m_lfPrint.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        m_lfPrint.lfCharSet = GetInterfaceCharSet();
    }
    m_fontPrint.DeleteObject();
    LOGFONT lf = m_lfPrint;
    // Negative asks for character height instead of cell height: 10 points at 600 dots per inch
    // give -83.
    lf.lfHeight = -MulDiv(m_nPrintPointSize, pDC->GetDeviceCaps(LOGPIXELSY), 72);
    return m_fontPrint.CreateFontIndirect(&lf);
}

void CEventView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (!MakePrintFont(pDC))
        pInfo->m_bContinuePrinting = FALSE;
}

void CEventView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The base gets no print info, so whether printing goes on is decided here alone. On screen
    // pInfo is null.
    CView::OnPrepareDC(pDC, nullptr);
    if (pInfo)
        pInfo->m_bContinuePrinting =
            m_fontPrint.m_hObject && (m_nLastPage < 0 || static_cast<int>(pInfo->m_nCurPage) <= m_nLastPage);
}

// PrintPages returns TRUE on the page that holds the last row; OnPrepareDC then stops the job at
// the page after it.
void CEventView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (PrintPages(pDC, pInfo->m_nCurPage)) {
        m_nLastPage = static_cast<int>(pInfo->m_nCurPage);
        pInfo->SetMaxPage(pInfo->m_nCurPage);
    }
}

// Draws page nPage and returns whether the list ends there. No page starts are stored: the loop
// lays out the pages from the first one on and draws only the wanted one, so pages can be asked
// for in any order.
BOOL CEventView::PrintPages(CDC* pDC, UINT nPage)
{
    auto* pProject = dynamic_cast<CZentrickDoc*>(GetDocument());
    const CString strTitle = pProject ? pProject->GetProjectTitle() : CString();
    const int nPageWidth = pDC->GetDeviceCaps(HORZRES);
    const int nPageHeight = pDC->GetDeviceCaps(VERTRES);
    // Half an inch of margin.
    const int m = pDC->GetDeviceCaps(LOGPIXELSY) / 2;
    CFont* pOldFont = pDC->SelectObject(&m_fontPrint);
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    const int p = tm.tmAveCharWidth;
    const int h = tm.tmHeight + tm.tmExternalLeading;
    // Column 1 is the origin, as the mark column is not printed.
    const auto left = [&](int c) { return m + p * (GetColumnStart(c) - GetColumnStart(1)); };
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    const int nCount = m_list.GetCount();
    int nRow = 0;
    BOOL bLast = FALSE;
    for (UINT nOn = 1; nOn <= nPage && !bLast; ++nOn) {
        const bool bDraw = nOn == nPage;
        const int y0 = m + h + h / 2;
        if (bDraw) {
            CString strHeading;
            strHeading.Format(LoadResString(nullptr, IDS_EVENT_PRINT_HEADING), strTitle.c_str(), static_cast<int>(nOn));
            pDC->SetTextAlign(TA_CENTER | TA_TOP);
            pDC->TextOut(nPageWidth / 2, m, strHeading);
            pDC->SetTextAlign(TA_LEFT | TA_TOP);
            for (int c = 1; c < kColumns; ++c) {
                pDC->TextOut(left(c), y0, CString(LoadResString(nullptr, kEventColumns[c].nHeaderId)));
                if (c > 1)
                    FillRectPrinterAware(pDC, left(c) - p / 2, y0, left(c) - p / 2, nPageHeight - m);
            }
            FillRectPrinterAware(pDC, m, y0 + h + 1, nPageWidth - m, y0 + h + 1);
        }
        int y = y0 + h + h / 4;
        // A row needs two row heights above the margin. With h = 100, m = 300 and a page 6600
        // high, rows start at 575 and go down to 6075, so a page holds 56 and page 2 begins with
        // row 56.
        for (; nRow < nCount && y + 2 * h <= nPageHeight - m; ++nRow, y += h) {
            if (!bDraw)
                continue;
            CStream* pStream = nullptr;
            int nIndex = 0;
            if (!m_list.GetAt(nRow, &pStream, &nIndex))
                break;
            for (int c = 1; c < kColumns; ++c) {
                CString strText;
                BOOL bRight = TRUE;
                if (!GetCellText(pStream, nIndex, c, strText, bRight))
                    continue;
                pDC->SetTextAlign(bRight ? TA_RIGHT | TA_TOP : TA_LEFT | TA_TOP);
                pDC->TextOut(bRight ? left(c) + p * GetColumnWidth(c) : left(c), y, strText);
            }
        }
        // Also TRUE for a page beyond the end, which has headings but no rows.
        bLast = nRow >= nCount && nOn == nPage;
    }
    pDC->SelectObject(pOldFont);
    return bLast;
}

void CEventView::OnEndPrinting(CDC*, CPrintInfo*)
{
    // The description and point size stay, so the next job can make the font again.
    m_fontPrint.DeleteObject();
}

void CEventView::ChoosePrintFont()
{
    // The default printer's resolution turns sizes into heights, the screen's without one.
    CPrinterDC printer;
    CPrintDialog printDialog(FALSE, PD_ALLPAGES, this);
    const BOOL bPrinter = printDialog.GetDefaults() && printDialog.CreatePrinterDC(printer);
    CDC dcScreen;
    dcScreen.CreateCompatibleDC(nullptr);
    CDC* pDC = bPrinter ? static_cast<CDC*>(&printer) : &dcScreen;
    // Called for its side effect of filling m_lfPrint with the defaults that the dialog starts
    // from.
    if (!m_bPrintFontChosen)
        MakePrintFont(pDC);
    LOGFONT lf = m_lfPrint;
    lf.lfHeight = -MulDiv(m_nPrintPointSize, pDC->GetDeviceCaps(LOGPIXELSY), 72);
    CFontDialog dlg(&lf,
                    CF_BOTH | CF_FIXEDPITCHONLY | CF_SCALABLEONLY | CF_FORCEFONTEXIST | CF_NOSIMULATIONS |
                        CF_NOVECTORFONTS | CF_WYSIWYG | CF_INITTOLOGFONTSTRUCT,
                    pDC, this);
    // The dialog counts in tenths of a point, here and in GetSize.
    dlg.m_cf.iPointSize = m_nPrintPointSize * 10;
    if (dlg.DoModal() == IDOK) {
        const LOGFONT lfOld = m_lfPrint;
        const int nOldSize = m_nPrintPointSize;
        m_nPrintPointSize = std::max(dlg.GetSize() / 10, 1);
        m_lfPrint = dlg.m_lf;
        // Must be set before MakePrintFont, which would otherwise overwrite the chosen font with
        // the defaults.
        m_bPrintFontChosen = TRUE;
        // A font that cannot be made keeps the old description.
        if (!MakePrintFont(pDC)) {
            m_lfPrint = lfOld;
            m_nPrintPointSize = nOldSize;
        }
    }
    // The font was made only as a trial; OnBeginPrinting makes the one that prints.
    m_fontPrint.DeleteObject();
    SetFocus();
}
