/*
 * Runs a pane of track strips: it keeps the strips, scrolls and sizes them, moves the focus
 * between them and refreshes their meters. m_allStrips holds every strip by key and
 * m_visibleStrips the ones not hidden; after a change of visibility RebuildVisibleStrips must run
 * before the scroll bar and the layout are updated. For the meters, a timer on the schedule thread
 * only posts a message, and the pane's window procedure then refreshes the strips under the pane's
 * lock. The refresh must not be started or stopped while that lock is held. RebuildStrips replaces
 * all strips in a fixed order, keeping their parameter connections alive meanwhile.
 */
#include "trackview/ui/TVBaseView.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "automation/StripControl.h"
#include "commands/ui/ShowTracksDlg.h"
#include "editing/BaseDocument.h"
#include "platform/audioengine/ParamConnection.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "trackview/StripGeometry.h"
#include "trackview/ui/TVStripBase.h"
#include "uikit/ui/BaseApp.h"

namespace {

std::set<CTVBaseView*>& AllPanes()
{
    // A static inside the function is made on first use, so a pane constructed during program
    // start still finds the set ready.
    static std::set<CTVBaseView*> s_panes;
    return s_panes;
}

// How many pane locks this thread holds: the refresh is never started or stopped under one,
// since the schedule thread takes its table lock before a pane's lock.
thread_local int t_nPaneLocksHeld = 0;

// Locks a pane and counts the lock for this thread, so that StartRefresh and StopRefresh can
// assert that none is held. The mutex is recursive, and nested locks count separately: two levels
// give 2. A lock taken directly on the mutex is not counted.
class CPaneLock
{
public:
    explicit CPaneLock(std::recursive_mutex& lock) : m_guard(lock) { ++t_nPaneLocksHeld; }
    ~CPaneLock() { --t_nPaneLocksHeld; }
    CPaneLock(const CPaneLock&) = delete;
    CPaneLock& operator=(const CPaneLock&) = delete;

private:
    std::lock_guard<std::recursive_mutex> m_guard;
};

bool IsShiftDown()
{
    // GetKeyState sets the high bit of its short result while the key is down, which makes the
    // value negative.
    return GetKeyState(VK_SHIFT) < 0;
}

// Gives the strip's top in the pane's client coordinates, the form RecalcStripLayout is given for
// a layout that starts at this strip.
int StripTop(CTVStripBase* pStrip, CWnd* pPane)
{
    CRect rc;
    pStrip->GetWindowRect(&rc);
    pPane->ScreenToClient(&rc);
    return rc.top;
}

}  // namespace

CTVBaseView::CTVBaseView()
{
    AllPanes().insert(this);
}

CTVBaseView::~CTVBaseView()
{
    // A pane deleted without its window's destruction must not stay with the schedule thread.
    StopRefresh();
    // Strips are deleted only after the refresh has stopped, so no tick can ask for a redraw of
    // strips that are going away.
    DeleteAllStrips();
    ReleaseHeldConnections();
    AllPanes().erase(this);
}

const std::set<CTVBaseView*>& CTVBaseView::GetAllPanes()
{
    return AllPanes();
}

