#pragma once
// The instrument definitions editor: the instruments and what each uses on the left, the name
// lists by kind and the bank select methods on the right. It works on the live collections, so
// every edit counts at once; the close button writes MASTER.INS and tells the open projects.
// Labels are edited in place; Insert, Shift+Insert, Delete and F2 create, delete and rename.
// Thread: user-interface thread; made on the stack and run modally.
#include "platform/ui/CDialog.h"
#include "platform/ui/TreeCtrl.h"

class CInstrument;
class CInstrumentTreeDlg;
class CTreeViewNode;

// A tree of the editor: a press and a move of a few pixels with the left button down starts
// dragging the pressed item.
class CEditorTree final : public CTreeCtrl
{
public:
    explicit CEditorTree(CInstrumentTreeDlg& editor) : m_editor(editor) {}

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    // Selects the item under the pointer and opens its context menu.
    void OnRButtonDown(UINT nFlags, CPoint point) override;

private:
    CInstrumentTreeDlg& m_editor;
    CPoint m_ptPress;
    HTREEITEM m_hPress = nullptr;
};

constexpr UINT IDD_INSTRUMENT_TREE = 954;
constexpr int IDC_INSTRUMENT_TREE_LEFT = 8802;
constexpr int IDC_INSTRUMENT_TREE_RIGHT = 8803;
constexpr int IDC_INSTRUMENT_TREE_LEFT_STATUS = 8804;
constexpr int IDC_INSTRUMENT_TREE_RIGHT_STATUS = 8805;
constexpr int IDC_INSTRUMENT_TREE_IMPORT = 8810;
// The drag-copy cursor: the arrow with a plus, shown while Ctrl is held over a target that
// takes the dragged node.
constexpr UINT IDC_INM_DRAGCOPY = 8813;

// The context menu's commands; a node's own items follow from the first free id.
constexpr UINT ID_NODE_NEW = 10000;
constexpr UINT ID_NODE_ADD = 10001;
constexpr UINT ID_NODE_DELETE = 10002;
constexpr UINT ID_NODE_EDIT = 10003;
constexpr UINT ID_NODE_EXPAND = 10004;
constexpr UINT ID_NODE_EXPAND_ALL = 10005;
constexpr UINT ID_NODE_COLLAPSE = 10006;
constexpr UINT ID_NODE_COLLAPSE_ALL = 10007;
constexpr UINT ID_NODE_FIRST_OWN = 10008;
constexpr UINT ID_NODE_LAST_OWN = 10058;

constexpr UINT IDS_DELETE_INSTRUMENT = 28007;
constexpr UINT IDS_DELETE_ASSIGNED_INSTRUMENT = 28008;
constexpr UINT IDS_DELETE_NAME_LIST = 28010;
constexpr UINT IDS_DELETE_USED_NAME_LIST = 28011;
constexpr UINT IDS_EXPORT_INSTRUMENT_TITLE = 28016;
constexpr UINT IDS_IMPORT_INSTRUMENT_TITLE = 28015;
constexpr UINT IDS_INSTRUMENT_FILE_FILTER = 28018;
constexpr UINT IDS_NO_INSTRUMENTS_IN_FILE = 28020;
constexpr UINT IDS_NODE_DELETE = 28021;
constexpr UINT IDS_NODE_EXPAND = 28022;
constexpr UINT IDS_NODE_EXPAND_ALL = 28023;
constexpr UINT IDS_NODE_COLLAPSE = 28024;
constexpr UINT IDS_NODE_COLLAPSE_ALL = 28025;
constexpr UINT IDS_NODE_EDIT = 28062;
constexpr UINT IDS_NODE_NEW = 28064;
constexpr UINT IDS_NODE_ADD = 28065;
constexpr UINT IDS_BASE_ON_NO_LIST = 28066;
constexpr UINT IDS_BASE_ON_LIST = 28067;
constexpr UINT IDS_WRITING_FILE = 28068;

