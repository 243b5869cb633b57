/*
 * Keeps a tree of items in memory and shows it as a scrolling list of rows, driven by window
 * messages. The CTreeCtrl methods at the end pack their arguments into TVM_ messages;
 * CTreeViewImpl::Handle unpacks them, looks the handle up in a map and changes the nodes. Changes
 * to the tree end in Changed, which limits the scroll position, updates the scroll bar and
 * invalidates the window, so that Paint draws later. Row numbers are not stored: Rows flattens the
 * expanded part of the tree when it is needed. Notifications run the parent's code in the middle
 * of an operation, so a handle is saved before sending and looked up again afterwards.
 */
#include "platform/ui/TreeCtrl.h"

#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CommonControlImpl.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/LabelEdit.h"
#include "platform/ui/QtControl.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WndWidget.h"

namespace {

constexpr int kIndent = 19;             // per level
// Odd, so the box has a middle pixel: 9 / 2 = 4 pixels lie on either side of it, and the plus and
// minus signs are centred there.
constexpr int kButtonSize = 9;

// Nodes are owned by their parent's children vector. m_handles, m_pSelected and m_pEditNode are
// plain pointers into that tree, so Delete has to clear them before a node goes.
class CTreeViewImpl final : public CControlImpl
{
public:
    // AddRows stops at a node that is not expanded, so without this flag on the root there would
    // be no rows.
    CTreeViewImpl(HWND hWnd) : CControlImpl(hWnd) { m_root.bExpanded = true; }
    // An edit still open goes without telling the parent, which is ending too.
    ~CTreeViewImpl() override { m_pEditNode = nullptr; }