CBaseDocument* CTVBaseView::GetBaseDocument() const
{
    // Null when there is no document or when it is not a CBaseDocument, so callers have to check.
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

BOOL CTVBaseView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = RegisterControlClass("CTVBaseView", CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    // Keeps the background fill in OnDraw from painting over the strips, which are child windows.
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

void CTVBaseView::OnDraw(CDC* pDC)
{
    pDC->FillSolidRect(&m_rcStripArea, GetSysColor(COLOR_BTNFACE));
}

void CTVBaseView::DrawLineUnderLastStrip(CDC* pDC)
{
    CTVStripBase* pLast = GetStrip(GetStripCount(false) - 1, false);
    if (!pLast || !pLast->IsWindowVisible())
        return;
    CRect rc;
    pLast->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // The line is left out when the row it belongs on falls outside the strip area, as when the
    // last strip reaches past the bottom.
    if (rc.bottom + 1 > m_rcStripArea.top && rc.bottom + 1 < m_rcStripArea.bottom)
        pDC->FillSolidRect(rc.left, rc.bottom + 1, rc.Width(), 1, RGB(0, 0, 0));
}

// Collections ------------------------------------------------------------------------------

void CTVBaseView::AddStrip(int nKey, CTVStripBase* pStrip)
{
    CPaneLock lock(m_lock);
    // A strip already stored under this key is replaced but not deleted. The new strip joins the
    // visible list only at the next RebuildVisibleStrips.
    m_allStrips[nKey] = pStrip;
    m_bAllInOrderStale = true;
}

// Forgets the strip without deleting it. It leaves both collections, and the active, remembered
// and resized pointers are cleared if they name it, so none of them dangles.
void CTVBaseView::DetachStrip(CTVStripBase* pStrip)
{
    CPaneLock lock(m_lock);
    for (auto it = m_allStrips.begin(); it != m_allStrips.end(); ++it)
        if (it->second == pStrip) {
            m_allStrips.erase(it);
            m_bAllInOrderStale = true;
            break;
        }
    std::erase(m_visibleStrips, pStrip);
    for (CTVStripBase** ppHeld : {&m_pActive, &m_pRemembered, &m_pResized})
        if (*ppHeld == pStrip)
            *ppHeld = nullptr;
}

int CTVBaseView::GetStripCount(bool bAll) const
{
    return static_cast<int>(bAll ? m_allStrips.size() : m_visibleStrips.size());
}

CTVStripBase* CTVBaseView::GetStrip(int nIndex, bool bAll) const
{
    // Also covers an empty pane and the -1 that a failed search returns, so callers may pass such
    // an index and get null.
    if (nIndex < 0 || nIndex >= GetStripCount(bAll))
        return nullptr;
    if (!bAll)
        return m_visibleStrips[static_cast<size_t>(nIndex)];
    CPaneLock lock(m_lock);
    // A map has no access by position, so its strips are copied in key order into a vector when
    // first asked for after a change. Code that changes m_allStrips must set the stale flag, or
    // this returns strips that are gone.
    if (m_bAllInOrderStale) {
        m_allInOrder.clear();
        m_allInOrder.reserve(m_allStrips.size());
        for (const auto& [nKey, pStrip] : m_allStrips)
            m_allInOrder.push_back(pStrip);
        m_bAllInOrderStale = false;
    }
    return m_allInOrder[static_cast<size_t>(nIndex)];
}

int CTVBaseView::GetStripHeight(int nIndex, bool bEvenIfHidden) const
{
    CTVStripBase* pStrip = GetStrip(nIndex, true);
    // A hidden strip counts as height 0 unless the caller asks for its height all the same.
    if (!pStrip || (!bEvenIfHidden && !pStrip->IsVisibleStrip()))
        return 0;
    SIZE size;
    pStrip->GetSize(&size);
    return size.cy;
}

int CTVBaseView::IndexOfStrip(const CTVStripBase* pStrip, bool bInVisible) const
{
    if (!pStrip)
        return -1;
    if (bInVisible) {
        const auto it = std::find(m_visibleStrips.begin(), m_visibleStrips.end(), pStrip);
        return it == m_visibleStrips.end() ? -1 : static_cast<int>(it - m_visibleStrips.begin());
    }
    // The position in key order matches the index GetStrip takes with bAll set, so the two can be
    // used together.
    int i = 0;
    for (const auto& [nKey, pEach] : m_allStrips) {
        if (pEach == pStrip)
            return i;
        ++i;
    }
    return -1;
}

BOOL CTVBaseView::IsStripFullyShown(CTVStripBase* pStrip) const
{
    // A strip that is not in the visible list has index -1 and fails the comparison here, as does
    // one scrolled off above the first shown strip.
    if (!pStrip || IndexOfStrip(pStrip, true) < m_nFirstShown || !pStrip->IsWindowVisible())
        return FALSE;
    CRect rcStrip;
    pStrip->GetWindowRect(&rcStrip);
    CRect rcArea = m_rcStripArea;
    // Window rectangles are in screen coordinates, so the strip area is converted before the two
    // are compared.
    ClientToScreen(&rcArea);
    return rcStrip.top >= rcArea.top && rcStrip.bottom <= rcArea.bottom && rcStrip.left >= rcArea.left &&
           rcStrip.right <= rcArea.right;
}

BOOL CTVBaseView::IsStripOnScreen(CTVStripBase* pStrip) const
{
    if (!pStrip || !pStrip->IsWindowVisible())
        return FALSE;
    CRect rcStrip;
    pStrip->GetWindowRect(&rcStrip);
    CRect rcArea = m_rcStripArea;
    ClientToScreen(&rcArea);
    // A part of the strip is enough here, but one that merely touches an edge of the area does not
    // count. The horizontal position is not tested.
    return rcStrip.bottom > rcArea.top && rcStrip.top < rcArea.bottom;
}

void CTVBaseView::RebuildVisibleStrips()
{
    CPaneLock lock(m_lock);
    m_visibleStrips.clear();
    for (const auto& [nKey, pStrip] : m_allStrips) {
        // A null entry ends the walk, and strips with later keys are left out.
        if (!pStrip)
            break;
        if (pStrip->IsVisibleStrip())
            m_visibleStrips.push_back(pStrip);
    }
    // Strips that became visible show current values.
    if (m_bStripsReady)
        for (CTVStripBase* pStrip : m_visibleStrips)
            pStrip->SetNowTime(-1);
}

void CTVBaseView::SetStripAreaOrigin(int nLeft, int nTop)
{
    m_rcStripArea.left = nLeft;
    m_rcStripArea.top = nTop;
}

std::vector<int> CTVBaseView::VisibleHeights() const
{
    std::vector<int> heights;
    heights.reserve(m_visibleStrips.size());
    for (CTVStripBase* pStrip : m_visibleStrips) {
        SIZE size;
        pStrip->GetSize(&size);
        heights.push_back(size.cy);
    }
    return heights;
}

// Fills two lists in step: infos[i] describes strips[i]. Both are appended to, so they should be
// of equal length on entry.
void CTVBaseView::ListStrips(std::vector<CStripInfo>& infos, std::vector<CTVStripBase*>& strips) const
{
    for (const auto& [nKey, pStrip] : m_allStrips) {
        CStripInfo info;
        info.strText = pStrip->GetName();
        switch (pStrip->GetKind()) {
        case CTVStripBase::kMidiTrack: info.kind = CStripInfo::kMidiTrack; break;
        case CTVStripBase::kMainBus: info.kind = CStripInfo::kMainBus; break;
        case CTVStripBase::kAuxBus: info.kind = CStripInfo::kAuxBus; break;
        default: info.kind = CStripInfo::kAudioTrack; break;
        }
        info.bShown = pStrip->IsVisibleStrip();
        info.bSelected = pStrip->IsSelected();
        infos.push_back(info);
        strips.push_back(pStrip);
    }
}

// Scrolling --------------------------------------------------------------------------------

int CTVBaseView::ScrolledFirstShown(UINT nScrollCode, UINT nPos) const
{
    // The vertical scroll code is in the high byte; ScrollPageKeepingFocus packs it that way and
    // fills the low byte with 0xFF. A vertical code above SB_ENDSCROLL is no scroll request.
    const UINT nCode = HIBYTE(nScrollCode);
    if (nCode > SB_ENDSCROLL)
        return -1;
    // The lower limit of 0 keeps the range for std::clamp valid in an empty pane, where the count
    // less one would be -1.
    const int nLast = std::max(GetStripCount(false) - 1, 0);
    const int nTop = m_nFirstShown;
    int nNew = nTop;
    switch (nCode) {
    case SB_LINEUP: nNew = nTop - 1; break;
    case SB_LINEDOWN: nNew = nTop + 1; break;
    case SB_PAGEUP: nNew = GetPageUpIndex(nTop); break;
    case SB_PAGEDOWN: nNew = GetPageDownIndex(nTop); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nNew = static_cast<int>(nPos); break;
    case SB_TOP: nNew = 0; break;
    case SB_BOTTOM: nNew = nLast; break;
    default: break;
    }
    nNew = std::clamp(nNew, 0, nLast);
    // -1 tells the caller that nothing moves. With five strips and the last one on top, a line
    // down gives 5, is clamped to 4 and returns -1.
    return nNew == nTop ? -1 : nNew;
}

void CTVBaseView::ScrollPageKeepingFocus(bool bDown)
{
    // The focused control is noted before the scroll, and the like control of the new top strip
    // takes the focus afterwards.
    CTVControl* pFocus = m_pActive ? m_pActive->GetFocusControl() : nullptr;
    OnScroll(MAKEWORD(0xFF, bDown ? SB_PAGEDOWN : SB_PAGEUP), 0, TRUE);
    if (CTVStripBase* pTop = GetStrip(m_nFirstShown, false))
        FocusLikeControl(pTop, pFocus);
}

int CTVBaseView::GetPageDownIndex(int nStart) const
{
    CRect rc;
    GetClientRect(&rc);
    // The page is measured with the strips' real heights, since strips can differ in size and a
    // page is no fixed number of them. GetPageUpIndex and GetCenteringIndex do the same.
    return StripPageDownIndex(VisibleHeights(), nStart, rc.top, rc.bottom);
}

int CTVBaseView::GetPageUpIndex(int nEnd) const
{
    CRect rc;
    GetClientRect(&rc);
    return StripPageUpIndex(VisibleHeights(), nEnd, rc.top, rc.bottom);
}

int CTVBaseView::GetCenteringIndex(int nVisibleIndex) const
{
    CRect rc;
    GetClientRect(&rc);
    return StripCenteringIndex(VisibleHeights(), nVisibleIndex, rc.top, rc.bottom);
}

void CTVBaseView::ScrollStripIntoView(CTVStripBase* pStrip, bool bRemember)
{
    if (bRemember)
        m_pRemembered = GetStrip(m_nFirstShown, false);
    const int nIndex = IndexOfStrip(pStrip, true);
    // A hidden strip has no row to scroll to, so the pane stays where it is.
    if (nIndex >= 0)
        ScrollToRow(nIndex);
}

void CTVBaseView::ShowStrips(const std::vector<CShowEntry>& entries)
{
    CTVStripBase* pTop = GetStrip(m_nFirstShown, false);
    // With no top strip the number is -1, so no strip numbered 0 or more counts as lying above it
    // and m_nFirstShown is not adjusted.
    const int nTopObject = pTop ? pTop->GetObjectNumber() : -1;
    bool bChanged = false;
    for (const auto& [nKey, pStrip] : m_allStrips) {
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [pStrip = pStrip](const CShowEntry& e) { return e.pStrip == pStrip; });
        // Strips that are not listed, or already in the wanted state, are passed over, so
        // m_nFirstShown moves only for real changes. If the top strip is at row 3 and a hidden
        // strip above it is shown, the index becomes 4.
        if (it == entries.end() || it->bShow == static_cast<bool>(pStrip->IsVisibleStrip()))
            continue;
        // A strip above the top one keeps the same strip at the top.
        if (pStrip->GetObjectNumber() < nTopObject)
            m_nFirstShown += it->bShow ? 1 : -1;
        pStrip->SetVisible(it->bShow, false);
        bChanged = true;
    }
    if (!bChanged)
        return;
    // The visible list comes first, because the steps after it work with the new set of strips.
    RebuildVisibleStrips();
    UpdateStripScrollBar();
    RecalcStripLayout(true, 0, false);
}

// Active strip and keys --------------------------------------------------------------------

void CTVBaseView::SetActiveStrip(CTVStripBase* pStrip)
{
    if (m_pActive && m_pActive != pStrip)
        m_pActive->SetActive(false);
    if (pStrip && pStrip != m_pActive) {
        // The pointer is set before SetActive(true), so code reached from that call already finds
        // the new strip as the active one.
        m_pActive = pStrip;
        pStrip->SetActive(true);
    }
    // Takes care of null as well, which leaves the pane without an active strip.
    m_pActive = pStrip;
}

void CTVBaseView::ActivateVisibleStrip(int nVisibleIndex)
{
    if (CTVStripBase* pStrip = GetStrip(nVisibleIndex, false))
        SetActiveStrip(pStrip);
}

void CTVBaseView::FocusLikeControl(CTVStripBase* pStrip, CTVControl* pModel)
{
    if (!pStrip)
        return;
    // Without a model control the strip only becomes active, and the focus is not moved to one of
    // its controls.
    if (pModel)
        pStrip->FocusMatchingControl(pModel->GetParamKind(), pModel->GetIdentity(), pModel->GetParamIndex());
    SetActiveStrip(pStrip);
}

// The strip must not be null. Both callers return early for an empty pane and otherwise pass an
// index within range.
void CTVBaseView::ActivateAndReveal(CTVStripBase* pStrip, bool bFirstControl)
{
    if (!IsStripFullyShown(pStrip)) {
        // The scroll and the layout come before the focus, so that the control taking it is
        // already in view.
        ScrollStripIntoView(pStrip, false);
        RecalcStripLayout(false, 0, false);
    }
    if (bFirstControl)
        pStrip->FocusFirstControl();
    else
        pStrip->FocusLastControl();
    SetActiveStrip(pStrip);
}

void CTVBaseView::ActivateNextStrip(CTVStripBase* pFrom)
{
    const int nCount = GetStripCount(false);
    if (nCount == 0)
        return;
    const int nFrom = IndexOfStrip(pFrom, true);
    // Wraps from the last strip to the first: with four strips, index 3 leads to 0. A strip that
    // is not visible has index -1 and also leads to 0.
    ActivateAndReveal(GetStrip((nFrom + 1) % nCount, false), true);
}

void CTVBaseView::ActivatePreviousStrip(CTVStripBase* pFrom)
{
    const int nCount = GetStripCount(false);
    if (nCount == 0)
        return;
    const int nFrom = IndexOfStrip(pFrom, true);
    // Both the first strip and one that is not visible lead to the last. The focus goes to that
    // strip's last control, so that stepping backwards enters it from its end.
    ActivateAndReveal(GetStrip(nFrom <= 0 ? nCount - 1 : nFrom - 1, false), false);
}

void CTVBaseView::FocusControlInStrip(CTVStripBase* pFrom, const GUID& param, const GUID& typeId, int nIndex,
                                      bool bForward)
{
    const int nCount = GetStripCount(true);
    const int nFrom = IndexOfStrip(pFrom, false);
    if (nFrom < 0)
        return;
    // Steps around the ring of all strips. Going back, the count is added before the remainder is
    // taken, so that index 0 of 5 leads to 4 and not to a negative number.
    const auto step = [&](int i) { return bForward ? (i + 1) % nCount : (i + nCount - 1) % nCount; };
    int i = step(nFrom);
    // Looks for another visible strip first. If the walk returns to the start there is none, and
    // focus and active strip stay as they are.
    while (i != nFrom && !GetStrip(i, true)->IsVisibleStrip())
        i = step(i);
    if (i == nFrom)
        return;
    // Goes on from that strip until a visible one has a matching control and focuses it. If none
    // has, the walk ends at the starting strip, which is then made active again.
    while (i != nFrom) {
        CTVStripBase* pStrip = GetStrip(i, true);
        if (pStrip->IsVisibleStrip() && pStrip->FocusMatchingControl(param, typeId, nIndex))
            break;
        i = step(i);
    }
    CTVStripBase* pReached = GetStrip(i, true);
    SetActiveStrip(pReached);
    if (!IsStripFullyShown(pReached)) {
        ScrollStripIntoView(pReached, false);
        RecalcStripLayout(false, 0, false);
    }
}

void CTVBaseView::FocusControlInNextStrip(CTVStripBase* pFrom, const GUID& param, const GUID& typeId, int nIndex)
{
    FocusControlInStrip(pFrom, param, typeId, nIndex, true);
}

void CTVBaseView::FocusControlInPreviousStrip(CTVStripBase* pFrom, const GUID& param, const GUID& typeId, int nIndex)
{
    FocusControlInStrip(pFrom, param, typeId, nIndex, false);
}

// Border drag ------------------------------------------------------------------------------

CTVStripBase* CTVBaseView::BorderTarget(CTVStripBase* pStrip, bool bUpperBorder) const
{
    // The upper border of a strip belongs to the visible strip above it.
    CTVStripBase* pPrevious = nullptr;
    // Hidden strips are passed over when the strip above is tracked. The result is null for the
    // upper border of the first visible strip and for a strip that is not in the pane.
    for (const auto& [nKey, pEach] : m_allStrips) {
        if (pEach == pStrip)
            return bUpperBorder ? pPrevious : pStrip;
        if (pEach->IsVisibleStrip())
            pPrevious = pEach;
    }
    return nullptr;
}

void CTVBaseView::BeginStripResize(CTVStripBase* pStrip, POINT ptScreen, bool bUpperBorder)
{
    m_pResized = BorderTarget(pStrip, bUpperBorder);
    if (!m_pResized)
        return;
    // With the capture set, the pane keeps getting mouse moves while the pointer is over a strip
    // or outside the window.
    SetCapture();
    ScreenToClient(&ptScreen);
    // Each move is measured from the last one, so the start has to be in the same client
    // coordinates that OnMouseMove receives.
    m_nLastY = ptScreen.y;
    m_bBorderDrag = 1;
}

void CTVBaseView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (GetCapture() != this) {
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    if (!m_bBorderDrag || !m_pResized) {
        CView::OnMouseMove(nFlags, point);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    // The pointer counts as no lower than two pixels above the bottom of the client area: with a
    // bottom of 300, y is at most 298.
    const int y = std::min(static_cast<int>(point.y), static_cast<int>(rc.bottom) - 2);
    SIZE size;
    m_pResized->GetSize(&size);
    const int cy = DraggedStripHeight(size.cy, y - m_nLastY);
    if (cy != size.cy)
        m_pResized->SetSize(size.cx, cy);
    // The layout starts at the resized strip's own top, since the strips above it do not change
    // during the drag.
    RecalcStripLayout(true, StripTop(m_pResized, this), false);
    m_nLastY = y;
}

void CTVBaseView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bBorderDrag) {
        CView::OnLButtonUp(nFlags, point);
        return;
    }
    // Shift is tested when the button is released, not when the drag starts. This must come before
    // m_pResized is cleared, as the other selected strips take their size from it.
    if (m_pResized && IsShiftDown()) {
        SIZE size;
        m_pResized->GetSize(&size);
        ApplySizeToSelected(size.cx, size.cy, m_pResized);
    }
    ReleaseCapture();
    m_bBorderDrag = 0;
    m_pResized = nullptr;
    RecalcStripLayout(true, 0, false);
}

