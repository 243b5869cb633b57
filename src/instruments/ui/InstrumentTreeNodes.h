#pragma once
// The items of the definitions editor's two trees. Each tree item's parameter is its node; the
// editor routes the tree's notifications, keys and menu commands to the node concerned. What a
// node kind may do comes from the windowless rules (EditorNodes.h); a node adds how it shows
// itself, its children and what its operations do to the definitions and the tree.
// Thread: user-interface thread.
// Ownership: a node lives as long as its item; the tree's delete notification deletes it. A
// node holds a counted reference to a list it shows and never owns an instrument.
#include "foundation/WComPtr.h"
#include "instruments/DefinitionEdits.h"
#include "instruments/EditorNodes.h"
#include "platform/base/CString.h"
#include "platform/ui/TreeCtrl.h"

class CInstrument;
class CInstrumentTreeDlg;
class CMenu;

class CTreeViewNode
{
public:
    CTreeViewNode(CInstrumentTreeDlg& editor, CTreeCtrl& tree) : m_editor(editor), m_tree(tree) {}
    virtual ~CTreeViewNode() = default;
    CTreeViewNode(const CTreeViewNode&) = delete;
    CTreeViewNode& operator=(const CTreeViewNode&) = delete;

    // Inserts pNode's item under hParent after hAfter (or TVI_FIRST, TVI_LAST, TVI_SORT) and
    // fills its children at once. Null, pNode deleted, when the tree refuses the item.
    static HTREEITEM Insert(CTreeViewNode* pNode, HTREEITEM hParent, HTREEITEM hAfter);
    // The node of an item; null for none.
    static CTreeViewNode* Of(const CTreeCtrl& tree, HTREEITEM hItem);

    virtual BOOL Populate() { return TRUE; }
    virtual CString GetText() = 0;
    // What the rules ask of this node.
    virtual CEditorNodeRef GetRef() = 0;
    virtual void OnBeginEdit(CEdit*) {}
    virtual void OnEndEdit(const char*) {}
    virtual void OnCancelEdit() {}
    // Updates the editor's status text.
    virtual void OnSelect() {}
    virtual void DoNew() {}
    virtual void DoAdd() {}
    virtual void DoDelete() {}
    // The node's own context menu items, from nFirstId on.
    virtual void AddMenuItems(CMenu*, UINT) {}
    virtual void OnMenuCommand(UINT, UINT) {}
    // Runs the drop of pDragged; *phSelect receives the item to select afterwards.
    virtual void Drop(CTreeViewNode*, HTREEITEM*) {}

    BOOL CanEditLabel() { return CanEditNodeLabel(GetRef()); }
    BOOL CanNew() { return CanNewNode(GetRef()); }
    BOOL CanAdd() { return CanAddNode(GetRef()); }
    BOOL CanDelete() { return CanDeleteNode(GetRef()); }
    BOOL CanDrag() { return CanDragNode(GetRef()); }
    BOOL CanDrop(CTreeViewNode* pDragged) { return CanDropOnNode(GetRef(), pDragged->GetRef()); }

    HTREEITEM GetItem() const { return m_hItem; }
    CTreeCtrl& GetTree() const { return m_tree; }
    // Shows GetText anew.
    void Redraw();
    // Deletes the children's items and fills them again from the definitions.
    void Repopulate();
    // Deletes the item, and with it this node.
    void DeleteItem();

protected:
    // The child node of an item of this node's children whose test passes; null for none.
    template <class F> CTreeViewNode* FindChild(F fnTest) const
    {
        for (HTREEITEM h = m_tree.GetChildItem(m_hItem); h; h = m_tree.GetNextSiblingItem(h))
            if (CTreeViewNode* pNode = Of(m_tree, h); pNode && fnTest(pNode))
                return pNode;
        return nullptr;
    }
    // After a rename the definitions refused: a new node goes (this one may be deleted), and the
    // warning with nTakenId or the warning sound says why. false for an outcome that is no
    // refusal.
    bool EndRefusedRename(EEditOutcome outcome, BOOL bNew, UINT nTakenId);
    // Starts the label edit of a node just made for the user to name.
    void EditNew(HTREEITEM hItem);

    CInstrumentTreeDlg& m_editor;
    CTreeCtrl& m_tree;
    HTREEITEM m_hItem = nullptr;
};

// Fills the left tree: the instruments root and everything under it.
HTREEITEM InsertInstrumentsRoot(CInstrumentTreeDlg& editor, CTreeCtrl& tree);
// Fills the right tree: the five list kind roots and the bank select methods.
void InsertNameListRoots(CInstrumentTreeDlg& editor, CTreeCtrl& tree);
// The instrument a left tree node belongs to; null for the root.
CInstrument* InstrumentOfNode(CTreeViewNode* pNode);
