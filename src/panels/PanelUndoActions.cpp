/*
 * Carries out undo and redo for each kind of layout edit. Constructors record the state before the
 * change and Complete the state after it; Undo and Redo then select the widgets by id, change that
 * selection and put the flags back. Edits that add, remove, move or replace widgets re-create them
 * from a snapshot, while sizing, pictures and colours are set on the existing widgets. Re-created
 * widgets get their old ids, so id lists held by other actions in the history still find them.
 * Undo and Redo return 1 even when a step found nothing to do.
 */
#include "panels/PanelUndoActions.h"

#include "foundation/ResString.h"
#include "panels/Panel.h"
#include "panels/PanelSystemHooks.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/resources.h"

namespace {

std::string LoadUndoName(UINT nId)
{
    return LoadResString(nullptr, nId);
}

}   // namespace

CPanelUndoAddWidgets::CPanelUndoAddWidgets(CPanel* pPanel, UINT nNameId)
    : CPanelUndoAction(pPanel),
      m_nNameId(nNameId),
      m_snapshot(pPanel),
      m_before(pPanel),
      m_after(pPanel),
      m_recorder(pPanel)
{
    // Installed before the edit starts, so clusters that re-fit themselves during it are recorded.
    InstallRecorder(&m_recorder);
    m_before.CaptureSelection();
}

std::string CPanelUndoAddWidgets::GetName() const
{
    return LoadUndoName(m_nNameId);
}

void CPanelUndoAddWidgets::Complete()
{
    // The new widgets must be the panel's selection at this point; both the snapshot and the id
    // list are read from it.
    m_snapshot.Take();
    m_after.CaptureSelection();
    CPanelUndoAction::Complete();
}

int CPanelUndoAddWidgets::Undo()
{
    // DeleteSelection works on the selection, so the added widgets are selected first. Clusters
    // are set back once those widgets are gone, and the old selection returns last.
    m_after.RestoreSelection();
    if (m_pPanel)
        m_pPanel->DeleteSelection();
    m_recorder.RestoreBefore();
    m_before.RestoreSelection();
    RestoreFlags(false);
    return 1;
}

int CPanelUndoAddWidgets::Redo()
{
    // Leaves the re-created widgets selected, so the list in m_after needs no restoring here.
    m_snapshot.Restore();
    m_recorder.ApplyAfter();
    RestoreFlags(true);
    return 1;
}

CPanelUndoInsert::CPanelUndoInsert(CPanel* pPanel)
    : CPanelUndoAddWidgets(pPanel, IDS_PANEL_UNDO_INSERT)
{}

CPanelUndoPaste::CPanelUndoPaste(CPanel* pPanel)
    : CPanelUndoAddWidgets(pPanel, IDS_PANEL_UNDO_PASTE)
{}

CPanelUndoDragCopy::CPanelUndoDragCopy(CPanel* pPanel, int dx, int dy)
    : CPanelUndoAddWidgets(pPanel, IDS_PANEL_UNDO_DRAG_COPY), m_dx(dx), m_dy(dy)
{}

CPanelUndoRemoveWidgets::CPanelUndoRemoveWidgets(CPanel* pPanel, UINT nNameId, bool bToClipboard)
    : CPanelUndoAction(pPanel),
      m_nNameId(nNameId),
      m_bToClipboard(bToClipboard),
      m_snapshot(pPanel),
      m_ids(pPanel)
{
    // Both records need the widgets alive, so the action has to be constructed before they are
    // deleted.
    m_ids.CaptureSelection();
    m_snapshot.Take();
}

std::string CPanelUndoRemoveWidgets::GetName() const
{
    return LoadUndoName(m_nNameId);
}

int CPanelUndoRemoveWidgets::Undo()
{
    // The snapshot also selects what it re-creates, which brings back the selection from before
    // the removal.
    m_snapshot.Restore();
    RestoreFlags(false);
    return 1;
}

