// The envelope tool's double click, its node and segment menus and their commands, and the
// tool's resources.
#include <algorithm>

#include "automation/EnvelopeManager.h"
#include "automation/ui/EditNodeDlg.h"
#include "editing/BaseDocument.h"
#include "platform/ui/CDocument.h"
#include "editing/EditGuard.h"
#include "editing/EnvelopeAssignment.h"
#include "editing/EnvelopeCreation.h"
#include "editing/TrkEvtSelection.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Cursor.h"
#include "shell/ui/AppServices.h"
#include "trackview/EnvelopeEditor.h"
#include "trackview/ShapeCache.h"
#include "platform/ui/CView.h"
#include "trackview/ui/EnvelopePane.h"
#include "trackview/ui/EnvelopeReadout.h"
#include "trackview/ui/EnvelopeTool.h"

namespace {

// Shown by AddNode when the editor reports that the node could not be added.
constexpr UINT IDS_ENVELOPE_OUT_OF_MEMORY = 17146;
// Shared by both registered menus and PrepareMenu: turning the item into a submenu replaces the
// whole item, so its text has to be given again there.
constexpr char kAssignText[] = "Связать изгибы";

// Pairs a menu command with a segment shape. The table is read both ways: PrepareMenu looks up the
// command for the current shape, RunMenuCommand the shape for the chosen command.
struct CShapeItem
{
    UINT nId;
    int nShape;
};
constexpr CShapeItem kShapeItems[] = {
    {ID_ENVELOPE_SHAPE_JUMP, kShapeJump},
    {ID_ENVELOPE_SHAPE_LINEAR, kShapeLinear},
    {ID_ENVELOPE_SHAPE_FAST, kShapeFastCurve},
    {ID_ENVELOPE_SHAPE_SLOW, kShapeSlowCurve},
};

// The items that change events, off while recording.
constexpr UINT kEditingItems[] = {ID_ENVELOPE_SHAPE_JUMP, ID_ENVELOPE_SHAPE_LINEAR, ID_ENVELOPE_SHAPE_FAST,
                                  ID_ENVELOPE_SHAPE_SLOW,  ID_ENVELOPE_ADD_NODE,     ID_ENVELOPE_DELETE,
                                  ID_ENVELOPE_CLEAR_ALL,   ID_ENVELOPE_RESET_NODES,  ID_ENVELOPE_DELETE_NODES};

// Null when the view has no document or one that is not a CBaseDocument.
CBaseDocument* DocumentOf(IEnvelopePane& pane)
{
    return dynamic_cast<CBaseDocument*>(pane.GetPaneView().GetDocument());
}

}   // namespace

// A node with an event is reset. A segment or the implicit node gets a new node at the pointer
// instead, after its envelope has become the row's current one. A click on nothing is consumed
// only while the tool is active, so otherwise it stays available to others.
BOOL CEnvelopeTool::OnLButtonDblClk(CWnd* /*pView*/, UINT /*nFlags*/, int x, int y)
{
    const CHit hit = HitTest(x, y);
    if (hit.nKind == kHitNothing)
        return IsActive();
    auto* pDoc = DocumentOf(m_pane);
    if (hit.nKind == kHitNode) {
        if (pDoc)
            CEnvelopeEditor(pDoc, *hit.lane.pShape).ResetNode(hit.nItem);
        return TRUE;
    }
    SetCurrentEnvelope(hit.nRow, hit.lane, x);
    AddNode(hit, x, y);
    return TRUE;
}

// Adds a node at the pointer's time, after item hit.nItem. Both the double click and the menu
// command end here; the value depends on what was hit.
void CEnvelopeTool::AddNode(const CHit& hit, int x, int y)
{
    auto* pDoc = DocumentOf(m_pane);
    if (!pDoc)
        return;
    const LONGLONG t = m_pane.TimeAtX(x);
    double dValue = 0.0;
    // kHitCurve covers the implicit node as well as curved segments, so bNode has to tell them
    // apart. On a curved segment the node takes the curve's own value at that time, so a click a
    // pixel or two off the line does not bend it. A flat segment or the implicit node takes the
    // pointer's height.
    if (hit.nKind == kHitCurve && !hit.bNode) {
        dValue = LaneSegmentValue(hit.lane, hit.nItem, t);
    } else {
        const double dShown = m_pane.YToValue(hit.nRow, y);
        // The pane works in shown values, the events in stored ones. On an inverted envelope a
        // pointer at 0.8 is stored as 0.2.
        dValue = hit.lane.pShape->IsInverted() ? 1.0 - dShown : dShown;
    }
    if (!CEnvelopeEditor(pDoc, *hit.lane.pShape).AddNode(hit.nItem, t, dValue))
        WarningBoxById(IDS_ENVELOPE_OUT_OF_MEMORY);
}

