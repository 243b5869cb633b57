// The staff view's printing: a score over pages, each page headed by its number (and the first
// by the song's title lines), filled with systems laid out to the page width at the rastral
// size, stretched to the margins and spread down the page.
#include <algorithm>
#include <cmath>

#include "foundation/ResString.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "notation/StaffDoc.h"
#include "notation/resources.h"
#include "notation/ui/PrintConfigDlg.h"
#include "notation/ui/StaffDrawing.h"
#include "notation/ui/StaffPrintState.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/StaffViewFrame.h"
#include "notation/ui/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/PrintDC.h"

namespace {

constexpr int kTitlePoints = 24;
constexpr int kLinePoints = 10;
constexpr int kSemibold = 600;
// Wide enough that a layout pass reads every slot: finding the last measure needs them all.
constexpr int kUnlimitedWidth = 1 << 20;

enum EAlign { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

// One header line in pFont (the DC's own without one) at the left, the centre or the right of
// the width from x; y moves down by its height. Returns the text's length: an empty text takes
// no room.
int PrintHeaderLine(CDC& dc, CFont* pFont, bool bDraw, int x, int& y, int nWidth, int nMargin, const CString& strText,
                    int nAlign)
{
    // A measuring pass calls this with bDraw false: nothing is drawn, but y moves exactly as it
    // does in the drawing pass, so the two agree on where the systems begin.
    const int nLength = strText.GetLength();
    if (nLength == 0)
        return 0;
    CFont* pOld = pFont ? dc.SelectObject(pFont) : nullptr;
    const CSize size = dc.GetTextExtent(strText);
    if (bDraw) {
        int xText = x + nMargin;
        if (nAlign == kAlignCentre)
            xText = x + (nWidth - size.cx) / 2;
        else if (nAlign == kAlignRight)
            xText = x + nWidth - nMargin - size.cx;
        dc.TextOut(xText, y, strText);
    }
    y += size.cy;
    if (pFont)
        dc.SelectObject(pOld);
    return nLength;
}

// True when a note in the last rhythm node of some voice, in any row, is tied on. An empty voice
// has no last node and counts as untied.
bool LastNodeTiedOn(const CMeasureSlot& slot, int nRows)
{
    for (int nRow = 0; nRow < nRows; ++nRow)
        for (const CNotationVoice* pVoice = slot.pVoices[nRow]; pVoice; pVoice = pVoice->pNext) {
            const CRhythmNode* pLast = pVoice->pFirst;
            while (pLast && pLast->pNext)
                pLast = pLast->pNext;
            for (const CNotationNote* pNote = pLast ? pLast->pNotes : nullptr; pNote; pNote = pNote->pNext)
                if (pNote->nPosFlags & CNotationNote::kTiedNext)
                    return true;
        }
    return false;
}

}  // namespace

// During a preview an invalidate is enough: OnPrepareDC compares the document's size with the
// job's and starts the pages anew.
void CStaffView::OnPrintConfig()
{
    CStaffDoc* pStaffDoc = GetStaffDoc();
    if (!pStaffDoc)
        return;
    CPrintConfigDlg dlg(pStaffDoc->m_nRastralSize, this);
    if (dlg.DoModal() != IDOK)
        return;
    pStaffDoc->SetRastralSize(dlg.GetRastral());
    pStaffDoc->SaveSettings();
    // A showing preview draws its pages again at the new size.
    if (m_pPrint)
        if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->GetActiveView())
            pFrame->GetActiveView()->Invalidate();
}

BOOL CStaffView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return !m_tracks.empty() && DoPreparePrinting(pInfo);
}

void CStaffView::PrintPreview()
{
    auto pInfo = std::make_unique<CPrintInfo>();
    pInfo->m_bPreview = TRUE;
    if (OnPreparePrinting(pInfo.get()))
        m_preview.Run(*this, std::move(pInfo), {{LoadResString(nullptr, IDS_STAFF_PREVIEW_CONFIG), ID_STAFF_PRINT_CONFIG}});
}

void CStaffView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView)
{
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    m_preview.ReturnFromMainFrame(*this);
}

