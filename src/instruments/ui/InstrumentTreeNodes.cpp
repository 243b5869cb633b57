/*
 * Builds the nodes behind the items of the editor's two trees and turns label edits, menu commands
 * and drops on them into changes to the live instruments and name lists. Each item's data points
 * to its node; CTreeViewNode::Insert makes that link and then calls Populate, so inserting a root
 * builds its whole subtree. A drop takes a list or a bank select method from the dragged node,
 * applies it and hands back the item to select. A node goes with its item, so whatever is needed
 * after DeleteItem has to be copied first. New entries are registered with SetNewNode before their
 * label edit, so that cancelling can take them back.
 */
#include "instruments/ui/InstrumentTreeNodes.h"

#include <set>

#include "foundation/ResString.h"
#include "instruments/DefinitionEdits.h"
#include "instruments/InstrumentMap.h"
#include "instruments/Instruments.h"
#include "instruments/ui/InstrumentTreeDlg.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Controls.h"

namespace {

constexpr UINT kDrumsItem = 0;   // offset of "Drums" from the first free menu id

// Copies the title, then gives back the reference that came with pCounted, so a counted getter's
// result can be passed straight in without a leak. Null gives an empty title.
CString TitleOfCounted(CNameList* pCounted)
{
    CString strTitle;
    if (pCounted) {
        strTitle = pCounted->GetTitle();
        pCounted->Release();
    }
    return strTitle;
}

// A node of the left tree: everything there belongs to one instrument.
class CInstrumentPartNode : public CTreeViewNode
{
public:
    CInstrumentPartNode(CInstrumentTreeDlg& editor, CTreeCtrl& tree, CInstrument* pInstrument)
        : CTreeViewNode(editor, tree), m_pInstrument(pInstrument)
    {
    }
    CInstrument* GetInstrument() const { return m_pInstrument; }
    void OnSelect() override { m_editor.SetLeftStatus(m_pInstrument ? m_pInstrument->GetName().c_str() : ""); }

protected:
    // Not owned. It is null in the root node, which stands for no instrument; the other nodes here
    // call through it without a test and must be made with a real one.
    CInstrument* m_pInstrument;
};

// --- Patches of a bank: note name lists ---

class CNodeInstrPatch final : public CInstrumentPartNode
{
public:
    CNodeInstrPatch(CInstrumentTreeDlg& editor, CTreeCtrl& tree, CInstrument* pInstrument, int nBank, int nPatch)
        : CInstrumentPartNode(editor, tree, pInstrument), m_nBank(nBank), m_nPatch(nPatch)
    {
    }
    int GetPatch() const { return m_nPatch; }
    CString GetText() override
    {
        return FormatListLabel(m_nPatch, TitleOfCounted(m_pInstrument->GetNoteNames(m_nBank, m_nPatch)));
    }
    CEditorNodeRef GetRef() override { return {EEditorNode::Patch, kNoteNameList, nullptr}; }
    void OnEndEdit(const char* pszText) override;
    // A node just made by DoNew or DoAdd has no entry in the instrument until OnEndEdit succeeds,
    // so removing the item undoes it completely. Cancelling the edit of an older node changes
    // nothing.
    void OnCancelEdit() override
    {
        if (m_editor.IsNewNode(this))
            DeleteItem();
    }
    void DoNew() override;
    // The wildcard node, patch -1, keeps its item and just shows its new label, since Populate
    // gives each patch root one. A numbered node goes away with its entry.
    void DoDelete() override
    {
        DeletePatchEntry(m_pInstrument, m_nBank, m_nPatch);
        if (m_nPatch == -1)
            Redraw();
        else
            DeleteItem();
    }
    void AddMenuItems(CMenu* pMenu, UINT nFirstId) override
    {
        pMenu->AppendMenu(MF_STRING | (m_pInstrument->IsDrumPatch(m_nBank, m_nPatch) ? MF_CHECKED : 0),
                          nFirstId + kDrumsItem, "Drums");
    }
    // Flips the flag that AddMenuItems showed as the check mark. Both must use the same offset
    // from nFirstId, or the command would not be recognized.
    void OnMenuCommand(UINT nId, UINT nFirstId) override
    {
        if (nId == nFirstId + kDrumsItem)
            m_pInstrument->SetDrumPatch(m_nBank, m_nPatch, !m_pInstrument->IsDrumPatch(m_nBank, m_nPatch));
    }
    void Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect) override;

private:
    int m_nBank;
    // The wildcard is -1; DoNew makes numbers from 0 to 127.
    int m_nPatch;
};

