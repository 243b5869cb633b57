/*
 * Edits instrument definitions in two trees, instruments on the left and name lists on the right.
 * Each tree item carries a node object that decides what may be done with it; the dialog turns
 * keys, menu commands, label edits and drags into calls on that node. Nodes are deleted by the
 * notification a tree sends when an item goes, so the trees must be emptied while their windows
 * and this dialog still work. A drag starts in a tree, then runs in the dialog under mouse capture
 * until the button is released or Cancel ends it. OK saves the definitions and tells the host.
 */
#include "instruments/ui/InstrumentTreeDlg.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <utility>
#include <vector>

#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "instruments/DefinitionsFile.h"
#include "instruments/InstrMgrHost.h"
#include "instruments/InstrumentFiles.h"
#include "instruments/Instruments.h"
#include "instruments/ui/ImportInstrumentsDlg.h"
#include "instruments/ui/InstrumentTreeNodes.h"
#include "instruments/ui/ListNumberDlg.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr UINT kVkF2 = VK_F1 + 1;
const HINSTANCE kInstrumentsModule = reinterpret_cast<HINSTANCE>(1);
constexpr int kDragThreshold = 4;       // pixels the pointer moves before a press drags
constexpr DWORD kDragScrollDelay = 100;   // ms between the steps of scrolling at an edge

// The item above hItem as the tree shows it: the previous sibling's last shown descendant,
// else the parent.
HTREEITEM ItemAbove(const CTreeCtrl& tree, HTREEITEM hItem)
{
    HTREEITEM hAbove = tree.GetPrevSiblingItem(hItem);
    if (!hAbove)
        return tree.GetParentItem(hItem);
    // Goes down through the last child of each open item. If the previous sibling is open and its
    // last child is closed, that last child is the item above.
    while ((tree.GetItemState(hAbove, TVIS_EXPANDED) & TVIS_EXPANDED) && tree.GetChildItem(hAbove)) {
        HTREEITEM hLast = tree.GetChildItem(hAbove);
        while (HTREEITEM hNext = tree.GetNextSiblingItem(hLast))
            hLast = hNext;
        hAbove = hLast;
    }
    return hAbove;
}

// The item below hItem: its first child when expanded, else the next sibling of it or of the
// nearest ancestor that has one.
HTREEITEM ItemBelow(const CTreeCtrl& tree, HTREEITEM hItem)
{
    if ((tree.GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) && tree.GetChildItem(hItem))
        return tree.GetChildItem(hItem);
    // Climbs until some level has a next sibling. Below the last shown item there is none, and the
    // result is null.
    for (HTREEITEM h = hItem; h; h = tree.GetParentItem(h))
        if (HTREEITEM hNext = tree.GetNextSiblingItem(h))
            return hNext;
    return nullptr;
}

void SetHostStatus(const char* pszFormat, ...)
{
    IInstrMgrHostApp* pHost = GetInstrMgrHost();
    if (!pHost)
        return;
    va_list args;
    va_start(args, pszFormat);
    pHost->SetStatusText(pszFormat, args);
    va_end(args);
}

// The filter of string 28018 as the file dialog takes it: "^" becomes "|".
CString InstrumentFileFilter()
{
    CString strFilter(LoadResString(nullptr, IDS_INSTRUMENT_FILE_FILTER));
    // The bar added at the end closes the filter: a string ending in "^" thus ends in "||", the
    // end mark of an MFC file filter.
    strFilter.Replace('^', '|');
    return strFilter + "|";
}

CString FolderOf(const CString& strPath)
{
    const int nSlash = strPath.ReverseFind('/');
    // "/a/b.ins" gives "/a". Without a slash, or with one only at the start, the result is empty,
    // and the file dialogs are then given no starting folder.
    return nSlash > 0 ? strPath.Left(nSlash) : CString();
}

// hItem's descendants, parents before children.
void CollectDescendants(const CTreeCtrl& tree, HTREEITEM hItem, std::vector<HTREEITEM>& items)
{
    for (HTREEITEM h = tree.GetChildItem(hItem); h; h = tree.GetNextSiblingItem(h)) {
        // The item is added before its own descendants. Expand all walks the result forwards and
        // collapse all backwards, so both rely on this order.
        items.push_back(h);
        CollectDescendants(tree, h, items);
    }
}

}   // namespace