    // True means the message is dealt with and lResult is its answer; false leaves it to the
    // caller, even where some work was done here, as for WM_SIZE and WM_DESTROY.
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult) override
    {
        lResult = 0;
        switch (message) {
        case TVM_INSERTITEM: lResult = reinterpret_cast<LRESULT>(Insert(reinterpret_cast<const TVINSERTSTRUCT*>(lParam))); return true;
        // A null handle means the same as TVI_ROOT here: the whole tree is emptied. A handle that
        // is not in the map deletes nothing and answers 0.
        case TVM_DELETEITEM: {
            const auto hItem = reinterpret_cast<HTREEITEM>(lParam);
            if (hItem == TVI_ROOT || !hItem) {
                DeleteAll();
                lResult = TRUE;
            } else if (CNode* pNode = Find(hItem)) {
                Delete(pNode);
                lResult = TRUE;
            }
            Changed();
            return true;
        }
        // Expanding by message sends no TVN_ITEMEXPANDING or TVN_ITEMEXPANDED; those come from
        // ExpandByUser. TVE_TOGGLE covers both the expand and the collapse bit, so it serves as
        // the mask too, and flags beside them are dropped.
        case TVM_EXPAND:
            if (CNode* pNode = Find(reinterpret_cast<HTREEITEM>(lParam))) {
                const UINT nCode = static_cast<UINT>(wParam) & TVE_TOGGLE;
                pNode->bExpanded = nCode == TVE_TOGGLE ? !pNode->bExpanded : nCode == TVE_EXPAND;
                // A collapse would leave a selected descendant without a row, so the selection is
                // offered to the collapsed item. The parent may still refuse the move.
                if (!pNode->bExpanded && Below(m_pSelected, pNode))
                    Select(pNode, TVC_UNKNOWN);
                Changed();
                lResult = TRUE;
            }
            return true;
        case TVM_GETCOUNT: lResult = static_cast<LRESULT>(m_handles.size()); return true;
        case TVM_GETITEM: lResult = GetItem(reinterpret_cast<TVITEM*>(lParam)); return true;
        case TVM_SETITEM: lResult = SetItem(reinterpret_cast<const TVITEM*>(lParam)); return true;
        case TVM_GETNEXTITEM: lResult = reinterpret_cast<LRESULT>(Next(reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam))); return true;
        case TVM_SELECTITEM:
            if (wParam == TVGN_CARET) {
                CNode* pNode = Find(reinterpret_cast<HTREEITEM>(lParam));
                // A zero lParam clears the selection, while a nonzero handle that is not found
                // changes nothing and answers 0.
                if (pNode || !lParam) {
                    // The ancestors are opened before Select, because Select scrolls through
                    // EnsureVisible, which does nothing for an item without a row. They stay open
                    // even if the parent refuses the selection.
                    if (pNode)
                        for (CNode* pParent = pNode->pParent; pParent && pParent != &m_root; pParent = pParent->pParent)
                            pParent->bExpanded = true;
                    lResult = Select(pNode, TVC_UNKNOWN) ? TRUE : FALSE;
                    Changed();
                }
            }
            return true;
        case TVM_GETITEMRECT: {
            auto* pRect = reinterpret_cast<RECT*>(lParam);
            // The caller puts the item's handle in the first bytes of the rectangle, so it must be
            // read out before the result is written over it.
            CNode* pNode = pRect ? Find(*reinterpret_cast<HTREEITEM*>(pRect)) : nullptr;
            const int nRow = pNode ? RowOf(pNode) : -1;
            // An item under a collapsed ancestor has no row and answers FALSE. One that is merely
            // scrolled out of view does get a rectangle, lying outside the client area.
            if (nRow >= 0) {
                *pRect = wParam ? LabelRect(pNode, nRow) : CRect(0, RowTop(nRow), ClientWidth(), RowTop(nRow) + RowHeight());
                lResult = TRUE;
            }
            return true;
        }
        case TVM_HITTEST: {
            auto* pInfo = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (pInfo) {
                CNode* pNode = HitTest(CPoint(pInfo->pt.x, pInfo->pt.y), pInfo->flags);
                pInfo->hItem = pNode ? pNode->hItem : nullptr;
                lResult = reinterpret_cast<LRESULT>(pInfo->hItem);
            }
            return true;
        }
        case TVM_ENSUREVISIBLE:
            if (CNode* pNode = Find(reinterpret_cast<HTREEITEM>(lParam))) {
                for (CNode* pParent = pNode->pParent; pParent && pParent != &m_root; pParent = pParent->pParent)
                    pParent->bExpanded = true;
                // Needed besides EnsureVisible, which neither redraws nor updates the scroll bar
                // when the row is already in view.
                Changed();
                EnsureVisible(pNode);
                lResult = TRUE;
            }
            return true;
        case TVM_SETIMAGELIST:
            // One image list serves the control; wParam, the list type, is not looked at. The
            // former list is handed back.
            lResult = reinterpret_cast<LRESULT>(std::exchange(m_hImages, reinterpret_cast<HIMAGELIST>(lParam)));
            Changed();
            return true;
        case TVM_GETIMAGELIST: lResult = reinterpret_cast<LRESULT>(m_hImages); return true;
        case TVM_EDITLABEL: lResult = reinterpret_cast<LRESULT>(EditLabel(Find(reinterpret_cast<HTREEITEM>(lParam)))); return true;
        case TVM_GETEDITCONTROL:
            // The edit object is kept after an edit ends, so m_pEditNode is what tells whether one
            // is open.
            lResult = reinterpret_cast<LRESULT>(m_pEditNode && m_pEdit ? m_pEdit->m_hWnd : nullptr);
            return true;
        case TVM_ENDEDITLABELNOW:
            // Taken before EndEdit, which clears m_pEditNode. A nonzero wParam cancels the edit,
            // zero offers its text to the parent.
            lResult = m_pEditNode != nullptr;
            EndEdit(wParam == 0);
            return true;
        case WM_SETFONT: m_hFont = reinterpret_cast<HFONT>(wParam); Changed(); return true;
        case WM_GETFONT: lResult = reinterpret_cast<LRESULT>(m_hFont); return true;
        case WM_PAINT: Paint(); return true;
        // The page size follows from the client height, so the bar must be set again after a
        // resize.
        case WM_SIZE: UpdateScrollBar(); return false;
        case WM_DESTROY:
            // The parent still hears of every item going, so data it gave the items is freed.
            EndEdit(false);
            DeleteAll();
            return false;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NMHDR hdr;
            SendNotify(m_hWnd, hdr, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            // The colour of the selection and its focus rectangle depend on the focus, so both
            // gaining and losing it need a repaint.
            Redraw();
            return true;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            ::SetFocus(m_hWnd);
            const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            UINT nFlags = 0;
            CNode* pNode = HitTest(pt, nFlags);
            if (!pNode)
                return true;
            // A click on the button opens or closes the item without selecting it, and sends no
            // NM_CLICK.
            if (nFlags & TVHT_ONITEMBUTTON) {
                ExpandByUser(pNode);
                return true;
            }
            if (message == WM_LBUTTONDOWN) {
                Select(pNode, TVC_BYMOUSE);
                NMHDR hdr;
                SendNotify(m_hWnd, hdr, NM_CLICK);
            } else {
                // The first press of a double click came in as WM_LBUTTONDOWN and has already
                // asked for the selection, so there is no Select here. A nonzero answer to
                // NM_DBLCLK keeps the item from opening or closing.
                NMHDR hdr;
                if (SendNotify(m_hWnd, hdr, NM_DBLCLK) == 0 && Find(pNode->hItem))
                    ExpandByUser(pNode);
            }
            return true;
        }
        case WM_KEYDOWN: {
            NMTVKEYDOWN nm;
            nm.wVKey = static_cast<WORD>(wParam);
            nm.flags = static_cast<UINT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
            SendNotify(m_hWnd, nm.hdr, TVN_KEYDOWN);
            if (::IsWindow(m_hWnd))
                OnKey(static_cast<UINT>(wParam));
            return true;
        }
        // Scroll positions count rows, not pixels. The sums may run past either end, as ScrollTo
        // limits them.
        case WM_VSCROLL: {
            const int nPage = RowsPerPage();
            switch (LOWORD(wParam)) {
            case SB_LINEUP: ScrollTo(m_nTop - 1); break;
            case SB_LINEDOWN: ScrollTo(m_nTop + 1); break;
            case SB_PAGEUP: ScrollTo(m_nTop - nPage); break;
            case SB_PAGEDOWN: ScrollTo(m_nTop + nPage); break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: ScrollTo(HIWORD(wParam)); break;
            default: break;
            }
            return true;
        }
        case WM_MOUSEWHEEL:
            // A positive delta means up, towards smaller row numbers. A delta of -240 is -2
            // notches, so the top row moves down by 2 * kWheelScrollLines.
            ScrollTo(m_nTop - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelScrollLines);
            lResult = TRUE;
            return true;
        default:
            return false;
        }
    }

