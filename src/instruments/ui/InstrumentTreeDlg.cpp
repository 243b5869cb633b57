#include "instruments/ui/InstrumentTreeDlg.h"

#include <cstdarg>
#include <vector>

#include "foundation/ResString.h"
#include "instruments/DefinitionsFile.h"
#include "instruments/InstrMgrHost.h"
#include "instruments/InstrumentFiles.h"
#include "instruments/Instruments.h"
#include "instruments/ui/ImportInstrumentsDlg.h"
#include "instruments/ui/InstrumentTreeNodes.h"
#include "instruments/ui/ListNumberDlg.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinDefs.h"

namespace {

constexpr UINT kVkF2 = VK_F1 + 1;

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
    strFilter.Replace('^', '|');
    return strFilter + "|";
}

CString FolderOf(const CString& strPath)
{
    const int nSlash = strPath.ReverseFind('/');
    return nSlash > 0 ? strPath.Left(nSlash) : CString();
}

}   // namespace

CString CInstrumentTreeDlg::s_strLastFolder;

CInstrumentTreeDlg::CInstrumentTreeDlg(CInstrument* pInstrument, CWnd* pParentWnd)
    : CDialog(IDD_INSTRUMENT_TREE, pParentWnd), m_pStartInstrument(pInstrument)
{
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
    for (CTreeCtrl* pTree : {&m_left, &m_right})
        if (pTree->m_hWnd && ::IsWindow(pTree->m_hWnd))
            pTree->DeleteAllItems();
    m_hInstrumentsRoot = nullptr;
}

void CInstrumentTreeDlg::OnTreeNotify(NMHDR* pHdr, LRESULT* pResult)
{
    CTreeCtrl& tree = pHdr->idFrom == IDC_INSTRUMENT_TREE_LEFT ? m_left : m_right;
    switch (pHdr->code) {
    case TVN_DELETEITEM: {
        auto* pNode = reinterpret_cast<CTreeViewNode*>(reinterpret_cast<NMTREEVIEW*>(pHdr)->itemOld.lParam);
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
        OnTreeKey(tree, reinterpret_cast<NMTVKEYDOWN*>(pHdr)->wVKey);
        break;
    default:
        break;
    }
}

void CInstrumentTreeDlg::OnTreeKey(CTreeCtrl& tree, UINT nKey)
{
    CTreeViewNode* pNode = CTreeViewNode::Of(tree, tree.GetSelectedItem());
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
    for (HTREEITEM h = m_left.GetChildItem(m_hInstrumentsRoot); h; h = m_left.GetNextSiblingItem(h))
        if (InstrumentOfNode(CTreeViewNode::Of(m_left, h)) == pInstrument)
            return h;
    return nullptr;
}

void CInstrumentTreeDlg::RedrawInstruments()
{
    // Lists may have gone from any instrument's banks and patches: the tree is built again.
    const HTREEITEM hSelected = m_left.GetSelectedItem();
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
    if (CEdit* pEdit = tree.EditLabel(hItem); pEdit && pNode)
        pNode->OnBeginEdit(pEdit);
}

void CInstrumentTreeDlg::ExportInstrument(CInstrument* pInstrument)
{
    const CString strFilter = InstrumentFileFilter();
    CFileDialog dlg(FALSE, "INS", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, strFilter, this);
    const CString strTitle(LoadResString(nullptr, IDS_EXPORT_INSTRUMENT_TITLE));
    dlg.m_ofn.lpstrTitle = strTitle;
    if (!s_strLastFolder.IsEmpty())
        dlg.m_ofn.lpstrInitialDir = s_strLastFolder;
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    const CString strPath = dlg.GetPathName();
    ::ExportInstrument(strPath, pInstrument->GetName());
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
    CImportInstrumentsDlg chooser(titles, this);
    if (chooser.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    ImportInstruments(strPath, titles);
    s_strLastFolder = FolderOf(strPath);
    SetRedraw(FALSE);
    ClearTrees();
    FillTrees();
    SetRedraw(TRUE);
    Invalidate();
}

void CInstrumentTreeDlg::OnOK()
{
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
    ClearTrees();
    CDialog::OnOK();
}

void CInstrumentTreeDlg::OnCancel()
{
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