CString CInstrumentTreeDlg::s_strLastFolder;

CInstrumentTreeDlg::CInstrumentTreeDlg(CInstrument* pInstrument, CWnd* pParentWnd)
    : CDialog(IDD_INSTRUMENT_TREE, pParentWnd), m_pStartInstrument(pInstrument)
{
    // Both trees share one handler, which tells them apart by the control id in the notification
    // header.
    for (UINT nTree : {IDC_INSTRUMENT_TREE_LEFT, IDC_INSTRUMENT_TREE_RIGHT})
        for (UINT nCode : {TVN_DELETEITEM, TVN_SELCHANGED, TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT, TVN_KEYDOWN})
            AddNotify(nCode, nTree, [this](NMHDR* pHdr, LRESULT* pResult) { OnTreeNotify(pHdr, pResult); });
    AddCommand(IDC_INSTRUMENT_TREE_IMPORT, [this] { OnImport(); });
}

CInstrumentTreeDlg::~CInstrumentTreeDlg()
{
    ClearTrees();
}

BOOL CInstrumentTreeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_left.SubclassDlgItem(IDC_INSTRUMENT_TREE_LEFT, this) || !m_right.SubclassDlgItem(IDC_INSTRUMENT_TREE_RIGHT, this))
        return TRUE;
    SetLeftStatus("");
    SetRightStatus("");
    FillTrees();
    // A null start instrument, or one that is not in the tree, finds no item and the selection is
    // left alone.
    if (HTREEITEM hItem = FindInstrumentItem(m_pStartInstrument))
        m_left.SelectItem(hItem);
    return TRUE;
}

void CInstrumentTreeDlg::FillTrees()
{
    m_hInstrumentsRoot = InsertInstrumentsRoot(*this, m_left);
    if (m_hInstrumentsRoot)
        m_left.Expand(m_hInstrumentsRoot, TVE_EXPAND);
    InsertNameListRoots(*this, m_right);
}

void CInstrumentTreeDlg::ClearTrees()
{
    CWaitCursor wait;
    // Emptying a tree sends TVN_DELETEITEM for its items, and that is where the nodes are freed.
    // The window check lets the destructor call this after the dialog has closed or when it was
    // never opened.
    for (CTreeCtrl* pTree : {&m_left, &m_right})
        if (pTree->m_hWnd && ::IsWindow(pTree->m_hWnd))
            pTree->DeleteAllItems();
    // The handle named an item that is now gone. FindInstrumentItem treats null as no tree to
    // search.
    m_hInstrumentsRoot = nullptr;
}

void CInstrumentTreeDlg::OnTreeNotify(NMHDR* pHdr, LRESULT* pResult)
{
    CTreeCtrl& tree = pHdr->idFrom == IDC_INSTRUMENT_TREE_LEFT ? m_left : m_right;
    switch (pHdr->code) {
    case TVN_DELETEITEM: {
        // The item owns its node through lParam, so the node dies here with it. Code that keeps a
        // node pointer must not use it after its item is deleted.
        auto* pNode = reinterpret_cast<CTreeViewNode*>(reinterpret_cast<NMTREEVIEW*>(pHdr)->itemOld.lParam);
        // Compared before the delete, so that m_pNewNode is not left pointing at a freed node.
        if (pNode == m_pNewNode)
            m_pNewNode = nullptr;
        delete pNode;
        break;
    }
    case TVN_SELCHANGED:
        if (CTreeViewNode* pNode = CTreeViewNode::Of(tree, reinterpret_cast<NMTREEVIEW*>(pHdr)->itemNew.hItem))
            pNode->OnSelect();
        break;
    case TVN_BEGINLABELEDIT: {
        CTreeViewNode* pNode = CTreeViewNode::Of(tree, reinterpret_cast<NMTVDISPINFO*>(pHdr)->item.hItem);
        // A nonzero result refuses the edit. Because the check sits here, it also covers edits the
        // tree starts by itself, such as a click on a selected label.
        if (!pNode || !pNode->CanEditLabel()) {
            *pResult = 1;
            break;
        }
        m_bEditing = TRUE;
        break;
    }
    case TVN_ENDLABELEDIT: {
        const NMTVDISPINFO* pInfo = reinterpret_cast<NMTVDISPINFO*>(pHdr);
        m_bEditing = FALSE;
        if (CTreeViewNode* pNode = CTreeViewNode::Of(tree, pInfo->item.hItem)) {
            // A null text means the edit was cancelled; an empty string is still an entered text
            // and goes to OnEndEdit.
            if (pInfo->item.pszText)
                pNode->OnEndEdit(pInfo->item.pszText);
            else
                pNode->OnCancelEdit();
        }
        m_pNewNode = nullptr;
        *pResult = 0;   // the node has shown its own text
        break;
    }
    case TVN_KEYDOWN:
        // Pressing Ctrl in the middle of a drag changes the cursor without waiting for the mouse
        // to move.
        if (IsDragging() && reinterpret_cast<NMTVKEYDOWN*>(pHdr)->wVKey == VK_CONTROL)
            ShowDragCursor();
        else
            OnTreeKey(tree, reinterpret_cast<NMTVKEYDOWN*>(pHdr)->wVKey);
        break;
    default:
        break;
    }
}