// The patch nodes of one bank. Its children are all CNodeInstrPatch, which the static_casts in
// FindPatch and SlotFor rely on, and they have to stand in ascending patch order for SlotFor to
// find the right place.
class CNodeInstrPatchRoot final : public CInstrumentPartNode
{
public:
    CNodeInstrPatchRoot(CInstrumentTreeDlg& editor, CTreeCtrl& tree, CInstrument* pInstrument, int nBank)
        : CInstrumentPartNode(editor, tree, pInstrument), m_nBank(nBank)
    {
    }
    CString GetText() override { return "Note Names for Patches"; }
    CEditorNodeRef GetRef() override { return {EEditorNode::PatchRoot, kNoteNameList, nullptr}; }
    BOOL Populate() override
    {
        // The wildcard node is made whether or not the map has an entry for it, so there is a
        // place to drop or type a list that is not tied to one patch number.
        if (!Insert(new CNodeInstrPatch(m_editor, m_tree, m_pInstrument, m_nBank, -1), m_hItem, TVI_LAST))
            return FALSE;
        // The note map covers all banks of the instrument, so each key is split and just this
        // bank's entries are taken. Patch -1 is skipped because its node already exists.
        for (const auto& entry : m_pInstrument->GetNoteMap()) {
            const int nPatch = CInstrument::PatchOfKey(entry.first);
            if (CInstrument::BankOfKey(entry.first) == m_nBank && nPatch != -1 &&
                !Insert(new CNodeInstrPatch(m_editor, m_tree, m_pInstrument, m_nBank, nPatch), m_hItem, TVI_LAST))
                return FALSE;
        }
        return TRUE;
    }
    void DoAdd() override
    {
        // The test is given the instrument and not this bank, so note names that belong to another
        // bank also count. When there are some, the children are merely opened; further patches
        // come from DoNew on a patch node.
        if (HasAnyNoteNames(m_pInstrument)) {
            m_editor.Beep();
            m_tree.Expand(m_hItem, TVE_EXPAND);
            return;
        }
        m_tree.Expand(m_hItem, TVE_EXPAND);
        EditNew(Insert(new CNodeInstrPatch(m_editor, m_tree, m_pInstrument, m_nBank, 0), m_hItem, SlotFor(0)));
    }
    // Starts from the wildcard number; the user's answer in the patch dialog decides which patch
    // gets the list. The dragged node must be one whose GetRef carries a list.
    void Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect) override { SetPatchList(-1, pDragged->GetRef().pList, TRUE, phSelect); }

    // Sets the list for a patch, asking for the number first when bAsk; the patch's node is
    // redrawn, or made in patch order and selected.
    void SetPatchList(int nPatch, CNameList* pList, BOOL bAsk, HTREEITEM* phSelect)
    {
        // AskPatch can change nPatch through its reference, so the list goes to the number
        // answered, which need not be that of the node dropped on. When cancelled, neither the
        // instrument nor *phSelect is touched.
        if (bAsk && !m_editor.AskPatch(nPatch))
            return;
        m_pInstrument->SetNoteNames(m_nBank, nPatch, pList);
        *phSelect = ShowPatch(nPatch);
    }
    // Returns the item for nPatch, relabelling an existing node or making a missing one. Just the
    // new node is selected here; callers that want the existing one selected do so with the
    // returned item.
    HTREEITEM ShowPatch(int nPatch)
    {
        if (CTreeViewNode* pNode = FindPatch(nPatch)) {
            pNode->Redraw();
            return pNode->GetItem();
        }
        const HTREEITEM hItem =
            Insert(new CNodeInstrPatch(m_editor, m_tree, m_pInstrument, m_nBank, nPatch), m_hItem, SlotFor(nPatch));
        m_tree.SelectItem(hItem);
        return hItem;
    }
    CTreeViewNode* FindPatch(int nPatch) const
    {
        return FindChild([nPatch](CTreeViewNode* p) { return static_cast<CNodeInstrPatch*>(p)->GetPatch() == nPatch; });
    }
    // The item a new patch node goes after: the last with a smaller number, the wildcard first.
    HTREEITEM SlotFor(int nPatch) const
    {
        // The loop runs through all children and keeps the last smaller one. With children -1, 0,
        // 5 and 9, patch 7 goes after 5; patch -1 finds nothing smaller and stays at TVI_FIRST.
        HTREEITEM hAfter = TVI_FIRST;
        for (HTREEITEM h = m_tree.GetChildItem(m_hItem); h; h = m_tree.GetNextSiblingItem(h))
            if (static_cast<CNodeInstrPatch*>(Of(m_tree, h))->GetPatch() < nPatch)
                hAfter = h;
        return hAfter;
    }

private:
    int m_nBank;
};

// hPatch must be the item of a patch node, whose parent is its CNodeInstrPatchRoot; the cast is
// not checked.
CNodeInstrPatchRoot* PatchRootOf(CTreeCtrl& tree, HTREEITEM hPatch)
{
    return static_cast<CNodeInstrPatchRoot*>(CTreeViewNode::Of(tree, tree.GetParentItem(hPatch)));
}

// Applies the edited label, which may also change the patch number. If node 5 is edited to number
// 7, ShowPatch(7) relabels or makes node 7, that node is selected, and node 5 is deleted.
void CNodeInstrPatch::OnEndEdit(const char* pszText)
{
    int nPatch = 0;
    if (EditPatchLabel(m_pInstrument, m_nBank, m_nPatch, pszText, &nPatch) != EEditOutcome::Done) {
        m_editor.Beep();
        // Deletes this node if it is new, so nothing may follow but the return.
        OnCancelEdit();
        return;
    }
    CNodeInstrPatchRoot* pRoot = PatchRootOf(m_tree, m_hItem);
    const HTREEITEM hShown = pRoot->ShowPatch(nPatch);
    // Selecting before the deletion below matters: deleting the selected item would make the tree
    // control pick another selection by itself.
    m_tree.SelectItem(hShown);
    // The wildcard node stays even when its label was given a number, and is relabelled instead.
    // When the number did not change, ShowPatch found this very node, so it must not be deleted.
    if (m_nPatch != -1 && m_nPatch != nPatch)
        DeleteItem();
    else
        Redraw();
}

// Offers the next number up, placed right after this item so the order holds: the wildcard -1
// leads to 0, and 126 to 127. From 127 the result would be 128, which is refused, as is a number
// that already has its own list.
void CNodeInstrPatch::DoNew()
{
    const int nPatch = m_nPatch + 1;
    if (nPatch > 127 || HasOwnNoteNames(m_pInstrument, m_nBank, nPatch)) {
        m_editor.Beep();
        return;
    }
    EditNew(Insert(new CNodeInstrPatch(m_editor, m_tree, m_pInstrument, m_nBank, nPatch), m_tree.GetParentItem(m_hItem),
                   m_hItem));
}

// The patch root does the work, since the number answered in the dialog may belong to a sibling or
// need a new node.
void CNodeInstrPatch::Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect)
{
    PatchRootOf(m_tree, m_hItem)->SetPatchList(m_nPatch, pDragged->GetRef().pList, TRUE, phSelect);
}

// --- Banks: patch name lists ---