void CTVBaseView::ToggleStripSize(CTVStripBase* pStrip, bool bUpperBorder)
{
    CTVStripBase* pTarget = BorderTarget(pStrip, bUpperBorder);
    if (!pTarget)
        return;
    SIZE size;
    pTarget->GetSize(&size);
    // The height alone decides: a strip below kRestoreBelow is restored and a taller one is
    // minimized.
    if (size.cy < StripSize::kRestoreBelow)
        pTarget->RestoreSize();
    else
        pTarget->Minimize(true);
    if (IsShiftDown()) {
        // The size is read again because the first reading is from before the change, and the
        // other selected strips are to get the new one.
        pTarget->GetSize(&size);
        ApplySizeToSelected(size.cx, size.cy, pTarget);
    }
    RecalcStripLayout(true, StripTop(pTarget, this), false);
}

BOOL CTVBaseView::ShowResizeCursor(CTVStripBase* pStrip, int, int, bool bUpperBorder)
{
    // The first visible strip has none above it whose height its upper border could change, so no
    // sizing cursor is shown there. This agrees with BorderTarget.
    if (!pStrip || (bUpperBorder && IndexOfStrip(pStrip, true) == 0))
        return 0;
    ::SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    return 1;
}

void CTVBaseView::SetStripsNameWidth(int nWidth)
{
    for (const auto& [nKey, pStrip] : m_allStrips)
        pStrip->SetNameWidth(nWidth);
}