// Makes the header fonts and fills the view's own m_fonts for the device, so OnEndPrinting has to
// rebuild those. Reads the job's nRastral, which must be set before.
BOOL CStaffView::MakePrintFonts(CDC& dc)
{
    CStaffDoc* pStaffDoc = GetStaffDoc();
    if (!pStaffDoc || !m_pPrint)
        return FALSE;
    const int nDpi = dc.GetDeviceCaps(LOGPIXELSY);
    const CString strFace = LoadResString(nullptr, IDS_STAFF_DEFAULT_FONT_FACE);
    m_pPrint->titleFont.DeleteObject();
    m_pPrint->lineFont.DeleteObject();
    // A negative height asks for the character height, not the cell height: 24 points at 600 dpi
    // give MulDiv(24, 600, 72) = 200, passed as -200.
    m_pPrint->titleFont.CreateFont(-MulDiv(kTitlePoints, nDpi, 72), 0, 0, 0, kSemibold, 0, 0, 0, DEFAULT_CHARSET,
                                   OUT_TT_PRECIS, 0, 0, 0, strFace);
    m_pPrint->lineFont.CreateFont(-MulDiv(kLinePoints, nDpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                  OUT_TT_PRECIS, 0, 0, 0, strFace);
    m_pPrint->nFontDpi = nDpi;
    return m_fonts.CreateFonts(dc, RastralToPointSize(m_pPrint->nRastral), *pStaffDoc);
}

void CStaffView::OnBeginPrinting(CDC* pDC, CPrintInfo*)
{
    CStaffDoc* pStaffDoc = GetStaffDoc();
    if (!pStaffDoc || !pDC)
        return;
    // The job borrows the view's layout, so what it changes there is kept first. The scroll
    // position needs no copy: OnEndPrinting takes it from m_nScrollY.
    m_pPrint = std::make_unique<CStaffPrintState>();
    m_pPrint->nRastral = pStaffDoc->m_nRastralSize;
    m_pPrint->bSavedOpening = m_pLayout->IsOpening();
    m_pPrint->nSavedStart = m_pLayout->GetViewStartTime();
    // From here on the layout holds printed systems, and the window must not paint from it until
    // OnEndPrinting.
    m_bPaintSuppressed = true;
    m_pLayout->SetPrinting(true);
    m_pLayout->SetScrollY(0);
    m_pLayout->SetOpening(true);
    // A failure undoes everything at once; m_pPrint is then null and OnPrepareDC stops the job.
    if (!MakePrintFonts(*pDC))
        OnEndPrinting(pDC, nullptr);
}

void CStaffView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The base class gets no print info, so it cannot touch m_bContinuePrinting, which is decided
    // below.
    CView::OnPrepareDC(pDC, nullptr);
    if (!pInfo)
        return;
    if (!m_pPrint) {
        pInfo->m_bContinuePrinting = FALSE;
        return;
    }
    CStaffPrintState& state = *m_pPrint;
    if (pInfo->m_bPreview) {
        // The print configuration changed the size while the preview shows: pages start anew.
        const CStaffDoc* pStaffDoc = GetStaffDoc();
        if (pStaffDoc && pStaffDoc->m_nRastralSize != state.nRastral) {
            state.nRastral = pStaffDoc->m_nRastralSize;
            // One entry again: page 1 begins at measure 1. nLastMeasure is kept, since a new size
            // moves the page breaks, not the end of the score.
            state.pageStarts.assign(1, 1);
            state.bEnd = false;
            state.nPageCount = 0;
            state.warnedPages.clear();
            pInfo->SetMaxPage(0xFFFF);
            MakePrintFonts(*pDC);
        }
        if (state.bEnd)
            pInfo->SetMaxPage(std::max(1u, state.nPageCount));
    }
    // The page count is known only once the last page is measured. With three pages, page 3 sets
    // nPageCount to 3, and the job stops when page 4 fails 4 <= 3.
    pInfo->m_bContinuePrinting = !state.bEnd || pInfo->m_nCurPage <= state.nPageCount;
}