int CPanelUndoRemoveWidgets::Redo()
{
    // Finds the widgets that Undo re-created, since they carry the ids captured at construction.
    m_ids.RestoreSelection();
    if (m_pPanel) {
        // The widgets go even when the clipboard cannot take them: the history's next steps
        // expect them gone, and the snapshot still holds them.
        if (m_bToClipboard)
            PanelCopySelection(*m_pPanel);
        m_pPanel->DeleteSelection();
    }
    RestoreFlags(true);
    return 1;
}

CPanelUndoDelete::CPanelUndoDelete(CPanel* pPanel)
    : CPanelUndoRemoveWidgets(pPanel, IDS_PANEL_UNDO_DELETE, false)
{}

CPanelUndoCut::CPanelUndoCut(CPanel* pPanel)
    : CPanelUndoRemoveWidgets(pPanel, IDS_PANEL_UNDO_CUT, true)
{}

CPanelUndoDragMove::CPanelUndoDragMove(CPanel* pPanel, int dx, int dy)
    : CPanelUndoAction(pPanel), m_dx(dx), m_dy(dy), m_snapshot(pPanel), m_ids(pPanel),
      m_recorder(pPanel)
{
    // Moving can make clusters re-fit, so the recorder has to be in place before the move.
    InstallRecorder(&m_recorder);
    m_ids.CaptureSelection();
    m_snapshot.Take();
}

std::string CPanelUndoDragMove::GetName() const
{
    return LoadUndoName(IDS_PANEL_UNDO_DRAG_MOVE);
}

int CPanelUndoDragMove::Undo()
{
    // The moved widgets are deleted before the snapshot is read; the other order would leave two
    // widgets with the same id.
    m_ids.RestoreSelection();
    if (m_pPanel)
        m_pPanel->DeleteSelection();
    m_snapshot.Restore();
    m_recorder.RestoreBefore();
    RestoreFlags(false);
    return 1;
}

int CPanelUndoDragMove::Redo()
{
    m_ids.RestoreSelection();
    if (m_pPanel)
        m_pPanel->MoveSelection(m_dx, m_dy, 0, 0, FALSE);
    // The recorder is no longer installed during a redo; the cluster rectangles come from the
    // records of the first run.
    m_recorder.ApplyAfter();
    RestoreFlags(true);
    return 1;
}

CPanelUndoDragSize::CPanelUndoDragSize(CPanel* pPanel, int dx, int dy, int dw, int dh)
    : CPanelUndoAction(pPanel), m_dx(dx), m_dy(dy), m_dw(dw), m_dh(dh),
      m_bLeadingEdge(pPanel && pPanel->IsLeadingEdgeSizing()), m_ids(pPanel), m_recorder(pPanel)
{
    InstallRecorder(&m_recorder);
    m_ids.CaptureSelection();
}

std::string CPanelUndoDragSize::GetName() const
{
    return LoadUndoName(IDS_PANEL_UNDO_DRAG_SIZE);
}

void CPanelUndoDragSize::Complete()
{
    // The window may set the leading-edge flag only once the drag is under way.
    if (m_pPanel && m_pPanel->IsLeadingEdgeSizing())
        m_bLeadingEdge = TRUE;
    CPanelUndoAction::Complete();
}

void CPanelUndoDragSize::Apply(int nSign)
{
    m_ids.RestoreSelection();
    if (!m_pPanel)
        return;
    // The sizing mode belongs to the panel, so the current value is kept and put back after the
    // move.
    const BOOL bWasLeading = m_pPanel->IsLeadingEdgeSizing();
    m_pPanel->SetLeadingEdgeSizing(m_bLeadingEdge);
    // The sign turns the edit round. A left edge pulled out by 5 has dx -5 and dw 5; Undo passes 5
    // and -5, so x 15 with width 35 goes back to x 20 with width 30.
    m_pPanel->MoveSelection(nSign * m_dx, nSign * m_dy, nSign * m_dw, nSign * m_dh, FALSE);
    m_pPanel->SetLeadingEdgeSizing(bWasLeading);
}

int CPanelUndoDragSize::Undo()
{
    Apply(-1);
    m_recorder.RestoreBefore();
    RestoreFlags(false);
    return 1;
}

int CPanelUndoDragSize::Redo()
{
    Apply(1);
    m_recorder.ApplyAfter();
    RestoreFlags(true);
    return 1;
}