// Size and hints ---------------------------------------------------------------------------

void CTVBaseView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // Only the right and bottom edges follow the window; left and top are set by
    // SetStripAreaOrigin.
    m_rcStripArea.right = cx;
    m_rcStripArea.bottom = cy;
    UpdateStripScrollBar();
    const int nAreaHeight = m_rcStripArea.bottom - m_rcStripArea.top;
    for (const auto& [nKey, pStrip] : m_allStrips) {
        SIZE size;
        pStrip->GetSize(&size);
        // A maximized strip follows the height of the area and stays maximized. The other strips
        // take the new width and keep their height.
        if (pStrip->GetSizeState() == StripSize::kMaximized)
            pStrip->SetSize(cx, nAreaHeight, StripSize::kMaximized);
        else
            pStrip->SetSize(cx, size.cy);
    }
    RecalcStripLayout(true, 0, false);
}

void CTVBaseView::OnDestroy()
{
    CView::OnDestroy();
    UpdateMeterRefresh(false);
}

void CTVBaseView::SendHintToStrips(int nHint)
{
    for (const auto& [nKey, pStrip] : m_allStrips)
        pStrip->OnUpdateHint(nHint);
}

void CTVBaseView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    switch (lHint) {
    case kHintNowTime:
        if (m_bStripsReady) {
            // The time travels in the pointer argument itself, which does not point to an object.
            // The step through int32_t keeps the low 32 bits with their sign, so -1 arrives as -1.
            const long nNow = static_cast<long>(static_cast<int32_t>(reinterpret_cast<intptr_t>(pHint)));
            for (CTVStripBase* pStrip : m_visibleStrips)
                if (IsStripOnScreen(pStrip))
                    pStrip->SetNowTime(nNow);
        }
        break;
    case kHintAudioCompacted:
        Invalidate(TRUE);
        SendHintToStrips(static_cast<int>(lHint));
        break;
    case 5:
    // In an audio strip this hint makes UpdateOutputBus read the track's bus again.
    case 7:
    case 22:
        SendHintToStrips(static_cast<int>(lHint));
        break;
    case kHintGraphRebuilding:
        // The refresh stops before the strips drop their sources, and in the case below it starts
        // only after they have connected new ones.
        UpdateMeterRefresh(false);
        SendHintToStrips(kHintGraphRebuilding);
        break;
    case kHintGraphRebuilt:
        SendHintToStrips(kHintGraphRebuilt);
        UpdateMeterRefresh(true);
        break;
    default:
        break;
    }
}

