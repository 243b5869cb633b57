// The panel window's Design mode: the layout editor's mouse, keys, menu and commands.
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/ResString.h"
#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/PanelDesign.h"
#include "panels/PanelDisplay.h"
#include "panels/PanelUndoActions.h"
#include "panels/PanelorixHost.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/resources.h"
#include "panels/ui/PanelClipboard.h"
#include "panels/ui/PanelDialogs.h"
#include "panels/ui/PanelFonts.h"
#include "panels/ui/PanelWnd.h"
#include "panels/ui/WidgetDialogs.h"
#include "panels/ui/WidgetPropertiesDlg.h"
#include "platform/base/CRect.h"
#include "platform/base/VirtualKeys.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/CommandRows.h"

namespace {

// Signals that an edit was turned down; the callers below change nothing further afterwards. The
// value 0xFFFFFFFF asks Windows for the plain beep rather than one of the sounds tied to a
// message-box icon.
void RefuseEdit()
{
    MessageBeep(0xFFFFFFFF);
}

// A null widget, or one without a control, gives an empty rectangle at 0, 0, so callers can use
// the result without a test of their own.
RECT ControlRect(const CWidget* pWidget)
{
    return pWidget && pWidget->GetControl() ? pWidget->GetControl()->GetPosition() : RECT{};
}

// Edge zones are bit flags, so a corner is two edges combined: left with top, or right with
// bottom, gets the diagonal arrow running from top left to bottom right. A combination not listed
// here falls through to the cross.
LPCTSTR ZoneCursor(int nZone)
{
    switch (nZone) {
    case kZoneNone:
        return IDC_ARROW;
    case kZoneLeft:
    case kZoneRight:
        return IDC_SIZEWE;
    case kZoneTop:
    case kZoneBottom:
        return IDC_SIZENS;
    case kZoneLeft | kZoneTop:
    case kZoneRight | kZoneBottom:
        return IDC_SIZENWSE;
    case kZoneRight | kZoneTop:
    case kZoneLeft | kZoneBottom:
        return IDC_SIZENESW;
    case kZoneMove:
        return IDC_SIZEALL;
    default:
        return IDC_CROSS;
    }
}

}   // namespace

void CPanelWnd::ArmInsertionTool(CWidgetCtlFactory* pFactory)
{
    m_pInsertFactory = pFactory;
}

void CPanelWnd::SetSnapGrid(int nGridX, int nGridY)
{
    m_nGridX = nGridX > 0 ? nGridX : 1;
    m_nGridY = nGridY > 0 ? nGridY : 1;
}

void CPanelWnd::GetSnapGrid(int& nGridX, int& nGridY) const
{
    nGridX = m_nGridX;
    nGridY = m_nGridY;
}

// The snap and screen values are filled in at once. The character size needs a device context, so
// without a window those two fields keep whatever the caller put in them.
void CPanelWnd::GetLayoutSettings(CPanelLayoutSettings& settings)
{
    settings.nSnap = m_bSnap ? 1 : 0;
    settings.nGridX = m_nGridX;
    settings.nGridY = m_nGridY;
    settings.nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    settings.nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(GetPanelDrawingFont(nullptr, GetPanelCaptionFont()));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // The old font goes back before the device context is destroyed, because a GDI font must not
    // stay selected in a context that is going away.
    dc.SelectObject(pOldFont);
    settings.nCharWidth = tm.tmAveCharWidth;
    settings.nLineHeight = tm.tmHeight;
}

// The grid is taken when at least one of its steps is nonzero, and SetSnapGrid then raises a step
// of 0 to 1: a stored 8 by 0 becomes 8 by 1. The snap switch is taken in either case.
void CPanelWnd::SetLayoutSettings(const CPanelLayoutSettings& settings)
{
    m_bSnap = settings.nSnap != 0 ? TRUE : FALSE;
    // Bodies written without a window carry no grid: the window keeps its own.
    if (settings.nGridX != 0 || settings.nGridY != 0)
        SetSnapGrid(settings.nGridX, settings.nGridY);
}

// Paste, undo and redo depend on the clipboard and the history, and the history dialog can open at
// any time. The commands that fall to the default case need a selection, and without a panel they
// are refused.
BOOL CPanelWnd::CanRunCommand(UINT nCommand) const
{
    switch (nCommand) {
    case kPasteCommand:
        return CPanelClipboard::CanPaste();
    case kUndoCommand:
        return m_undoHistory.CanUndo();
    case kRedoCommand:
        return m_undoHistory.CanRedo();
    case kHistoryCommand:
        return TRUE;
    default:
        return m_pPanel && m_pPanel->HasSelection();
    }
}