CPanelUndoEditProperties::CPanelUndoEditProperties(CPanel* pPanel, CWidget* pWidget)
    : CPanelUndoAction(pPanel), m_before(pPanel), m_after(pPanel), m_selection(pPanel),
      m_widget(pPanel), m_recorder(pPanel)
{
    InstallRecorder(&m_recorder);
    // The user's selection has to be saved before it is replaced by the edited widget alone, which
    // is what the snapshot must hold. It stays replaced until Complete.
    m_selection.CaptureSelection();
    if (pPanel) {
        pPanel->ClearSelection();
        pPanel->ToggleSelect(pWidget);
    }
    m_widget.CaptureSelection();
    m_before.Take();
}

std::string CPanelUndoEditProperties::GetName() const
{
    return LoadUndoName(IDS_PANEL_UNDO_EDIT_PROPERTIES);
}

void CPanelUndoEditProperties::Complete()
{
    // The selection may have changed during the edit, so the widget is selected again before its
    // new state is taken; the user's selection follows only then.
    m_widget.RestoreSelection();
    m_after.Take();
    m_selection.RestoreSelection();
    CPanelUndoAction::Complete();
}

// Shared by Undo and Redo: the widget is deleted, then re-created from the given snapshot.
// Deleting comes first so that its id is not in use twice.
int CPanelUndoEditProperties::Replace(CPanelUndoSnapshot& snapshot, bool bAfter)
{
    m_widget.RestoreSelection();
    if (m_pPanel)
        m_pPanel->DeleteSelection();
    snapshot.Restore();
    if (bAfter)
        m_recorder.ApplyAfter();
    else
        m_recorder.RestoreBefore();
    // Restoring the snapshot left only the edited widget selected. The saved list still finds that
    // widget if it was part of the selection, because it has its old id again.
    m_selection.RestoreSelection();
    RestoreFlags(bAfter);
    return 1;
}

int CPanelUndoEditProperties::Undo()
{
    return Replace(m_before, false);
}

int CPanelUndoEditProperties::Redo()
{
    return Replace(m_after, true);
}

CPanelUndoBitmap::CPanelUndoBitmap(CPanel* pPanel, bool bForeground,
                                   const CSharedBitmap* pNewBitmap)
    : CPanelUndoAction(pPanel), m_bForeground(bForeground), m_ids(pPanel)
{
    m_ids.CaptureSelection();
    for (int i = 0; i < m_ids.GetCount(); ++i) {
        CWidget* pWidget = m_ids.GetWidgetAt(i);
        const CWidgetCtl* pControl = pWidget ? pWidget->GetControl() : nullptr;
        const CSharedBitmap* pOld = nullptr;
        if (pControl)
            pOld = m_bForeground ? &pControl->GetForeground() : &pControl->GetBackground();
        // An entry is added for every id, also when there is no control or picture, because Undo
        // uses the same index for both lists.
        if (pOld && pOld->HasImage())
            m_oldBitmaps.emplace_back(*pOld);
        else
            m_oldBitmaps.emplace_back(std::nullopt);
    }
    // Keeps its own copy, so the caller's pointer is not needed after construction.
    if (pNewBitmap)
        m_newBitmap = *pNewBitmap;
}

std::string CPanelUndoBitmap::GetName() const
{
    return LoadUndoName(m_bForeground ? IDS_PANEL_UNDO_FOREGROUND_BITMAP
                                  : IDS_PANEL_UNDO_BACKGROUND_BITMAP);
}

// Both callers check m_pPanel first. The arguments of SetSelectionLook run foreground picture,
// foreground colour, background picture, background colour, and only one of them is passed.
void CPanelUndoBitmap::Apply(const CSharedBitmap* pBitmap)
{
    if (pBitmap)
        m_pPanel->SetSelectionLook(m_bForeground ? pBitmap : nullptr, nullptr,
                                   m_bForeground ? nullptr : pBitmap, nullptr);
    else if (m_bForeground)
        m_pPanel->ApplyDefaultForeground();
    else
        m_pPanel->ApplyDefaultBackground();
}

