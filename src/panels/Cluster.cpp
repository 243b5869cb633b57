/*
 * Runs a tree of panel widgets by recursion: a cluster applies an operation to itself and hands it
 * to its children, which may be clusters again. The child list holds both ownership and stacking
 * order, so searches from index 0 meet the frontmost widget first. Geometry lives in the control
 * object: moving a cluster shifts its children by the distance its control moved, while growing to
 * fit children works upward through the parents. Adding or removing children recomputes the
 * enabled state from the panel's root, unless updates are suspended.
 */
#include "panels/Cluster.h"

#include <algorithm>

#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelWindow.h"
#include "panels/PanelDisplay.h"
#include "panels/PanelThread.h"
#include "platform/base/CRect.h"

namespace {

INormalizeRecorder* g_pNormalizeRecorder = nullptr;

}   // namespace

void SetNormalizeRecorder(INormalizeRecorder* pRecorder)
{
    // The raw pointer is kept until replaced, so a recorder must be uninstalled with null before
    // it is destroyed.
    AssertPanelThread();
    g_pNormalizeRecorder = pRecorder;
}

INormalizeRecorder* GetNormalizeRecorder()
{
    return g_pNormalizeRecorder;
}

CWCluster::CWCluster(CPanel* pPanel, CWCluster* pParent) : CWidget(pPanel, pParent)
{}

CWCluster::~CWCluster()
{
    // Must happen here, while m_children still exists, because children take themselves out of
    // that list as they die.
    DeleteChildren();
}

int CWCluster::Validate()
{
    for (int i = 0; i < m_children.GetCount(); ++i) {
        CWidget* pChild = m_children.GetAt(i);
        // A null entry, a child whose parent link names another cluster, or an invalid subtree
        // fails the whole check.
        if (!pChild || pChild->GetParent() != this || !pChild->Validate())
            return 0;
        // Comparing with later entries alone is enough to find a widget listed twice, which would
        // otherwise be deleted twice.
        for (int j = i + 1; j < m_children.GetCount(); ++j) {
            if (m_children.GetAt(j) == pChild)
                return 0;
        }
    }
    return 1;
}

CWidget* CWCluster::Clone(CWCluster* pParent)
{
    CWidget* pCopy = CWidget::Clone(pParent);
    auto* pCopyCluster = dynamic_cast<CWCluster*>(pCopy);
    if (!pCopyCluster)
        return pCopy;
    // Front first: each copy joins at the back, so the copies keep the originals' order.
    for (int i = 0; i < m_children.GetCount(); ++i)
        m_children.GetAt(i)->Clone(pCopyCluster);
    return pCopy;
}

void CWCluster::UpdateFromDocument(int nTo, int nFrom)
{
    CWidget::UpdateFromDocument(nTo, nFrom);
    for (int i = 0; i < m_children.GetCount(); ++i)
        m_children.GetAt(i)->UpdateFromDocument(nTo, nFrom);
}

void CWCluster::RecordValue(CSeq* pSeq, int nTime, CCommand* pCommand)
{
    CWidget::RecordValue(pSeq, nTime, pCommand);
    for (int i = 0; i < m_children.GetCount(); ++i)
        m_children.GetAt(i)->RecordValue(pSeq, nTime, pCommand);
}

void CWCluster::DeselectDescendants()
{
    CPanel* pPanel = GetPanel();
    for (int i = 0; i < m_children.GetCount(); ++i) {
        CWidget* pChild = m_children.GetAt(i);
        pChild->DeselectDescendants();
        // ToggleSelect would select an unselected widget, hence the test first. The cluster's own
        // selection is left alone.
        if (pPanel && pPanel->IsSelected(pChild))
            pPanel->ToggleSelect(pChild);
    }
}