// Meter refresh ----------------------------------------------------------------------------

void CTVBaseView::StartRefresh()
{
    assert(t_nPaneLocksHeld == 0);
    if (m_nRefreshTimer != 0)
        return;
    // A schedule thread set for this pane takes precedence over the shared one. StopRefresh makes
    // the same choice, so the pointer must not change while a timer runs.
    CScheduleThread& thread = m_pScheduleThread ? *m_pScheduleThread : GetScheduleThread();
    int nTimer = 0;
    if (thread.AddTimer(this, m_dwRefreshPeriod, nTimer))
        m_nRefreshTimer = nTimer;
}

BOOL CTVBaseView::StopRefresh()
{
    assert(t_nPaneLocksHeld == 0);
    if (m_nRefreshTimer == 0)
        return 0;
    CScheduleThread& thread = m_pScheduleThread ? *m_pScheduleThread : GetScheduleThread();
    // Waits for a tick in progress, so nothing runs for this pane once it returns.
    thread.RemoveTimer(m_nRefreshTimer);
    m_nRefreshTimer = 0;
    return 1;
}

void CTVBaseView::RefreshMeters()
{
    // The same lock that an audio strip holds while it changes meter sources, so a refresh sees
    // either the old source or the new one and never a half-done switch.
    CPaneLock lock(m_lock);
    for (CTVStripBase* pStrip : m_visibleStrips)
        if (pStrip->GetKind() != CTVStripBase::kMidiTrack && IsStripOnScreen(pStrip))
            pStrip->RefreshMeter();
}