BOOL CEnvelopeTool::OnRButtonDown(CWnd* /*pView*/, UINT /*nFlags*/, int x, int y)
{
    const CHit hit = HitTest(x, y);
    if (hit.nKind == kHitNothing)
        return IsActive();
    m_pReadout->Hide();
    SetCurrentEnvelope(hit.nRow, hit.lane, x);
    m_nRow = hit.nRow;
    CMenu menu;
    // The node menu needs a node with an event; the implicit node gets the segment menu.
    if (!menu.LoadMenu(hit.nKind == kHitNode ? IDR_ENVELOPE_NODE_MENU : IDR_ENVELOPE_SEGMENT_MENU))
        return TRUE;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return TRUE;
    PrepareMenu(*pPopup, hit);
    CPoint ptScreen(x, y);
    m_pane.GetPaneView().ClientToScreen(&ptScreen);
    // The plain arrow replaces the tool's cursor while the menu is up, and the old one is put back
    // afterwards.
    HCURSOR hOld = SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // TPM_RETURNCMD hands the command back here instead of posting it to the view, so it can run
    // on the same hit and point that opened the menu. Zero means that nothing was chosen.
    const UINT nId = static_cast<UINT>(
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, &m_pane.GetPaneView()));
    SetCursor(hOld);
    if (nId != 0)
        RunMenuCommand(nId, hit, x, y);
    return TRUE;
}

// Works on a freshly loaded popup, so marks and graying start from the registered state each time
// and nothing from an earlier menu has to be undone.
void CEnvelopeTool::PrepareMenu(CMenu& popup, const CHit& hit)
{
    const std::vector<CShapeCacheItem>& items = hit.lane.pShape->Items();
    if (hit.nKind != kHitNode && hit.nItem < items.size()) {
        auto* pDoc = DocumentOf(m_pane);
        const int nShape = CEnvelopeEditor(pDoc, *hit.lane.pShape).GetSegmentShape(hit.nItem);
        // The range given is the one item itself, so just that item gets the radio mark. A shape
        // outside the table leaves all four unmarked.
        for (const CShapeItem& item : kShapeItems)
            if (item.nShape == nShape)
                popup.CheckMenuRadioItem(item.nId, item.nId, item.nId, MF_BYCOMMAND);
        const CShapeCacheItem& start = items[hit.nItem];
        // A segment that starts at an edge, or at an item without a node index, still shows its
        // shape but offers no other.
        if (start.nType == CShapeCacheItem::kEdge || start.nNodeIndex < 0)
            for (const CShapeItem& item : kShapeItems)
                popup.EnableMenuItem(item.nId, MF_BYCOMMAND | MF_GRAYED);
    }
    // The list spans both menus; EnableMenuItem does nothing for an id this popup lacks.
    if (IsRecording())
        for (UINT nId : kEditingItems)
            popup.EnableMenuItem(nId, MF_BYCOMMAND | MF_GRAYED);
    // The envelope manager's targets to move the envelope to.
    CSeq* pSeq = hit.lane.pStream->GetSeq();
    // Kept in a member because the ids handed out below are resolved by this same manager when
    // RunMenuCommand assigns the envelope.
    m_pManager = std::make_unique<CEnvelopeManager>(pSeq);
    std::vector<CEnvelopeMenuItem> targets;
    if (SUCCEEDED(m_pManager->BuildAssignMenu(hit.lane.pStream, ID_ENVELOPE_MANAGER_FIRST, targets)) &&
        !targets.empty()) {
        // Once attached with MF_POPUP, the submenu belongs to the popup and is destroyed with it,
        // so it is not freed here. An id of 0 among the targets stands for a separator.
        HMENU hTargets = ::CreatePopupMenu();
        for (const CEnvelopeMenuItem& item : targets) {
            if (item.nId == 0)
                ::AppendMenu(hTargets, MF_SEPARATOR, 0, nullptr);
            else
                ::AppendMenu(hTargets, MF_STRING | (item.bChecked ? MF_CHECKED : MF_UNCHECKED), item.nId,
                             item.strText.c_str());
        }
        ::ModifyMenu(popup.GetSafeHmenu(), ID_ENVELOPE_ASSIGN, MF_BYCOMMAND | MF_POPUP,
                     reinterpret_cast<UINT_PTR>(hTargets), kAssignText);
    } else {
        popup.EnableMenuItem(ID_ENVELOPE_ASSIGN, MF_BYCOMMAND | MF_GRAYED);
    }
}