class CInstrumentTreeDlg : public CDialog
{
public:
    // pInstrument: selected when the editor opens; may be null.
    explicit CInstrumentTreeDlg(CInstrument* pInstrument, CWnd* pParentWnd = nullptr);
    ~CInstrumentTreeDlg() override;

    BOOL OnInitDialog() override;
    // Ends a running label edit, keeping the text; else writes MASTER.INS and closes.
    void OnOK() override;
    // Cancels a running label edit; else closes. Edits already made stay in memory.
    void OnCancel() override;

    // For the nodes.
    void Beep();
    void SetLeftStatus(const char* pszText);
    void SetRightStatus(const char* pszText);
    // The node whose label edit names a node just made; cancelling that edit deletes it.
    void SetNewNode(CTreeViewNode* pNode) { m_pNewNode = pNode; }
    BOOL IsNewNode(CTreeViewNode* pNode) const { return pNode && pNode == m_pNewNode; }
    // The host's warning with string nID.
    void Warn(UINT nID);
    // OK and Cancel question with string text; TRUE for OK.
    BOOL Ask(const char* pszText, UINT nIcon);
    // The bank and patch number dialogs; FALSE when cancelled.
    BOOL AskBank(int& nBank);
    BOOL AskPatch(int& nPatch);
    // Every instrument node shows its lists anew.
    void RedrawInstruments();
    // The instrument node's item of pInstrument under the root; null for none.
    HTREEITEM FindInstrumentItem(CInstrument* pInstrument);
    // Drag and drop between and within the trees: the editor holds the mouse while dragging.
    void BeginDrag(CEditorTree& tree, HTREEITEM hItem);
    BOOL IsDragging() const { return m_drag.pNode != nullptr; }
    // The highlighted drop target; null before the pointer has been over an item.
    HTREEITEM GetDropTarget() const { return m_drag.hTarget; }
    CTreeCtrl& GetLeftTree() { return m_left; }
    CTreeCtrl& GetRightTree() { return m_right; }
    void ExportInstrument(CInstrument* pInstrument);
    // The selected node's menu at a point of tree's client area; the chosen command runs.
    void ShowContextMenu(CTreeCtrl& tree, CPoint point);
    void RunMenuCommand(CTreeCtrl& tree, UINT nId);
    // Starts the label edit of hItem; the node then prepares the edit box.
    void StartLabelEdit(CTreeCtrl& tree, HTREEITEM hItem);

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    struct CDragState
    {
        CTreeViewNode* pNode = nullptr;   // the dragged node; null while no drag runs
        CEditorTree* pSource = nullptr;
        CEditorTree* pTargetTree = nullptr;
        HTREEITEM hTarget = nullptr;
        int nItemHeight = 0;
    };

    void SetDropTarget(CEditorTree* pTree, HTREEITEM hItem);
    // The drag-copy cursor over a target that takes the node with Ctrl held, the arrow
    // without, the "no" cursor over one that does not. Ctrl changes nothing but the cursor.
    void ShowDragCursor();
    void EndDrag(BOOL bDrop);
    void OnTreeNotify(NMHDR* pHdr, LRESULT* pResult);
    void OnTreeKey(CTreeCtrl& tree, UINT nKey);
    void OnImport();
    void FillTrees();
    // Deletes every item of both trees, and with them the nodes.
    void ClearTrees();

    CInstrument* m_pStartInstrument;
    CEditorTree m_left{*this};
    CEditorTree m_right{*this};
    CDragState m_drag;
    HTREEITEM m_hInstrumentsRoot = nullptr;
    CTreeViewNode* m_pNewNode = nullptr;
    BOOL m_bEditing = FALSE;
    // The folder last used for import or export; empty at first.
    static CString s_strLastFolder;
};

// Runs the editor; returns IDOK or IDCANCEL.
int ShowInstrumentTreeDlg(CInstrument* pInstrument, CWnd* pParentWnd);