void CStaffView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (!m_pPrint || !pDC || !pInfo)
        return;
    CStaffPrintState& state = *m_pPrint;
    if (pDC->GetDeviceCaps(LOGPIXELSY) != state.nFontDpi && !MakePrintFonts(*pDC))
        return;
    const CRect rcPage = pInfo->m_rectDraw;
    const int nPage = static_cast<int>(pInfo->m_nCurPage);
    // Where the page begins: the pages before it are measured only when not measured yet.
    while (static_cast<int>(state.pageStarts.size()) < nPage && !state.bEnd)
        FillPage(*pDC, false, static_cast<int>(state.pageStarts.size()), rcPage);
    if (nPage > static_cast<int>(state.pageStarts.size()))
        return;
    // Measured first for the height left over, then drawn with it spread between the staves.
    FillPage(*pDC, false, nPage, rcPage);
    // Uses the dShare that the measuring pass has just left, so the two calls must keep this order
    // and take the same page.
    FillPage(*pDC, true, nPage, rcPage);
}

// The measuring pass finds dShare and the next page's start; the drawing pass changes neither.
// FALSE means that a system could not be placed, which ends the job at this page.
BOOL CStaffView::FillPage(CDC& dc, bool bDraw, int nPage, const CRect& rcPage)
{
    CStaffPrintState& state = *m_pPrint;
    const int nDpi = dc.GetDeviceCaps(LOGPIXELSY);
    const int nMargin = nDpi / 2;
    const int nWidth = rcPage.Width() - 2 * nMargin;
    const int nBottom = rcPage.top + rcPage.Height() - nDpi / 2;
    int y = rcPage.top + nDpi / 4;
    PrintHeader(dc, bDraw, nPage, y, rcPage.left + nMargin, nWidth);

    int nFirst = state.pageStarts[static_cast<size_t>(nPage - 1)];
    int nLast = nFirst - 1;
    state.nSystemsPlaced = 0;
    // Measuring needs the systems at their natural height; a share left from another page would
    // falsify the spare height.
    if (!bDraw)
        state.dShare = 0;
    const BOOL bMore = PrintSystems(&dc, bDraw, nPage, nFirst, nLast, CPoint(rcPage.left + nMargin, 0), y, nWidth,
                                    nBottom);
    const bool bScoreEnded = nFirst > state.nLastMeasure;
    if (bDraw)
        return bMore;

    const int nRows = m_pLayout->GetRowCount();
    const int nSystems = state.nSystemsPlaced;
    // A gap between systems weighs three shares, one between staves two. Three systems of two rows
    // make 3 * 2 + 2 * 1 * 3 = 12 shares; 240 spare pixels give a share of 20, so 60 between
    // systems and 40 between staves.
    const int nShares = 3 * std::max(0, nSystems - 1) + 2 * std::max(0, nRows - 1) * nSystems;
    const int nSpare = nBottom - y;
    // A last page with room for another system keeps its systems together at the top.
    const bool bRoomForMore = bScoreEnded && nSystems > 0 && nSpare > state.nSystemHeight;
    state.dShare = nShares > 0 && nSpare > 0 && !bRoomForMore ? static_cast<double>(nSpare) / nShares : 0;
    // Only the furthest known page may add a start; a page measured again, as in a preview, would
    // otherwise append a duplicate.
    if (static_cast<int>(state.pageStarts.size()) == nPage) {
        // A page that cannot be filled counts as the last one too, since the next would begin at
        // the same measure and could fail again without end.
        if (!bMore || bScoreEnded) {
            state.bEnd = true;
            state.nPageCount = static_cast<UINT>(nPage);
        } else {
            state.pageStarts.push_back(nFirst);
        }
    }
    return bMore;
}