void CWCluster::SetRect(int nLeft, int nTop, int nWidth, int nHeight)
{
    CWidgetCtl* pControl = GetControl();
    if (!pControl)
        return;
    int nOldX = 0, nOldY = 0;
    pControl->GetPos(nOldX, nOldY);
    pControl->SetRect(nLeft, nTop, nWidth, nHeight);
    // The position is read back because the control may not take the requested corner: a root
    // control stays at (0, 0), so its children must not shift.
    int nNewX = 0, nNewY = 0;
    pControl->GetPos(nNewX, nNewY);
    const int dx = nNewX - nOldX;
    const int dy = nNewY - nOldY;
    if ((dx == 0 && dy == 0) || (GetPanel() && GetPanel()->IsLeadingEdgeSizing()))
        return;
    for (int i = 0; i < m_children.GetCount(); ++i) {
        CWidget* pChild = m_children.GetAt(i);
        const CWidgetCtl* pChildControl = pChild->GetControl();
        if (!pChildControl)
            continue;
        const RECT& rect = pChildControl->GetPosition();
        // Size is kept and only the corner moves: when the cluster goes from (10, 10) to (30, 15),
        // a child at (20, 40) lands at (40, 45). A child cluster repeats this for its own
        // children.
        pChild->SetRect(rect.left + dx, rect.top + dy, rect.right - rect.left,
                        rect.bottom - rect.top);
    }
}

CWidget* CWCluster::FindFirstOf(CWidget* pA, CWidget* pB)
{
    // Descendants are searched before the cluster's own check, so when one argument lies inside
    // the other, the inner one is found first.
    for (int i = 0; i < m_children.GetCount(); ++i) {
        if (CWidget* pFound = m_children.GetAt(i)->FindFirstOf(pA, pB))
            return pFound;
    }
    return CWidget::FindFirstOf(pA, pB);
}

void CWCluster::SetVisible(BOOL bParentVisible)
{
    // Own state first, since the children are given the effective visibility that results from it.
    CWidget::SetVisible(bParentVisible);
    for (int i = 0; i < m_children.GetCount(); ++i)
        m_children.GetAt(i)->SetVisible(IsEffectivelyVisible());
}

int CWCluster::GetRect(RECT& rect) const
{
    if (m_children.GetCount() == 0)
        return 0;
    RECT united{};
    for (int i = 0; i < m_children.GetCount(); ++i) {
        if (const CWidgetCtl* pControl = m_children.GetAt(i)->GetControl()) {
            const RECT& childRect = pControl->GetPosition();
            // Children without a control are skipped. If the first is one of them, united is still
            // empty, and UnionRect ignores empty rectangles, so (0, 0) is not drawn into the
            // result.
            if (i == 0)
                united = childRect;
            else
                UnionRect(&united, &united, &childRect);
        }
    }
    rect = united;
    return 1;
}

CWidget* CWCluster::HitTest(int x, int y)
{
    const CWidgetCtl* pControl = GetControl();
    // A point outside the cluster ends the search here, so a child part that sticks out of its
    // cluster cannot be hit.
    if (!pControl || !pControl->IsVisible() || !PtInRect(&pControl->GetPosition(), POINT{x, y}))
        return nullptr;
    for (int i = 0; i < m_children.GetCount(); ++i) {
        if (CWidget* pHit = m_children.GetAt(i)->HitTest(x, y))
            return pHit;
    }
    return this;
}

CWCluster* CWCluster::FindClusterAt(int x, int y, BOOL bSkipSelected)
{
    const CWidgetCtl* pControl = GetControl();
    if (!pControl || !pControl->IsVisible() || !PtInRect(&pControl->GetPosition(), POINT{x, y}))
        return nullptr;
    // Tested before descending, so a selected cluster drops out with its whole subtree and an
    // enclosing cluster can answer instead.
    if (bSkipSelected && GetPanel() && GetPanel()->IsSelectedOrInside(this))
        return nullptr;
    for (int i = 0; i < m_children.GetCount(); ++i) {
        if (CWCluster* pFound = m_children.GetAt(i)->FindClusterAt(x, y, bSkipSelected))
            return pFound;
    }
    return this;
}