void CTVBaseView::OnScheduleTimer(int)
{
    // Runs on the schedule thread and touches no strip. The exchange lets just one request wait at
    // a time: three ticks before the pane gets to answer post a single message.
    if (!m_bRefreshAsked.exchange(true))
        PostMessage(WM_THREADREDRAW);
}

LRESULT CTVBaseView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_THREADREDRAW)
        return CView::WindowProc(message, wParam, lParam);
    // Cleared before the refresh, so that a tick arriving during it can post the next request.
    m_bRefreshAsked = false;
    RefreshMeters();
    return 0;
}

void CTVBaseView::OnPlaybackStarted(CDocument* pDoc)
{
    for (CTVBaseView* pPane : AllPanes())
        if (pPane->GetDocument() == pDoc)
            pPane->UpdateMeterRefresh(true);
}

void CTVBaseView::ResetMeters(CDocument* pDoc)
{
    for (CTVBaseView* pPane : AllPanes()) {
        if (pPane->GetDocument() != pDoc)
            continue;
        // The meters are reset with the timer stopped, so no new redraw request arrives in
        // between; the refresh is then asked for again.
        pPane->StopRefresh();
        for (const auto& [nKey, pStrip] : pPane->m_allStrips)
            pStrip->ResetMeter();
        pPane->UpdateMeterRefresh(true);
    }
}