void CStaffView::PrintHeader(CDC& dc, bool bDraw, int nPage, int& y, int nLeft, int nWidth)
{
    CStaffPrintState& state = *m_pPrint;
    const int nDpi = dc.GetDeviceCaps(LOGPIXELSY);
    const COLORREF crOld = dc.SetTextColor(RGB(0, 0, 0));
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const UINT nOldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    CString strNumber;
    strNumber.Format("%d", nPage);
    PrintHeaderLine(dc, &state.lineFont, bDraw, nLeft, y, nWidth, 0, strNumber, nPage % 2 ? kAlignRight : kAlignLeft);
    y += nDpi / 16;
    CSeq* pSeq = GetSeq();
    const CStaffDoc* pStaffDoc = GetStaffDoc();
    if (nPage == 1 && pSeq && pStaffDoc) {
        const int nGap = nDpi / 8;
        CFont* pLine = &state.lineFont;
        if (PrintHeaderLine(dc, &state.titleFont, bDraw, nLeft, y, nWidth, 0, pSeq->GetInfoText(CSeq::Title),
                            kAlignCentre))
            y += nGap;
        if (PrintHeaderLine(dc, pLine, bDraw, nLeft, y, nWidth, 0, pSeq->GetInfoText(CSeq::Subtitle), kAlignCentre))
            y += nGap;
        // The right-hand lines stand close together, with one gap after the last. The call stands
        // before || so that it runs even when bRight is already true; the other way round, later
        // lines would be skipped.
        bool bRight = false;
        for (CSeq::EInfoText text : {CSeq::Author, CSeq::Copyright})
            bRight = PrintHeaderLine(dc, pLine, bDraw, nLeft, y, nWidth, 0, pSeq->GetInfoText(text), kAlignRight) ||
                     bRight;
        if (pStaffDoc->m_bPrintWinzentText) {
            const CWinApp* pApp = AfxGetApp();
            const CString strProduct = CString(pApp && pApp->m_pszAppName ? pApp->m_pszAppName : "") + "\u2122";
            bRight = PrintHeaderLine(dc, pLine, bDraw, nLeft, y, nWidth, 0, strProduct, kAlignRight) || bRight;
        }
        if (pStaffDoc->m_bPrintWindowText) {
            CString strWindow;
            if (CStaffViewFrame* pFrame = GetStaffFrame())
                pFrame->GetCaption(strWindow);
            bRight = PrintHeaderLine(dc, pLine, bDraw, nLeft, y, nWidth, 0, strWindow, kAlignRight) || bRight;
        }
        if (bRight)
            y += nGap;
        if (PrintHeaderLine(dc, pLine, bDraw, nLeft, y, nWidth, 0, pSeq->GetInfoText(CSeq::Instructions), kAlignLeft))
            y += nGap;
    }
    dc.SetTextAlign(nOldAlign);
    dc.SetBkMode(nOldMode);
    dc.SetTextColor(crOld);
}

// Finds the measure the score ends in by laying out measures. This moves the view's start time and
// replaces the layout, so a caller must lay out its own measures afterwards, as PrintSystems does.
int CStaffView::FindLastMeasure()
{
    CSeq* pSeq = GetSeq();
    const CStaffDoc* pStaffDoc = GetStaffDoc();
    if (!pSeq || !pSeq->GetMeterMap() || !pStaffDoc)
        return 1;
    const CMeterMap& meters = *pSeq->GetMeterMap();
    // An event just before a bar line counts in the next measure: with the bar at 1920, an event
    // at 1900 and m_nHalfResolution 30, tick 1930 is looked up.
    int nMeasure = meters.MeasureAtTick(pSeq->GetLastEventTick() + pStaffDoc->m_nHalfResolution);
    // A note tied over the bar line carries the score into the next measure.
    for (;;) {
        m_pLayout->SetViewStartTime(meters.MbtToTicks(nMeasure, 1, 0));
        if (m_pLayout->LayoutMeasures(-1, nMeasure, kUnlimitedWidth, &m_fonts) == -2)
            return nMeasure;
        const int nSlots = m_pLayout->GetShownSlotCount();
        int nSlot = 1;
        // Each slot that ends in a tie adds a measure, and the first that does not ends the
        // search. From measure 8, with slot 1 tied and slot 2 not, the result is 9. When the whole
        // run is tied, the outer loop lays out again from the new measure.
        while (nSlot <= nSlots && LastNodeTiedOn(m_pLayout->GetSlot(nSlot), m_pLayout->GetRowCount())) {
            ++nMeasure;
            ++nSlot;
        }
        if (nSlot <= nSlots)
            return nMeasure;
    }
}

void CStaffView::JustifySystem(int nWidth)
{
    // Takes the shown slot count, so LimitShownSlots has to run first, or the measure that begins
    // the next system would be fitted in as well.
    m_pLayout->JustifySystem(m_pLayout->GetShownSlotCount(), nWidth);
}