private:
    // Nodes are held by unique_ptr, so their addresses stay the same when a children vector grows
    // or shifts; the pointers in m_handles and pParent rely on that.
    struct CNode
    {
        HTREEITEM hItem = nullptr;
        CNode* pParent = nullptr;
        std::vector<std::unique_ptr<CNode>> children;
        QString text;
        int nImage = 0;
        int nSelectedImage = 0;
        LPARAM lParam = 0;
        UINT nState = 0;                // TVIS_BOLD, TVIS_DROPHILITED; selection and expansion are kept apart
        int cChildren = -1;             // as the program set it; -1: from the children
        bool bExpanded = false;
        // 0 for top items. Set once in Insert, as nodes do not move to another parent.
        int nLevel = 0;
    };

    // Null for a null handle, TVI_ROOT or the handle of a deleted item. The root node is not in
    // the map, so callers cannot get hold of it this way.
    CNode* Find(HTREEITEM hItem) const
    {
        const auto it = m_handles.find(hItem);
        return it == m_handles.end() ? nullptr : it->second;
    }

    // Strictly below: a node is not below itself, and a null node is below nothing.
    static bool Below(const CNode* pNode, const CNode* pAncestor)
    {
        for (const CNode* p = pNode ? pNode->pParent : nullptr; p; p = p->pParent)
            if (p == pAncestor)
                return true;
        return false;
    }

    // A count set by the program wins over the real children. With cChildren 1 an item shows a
    // button before it has children, which lets the parent add them on TVN_ITEMEXPANDING; with 0
    // the button is hidden even if children exist.
    bool HasChildren(const CNode* pNode) const
    {
        return pNode->cChildren >= 0 ? pNode->cChildren > 0 : !pNode->children.empty();
    }

    HTREEITEM Insert(const TVINSERTSTRUCT* pInsert)
    {
        if (!pInsert)
            return nullptr;
        // A null parent means a top item, like TVI_ROOT. A parent handle that is not found makes
        // the insertion fail with null.
        CNode* pParent = !pInsert->hParent || pInsert->hParent == TVI_ROOT ? &m_root : Find(pInsert->hParent);
        if (!pParent)
            return nullptr;
        auto pNode = std::make_unique<CNode>();
        pNode->pParent = pParent;
        pNode->nLevel = pParent == &m_root ? 0 : pParent->nLevel + 1;
        // Counted up before use, so the first handle is 1 and null stays free to mean no item.
        pNode->hItem = reinterpret_cast<HTREEITEM>(static_cast<INT_PTR>(++m_nLastHandle));
        // Must come before the position is worked out, since TVI_SORT compares the new node's
        // text.
        Assign(*pNode, pInsert->item);
        auto& siblings = pParent->children;
        // The end is the default: it serves TVI_LAST, a null hInsertAfter, and a handle that is
        // not among these siblings.
        size_t nAt = siblings.size();
        if (pInsert->hInsertAfter == TVI_FIRST) {
            nAt = 0;
        } else if (pInsert->hInsertAfter == TVI_SORT) {
            nAt = 0;
            // Stops at the first sibling with greater text, so it counts on siblings already in
            // order. Equal texts are passed over: "b" inserted into "a", "b", "c" goes to position
            // 2, after the older "b".
            while (nAt < siblings.size() && CompareItemText(siblings[nAt]->text, pNode->text) <= 0)
                ++nAt;
        } else if (pInsert->hInsertAfter && pInsert->hInsertAfter != TVI_LAST) {
            for (size_t n = 0; n < siblings.size(); ++n)
                if (siblings[n]->hItem == pInsert->hInsertAfter)
                    nAt = n + 1;
        }
        // Taken before the move below, which leaves pNode empty.
        CNode* pRaw = pNode.get();
        siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(nAt), std::move(pNode));
        m_handles[pRaw->hItem] = pRaw;
        Changed();
        return pRaw->hItem;
    }

    void DeleteAll()
    {
        // Looks at the list afresh after each deletion, because the parent's code runs in between.
        // Working from the back means the erase shifts no siblings.
        while (!m_root.children.empty())
            Delete(m_root.children.back().get());
    }

    // Deletes the children first, so the parent gets TVN_DELETEITEM for a whole branch from the
    // bottom up, with the lParam it gave each item. It does not redraw or fix the scroll position;
    // that is left to the caller.
    void Delete(CNode* pNode)
    {
        // The edit is cancelled while the node still exists, because EndEdit reads its handle and
        // lParam for the notification.
        if (pNode == m_pEditNode)
            EndEdit(false);
        while (!pNode->children.empty())
            Delete(pNode->children.back().get());
        NMTREEVIEW nm;
        nm.action = TVC_UNKNOWN;
        nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
        nm.itemOld.hItem = pNode->hItem;
        nm.itemOld.lParam = pNode->lParam;
        // Sent while the node is still in m_handles, so the parent can still ask about the item in
        // its handler.
        SendNotify(m_hWnd, nm.hdr, TVN_DELETEITEM);
        // The selection is dropped without TVN_SELCHANGING or TVN_SELCHANGED.
        if (m_pSelected == pNode)
            m_pSelected = nullptr;
        m_handles.erase(pNode->hItem);
        auto& siblings = pNode->pParent->children;
        // Erasing the unique_ptr destroys the node, so this has to be the last use of pNode.
        siblings.erase(std::find_if(siblings.begin(), siblings.end(), [pNode](const auto& p) { return p.get() == pNode; }));
    }

    // Copies the fields named in the mask and leaves the others as they were. Insert and SetItem
    // share it; neither the redraw nor the selection is done here.
    void Assign(CNode& node, const TVITEM& item)
    {
        if (item.mask & TVIF_TEXT)
            node.text = FromUtf8(item.pszText);
        if (item.mask & TVIF_IMAGE)
            node.nImage = item.iImage;
        if (item.mask & TVIF_SELECTEDIMAGE)
            node.nSelectedImage = item.iSelectedImage;
        if (item.mask & TVIF_PARAM)
            node.lParam = item.lParam;
        if (item.mask & TVIF_CHILDREN)
            node.cChildren = item.cChildren;
        if (item.mask & TVIF_STATE) {
            // Bits outside stateMask keep their value: a bold item given TVIS_DROPHILITED as both
            // state and mask ends up with both bits. The selected and expanded bits are kept out
            // of nState, because StateOf adds them from m_pSelected and bExpanded.
            node.nState = (node.nState & ~item.stateMask) | (item.state & item.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED));
            if (item.stateMask & TVIS_EXPANDED)
                node.bExpanded = (item.state & TVIS_EXPANDED) != 0;
        }
    }

    UINT StateOf(const CNode& node) const
    {
        return node.nState | (&node == m_pSelected ? TVIS_SELECTED : 0) | (node.bExpanded ? TVIS_EXPANDED : 0);
    }

    // The counterpart of Assign. For text the caller must supply pszText and cchTextMax; Select
    // and ExpandByUser leave TVIF_TEXT out of the mask and so need no buffer.
    void Fill(const CNode& node, TVITEM& item) const
    {
        if (item.mask & TVIF_TEXT)
            CopyText(node.text, static_cast<WPARAM>(item.cchTextMax), reinterpret_cast<LPARAM>(item.pszText));
        if (item.mask & TVIF_IMAGE)
            item.iImage = node.nImage;
        if (item.mask & TVIF_SELECTEDIMAGE)
            item.iSelectedImage = node.nSelectedImage;
        if (item.mask & TVIF_PARAM)
            item.lParam = node.lParam;
        // Gives 0 or 1 as the button shows it, not the stored value, which may be -1.
        if (item.mask & TVIF_CHILDREN)
            item.cChildren = HasChildren(&node) ? 1 : 0;
        if (item.mask & TVIF_STATE)
            item.state = StateOf(node) & item.stateMask;
    }

    BOOL GetItem(TVITEM* pItem) const
    {
        CNode* pNode = pItem ? Find(pItem->hItem) : nullptr;
        if (!pNode)
            return FALSE;
        Fill(*pNode, *pItem);
        return TRUE;
    }

    BOOL SetItem(const TVITEM* pItem)
    {
        CNode* pNode = pItem ? Find(pItem->hItem) : nullptr;
        if (!pNode)
            return FALSE;
        Assign(*pNode, *pItem);
        // Assign leaves the selected bit alone; it goes through Select so that the parent is
        // asked. SetItem answers TRUE even if the parent refuses.
        if ((pItem->mask & TVIF_STATE) && (pItem->stateMask & TVIS_SELECTED))
            Select((pItem->state & TVIS_SELECTED) ? pNode : nullptr, TVC_UNKNOWN);
        Changed();
        return TRUE;
    }

    HTREEITEM Next(HTREEITEM hItem, UINT nCode) const
    {
        const CNode* pNode = Find(hItem);
        auto handle = [](const CNode* p) { return p ? p->hItem : nullptr; };
        // These codes do not depend on an item, so they are answered before the handle is checked
        // and work with a null one.
        switch (nCode) {
        case TVGN_ROOT: return m_root.children.empty() ? nullptr : m_root.children.front()->hItem;
        case TVGN_CARET: return handle(m_pSelected);
        case TVGN_FIRSTVISIBLE: {
            const std::vector<CNode*> rows = Rows();
            return m_nTop < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(m_nTop)]->hItem : nullptr;
        }
        default: break;
        }
        if (!pNode)
            return nullptr;
        switch (nCode) {
        case TVGN_CHILD: return pNode->children.empty() ? nullptr : pNode->children.front()->hItem;
        // Top items answer null, because the root node has no handle to give out.
        case TVGN_PARENT: return pNode->pParent == &m_root ? nullptr : pNode->pParent->hItem;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            const auto& siblings = pNode->pParent->children;
            for (size_t n = 0; n < siblings.size(); ++n) {
                if (siblings[n].get() != pNode)
                    continue;
                if (nCode == TVGN_NEXT)
                    return n + 1 < siblings.size() ? siblings[n + 1]->hItem : nullptr;
                return n > 0 ? siblings[n - 1]->hItem : nullptr;
            }
            return nullptr;
        }
        // Visible here means having a row, whether or not it is scrolled into view. For an
        // expanded item that is its first child; for the last row the answer is null.
        case TVGN_NEXTVISIBLE: {
            const std::vector<CNode*> rows = Rows();
            const auto it = std::find(rows.begin(), rows.end(), pNode);
            return it != rows.end() && it + 1 != rows.end() ? (*(it + 1))->hItem : nullptr;
        }
        default: return nullptr;
        }
    }

    // Moves the selection, asking the parent first; false when it refused.
    bool Select(CNode* pNode, UINT nAction)
    {
        // Choosing the selected item again succeeds without any notification.
        if (pNode == m_pSelected)
            return true;
        NMTREEVIEW nm;
        nm.action = nAction;
        nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        nm.itemOld.stateMask = nm.itemNew.stateMask = 0xFFFF;
        if (m_pSelected) {
            nm.itemOld.hItem = m_pSelected->hItem;
            Fill(*m_pSelected, nm.itemOld);
        }
        if (pNode) {
            nm.itemNew.hItem = pNode->hItem;
            Fill(*pNode, nm.itemNew);
        }
        // Saved because the handler may delete the item; pNode could not be read after that.
        // Handles are not reused, so finding this one proves that the node is still there.
        const HTREEITEM hNew = pNode ? pNode->hItem : nullptr;
        if (SendNotify(m_hWnd, nm.hdr, TVN_SELCHANGING) != 0 || (hNew && !Find(hNew)))
            return false;
        m_pSelected = pNode;
        if (pNode) {
            // The two items were filled in before the move, so their selected bits are brought up
            // to date for TVN_SELCHANGED.
            nm.itemNew.state |= TVIS_SELECTED;
            nm.itemOld.state &= ~TVIS_SELECTED;
            EnsureVisible(pNode);
        }
        Redraw();
        SendNotify(m_hWnd, nm.hdr, TVN_SELCHANGED);
        return true;
    }

    // Opens or closes an item for the mouse and keyboard. The parent is told before and after, and
    // may refuse with a nonzero answer to TVN_ITEMEXPANDING.
    void ExpandByUser(CNode* pNode)
    {
        if (!HasChildren(pNode))
            return;
        NMTREEVIEW nm;
        nm.action = pNode->bExpanded ? TVE_COLLAPSE : TVE_EXPAND;
        nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        nm.itemNew.hItem = pNode->hItem;
        nm.itemNew.stateMask = 0xFFFF;
        Fill(*pNode, nm.itemNew);
        const HTREEITEM hItem = pNode->hItem;
        // The handler may have added children or deleted the item. Looking the saved handle up
        // again catches a deletion before pNode is used.
        if (SendNotify(m_hWnd, nm.hdr, TVN_ITEMEXPANDING) != 0 || Find(hItem) != pNode)
            return;
        pNode->bExpanded = !pNode->bExpanded;
        if (!pNode->bExpanded && Below(m_pSelected, pNode))
            Select(pNode, TVC_BYMOUSE);
        Changed();
        // The item was filled in before the change, so flipping this one bit gives
        // TVN_ITEMEXPANDED the new state.
        nm.itemNew.state ^= TVIS_EXPANDED;
        SendNotify(m_hWnd, nm.hdr, TVN_ITEMEXPANDED);
    }

    void OnKey(UINT nKey)
    {
        const std::vector<CNode*> rows = Rows();
        if (rows.empty())
            return;
        const auto it = std::find(rows.begin(), rows.end(), m_pSelected);
        // -1 when nothing is selected. Up then gives max(-2, 0) = 0 and Down min(0, last) = 0, so
        // both choose the first row. On the last of 5 rows, Down gives min(5, 4) = 4 and stays
        // there.
        const int nRow = it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
        switch (nKey) {
        case VK_UP: Select(rows[static_cast<size_t>(std::max(nRow - 1, 0))], TVC_BYKEYBOARD); break;
        case VK_DOWN: Select(rows[static_cast<size_t>(std::min(nRow + 1, static_cast<int>(rows.size()) - 1))], TVC_BYKEYBOARD); break;
        case VK_HOME: Select(rows.front(), TVC_BYKEYBOARD); break;
        case VK_END: Select(rows.back(), TVC_BYKEYBOARD); break;
        case VK_RIGHT:
        case VK_ADD:
            if (m_pSelected && !m_pSelected->bExpanded)
                ExpandByUser(m_pSelected);
            break;
        // Left closes an expanded item, and from a collapsed one moves to its parent. Minus on the
        // keypad closes but does not move.
        case VK_LEFT:
        case VK_SUBTRACT:
            if (m_pSelected && m_pSelected->bExpanded)
                ExpandByUser(m_pSelected);
            else if (nKey == VK_LEFT && m_pSelected && m_pSelected->pParent != &m_root)
                Select(m_pSelected->pParent, TVC_BYKEYBOARD);
            break;
        default: break;
        }
    }

    // --- Label editing ---

    HWND EditLabel(CNode* pNode)
    {
        // An edit already open is finished first, with its text offered to the parent, as there is
        // a single edit control.
        EndEdit(true);
        if (!(Style() & TVS_EDITLABELS) || !pNode)
            return nullptr;
        const HTREEITEM hItem = pNode->hItem;
        ::SetFocus(m_hWnd);
        EnsureVisible(pNode);
        NMTVDISPINFO info;
        info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
        info.item.hItem = hItem;
        info.item.lParam = pNode->lParam;
        // A copy of the label that lives until the end of the method: the notification points into
        // it, and the edit control gets its first text from it.
        std::string bytes = pNode->text.toStdString();
        info.item.pszText = bytes.data();
        if (SendNotify(m_hWnd, info.hdr, TVN_BEGINLABELEDIT) != 0 || Find(hItem) != pNode)
            return nullptr;
        // Made for the first edit and used again for later ones. Its callback brings the end of
        // the edit back to EndEdit, with true to keep the text and false to cancel.
        if (!m_pEdit)
            m_pEdit = std::make_unique<CLabelEdit>([this](bool bKeep) { EndEdit(bKeep); });
        // Worked out after the notification, as the parent may have changed the tree in its
        // handler.
        const std::vector<CNode*> rows = Rows();
        const int nRow = static_cast<int>(std::find(rows.begin(), rows.end(), pNode) - rows.begin());
        CRect rcLabel = LabelRect(pNode, nRow);
        // Leaves some room to type, and at least 60 pixels for short labels: with left 40 and
        // right 70 the result is max(78, 100) = 100.
        rcLabel.right = std::max(rcLabel.right + 8, rcLabel.left + 60);
        if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_WANTRETURN, rcLabel,
                             CWnd::FromHandle(m_hWnd), 1))
            return nullptr;
        m_pEdit->SetFont(CFont::FromHandle(m_hFont));
        m_pEdit->SetWindowText(bytes.c_str());
        // Set after Create has succeeded, so a failed one leaves no edit marked as open. Until
        // this point EndEdit has nothing to end.
        m_pEditNode = pNode;
        m_pEdit->SetFocus();
        m_pEdit->SetSel(0, -1);
        return m_pEdit->m_hWnd;
    }

    // Ends the label edit; bKeep offers the text to the parent, else it is cancelled.
    void EndEdit(bool bKeep)
    {
        // Cleared first, so that a second call coming in while the window is destroyed or the
        // parent is notified finds nothing to end and returns.
        CNode* pNode = std::exchange(m_pEditNode, nullptr);
        if (!pNode || !m_pEdit || !m_pEdit->m_hWnd)
            return;
        CString text;
        // The text must be fetched before DestroyWindow takes the window away.
        m_pEdit->GetWindowText(text);
        m_pEdit->DestroyWindow();
        const HTREEITEM hItem = pNode->hItem;
        NMTVDISPINFO info;
        info.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
        info.item.hItem = hItem;
        info.item.lParam = pNode->lParam;
        std::string bytes(static_cast<LPCTSTR>(text));
        // A null text tells the parent that the edit was cancelled.
        info.item.pszText = bKeep ? bytes.data() : nullptr;
        // The label changes if the parent answers nonzero, the edit was not cancelled and the item
        // still exists after the handler has run.
        if (SendNotify(m_hWnd, info.hdr, TVN_ENDLABELEDIT) != 0 && bKeep && Find(hItem) == pNode) {
            pNode->text = QString::fromStdString(bytes);
            Changed();
        }
        Redraw();
    }

    // --- Geometry ---

    std::vector<CNode*> Rows() const
    {
        // The index in this list is the row number that m_nTop, RowTop and HitTest use. With A
        // open over A1 and A2, and B after it, the rows are A, A1, A2, B; with A closed they are
        // A, B. The pointers hold until a node is deleted.
        std::vector<CNode*> rows;
        AddRows(m_root, rows);
        return rows;
    }
    static void AddRows(const CNode& node, std::vector<CNode*>& rows)
    {
        // A closed node hides its whole branch, but nodes deeper down keep their own flags, so
        // opening it again shows the branch as it was.
        if (!node.bExpanded)
            return;
        for (const auto& pChild : node.children) {
            rows.push_back(pChild.get());
            AddRows(*pChild, rows);
        }
    }
    int RowOf(const CNode* pNode) const
    {
        const std::vector<CNode*> rows = Rows();
        const auto it = std::find(rows.begin(), rows.end(), pNode);
        // -1 when the item has no row because an ancestor is closed.
        return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    }
    int RowHeight() const
    {
        int cyImage = 0;
        ImageList_GetIconSize(m_hImages, nullptr, &cyImage);
        // The taller of text and image, with a little space: a 16 pixel line and a 16 pixel image
        // give max(18, 17) = 18. RowsPerPage and HitTest divide by this, so it must not become 0.
        return std::max(ControlLineHeight(m_hWnd, m_hFont) + 2, cyImage + 1);
    }
    // In client pixels, negative above the top row: with m_nTop 3 and rows of 18, row 5 is at 36
    // and row 1 at -36.
    int RowTop(int nRow) const { return (nRow - m_nTop) * RowHeight(); }
    CRect Client() const
    {
        CRect rc;
        CWnd::FromHandle(m_hWnd)->GetClientRect(&rc);
        return rc;
    }
    int ClientWidth() const { return Client().Width(); }
    // Counts whole rows: 100 pixels at 18 a row make 5. It is at least 1, so paging still moves in
    // a very low window.
    int RowsPerPage() const { return std::max(Client().Height() / RowHeight(), 1); }
    // Where the item's level starts: its button sits in the indent before it.
    int LevelLeft(const CNode* pNode) const
    {
        // Top items have buttons (and so an indent) only with TVS_LINESATROOT.
        return (pNode->nLevel + ((Style() & TVS_LINESATROOT) ? 1 : 0)) * kIndent;
    }
    int ImageWidth() const
    {
        int cx = 0;
        ImageList_GetIconSize(m_hImages, &cx, nullptr);
        // Adds a gap of 3 pixels after the image. Without images the width is 0 and the label
        // begins right at the item's level.
        return cx > 0 ? cx + 3 : 0;
    }
    // Measures the same UTF-8 bytes in the same font as Paint draws, so the highlight and the hit
    // area fit the text.
    int TextWidth(const QString& text) const
    {
        CClientDC dc(CWnd::FromHandle(m_hWnd));
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        const QByteArray bytes = text.toUtf8();
        return dc.GetTextExtent(bytes.constData(), static_cast<int>(bytes.size())).cx;
    }
    CRect LabelRect(const CNode* pNode, int nRow) const
    {
        const int x = LevelLeft(pNode) + ImageWidth();
        // The extra 4 pixels leave 2 on either side, as Paint starts the text 2 pixels in. At
        // level 1 with TVS_LINESATROOT and 16 pixel images, x is 2 * 19 + 19 = 57.
        return CRect(x, RowTop(nRow), x + TextWidth(pNode->text) + 4, RowTop(nRow) + RowHeight());
    }
    CRect ButtonRect(const CNode* pNode, int nRow) const
    {
        // For a top item with TVS_LINESATROOT xMid is 19 - 9 = 10, and the box runs from 6 up to
        // 15. Without that style xMid is -9 and left is negative, which HitTest and Paint take to
        // mean no button.
        const int xMid = LevelLeft(pNode) - kIndent / 2;
        const int yMid = RowTop(nRow) + RowHeight() / 2;
        return CRect(xMid - kButtonSize / 2, yMid - kButtonSize / 2, xMid + kButtonSize / 2 + 1, yMid + kButtonSize / 2 + 1);
    }

    CNode* HitTest(CPoint pt, UINT& nFlags) const
    {
        nFlags = TVHT_NOWHERE;
        if (!Client().PtInRect(pt))
            return nullptr;
        const std::vector<CNode*> rows = Rows();
        // With m_nTop 3 and rows of 18, a point at y 40 is in row 3 + 2 = 5.
        const int nRow = m_nTop + pt.y / RowHeight();
        if (pt.y < 0 || nRow >= static_cast<int>(rows.size()))
            return nullptr;
        CNode* pNode = rows[static_cast<size_t>(nRow)];
        const CRect rcLabel = LabelRect(pNode, nRow);
        CRect rcButton = ButtonRect(pNode, nRow);
        // Two pixels more on each side make the small box easier to hit.
        rcButton.InflateRect(2, 2);
        // The button lies inside the indent, so it has to be tested first. The later tests then go
        // from left to right, each taking what lies before its edge.
        if ((Style() & TVS_HASBUTTONS) && HasChildren(pNode) && rcButton.PtInRect(pt) && rcButton.left >= 0)
            nFlags = TVHT_ONITEMBUTTON;
        else if (pt.x < LevelLeft(pNode))
            nFlags = TVHT_ONITEMINDENT;
        else if (pt.x < rcLabel.left)
            nFlags = TVHT_ONITEMICON;
        else if (pt.x < rcLabel.right)
            nFlags = TVHT_ONITEMLABEL;
        else
            nFlags = TVHT_ONITEMRIGHT;
        // The item is returned for a point anywhere in its row, even right of the label; nFlags
        // tells which part was hit.
        return pNode;
    }

    // --- Scrolling and drawing ---

    void Changed()
    {
        const int nRows = static_cast<int>(Rows().size());
        // After rows have gone, the old top may lie too far down: with 10 rows and 4 to a page the
        // last valid top is 6, so 8 becomes 6. The inner max keeps the upper limit from falling
        // below 0 when everything fits.
        m_nTop = std::clamp(m_nTop, 0, std::max(nRows - RowsPerPage(), 0));
        UpdateScrollBar();
        Redraw();
    }

    void UpdateScrollBar()
    {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // nMax is the number of the last row, not the row count. With 10 rows and a page of 4 the
        // bar's last position is 9 - 4 + 1 = 6, the same limit that ScrollTo uses.
        si.nMax = std::max(static_cast<int>(Rows().size()) - 1, 0);
        si.nPage = static_cast<UINT>(RowsPerPage());
        si.nPos = m_nTop;
        ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    }

    void ScrollTo(int nTop)
    {
        nTop = std::clamp(nTop, 0, std::max(static_cast<int>(Rows().size()) - RowsPerPage(), 0));
        // Nothing is redrawn when the limited position is the present one, such as a line up at
        // the very top.
        if (nTop == m_nTop)
            return;
        m_nTop = nTop;
        UpdateScrollBar();
        Redraw();
    }

    // Scrolls no further than needed: with m_nTop 0 and 4 rows to a page, row 6 gives 6 - 4 + 1 =
    // 3 and becomes the bottom row. It does not open ancestors, so callers that want a hidden item
    // shown must do that first.
    void EnsureVisible(const CNode* pNode)
    {
        const int nRow = RowOf(pNode);
        if (nRow < 0)
            return;
        if (nRow < m_nTop)
            ScrollTo(nRow);
        else if (nRow >= m_nTop + RowsPerPage())
            ScrollTo(nRow - RowsPerPage() + 1);
    }

    void Redraw()
    {
        if (CWnd* pWnd = CWnd::FromHandle(m_hWnd))
            pWnd->Invalidate();
    }

    void Paint()
    {
        CWnd* pWnd = CWnd::FromHandle(m_hWnd);
        CPaintDC dc(pWnd);
        if (CFont* pFont = CFont::FromHandle(m_hFont))
            dc.SelectObject(pFont);
        const CRect rcClient = Client();
        dc.FillSolidRect(&rcClient, GetSysColor(COLOR_WINDOW));
        dc.SetBkMode(TRANSPARENT);
        const bool bFocus = FocusWindow() == m_hWnd;
        const std::vector<CNode*> rows = Rows();
        // Begins at the top row and goes on while a row starts inside the client area, so a row
        // cut off at the bottom is drawn too.
        for (int nRow = m_nTop; nRow < static_cast<int>(rows.size()) && RowTop(nRow) < rcClient.bottom; ++nRow) {
            const CNode* pNode = rows[static_cast<size_t>(nRow)];
            if (Style() & TVS_HASLINES)
                DrawLines(dc, pNode, nRow);
            if ((Style() & TVS_HASBUTTONS) && HasChildren(pNode)) {
                const CRect rcButton = ButtonRect(pNode, nRow);
                if (rcButton.left >= 0) {
                    CBrush frame(GetSysColor(COLOR_BTNSHADOW));
                    // The lines were drawn before, so this fill clears them from behind the
                    // button.
                    dc.FillSolidRect(&rcButton, GetSysColor(COLOR_WINDOW));
                    dc.FrameRect(&rcButton, &frame);
                    const CPoint mid = rcButton.CenterPoint();
                    // A bar 5 wide and 1 high, centred on the middle pixel, makes the minus; a
                    // closed item gets the upright bar as well, which turns it into a plus.
                    dc.FillSolidRect(mid.x - 2, mid.y, 5, 1, GetSysColor(COLOR_WINDOWTEXT));
                    if (!pNode->bExpanded)
                        dc.FillSolidRect(mid.x, mid.y - 2, 1, 5, GetSysColor(COLOR_WINDOWTEXT));
                }
            }
            const bool bSelected = pNode == m_pSelected;
            if (m_hImages) {
                int cy = 0;
                ImageList_GetIconSize(m_hImages, nullptr, &cy);
                ImageList_Draw(m_hImages, bSelected ? pNode->nSelectedImage : pNode->nImage, dc.GetSafeHdc(), LevelLeft(pNode),
                               RowTop(nRow) + (RowHeight() - cy) / 2, ILD_TRANSPARENT);
            }
            CRect rcLabel = LabelRect(pNode, nRow);
            // A drop target shows as a focused selection does, wherever the focus is.
            const bool bDropTarget = (pNode->nState & TVIS_DROPHILITED) != 0;
            // Without the focus, a selection shows if the style has TVS_SHOWSELALWAYS, and then in
            // the button colour with normal text.
            const bool bShowSelection = bDropTarget || (bSelected && (bFocus || (Style() & TVS_SHOWSELALWAYS)));
            const bool bStrong = bDropTarget || bFocus;
            if (bShowSelection)
                dc.FillSolidRect(&rcLabel, GetSysColor(bStrong ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            dc.SetTextColor(GetSysColor(bShowSelection && bStrong ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            const QByteArray bytes = pNode->text.toUtf8();
            CRect rcText = rcLabel;
            rcText.left += 2;
            // DT_NOPREFIX makes an ampersand in a label appear as itself instead of underlining
            // the next letter.
            dc.DrawText(bytes.constData(), static_cast<int>(bytes.size()), &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            if (bSelected && bFocus)
                dc.DrawFocusRect(&rcLabel);
        }
    }

    static bool HasNextSibling(const CNode* pNode)
    {
        // The parent's list holds at least pNode, so back() is valid. The root has no parent and
        // answers false.
        return pNode->pParent && pNode->pParent->children.back().get() != pNode;
    }

    // The dotted lines of one row: from the item's level to its parent's, down to its next
    // sibling, and through the row for every ancestor that has siblings still to come.
    void DrawLines(CDC& dc, const CNode* pNode, int nRow)
    {
        const COLORREF crLine = GetSysColor(COLOR_BTNSHADOW);
        const int yTop = RowTop(nRow);
        const int yMid = yTop + RowHeight() / 2;
        const int yBottom = yTop + RowHeight();
        // Dots sit on even pixels of the control, so rows join without a seam.
        const auto vertical = [&](int x, int yFrom, int yTo) {
            // Starts on a pixel that is even when counted from the first row of the tree, so the
            // pattern also survives scrolling. With rows of 17 and m_nTop 1, a line from y 34
            // starts at 35, since 34 + 17 = 51 is odd.
            for (int y = yFrom + ((yFrom + m_nTop * RowHeight()) & 1); y < yTo; y += 2)
                dc.SetPixel(x, y, crLine);
        };
        // The same column as the middle of the button. It is negative for top items without
        // TVS_LINESATROOT, which therefore get no lines.
        const int xMid = LevelLeft(pNode) - kIndent / 2;
        if (xMid < 0)
            return;
        for (int x = xMid + (xMid & 1); x < LevelLeft(pNode); x += 2)
            dc.SetPixel(x, yMid, crLine);
        // The first top item has nothing above it, so its upper half is left out: the range from
        // yMid to yMid is empty.
        const bool bTopFirst = pNode->pParent == &m_root && m_root.children.front().get() == pNode;
        vertical(xMid, bTopFirst ? yMid : yTop, yMid);
        if (HasNextSibling(pNode))
            vertical(xMid, yMid, yBottom);
        // Each ancestor's line runs in that ancestor's own column, and is left out where it was
        // the last child, as nothing further down joins it.
        for (const CNode* pAncestor = pNode->pParent; pAncestor && pAncestor != &m_root; pAncestor = pAncestor->pParent) {
            const int xAncestor = LevelLeft(pAncestor) - kIndent / 2;
            if (xAncestor >= 0 && HasNextSibling(pAncestor))
                vertical(xAncestor, yTop, yBottom);
        }
    }

    CNode m_root;                       // expanded always; its children are the top items
    // Holds the existing items without the root, so its size is also the item count for
    // TVM_GETCOUNT.
    std::map<HTREEITEM, CNode*> m_handles;
    INT_PTR m_nLastHandle = 0;          // handles are never reused
    CNode* m_pSelected = nullptr;
    // The number of the row at the top of the window, counted in rows; Changed and ScrollTo keep
    // it between 0 and the last full page.
    int m_nTop = 0;
    // The font and the image list are borrowed handles: nothing here deletes them, so whoever set
    // them must keep them alive while they are in use.
    HFONT m_hFont = nullptr;
    HIMAGELIST m_hImages = nullptr;
    CNode* m_pEditNode = nullptr;       // the item whose label is being edited
    // Declared last and so destroyed first, while the members its callback reaches still exist.
    std::unique_ptr<CLabelEdit> m_pEdit;
};

} // namespace

// The style is not passed on, as the implementation asks for it through Style() when it needs it.
std::unique_ptr<CControlImpl> MakeTreeViewImpl(HWND hWnd, DWORD, QWidget*)
{
    return std::make_unique<CTreeViewImpl>(hWnd);
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT insert;
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = TVIF_TEXT;
    // The cast is for the structure's type alone: the insertion reads the text and stores its own
    // copy, so the caller's string need not outlive the call.
    insert.item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT insert;
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    // With these mask bits both image numbers are stored; the overload without images leaves them
    // at the node's default of 0.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>(lpszItem);
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    return InsertItem(&insert);
}

// The other overloads end here. Null comes back for a null structure or a parent that is not in
// the tree.
HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* pInsertStruct)
{
    return reinterpret_cast<HTREEITEM>(::SendMessage(m_hWnd, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pInsertStruct)));
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) { return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem))); }
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) { return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem))); }
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(::SendMessage(m_hWnd, TVM_GETCOUNT, 0, 0)); }
BOOL CTreeCtrl::GetItem(TVITEM* pItem) const { return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem))); }
BOOL CTreeCtrl::SetItem(TVITEM* pItem) { return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem))); }

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    char buffer[1024] = {};
    TVITEM item;
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(sizeof(buffer));
    // An item that is not found gives an empty string, the same as an item with an empty label.
    return GetItem(&item) ? CString(buffer) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    TVITEM item;
    item.mask = TVIF_TEXT;
    item.hItem = hItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item;
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    // 0 can mean either that the item was not found or that its data is 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEM item;
    // Naming this one field keeps the item's text, images and state untouched.
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}

