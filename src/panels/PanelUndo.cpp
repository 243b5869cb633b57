/*
 * Supplies the shared parts of panel undo: id lists, serialised copies of the selection, cluster
 * rectangles and the panel's two flags. Lists and snapshots work through the panel's current
 * selection: capturing reads it, restoring overwrites it. Ids are looked up from the panel's root
 * at each use, so an entry may find nothing. The cluster recorder sits in a single slot outside
 * the action, which the action fills through InstallRecorder and frees in Complete or its
 * destructor.
 */
#include "panels/PanelUndo.h"

#include "panels/Panel.h"
#include "panels/PanelWindow.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "platform/base/CFileException.h"
#include "platform/base/CMemFile.h"

int CPanelUndoIdList::CaptureSelection()
{
    if (!m_pPanel)
        return 1;
    m_ids.RemoveAll();
    for (int i = 0; i < m_pPanel->GetSelectionCount(); ++i)
        m_ids.InsertAt(m_ids.GetCount(), m_pPanel->GetSelectedAt(i)->GetId());
    return 1;
}

int CPanelUndoIdList::RestoreSelection() const
{
    if (!m_pPanel)
        return 1;
    // ToggleSelect builds on the present selection, so it has to be empty for the result to be
    // just the listed widgets.
    m_pPanel->ClearSelection();
    for (int i = 0; i < m_ids.GetCount(); ++i) {
        if (CWidget* pWidget = GetWidgetAt(i))
            m_pPanel->ToggleSelect(pWidget);
    }
    return 1;
}

CWidget* CPanelUndoIdList::GetWidgetAt(int i) const
{
    if (!m_pPanel || !m_pPanel->GetRoot() || i < 0 || i >= m_ids.GetCount())
        return nullptr;
    return m_pPanel->GetRoot()->FindById(m_ids.GetAt(i));
}

int CPanelUndoSnapshot::Take()
{
    // Everything is emptied first, so a failed second Take cannot leave the data of the first
    // behind.
    m_data.clear();
    m_ids.RemoveAll();
    m_parentIds.RemoveAll();
    if (!m_pPanel)
        return 0;
    // The snapshot's own lists become the copy context, so the writer records each widget's
    // id and parent, unless a clipboard copy is under way.
    CPanel::BeginCopy(m_ids, m_parentIds);
    CMemFile file;
    BOOL bOk = FALSE;
    try {
        bOk = m_pPanel->WriteSelection(file);
        if (bOk) {
            m_data.resize(static_cast<std::size_t>(file.GetLength()));
            // Writing leaves the position at the end; without the seek the read would return
            // nothing. A short read counts as failure.
            file.SeekToBegin();
            bOk = file.Read(m_data.data(), static_cast<UINT>(m_data.size())) == m_data.size();
        }
    } catch (CFileException* pError) {
        pError->Delete();
        bOk = FALSE;
    }
    // Reached after a CFileException too, so a failed write does not leave the copy context open.
    CPanel::EndCopy();
    if (!bOk)
        m_data.clear();
    return bOk ? 1 : 0;
}

int CPanelUndoSnapshot::Restore()
{
    if (!m_pPanel)
        return 0;
    // Cleared even when there is no data, so the widgets selected before are not mistaken for
    // restored ones.
    m_pPanel->ClearSelection();
    if (m_data.empty())
        return 0;
    // The lists filled by Take now serve the reader, which gets the ids and parents from them.
    CPanel::BeginCopy(m_ids, m_parentIds);
    CMemFile file(m_data.data(), static_cast<UINT>(m_data.size()));
    const BOOL bOk = m_pPanel->ReadSelection(file, m_data.size());
    CPanel::EndCopy();
    return bOk ? 1 : 0;
}

void CUndoNormalizeParent::RecordBefore(CWCluster* pCluster)
{
    if (!m_pPanel || !pCluster || !pCluster->GetControl())
        return;
    SClusterInfo info;
    info.nId = pCluster->GetId();
    pCluster->GetControl()->GetPos(info.xBefore, info.yBefore);
    pCluster->GetControl()->GetSize(&info.nWidthBefore, &info.nHeightBefore);
    m_clusters.push_back(info);
}