int CPanelUndoBitmap::Undo()
{
    if (m_pPanel) {
        // One widget at a time: each gets back its own picture.
        for (int i = 0; i < m_ids.GetCount(); ++i) {
            m_pPanel->ClearSelection();
            // A widget that cannot be selected is passed over; the index still advances, so later
            // widgets keep their own pictures.
            if (!m_pPanel->ToggleSelect(m_ids.GetWidgetAt(i)))
                continue;
            const std::optional<CSharedBitmap>& old = m_oldBitmaps[static_cast<std::size_t>(i)];
            Apply(old ? &*old : nullptr);
        }
    }
    // The loop leaves at most one widget selected, so the full selection is put back here.
    m_ids.RestoreSelection();
    RestoreFlags(false);
    return 1;
}

int CPanelUndoBitmap::Redo()
{
    m_ids.RestoreSelection();
    // One call does for the whole selection, since all its widgets get the same new picture.
    if (m_pPanel)
        Apply(m_newBitmap ? &*m_newBitmap : nullptr);
    RestoreFlags(true);
    return 1;
}

CPanelUndoForegroundBitmap::CPanelUndoForegroundBitmap(CPanel* pPanel,
                                                       const CSharedBitmap* pNewBitmap)
    : CPanelUndoBitmap(pPanel, true, pNewBitmap)
{}

CPanelUndoBackgroundBitmap::CPanelUndoBackgroundBitmap(CPanel* pPanel,
                                                       const CSharedBitmap* pNewBitmap)
    : CPanelUndoBitmap(pPanel, false, pNewBitmap)
{}

CPanelUndoColor::CPanelUndoColor(CPanel* pPanel, bool bForeground, COLORREF newColor)
    : CPanelUndoAction(pPanel), m_bForeground(bForeground), m_ids(pPanel), m_newColor(newColor)
{
    m_ids.CaptureSelection();
    for (int i = 0; i < m_ids.GetCount(); ++i) {
        CWidget* pWidget = m_ids.GetWidgetAt(i);
        const CWidgetCtl* pControl = pWidget ? pWidget->GetControl() : nullptr;
        // The 0 for a missing control only keeps the colours in step with the ids.
        COLORREF color = 0;
        if (pControl)
            color = m_bForeground ? pControl->GetForegroundColor() : pControl->GetBackgroundColor();
        m_oldColors.push_back(color);
    }
}

std::string CPanelUndoColor::GetName() const
{
    return LoadUndoName(m_bForeground ? IDS_PANEL_UNDO_FOREGROUND_COLOR
                                  : IDS_PANEL_UNDO_BACKGROUND_COLOR);
}

void CPanelUndoColor::Apply(COLORREF color)
{
    // The address of the parameter is good only until this call returns. Both callers check
    // m_pPanel first.
    m_pPanel->SetSelectionLook(nullptr, m_bForeground ? &color : nullptr, nullptr,
                               m_bForeground ? nullptr : &color);
}

int CPanelUndoColor::Undo()
{
    if (m_pPanel) {
        for (int i = 0; i < m_ids.GetCount(); ++i) {
            // The old colours may differ, so each widget is selected alone; Redo has one colour
            // and sets it on all at once.
            m_pPanel->ClearSelection();
            if (m_pPanel->ToggleSelect(m_ids.GetWidgetAt(i)))
                Apply(m_oldColors[static_cast<std::size_t>(i)]);
        }
    }
    m_ids.RestoreSelection();
    RestoreFlags(false);
    return 1;
}

int CPanelUndoColor::Redo()
{
    m_ids.RestoreSelection();
    if (m_pPanel)
        Apply(m_newColor);
    RestoreFlags(true);
    return 1;
}

CPanelUndoForegroundColor::CPanelUndoForegroundColor(CPanel* pPanel, COLORREF newColor)
    : CPanelUndoColor(pPanel, true, newColor)
{}

CPanelUndoBackgroundColor::CPanelUndoBackgroundColor(CPanel* pPanel, COLORREF newColor)
    : CPanelUndoColor(pPanel, false, newColor)
{}
