/*
 * Lets the user pick a folder from a tree and hands the path back as an item list, which here is
 * nothing but the zero-terminated path bytes. SHBrowseForFolder first looks for a scripted answer
 * and otherwise runs CFolderBrowser as a modal dialog. There a change of the tree's current index
 * updates m_current and is reported to the caller's callback, whose BFFM_ messages arrive in
 * WindowProc and may move the tree again. OK copies m_current to m_chosen, which is read before
 * the dialog object goes.
 */
#include "platform/ui/FolderBrowser.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

#include <cstring>
#include <string>

#include "platform/base/Paths.h"
#include "platform/base/TaskMem.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CommonDialogScript.h"

namespace {

// Copies the path with its terminator into one task-memory block that the receiver frees; null
// when the allocation fails.
LPITEMIDLIST MakeItemList(const std::string& path)
{
    auto* pBlock = static_cast<char*>(CoTaskMemAlloc(path.size() + 1));
    if (!pBlock)
        return nullptr;
    std::memcpy(pBlock, path.c_str(), path.size() + 1);
    return reinterpret_cast<LPITEMIDLIST>(pBlock);
}

const char* PathOf(LPCITEMIDLIST pidl)
{
    return reinterpret_cast<const char*>(pidl);
}

// Maps a Windows path to a local one, then makes it absolute and tidies it: /music/../samples/
// becomes /samples.
QString LocalFolder(const char* pszPath)
{
    const std::string local = MapWindowsPath(pszPath ? pszPath : "");
    return QDir::cleanPath(QFileInfo(QString::fromStdString(local)).absoluteFilePath());
}

// In dialog units: y runs from 44 to 184, between the status line ending at 40 and the buttons
// starting at 191.
constexpr CDlgUnitRect kTreeRect{7, 44, 234, 140};

CDialogTemplate MakeBrowserTemplate(const BROWSEINFO& bi)
{
    CDialogTemplate tmpl;
    tmpl.strCaption = "Обзор папок";
    tmpl.dwStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    tmpl.rect = {0, 0, 248, 212};
    tmpl.items = {
        {"Static", bi.lpszTitle ? bi.lpszTitle : "", IDC_BROWSE_TITLE, SS_LEFT, {7, 4, 234, 24}},
        {"Static", "", IDC_BROWSE_STATUS, SS_LEFT, {7, 30, 234, 10}},
        {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {131, 191, 53, 14}},
        {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {188, 191, 53, 14}},
    };
    // The status line is removed by position, so it must stay the second item of the list above.
    if (!(bi.ulFlags & BIF_STATUSTEXT))
        tmpl.items.erase(tmpl.items.begin() + 1);
    return tmpl;
}

// Gives the Qt tree a place, a tab stop and a control id in the dialog; focus that reaches this
// window is passed on to the tree.
class CTreeWnd final : public CWnd
{
public:
    QPointer<QTreeView> m_pTree;

protected:
    void OnSetFocus(CWnd* pOldWnd) override
    {
        CWnd::OnSetFocus(pOldWnd);
        if (m_pTree)
            m_pTree->setFocus(Qt::OtherFocusReason);
    }
};

class CFolderBrowser final : public CDialog
{
public:
    explicit CFolderBrowser(const BROWSEINFO& bi) : m_bi(bi), m_template(MakeBrowserTemplate(bi)) {}
    // The tree is a child of m_treeWnd's widget; if it has already gone with that widget, the
    // QPointer is null and nothing is deleted twice.
    ~CFolderBrowser() override { delete m_pTree; }

    const CDialogTemplate& Template() const { return m_template; }
    const QString& Chosen() const { return m_chosen; }