class CNodeInstrBank final : public CInstrumentPartNode
{
public:
    CNodeInstrBank(CInstrumentTreeDlg& editor, CTreeCtrl& tree, CInstrument* pInstrument, int nBank)
        : CInstrumentPartNode(editor, tree, pInstrument), m_nBank(nBank)
    {
    }
    int GetBank() const { return m_nBank; }
    CString GetText() override { return FormatListLabel(m_nBank, TitleOfCounted(m_pInstrument->GetPatchNames(m_nBank))); }
    CEditorNodeRef GetRef() override { return {EEditorNode::Bank, kPatchNameList, nullptr}; }
    // A bank node has one child, the patch root, which fills itself from the note map while it is
    // being inserted. A bank node made later by ShowBank therefore comes with its patches as well.
    BOOL Populate() override
    {
        return Insert(new CNodeInstrPatchRoot(m_editor, m_tree, m_pInstrument, m_nBank), m_hItem, TVI_LAST) != nullptr;
    }
    void OnEndEdit(const char* pszText) override;
    // As with patches, a new bank has no entry in the instrument yet, so removing the item is
    // enough.
    void OnCancelEdit() override
    {
        if (m_editor.IsNewNode(this))
            DeleteItem();
    }
    void DoNew() override;
    // Bank -1 is the wildcard that Populate of the bank root makes each time, so its item stays.
    // Deleting a numbered bank's item also takes the patch items below it.
    void DoDelete() override
    {
        DeleteBankEntry(m_pInstrument, m_nBank);
        if (m_nBank == -1)
            Redraw();
        else
            DeleteItem();
    }
    void AddMenuItems(CMenu* pMenu, UINT nFirstId) override
    {
        // Patch -1 makes this the flag for the bank's wildcard patch, the same one that the
        // wildcard patch node under this bank shows and toggles.
        pMenu->AppendMenu(MF_STRING | (m_pInstrument->IsDrumPatch(m_nBank, -1) ? MF_CHECKED : 0),
                          nFirstId + kDrumsItem, "Drums");
    }
    void OnMenuCommand(UINT nId, UINT nFirstId) override
    {
        if (nId == nFirstId + kDrumsItem)
            m_pInstrument->SetDrumPatch(m_nBank, -1, !m_pInstrument->IsDrumPatch(m_nBank, -1));
    }
    void Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect) override;

private:
    int m_nBank;
};

// The bank nodes of one instrument, working as CNodeInstrPatchRoot does for patches. The children
// are all CNodeInstrBank, as the static_casts here require, and stand in ascending order with the
// wildcard -1 first.
class CNodeInstrBankRoot final : public CInstrumentPartNode
{
public:
    using CInstrumentPartNode::CInstrumentPartNode;
    CString GetText() override { return "Patch Names for Banks"; }
    CEditorNodeRef GetRef() override { return {EEditorNode::BankRoot, kPatchNameList, nullptr}; }
    BOOL Populate() override
    {
        if (!Insert(new CNodeInstrBank(m_editor, m_tree, m_pInstrument, -1), m_hItem, TVI_LAST))
            return FALSE;
        // The set removes duplicates and sorts. Keys for banks 8, 0, -1 and 8 give the wildcard
        // node made above, then 0, then 8.
        std::set<int> banks;
        for (const auto& entry : m_pInstrument->GetPatchMap())
            if (CInstrument::BankOfKey(entry.first) != -1)
                banks.insert(CInstrument::BankOfKey(entry.first));
        for (int nBank : banks)
            if (!Insert(new CNodeInstrBank(m_editor, m_tree, m_pInstrument, nBank), m_hItem, TVI_LAST))
                return FALSE;
        return TRUE;
    }
    void DoAdd() override
    {
        // With patch names already present this opens the children and makes nothing; further
        // banks come from DoNew on a bank node.
        if (HasAnyPatchNames(m_pInstrument)) {
            m_editor.Beep();
            m_tree.Expand(m_hItem, TVE_EXPAND);
            return;
        }
        m_tree.Expand(m_hItem, TVE_EXPAND);
        EditNew(Insert(new CNodeInstrBank(m_editor, m_tree, m_pInstrument, 0), m_hItem, SlotFor(0)));
    }
    void Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect) override { SetBankList(-1, pDragged->GetRef().pList, TRUE, phSelect); }

    // Sets the patch name list for the bank number answered in the dialog, which may differ from
    // the one passed in, and then shows that bank. Cancelling leaves the instrument and *phSelect
    // as they were.
    void SetBankList(int nBank, CNameList* pList, BOOL bAsk, HTREEITEM* phSelect)
    {
        if (bAsk && !m_editor.AskBank(nBank))
            return;
        m_pInstrument->SetPatchNames(nBank, pList);
        *phSelect = ShowBank(nBank);
    }
    // An existing bank is relabelled in place, which keeps its patch items and their expansion; a
    // missing one is inserted in bank order with its patches and selected.
    HTREEITEM ShowBank(int nBank)
    {
        if (CTreeViewNode* pNode =
                FindChild([nBank](CTreeViewNode* p) { return static_cast<CNodeInstrBank*>(p)->GetBank() == nBank; })) {
            pNode->Redraw();
            return pNode->GetItem();
        }
        const HTREEITEM hItem = Insert(new CNodeInstrBank(m_editor, m_tree, m_pInstrument, nBank), m_hItem, SlotFor(nBank));
        m_tree.SelectItem(hItem);
        return hItem;
    }
    HTREEITEM SlotFor(int nBank) const
    {
        // Keeps the last child with a smaller number. With banks -1, 0 and 8, bank 3 goes after 0
        // and bank 9 after 8.
        HTREEITEM hAfter = TVI_FIRST;
        for (HTREEITEM h = m_tree.GetChildItem(m_hItem); h; h = m_tree.GetNextSiblingItem(h))
            if (static_cast<CNodeInstrBank*>(Of(m_tree, h))->GetBank() < nBank)
                hAfter = h;
        return hAfter;
    }
};

CNodeInstrBankRoot* BankRootOf(CTreeCtrl& tree, HTREEITEM hBank)
{
    return static_cast<CNodeInstrBankRoot*>(CTreeViewNode::Of(tree, tree.GetParentItem(hBank)));
}

