/*
 * Flows a strip's controls into rows and works out which of them can be seen. After ResetLayout
 * the strip calls LayoutGroup once per group, handing the same cursor on; each placed control is
 * put into the reading-order list and widens the common bounds. Controls outside the current strip
 * layout are hidden and stay out of both.
 */
#include "automation/StripLayoutMgr.h"

#include <algorithm>
#include <iterator>

#include "automation/StripControl.h"

namespace {

bool InRect(const RECT& rc, const POINT& pt)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

}   // namespace

void CTVLayoutMgr::ResetLayout()
{
    m_laidOut.clear();
    m_bounds = RECT{};
}

int CTVLayoutMgr::UsableHeight() const
{
    SIZE client{};
    m_pStrip->GetClientSize(&client);
    // A client height of 100 with a meter of 20 leaves 100 - 20 - 2 = 78; with no meter and a
    // meter height of 0 it leaves 100 - 2 - 2 = 96.
    const int nMeter = m_pStrip->GetMeterHeight() + (m_pStrip->HasMeter() ? 0 : 2);
    return client.cy - nMeter - 2;
}

void CTVLayoutMgr::LayoutGroup(POINT* pCursor, const std::vector<CTVControl*>& controls, int nRowLimit,
                               int nColumnGap, int nRowGap, bool bWrapAsGroup, bool bNoWrap)
{
    const int nLayout = m_pStrip->GetStripLayout();
    std::vector<CTVControl*> shown;
    for (CTVControl* pControl : controls) {
        if (pControl->IsInLayout(nLayout)) {
            pControl->SetVisible(true, false);
            shown.push_back(pControl);
        } else {
            pControl->SetVisible(false, false);
            const POINT origin{0, 0};
            pControl->MoveTo(&origin, false);
        }
        pControl->UpdateToolRect();
    }

    RECT header{};
    m_pStrip->GetHeaderRect(&header);
    SIZE client{};
    m_pStrip->GetClientSize(&client);
    const int nUsable = UsableHeight();
    const bool bRoomBelowHeader = nUsable - (header.bottom - header.top) > CTVControl::GetMetrics().nCharHeight - 1;
    int nGroupWidth = 0;
    for (const CTVControl* pControl : shown)
        nGroupWidth += nColumnGap + pControl->GetSize().cx;

    for (size_t i = 0; i < shown.size(); ++i) {
        CTVControl* pControl = shown[i];
        const SIZE size = pControl->GetSize();
        // A control already at the left margin does not wrap, since that would only leave an empty
        // row. In group mode just the first control may wrap and the rest follow it.
        const bool bMayWrap = !bNoWrap && pCursor->x != kLeftMargin && (!bWrapAsGroup || i == 0);
        if (bMayWrap) {
            const int nWidth = bWrapAsGroup ? nGroupWidth : size.cx;
            const bool bInHeader = InRect(header, *pCursor);
            // With a client width of 100, a single control 40 wide stays on the row at x = 62 (102
            // < 103) and wraps at x = 63.
            const bool bNewRow = bInHeader ? bRoomBelowHeader || pCursor->x + nWidth >= nRowLimit + 3
                                           : pCursor->x + nWidth >= client.cx + 3;
            if (bNewRow) {
                pCursor->y = bInHeader ? header.bottom + nRowGap : pCursor->y + size.cy + nRowGap;
                pCursor->x = kLeftMargin;
            }
        }
        pControl->MoveTo(pCursor, false);
        pControl->SetPinned(InRect(header, *pCursor));
        const RECT& rc = pControl->GetRect();
        pCursor->x = rc.right + nColumnGap;
        // Up to 3 pixels may hang below the usable height. A control hidden here still counts in
        // the list and the bounds.
        pControl->SetVisible(rc.bottom - 3 <= nUsable, true);
        InsertInReadingOrder(pControl);
        if (m_laidOut.size() == 1) {
            m_bounds = rc;
        } else {
            m_bounds.left = std::min(m_bounds.left, rc.left);
            m_bounds.top = std::min(m_bounds.top, rc.top);
            m_bounds.right = std::max(m_bounds.right, rc.right);
            m_bounds.bottom = std::max(m_bounds.bottom, rc.bottom);
        }
    }
}

void CTVLayoutMgr::InsertInReadingOrder(CTVControl* pControl)
{
    const RECT& rc = pControl->GetRect();
    auto precedes = [&](const CTVControl* pListed) {
        const RECT& listed = pListed->GetRect();
        return listed.top < rc.top || (listed.top == rc.top && listed.left < rc.left);
    };
    // Searching from the back finds the last control that precedes this one; base() is the place
    // right after it, or the front when none precedes.
    const auto last = std::find_if(m_laidOut.rbegin(), m_laidOut.rend(), precedes);
    m_laidOut.insert(last.base(), pControl);
}

int CTVLayoutMgr::CountColumns(int nWidth, int nKind)
{
    const int nWide = CTVControl::GetMetrics().WideColumn();
    const int nFirst = nKind == 1 || nKind == 2 ? 1 : 2;
    const int nStep = nKind == 2 ? 1 : 2;
    // With a wide column of 20 and a width of 70, kind 2 gives 3, as 3 * 20 + 2 * 3 = 66 fits and
    // 89 does not; an even kind stops at 2.
    auto fits = [&](int n) { return n * nWide + (n - 1) * kColumnGap < nWidth; };
    if (!fits(nFirst))
        return nFirst - nStep;
    int n = nFirst;
    // A zero-width column (no font yet) fits any count; the width bounds the search then.
    while (fits(n + nStep) && n + nStep <= std::max(nWidth, 1))
        n += nStep;
    return n;
}