void CInstrumentTreeDlg::OnTreeKey(CTreeCtrl& tree, UINT nKey)
{
    CTreeViewNode* pNode = CTreeViewNode::Of(tree, tree.GetSelectedItem());
    // Other keys leave without a beep, as the tree has its own use for them. A beep below means
    // that the key was understood but the node refuses the action.
    if (!pNode || (nKey != VK_INSERT && nKey != VK_DELETE && nKey != kVkF2))
        return;
    if (nKey == VK_INSERT) {
        // Shift asks for Add only: a node that offers New but no Add refuses it.
        if (GetKeyState(VK_SHIFT) < 0) {
            if (pNode->CanAdd())
                pNode->DoAdd();
            else
                Beep();
        } else if (pNode->CanNew()) {
            pNode->DoNew();
        } else {
            Beep();
        }
    } else if (nKey == VK_DELETE) {
        if (pNode->CanDelete())
            pNode->DoDelete();
        else
            Beep();
    } else if (pNode->CanEditLabel()) {
        StartLabelEdit(tree, pNode->GetItem());
    } else {
        Beep();
    }
}

void CEditorTree::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_ptPress = point;
    // Null over empty space, so a press there starts no drag.
    m_hPress = HitTest(point);
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CEditorTree::OnMouseMove(UINT nFlags, CPoint point)
{
    // Either direction alone is enough. After a press at (10, 10), a move to (13, 13) is not yet a
    // drag, while (14, 10) is, since 4 >= 4.
    if ((nFlags & MK_LBUTTON) && m_hPress && !m_editor.IsDragging() &&
        (std::abs(point.x - m_ptPress.x) >= kDragThreshold || std::abs(point.y - m_ptPress.y) >= kDragThreshold)) {
        // Taking the press away allows one attempt per press: if BeginDrag refuses the node, later
        // moves go to the base class.
        const HTREEITEM hItem = std::exchange(m_hPress, nullptr);
        m_editor.BeginDrag(*this, hItem);
        return;
    }
    // The button may have been released outside this window; a move without it forgets the old
    // press.
    if (!(nFlags & MK_LBUTTON))
        m_hPress = nullptr;
    CTreeCtrl::OnMouseMove(nFlags, point);
}

void CEditorTree::OnRButtonDown(UINT, CPoint point)
{
    const HTREEITEM hItem = HitTest(point);
    if (!hItem)
        return;
    // The menu and its commands work on the selected item, so the item under the pointer must be
    // selected first.
    SelectItem(hItem);
    SetFocus();
    m_editor.ShowContextMenu(*this, point);
}