void CTVBaseView::OnTransportEvent(CBaseDocument* pDoc, ETransportEvent nEvent)
{
    // The two document classes are related only through the concrete document, so the cast is made
    // at run time, and an object that is not a CDocument is ignored.
    auto* pDocument = dynamic_cast<CDocument*>(pDoc);
    if (!pDocument)
        return;
    if (nEvent == kTransportPlayStarted || nEvent == kTransportRecordStarted)
        OnPlaybackStarted(pDocument);
    else
        ResetMeters(pDocument);
}

// Sizing all strips ------------------------------------------------------------------------

void CTVBaseView::RearrangeAllStrips()
{
    for (const auto& [nKey, pStrip] : m_allStrips) {
        pStrip->ArrangeControls();
        pStrip->Invalidate();
    }
}

void CTVBaseView::MinimizeAllStrips()
{
    for (const auto& [nKey, pStrip] : m_allStrips)
        pStrip->Minimize(false);
    RecalcStripLayout(true, 0, false);
}

void CTVBaseView::MaximizeAllStrips()
{
    for (const auto& [nKey, pStrip] : m_allStrips)
        pStrip->Maximize(false);
    RecalcStripLayout(true, 0, false);
}

void CTVBaseView::GrowStrips(double dFactor)
{
    const int nAreaHeight = m_rcStripArea.bottom - m_rcStripArea.top;
    for (const auto& [nKey, pStrip] : m_allStrips) {
        if (pStrip->GetSizeState() == StripSize::kMaximized)
            continue;
        SIZE size;
        pStrip->GetSize(&size);
        // The step is a share of the strip's own height but at least two pixels, so small strips
        // still grow: with a factor of 0.1, height 100 grows by 10 and height 15 by 2.
        const int d = std::max(static_cast<int>(size.cy * dFactor), 2);
        // A strip that would reach the height of the area is given exactly that height and marked
        // maximized, so that OnSize keeps it filling the pane.
        if (size.cy + d < nAreaHeight)
            pStrip->SetSize(size.cx, size.cy + d);
        else
            pStrip->SetSize(size.cx, nAreaHeight, StripSize::kMaximized);
    }
    ScrollToActiveStrip();
    RecalcStripLayout(true, 0, false);
}

void CTVBaseView::ShrinkStrips(double dFactor)
{
    for (const auto& [nKey, pStrip] : m_allStrips) {
        if (pStrip->GetSizeState() == StripSize::kMinimized)
            continue;
        SIZE size;
        pStrip->GetSize(&size);
        // The share is taken from the present height, so shrinking does not exactly undo growing:
        // with a factor of 0.1, 100 grows to 110 and shrinks back to 99.
        const int d = std::max(static_cast<int>(size.cy * dFactor), 2);
        if (size.cy - d > StripSize::kMinHeight)
            pStrip->SetSize(size.cx, size.cy - d);
        else
            pStrip->SetSize(size.cx, StripSize::kMinHeight, StripSize::kMinimized);
    }
    ScrollToActiveStrip();
    RecalcStripLayout(true, 0, false);
}