void CUndoNormalizeParent::RecordAfter(CWCluster* pCluster)
{
    if (m_clusters.empty() || !pCluster || !pCluster->GetControl())
        return;
    // Fills the newest entry without comparing ids, so a RecordAfter must follow its own
    // RecordBefore before another cluster is recorded.
    SClusterInfo& info = m_clusters.back();
    pCluster->GetControl()->GetPos(info.xAfter, info.yAfter);
    pCluster->GetControl()->GetSize(&info.nWidthAfter, &info.nHeightAfter);
}

CWCluster* CUndoNormalizeParent::FindCluster(DWORD nId) const
{
    CWidget* pWidget = m_pPanel && m_pPanel->GetRoot() ? m_pPanel->GetRoot()->FindById(nId)
                                                        : nullptr;
    // The kind test is what makes the downcast below valid: an id may belong to a widget that is
    // no cluster.
    if (!pWidget || !pWidget->GetControl() || pWidget->GetControl()->GetKind() != kControlCluster)
        return nullptr;
    return static_cast<CWCluster*>(pWidget);
}

void CUndoNormalizeParent::RestoreBefore()
{
    for (const SClusterInfo& info : m_clusters) {
        CWCluster* pCluster = FindCluster(info.nId);
        if (!pCluster)
            continue;
        // FindCluster gives null without a panel, so m_pPanel is set here.
        if (IPanelWindow* pWindow = m_pPanel->GetWindow()) {
            // RECT holds edges, not sizes: x 10 with width 30 gives right 40.
            const RECT after{info.xAfter, info.yAfter, info.xAfter + info.nWidthAfter,
                             info.yAfter + info.nHeightAfter};
            pWindow->InvalidatePanelRect(after, TRUE);
        }
        pCluster->SetRect(info.xBefore, info.yBefore, info.nWidthBefore, info.nHeightBefore);
    }
}

void CUndoNormalizeParent::ApplyAfter()
{
    // Goes in recording order, so a cluster recorded twice ends with its latest rectangle.
    for (const SClusterInfo& info : m_clusters) {
        if (CWCluster* pCluster = FindCluster(info.nId))
            pCluster->SetRect(info.xAfter, info.yAfter, info.nWidthAfter, info.nHeightAfter);
    }
}

// The after flags start as copies of the before flags. This relies on the class declaring each
// before flag ahead of its after flag, since members are initialised in declaration order.
CPanelUndoAction::CPanelUndoAction(CPanel* pPanel)
    : m_pPanel(pPanel),
      m_bModifiedBefore(pPanel ? pPanel->IsModified() : FALSE),
      m_bModifiedAfter(m_bModifiedBefore),
      m_bCustomizedBefore(pPanel ? pPanel->IsCustomized() : FALSE),
      m_bCustomizedAfter(m_bCustomizedBefore)
{}

CPanelUndoAction::~CPanelUndoAction()
{
    // Another action may have taken the slot since, so only this action's own recorder is removed.
    // A recorder that is a member of the derived class is already destroyed here; its address may
    // be compared but not followed.
    if (m_pInstalled && GetNormalizeRecorder() == m_pInstalled)
        SetNormalizeRecorder(nullptr);
}

void CPanelUndoAction::InstallRecorder(CUndoNormalizeParent* pRecorder)
{
    m_pInstalled = pRecorder;
    SetNormalizeRecorder(pRecorder);
}

void CPanelUndoAction::Complete()
{
    if (m_pPanel) {
        m_bModifiedAfter = m_pPanel->IsModified();
        m_bCustomizedAfter = m_pPanel->IsCustomized();
    }
    if (m_pInstalled && GetNormalizeRecorder() == m_pInstalled)
        SetNormalizeRecorder(nullptr);
    // With no recorder noted, the destructor leaves the slot alone.
    m_pInstalled = nullptr;
}

// Undo and Redo call this last, so whatever their own edits did to the flags is overwritten.
void CPanelUndoAction::RestoreFlags(bool bAfter)
{
    if (!m_pPanel)
        return;
    if (bAfter ? m_bModifiedAfter : m_bModifiedBefore)
        m_pPanel->SetModified();
    else
        m_pPanel->ClearModified();
    if (bAfter ? m_bCustomizedAfter : m_bCustomizedBefore)
        m_pPanel->SetCustomized();
    else
        m_pPanel->ClearCustomized();
}