// Leaves nFirst at the first measure not placed and y below the last system. A page that is merely
// full returns TRUE; FALSE means that the score cannot go on from nFirst.
BOOL CStaffView::PrintSystems(CDC* pDC, bool bDraw, int nPage, int& nFirst, int& nLast, CPoint origin, int& y,
                              int nWidth, int nBottom)
{
    CSeq* pSeq = GetSeq();
    if (!m_pPrint || !pSeq || !pSeq->GetMeterMap() || m_tracks.empty())
        return FALSE;
    CStaffPrintState& state = *m_pPrint;
    if (state.nLastMeasure == 0)
        state.nLastMeasure = FindLastMeasure();
    const CMeterMap& meters = *pSeq->GetMeterMap();
    const int g = m_fonts.GetLineGap();
    // A page passes here at least twice, and more often in a preview; insert reports a page
    // already in the set, so its message appears once.
    const auto warnOnce = [&](UINT nID, int nValue) {
        if (!state.warnedPages.insert(nPage).second)
            return;
        CString strText;
        strText.Format(LoadResString(nullptr, nID), nValue);
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION, nID);
    };
    int nSystem = 0;
    while (nFirst <= state.nLastMeasure) {
        m_pLayout->SetViewStartTime(meters.MbtToTicks(nFirst, 1, 0));
        m_pLayout->SetOpening(true);
        if (m_pLayout->LayoutMeasures(-1, nFirst, nWidth, &m_fonts) == -2)
            return FALSE;
        // The last measure laid out may reach past the width: it begins the next system.
        const int nCount = std::min(m_pLayout->GetShownSlotCount() - 1, state.nLastMeasure - nFirst + 1);
        const int nRows = m_pLayout->GetRowCount();
        const CStaffRow& lastRow = m_pLayout->GetRow(nRows - 1);
        const int nHeight = lastRow.y + lastRow.nSpaceBelow + (lastRow.IsOneLine() ? 0 : 4 * g);
        // nCount never exceeds the measures left: five slots from measure 38 of 40 give min(4, 3)
        // = 3. With a single slot it is 0, because that measure alone overruns the width.
        if (nCount <= 0) {
            warnOnce(IDS_STAFF_MEASURE_TOO_WIDE, nFirst);
            return FALSE;
        }
        if (y + nHeight > nBottom) {
            if (nSystem == 0) {
                warnOnce(IDS_STAFF_STAVES_DO_NOT_FIT, nRows);
                return FALSE;
            }
            break;
        }
        const int nTop = nSystem > 0 ? static_cast<int>(std::lround(3 * state.dShare)) : 0;
        const int nSpread = static_cast<int>(std::lround(2 * state.dShare * (nRows - 1)));
        if (bDraw) {
            m_pLayout->LimitShownSlots(nCount);
            JustifySystem(nWidth);
            // Each row's shift is rounded from its total, not summed from rounded steps, so errors
            // do not build up: a share of 20 moves row 1 by 40 and row 2 by 80.
            for (int nRow = 1; nRow < nRows; ++nRow)
                m_pLayout->GetRow(nRow).y += static_cast<int>(std::lround(2 * state.dShare * nRow));
            CStaffDrawing drawing(*m_pLayout, m_fonts);
            drawing.SetEndsScore(nFirst + nCount - 1 >= state.nLastMeasure);
            const CPoint oldOrigin = pDC->SetViewportOrg(origin.x, y + nTop);
            drawing.Render(*pDC, CRect(0, 0, nWidth, nHeight + nSpread), m_nNow);
            pDC->SetViewportOrg(oldOrigin.x, oldOrigin.y);
        }
        y += nTop + nHeight + nSpread;
        nLast = nFirst + nCount - 1;
        nFirst += nCount;
        state.nSystemsPlaced = ++nSystem;
        state.nSystemHeight = nHeight;
    }
    return TRUE;
}

// OnBeginPrinting calls this too after a failure; a second call finds m_pPrint null and does
// nothing.
void CStaffView::OnEndPrinting(CDC*, CPrintInfo*)
{
    if (!m_pPrint)
        return;
    m_pLayout->SetPrinting(false);
    m_pLayout->SetOpening(m_pPrint->bSavedOpening);
    m_pLayout->SetViewStartTime(m_pPrint->nSavedStart);
    m_pLayout->SetScrollY(m_nScrollY);
    m_pPrint.reset();
    // m_fonts still holds the job's sizes, and the layout needs the screen's, so the rebuild comes
    // before Relayout.
    RebuildFonts();
    m_bPaintSuppressed = false;
    if (Relayout())
        Repaint();
}