int CWCluster::Invalidate()
{
    int nEnabled = 0;
    for (int i = 0; i < m_children.GetCount(); ++i) {
        // No early exit: each child's call also updates that child's own subtree. With no children
        // the result stays 0.
        if (m_children.GetAt(i)->Invalidate())
            nEnabled = 1;
    }
    CWidgetCtl* pControl = GetControl();
    if (pControl && pControl->IsEnabled() != nEnabled) {
        pControl->SetEnabled(nEnabled);
        if (IPanelWindow* pWindow = GetPanel() ? GetPanel()->GetWindow() : nullptr)
            pWindow->InvalidatePanelRect(pControl->GetPosition(), TRUE);
    }
    return nEnabled;
}

CWidget* CWCluster::FindById(DWORD nId)
{
    if (CWidget* pFound = CWidget::FindById(nId))
        return pFound;
    for (int i = 0; i < m_children.GetCount(); ++i) {
        if (CWidget* pFound = m_children.GetAt(i)->FindById(nId))
            return pFound;
    }
    return nullptr;
}

void CWCluster::RegisterForCopy()
{
    CWidget::RegisterForCopy();
    for (int i = 0; i < m_children.GetCount(); ++i)
        m_children.GetAt(i)->RegisterForCopy();
}

void CWCluster::ResolveAfterRead()
{
    CWidget::ResolveAfterRead();
    for (int i = 0; i < m_children.GetCount(); ++i)
        m_children.GetAt(i)->ResolveAfterRead();
}

int CWCluster::GetChildIndex(const CWidget* pWidget) const
{
    int nIndex = -1;
    return m_children.Find(const_cast<CWidget*>(pWidget), nIndex) ? nIndex : -1;
}

void CWCluster::RevalidateRoot()
{
    CPanel* pPanel = GetPanel();
    // Starts at the root because a change in one cluster can alter the enabled state of every
    // ancestor.
    if (pPanel && !pPanel->IsUpdateSuspended() && pPanel->GetRoot())
        pPanel->GetRoot()->Invalidate();
}

void CWCluster::AddChild(CWidget* pWidget)
{
    // The parent link is not set here; Validate expects it to name this cluster already.
    // Duplicates are not refused either.
    if (!pWidget)
        return;
    m_children.InsertAt(m_children.GetCount(), pWidget);
    RevalidateRoot();
}

void CWCluster::RemoveChild(CWidget* pWidget)
{
    // The widget is only unlinked, not deleted; ownership passes to the caller.
    m_children.Remove(pWidget);
    RevalidateRoot();
}

void CWCluster::DeleteChildren()
{
    // Each child leaves the list as it is destroyed.
    while (m_children.GetCount() > 0) {
        const int nLast = m_children.GetCount() - 1;
        CWidget* pChild = m_children.GetAt(nLast);
        delete pChild;
        // Removes the entry if the destructor did not, so each round shortens the list and the
        // loop ends.
        if (m_children.GetCount() > nLast && m_children.GetAt(nLast) == pChild)
            m_children.RemoveAt(nLast);
    }
    RevalidateRoot();
}

int CWCluster::BringToFront(CWidget* pWidget)
{
    // In an empty cluster pBefore is null and nothing moves. A widget already in front returns 1
    // unchanged.
    return MoveBefore(pWidget, m_children.GetCount() > 0 ? m_children.GetAt(0) : nullptr);
}

int CWCluster::SendToBack(CWidget* pWidget)
{
    const int nIndex = GetChildIndex(pWidget);
    if (nIndex < 0)
        return 0;
    m_children.RemoveAt(nIndex);
    m_children.InsertAt(m_children.GetCount(), pWidget);
    return 1;
}

int CWCluster::MoveBefore(CWidget* pWidget, CWidget* pBefore)
{
    if (pWidget == pBefore)
        return GetChildIndex(pWidget) >= 0 ? 1 : 0;
    const int nIndex = GetChildIndex(pWidget);
    if (nIndex < 0 || GetChildIndex(pBefore) < 0)
        return 0;
    m_children.RemoveAt(nIndex);
    // The index is looked up after the removal, which may have shifted it: moving A before D in A
    // B C D finds D at 2, not 3, and gives B C A D.
    m_children.InsertAt(GetChildIndex(pBefore), pWidget);
    return 1;
}

