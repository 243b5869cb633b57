// What the panel does to its selection: selecting, moving and copying, deleting, stacking,
// grouping, the limits of sizing, and the selection's clipboard form.
#include <algorithm>
#include <climits>

#include "panels/Cluster.h"
#include "panels/Panel.h"
#include "panels/PanelChunks.h"
#include "panels/PanelWindow.h"
#include "panels/WidgetChunk.h"
#include "platform/base/CFile.h"
#include "platform/base/CRect.h"
#include "platform/base/CFileException.h"

namespace {

// A widget keeps at least this many pixels of width and height.
constexpr int kMinWidgetSize = 4;

// The right and bottom edges are outside, so of two rectangles that touch only one contains a
// point on the shared edge.
bool Contains(const RECT& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}   // namespace

void CPanel::InvalidateOnWindow(const RECT& rect) const
{
    if (m_pWindow)
        m_pWindow->InvalidatePanelRect(rect, TRUE);
}

// rect is left untouched when this returns FALSE.
BOOL CPanel::GetRootRect(RECT& rect) const
{
    if (!m_root || !m_root->GetControl())
        return FALSE;
    rect = m_root->GetControl()->GetPosition();
    return TRUE;
}

CWidget* CPanel::HitTest(int x, int y) const
{
    return m_root ? m_root->HitTest(x, y) : nullptr;
}

// Falls back to the root when no cluster lies under the point, so the result is null only without
// a root.
CWCluster* CPanel::FindClusterAt(int x, int y) const
{
    CWCluster* pFound = m_root ? m_root->FindClusterAt(x, y, FALSE) : nullptr;
    return pFound ? pFound : m_root.get();
}

// Needs a root. The first child, in child order, that reports a cluster wins; otherwise the root
// is the target.
CWCluster* CPanel::FindDropCluster(int x, int y) const
{
    // The root's own rectangle is the window's, which may not cover the point; its clusters
    // are searched all the same. Selected clusters and what lies inside them are never
    // targets, so that no cluster moves into itself.
    for (int i = 0; i < m_root->GetChildCount(); ++i) {
        if (CWCluster* pFound = m_root->GetChild(i)->FindClusterAt(x, y, TRUE))
            return pFound;
    }
    return m_root.get();
}

void CPanel::Deselect(CWidget* pWidget)
{
    // ToggleSelect would select a widget that is not selected, hence the test.
    if (IsSelected(pWidget))
        ToggleSelect(pWidget);
}

void CPanel::ClearSelection()
{
    m_selection.RemoveAll();
}

// Searches in selection order, so where selected widgets overlap the one with the lowest index is
// found.
CWidget* CPanel::SelectionHitTest(int x, int y) const
{
    for (int i = 0; i < GetSelectionCount(); ++i) {
        CWidget* pWidget = GetSelectedAt(i);
        if (pWidget->GetControl() && Contains(pWidget->GetControl()->GetPosition(), x, y))
            return pWidget;
    }
    return nullptr;
}

BOOL CPanel::GetSelectionBounds(RECT& rect) const
{
    BOOL bAny = FALSE;
    for (int i = 0; i < GetSelectionCount(); ++i) {
        const CWidgetCtl* pControl = GetSelectedAt(i)->GetControl();
        if (!pControl)
            continue;
        const RECT& position = pControl->GetPosition();
        // The first control seeds the rectangle, so the caller's old contents never enter the
        // union; with no control at all rect stays untouched.
        if (!bAny)
            rect = position;
        rect.left = std::min(rect.left, position.left);
        rect.top = std::min(rect.top, position.top);
        rect.right = std::max(rect.right, position.right);
        rect.bottom = std::max(rect.bottom, position.bottom);
        bAny = TRUE;
    }
    return bAny;
}

// Shifts each selected widget by dx, dy and grows it by dw, dh, moving it into the cluster under
// its new top left corner. For a widget from (40,20) to (100,60), dx 10 and dw 5 give x 50 and
// width 65. A widget without a parent, such as the root, stops the loop with FALSE, and those
// before it stay moved.
BOOL CPanel::MoveSelection(int dx, int dy, int dw, int dh, BOOL bCopy)
{
    BeginUpdate();
    BOOL bOk = TRUE;
    for (int i = 0; i < GetSelectionCount(); ++i) {
        CWidget* pWidget = GetSelectedAt(i);
        CWidgetCtl* pControl = pWidget->GetControl();
        if (!pControl)
            continue;
        // Taken by value, because the old rectangle is still needed after SetRect has changed the
        // control's position.
        const RECT position = pControl->GetPosition();
        const int x = position.left + dx;
        const int y = position.top + dy;
        CWCluster* pParent = pWidget->GetParent();
        if (!pParent) {
            bOk = FALSE;
            break;
        }
        CWCluster* pTarget = FindDropCluster(x, y);
        // A cluster whose new corner is still inside its parent stays there, instead of dropping
        // into another cluster that lies under the point.
        if (!bCopy && pWidget->GetControl()->GetKind() == kControlCluster &&
            pParent->GetControl() && Contains(pParent->GetControl()->GetPosition(), x, y))
            pTarget = pParent;
        if (bCopy) {
            // The copy stays where the original was and takes over its id; the original moves.
            CWidget* pCopy = pWidget->Clone(pParent);
            if (pCopy) {
                pCopy->SetId(pWidget->GetId());
                pWidget->SetId(0);
                // Within the same parent the copy is first placed next to the original in the
                // child order, before BringToFront below moves the original away.
                if (pTarget == pParent)
                    pParent->MoveBefore(pCopy, pWidget);
                InvalidateOnWindow(pCopy->GetControl()->GetPosition());
            }
        }
        pWidget->SetParent(pTarget);
        pWidget->SetRect(position.left + dx, position.top + dy,
                         position.right - position.left + dw, position.bottom - position.top + dh);
        if (!bCopy && pControl->GetKind() == kControlCluster) {
            // Both the old and the new place of a moved cluster have to be painted again.
            RECT both;
            UnionRect(&both, &position, &pControl->GetPosition());
            InvalidateOnWindow(both);
        }
        pTarget->BringToFront(pWidget);
        // The target grows around the widget, so that a widget moved past its edge still
        // shows whole, with its caption and value, and can be hit.
        pTarget->NormalizeParent(FALSE);
        SetModified();
    }
    EndUpdate();
    return bOk;
}

// Works from the end until the selection is empty. The count is read again on each pass, and each
// pass must take its widget out of the selection, or the loop would not end.
void CPanel::DeleteSelection()
{
    BeginUpdate();
    while (GetSelectionCount() > 0) {
        CWidget* pWidget = GetSelectedAt(GetSelectionCount() - 1);
        // m_root owns the root, so it is only deselected and emptied, never deleted.
        if (pWidget == m_root.get()) {
            Deselect(pWidget);
            m_root->DeleteChildren();
        } else {
            // The rectangle comes from the widget, so it must be read before the widget is
            // deleted.
            InvalidateOnWindow(pWidget->GetPaintedRect());
            // Its destructor takes it out of the selection and its parent.
            delete pWidget;
        }
        SetModified();
    }
    EndUpdate();
}

void CPanel::ReorderSelection(BOOL bToFront)
{
    const int nCount = GetSelectionCount();
    for (int i = 0; i < nCount; ++i) {
        // The direction differs so that the first selected widget ends up foremost either way.
        // With A, B, C selected under one parent, bringing C, B, A to the front leaves A on top,
        // and sending A, B, C to the back leaves C lowest.
        CWidget* pWidget = GetSelectedAt(bToFront ? nCount - 1 - i : i);
        if (CWCluster* pParent = pWidget->GetParent()) {
            if (bToFront)
                pParent->BringToFront(pWidget);
            else
                pParent->SendToBack(pWidget);
            SetModified();
        }
    }
}

// Builds one ring around the first selected widget, which leaves its old ring before the others
// join it. With a single widget selected nothing joins, so the call just takes that widget out of
// its ring.
void CPanel::MakeGroup(BOOL bRadio)
{
    CWidget* pFirst = GetFirstSelected();
    if (!pFirst)
        return;
    if (bRadio) {
        // Joining takes each widget out of the ring it was in.
        pFirst->GetRadioNext()->LeaveRadio(pFirst);
        for (int i = 1; i < GetSelectionCount(); ++i)
            pFirst->JoinRadio(GetSelectedAt(i));
    } else {
        pFirst->GetGroupNext()->LeaveGroup(pFirst, TRUE);
        for (int i = 1; i < GetSelectionCount(); ++i)
            pFirst->JoinGroup(GetSelectedAt(i), TRUE);
    }
    SetModified();
}

// A null argument means that this part of the look stays as it is.
void CPanel::SetSelectionLook(const CSharedBitmap* pForeground, const COLORREF* pForeColor,
                              const CSharedBitmap* pBackground, const COLORREF* pBackColor)
{
    for (int i = 0; i < GetSelectionCount(); ++i) {
        CWidget* pWidget = GetSelectedAt(i);
        CWidgetCtl* pControl = pWidget->GetControl();
        if (!pControl)
            continue;
        if (pForeground)
            pControl->SetForeground(*pForeground, pForeground->GetIdentity());
        if (pBackground)
            pControl->SetBackground(*pBackground, pBackground->GetIdentity());
        // SetColors takes both colours at once, so a colour that was not given is filled in with
        // the control's current one.
        pControl->SetColors(pForeColor ? *pForeColor : pControl->GetForegroundColor(),
                            pBackColor ? *pBackColor : pControl->GetBackgroundColor());
        // The bands are laid out again for the new pictures.
        const RECT position = pControl->GetPosition();
        pWidget->SetRect(position.left, position.top, position.right - position.left,
                         position.bottom - position.top);
        SetModified();
    }
}

// Each control supplies its own default picture, so a mixed selection does not end up with one
// shared picture.
void CPanel::ApplyDefaultPicture(bool bForeground)
{
    BeginUpdate();
    for (int i = 0; i < GetSelectionCount(); ++i) {
        if (CWidgetCtl* pControl = GetSelectedAt(i)->GetControl()) {
            const CSharedBitmap picture =
                bForeground ? pControl->GetDefaultForeground() : pControl->GetDefaultBackground();
            if (bForeground)
                pControl->SetForeground(picture, picture.GetIdentity());
            else
                pControl->SetBackground(picture, picture.GetIdentity());
        }
        SetModified();
    }
    EndUpdate();
}

void CPanel::ApplyDefaultForeground()
{
    ApplyDefaultPicture(true);
}

void CPanel::ApplyDefaultBackground()
{
    ApplyDefaultPicture(false);
}

// Cuts nDelta down until it suits every selected widget, so the strictest one decides; growing is
// not limited. For a widget from 10 to 50, moving the left edge by 45 is cut to 50 - 4 - 10 = 36,
// and moving the right edge by -60 becomes 10 + 4 - 50 = -36.
int CPanel::LimitEdgeDelta(int nDelta, bool bHorizontal, bool bLeading) const
{
    for (int i = 0; i < GetSelectionCount(); ++i) {
        CWidget* pWidget = GetSelectedAt(i);
        if (!pWidget->GetControl())
            continue;
        const RECT& position = pWidget->GetControl()->GetPosition();
        const int nLow = bHorizontal ? position.left : position.top;
        const int nHigh = bHorizontal ? position.right : position.bottom;
        // How far the edge may go: a widget keeps its least size; a cluster keeps its
        // children inside.
        int nLimit = bLeading ? nHigh - kMinWidgetSize : nLow + kMinWidgetSize;
        RECT children;
        if (pWidget->GetControl()->GetKind() == kControlCluster && pWidget->GetChildCount() > 0 &&
            pWidget->GetRect(children)) {
            // For a cluster the children's bounds may tighten the limit: with the left edge at 10
            // and the children starting at 30, that edge moves by 20 at most.
            nLimit = bLeading ? std::min(nLimit, bHorizontal ? children.left : children.top)
                              : std::max(nLimit, bHorizontal ? children.right : children.bottom);
        }
        if (bLeading)
            nDelta = std::min(nDelta, nLimit - nLow);
        else
            nDelta = std::max(nDelta, nLimit - nHigh);
    }
    return nDelta;
}

// This and the next three choose the axis and the edge; leading means the left or top edge.
int CPanel::LimitRightDelta(int nDelta) const
{
    return LimitEdgeDelta(nDelta, true, false);
}

int CPanel::LimitLeftDelta(int nDelta) const
{
    return LimitEdgeDelta(nDelta, true, true);
}

int CPanel::LimitBottomDelta(int nDelta) const
{
    return LimitEdgeDelta(nDelta, false, false);
}

int CPanel::LimitTopDelta(int nDelta) const
{
    return LimitEdgeDelta(nDelta, false, true);
}

// Writes the widget count, one chunk per selected widget and then the bitmap table, the order in
// which ReadSelectedWidgets reads them back. If a copy is already under way, it is joined and left
// open for whoever began it.
BOOL CPanel::WriteSelection(CFile& file)
{
    const BOOL bOwnCopy = !IsCopying();
    if (bOwnCopy)
        BeginCopy();
    // The bitmap table is gathered in this member, so entries left from other work must not get
    // into this selection's data.
    m_bitmaps.clear();
    // Every copied widget is listed before any is written, so ring ids name only copies.
    for (int i = 0; i < GetSelectionCount(); ++i)
        GetSelectedAt(i)->RegisterForCopy();
    BOOL bOk = TRUE;
    try {
        WriteDword(file, static_cast<DWORD>(GetSelectionCount()));
        for (int i = 0; bOk && i < GetSelectionCount(); ++i) {
            CWidget* pWidget = GetSelectedAt(i);
            CWCluster* pParent = pWidget->GetParent();
            // Parent ids go to the panel in the order the widgets are written, and TakePasteTarget
            // takes one per widget when reading. A widget without a parent, the root, is recorded
            // as 0.
            AddCopyParent(pParent ? pParent->GetId() : 0);
            bOk = pWidget->Write(file);
        }
    } catch (CFileException* pError) {
        // MFC exceptions caught by pointer are released with Delete; the failed write is reported
        // as FALSE.
        pError->Delete();
        bOk = FALSE;
    }
    bOk = bOk && WriteBitmapTable(file);
    m_bitmaps.clear();
    if (bOwnCopy)
        EndCopy();
    return bOk;
}

// Chooses where the next chunk goes. A null pWidget asks for a new widget under pParent, a set one
// is read into. Without a recorded parent the widget goes under the root.
void CPanel::TakePasteTarget(CWCluster*& pParent, CWidget*& pWidget)
{
    pParent = m_root.get();
    pWidget = nullptr;
    DWORD nParentId = 0;
    if (!NextCopyParent(nParentId))
        return;
    // Parent 0: the root itself was written, and its chunk is read back into it.
    if (nParentId == 0) {
        pWidget = m_root.get();
        return;
    }
    // A parent that is gone, or is no cluster, leaves the widget under the root: reading a
    // widget's chunk into the root would overwrite the root with another widget's data.
    CWidget* pRecorded = m_root->FindById(nParentId);
    if (pRecorded && pRecorded->GetControl() &&
        pRecorded->GetControl()->GetKind() == kControlCluster)
        pParent = static_cast<CWCluster*>(pRecorded);
}

BOOL CPanel::ReadSelectedWidgets(CChunkReader& reader)
{
    DWORD nCount = 0;
    // Each widget chunk has at least a 20-byte header, so 100 bytes left allow a count of 5 at
    // most. A larger count is refused before anything is created.
    if (!reader.ReadDword(nCount) || nCount > reader.GetLeft() / CChunkHeader::kSize)
        return FALSE;
    for (DWORD i = 0; i < nCount; ++i) {
        CWCluster* pParent = nullptr;
        CWidget* pWidget = nullptr;
        TakePasteTarget(pParent, pWidget);
        if (!ReadWidgetChunk(reader, this, pParent, pWidget))
            return FALSE;
        // Toggling selects the new widget only because ReadSelection has emptied the selection
        // beforehand.
        if (pWidget)
            ToggleSelect(pWidget);
    }
    if (!ReadBitmapTable(reader))
        return FALSE;
    // Has to wait until all chunks and the bitmap table are read, since a widget may refer to one
    // that comes later in the data.
    for (int i = 0; i < GetSelectionCount(); ++i)
        GetSelectedAt(i)->ResolveAfterRead();
    // Last to first, as in ReorderSelection, so that the first widget is brought to the front
    // last.
    for (int i = GetSelectionCount() - 1; i >= 0; --i)
        m_root->BringToFront(GetSelectedAt(i));
    return TRUE;
}

BOOL CPanel::ReadSelection(CFile& file, ULONGLONG nLength)
{
    ClearSelection();
    CQuietScope quiet(*this);
    // Cleared before and after, so that ids from one read are not matched against those of
    // another.
    ClearReadIds();
    BOOL bOk = FALSE;
    try {
        CChunkReader reader(file, nLength);
        bOk = ReadSelectedWidgets(reader);
    } catch (CFileException* pError) {
        pError->Delete();
    }
    m_bitmaps.clear();
    ClearReadIds();
    if (bOk) {
        CDependent::ProcessUpdates(this, nullptr);
        // New widgets may follow tracks, so the stream records are built again before the track
        // properties are read into the widgets.
        BuildTrkStreams();
        NotifyTrackChanged(-1);
        SetModified();
    }
    return bOk;
}