void CPanelWnd::AddUndo(CPanelUndoAction* pAction)
{
    m_undoHistory.Add(pAction);
}

// --- messages ------------------------------------------------------------------------------------

LRESULT CPanelWnd::DesignWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign. With the mouse captured, the pointer can be left of or
    // above the window: a low word of 0xFFFB has to be read as -5, not 65531. For messages other
    // than the mouse ones, x, y and nFlags carry no meaning and are not used.
    int x = static_cast<short>(LOWORD(lParam));
    int y = static_cast<short>(HIWORD(lParam));
    ToPanelPoint(x, y);
    const auto nFlags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        DesignPress(nFlags, x, y, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        DesignMove(nFlags, x, y);
        return 0;
    case WM_LBUTTONUP:
        DesignRelease(nFlags, x, y);
        return 0;
    case WM_RBUTTONDOWN:
        DesignRightPress(nFlags, x, y);
        return 0;
    case WM_RBUTTONUP:
        DesignRightRelease(nFlags, x, y);
        return 0;
    case WM_CANCELMODE:
        CancelDesignGesture();
        // The default handling still has to run after the gesture is dropped, since it is what
        // releases the system's mouse capture on a cancel.
        return DefWindowProc(message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
        DesignKey(static_cast<UINT>(wParam), message == WM_KEYDOWN);
        return 0;
    case WM_COMMAND:
        // Through the command route, so that the commands the window carries are the ones it runs.
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

void CPanelWnd::DesignCaptureWidget(CWidget* pWidget)
{
    CaptureWidget(pWidget, TRUE);
}

void CPanelWnd::DesignReleaseWidget()
{
    ReleaseWidget(m_pCapturedWidget);
}

CWidget* CPanelWnd::DesignWidgetAt(int x, int y) const
{
    return m_pPanel->HitTest(x, y);
}

// Keeps the zone even while an armed tool decides the cursor, because later drags and arrow keys
// read m_nZone to tell which edge they act on. The move and copy cursors appear only while a press
// or drag is under way; hovering shows the system cursor for the zone.
void CPanelWnd::SetZoneCursor(int nZone, BOOL bCopy)
{
    m_nZone = nZone;
    // While a tool is armed the cursor says a widget will be placed.
    if (m_pInsertFactory)
        SetCursor(LoadPanelCursor("DRAGMOVE"));
    else if (nZone == kZoneMove && m_nDragPhase != 0)
        SetCursor(LoadPanelCursor(bCopy ? "DRAGCOPY" : "DRAGMOVE"));
    else
        SetCursor(LoadCursor(nullptr, ZoneCursor(nZone)));
}

// Starts a left-button gesture. A double click opens the properties; a press on a widget settles
// the selection and records the anchor for DesignMove; a press on empty space clears the
// selection. With a tool armed, a press on a cluster inserts instead of selecting, while a press
// on another kind of widget still selects and leaves the tool armed.
void CPanelWnd::DesignPress(UINT nFlags, int x, int y, BOOL bDoubleClick)
{
    if (nFlags & MK_RBUTTON)
        return;
    if (CWnd* pParent = GetParent())
        pParent->SetFocus();
    CWidget* pWidget = DesignWidgetAt(x, y);
    // A capture left on another widget is ended first, so that m_pCapturedWidget names the widget
    // under this press when DesignMove and DesignRelease use it.
    if (m_pCapturedWidget && m_pCapturedWidget != pWidget)
        DesignReleaseWidget();
    if (pWidget)
        DesignCaptureWidget(pWidget);
    if (bDoubleClick && pWidget) {
        // The capture is given up before the dialog opens, since the dialog needs the mouse for
        // itself.
        DesignReleaseWidget();
        EditWidgetProperties(*m_pPanel, *this, pWidget);
        return;
    }
    const bool bCluster = pWidget && pWidget->GetControl() && pWidget->GetControl()->GetKind() == kControlCluster;
    if (pWidget && (!m_pInsertFactory || !bCluster)) {
        // A widget that is already selected is left alone here, so that a selection of several can
        // be dragged by one of its members. DesignRelease uses this flag to decide what the click
        // meant if no drag followed.
        m_bWasSelectedAtPress = m_pPanel->IsSelected(pWidget);
        if (!m_bWasSelectedAtPress) {
            if (!(nFlags & (MK_SHIFT | MK_CONTROL)))
                m_pPanel->ClearSelection();
            // ToggleSelect would switch off a widget that is already selected, so it runs only
            // after this test. The test also leaves a widget alone when a cluster around it is
            // selected; in the other direction, DeselectDescendants drops selections inside the
            // widget just chosen.
            if (!m_pPanel->IsSelectedOrInside(pWidget)) {
                m_pPanel->ToggleSelect(pWidget);
                pWidget->DeselectDescendants();
            }
        }
        m_nAnchorX = x;
        m_nAnchorY = y;
        m_dx = m_dy = m_dw = m_dh = 0;
        SetZoneCursor(PanelHitZone(ControlRect(pWidget), x, y), FALSE);
        // Phase 1 only arms the drag. Nothing moves until DesignMove sees the pointer leave the
        // threshold, so a slightly shaky click does not shift the widget.
        m_nDragPhase = 1;
    } else {
        m_pPanel->ClearSelection();
        if (m_pInsertFactory)
            InsertWidget(x, y);
    }
    Invalidate(TRUE);
}

// Creates one widget of the armed kind in the cluster at the point. Where there is no cluster it
// returns early with the tool still armed; otherwise the tool is used up, even when the widget
// could not be created.
void CPanelWnd::InsertWidget(int x, int y)
{
    CWCluster* pCluster = m_pPanel->FindClusterAt(x, y);
    if (!pCluster)
        return;
    // Only the position is snapped; the size stays the factory's default.
    if (m_bSnap) {
        x = SnapDown(x, m_nGridX);
        y = SnapDown(y, m_nGridY);
    }
    m_nAnchorX = x;
    m_nAnchorY = y;
    CWidgetCtlFactory* pFactory = m_pInsertFactory;
    // The undo action is constructed before the widget exists and completed once the widget is in
    // place, so it brackets the whole insertion. If creation fails, the unique_ptr discards it and
    // the history gains no step.
    auto pAction = std::make_unique<CPanelUndoInsert>(m_pPanel);
    CWidget* pWidget = CreateWidget(pFactory->GetKind(), m_pPanel, pCluster);
    if (pWidget) {
        if (CWidgetCtl* pControl = pWidget->GetControl())
            pControl->SetCaption(pFactory->GetName().c_str());
        int nWidth = 0;
        int nHeight = 0;
        pFactory->GetDefaultSize(nWidth, nHeight);
        pWidget->SetRect(x, y, nWidth, nHeight);
        // The new widget drives what its cluster drives.
        if (pCluster->GetTargetMode() == CWidget::kTargetTrack) {
            pWidget->SetTrackText(std::to_string(pCluster->GetTrackNumber()).c_str());
        } else {
            pWidget->SetTrackText(nullptr);
            pWidget->SetPortText(std::to_string(pCluster->GetPort()).c_str());
        }
        pCluster->BringToFront(pWidget);
        pCluster->NormalizeParent(FALSE);
        // DesignPress cleared the selection before calling here, so this toggle leaves the new
        // widget as the only one selected.
        m_pPanel->ToggleSelect(pWidget);
    }
    m_pInsertFactory = nullptr;
    if (IPanelorixHostApp* pHost = m_pPanel->GetHost())
        pHost->OnToolUsed();
    if (pWidget) {
        pAction->Complete();
        AddUndo(pAction.release());
    }
    Invalidate(TRUE);
    m_pPanel->SetModified();
}

// Without a captured widget or an anchor this is plain hovering and only updates the zone and
// cursor. Otherwise it turns the pointer's distance from the anchor into m_dx, m_dy, m_dw and
// m_dh. The widgets themselves stay put: PaintSelection draws outlines at these offsets, and
// DesignRelease applies them.
void CPanelWnd::DesignMove(UINT nFlags, int x, int y)
{
    if (!m_pCapturedWidget || m_nAnchorX < 0) {
        CRect client;
        GetClientRect(&client);
        // The point is in panel coordinates, so the scroll position is taken off before comparing
        // with the client area: at a scroll of 100, a panel x of 130 is client x 30.
        const bool bInside = x - m_nScrollX >= 0 && y - m_nScrollY >= 0 && x - m_nScrollX < client.right
                             && y - m_nScrollY < client.bottom;
        CWidget* pSelected = bInside ? m_pPanel->SelectionHitTest(x, y) : nullptr;
        // An edge is offered only when the selected widget is also the one a press would hit. If
        // another widget covers it there, the arrow is shown instead.
        if (pSelected && pSelected == m_pPanel->HitTest(x, y)) {
            SetZoneCursor(PanelHitZone(ControlRect(pSelected), x, y), FALSE);
            if (m_pCapturedWidget && m_pCapturedWidget != pSelected) {
                DesignReleaseWidget();
                DesignCaptureWidget(pSelected);
            }
        } else {
            if (m_pCapturedWidget)
                DesignReleaseWidget();
            SetZoneCursor(kZoneNone, FALSE);
        }
        return;
    }
    if (m_nDragPhase == 1) {
        // Both distances must exceed nothing for the press to remain a click: a move of 3 pixels
        // on each axis still waits, and 4 pixels on either axis starts the drag.
        if (std::abs(x - m_nAnchorX) <= kDragThreshold && std::abs(y - m_nAnchorY) <= kDragThreshold)
            return;
        m_nDragPhase = 2;
        // A drag acts on the selection, so the widget being dragged must belong to it, directly or
        // through a selected cluster.
        if (!m_pPanel->IsSelectedOrInside(m_pCapturedWidget))
            m_pPanel->ToggleSelect(m_pCapturedWidget);
    }
    if (m_nDragPhase != 2)
        return;
    RECT bounds;
    // Snapping corrects the pointer position before the offsets are computed. It works from the
    // bounds of the whole selection, not of each widget, so the members keep their spacing. A move
    // is corrected by its left and top edges, a sizing by the edges being dragged.
    if (m_bSnap && m_pPanel->GetSelectionBounds(bounds)) {
        const int dx = x - m_nAnchorX;
        const int dy = y - m_nAnchorY;
        if (m_nZone == kZoneMove) {
            x -= SnapPullBack(bounds.left, dx, m_nGridX);
            y -= SnapPullBack(bounds.top, dy, m_nGridY);
        } else {
            if (m_nZone & kZoneLeft)
                x -= SnapPullBack(bounds.left, dx, m_nGridX);
            if (m_nZone & kZoneRight)
                x -= SnapPullBack(bounds.right, dx, m_nGridX);
            if (m_nZone & kZoneTop)
                y -= SnapPullBack(bounds.top, dy, m_nGridY);
            if (m_nZone & kZoneBottom)
                y -= SnapPullBack(bounds.bottom, dy, m_nGridY);
        }
    }
    int dx = x - m_nAnchorX;
    int dy = y - m_nAnchorY;
    // No selected cluster is pushed past the panel's left or top.
    for (int i = 0; i < m_pPanel->GetSelectionCount(); ++i) {
        CWidget* pWidget = m_pPanel->GetSelectedAt(i);
        if (!pWidget->GetControl() || pWidget->GetControl()->GetKind() != kControlCluster)
            continue;
        const RECT rect = ControlRect(pWidget);
        // The cluster nearest the edge sets the limit for the whole move. With clusters at left 10
        // and left 4, a dx of -25 becomes -10 and then -4, so both move by the same amount.
        dx = std::max(dx, static_cast<int>(-rect.left));
        dy = std::max(dy, static_cast<int>(-rect.top));
    }
    const bool bRoot = m_pCapturedWidget == m_pPanel->GetRoot();
    if (m_nZone == kZoneMove) {
        m_dx = dx;
        m_dy = dy;
        m_dw = m_dh = 0;
        SetZoneCursor(kZoneMove, (nFlags & MK_CONTROL) != 0);
    } else {
        m_dx = m_dy = m_dw = m_dh = 0;
        if (m_nZone & kZoneRight)
            m_dw = m_pPanel->LimitRightDelta(x - m_nAnchorX);
        if (m_nZone & kZoneBottom)
            m_dh = m_pPanel->LimitBottomDelta(y - m_nAnchorY);
        // Dragging a left or top edge moves the origin and changes the size by the opposite
        // amount, which keeps the far edge still: m_dx of -6 gives m_dw of 6. The root's left and
        // top edges are excluded because the root does not move.
        if ((m_nZone & kZoneLeft) && !bRoot) {
            m_dx = m_pPanel->LimitLeftDelta(x - m_nAnchorX);
            m_dw = -m_dx;
        }
        if ((m_nZone & kZoneTop) && !bRoot) {
            m_dy = m_pPanel->LimitTopDelta(y - m_nAnchorY);
            m_dh = -m_dy;
        }
    }
    // Erased first: outside the root nothing else paints over the last outlines.
    Invalidate(TRUE);
}

// Copying takes precedence over sizing, and sizing over moving, in choosing the kind of undo step.
// The action is constructed before the change and completed after it; when MoveSelection refuses,
// the action is destroyed unrecorded and the user hears a beep.
void CPanelWnd::ApplySelectionChange(int dx, int dy, int dw, int dh, BOOL bCopy, bool bLeadingEdge)
{
    std::unique_ptr<CPanelUndoAction> pAction;
    if (bCopy)
        pAction = std::make_unique<CPanelUndoDragCopy>(m_pPanel, dx, dy);
    else if (dw != 0 || dh != 0)
        pAction = std::make_unique<CPanelUndoDragSize>(m_pPanel, dx, dy, dw, dh);
    else
        pAction = std::make_unique<CPanelUndoDragMove>(m_pPanel, dx, dy);
    // The leading-edge setting is switched on for this one MoveSelection call and cleared right
    // after, before the result is tested, so a refused edit does not leave it set for the next
    // one.
    m_pPanel->SetLeadingEdgeSizing(bLeadingEdge);
    const BOOL bDone = m_pPanel->MoveSelection(dx, dy, dw, dh, bCopy);
    m_pPanel->SetLeadingEdgeSizing(FALSE);
    if (!bDone) {
        RefuseEdit();
        return;
    }
    pAction->Complete();
    AddUndo(pAction.release());
}

// Ends a left-button gesture. After a drag it applies the offsets as a single edit; after a press
// that stayed within the threshold it finishes the selection change that DesignPress put off.
// Either way the capture, phase and anchor are reset.
void CPanelWnd::DesignRelease(UINT nFlags, int x, int y)
{
    // One last move brings the offsets up to the release point and the present Ctrl state. It can
    // also take a press past the threshold, so the phase is read only afterwards.
    if (m_pCapturedWidget && m_nAnchorX >= 0)
        DesignMove(nFlags, x, y);
    if (m_nDragPhase == 2) {
        const bool bRoot = m_pCapturedWidget == m_pPanel->GetRoot();
        if (m_nZone == kZoneMove && (nFlags & MK_CONTROL)) {
            ApplySelectionChange(m_dx, m_dy, m_dw, m_dh, TRUE, false);
        } else {
            // The root stays where it is; it is only sized by its right and bottom edges.
            if (bRoot && m_nZone == kZoneMove)
                m_dx = m_dy = m_dw = m_dh = 0;
            const bool bLeading = (m_nZone & (kZoneLeft | kZoneTop)) != 0 && !bRoot;
            if (m_dw != 0 || m_dh != 0)
                ApplySelectionChange(m_dx, m_dy, m_dw, m_dh, FALSE, bLeading);
            else if (m_dx != 0 || m_dy != 0)
                ApplySelectionChange(m_dx, m_dy, 0, 0, FALSE, false);
        }
        m_pPanel->SetModified();
        m_dx = m_dy = m_dw = m_dh = 0;
    } else if (m_nDragPhase == 1 && m_pCapturedWidget) {
        CWidget* pWidget = m_pCapturedWidget;
        if (m_pPanel->IsSelectedOrInside(pWidget)) {
            // With A and B selected, a plain click on A leaves just A. A Ctrl click on A removes
            // it, but a Ctrl click on a widget that the press itself has just added keeps it,
            // which is why m_bWasSelectedAtPress is checked. With Shift the selection stays as the
            // press left it.
            if (nFlags & MK_CONTROL) {
                if (m_bWasSelectedAtPress)
                    m_pPanel->Deselect(pWidget);
            } else if (!(nFlags & MK_SHIFT)) {
                m_pPanel->ClearSelection();
                m_pPanel->ToggleSelect(pWidget);
            }
        }
    }
    if (m_pCapturedWidget)
        DesignReleaseWidget();
    m_nDragPhase = 0;
    m_nAnchorX = m_nAnchorY = -1;
    Invalidate(TRUE);
}

// Dropping the offsets is enough to undo a drag, because the widgets are not moved before release.
// Selection changes made by the press remain. The window is tested since this may be called when
// there is none to repaint.
void CPanelWnd::CancelDesignGesture()
{
    if (m_pCapturedWidget)
        DesignReleaseWidget();
    m_dx = m_dy = m_dw = m_dh = 0;
    m_nDragPhase = 0;
    m_nAnchorX = m_nAnchorY = -1;
    if (m_hWnd)
        Invalidate(TRUE);
}

// Brings the widget under the pointer into the selection before the menu opens, so the menu's
// commands act on it. A widget that is already selected keeps the whole selection as it is. The
// press is ignored while the left button is held.
void CPanelWnd::DesignRightPress(UINT nFlags, int x, int y)
{
    if (nFlags & MK_LBUTTON)
        return;
    CWidget* pWidget = m_pCapturedWidget;
    if (!pWidget) {
        pWidget = DesignWidgetAt(x, y);
        if (pWidget)
            DesignCaptureWidget(pWidget);
    }
    if (!pWidget || m_pPanel->IsSelected(pWidget))
        return;
    if (!(nFlags & (MK_SHIFT | MK_CONTROL)))
        m_pPanel->ClearSelection();
    if (!m_pPanel->IsSelectedOrInside(pWidget))
        m_pPanel->ToggleSelect(pWidget);
    Invalidate(TRUE);
}

void CPanelWnd::DesignRightRelease(UINT nFlags, int x, int y)
{
    // A right click in the middle of a left-button drag beeps and opens no menu; the drag goes on
    // undisturbed.
    if (m_pCapturedWidget && (nFlags & (MK_LBUTTON | MK_RBUTTON))) {
        RefuseEdit();
        return;
    }
    if (m_nDragPhase != 0)
        CancelDesignGesture();
    if (m_pCapturedWidget)
        DesignReleaseWidget();
    // The anchor remembers where the menu was opened, and kPropertiesCommand looks up its widget
    // there. It has to outlast this method, because TrackPopupMenu posts the chosen command as a
    // WM_COMMAND that arrives later.
    m_nAnchorX = x;
    m_nAnchorY = y;
    HMENU hMenu = CreatePopupMenu();
    struct CItem
    {
        UINT nCommand;
        UINT nText;   // 0: a separator
    };
    static constexpr CItem kItems[] = {
        {kPropertiesCommand, IDS_PANEL_MENU_PROPERTIES},  {0, 0},
        {kGroupCommand, IDS_PANEL_MENU_GROUP},            {kRadioGroupCommand, IDS_PANEL_MENU_RADIO_GROUP},
        {0, 0},                                           {kToFrontCommand, IDS_PANEL_MENU_TO_FRONT},
        {kToBackCommand, IDS_PANEL_MENU_TO_BACK},         {0, 0},
        {kForeBitmapCommand, IDS_PANEL_MENU_FORE_BITMAP}, {kForeColorCommand, IDS_PANEL_MENU_FORE_COLOR},
        {kBackBitmapCommand, IDS_PANEL_MENU_BACK_BITMAP}, {kBackColorCommand, IDS_PANEL_MENU_BACK_COLOR},
        {0, 0},                                           {kSnapGridCommand, IDS_PANEL_MENU_SNAP_GRID},
    };
    for (const CItem& item : kItems) {
        if (item.nText == 0)
            AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenu(hMenu, MF_STRING, item.nCommand, LoadResString(nullptr, item.nText));
    }
    POINT point{x, y};
    PanelPointToScreen(point);
    TrackPopupMenu(hMenu, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    DestroyMenu(hMenu);
}

// Arrow keys act on the zone the pointer last hit: over an edge they size the selection by one
// pixel, otherwise they move it. Each press is an edit of its own with its own undo step. Keys not
// handled here go to the host unless a window holds the mouse capture.
void CPanelWnd::DesignKey(UINT nKey, bool bDown)
{
    // Changes the cursor as soon as Ctrl goes down or up during a move, without waiting for the
    // mouse. Whether a copy is made is still decided by the button flags at release.
    if (nKey == VK_CONTROL) {
        if (m_nDragPhase == 2 && m_nZone == kZoneMove)
            SetZoneCursor(kZoneMove, bDown);
        return;
    }
    if (!bDown)
        return;
    int dx = 0;
    int dy = 0;
    switch (nKey) {
    case VK_ESCAPE:
        // The cancel goes to whichever window holds the capture. When that is this window, the
        // message comes back through DesignWindowProc and ends the gesture there, along with the
        // system's own handling.
        if (CWnd* pCapture = GetCapture())
            pCapture->SendMessage(WM_CANCELMODE, 0, 0);
        else
            CancelDesignGesture();
        return;
    case VK_LEFT:
        dx = -1;
        break;
    case VK_UP:
        dy = -1;
        break;
    case VK_RIGHT:
        dx = 1;
        break;
    case VK_DOWN:
        dy = 1;
        break;
    default: {
        IPanelorixHostApp* pHost = m_pPanel->GetHost();
        if (!GetCapture() && pHost)
            pHost->HandleKey(nKey);
        return;
    }
    }
    const bool bRoot = m_pCapturedWidget && m_pCapturedWidget == m_pPanel->GetRoot();
    int dw = 0;
    int dh = 0;
    // On the right or bottom edge the step becomes a size change and the movement is zeroed, so
    // the opposite edge stays in place. With the right arrow, dx of 1 is passed through the limit
    // into dw and dx becomes 0.
    if (m_nZone & kZoneRight) {
        dw = m_pPanel->LimitRightDelta(dx);
        dx = 0;
    }
    if (m_nZone & kZoneBottom) {
        dh = m_pPanel->LimitBottomDelta(dy);
        dy = 0;
    }
    if ((m_nZone & kZoneLeft) && !bRoot) {
        dx = m_pPanel->LimitLeftDelta(dx);
        dw = -dx;
    }
    if ((m_nZone & kZoneTop) && !bRoot) {
        dy = m_pPanel->LimitTopDelta(dy);
        dh = -dy;
    }
    // The captured root cannot be moved by the keys, so the step is cancelled here and the method
    // later returns without an edit.
    if ((m_nZone == kZoneMove || m_nZone == kZoneNone) && bRoot)
        dx = dy = dw = dh = 0;
    if (!m_pPanel->HasSelection())
        return;
    const bool bLeading = (m_nZone & (kZoneLeft | kZoneTop)) != 0;
    if (dw != 0 || dh != 0)
        ApplySelectionChange(dx, dy, dw, dh, FALSE, bLeading);
    else if (dx != 0 || dy != 0)
        ApplySelectionChange(dx, dy, 0, 0, FALSE, false);
    else
        return;
    m_pPanel->SetModified();
    Invalidate(TRUE);
    // The pointer stays on the edge that moved.
    const int nPointerX = (m_nZone & kZoneRight) ? dw : (m_nZone & kZoneLeft) ? dx : 0;
    const int nPointerY = (m_nZone & kZoneBottom) ? dh : (m_nZone & kZoneTop) ? dy : 0;
    POINT cursor;
    // Moving the pointer along keeps it over the same edge, so the next hit test finds the same
    // zone and a repeated arrow key goes on sizing that edge.
    if ((nPointerX != 0 || nPointerY != 0) && GetCursorPos(&cursor))
        SetCursorPos(cursor.x + nPointerX, cursor.y + nPointerY);
}

// The rows are inclusive ranges of command numbers; 10009 lies in none of them. In Use mode, or
// for a command outside the rows, the normal window routing takes over.
BOOL CPanelWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    static constexpr auto RunDesignCommand = [](CPanelWnd& wnd, UINT nId) { wnd.DesignCommand(nId); };
    static const CWindowCommand<CPanelWnd> kDesignCommands[] = {
        {kPropertiesCommand, kBackColorCommand, RunDesignCommand, nullptr},
        {kDeleteCommand, kHistoryCommand, RunDesignCommand, nullptr},
        {kSnapGridCommand, kSnapGridCommand, RunDesignCommand, nullptr},
    };
    if (m_pPanel && m_pPanel->IsDesignMode()
        && RouteToCommandRows(std::span<const CWindowCommand<CPanelWnd>>(kDesignCommands), *this, this, nID, nCode,
                              pExtra, pHandlerInfo))
        return TRUE;
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Runs one editing command, then repaints and takes the focus back, which a dialog may have moved.
// An unknown command returns FALSE before any of that.
BOOL CPanelWnd::DesignCommand(UINT nCommand)
{
    const bool bMenu = nCommand >= kPropertiesCommand && nCommand <= kBackColorCommand;
    switch (nCommand) {
    case kGroupCommand:
    case kRadioGroupCommand:
        m_pPanel->MakeGroup(nCommand == kRadioGroupCommand);
        m_pPanel->SetModified();
        break;
    case kToFrontCommand:
    case kToBackCommand:
        m_pPanel->ReorderSelection(nCommand == kToFrontCommand);
        m_pPanel->SetModified();
        break;
    case kDeleteCommand: {
        // As with the other edits, the action is constructed while the selection still exists,
        // because after DeleteSelection there would be nothing left to record.
        auto pAction = std::make_unique<CPanelUndoDelete>(m_pPanel);
        m_pPanel->DeleteSelection();
        pAction->Complete();
        AddUndo(pAction.release());
        m_nAnchorX = m_nAnchorY = -1;
        m_pPanel->SetModified();
        break;
    }
    case kCutCommand:
        if (m_pPanel->HasSelection()) {
            auto pAction = std::make_unique<CPanelUndoCut>(m_pPanel);
            // If the cut fails, the action is destroyed with its scope, so neither the history nor
            // the modified state changes.
            if (CPanelClipboard::CutSelection(*m_pPanel, m_hWnd)) {
                pAction->Complete();
                AddUndo(pAction.release());
                m_pPanel->SetModified();
            }
        }
        break;
    case kCopyCommand:
        if (m_pPanel->HasSelection())
            CPanelClipboard::CopySelection(*m_pPanel, m_hWnd);
        break;
    case kPasteCommand:
        if (CPanelClipboard::CanPaste()) {
            auto pAction = std::make_unique<CPanelUndoPaste>(m_pPanel);
            CPanelClipboard::Paste(*m_pPanel, m_hWnd);
            pAction->Complete();
            AddUndo(pAction.release());
            m_pPanel->SetModified();
        }
        break;
    case kUndoCommand:
        // An empty history and an undo that fails both end in the same beep.
        if (!m_undoHistory.CanUndo() || !m_undoHistory.Undo())
            RefuseEdit();
        break;
    case kRedoCommand:
        if (!m_undoHistory.CanRedo() || !m_undoHistory.Redo())
            RefuseEdit();
        break;
    case kHistoryCommand:
        RunHistoryDialog(m_undoHistory, m_pPanel->GetSeq(), this);
        break;
    case kSnapGridCommand:
        EditSnapGrid(*m_pPanel, *this);
        break;
    case kForeColorCommand:
    case kBackColorCommand:
        if (m_pPanel->HasSelection())
            ChooseSelectionColor(nCommand == kForeColorCommand);
        break;
    case kForeBitmapCommand:
    case kBackBitmapCommand:
        if (m_pPanel->HasSelection())
            ChooseWidgetBitmap(*m_pPanel, *this, nCommand == kForeBitmapCommand);
        break;
    case kPropertiesCommand:
        if (CWidget* pWidget = DesignWidgetAt(m_nAnchorX, m_nAnchorY))
            EditWidgetProperties(*m_pPanel, *this, pWidget);
        break;
    default:
        return FALSE;
    }
    // The menu point has served its purpose once a command from this range has run. Clearing it
    // also keeps DesignMove from taking it for the start of a press.
    if (bMenu)
        m_nAnchorX = m_nAnchorY = -1;
    Invalidate(TRUE);
    SetFocus();
    return TRUE;
}

// Needs a selection, which DesignCommand checks first, since the first selected widget is used
// without a test. The dialog starts from that widget's colour, or from black if it has no control.
void CPanelWnd::ChooseSelectionColor(bool bForeground)
{
    const CWidgetCtl* pFirst = m_pPanel->GetFirstSelected()->GetControl();
    COLORREF color = 0;
    if (pFirst)
        color = bForeground ? pFirst->GetForegroundColor() : pFirst->GetBackgroundColor();
    // The dialog hands the choice back through color. Cancelling returns before an action exists,
    // so nothing is recorded or marked as modified.
    if (!ChooseWidgetColor(this, color))
        return;
    std::unique_ptr<CPanelUndoAction> pAction;
    if (bForeground)
        pAction = std::make_unique<CPanelUndoForegroundColor>(m_pPanel, color);
    else
        pAction = std::make_unique<CPanelUndoBackgroundColor>(m_pPanel, color);
    // Just one of the two colour pointers is set, matching the kind of undo action built above.
    m_pPanel->SetSelectionLook(nullptr, bForeground ? &color : nullptr, nullptr, bForeground ? nullptr : &color);
    pAction->Complete();
    AddUndo(pAction.release());
    m_pPanel->SetModified();
}

// --- painting ----------------------------------------------------------------------------------

void CPanelWnd::PaintSelection(CDC& dc)
{
    // While a drag runs the selection shows as outlines at the drag's offsets; otherwise as
    // frames around the selected controls.
    const bool bDragging = m_nDragPhase == 2;
    // R2_NOT inverts the pixels beneath, so the frames show on light and dark backgrounds alike.
    // Drawing the same outline twice would erase it, so the panel has to be repainted before the
    // frames are drawn again.
    dc.SetROP2(R2_NOT);
    dc.SelectStockObject(NULL_BRUSH);
    for (int i = 0; i < m_pPanel->GetSelectionCount(); ++i) {
        RECT rect = ControlRect(m_pPanel->GetSelectedAt(i));
        if (bDragging) {
            // The offsets apply to every selected control alike: a rectangle from 10 to 50 with
            // m_dx of -6 and m_dw of 6 is outlined from 4 to 50, its right edge unmoved.
            OffsetRect(&rect, m_dx, m_dy);
            rect.right += m_dw;
            rect.bottom += m_dh;
        }
        dc.Rectangle(&rect);
        // A second rectangle one pixel further in makes the resting frame two pixels thick, while
        // a drag outline stays one pixel thin.
        if (!bDragging)
            dc.Rectangle(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    }
    dc.SetROP2(R2_COPYPEN);
}
