/*
 * Runs a Win32-style common file dialog whose folder view is an embedded Qt file dialog. DoModal
 * either takes a prepared answer or builds a CHost, which owns the standard controls and the view
 * and reports selections, folder and type changes to the CFileDialog. OK leads to TryOK, which
 * reads the names from the edit field, checks them, asks OnFileNameOK, confirms with the user and
 * stores the result; a failure in any of these steps leaves the dialog open. The OPENFILENAME in
 * m_ofn carries options in and results out, and m_pHost is set only while the window runs, so the
 * getters read the stored result first and otherwise the live field.
 */
#include "platform/ui/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/CtrlDefs.h"

namespace {

struct CFilterType
{
    QString strDescription;
    QString strQtFilter;    // "description (pattern pattern)" as QFileDialog reads it
};

// Win32's "*.*" matches every name; Qt's only names with a dot.
QString QtPattern(QString pattern)
{
    pattern = pattern.trimmed();
    return pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
}

// Reads pairs of description and patterns, each ended by a zero, until an empty description. The
// pair "Text", "*.txt;*.*" gives the description "Text" and the Qt filter "x (*.txt *)".
std::vector<CFilterType> ParseFilter(LPCTSTR pszFilter)
{
    std::vector<CFilterType> types;
    if (!pszFilter)
        return types;
    while (*pszFilter) {
        const QString description = QString::fromUtf8(pszFilter);
        pszFilter += std::strlen(pszFilter) + 1;
        const QString patterns = QString::fromUtf8(pszFilter);
        // When the list stops after a description, the pointer stays on the terminator so that the
        // loop ends there; that type then matches every name.
        if (*pszFilter)
            pszFilter += std::strlen(pszFilter) + 1;
        QStringList qtPatterns;
        for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            qtPatterns.append(QtPattern(pattern));
        if (qtPatterns.isEmpty())
            qtPatterns.append(QStringLiteral("*"));
        // The x only stands where Qt expects a description: the view's own type list is hidden,
        // and the real description goes to cmb1.
        types.push_back({description, QStringLiteral("x (%1)").arg(qtPatterns.join(QLatin1Char(' ')))});
    }
    return types;
}

bool HasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The names in the field: one name, or with bMulti several written in double quotes.
QStringList SplitNames(const QString& text, bool bMulti)
{
    const QString trimmed = text.trimmed();
    // Text that does not begin with a quote is one name even with bMulti, so a single name may
    // contain spaces unquoted.
    if (!bMulti || !trimmed.startsWith(QLatin1Char('"')))
        return trimmed.isEmpty() ? QStringList() : QStringList{trimmed};
    QStringList names;
    qsizetype nAt = 0;
    // Takes what lies between each pair of quotes: "a.txt" "b c.txt" gives a.txt and b c.txt.
    // Empty pairs are skipped, and a quote without a partner ends the scan.
    while ((nAt = trimmed.indexOf(QLatin1Char('"'), nAt)) >= 0) {
        const qsizetype nEnd = trimmed.indexOf(QLatin1Char('"'), nAt + 1);
        if (nEnd < 0)
            break;
        if (nEnd > nAt + 1)
            names.append(trimmed.mid(nAt + 1, nEnd - nAt - 1));
        nAt = nEnd + 1;
    }
    return names;
}

// A typed name as a local absolute path: a Windows path is mapped as stored paths are, and a
// relative one is taken in the folder the dialog shows.
QString ResolveName(const QString& name, const QString& folder)
{
    QString local = name;
    if (name.contains(QLatin1Char('\\')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        local = QString::fromStdString(MapWindowsPath(name.toStdString()));
    if (QDir::isRelativePath(local))
        local = folder + QLatin1Char('/') + local;
    return QDir::cleanPath(local);
}

bool HasExtension(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // A dot at the very start does not count, so .profile has no extension, while a name ending in
    // a dot does have one and gets no default added. Dots in folder names are cut off beforehand.
    return name.lastIndexOf(QLatin1Char('.')) > 0;
}

CString ToCString(const QString& text)
{
    return CString(text.toUtf8().constData());
}

CString NameOf(const CString& strPath)
{
    const int nSlash = strPath.ReverseFind('/');
    return nSlash < 0 ? strPath : strPath.Mid(nSlash + 1);
}

// The dialog's controls in dialog units; the folder view fills the top.
constexpr CDlgUnitRect kViewRect{7, 7, 306, 150};

// The control ids are those of the Win32 common dialog, by which the rest of the code addresses
// the controls. The text of OK stays empty here because it depends on opening or saving;
// OnInitDialog fills it in.
CDialogTemplate MakeHostTemplate(const CString& strTitle)
{
    CDialogTemplate tmpl;
    tmpl.strCaption = strTitle.c_str();
    tmpl.dwStyle = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    tmpl.rect = {0, 0, 320, 222};
    tmpl.items = {
        {"Static", "Имя файла:", stc3, SS_LEFT, {7, 164, 56, 8}},
        {"Edit", "", edt1, ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER, {66, 162, 180, 12}},
        {"Static", "Тип файла:", stc2, SS_LEFT, {7, 182, 56, 8}},
        {"ComboBox", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {66, 180, 180, 100}},
        {"Button", "Только чтение", chx1, BS_AUTOCHECKBOX | WS_TABSTOP, {66, 200, 100, 10}},
        {"Button", "", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, {256, 161, 57, 14}},
        {"Button", "Отмена", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {256, 179, 57, 14}},
        {"Button", "Справка", pshHelp, BS_PUSHBUTTON | WS_TABSTOP, {256, 197, 57, 14}},
    };
    return tmpl;
}

// Qt's file dialog as the folder view: its own name field, type list and buttons are hidden;
// choosing a file (double click, Enter) and Escape become the common dialog's OK and Cancel.
class CEmbeddedFileDialog final : public QFileDialog
{
public:
    CEmbeddedFileDialog(QWidget* pParent, std::function<void(int)> onButton)
        : QFileDialog(pParent), m_onButton(std::move(onButton))
    {
        // A dialog is a window of its own by default; this flag makes it an ordinary child that
        // can sit inside the host.
        setWindowFlags(Qt::Widget);
        // A native dialog would have no Qt child widgets to hide, resize or connect to.
        setOption(QFileDialog::DontUseNativeDialog, true);
        // ConfirmPaths asks about overwriting, so Qt's own question would be a second one.
        setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    void accept() override { m_onButton(IDOK); }
    void reject() override { m_onButton(IDCANCEL); }
    // Doing nothing keeps Qt from hiding the view; only the host's EndDialog closes the dialog.
    void done(int) override {}

private:
    std::function<void(int)> m_onButton;
};

// Qt's default widths clip the places' names and the column headers at this size: the places
// get what their names need, the columns after the name what their headers and entries need,
// and the name the rest.
void FitColumnsAndPlaces(QFileDialog& view)
{
    // The child names are Qt's internal ones, so each lookup may give null, and that part of the
    // layout is then left as Qt made it.
    auto* pPlaces = view.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* pSplitter = view.findChild<QSplitter*>(QStringLiteral("splitter"));
    if (pPlaces && pSplitter && pSplitter->count() == 2) {
        const int nPlaces = pPlaces->sizeHintForColumn(0) + 2 * pPlaces->frameWidth();
        const int nTotal = pSplitter->sizes().value(0) + pSplitter->sizes().value(1);
        // The total width is kept: with panes of 100 and 500 and places that need 140, the panes
        // become 140 and 460.
        pSplitter->setSizes({nPlaces, std::max(0, nTotal - nPlaces)});
    }
    if (auto* pDetails = view.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* pHeader = pDetails->header();
        pHeader->setStretchLastSection(false);
        pHeader->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int nColumn = 1; nColumn < pHeader->count(); ++nColumn)
            pHeader->setSectionResizeMode(nColumn, QHeaderView::ResizeToContents);
    }
}

// The folder view's window (lst1): hands the focus to Qt's list.
class CFolderViewWnd final : public CWnd
{
public:
    // Becomes null by itself when the view is deleted, so a late focus change finds nothing to
    // focus.
    QPointer<QFileDialog> m_pDialog;

protected:
    void OnSetFocus(CWnd* pOldWnd) override
    {
        CWnd::OnSetFocus(pOldWnd);
        if (QListView* pList = m_pDialog ? m_pDialog->findChild<QListView*>(QStringLiteral("listView")) : nullptr)
            pList->setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

// The common dialog window: the standard controls, the folder view and the CFileDialog's own
// child window.
class CFileDialog::CHost final : public CDialog
{
public:
    CHost(CFileDialog& owner, const CString& strTitle)
        : m_owner(owner), m_template(MakeHostTemplate(strTitle)), m_types(ParseFilter(owner.m_ofn.lpstrFilter))
    {
        // One choice can send both notifications; OnTypeSelected ignores the second because the
        // type is already applied.
        AddControlNotify(CBN_SELCHANGE, cmb1, [this] { OnTypeSelected(); });
        AddControlNotify(CBN_SELENDOK, cmb1, [this] { OnTypeSelected(); });
        AddCommand(pshHelp, [this] {
            if (m_owner.m_hWnd)
                m_owner.SendMessage(WM_COMMAND, MAKEWPARAM(pshHelp, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(pshHelp)->m_hWnd));
        });
    }

    // The view may have been deleted already with its parent widget; the QPointer is null then and
    // the delete does nothing.
    ~CHost() override { delete m_pView; }

    const CDialogTemplate& Template() const { return m_template; }

    // Before the view exists the answer is the folder it will open with.
    QString Folder() const { return m_pView ? m_pView->directory().absolutePath() : m_initialFolder; }

    void SetInitialFolder(const QString& folder) { m_initialFolder = folder; }

    // The order matters: the visibility of the read-only box and Help decides whether
    // DropEmptyButtonRow shrinks the dialog, and the owner's template is then placed under the
    // height that remains. OnInitDone comes last, when all controls exist.
    BOOL OnInitDialog() override
    {
        const OPENFILENAME& ofn = m_owner.m_ofn;
        SetDlgItemText(IDOK, m_owner.m_bOpenFileDialog ? "Открыть" : "Сохранить");
        GetDlgItem(chx1)->ShowWindow((ofn.Flags & OFN_HIDEREADONLY) ? SW_HIDE : SW_SHOW);
        CheckDlgButton(chx1, (ofn.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
        GetDlgItem(pshHelp)->ShowWindow((ofn.Flags & OFN_SHOWHELP) ? SW_SHOW : SW_HIDE);

        CRect rcView(kViewRect.x, kViewRect.y, kViewRect.x + kViewRect.cx, kViewRect.y + kViewRect.cy);
        MapDialogRect(&rcView);
        m_viewWnd.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rcView, this, lst1);
        // The button is posted, not sent, so Qt's handler for the double click or key returns
        // before the dialog acts on it.
        auto* pView = new CEmbeddedFileDialog(m_viewWnd.GetSafeWidget(), [this](int nId) { PostButton(nId); });
        m_pView = pView;
        m_viewWnd.m_pDialog = pView;
        // AnyFile lets the view accept a name that does not exist; CollectPaths does the checking
        // according to the flags.
        pView->setFileMode((ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
        pView->setAcceptMode(m_owner.m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        pView->setDirectory(m_initialFolder);
        pView->setGeometry(0, 0, rcView.Width(), rcView.Height());
        pView->show();
        // These too are Qt's internal object names; one that is not found is passed over.
        for (const char* pszName : {"fileNameLabel", "fileNameEdit", "fileTypeLabel", "fileTypeCombo", "buttonBox"})
            if (QWidget* pHidden = pView->findChild<QWidget*>(QString::fromLatin1(pszName)))
                pHidden->hide();
        FitColumnsAndPlaces(*pView);
        DropEmptyButtonRow();
        if (auto* pList = pView->findChild<QListView*>(QStringLiteral("listView")); pList && pList->selectionModel())
            QObject::connect(pList->selectionModel(), &QItemSelectionModel::selectionChanged, pView, [this] { OnViewSelection(); });
        QObject::connect(pView, &QFileDialog::directoryEntered, pView, [this] { NotifyFolder(); });
        // The starting folder counts as already reported, so the owner hears only of later
        // changes.
        m_notifiedFolder = Folder();

        for (const CFilterType& type : m_types)
            SendDlgItemMessage(cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.strDescription.toUtf8().constData()));
        if (!m_types.empty()) {
            // nFilterIndex counts from 1. With three types, 0 selects the first and 7 the last,
            // and the corrected value is written back.
            const int nIndex = std::clamp(static_cast<int>(ofn.nFilterIndex), 1, static_cast<int>(m_types.size())) - 1;
            m_owner.m_ofn.nFilterIndex = static_cast<DWORD>(nIndex + 1);
            SendDlgItemMessage(cmb1, CB_SETCURSEL, static_cast<WPARAM>(nIndex));
            ApplyType(nIndex);
        }
        SetDlgItemText(edt1, m_initialName.toUtf8().constData());

        // The CFileDialog's own window: its template below the standard controls, else an
        // empty child dialog, as Win32 makes it for a hook.
        if ((ofn.Flags & OFN_ENABLETEMPLATE) && ofn.lpTemplateName)
            AddTemplate(static_cast<UINT>(reinterpret_cast<UINT_PTR>(ofn.lpTemplateName)));
        else if (m_owner.CreateEx(0, "#32770", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0))
            m_owner.SendMessage(WM_INITDIALOG);
        CDialog::OnInitDialog();
        m_owner.OnInitDone();
        return TRUE;
    }

    void SetInitialName(const QString& name) { m_initialName = name; }

    // A click of the button nId, as its control sends it.
    void PostButton(int nId)
    {
        CWnd* pButton = GetDlgItem(nId);
        PostMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(pButton ? pButton->m_hWnd : nullptr));
    }

    void SetViewFilter(const QString& qtFilter)
    {
        if (m_pView)
            m_pView->setNameFilter(qtFilter);
    }

    // Opens folder in the view and tells the dialog.
    void GoToFolder(const QString& folder)
    {
        if (m_pView)
            m_pView->setDirectory(folder);
        NotifyFolder();
    }

    bool IsCancelling() const { return m_bCancelling; }

protected:
    void OnOK() override
    {
        // A refusal from TryOK leaves the dialog open for another try.
        if (m_owner.TryOK())
            EndDialog(IDOK);
    }

    // The CFileDialog's own window hears of the Cancel before the dialog ends, so that a
    // derived dialog can put back what its template's controls changed.
    void OnCancel() override
    {
        // Set before the owner hears of it: CFileDialog::OnCancel would otherwise post another
        // Cancel to this dialog.
        m_bCancelling = true;
        if (m_owner.m_hWnd)
            m_owner.OnCancel();
        CDialog::OnCancel();
    }

private:
    // Without the read-only box and Help their row would stay an empty band under the buttons.
    void DropEmptyButtonRow()
    {
        // The style bit tells whether the control itself is meant to show, regardless of whether
        // the dialog is on the screen yet.
        if ((GetDlgItem(chx1)->GetStyle() & WS_VISIBLE) || (GetDlgItem(pshHelp)->GetStyle() & WS_VISIBLE))
            return;
        CRect rcCancel;
        GetDlgItem(IDCANCEL)->GetWindowRect(&rcCancel);
        ScreenToClient(&rcCancel);
        CRect rcMargin(0, 0, 0, kViewRect.y);
        MapDialogRect(&rcMargin);
        CRect rcClient;
        GetClientRect(&rcClient);
        // In the template's units Cancel ends at 193; with the margin of 7 that makes 200 of 222,
        // so 22 are dropped. The code computes this in pixels.
        const int nDrop = rcClient.bottom - (rcCancel.bottom + rcMargin.bottom);
        if (nDrop <= 0)
            return;
        CPoint ptOrigin(0, 0);
        ClientToScreen(&ptOrigin);
        MoveWindow(ptOrigin.x, ptOrigin.y, rcClient.Width(), rcClient.Height() - nDrop);
    }

    void AddTemplate(UINT nIDTemplate)
    {
        // A template without the child style cannot sit inside the dialog and is not placed.
        if (!m_owner.Create(nIDTemplate, this) || !(m_owner.GetStyle() & WS_CHILD))
            return;
        CRect rcClient;
        GetClientRect(&rcClient);
        CRect rcTemplate;
        m_owner.GetClientRect(&rcTemplate);
        m_owner.MoveWindow(0, rcClient.Height(), rcTemplate.Width(), rcTemplate.Height());
        m_owner.ShowWindow(SW_SHOW);
        CPoint ptOrigin(0, 0);
        ClientToScreen(&ptOrigin);
        // The dialog grows by the template's height and widens if it must: a client area of 480 by
        // 300 with a template of 520 by 60 becomes 520 by 360, the template starting at 300.
        MoveWindow(ptOrigin.x, ptOrigin.y, std::max(rcClient.Width(), static_cast<int>(rcTemplate.Width())), rcClient.Height() + rcTemplate.Height());
    }

    void ApplyType(int nIndex)
    {
        m_nAppliedType = nIndex;
        if (nIndex >= 0 && nIndex < static_cast<int>(m_types.size()))
            SetViewFilter(m_types[static_cast<size_t>(nIndex)].strQtFilter);
    }

    void OnTypeSelected()
    {
        const int nIndex = static_cast<int>(SendDlgItemMessage(cmb1, CB_GETCURSEL));
        if (nIndex < 0 || nIndex == m_nAppliedType)
            return;
        // The index and the view's filter are updated before OnTypeChange, so an override sees the
        // new type.
        m_owner.m_ofn.nFilterIndex = static_cast<DWORD>(nIndex + 1);
        ApplyType(nIndex);
        m_owner.OnTypeChange();
    }

    void OnViewSelection()
    {
        auto* pList = m_pView ? m_pView->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
        if (!pList)
            return;
        QStringList names;
        for (const QModelIndex& index : pList->selectionModel()->selectedRows()) {
            const QString path = m_pView->directory().absoluteFilePath(index.data().toString());
            // Selected folders are left out; with nothing but folders selected, the name in the
            // field stays as it was.
            if (!QFileInfo(path).isDir())
                names.append(index.data().toString());
        }
        if (names.isEmpty())
            return;
        // Several names are quoted in the form SplitNames reads back, while a single one is
        // written bare.
        if (names.size() > 1)
            for (QString& name : names)
                name = QLatin1Char('"') + name + QLatin1Char('"');
        SetDlgItemText(edt1, names.join(QLatin1Char(' ')).toUtf8().constData());
        m_owner.OnFileNameChange();
    }

    void NotifyFolder()
    {
        const QString folder = Folder();
        // Both the view's signal and GoToFolder end up here; comparing with the last reported
        // folder makes the owner hear of each change once.
        if (folder == m_notifiedFolder)
            return;
        m_notifiedFolder = folder;
        m_owner.OnFolderChange();
    }

    CFileDialog& m_owner;
    CDialogTemplate m_template;
    std::vector<CFilterType> m_types;
    CFolderViewWnd m_viewWnd;
    QPointer<QFileDialog> m_pView;      // a child of m_viewWnd's widget
    QString m_initialFolder;
    QString m_initialName;
    QString m_notifiedFolder;
    // Counts from 0, unlike nFilterIndex; -1 until a type has been applied.
    int m_nAppliedType = -1;
    bool m_bCancelling = false;
};

// The pointers in m_ofn refer to this object's own buffers and strings, so those must neither be
// resized nor reassigned while m_ofn still points at them.
CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt ? lpszDefExt : "")
{
    m_pParentWnd = pParentWnd;
    m_fileBuffer.assign(4096, '\0');
    m_titleBuffer.assign(256, '\0');
    // The buffer is filled with zeros and its last byte is left out of the copy, so a long name is
    // cut but stays terminated.
    if (lpszFileName)
        std::strncpy(m_fileBuffer.data(), lpszFileName, m_fileBuffer.size() - 1);
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    m_ofn.lpstrFile = m_fileBuffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
    m_ofn.lpstrFileTitle = m_titleBuffer.data();
    m_ofn.nMaxFileTitle = static_cast<DWORD>(m_titleBuffer.size());
    m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.c_str();
    if (lpszFilter) {
        std::string filter(lpszFilter);
        std::replace(filter.begin(), filter.end(), '|', '\0');
        // Two terminators whether or not the caller ended the list with "||".
        filter.append(2, '\0');
        // The explicit length keeps the zeros inside the list; copying it as a plain C string
        // would stop after the first description.
        m_strFilter = CString(filter.data(), static_cast<int>(filter.size()));
        m_ofn.lpstrFilter = m_strFilter.c_str();
    }
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal()
{
    const CString strTitle = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : CString(m_bOpenFileDialog ? "Открыть" : "Сохранить как");
    m_result.clear();
    // The flag describes the result, so one left from an earlier run must not survive.
    m_ofn.Flags &= ~OFN_EXTENSIONDIFFERENT;

    CCommonDialogAnswer answer;
    // A prepared answer for this title replaces the window altogether: TryOK does not run, so
    // neither the name checks nor OnFileNameOK or the questions do. An answer without paths counts
    // as Cancel.
    if (TakeCommonDialogAnswer(strTitle.c_str(), answer)) {
        if (answer.nResult != IDOK || answer.paths.empty())
            return IDCANCEL;
        if (answer.nFilterIndex)
            m_ofn.nFilterIndex = answer.nFilterIndex;
        std::vector<CString> paths;
        for (const std::string& path : answer.paths)
            paths.emplace_back(path.c_str());
        StoreResult(paths);
        return m_result.empty() ? IDCANCEL : IDOK;
    }

    // The initial name may carry its folder; that folder opens then, before the one given, so
    // that a song's Save As starts where the song is.
    const QString initial = QString::fromUtf8(m_ofn.lpstrFile ? m_ofn.lpstrFile : "");
    QString folder = m_ofn.lpstrInitialDir && *m_ofn.lpstrInitialDir ? QString::fromStdString(MapWindowsPath(m_ofn.lpstrInitialDir)) : QString();
    QString name = initial;
    if (!initial.isEmpty() && !HasWildcard(initial)) {
        const QString resolved = ResolveName(initial, QDir::currentPath());
        const QFileInfo info(resolved);
        // Only a name written with a separator moves the start folder: /music/a.mid opens /music
        // and leaves a.mid in the field, provided that folder exists. A pattern never gets here
        // and stays in the field as it is.
        if (info.absoluteDir().exists() && (initial.contains(QLatin1Char('/')) || initial.contains(QLatin1Char('\\')))) {
            folder = info.absolutePath();
            name = info.fileName();
        }
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::currentPath();

    CHost host(*this, strTitle);
    host.SetInitialFolder(folder);
    host.SetInitialName(name);
    host.InitModalIndirect(&host.Template(), m_pParentWnd);
    // Valid only during the modal loop. The host is a local, so the pointer is cleared before it
    // goes away.
    m_pHost = &host;
    const INT_PTR nResult = host.DoModal();
    m_pHost = nullptr;
    // A negative value tells the caller the dialog failed, as distinct from being cancelled.
    return nResult == IDOK ? IDOK : nResult < 0 ? -1 : IDCANCEL;
}

CString CFileDialog::CurrentFolder() const
{
    return m_pHost ? ToCString(m_pHost->Folder()) : CString();
}

// Turns the text of the name field into absolute paths. FALSE means the dialog stays open, because
// the field was empty, a pattern or folder was typed, or a check failed; paths may then be partly
// filled. Needs a running host.
BOOL CFileDialog::CollectPaths(std::vector<CString>& paths) const
{
    paths.clear();
    CString strText;
    m_pHost->GetDlgItemText(edt1, strText);
    const QStringList names = SplitNames(QString::fromUtf8(strText.c_str()), (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0);
    if (names.isEmpty())
        return FALSE;
    const QString folder = m_pHost->Folder();
    if (names.size() == 1) {
        const QString& name = names.front();
        if (HasWildcard(name)) {
            // A pattern filters the view, as typing one does on Win32.
            m_pHost->SetViewFilter(QStringLiteral("x (%1)").arg(name));
            return FALSE;
        }
        const QString path = ResolveName(name, folder);
        if (QFileInfo(path).isDir()) {
            m_pHost->GoToFolder(path);
            m_pHost->SetDlgItemText(edt1, "");
            return FALSE;
        }
    }
    for (const QString& name : names) {
        QString path = ResolveName(name, folder);
        // With the default mid, song becomes song.mid. When opening, an existing file called song
        // is taken as it is.
        if (!HasExtension(path) && m_ofn.lpstrDefExt && *m_ofn.lpstrDefExt && !(m_bOpenFileDialog && QFileInfo(path).isFile()))
            path += QLatin1Char('.') + QString::fromUtf8(m_ofn.lpstrDefExt);
        const QFileInfo info(path);
        if (!(m_ofn.Flags & OFN_NOVALIDATE)) {
            // Requiring the file implies requiring its folder, and a missing folder is reported
            // first as the more exact message.
            if ((m_ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !info.absoluteDir().exists()) {
                const CString strText = ToCString(path + QStringLiteral("\nПуть не найден.\nПроверьте правильность пути."));
                AfxMessageBox(strText.c_str(), MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
            if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !info.isFile()) {
                const CString strText = ToCString(path + QStringLiteral("\nФайл не найден.\nПроверьте правильность имени файла."));
                AfxMessageBox(strText.c_str(), MB_OK | MB_ICONEXCLAMATION);
                return FALSE;
            }
        }
        paths.push_back(ToCString(path));
    }
    return TRUE;
}

BOOL CFileDialog::ConfirmPaths(const std::vector<CString>& paths) const
{
    for (const CString& strPath : paths) {
        const QFileInfo info(QString::fromUtf8(strPath.c_str()));
        if (!m_bOpenFileDialog && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && info.exists()) {
            const CString strText = strPath + " уже существует.\nЗаменить его?";
            // One refusal stops the whole list, and TryOK then leaves the dialog open.
            if (AfxMessageBox(strText.c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return FALSE;
        }
        if (m_bOpenFileDialog && (m_ofn.Flags & OFN_CREATEPROMPT) && !info.exists()) {
            const CString strText = strPath + " не существует.\nСоздать файл?";
            if (AfxMessageBox(strText.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return FALSE;
        }
    }
    return TRUE;
}

BOOL CFileDialog::TryOK()
{
    std::vector<CString> paths;
    if (!CollectPaths(paths))
        return FALSE;
    CString strBefore;
    m_pHost->GetDlgItemText(edt1, strBefore);
    if (m_pHost->IsDlgButtonChecked(chx1))
        m_ofn.Flags |= OFN_READONLY;
    else
        m_ofn.Flags &= ~OFN_READONLY;
    // Lets the getters return the complete paths, default extensions included, while OnFileNameOK
    // runs. Clearing them afterwards makes the getters read the field again.
    m_result = paths;
    const BOOL bKeepOpen = OnFileNameOK();
    m_result.clear();
    if (bKeepOpen)
        return FALSE;
    // The check may have rewritten the name (added an extension): the dialog returns that.
    CString strAfter;
    m_pHost->GetDlgItemText(edt1, strAfter);
    // A rewritten name goes through all the checks again, since the earlier paths no longer match
    // the field.
    if (strAfter != strBefore && !CollectPaths(paths))
        return FALSE;
    // The questions come last, so they name the files that will really be returned.
    if (!ConfirmPaths(paths))
        return FALSE;
    StoreResult(paths);
    // StoreResult leaves the result empty when the paths do not fit the buffer, and the dialog
    // then stays open.
    return m_result.empty() ? FALSE : TRUE;
}

void CFileDialog::StoreResult(const std::vector<CString>& paths)
{
    m_result.clear();
    if (paths.empty() || !m_ofn.lpstrFile || m_ofn.nMaxFile == 0)
        return;
    // One file: its path. Several: the folder, then each name, each ending with a zero and
    // the list with a second one.
    std::string buffer;
    const CString& strFirst = paths.front();
    const int nSlash = strFirst.ReverseFind('/');
    if (paths.size() == 1) {
        buffer = strFirst.c_str();
        buffer.push_back('\0');
        // For /m/a.mid the last slash is at 2 and the dot at 4, so the name starts at 3 and the
        // extension at 5.
        m_ofn.nFileOffset = static_cast<WORD>(nSlash + 1);
        const int nDot = FindFileExtension(strFirst.c_str());
        m_ofn.nFileExtension = static_cast<WORD>(nDot >= 0 ? nDot + 1 : 0);
    } else {
        buffer = strFirst.Left(nSlash).c_str();
        buffer.push_back('\0');
        // The offset points at the first name after the folder's zero: /m/a.mid and /m/b.mid are
        // stored as /m, a.mid, b.mid, with offset 3.
        m_ofn.nFileOffset = static_cast<WORD>(buffer.size());
        m_ofn.nFileExtension = 0;
        for (const CString& strPath : paths) {
            buffer += NameOf(strPath).c_str();
            buffer.push_back('\0');
        }
    }
    buffer.push_back('\0');
    // The size includes the closing zeros, so a result that exactly fills the caller's buffer is
    // accepted.
    if (buffer.size() > m_ofn.nMaxFile) {
        // Win32 refuses a result that does not fit, and so do we, rather than cut a path.
        const CString strText = "Слишком много выбранных файлов.";
        AfxMessageBox(strText.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::memcpy(m_ofn.lpstrFile, buffer.data(), buffer.size());
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle > 0) {
        const CString strTitle = NameOf(strFirst);
        std::strncpy(m_ofn.lpstrFileTitle, strTitle.c_str(), m_ofn.nMaxFileTitle - 1);
        m_ofn.lpstrFileTitle[m_ofn.nMaxFileTitle - 1] = '\0';
    }
    if (m_ofn.lpstrDefExt && *m_ofn.lpstrDefExt && GetFileExt().CompareNoCase(m_ofn.lpstrDefExt) != 0)
        m_ofn.Flags |= OFN_EXTENSIONDIFFERENT;
    // Set only after the buffer has been written: a result that is not empty is what DoModal and
    // TryOK take as success.
    m_result = paths;
}

// While the dialog runs without a stored result, this is the first name in the field made
// absolute, without the default extension. Empty when there is neither a result nor a window.
CString CFileDialog::GetPathName() const
{
    if (!m_result.empty())
        return m_result.front();
    if (m_pHost) {
        CString strText;
        m_pHost->GetDlgItemText(edt1, strText);
        const QStringList names = SplitNames(QString::fromUtf8(strText.c_str()), (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0);
        return names.isEmpty() ? CString() : ToCString(ResolveName(names.front(), m_pHost->Folder()));
    }
    return CString();
}

CString CFileDialog::GetFileName() const
{
    return NameOf(GetPathName());
}

CString CFileDialog::GetFileExt() const
{
    const CString strName = GetFileName();
    const int nDot = FindFileExtension(strName.c_str());
    return nDot < 0 ? CString() : strName.Mid(nDot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString strName = GetFileName();
    const int nDot = FindFileExtension(strName.c_str());
    return nDot < 0 ? strName : strName.Left(nDot);
}

CString CFileDialog::GetFolderPath() const
{
    // A running dialog answers with the folder it shows, even if the typed name points elsewhere.
    if (m_pHost)
        return CurrentFolder();
    const CString strPath = GetPathName();
    const int nSlash = strPath.ReverseFind('/');
    // A file directly in the root has its slash at 0 and gives "/"; a path without a slash gives
    // an empty string.
    return nSlash <= 0 ? CString(nSlash == 0 ? "/" : "") : strPath.Left(nSlash);
}

POSITION CFileDialog::GetStartPosition() const
{
    // A position is the index plus one, because index 0 itself would look like the null that ends
    // the walk.
    return m_result.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const auto nIndex = static_cast<size_t>(reinterpret_cast<INT_PTR>(pos) - 1);
    if (!pos || nIndex >= m_result.size()) {
        pos = nullptr;
        return CString();
    }
    // With two paths, position 1 returns the first and becomes 2, and position 2 returns the
    // second and becomes null. A null or too large position returns an empty string.
    pos = nIndex + 1 < m_result.size() ? reinterpret_cast<POSITION>(static_cast<INT_PTR>(nIndex + 2)) : nullptr;
    return m_result[nIndex];
}

void CFileDialog::OnInitDone()
{
}

void CFileDialog::OnOK()
{
    // OK in the CFileDialog's own window acts as a click on the host's button, so it passes
    // through TryOK like any other.
    if (m_pHost)
        m_pHost->PostButton(IDOK);
}

void CFileDialog::OnCancel()
{
    // When the host is the one cancelling, it has called this method itself and needs no further
    // click.
    if (m_pHost && !m_pHost->IsCancelling())
        m_pHost->PostButton(IDCANCEL);
}

// Called after a selection in the view has been written to the name field, not when the user types
// there.
void CFileDialog::OnFileNameChange()
{
}

void CFileDialog::OnFolderChange()
{
}

void CFileDialog::OnTypeChange()
{
}

// For derived dialogs to refuse a name: TRUE keeps the dialog open, FALSE accepts. An override may
// also rewrite the field, and TryOK then reads it again.
BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}