// Works as the patch node's edit does: the node for the resulting number is shown and selected
// first, and the old one is removed after that if its number changed. A refused edit removes this
// node if it is new, hence the immediate return.
void CNodeInstrBank::OnEndEdit(const char* pszText)
{
    int nBank = 0;
    if (EditBankLabel(m_pInstrument, m_nBank, pszText, &nBank) != EEditOutcome::Done) {
        m_editor.Beep();
        OnCancelEdit();
        return;
    }
    const HTREEITEM hShown = BankRootOf(m_tree, m_hItem)->ShowBank(nBank);
    m_tree.SelectItem(hShown);
    // The wildcard bank is kept whatever number was typed, and an unchanged number means hShown is
    // this node's own item.
    if (m_nBank != -1 && m_nBank != nBank)
        DeleteItem();
    else
        Redraw();
}

void CNodeInstrBank::DoNew()
{
    // The wildcard -1 leads to bank 0. Bank 16383 is the highest, so DoNew on it beeps, as it does
    // when the next bank already has its own list.
    const int nBank = m_nBank + 1;
    if (nBank > 16383 || HasOwnPatchNames(m_pInstrument, nBank)) {
        m_editor.Beep();
        return;
    }
    EditNew(Insert(new CNodeInstrBank(m_editor, m_tree, m_pInstrument, nBank), m_tree.GetParentItem(m_hItem), m_hItem));
}

void CNodeInstrBank::Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect)
{
    BankRootOf(m_tree, m_hItem)->SetBankList(m_nBank, pDragged->GetRef().pList, TRUE, phSelect);
}

// --- The single lists and the bank select method ---

class CNodeInstrSingleList final : public CInstrumentPartNode
{
public:
    // The kind must be the controller, RPN or NRPN one. List and Drop treat whatever is not one of
    // the first two as NRPN.
    CNodeInstrSingleList(CInstrumentTreeDlg& editor, CTreeCtrl& tree, CInstrument* pInstrument, ENameListKind kind)
        : CInstrumentPartNode(editor, tree, pInstrument), m_kind(kind)
    {
    }
    CString GetText() override
    {
        // Indexed by the kind's value, so the order must match ENameListKind. The first two
        // entries are fillers for kinds that get no such node; the same holds for the table in
        // GetRef.
        static const char* const kLabels[] = {"", "", "Controller Names = ", "RPN Names = ", "NRPN Names = "};
        return CString(kLabels[m_kind]) + TitleOfCounted(List());
    }
    CEditorNodeRef GetRef() override
    {
        static const EEditorNode kKinds[] = {EEditorNode::Controller, EEditorNode::Controller, EEditorNode::Controller,
                                             EEditorNode::Rpn, EEditorNode::Nrpn};
        return {kKinds[m_kind], m_kind, nullptr};
    }
    // An instrument has one list of each of these kinds, so unlike the bank and patch drops there
    // is no number to ask for and the new list simply replaces the old.
    void Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect) override
    {
        CNameList* pList = pDragged->GetRef().pList;
        if (m_kind == kControllerNameList)
            m_pInstrument->SetControllerNames(pList);
        else if (m_kind == kRpnNameList)
            m_pInstrument->SetRpnNames(pList);
        else
            m_pInstrument->SetNrpnNames(pList);
        Redraw();
        *phSelect = m_hItem;
    }

private:
    // Returns a counted pointer, which TitleOfCounted releases; another caller would have to
    // release it too.
    CNameList* List()
    {
        if (m_kind == kControllerNameList)
            return m_pInstrument->GetControllerNames();
        return m_kind == kRpnNameList ? m_pInstrument->GetRpnNames() : m_pInstrument->GetNrpnNames();
    }
    ENameListKind m_kind;
};

class CNodeBankSelMethod;

class CNodeInstrBankSel final : public CInstrumentPartNode
{
public:
    using CInstrumentPartNode::CInstrumentPartNode;
    CString GetText() override
    {
        return CString("Bank Select Method = ") + GetBankSelMethodText(m_pInstrument->GetBankSelMethod());
    }
    CEditorNodeRef GetRef() override { return {EEditorNode::BankSel, kPatchNameList, nullptr}; }
    void Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect) override;
};

// --- Instruments ---