// Tries the shape commands first, then the manager's id range, then the fixed commands. An id that
// matches none of them does nothing.
void CEnvelopeTool::RunMenuCommand(UINT nId, const CHit& hit, int x, int y)
{
    auto* pDoc = DocumentOf(m_pane);
    if (!pDoc || !hit.lane.pShape)
        return;
    CEnvelopeEditor editor(pDoc, *hit.lane.pShape);
    CStream* pStream = hit.lane.pStream;
    for (const CShapeItem& item : kShapeItems)
        if (item.nId == nId) {
            editor.SetSegmentShape(hit.nItem, item.nShape);
            return;
        }
    // Both ends count, which leaves room for 512 targets; an id past the last would fall through
    // to the switch and be ignored.
    if (nId >= ID_ENVELOPE_MANAGER_FIRST && nId <= ID_ENVELOPE_MANAGER_LAST) {
        if (m_pManager)
            AssignEnvelope(pDoc, *m_pManager, nId, pStream);
        return;
    }
    switch (nId) {
    case ID_ENVELOPE_ADD_NODE:
        // x and y are where the right click fell, not where the menu item was picked.
        AddNode(hit, x, y);
        break;
    case ID_ENVELOPE_RESET_NODES:
        editor.ResetNode(hit.nItem);
        break;
    case ID_ENVELOPE_DELETE_NODES:
        editor.DeleteNode(hit.nItem);
        break;
    case ID_ENVELOPE_DELETE:
        DeleteEnvelope(pDoc, pStream);
        break;
    case ID_ENVELOPE_CLEAR_ALL:
        editor.ClearAll();
        break;
    case ID_ENVELOPE_HIDE:
        // A hidden envelope's nodes leave the selection, so no later command reaches them.
        if (auto* pSelection = dynamic_cast<CTrkEvtSelection*>(m_pane.GetSelection()))
            pSelection->DeselectStream(pStream);
        // The cached items carry marks of their own beside the document's selection, so both are
        // cleared before the change is announced.
        hit.lane.pShape->ClearNodeMarks();
        pStream->SetEnvelopeShown(FALSE);
        AnnounceSelection();
        break;
    case ID_ENVELOPE_PROPERTIES:
        EditNodeProperties(hit);
        break;
    default:
        break;
    }
}

// Edits the cached item and then commits it as a drag does, so the change reaches the events by
// the same path. Cancelling the dialog leaves the item untouched.
void CEnvelopeTool::EditNodeProperties(const CHit& hit)
{
    auto* pDoc = DocumentOf(m_pane);
    std::vector<CShapeCacheItem>& items = hit.lane.pShape->Items();
    if (!pDoc || hit.nItem >= items.size())
        return;
    // The node stays between its neighbours.
    LONGLONG nEarliest = hit.lane.pShape->IsClipParam() ? hit.lane.pStream->GetStart().GetTicks() : 0;
    // The upper limit when no later node exists.
    LONGLONG nLatest = CXTime::TicksToUTicks(0x7FFFFFFF / 2);
    // Searches backwards for the nearest item that is not an edge. The test decrements before the
    // body runs, so a hit on item 3 visits 2, 1, 0, and a hit on item 0 visits none, without the
    // unsigned index wrapping.
    for (size_t i = hit.nItem; i-- > 0;)
        if (items[i].nType != CShapeCacheItem::kEdge) {
            nEarliest = items[i].time.GetTicks();
            break;
        }
    for (size_t i = hit.nItem + 1; i < items.size(); ++i)
        if (items[i].nType != CShapeCacheItem::kEdge) {
            nLatest = items[i].time.GetTicks();
            break;
        }
    CShapeCacheItem& item = items[hit.nItem];
    CEditNodeDlg dlg(hit.lane.pStream->GetSeq(), item.time, item.dValue, CEditNodeDlg::ValueKindOf(hit.lane.pStream),
                     &m_pane.GetPaneView());
    if (dlg.DoModal() != IDOK)
        return;
    // The limits are inclusive: between neighbours at 100 and 400, an entry of 450 becomes 400, so
    // the node can meet a neighbour's time but not pass it and the items stay in order.
    item.time.SetUTicks(std::clamp(dlg.GetTime().GetTicks(), nEarliest, nLatest));
    item.dValue = std::clamp(dlg.GetValue(), 0.0, 1.0);
    SetNodeSelected(hit.lane.pStream, item, true);
    CEnvelopeEditor(pDoc, *hit.lane.pShape).CommitDrag(-1);
}