// The answer covers selection and expansion as well as the stored bits, limited to nStateMask. An
// unknown item gives 0.
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TVITEM item;
    item.mask = TVIF_STATE;
    item.hItem = hItem;
    item.stateMask = nStateMask;
    return GetItem(&item) ? item.state : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEM item;
    item.mask = TVIF_STATE;
    item.hItem = hItem;
    item.state = nState;
    item.stateMask = nStateMask;
    return SetItem(&item);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM item;
    item.mask = TVIF_CHILDREN;
    item.hItem = hItem;
    return GetItem(&item) && item.cChildren > 0;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return reinterpret_cast<HTREEITEM>(::SendMessage(m_hWnd, TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem)));
}

// A null item clears the selection. FALSE comes back if the parent refuses or the item is not
// found.
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hItem))); }

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    // The rectangle carries the handle in and the result out, hence the check for null before
    // writing. After FALSE it still holds the handle's bytes and is not to be used as a rectangle.
    if (!lpRect)
        return FALSE;
    *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
    return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), reinterpret_cast<LPARAM>(lpRect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info;
    info.pt = pt;
    const auto hItem = reinterpret_cast<HTREEITEM>(::SendMessage(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (pFlags)
        *pFlags = info.flags;
    return hItem;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) { return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem))); }

// A null pImageList takes the images away, and the labels move left to fill their place.
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                                                                              reinterpret_cast<LPARAM>(pImageList ? pImageList->GetSafeHandle() : nullptr))));
}

// The returned edit belongs to the control, which uses the same object again for later edits, so
// the caller must not delete it.
CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    return dynamic_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(hItem)))));
}

CEdit* CTreeCtrl::GetEditControl() const
{
    return dynamic_cast<CEdit*>(CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, TVM_GETEDITCONTROL, 0, 0))));
}

// Answers whether an edit was open, not whether its text was accepted.
BOOL CTreeCtrl::EndEditLabelNow(BOOL bCancel)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, TVM_ENDEDITLABELNOW, static_cast<WPARAM>(bCancel), 0));
}