class CNodeInstr final : public CInstrumentPartNode
{
public:
    using CInstrumentPartNode::CInstrumentPartNode;
    CString GetText() override { return m_pInstrument->GetName(); }
    CEditorNodeRef GetRef() override { return {EEditorNode::Instrument, kPatchNameList, nullptr}; }
    BOOL Populate() override
    {
        // The chain stops at the first failed insertion; items already made stay.
        return Insert(new CNodeInstrBankRoot(m_editor, m_tree, m_pInstrument), m_hItem, TVI_LAST) &&
               Insert(new CNodeInstrSingleList(m_editor, m_tree, m_pInstrument, kControllerNameList), m_hItem, TVI_LAST) &&
               Insert(new CNodeInstrSingleList(m_editor, m_tree, m_pInstrument, kRpnNameList), m_hItem, TVI_LAST) &&
               Insert(new CNodeInstrSingleList(m_editor, m_tree, m_pInstrument, kNrpnNameList), m_hItem, TVI_LAST) &&
               Insert(new CNodeInstrBankSel(m_editor, m_tree, m_pInstrument), m_hItem, TVI_LAST);
    }
    void OnEndEdit(const char* pszText) override
    {
        const BOOL bNew = m_editor.IsNewNode(this);
        // The new-node flag is read before the rename and used again after it, because
        // EndRefusedRename deletes a new node whose name was refused. After it returns true no
        // member may be used.
        const EEditOutcome outcome = RenameEditorInstrument(m_pInstrument, pszText, bNew);
        if (EndRefusedRename(outcome, bNew, IDS_INSTRUMENT_EXISTS) || outcome == EEditOutcome::Unchanged)
            return;
        // Re-inserting by label keeps the root in label order.
        CTreeCtrl& tree = m_tree;
        // The root, editor, tree and instrument are copied because this node is gone after
        // DeleteItem. The new node builds its subtree afresh from the instrument.
        const HTREEITEM hRoot = tree.GetParentItem(m_hItem);
        CInstrumentTreeDlg& editor = m_editor;
        CInstrument* pInstrument = m_pInstrument;
        DeleteItem();
        tree.SelectItem(Insert(new CNodeInstr(editor, tree, pInstrument), hRoot, TVI_SORT));
        editor.SetLeftStatus(pInstrument->GetName());
    }
    // Unlike a new bank or patch, a new instrument is already in the collection when its label
    // edit starts, so it has to be deleted along with the item. Its pointer is read while the node
    // still exists.
    void OnCancelEdit() override
    {
        if (m_editor.IsNewNode(this)) {
            DeleteEditorInstrument(m_pInstrument);
            DeleteItem();
        }
    }
    void DoNew() override { AddNewInstrument(m_editor, m_tree, m_tree.GetParentItem(m_hItem), m_hItem); }
    void DoDelete() override
    {
        m_editor.Beep();
        if (!m_editor.Ask(LoadResString(nullptr, IDS_DELETE_INSTRUMENT), MB_ICONWARNING))
            return;
        // An instrument that is assigned somewhere needs a second confirmation. Cancelling either
        // question leaves everything unchanged.
        if (IsInstrumentAssigned(m_pInstrument) &&
            !m_editor.Ask(LoadResString(nullptr, IDS_DELETE_ASSIGNED_INSTRUMENT), MB_ICONERROR))
            return;
        // The pointer outlives the node, so the items that refer to the instrument can go before
        // the instrument does.
        CInstrument* pInstrument = m_pInstrument;
        DeleteItem();
        DeleteEditorInstrument(pInstrument);
    }
    void AddMenuItems(CMenu* pMenu, UINT nFirstId) override { pMenu->AppendMenu(MF_STRING, nFirstId, "Export..."); }
    void OnMenuCommand(UINT nId, UINT nFirstId) override
    {
        if (nId == nFirstId)
            m_editor.ExportInstrument(m_pInstrument);
    }

    // Creates the instrument first, then its node, and starts naming it. It is static so that the
    // root can use it when there is no instrument node yet.
    static void AddNewInstrument(CInstrumentTreeDlg& editor, CTreeCtrl& tree, HTREEITEM hRoot, HTREEITEM hAfter)
    {
        CInstrument* pInstrument = NewEditorInstrument();
        if (!pInstrument) {
            editor.Beep();
            return;
        }
        auto* pNode = new CNodeInstr(editor, tree, pInstrument);
        const HTREEITEM hItem = Insert(pNode, hRoot, hAfter);
        // Insert has already deleted pNode, so what remains to undo is the instrument.
        if (!hItem) {
            DeleteEditorInstrument(pInstrument);
            return;
        }
        tree.SelectItem(hItem);
        // Must come before the label edit starts, or OnCancelEdit would not know the node as new
        // and would leave the instrument behind.
        editor.SetNewNode(pNode);
        editor.StartLabelEdit(tree, hItem);
    }
};

// Passes a null instrument to the base class, so selecting the root shows an empty left status.
class CNodeRootInstruments final : public CInstrumentPartNode
{
public:
    CNodeRootInstruments(CInstrumentTreeDlg& editor, CTreeCtrl& tree) : CInstrumentPartNode(editor, tree, nullptr) {}
    CString GetText() override { return "Instruments"; }
    CEditorNodeRef GetRef() override { return {EEditorNode::InstrumentsRoot, kPatchNameList, nullptr}; }
    BOOL Populate() override
    {
        // The default instrument is left out, so this tree offers no item through which to rename
        // or delete it.
        for (CInstrument* pInstrument : *GetInstruments())
            if (pInstrument != GetDefaultInstrument() &&
                !Insert(new CNodeInstr(m_editor, m_tree, pInstrument), m_hItem, TVI_SORT))
                return FALSE;
        return TRUE;
    }
    void DoAdd() override { CNodeInstr::AddNewInstrument(m_editor, m_tree, m_hItem, TVI_FIRST); }
};

// --- The right tree: name lists by kind ---

class CNodeNameItem final : public CTreeViewNode
{
public:
    // The node holds its own reference to the list, so the list lives at least as long as the
    // node.
    CNodeNameItem(CInstrumentTreeDlg& editor, CTreeCtrl& tree, ENameListKind kind, CNameList* pList, int nValue)
        : CTreeViewNode(editor, tree), m_kind(kind), m_pList(pList), m_nValue(nValue)
    {
    }
    int GetValue() const { return m_nValue; }
    CString GetText() override
    {
        CString strText;
        strText.Format("%u = %s", static_cast<unsigned>(m_nValue), m_pList->FormatName(m_nValue).c_str());
        return strText;
    }
    CEditorNodeRef GetRef() override { return {EEditorNode::NameItem, m_kind, m_pList}; }
    void OnSelect() override { m_editor.SetRightStatus(m_pList->GetTitle()); }
    void OnBeginEdit(CEdit* pEdit) override
    {
        // Selects just the name so that typing keeps the number. In "12 = Foo" the search gives 3,
        // and the selection runs from 5, the F, to the end.
        const int nAfter = GetText().Find("= ");
        if (pEdit && nAfter >= 0)
            pEdit->SetSel(nAfter + 2, -1);
    }
    void OnEndEdit(const char* pszText) override;
    void OnCancelEdit() override
    {
        if (m_editor.IsNewNode(this))
            DeleteItem();
    }
    void DoNew() override
    {
        // The next value must lie below the list's range and be free. With a range of 128, DoNew
        // on 127 beeps.
        const int nValue = m_nValue + 1;
        if (nValue >= m_pList->GetRange() || m_pList->HasName(nValue, FALSE)) {
            m_editor.Beep();
            return;
        }
        EditNew(Insert(new CNodeNameItem(m_editor, m_tree, m_kind, m_pList, nValue), m_tree.GetParentItem(m_hItem), m_hItem));
    }
    void DoDelete() override
    {
        // The empty name takes the entry out of the list; the item follows.
        m_pList->SetName(m_nValue, "");
        DeleteItem();
    }

private:
    ENameListKind m_kind;
    CWComPtr<CNameList> m_pList;
    int m_nValue;
};