    BOOL OnInitDialog() override
    {
        CRect rcTree(kTreeRect.x, kTreeRect.y, kTreeRect.x + kTreeRect.cx, kTreeRect.y + kTreeRect.cy);
        MapDialogRect(&rcTree);
        m_treeWnd.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rcTree, this, IDC_BROWSE_TREE);
        auto* pModel = new QFileSystemModel;
        pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
        const QString root = QStringLiteral("/");
        pModel->setRootPath(root);
        auto* pTree = new QTreeView(m_treeWnd.GetSafeWidget());
        // A view does not own its model, so the tree is made its parent and both end together.
        pModel->setParent(pTree);
        pTree->setModel(pModel);
        // Showing the parent of "/" as the top makes "/" itself a row, so it can be chosen too.
        pTree->setRootIndex(pModel->index(root).parent());
        for (int nColumn = 1; nColumn < pModel->columnCount(); ++nColumn)
            pTree->hideColumn(nColumn);
        pTree->header()->hide();
        pTree->setGeometry(0, 0, rcTree.Width(), rcTree.Height());
        pTree->show();
        m_pTree = pTree;
        m_treeWnd.m_pTree = pTree;
        // Connected after setModel, which creates the selection model, and before
        // BFFM_INITIALIZED, so that a folder the callback selects then is reported as well.
        QObject::connect(pTree->selectionModel(), &QItemSelectionModel::currentChanged, pTree,
                         [this](const QModelIndex& index) { OnCurrentChanged(index); });
        CDialog::OnInitDialog();
        Callback(BFFM_INITIALIZED, 0);
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case BFFM_SETSTATUSTEXT:
            SetDlgItemText(IDC_BROWSE_STATUS, reinterpret_cast<LPCTSTR>(lParam));
            return 0;
        case BFFM_ENABLEOK:
            if (CWnd* pOk = GetDlgItem(IDOK))
                pOk->EnableWindow(lParam != 0);
            return 0;
        case BFFM_SETSELECTION:
            // An item list holds plain path bytes, so both forms of lParam take the same mapping;
            // zero is ignored.
            if (lParam)
                Select(wParam ? LocalFolder(reinterpret_cast<LPCTSTR>(lParam)) : LocalFolder(PathOf(reinterpret_cast<LPCITEMIDLIST>(lParam))));
            return 0;
        default:
            return CDialog::WindowProc(message, wParam, lParam);
        }
    }

    void OnOK() override
    {
        // Without a current folder OK does nothing and the dialog stays open.
        if (!m_current.isEmpty()) {
            m_chosen = m_current;
            EndDialog(IDOK);
        }
    }

private:
    // A path that is no existing folder leaves the selection as it was. Setting the index runs
    // OnCurrentChanged, so a selection made by message updates m_current and calls the callback
    // just as a click does.
    void Select(const QString& folder)
    {
        if (!m_pTree || !QFileInfo(folder).isDir())
            return;
        auto* pModel = static_cast<QFileSystemModel*>(m_pTree->model());
        const QModelIndex index = pModel->index(folder);
        if (!index.isValid())
            return;
        m_pTree->setCurrentIndex(index);
        m_pTree->scrollTo(index);
    }

    void OnCurrentChanged(const QModelIndex& index)
    {
        const auto* pModel = static_cast<const QFileSystemModel*>(index.model());
        // An invalid index has no model; m_current is then emptied, which also stops OnOK from
        // closing the dialog.
        m_current = pModel ? pModel->filePath(index) : QString();
        if (m_current.isEmpty())
            return;
        LPITEMIDLIST pidl = MakeItemList(m_current.toStdString());
        Callback(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl));
        // The item list lives only for the call above; a callback that needs the path later must
        // copy it.
        CoTaskMemFree(pidl);
    }

    void Callback(UINT uMsg, LPARAM lParam)
    {
        if (m_bi.lpfn && m_hWnd)
            m_bi.lpfn(m_hWnd, uMsg, lParam, m_bi.lParam);
    }

    // A reference to the caller's structure, read again at each callback, so it must outlive the
    // dialog.
    const BROWSEINFO& m_bi;
    CDialogTemplate m_template;
    CTreeWnd m_treeWnd;
    QPointer<QTreeView> m_pTree;
    QString m_current;          // the folder the tree shows as current
    QString m_chosen;           // the folder OK took
};

void StoreDisplayName(BROWSEINFO* lpbi, const std::string& path)
{
    if (!lpbi->pszDisplayName)
        return;
    // "/home/music" gives "music"; "/" is kept whole because nothing follows its last slash.
    const std::string name = path == "/" ? path : path.substr(path.find_last_of('/') + 1);
    std::strncpy(lpbi->pszDisplayName, name.c_str(), MAX_PATH - 1);
    lpbi->pszDisplayName[MAX_PATH - 1] = '\0';
}

} // namespace

LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* lpbi)
{
    if (!lpbi)
        return nullptr;
    CCommonDialogAnswer answer;
    std::string chosen;
    if (TakeCommonDialogAnswer(lpbi->lpszTitle, answer)) {
        if (answer.nResult != IDOK || answer.paths.empty())
            return nullptr;
        chosen = answer.paths.front();
    } else {
        CFolderBrowser browser(*lpbi);
        // The template is a member of browser, so the pointer stays valid throughout DoModal.
        browser.InitModalIndirect(&browser.Template(), CWnd::FromHandle(lpbi->hwndOwner));
        if (browser.DoModal() != IDOK)
            return nullptr;
        chosen = browser.Chosen().toStdString();
    }
    StoreDisplayName(lpbi, chosen);
    return MakeItemList(chosen);
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath)
{
    if (!pidl || !pszPath)
        return FALSE;
    const size_t cb = std::strlen(PathOf(pidl));
    // The terminator needs a byte too, so the longest path that fits has MAX_PATH - 1 bytes; a
    // longer one leaves an empty string.
    if (cb >= MAX_PATH) {
        pszPath[0] = '\0';
        return FALSE;
    }
    std::memcpy(pszPath, PathOf(pidl), cb + 1);
    return TRUE;
}