void CInstrumentTreeDlg::ShowContextMenu(CTreeCtrl& tree, CPoint point)
{
    CTreeViewNode* pNode = CTreeViewNode::Of(tree, tree.GetSelectedItem());
    if (!pNode)
        return;
    auto text = [](UINT nFormat, const CString& strNoun) {
        CString strText;
        strText.Format(LoadResString(nullptr, nFormat), strNoun.c_str());
        return strText;
    };
    // New, Delete and Edit are shown grayed when the node refuses them, while Add is left out
    // altogether.
    auto grayed = [](BOOL bEnabled) { return MF_STRING | (bEnabled ? 0u : MF_GRAYED); };
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(grayed(pNode->CanNew()), ID_NODE_NEW, text(IDS_NODE_NEW, GetNewNodeNoun(pNode->GetRef())));
    if (pNode->CanAdd())
        menu.AppendMenu(MF_STRING, ID_NODE_ADD, text(IDS_NODE_ADD, GetAddNodeNoun(pNode->GetRef())));
    menu.AppendMenu(grayed(pNode->CanDelete()), ID_NODE_DELETE, LoadResString(nullptr, IDS_NODE_DELETE));
    menu.AppendMenu(grayed(pNode->CanEditLabel()), ID_NODE_EDIT, LoadResString(nullptr, IDS_NODE_EDIT));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_NODE_EXPAND, LoadResString(nullptr, IDS_NODE_EXPAND));
    menu.AppendMenu(MF_STRING, ID_NODE_EXPAND_ALL, LoadResString(nullptr, IDS_NODE_EXPAND_ALL));
    menu.AppendMenu(MF_STRING, ID_NODE_COLLAPSE, LoadResString(nullptr, IDS_NODE_COLLAPSE));
    menu.AppendMenu(MF_STRING, ID_NODE_COLLAPSE_ALL, LoadResString(nullptr, IDS_NODE_COLLAPSE_ALL));
    // The node numbers its own commands from this id, and RunMenuCommand hands ids in that range
    // back to it with the same base.
    pNode->AddMenuItems(&menu, ID_NODE_FIRST_OWN);
    tree.ClientToScreen(&point);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message; 0
    // means that the menu was dismissed.
    const UINT nId = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point.x, point.y, this));
    if (nId)
        RunMenuCommand(tree, nId);
}

void CInstrumentTreeDlg::RunMenuCommand(CTreeCtrl& tree, UINT nId)
{
    const HTREEITEM hItem = tree.GetSelectedItem();
    CTreeViewNode* pNode = CTreeViewNode::Of(tree, hItem);
    if (!pNode)
        return;
    switch (nId) {
    case ID_NODE_NEW:
        // The node is asked again, so this method does not depend on the menu having grayed the
        // command.
        if (pNode->CanNew())
            pNode->DoNew();
        break;
    case ID_NODE_ADD:
        if (pNode->CanAdd()) {
            // Opened first, so that the item's children are in view when the node adds to them.
            tree.Expand(hItem, TVE_EXPAND);
            pNode->DoAdd();
        }
        break;
    case ID_NODE_DELETE:
        if (pNode->CanDelete())
            pNode->DoDelete();
        break;
    case ID_NODE_EDIT:
        // No CanEditLabel test is needed: the tree asks through TVN_BEGINLABELEDIT, which refuses
        // for such a node.
        StartLabelEdit(tree, hItem);
        break;
    case ID_NODE_EXPAND:
    case ID_NODE_COLLAPSE:
        tree.Expand(hItem, nId == ID_NODE_EXPAND ? TVE_EXPAND : TVE_COLLAPSE);
        break;
    case ID_NODE_EXPAND_ALL:
    case ID_NODE_COLLAPSE_ALL: {
        CWaitCursor wait;
        std::vector<HTREEITEM> items{hItem};
        CollectDescendants(tree, hItem, items);
        tree.SetRedraw(FALSE);
        // For A with child B and grandchild C the list is A, B, C. Expanding goes in that order;
        // collapsing goes C, B, A, so inner levels are closed too and stay closed when A is opened
        // again.
        if (nId == ID_NODE_EXPAND_ALL)
            for (HTREEITEM h : items)
                tree.Expand(h, TVE_EXPAND);
        else
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                tree.Expand(*it, TVE_COLLAPSE);
        tree.SetRedraw(TRUE);
        // Collapsing can move the selection and the scroll position, so the item the command was
        // given on is selected and shown again.
        tree.SelectItem(hItem);
        tree.EnsureVisible(hItem);
        break;
    }
    default:
        if (nId >= ID_NODE_FIRST_OWN && nId <= ID_NODE_LAST_OWN)
            pNode->OnMenuCommand(nId, ID_NODE_FIRST_OWN);
        break;
    }
}