// A name list with its own names first and then, nested, the lists based on it. Children are thus
// of two node types, so code walking them has to tell the types apart.
class CNodeNameList final : public CTreeViewNode
{
public:
    CNodeNameList(CInstrumentTreeDlg& editor, CTreeCtrl& tree, ENameListKind kind, CNameList* pList)
        : CTreeViewNode(editor, tree), m_kind(kind), m_pList(pList)
    {
    }
    CString GetText() override { return m_pList->GetTitle(); }
    CEditorNodeRef GetRef() override { return {EEditorNode::NameList, m_kind, m_pList}; }
    BOOL Populate() override
    {
        // Starting from -1, NextEntry carries its position in nPos and hands out one named value
        // per call until it returns false.
        int nPos = -1;
        int nValue = 0;
        CString strName;
        while (m_pList->NextEntry(&nPos, &nValue, &strName))
            if (!Insert(new CNodeNameItem(m_editor, m_tree, m_kind, m_pList, nValue), m_hItem, TVI_LAST))
                return FALSE;
        if (m_pList->IsGenerated())
            return TRUE;
        // Each list inserted here populates itself the same way, so chains of bases become nested
        // levels. The bases must not form a loop, or this recursion would not end.
        for (CNameList* pOther : *GetNameLists(m_kind))
            if (GetBaseOfList(pOther) == m_pList && !Insert(new CNodeNameList(m_editor, m_tree, m_kind, pOther), m_hItem, TVI_LAST))
                return FALSE;
        return TRUE;
    }
    void OnSelect() override { m_editor.SetRightStatus(m_pList->GetTitle()); }
    void OnEndEdit(const char* pszText) override
    {
        const BOOL bNew = m_editor.IsNewNode(this);
        const EEditOutcome outcome = RenameEditorNameList(m_kind, m_pList, pszText, bNew);
        if (EndRefusedRename(outcome, bNew, IDS_NAME_LIST_EXISTS) || outcome == EEditOutcome::Unchanged)
            return;
        Redraw();
        SortSiblings();
        m_editor.SetRightStatus(m_pList->GetTitle());
    }
    void OnCancelEdit() override
    {
        // The new list is already in its kind's collection, so it is taken out there before the
        // item is deleted.
        if (m_editor.IsNewNode(this)) {
            if (CNameListCollection* pLists = GetNameLists(m_kind))
                RemoveNameList(*pLists, m_pList);
            DeleteItem();
        }
    }
    void DoNew() override { AddNewList(m_editor, m_tree, m_kind, m_tree.GetParentItem(m_hItem), m_hItem); }
    // Adds a name for value 0 and no other; if 0 is taken it beeps, and further values come from
    // DoNew on a name node. The smallest value belongs at the very front, before the nested lists.
    void DoAdd() override
    {
        m_tree.Expand(m_hItem, TVE_EXPAND);
        if (m_pList->HasName(0, FALSE)) {
            m_editor.Beep();
            return;
        }
        EditNew(Insert(new CNodeNameItem(m_editor, m_tree, m_kind, m_pList, 0), m_hItem, TVI_FIRST));
    }
    void DoDelete() override
    {
        m_editor.Beep();
        if (!m_editor.Ask(LoadResString(nullptr, IDS_DELETE_NAME_LIST), MB_ICONWARNING))
            return;
        // Asked before the deletion, because afterwards the question could no longer be answered.
        // The result also decides whether the instrument nodes need redrawing.
        const BOOL bUsed = IsNameListUsed(m_pList);
        if (bUsed && !m_editor.Ask(LoadResString(nullptr, IDS_DELETE_USED_NAME_LIST), MB_ICONERROR))
            return;
        // The lists based on this one lose their base, so they show under the root.
        CWComPtr<CNameList> pList(m_pList);
        const ENameListKind kind = m_kind;
        CTreeCtrl& tree = m_tree;
        CInstrumentTreeDlg& editor = m_editor;
        // Climbs to the kind's root, however deep the list is nested. That item survives the
        // deletion and is the one to refill.
        HTREEITEM hRoot = tree.GetParentItem(m_hItem);
        while (tree.GetParentItem(hRoot))
            hRoot = tree.GetParentItem(hRoot);
        // This also removes the items of lists nested below. Repopulate then rebuilds the whole
        // kind from the collection, which brings them back at their new places.
        DeleteItem();
        DeleteEditorNameList(kind, pList);
        if (CTreeViewNode* pRoot = Of(tree, hRoot))
            pRoot->Repopulate();
        if (bUsed)
            editor.RedrawInstruments();
    }
    // Bases the dragged list on this one. Dropping it on its present base needs no question and
    // just moves it to the end. The dragged node must be a list node.
    void Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect) override
    {
        CNameList* pDraggedList = pDragged->GetRef().pList;
        if (GetBaseOfList(pDraggedList) != m_pList) {
            CString strText;
            strText.Format(LoadResString(nullptr, IDS_BASE_ON_LIST), pDraggedList->GetTitle().c_str(), m_pList->GetTitle().c_str());
            if (!m_editor.Ask(strText, MB_ICONWARNING))
                return;
        }
        pDraggedList->SetBasedOn(m_pList);
        *phSelect = MoveUnder(pDragged, m_hItem);
    }

    // Moves a list node to the end of hParent's children; returns its new item.
    static HTREEITEM MoveUnder(CTreeViewNode* pListNode, HTREEITEM hParent)
    {
        // hParent must not lie inside the moved node's own subtree, since deleting the item would
        // delete hParent as well. The local counted pointer keeps the list alive between the two
        // nodes, and the nested items are rebuilt on insertion. The caller must not use pListNode
        // afterwards.
        auto* pNode = static_cast<CNodeNameList*>(pListNode);
        CInstrumentTreeDlg& editor = pNode->m_editor;
        CTreeCtrl& tree = pNode->m_tree;
        const ENameListKind kind = pNode->m_kind;
        CWComPtr<CNameList> pList(pNode->m_pList);
        pNode->DeleteItem();
        const HTREEITEM hItem = Insert(new CNodeNameList(editor, tree, kind, pList), hParent, TVI_LAST);
        tree.SelectItem(hItem);
        return hItem;
    }
    static void AddNewList(CInstrumentTreeDlg& editor, CTreeCtrl& tree, ENameListKind kind, HTREEITEM hParent, HTREEITEM hAfter)
    {
        CNameList* pList = NewEditorNameList(kind);
        if (!pList) {
            editor.Beep();
            return;
        }
        auto* pNode = new CNodeNameList(editor, tree, kind, pList);
        const HTREEITEM hItem = Insert(pNode, hParent, hAfter);
        if (!hItem)
            return;
        tree.SelectItem(hItem);
        // Set before the edit starts, so that cancelling it removes the new list through
        // OnCancelEdit.
        editor.SetNewNode(pNode);
        editor.StartLabelEdit(tree, hItem);
    }

