// The proportional group and the radio ring of a widget. Both are rings closed through the
// members' next pointers; a widget alone points to itself.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "panels/Widget.h"
#include "panels/WidgetCtl.h"

namespace {

// Ranges may span the whole 32-bit range, so a span and a distance are each up to 33 bits and
// their product up to 66: it is taken in 128 bits, divided with truncation toward zero, and
// only the result is brought back into 32 bits.
int MulDivTruncate(std::int64_t nBase, std::int64_t nFactor, std::int64_t nNumerator,
                   std::int64_t nDenominator)
{
    const __int128 n = nBase + static_cast<__int128>(nFactor) * nNumerator / nDenominator;
    return static_cast<int>(std::clamp<__int128>(n, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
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

bool CWidget::RingContains(const CWidget* pStart, const CWidget* pWidget, RingLink next)
{
    const CWidget* p = pStart;
    do {
        if (p == pWidget)
            return true;
        p = p->*next;
    } while (p != pStart);
    return false;
}

int CWidget::RingSize(const CWidget* pStart, RingLink next)
{
    int n = 0;
    const CWidget* p = pStart;
    do {
        ++n;
        p = p->*next;
    } while (p != pStart);
    return n;
}

bool CWidget::RingRemove(CWidget* pStart, CWidget* pWidget, RingLink next)
{
    if (!pWidget || pWidget->*next == pWidget || !RingContains(pStart, pWidget, next))
        return false;
    CWidget* pBefore = pWidget->*next;
    while (pBefore->*next != pWidget)
        pBefore = pBefore->*next;
    pBefore->*next = pWidget->*next;
    pWidget->*next = pWidget;
    return true;
}

void CWidget::RingInsertAfter(CWidget* pAfter, CWidget* pWidget, RingLink next)
{
    if (pWidget == pAfter)
        return;
    pWidget->*next = pAfter->*next;
    pAfter->*next = pWidget;
}

BOOL CWidget::IsInGroup(const CWidget* pWidget) const
{
    return RingContains(this, pWidget, &CWidget::m_pGroupNext);
}

int CWidget::GroupSize() const
{
    return RingSize(this, &CWidget::m_pGroupNext);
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
                        : MulDivTruncate(pMember->m_nGroupLow, nSpan, Span(m_nGroupLow, nValue),
                                         nSelfSpan);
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
    RingInsertAfter(this, pWidget, &CWidget::m_pGroupNext);
    if (!bAlign || !pWidget->m_control)
        return;
    const int a = pWidget->m_control->GetRangeA();
    const int b = pWidget->m_control->GetRangeB();
    if (GroupSize() < 2) {
        pWidget->SetGroupRange(a, b);
        return;
    }
    // The joining widget's value keeps the same relative place as this widget's.
    const int nHigh =
        StoredValue() == m_nGroupLow
            ? b
            : MulDivTruncate(a, Span(m_nGroupLow, m_nGroupHigh), Span(a, pWidget->StoredValue()),
                             Span(m_nGroupLow, StoredValue()));
    pWidget->SetGroupRange(a, nHigh);
    Repin(kHighEnds);
}

void CWidget::LeaveGroup(CWidget* pWidget, BOOL bAdjust)
{
    CWidget* pRest = pWidget ? pWidget->m_pGroupNext : nullptr;
    if (!RingRemove(this, pWidget, &CWidget::m_pGroupNext))
        return;
    const int nOldLow = pWidget->m_nGroupLow;
    const int nOldHigh = pWidget->m_nGroupHigh;
    if (pWidget->m_control)
        pWidget->SetGroupRange(pWidget->m_control->GetRangeA(), pWidget->m_control->GetRangeB());
    if (!bAdjust || !pWidget->m_control)
        return;
    const int a = pWidget->m_control->GetRangeA();
    const int b = pWidget->m_control->GetRangeB();
    if (nOldLow == a || nOldLow == b)
        pRest->Repin(kLowEnds);
    if (nOldHigh == a || nOldHigh == b)
        pRest->Repin(kHighEnds);
    pRest->CheckGroupDirection();
}

// The member with the least room between its group end on one side and the control end
// there is pinned to that control end; every member's end on that side is then recomputed so
// that its value and other end still correspond to the pinned member's.
void CWidget::Repin(EGroupEnds ends)
{
    const bool bLows = ends == kLowEnds;
    // A member's control end on the chosen side of its group (its group may run either way).
    const auto controlEnd = [bLows](const CWidget* p) {
        const bool bAscending = p->m_nGroupLow < p->m_nGroupHigh;
        return bAscending == bLows ? p->m_control->GetMin() : p->m_control->GetMax();
    };
    const auto groupEnd = [bLows](CWidget* p) -> int& {
        return bLows ? p->m_nGroupLow : p->m_nGroupHigh;
    };
    CWidget* pPinned = nullptr;
    std::int64_t nLeastRoom = 0;
    CWidget* p = this;
    do {
        if (p->m_control && p->m_nGroupLow != p->m_nGroupHigh) {
            const std::int64_t nRoom = std::abs(Span(controlEnd(p), groupEnd(p)));
            // Ties go to the later member.
            if (!pPinned || nRoom <= nLeastRoom) {
                pPinned = p;
                nLeastRoom = nRoom;
            }
        }
        p = p->m_pGroupNext;
    } while (p != this);
    if (!pPinned)
        return;
    groupEnd(pPinned) = controlEnd(pPinned);
    // Measured from the end that stays: the high when the lows move, the low when the highs do.
    const auto fixedEnd = [bLows](const CWidget* q) {
        return bLows ? q->m_nGroupHigh : q->m_nGroupLow;
    };
    const std::int64_t nPinnedDistance = Span(fixedEnd(pPinned), pPinned->StoredValue());
    if (nPinnedDistance == 0)
        return;
    const std::int64_t nPinnedSpan = Span(fixedEnd(pPinned), groupEnd(pPinned));
    p = this;
    do {
        groupEnd(p) = MulDivTruncate(fixedEnd(p), nPinnedSpan, Span(fixedEnd(p), p->StoredValue()),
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
            const std::int64_t nControlSpan =
                Span(p->m_control->GetRangeA(), p->m_control->GetRangeB());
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

int CWidget::RadioSize() const
{
    return RingSize(this, &CWidget::m_pRadioNext);
}

void CWidget::JoinRadio(CWidget* pWidget)
{
    if (!pWidget)
        return;
    if (pWidget->m_pRadioNext != pWidget)
        pWidget->m_pRadioNext->LeaveRadio(pWidget);
    pWidget->m_nRadioRest = pWidget->StoredValue();
    RingInsertAfter(this, pWidget, &CWidget::m_pRadioNext);
}

void CWidget::LeaveRadio(CWidget* pWidget)
{
    RingRemove(this, pWidget, &CWidget::m_pRadioNext);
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
