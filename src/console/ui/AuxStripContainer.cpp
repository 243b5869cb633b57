/*
 * Groups the aux strips of a console in one window and arranges them in equal cells, as large as
 * the widest and the tallest strip require. CreateControls makes and measures them in a single
 * stack; SetHeight later wraps that stack into columns once the row's height is known. The group
 * owns its strips and passes hints, refreshes, track changes and detaching on to each of them.
 * Strips have to be added before the first CreateControls, as later calls do not build any.
 */
#include "console/ui/AppStrips.h"

#include <algorithm>

#include "console/ui/ZentConsoleView.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"

CAuxStripContainer::CAuxStripContainer(CConsoleStripHost* pView) : CZentConsoleStrip(pView, kAuxGroupStrip)
{
    m_nWidth = CAuxStrip::kWidth;
}

CAuxStripContainer::~CAuxStripContainer()
{
    // The aux strips are child windows of the group: they go before the group's window.
    for (auto& pStrip : m_auxStrips) {
        if (pStrip->GetSafeHwnd())
            pStrip->DestroyWindow();
    }
}

// Takes ownership. The order of adding is also the order of layout and of moving from strip to
// strip.
void CAuxStripContainer::AddAuxStrip(std::unique_ptr<CAuxStrip> pStrip)
{
    m_auxStrips.push_back(std::move(pStrip));
}

BOOL CAuxStripContainer::CreateControls(BOOL bWithNameBox)
{
    // Read before the base class runs, so that only the first successful call goes on to build the
    // strips.
    const BOOL bCreated = IsCreated();
    if (!CZentConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    if (bCreated)
        return TRUE;
    // Made, measured, then stacked one under the other at the widest strip's width.
    for (auto& pStrip : m_auxStrips) {
        if (!pStrip->GetSafeHwnd() &&
            !pStrip->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, CAuxStrip::kWidth, 10), this, 0))
            return FALSE;
        pStrip->CreateControls(TRUE);
        pStrip->Move(2, 0, FALSE);   // measured as laid out
        m_nStripWidth = std::max(m_nStripWidth, pStrip->GetStripRect().Width());
        m_nStripHeight = std::max(m_nStripHeight, pStrip->GetStripRect().Height());
    }
    int y = GetColumnTop();
    // A second pass is needed because the common cell size is known only after the last strip has
    // been measured.
    for (auto& pStrip : m_auxStrips) {
        pStrip->MoveWindow(2, y, m_nStripWidth, pStrip->GetStripRect().Height(), FALSE);
        pStrip->Move(2, y, TRUE);
        // Steps by the tallest strip, not by this one: with heights of 90 and 110 the tops lie 110
        // apart.
        y += m_nStripHeight;
    }
    // The 5 pixels are 2 at the left and 3 at the right, the same margins that Arrange uses.
    m_nColumnsWidth = m_nStripWidth + 5;
    m_nColumnHeight = y;
    m_rcStrip.SetRect(0, 0, m_nColumnsWidth, m_nColumnHeight);
    FitWidth();
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_nColumnsWidth, m_nColumnHeight, FALSE);
    return TRUE;
}

int CAuxStripContainer::GetColumnTop()
{
    return GetControlsTop();
}

// The view reads the group's width straight after this call, so the columns must be settled before
// it returns.
void CAuxStripContainer::SetHeight(int nHeight)
{
    CZentConsoleStrip::SetHeight(nHeight);
    Arrange(nHeight);
}

// Fills columns from top to bottom, then to the right. With a top of 20, cells 100 high and a
// bottom of 250, strips stand at 20 and 120; the third would end at 320 and starts a new column at
// 20.
void CAuxStripContainer::Arrange(int nBottom)
{
    if (!IsCreated())
        return;
    const int nTop = GetColumnTop();
    int x = 2;
    int y = nTop;
    int nFirstColumnHeight = nTop;
    for (auto& pStrip : m_auxStrips) {
        // A strip that would stand past the bottom starts the next column, unless it is the
        // column's first (a row lower than one strip still shows it).
        if (y > nTop && y + m_nStripHeight > nBottom) {
            x += m_nStripWidth;
            y = nTop;
        }
        if (pStrip->GetSafeHwnd())
            pStrip->MoveWindow(x, y, m_nStripWidth, pStrip->GetStripRect().Height(), FALSE);
        pStrip->Move(x, y, FALSE);
        y += m_nStripHeight;
        // The first column decides the reported height. Later ones follow the same limit and
        // cannot hold more strips than it does.
        if (x == 2)
            nFirstColumnHeight = y;
    }
    m_nColumnsWidth = x + m_nStripWidth + 3;
    m_nColumnHeight = nFirstColumnHeight;
    m_rcStrip.right = m_rcStrip.left + m_nColumnsWidth;
    FitWidth();
    if (GetSafeHwnd()) {
        CRect rc;
        GetWindowRect(&rc);
        GetParent()->ScreenToClient(&rc);
        // The window keeps its place and takes the full row height, even where the columns end
        // higher up.
        MoveWindow(rc.left, rc.top, m_nColumnsWidth, nBottom, FALSE);
    }
}