private:
    // Puts this node among its siblings in label order, keeping the other siblings' order.
    void SortSiblings()
    {
        // Finds the last sibling whose label sorts below this one, ignoring case. If Beta in
        // Alpha, Beta, Gamma becomes Zeta, it goes after Gamma; if it becomes Delta, Alpha is
        // already the previous sibling and nothing moves.
        const HTREEITEM hParent = m_tree.GetParentItem(m_hItem);
        HTREEITEM hAfter = TVI_FIRST;
        for (HTREEITEM h = m_tree.GetChildItem(hParent); h; h = m_tree.GetNextSiblingItem(h))
            if (h != m_hItem && m_tree.GetItemText(h).CompareNoCase(GetText()) < 0)
                hAfter = h;
        if (hAfter == m_tree.GetPrevSiblingItem(m_hItem) || (hAfter == TVI_FIRST && !m_tree.GetPrevSiblingItem(m_hItem)))
            return;
        CInstrumentTreeDlg& editor = m_editor;
        CTreeCtrl& tree = m_tree;
        const ENameListKind kind = m_kind;
        CWComPtr<CNameList> pList(m_pList);
        DeleteItem();
        tree.SelectItem(Insert(new CNodeNameList(editor, tree, kind, pList), hParent, hAfter));
    }

    ENameListKind m_kind;
    CWComPtr<CNameList> m_pList;
};

// Applies an edited name label. The number may change too, in which case the item moves to its new
// place among the names.
void CNodeNameItem::OnEndEdit(const char* pszText)
{
    const int nOld = m_nValue;
    int nValue = 0;
    CString strName;
    if (EditNameLabel(m_pList, nOld, pszText, &nValue, &strName) != EEditOutcome::Done) {
        m_editor.Beep();
        OnCancelEdit();
        return;
    }
    if (nValue == nOld) {
        Redraw();
        return;
    }
    CTreeCtrl& tree = m_tree;
    CInstrumentTreeDlg& editor = m_editor;
    const HTREEITEM hParent = tree.GetParentItem(m_hItem);
    const ENameListKind kind = m_kind;
    CWComPtr<CNameList> pList(m_pList);
    // The node is gone from here on, so the rest works with the copies above. An empty name means
    // there is no item to put back.
    DeleteItem();
    if (strName.IsEmpty())
        return;
    HTREEITEM hAfter = TVI_FIRST;
    // The dynamic_cast passes over nested lists, which have no value. With names 1, 4 and 9
    // followed by a nested list, changing 4 to 10 puts it after 9 and still before the list.
    for (HTREEITEM h = tree.GetChildItem(hParent); h; h = tree.GetNextSiblingItem(h))
        if (auto* pItem = dynamic_cast<CNodeNameItem*>(Of(tree, h)); pItem && pItem->GetValue() < nValue)
            hAfter = h;
    tree.SelectItem(Insert(new CNodeNameItem(editor, tree, kind, pList, nValue), hParent, hAfter));
}

// The top item of one kind. Populate inserts the lists without a base; the others appear below
// their base through CNodeNameList, so no list is shown twice.
class CNodeRootNames final : public CTreeViewNode
{
public:
    CNodeRootNames(CInstrumentTreeDlg& editor, CTreeCtrl& tree, ENameListKind kind) : CTreeViewNode(editor, tree), m_kind(kind) {}
    CString GetText() override { return GetNameListRootLabel(m_kind); }
    CEditorNodeRef GetRef() override { return {EEditorNode::ListRoot, m_kind, nullptr}; }
    BOOL Populate() override
    {
        for (CNameList* pList : *GetNameLists(m_kind))
            if (!GetBaseOfList(pList) && !Insert(new CNodeNameList(m_editor, m_tree, m_kind, pList), m_hItem, TVI_LAST))
                return FALSE;
        return TRUE;
    }
    void OnSelect() override { m_editor.SetRightStatus(GetNameListRootLabel(m_kind)); }
    void DoAdd() override { CNodeNameList::AddNewList(m_editor, m_tree, m_kind, m_hItem, TVI_FIRST); }
    // Takes the dragged list off its base, after asking, and moves it directly under the root. The
    // dragged node must be a list node, as MoveUnder casts it.
    void Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect) override
    {
        CNameList* pList = pDragged->GetRef().pList;
        CString strText;
        strText.Format(LoadResString(nullptr, IDS_BASE_ON_NO_LIST), pList->GetTitle().c_str());
        if (!m_editor.Ask(strText, MB_ICONWARNING))
            return;
        pList->SetBasedOn(nullptr);
        *phSelect = CNodeNameList::MoveUnder(pDragged, m_hItem);
    }

private:
    ENameListKind m_kind;
};