BOOL CTVBaseView::CanGrowStrips() const
{
    for (const auto& [nKey, pStrip] : m_allStrips) {
        if (!pStrip)
            break;
        // One strip that is not yet maximized is enough, which matches GrowStrips passing over the
        // maximized ones. CanShrinkStrips does the same for minimized strips.
        if (pStrip->GetSizeState() != StripSize::kMaximized)
            return TRUE;
    }
    return FALSE;
}

BOOL CTVBaseView::CanShrinkStrips() const
{
    for (const auto& [nKey, pStrip] : m_allStrips) {
        if (!pStrip)
            break;
        if (pStrip->GetSizeState() != StripSize::kMinimized)
            return TRUE;
    }
    return FALSE;
}

// Meter settings ---------------------------------------------------------------------------

void CTVBaseView::ForEachMeteredStrip(void (CTVStripBase::*pfnSet)(int), int nValue)
{
    // Calls through a member pointer still reach a virtual override, so an audio strip can store a
    // playback setting while it is armed. MIDI strips are left out.
    for (const auto& [nKey, pStrip] : m_allStrips)
        if (pStrip->GetKind() != CTVStripBase::kMidiTrack)
            (pStrip->*pfnSet)(nValue);
}

void CTVBaseView::SetMeterStyle(int nStyle)
{
    m_nMeterStyle = nStyle;
    ForEachMeteredStrip(&CTVStripBase::SetMeterStyle, nStyle);
}

void CTVBaseView::SetMeterMode(int nMode)
{
    m_nMeterMode = nMode;
    ForEachMeteredStrip(&CTVStripBase::SetMeterMode, nMode);
}

void CTVBaseView::SetMeterRange(int nDB)
{
    m_nMeterRange = nDB;
    ForEachMeteredStrip(&CTVStripBase::SetMeterRange, nDB);
}

void CTVBaseView::SetMeterLocation(int nLocation)
{
    m_nMeterLocation = nLocation;
    ForEachMeteredStrip(&CTVStripBase::SetMeterLocation, nLocation);
}

void CTVBaseView::OnUpdateMetersOn(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bMetersOn ? 1 : 0);
}

// Rebuild ----------------------------------------------------------------------------------

void CTVBaseView::HoldStripConnections()
{
    // The connections outlive their controls while the strips are made again; a binding still
    // waiting has none.
    for (const auto& [nKey, pStrip] : m_allStrips)
        for (CTVControl* pControl : pStrip->GetControls()) {
            IParamConnection* pConnection = nullptr;
            if (!pControl->HasDeferredBinding() && SUCCEEDED(pControl->GetConnection(&pConnection)) && pConnection)
                m_heldConnections.push_back(pConnection);
        }
}

void CTVBaseView::ReleaseHeldConnections()
{
    for (IParamConnection* pConnection : m_heldConnections)
        pConnection->Release();
    // Clearing the list keeps a second call, such as the one in the destructor, from releasing the
    // same references again.
    m_heldConnections.clear();
}

void CTVBaseView::DeleteAllStrips()
{
    std::map<int, CTVStripBase*> strips;
    {
        // The strips are taken out under the lock but destroyed outside it. Destroying an audio
        // strip's window can make the track view stop its refresh, and that must not happen under
        // a pane lock.
        CPaneLock lock(m_lock);
        strips.swap(m_allStrips);
        m_bAllInOrderStale = true;
        m_visibleStrips.clear();
    }
    // These point at strips about to be deleted, so they are cleared before the first one goes.
    m_pActive = nullptr;
    m_pRemembered = nullptr;
    m_pResized = nullptr;
    for (const auto& [nKey, pStrip] : strips) {
        if (pStrip->GetSafeHwnd())
            pStrip->DestroyWindow();
        delete pStrip;
    }
}

void CTVBaseView::MakeStrips()
{
    m_bMakingStrips = true;
    // CreateStrips reads the strips' saved state from this stream, so it has to start at the
    // beginning each time.
    m_stateStream.SeekToBegin();
    CreateStrips(&m_stateStream);
    m_bMakingStrips = false;
}

void CTVBaseView::RebuildStrips()
{
    // While this is off, time hints are ignored and RebuildVisibleStrips does not send the new
    // strips a time. It is set again only when everything is in place.
    m_bStripsReady = 0;
    UpdateMeterRefresh(false);
    // Must come before the strips are deleted, since the connections are fetched through their
    // controls. They are released only after the new strips have been made and could bind to the
    // same parameters.
    HoldStripConnections();
    DeleteAllStrips();
    MakeStrips();
    RebuildVisibleStrips();
    ReleaseHeldConnections();
    RecalcStripLayout(false, 0, false);
    UpdateStripScrollBar();
    m_bStripsReady = 1;
}
