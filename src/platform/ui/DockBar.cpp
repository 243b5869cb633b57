/*
 * Keeps docked bars in one flat list, with null entries as row breaks, and turns that list into
 * window positions. Docking and removing change the list, the parent and the styles; the bars are
 * moved only when CalcFixedLayout runs. Docking at a rectangle compares it with where the bars are
 * on screen, so it depends on an earlier layout having placed them. RowRanges gives the layout and
 * the docking search the same view of the rows.
 */
#include "platform/ui/DockBar.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/ui/CFrameWnd.h"

namespace {

// The rows of a dock bar as index ranges [first, last) into its bars.
std::vector<std::pair<size_t, size_t>> RowRanges(const std::vector<CControlBar*>& bars)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t nFirst = 0;
    // Runs one past the end so that the last row, which has no break after it, is closed too. {A,
    // B, null, C} gives [0, 2) and [3, 4).
    for (size_t i = 0; i <= bars.size(); ++i) {
        if (i == bars.size() || !bars[i]) {
            if (i > nFirst)
                ranges.emplace_back(nFirst, i);
            nFirst = i + 1;
        }
    }
    return ranges;
}

} // namespace

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating)
{
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The docked bars draw their own borders.
    return CreateBar(nullptr, dwStyle & ~CBRS_BORDER_ANY, pParentWnd, nID);
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // The docked bars, its children, update themselves.
}

int CDockBar::GetDockedCount() const
{
    return static_cast<int>(std::count_if(m_arrBars.begin(), m_arrBars.end(), [](CControlBar* p) { return p != nullptr; }));
}

int CDockBar::GetDockedVisibleCount() const
{
    return static_cast<int>(
        std::count_if(m_arrBars.begin(), m_arrBars.end(), [](CControlBar* p) { return p && p->IsVisible(); }));
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    LONG nAcross = 0;
    LONG nLongest = 0;
    for (const auto& [nFirst, nLast] : RowRanges(m_arrBars)) {
        // Every visible bar in a row gets the row's full thickness, which is known only once all
        // are measured; the sizes are kept for a second pass that moves the windows.
        std::vector<std::pair<CControlBar*, CSize>> row;
        LONG nThickness = 0;
        for (size_t i = nFirst; i < nLast; ++i) {
            if (!m_arrBars[i]->IsVisible())
                continue;
            const CSize size = m_arrBars[i]->CalcFixedLayout(FALSE, bHorz);
            row.emplace_back(m_arrBars[i], size);
            nThickness = std::max<LONG>(nThickness, bHorz ? size.cy : size.cx);
        }
        // For horizontal bars of 100 x 20 and 60 x 30 the thickness is 30: the first goes to x 0,
        // the second to x 100, both 30 high, and the next row starts 30 further down. A row with
        // no visible bar adds nothing.
        LONG nAlong = 0;
        for (const auto& [pBar, size] : row) {
            const CRect rcBar = bHorz ? CRect(nAlong, nAcross, nAlong + size.cx, nAcross + nThickness)
                                      : CRect(nAcross, nAlong, nAcross + nThickness, nAlong + size.cy);
            pBar->MoveWindow(&rcBar);
            nAlong += bHorz ? size.cx : size.cy;
        }
        nLongest = std::max(nLongest, nAlong);
        nAcross += nThickness;
    }
    const LONG nLength = bStretch ? 32767 : nLongest;
    return bHorz ? CSize(nLength, nAcross) : CSize(nAcross, nLength);
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (!pBar || !m_hWnd)
        return;
    // A bar already here is only taken out of the list. RemoveControlBar would ask the mini frame
    // to close if this floating dock bar became empty, though the bar is about to return. Either
    // way the bar is gone before the row indexes are worked out.
    if (pBar->m_pDockBar && pBar->m_pDockBar != this)
        pBar->m_pDockBar->RemoveControlBar(pBar);
    else
        EraseBar(pBar);

    std::vector<CControlBar*>& rows = m_arrBars;
    bool bPlaced = false;
    if (lpRect) {
        // Rows are told apart by where their shown bars are now.
        const bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        const LONG nAcross = bHorz ? lpRect->top : lpRect->left;
        const LONG nAlong = bHorz ? lpRect->left : lpRect->top;
        for (const auto& [nFirst, nLast] : RowRanges(rows)) {
            LONG nLow = std::numeric_limits<LONG>::max();
            LONG nHigh = std::numeric_limits<LONG>::min();
            for (size_t i = nFirst; i < nLast; ++i) {
                if (!rows[i]->IsVisible())
                    continue;
                CRect rc;
                rows[i]->GetWindowRect(&rc);
                nLow = std::min(nLow, bHorz ? rc.top : rc.left);
                nHigh = std::max(nHigh, bHorz ? rc.bottom : rc.right);
            }
            // A row with no visible bar still has its starting extremes and no place on screen to
            // compare with.
            if (nLow > nHigh)
                continue;
            if (nAcross < nLow) {
                // Lies before this row, so the bar and a break go in ahead of it. The ranges
                // describe the list before the insertion, so the search must end here.
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(nFirst), {pBar, nullptr});
                bPlaced = true;
                break;
            }
            // The far edge belongs to the next row: with rows at 100 to 130 and 130 to 150, a top
            // of 130 joins the second, and 150 finds no row and makes a new last one.
            if (nAcross < nHigh) {
                // With no visible bar further along, the new one goes at the row's end, ahead of
                // the break.
                size_t nAt = nLast;
                for (size_t i = nFirst; i < nLast; ++i) {
                    CRect rc;
                    rows[i]->GetWindowRect(&rc);
                    if (rows[i]->IsVisible() && (bHorz ? rc.left : rc.top) > nAlong) {
                        nAt = i;
                        break;
                    }
                }
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(nAt), pBar);
                bPlaced = true;
                break;
            }
        }
    }
    if (!bPlaced) {
        if (!rows.empty())
            rows.push_back(nullptr);
        rows.push_back(pBar);
    }

    pBar->m_pDockBar = this;
    pBar->m_nDockBarID = static_cast<UINT>(GetDlgCtrlID());
    pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY)
                      | (m_bFloating ? CBRS_FLOATING : 0);
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    pBar->Invalidate();
}

void CDockBar::RemoveControlBar(CControlBar* pBar)
{
    if (!EraseBar(pBar))
        return;
    if (pBar->m_pDockBar == this)
        pBar->m_pDockBar = nullptr;
    // The close is posted, not sent, so a caller moving the bar to another dock bar can give it
    // its new parent before the mini frame handles the message.
    if (m_bFloating && m_arrBars.empty()) {
        if (CWnd* pMiniFrame = GetParent())
            pMiniFrame->PostMessage(WM_CLOSE);
    }
}

bool CDockBar::EraseBar(CControlBar* pBar)
{
    const auto it = std::find(m_arrBars.begin(), m_arrBars.end(), pBar);
    if (it == m_arrBars.end())
        return false;
    m_arrBars.erase(it);
    // No row break is left at either end or doubled.
    std::vector<CControlBar*> kept;
    // Taking B from {A, null, B, null, C} leaves two breaks together; one is dropped, giving {A,
    // null, C}.
    for (CControlBar* pEntry : m_arrBars) {
        if (!pEntry && (kept.empty() || !kept.back()))
            continue;
        kept.push_back(pEntry);
    }
    if (!kept.empty() && !kept.back())
        kept.pop_back();
    m_arrBars = std::move(kept);
    return true;
}

void CDockBar::PostNcDestroy()
{
    // Must stay the last statement, as no member may be touched afterwards.
    delete this;
}