// One choice of bank select method, there to be dragged onto an instrument's bank select node. The
// drop reads the choice through GetMethod, since GetRef carries no list.
class CNodeBankSelMethod final : public CTreeViewNode
{
public:
    CNodeBankSelMethod(CInstrumentTreeDlg& editor, CTreeCtrl& tree, int nMethod) : CTreeViewNode(editor, tree), m_nMethod(nMethod) {}
    int GetMethod() const { return m_nMethod; }
    CString GetText() override { return GetBankSelMethodText(m_nMethod); }
    CEditorNodeRef GetRef() override { return {EEditorNode::BankSelMethod, kPatchNameList, nullptr}; }
    void OnSelect() override { m_editor.SetRightStatus("Bank Select Methods"); }

private:
    int m_nMethod;
};

// pDragged must be a CNodeBankSelMethod; the cast is unchecked. It stands below that class because
// GetMethod needs the full definition.
void CNodeInstrBankSel::Drop(CTreeViewNode* pDragged, HTREEITEM* phSelect)
{
    m_pInstrument->SetBankSelMethod(
        static_cast<IInstrument::BankSelMethod>(static_cast<CNodeBankSelMethod*>(pDragged)->GetMethod()));
    Redraw();
    *phSelect = m_hItem;
}

class CNodeRootBankSel final : public CTreeViewNode
{
public:
    using CTreeViewNode::CTreeViewNode;
    CString GetText() override { return "Bank Select Methods"; }
    CEditorNodeRef GetRef() override { return {EEditorNode::BankSelRoot, kPatchNameList, nullptr}; }
    BOOL Populate() override
    {
        // The numbers 0 to 3 are cast straight to IInstrument::BankSelMethod on a drop, so they
        // have to match that enumeration.
        for (int nMethod = 0; nMethod < 4; ++nMethod)
            if (!Insert(new CNodeBankSelMethod(m_editor, m_tree, nMethod), m_hItem, TVI_LAST))
                return FALSE;
        return TRUE;
    }
    void OnSelect() override { m_editor.SetRightStatus(GetText()); }
};

}   // namespace

// Takes over pNode: on failure it is deleted and null returned, so callers must not touch it then.
// GetText runs before the node has an item and must not depend on m_hItem. The item link is set
// before Populate, which needs it as the parent; a failure in Populate is not reported, and the
// item stays with the children made so far.
HTREEITEM CTreeViewNode::Insert(CTreeViewNode* pNode, HTREEITEM hParent, HTREEITEM hAfter)
{
    CTreeCtrl& tree = pNode->m_tree;
    const HTREEITEM hItem = tree.InsertItem(pNode->GetText(), hParent, hAfter);
    if (!hItem) {
        delete pNode;
        return nullptr;
    }
    tree.SetItemData(hItem, reinterpret_cast<DWORD_PTR>(pNode));
    pNode->m_hItem = hItem;
    pNode->Populate();
    return hItem;
}

// Relies on every item having been inserted through Insert, which stores the node in the item
// data. A null item gives a null node, so the result of a parent or child lookup can be passed in
// directly.
CTreeViewNode* CTreeViewNode::Of(const CTreeCtrl& tree, HTREEITEM hItem)
{
    return hItem ? reinterpret_cast<CTreeViewNode*>(tree.GetItemData(hItem)) : nullptr;
}

void CTreeViewNode::Redraw()
{
    m_tree.SetItemText(m_hItem, GetText());
}

// Deals with a taken or invalid name and returns true if it did; other outcomes are left to the
// caller. A new node is deleted, so after true the caller has to return without using its members.
// The editor is copied first for the same reason.
bool CTreeViewNode::EndRefusedRename(EEditOutcome outcome, BOOL bNew, UINT nTakenId)
{
    if (outcome != EEditOutcome::TitleTaken && outcome != EEditOutcome::Invalid)
        return false;
    CInstrumentTreeDlg& editor = m_editor;
    if (bNew)
        DeleteItem();
    if (outcome == EEditOutcome::TitleTaken)
        editor.Warn(nTakenId);
    else
        editor.Beep();
    return true;
}

// Rebuilds the children from the current data while the node and its item stay. The first child is
// fetched anew each time, since a deleted item cannot be asked for its sibling.
void CTreeViewNode::Repopulate()
{
    while (HTREEITEM hChild = m_tree.GetChildItem(m_hItem))
        m_tree.DeleteItem(hChild);
    Populate();
}

// Ends the node along with its item and everything below it. A method that goes on after this call
// may use just its locals.
void CTreeViewNode::DeleteItem()
{
    m_tree.DeleteItem(m_hItem);
}

// Starts naming an item just inserted. Null means Insert failed and has already freed the node.
// The new node is registered before the edit, because cancelling checks IsNewNode.
void CTreeViewNode::EditNew(HTREEITEM hItem)
{
    if (!hItem)
        return;
    m_tree.SelectItem(hItem);
    m_editor.SetNewNode(Of(m_tree, hItem));
    m_editor.StartLabelEdit(m_tree, hItem);
}

HTREEITEM InsertInstrumentsRoot(CInstrumentTreeDlg& editor, CTreeCtrl& tree)
{
    return CTreeViewNode::Insert(new CNodeRootInstruments(editor, tree), TVI_ROOT, TVI_LAST);
}

// The roots appear in the order of ENameListKind, with the bank select methods last. Each root
// fills itself on insertion, so the collections must be loaded before this is called.
void InsertNameListRoots(CInstrumentTreeDlg& editor, CTreeCtrl& tree)
{
    for (int nKind = 0; nKind < kNameListKinds; ++nKind)
        CTreeViewNode::Insert(new CNodeRootNames(editor, tree, static_cast<ENameListKind>(nKind)), TVI_ROOT, TVI_LAST);
    CTreeViewNode::Insert(new CNodeRootBankSel(editor, tree), TVI_ROOT, TVI_LAST);
}

CInstrument* InstrumentOfNode(CTreeViewNode* pNode)
{
    // The checked cast gives null for nodes of the right tree and for a null pNode. The
    // instruments root passes the cast but has no instrument, so it gives null too.
    auto* pPart = dynamic_cast<CInstrumentPartNode*>(pNode);
    return pPart ? pPart->GetInstrument() : nullptr;
}