// Gives the result of the last layout. The view takes the height from it only when no ordinary
// strip sets the row's height.
std::pair<int, int> CAuxStripContainer::GetFixedSize()
{
    return {m_nColumnsWidth, m_nColumnHeight};
}

void CAuxStripContainer::SetTrack(int nTrack)
{
    m_nReservedTrack = nTrack;
    for (auto& pStrip : m_auxStrips)
        pStrip->SetTrack(nTrack);
}

// Looks a strip up by its number, not by its place in the list. An unknown bus gives null, which
// GetAuxControl and GetAuxEffectsBin pass on.
CAuxStrip* CAuxStripContainer::GetAuxStrip(int nBus) const
{
    for (const auto& pStrip : m_auxStrips) {
        if (pStrip->GetStripNumber() == nBus)
            return pStrip.get();
    }
    return nullptr;
}

// There is no wrapping round: the neighbour beyond either end is null, as is that of a strip from
// outside the group.
CAuxStrip* CAuxStripContainer::GetNextAuxStrip(CAuxStrip* pStrip, BOOL bForward) const
{
    const auto it = std::find_if(m_auxStrips.begin(), m_auxStrips.end(),
                                 [pStrip](const auto& pEach) { return pEach.get() == pStrip; });
    if (it == m_auxStrips.end())
        return nullptr;
    if (bForward)
        return it + 1 != m_auxStrips.end() ? (it + 1)->get() : nullptr;
    return it != m_auxStrips.begin() ? (it - 1)->get() : nullptr;
}

CBaseConsoleControl* CAuxStripContainer::GetAuxControl(int nBus, int nControlId) const
{
    CAuxStrip* pStrip = GetAuxStrip(nBus);
    return pStrip ? pStrip->GetControl(nControlId) : nullptr;
}

CPatchPointCtrl* CAuxStripContainer::GetAuxEffectsBin(int nBus) const
{
    CAuxStrip* pStrip = GetAuxStrip(nBus);
    return pStrip ? pStrip->GetEffectsBin() : nullptr;
}

void CAuxStripContainer::OnUpdate(CWnd* pSender, LPARAM lHint, void* pHint)
{
    for (auto& pStrip : m_auxStrips)
        pStrip->OnUpdate(pSender, lHint, pHint);
    if (lHint == kHintRedraw) {
        RecheckDisplayColors();
        if (GetSafeHwnd())
            Invalidate(FALSE);
    }
}

// An empty group succeeds. The first strip that fails ends the run, and its error is returned.
HRESULT CAuxStripContainer::RefreshControls()
{
    HRESULT hr = S_OK;
    for (auto& pStrip : m_auxStrips) {
        hr = pStrip->RefreshControls();
        if (FAILED(hr))
            return hr;
    }
    return hr;
}

void CAuxStripContainer::ResetNowTime()
{
    CZentConsoleStrip::ResetNowTime();
    for (auto& pStrip : m_auxStrips)
        pStrip->ResetNowTime();
}

void CAuxStripContainer::AddControls(std::vector<CBaseConsoleControl*>& list)
{
    for (auto& pStrip : m_auxStrips)
        pStrip->AddControls(list);
}

void CAuxStripContainer::AddFaderControls(std::vector<CBaseConsoleControl*>& list)
{
    for (auto& pStrip : m_auxStrips)
        pStrip->AddFaderControls(list);
}

void CAuxStripContainer::DetachControls(BOOL bAll)
{
    for (auto& pStrip : m_auxStrips)
        pStrip->DetachControls(bAll);
}

void CAuxStripContainer::SetFocused(BOOL bFromLeft)
{
    if (m_auxStrips.empty()) {
        CZentConsoleStrip::SetFocused(bFromLeft);
        return;
    }
    CAuxStrip* pStrip = bFromLeft ? m_auxStrips.front().get() : m_auxStrips.back().get();
    // The window takes the focus first. SetFocused may hand it on to a child control, and a
    // SetFocus after that would take it away again.
    pStrip->SetFocus();
    pStrip->SetFocused(bFromLeft);
}