// Each menu wraps its items in one untitled popup, because OnRButtonDown shows submenu 0 of
// whichever it loads.
void RegisterEnvelopeToolResources()
{
    GetResources().RegisterMenu(
        "trackview-envelope-tool", IDR_ENVELOPE_SEGMENT_MENU,
        {MenuPopup("", {MenuItem("Прыжок", ID_ENVELOPE_SHAPE_JUMP), MenuItem("Линейный", ID_ENVELOPE_SHAPE_LINEAR),
                        MenuItem("Быстрая ранжировка", ID_ENVELOPE_SHAPE_FAST),
                        MenuItem("Медленная ранжировка", ID_ENVELOPE_SHAPE_SLOW), MenuSeparator(),
                        MenuItem("Добавить узел", ID_ENVELOPE_ADD_NODE), MenuSeparator(),
                        MenuItem("Скрыть изгибы", ID_ENVELOPE_HIDE), MenuItem(kAssignText, ID_ENVELOPE_ASSIGN),
                        MenuItem("Удалить изгибы", ID_ENVELOPE_DELETE), MenuItem("Очистить все", ID_ENVELOPE_CLEAR_ALL)})});
    // Properties is offered only here, so EditNodeProperties is reached with a hit on a node that
    // has an event.
    GetResources().RegisterMenu(
        "trackview-envelope-tool", IDR_ENVELOPE_NODE_MENU,
        {MenuPopup("", {MenuItem("Сбросить узлы", ID_ENVELOPE_RESET_NODES),
                        MenuItem("Удалить узлы", ID_ENVELOPE_DELETE_NODES), MenuSeparator(),
                        MenuItem("Скрыть изгибы", ID_ENVELOPE_HIDE), MenuItem(kAssignText, ID_ENVELOPE_ASSIGN),
                        MenuItem("Удалить изгибы", ID_ENVELOPE_DELETE), MenuItem("Очистить все", ID_ENVELOPE_CLEAR_ALL),
                        MenuSeparator(), MenuItem("Свойства", ID_ENVELOPE_PROPERTIES)})});
    // Black outlines ('0') filled white ('1').
    static const CCursorResource kCursors[] = {
        {IDC_ENVELOPE_ARROW, 16, 16, 0, 0,
         "0..............."
         "00.............."
         "010............."
         "0110............"
         "01110..........."
         "011110.........."
         "0111110........."
         "01111110........"
         "0111100........."
         "0100110...0....."
         "00..010..010...."
         "........01.10..."
         ".......01...10.."
         "......01.....10."
         ".....0000000000."
         "................"},
        {IDC_ENVELOPE_UPDOWN, 16, 16, 7, 7,
         ".......0........"
         "......010......."
         ".....01110......"
         "....0111110....."
         "...000010000...."
         "......010......."
         "......010......."
         "......010......."
         "......010......."
         "......010......."
         "...000010000...."
         "....0111110....."
         ".....01110......"
         "......010......."
         ".......0........"
         "................"},
        {IDC_ENVELOPE_FOURWAY, 16, 16, 7, 7,
         ".......0........"
         "......010......."
         ".....01110......"
         "......010......."
         "...0..010..0...."
         "..01..010..10..."
         ".0111101111110.."
         "0111111111111110"
         ".0111101111110.."
         "..01..010..10..."
         "...0..010..0...."
         "......010......."
         ".....01110......"
         "......010......."
         ".......0........"
         "................"},
    };
    GetResources().RegisterCursors("trackview-envelope-tool", kCursors);
}