void CWCluster::InvalidateOnWindow()
{
    CPanel* pPanel = GetPanel();
    IPanelWindow* pWindow = pPanel ? pPanel->GetWindow() : nullptr;
    if (pWindow && GetControl())
        pWindow->InvalidatePanelRect(GetControl()->GetPosition(), TRUE);
}

void CWCluster::NormalizeParent(BOOL bKeepSize)
{
    // The cluster only grows right and down, so its new rectangle covers the old one.
    if (m_children.GetCount() == 0 || bKeepSize) {
        // Leaving here also ends the walk upward: the parents are not resized.
        InvalidateOnWindow();
        return;
    }
    // Held locally so that both calls reach the same recorder, even if another is installed in
    // between.
    INormalizeRecorder* pRecorder = g_pNormalizeRecorder;
    if (pRecorder)
        pRecorder->RecordBefore(this);
    RECT united{};
    if (const CWidgetCtl* pControl = GetControl(); pControl && GetRect(united)) {
        const RECT bounds = pControl->GetPosition();
        // A child sticking out on the left gives a margin of 0, and one 40 pixels in gives 12.
        const int nMarginLeft =
            std::clamp(static_cast<int>(united.left - bounds.left), 0, kMaxNormalizeMargin);
        const int nMarginTop =
            std::clamp(static_cast<int>(united.top - bounds.top), 0, kMaxNormalizeMargin);
        // With bounds 10 to 110 and children from 15 to 130, the margin is 5 and the right edge
        // becomes 135; children ending at 90 would leave it at 110.
        const int nRight = std::max<int>(bounds.right, united.right + nMarginLeft);
        const int nBottom = std::max<int>(bounds.bottom, united.bottom + nMarginTop);
        // The corner is unchanged, so SetRect leaves the children where they are.
        SetRect(bounds.left, bounds.top, nRight - bounds.left, nBottom - bounds.top);
    }
    if (pRecorder)
        pRecorder->RecordAfter(this);
    if (CWCluster* pParent = GetParent())
        pParent->NormalizeParent(FALSE);
    InvalidateOnWindow();
}

CWClusterCtl::CWClusterCtl(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    m_bFrame = TRUE;
    m_bValueShown = FALSE;
    m_pCaptionFont = GetPanelValueFont();
    // A cluster made before it joins a parent (every new one) starts with the wallpaper as its
    // own background, so the tiling restarts at each cluster's corner.
    if (pWidget && !pWidget->GetParent()) {
        const CSharedBitmap& wallpaper = GetPanelSkin(EPanelSkin::kWallpaper);
        SetBackground(wallpaper, wallpaper.GetIdentity());
    }
}

void CWClusterCtl::SetRect(int x, int y, int nWidth, int nHeight)
{
    CPanel* pPanel = m_pWidget ? m_pWidget->GetPanel() : nullptr;
    if (pPanel && pPanel->GetRoot() == m_pWidget) {
        // Adding the offset to the size keeps the far edges: (8, 6) sized 200 by 100 becomes (0,
        // 0) sized 208 by 106.
        nWidth += x;
        nHeight += y;
        x = y = 0;
    }
    m_position = {x, y, x + nWidth, y + nHeight};
    const int c = IsCaptionShown() && !m_strCaption.empty()
                      ? XHeight(m_pCaptionFont, GetPanelValueFont())
                      : 0;
    // The first band is empty. The second holds the caption and has no height when c is 0.
    SetBands({x + 1, y + 1, x + 1, y + 1}, {x + 1, y + 1, x + nWidth - 1, y + 1 + c});
    // For y 20, height 60 and c 14, the body runs from 35 to 65, inside a one-pixel border.
    const RECT inside = {x + 1, y + 1 + c, x + nWidth - 1, y + nHeight - 1 - c};
    SetInnerAndBody(inside, inside);
}

CSharedBitmap CWClusterCtl::GetDefaultBackground() const
{
    return GetPanelSkin(EPanelSkin::kWallpaper);
}