void CInstrumentTreeDlg::BeginDrag(CEditorTree& tree, HTREEITEM hItem)
{
    CTreeViewNode* pNode = CTreeViewNode::Of(tree, hItem);
    if (!pNode || !pNode->CanDrag() || m_bEditing)
        return;
    CRect rcItem;
    tree.GetItemRect(hItem, &rcItem, FALSE);
    // The item height also sets the depth of the scrolling zones at a tree's edges; at least 1
    // keeps those zones from vanishing.
    m_drag = CDragState{pNode, &tree, nullptr, nullptr, std::max(static_cast<int>(rcItem.Height()), 1)};
    // With the capture, moves and the release reach the dialog even over the trees, which is what
    // lets one drag cross from one tree to the other.
    SetCapture();
}

void CInstrumentTreeDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!IsDragging()) {
        CDialog::OnMouseMove(nFlags, point);
        return;
    }
    // The point goes through screen coordinates, as each tree measures from its own corner.
    ClientToScreen(&point);
    CEditorTree* pOther = m_drag.pSource == &m_left ? &m_right : &m_left;
    // The tree under the pointer handles the move. Outside both trees nothing changes, and the
    // last target stays.
    for (CEditorTree* pTree : {m_drag.pSource, pOther}) {
        CPoint pt = point;
        pTree->ScreenToClient(&pt);
        CRect rcClient;
        pTree->GetClientRect(&rcClient);
        if (!rcClient.PtInRect(pt))
            continue;
        HTREEITEM hItem = pTree->HitTest(pt);
        // With items 16 high and a client bottom of 200, y below 16 is the top zone and y from 184
        // on the bottom one. In a tree too short for both, the top zone wins.
        const bool bTop = pt.y < m_drag.nItemHeight;
        const bool bBottom = pt.y >= rcClient.bottom - m_drag.nItemHeight;
        if ((bTop || bBottom) && (hItem || m_drag.hTarget)) {
            // At an edge the target steps on and the tree scrolls, again after each pause
            // while the button stays down.
            // The first and last items stay reachable: with nothing beyond them, the item under
            // the pointer is the target.
            const HTREEITEM hFrom = hItem ? hItem : m_drag.hTarget;
            const HTREEITEM hNext = bTop ? ItemAbove(*pTree, hFrom) : ItemBelow(*pTree, hFrom);
            if (!hNext) {
                if (hItem)
                    SetDropTarget(pTree, hItem);
                return;
            }
            // The next item is scrolled into view before it is highlighted, which is what moves
            // the tree one step.
            pTree->EnsureVisible(hNext);
            SetDropTarget(pTree, hNext);
            WaitForDragDelay(this, pTree, kDragScrollDelay);
            return;
        }
        if (hItem)
            SetDropTarget(pTree, hItem);
        return;
    }
}

void CInstrumentTreeDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (IsDragging())
        EndDrag(TRUE);
    else
        CDialog::OnLButtonUp(nFlags, point);
}

void CInstrumentTreeDlg::SetDropTarget(CEditorTree* pTree, HTREEITEM hItem)
{
    // Moves within one item stop here, without touching the highlight or the cursor.
    if (pTree == m_drag.pTargetTree && hItem == m_drag.hTarget)
        return;
    // The old highlight is cleared while m_drag still names its tree and item.
    if (m_drag.hTarget)
        m_drag.pTargetTree->SetItemState(m_drag.hTarget, 0, TVIS_DROPHILITED);
    m_drag.pTargetTree = pTree;
    m_drag.hTarget = hItem;
    pTree->SetItemState(hItem, TVIS_DROPHILITED, TVIS_DROPHILITED);
    ShowDragCursor();
}

