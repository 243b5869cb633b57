// The proportional group and the radio ring of a widget. Both are rings closed through the
// members' next pointers; a widget alone points to itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "panels/Widget.h"
#include "panels/WidgetCtl.h"

namespace {

// Ranges may span the whole 32-bit range: products are taken in 64 bits, divided with
// truncation toward zero, and only the result is brought back into 32 bits.
int MulDivTruncate(std::int64_t nBase, std::int64_t nFactor, std::int64_t nNumerator, std::int64_t nDenominator)
{
    const std::int64_t n = nBase + nFactor * nNumerator / nDenominator;
    return static_cast<int>(
        std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::int64_t Span(int nFrom, int nTo)
{
    return static_cast<std::int64_t>(nTo) - nFrom;
}

int Sign(std::int64_t n)
{
    return (n > 0) - (n < 0);
}

}   // namespace

void CWidget::SetGroupRange(int nLow, int nHigh)
{
    m_nGroupLow = nLow;
    m_nGroupHigh = nHigh;
}

int CWidget::GetGroupMin() const
{
    return std::min(m_nGroupLow, m_nGroupHigh);
}

int CWidget::GetGroupMax() const
{
    return std::max(m_nGroupLow, m_nGroupHigh);
}

int CWidget::ClampToGroup(int nValue) const
{
    return std::clamp(nValue, GetGroupMin(), GetGroupMax());
}

BOOL CWidget::IsInGroup(const CWidget* pWidget) const
{
    const CWidget* p = this;
    do {
        if (p == pWidget)
            return TRUE;
        p = p->m_pGroupNext;
    } while (p != this);
    return FALSE;
}

int CWidget::GroupSize() const
{
    int n = 0;
    const CWidget* p = this;
    do {
        ++n;
        p = p->m_pGroupNext;
    } while (p != this);
    return n;
}

CWidget* CWidget::GroupPredecessor(const CWidget* pWidget) const
{
    CWidget* p = pWidget->m_pGroupNext;
    while (p->m_pGroupNext != pWidget)
        p = p->m_pGroupNext;
    return p;
}

void CWidget::GroupMove(int nValue, BOOL bForce, BOOL bSkipSelf)
{
    const std::int64_t nSelfSpan = Span(m_nGroupLow, m_nGroupHigh);
    CWidget* pMember = this;
    do {
        CWidget* pNext = pMember->m_pGroupNext;
        const bool bSkip = bSkipSelf && pMember == this;
        if (!bSkip && pMember->m_control && pMember->m_control->IsEnabled()) {
            const std::int64_t nSpan = Span(pMember->m_nGroupLow, pMember->m_nGroupHigh);
            int v = nSpan == 0 || nSelfSpan == 0
                        ? pMember->m_nGroupLow
                        : MulDivTruncate(pMember->m_nGroupLow, nSpan, Span(m_nGroupLow, nValue), nSelfSpan);
            v = pMember->ClampToControl(v);
            if (v != pMember->StoredValue() || bForce)
                pMember->SetValue(v, TRUE, this, bForce);
        }
        pMember = pNext;
    } while (pMember != this);
}

void CWidget::JoinGroup(CWidget* pWidget, BOOL bAlign)
{
    if (!pWidget)
        return;
    if (pWidget->m_pGroupNext != pWidget)
        pWidget->m_pGroupNext->LeaveGroup(pWidget, TRUE);
    pWidget->CheckGroupDirection();
    CheckGroupDirection();
    if (pWidget != this) {
        pWidget->m_pGroupNext = m_pGroupNext;
        m_pGroupNext = pWidget;
    }
    if (!bAlign || !pWidget->m_control)
        return;
    const int a = pWidget->m_control->GetRangeA();
    const int b = pWidget->m_control->GetRangeB();
    if (GroupSize() < 2) {
        pWidget->SetGroupRange(a, b);
        return;
    }
    // The joining widget's value keeps the same relative place as this widget's.
    const int nHigh = StoredValue() == m_nGroupLow
                          ? b
                          : MulDivTruncate(a, Span(m_nGroupLow, m_nGroupHigh), Span(a, pWidget->StoredValue()),
                                           Span(m_nGroupLow, StoredValue()));
    pWidget->SetGroupRange(a, nHigh);
    RepinHighs();
}

void CWidget::LeaveGroup(CWidget* pWidget, BOOL bAdjust)
{
    if (!pWidget || pWidget->m_pGroupNext == pWidget || !IsInGroup(pWidget))
        return;
    CWidget* pRest = pWidget->m_pGroupNext;
    GroupPredecessor(pWidget)->m_pGroupNext = pRest;
    pWidget->m_pGroupNext = pWidget;
    const int nOldLow = pWidget->m_nGroupLow;
    const int nOldHigh = pWidget->m_nGroupHigh;
    if (pWidget->m_control)
        pWidget->SetGroupRange(pWidget->m_control->GetRangeA(), pWidget->m_control->GetRangeB());
    if (!bAdjust || !pWidget->m_control)
        return;
    const int a = pWidget->m_control->GetRangeA();
    const int b = pWidget->m_control->GetRangeB();
    if (nOldLow == a || nOldLow == b)
        pRest->RepinLows();
    if (nOldHigh == a || nOldHigh == b)
        pRest->RepinHighs();
    pRest->CheckGroupDirection();
}

// The member nearest its control end on one side is pinned to that end; the others are
// recomputed so that each member's value still corresponds to the pinned member's.
void CWidget::RepinLows()
{
    CWidget* pPinned = nullptr;
    std::int64_t nLeastRoom = 0;
    CWidget* p = this;
    do {
        if (p->m_control && p->m_nGroupLow != p->m_nGroupHigh) {
            const int nEnd = p->m_nGroupLow < p->m_nGroupHigh ? p->m_control->GetMin() : p->m_control->GetMax();
            const std::int64_t nRoom = std::abs(Span(nEnd, p->m_nGroupLow));
            if (!pPinned || nRoom <= nLeastRoom) {
                pPinned = p;
                nLeastRoom = nRoom;
            }
        }
        p = p->m_pGroupNext;
    } while (p != this);
    if (!pPinned)
        return;
    pPinned->m_nGroupLow = pPinned->m_nGroupLow < pPinned->m_nGroupHigh ? pPinned->m_control->GetMin()
                                                                        : pPinned->m_control->GetMax();
    if (pPinned->StoredValue() == pPinned->m_nGroupHigh)
        return;
    const std::int64_t nPinnedSpan = Span(pPinned->m_nGroupLow, pPinned->m_nGroupHigh);
    const std::int64_t nPinnedDistance = Span(pPinned->StoredValue(), pPinned->m_nGroupHigh);
    p = this;
    do {
        p->m_nGroupLow = MulDivTruncate(p->m_nGroupHigh, -nPinnedSpan, Span(p->StoredValue(), p->m_nGroupHigh),
                                        nPinnedDistance);
        p = p->m_pGroupNext;
    } while (p != this);
}

void CWidget::RepinHighs()
{
    CWidget* pPinned = nullptr;
    std::int64_t nLeastRoom = 0;
    CWidget* p = this;
    do {
        if (p->m_control && p->m_nGroupLow != p->m_nGroupHigh) {
            const int nEnd = p->m_nGroupLow < p->m_nGroupHigh ? p->m_control->GetMax() : p->m_control->GetMin();
            const std::int64_t nRoom = std::abs(Span(p->m_nGroupHigh, nEnd));
            if (!pPinned || nRoom <= nLeastRoom) {
                pPinned = p;
                nLeastRoom = nRoom;
            }
        }
        p = p->m_pGroupNext;
    } while (p != this);
    if (!pPinned)
        return;
    pPinned->m_nGroupHigh = pPinned->m_nGroupLow < pPinned->m_nGroupHigh ? pPinned->m_control->GetMax()
                                                                         : pPinned->m_control->GetMin();
    if (pPinned->StoredValue() == pPinned->m_nGroupLow)
        return;
    const std::int64_t nPinnedSpan = Span(pPinned->m_nGroupLow, pPinned->m_nGroupHigh);
    const std::int64_t nPinnedDistance = Span(pPinned->m_nGroupLow, pPinned->StoredValue());
    p = this;
    do {
        p->m_nGroupHigh = MulDivTruncate(p->m_nGroupLow, nPinnedSpan, Span(p->m_nGroupLow, p->StoredValue()),
                                         nPinnedDistance);
        p = p->m_pGroupNext;
    } while (p != this);
}

void CWidget::CheckGroupDirection()
{
    bool bAnySameWay = false;
    bool bAnyOpposite = false;
    CWidget* p = this;
    do {
        if (p->m_control) {
            const std::int64_t nControlSpan = Span(p->m_control->GetRangeA(), p->m_control->GetRangeB());
            const int nDirection = Sign(Span(p->m_nGroupLow, p->m_nGroupHigh)) * Sign(nControlSpan);
            bAnySameWay |= nDirection > 0;
            bAnyOpposite |= nDirection < 0;
        }
        p = p->m_pGroupNext;
    } while (p != this);
    if (bAnySameWay || !bAnyOpposite)
        return;
    p = this;
    do {
        std::swap(p->m_nGroupLow, p->m_nGroupHigh);
        p = p->m_pGroupNext;
    } while (p != this);
}

// --- radio ------------------------------------------------------------------------------

bool CWidget::IsInRadio(const CWidget* pWidget) const
{
    const CWidget* p = this;
    do {
        if (p == pWidget)
            return true;
        p = p->m_pRadioNext;
    } while (p != this);
    return false;
}

int CWidget::RadioSize() const
{
    int n = 0;
    const CWidget* p = this;
    do {
        ++n;
        p = p->m_pRadioNext;
    } while (p != this);
    return n;
}

CWidget* CWidget::RadioPredecessor(const CWidget* pWidget) const
{
    CWidget* p = pWidget->m_pRadioNext;
    while (p->m_pRadioNext != pWidget)
        p = p->m_pRadioNext;
    return p;
}

void CWidget::JoinRadio(CWidget* pWidget)
{
    if (!pWidget)
        return;
    if (pWidget->m_pRadioNext != pWidget)
        pWidget->m_pRadioNext->LeaveRadio(pWidget);
    pWidget->m_nRadioRest = pWidget->StoredValue();
    if (pWidget != this) {
        pWidget->m_pRadioNext = m_pRadioNext;
        m_pRadioNext = pWidget;
    }
}

void CWidget::LeaveRadio(CWidget* pWidget)
{
    if (!pWidget || pWidget->m_pRadioNext == pWidget || !IsInRadio(pWidget))
        return;
    RadioPredecessor(pWidget)->m_pRadioNext = pWidget->m_pRadioNext;
    pWidget->m_pRadioNext = pWidget;
}

void CWidget::RadioReset()
{
    for (CWidget* p = m_pRadioNext; p != this; p = p->m_pRadioNext) {
        if (!p->m_control || !p->m_control->IsEnabled())
            continue;
        const int nRest = p->ClampToControl(p->m_nRadioRest);
        if (nRest != p->StoredValue())
            p->SetValue(nRest, TRUE, this, FALSE);
    }
}