void CInstrumentTreeDlg::ShowDragCursor()
{
    CTreeViewNode* pTarget = m_drag.hTarget ? CTreeViewNode::Of(*m_drag.pTargetTree, m_drag.hTarget) : nullptr;
    // The same CanDrop test decides in EndDrag, so the cursor shows beforehand whether a release
    // will be accepted.
    if (!pTarget || !pTarget->CanDrop(m_drag.pNode))
        SetCursor(LoadCursor(nullptr, IDC_NO));
    else if (GetKeyState(VK_CONTROL) < 0)
        SetCursor(LoadCursor(kInstrumentsModule, MAKEINTRESOURCE(IDC_INM_DRAGCOPY)));
    else
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void CInstrumentTreeDlg::EndDrag(BOOL bDrop)
{
    // The state is moved out and reset first, so messages raised by the steps below no longer find
    // a drag in progress. The rest works on the local copy.
    const CDragState drag = std::exchange(m_drag, CDragState{});
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (!drag.hTarget)
        return;   // released before any item was a target: nothing to drop, nothing to say
    drag.pTargetTree->SetItemState(drag.hTarget, 0, TVIS_DROPHILITED);
    if (!bDrop)
        return;
    CTreeViewNode* pTarget = CTreeViewNode::Of(*drag.pTargetTree, drag.hTarget);
    if (!pTarget || !pTarget->CanDrop(drag.pNode)) {
        Beep();
        return;
    }
    // The dragged node may be moved, and so deleted, by the drop.
    HTREEITEM hSelect = drag.hTarget;
    // drag.pNode must not be used after this call. hSelect goes in as the target, and Drop can
    // change it to the item to select, or to null for none.
    pTarget->Drop(drag.pNode, &hSelect);
    // The item to select may be in either tree. If the target tree has no node for it, it is
    // looked for in the source tree.
    CTreeCtrl& tree = CTreeViewNode::Of(*drag.pTargetTree, hSelect) ? *drag.pTargetTree : *drag.pSource;
    if (hSelect) {
        tree.EnsureVisible(hSelect);
        tree.SelectItem(hSelect);
        tree.SetFocus();
    }
}

void CInstrumentTreeDlg::Beep()
{
    MessageBeep(MB_ICONWARNING);
}

void CInstrumentTreeDlg::SetLeftStatus(const char* pszText)
{
    SetDlgItemText(IDC_INSTRUMENT_TREE_LEFT_STATUS, pszText);
}

void CInstrumentTreeDlg::SetRightStatus(const char* pszText)
{
    SetDlgItemText(IDC_INSTRUMENT_TREE_RIGHT_STATUS, pszText);
}

void CInstrumentTreeDlg::Warn(UINT nID)
{
    if (IInstrMgrHostApp* pHost = GetInstrMgrHost())
        pHost->WarningBox(LoadResString(nullptr, nID));
}

BOOL CInstrumentTreeDlg::Ask(const char* pszText, UINT nIcon)
{
    return AfxMessageBox(pszText, MB_OKCANCEL | nIcon) == IDOK;
}

BOOL CInstrumentTreeDlg::AskBank(int& nBank)
{
    // The value passed in is where the dialog starts. It is overwritten on OK alone, so after
    // Cancel the caller still has its old number.
    CBankNumberDlg dlg(nBank, this);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    nBank = dlg.GetNumber();
    return TRUE;
}

BOOL CInstrumentTreeDlg::AskPatch(int& nPatch)
{
    CPatchNumberDlg dlg(nPatch, this);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    nPatch = dlg.GetNumber();
    return TRUE;
}

HTREEITEM CInstrumentTreeDlg::FindInstrumentItem(CInstrument* pInstrument)
{
    if (!pInstrument || !m_hInstrumentsRoot)
        return nullptr;
    // Instruments are the direct children of the root, so deeper levels are not searched.
    for (HTREEITEM h = m_left.GetChildItem(m_hInstrumentsRoot); h; h = m_left.GetNextSiblingItem(h))
        if (InstrumentOfNode(CTreeViewNode::Of(m_left, h)) == pInstrument)
            return h;
    return nullptr;
}

void CInstrumentTreeDlg::RedrawInstruments()
{
    // Lists may have gone from any instrument's banks and patches: the tree is built again.
    const HTREEITEM hSelected = m_left.GetSelectedItem();
    // The instrument is remembered instead of the item: the handle and its node are gone after
    // DeleteAllItems, while the pointer can be looked up in the new tree.
    CInstrument* pSelected = InstrumentOfNode(CTreeViewNode::Of(m_left, hSelected));
    m_left.SetRedraw(FALSE);
    m_left.DeleteAllItems();
    m_hInstrumentsRoot = InsertInstrumentsRoot(*this, m_left);
    if (m_hInstrumentsRoot)
        m_left.Expand(m_hInstrumentsRoot, TVE_EXPAND);
    if (HTREEITEM hItem = FindInstrumentItem(pSelected))
        m_left.SelectItem(hItem);
    m_left.SetRedraw(TRUE);
    m_left.Invalidate();
}

void CInstrumentTreeDlg::StartLabelEdit(CTreeCtrl& tree, HTREEITEM hItem)
{
    CTreeViewNode* pNode = CTreeViewNode::Of(tree, hItem);
    // EditLabel returns null when the edit is refused, and the node is then not told of one.
    if (CEdit* pEdit = tree.EditLabel(hItem); pEdit && pNode)
        pNode->OnBeginEdit(pEdit);
}

void CInstrumentTreeDlg::ExportInstrument(CInstrument* pInstrument)
{
    const CString strFilter = InstrumentFileFilter();
    CFileDialog dlg(FALSE, "INS", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, this);
    // m_ofn keeps a bare pointer to this text, so the string must live until DoModal has returned.
    const CString strTitle(LoadResString(nullptr, IDS_EXPORT_INSTRUMENT_TITLE));
    dlg.m_ofn.lpstrTitle = strTitle;
    if (!s_strLastFolder.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = s_strLastFolder;
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    const CString strPath = dlg.GetPathName();
    ::ExportInstrument(strPath, pInstrument->GetName());
    // Import and export share this folder, and being static it outlasts the dialog. A cancelled
    // file dialog leaves it unchanged.
    s_strLastFolder = FolderOf(strPath);
}

void CInstrumentTreeDlg::OnImport()
{
    m_left.SetFocus();
    const CString strFilter = InstrumentFileFilter();
    CFileDialog dlg(TRUE, "INS", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, strFilter, this);
    const CString strTitle(LoadResString(nullptr, IDS_IMPORT_INSTRUMENT_TITLE));
    dlg.m_ofn.lpstrTitle = strTitle;
    if (!s_strLastFolder.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = s_strLastFolder;
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();
    std::vector<CString> titles;
    ListInstrumentsInFile(strPath, titles);
    if (titles.empty()) {
        Warn(IDS_NO_INSTRUMENTS_IN_FILE);
        return;
    }
    // The chooser cuts titles down to the selected ones, and that shorter list is what gets
    // imported.
    CImportInstrumentsDlg chooser(titles, this);
    if (chooser.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    ImportInstruments(strPath, titles);
    s_strLastFolder = FolderOf(strPath);
    // Both trees are rebuilt from the definitions as they are after the import. The old items must
    // go first, or each would appear twice; redraw is off so the empty trees are not seen.
    SetRedraw(FALSE);
    ClearTrees();
    FillTrees();
    SetRedraw(TRUE);
    Invalidate();
}

void CInstrumentTreeDlg::OnOK()
{
    // During a label edit OK, and so the Enter key, accepts the text and leaves the dialog open.
    // Both trees are asked because m_bEditing does not say which one is editing.
    if (m_bEditing) {
        for (CTreeCtrl* pTree : {&m_left, &m_right})
            pTree->EndEditLabelNow(FALSE);
        return;
    }
    const std::string strPath = GetMasterInsPath();
    SetHostStatus(LoadResString(nullptr, IDS_WRITING_FILE), strPath.c_str());
    // A failed write is not reported: the definitions stay in memory and the old file stays.
    SaveInstrumentDefinitions(strPath.c_str());
    SetHostStatus("");
    if (IInstrMgrHostApp* pHost = GetInstrMgrHost())
        pHost->OnAssignmentsChanged();
    // Emptied before the dialog closes, while the delete notifications that free the nodes still
    // arrive.
    ClearTrees();
    CDialog::OnOK();
}

void CInstrumentTreeDlg::OnCancel()
{
    // One Cancel undoes one thing: a running drag first, then a label edit, whose text is dropped,
    // and the dialog closes only when neither is in progress.
    if (IsDragging()) {
        EndDrag(FALSE);
        return;
    }
    if (m_bEditing) {
        for (CTreeCtrl* pTree : {&m_left, &m_right})
            pTree->EndEditLabelNow(TRUE);
        return;
    }
    ClearTrees();
    CDialog::OnCancel();
}

int ShowInstrumentTreeDlg(CInstrument* pInstrument, CWnd* pParentWnd)
{
    CInstrumentTreeDlg dlg(pInstrument, pParentWnd);
    return static_cast<int>(dlg.DoModal());
}
