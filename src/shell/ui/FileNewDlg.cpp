/*
 * Lists the template files of a folder by name and hands the chosen name back in m_strTemplate.
 * OnInitDialog scans the folder, makes sure the normal template is listed and selected, and may
 * end the dialog itself; otherwise OnOK reads the selection, also after a double click. The entry
 * for a new panel comes back as its own text, so the caller has to recognise it by that text.
 */
#include "shell/ui/FileNewDlg.h"

#include <filesystem>

#include "foundation/HelpCommand.h"
#include "foundation/ResString.h"
#include "platform/base/Paths.h"
#include "shell/resources.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"

namespace {

constexpr DWORD_PTR kHelpIdBase = 0x20000;

// "\*.TPL": the extension after the pattern's last '.', matched without regard to case.
CString TemplateExtension()
{
    // Without a dot the result is empty and no file matches, since the extension compared with it
    // starts with a dot.
    const CString strPattern = LoadResString(nullptr, IDS_TEMPLATE_PATTERN);
    const int nDot = strPattern.ReverseFind('.');
    return nDot < 0 ? CString() : strPattern.Mid(nDot);
}

} // namespace

CFileNewDlg::CFileNewDlg(const char* pszFolder, bool bOfferPanel, CWnd* pParentWnd)
    : CDialog(IDD_FILE_NEW, pParentWnd), m_strFolder(pszFolder ? pszFolder : ""), m_bOfferPanel(bOfferPanel)
{
    AddControlNotify(LBN_DBLCLK, IDC_FILE_NEW_TEMPLATES, [this] {
        CWnd* pOk = GetDlgItem(IDOK);
        // Posted rather than called, so that the list box finishes its own notification before the
        // dialog ends.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(pOk ? pOk->m_hWnd : nullptr));
    });
    AddCommand(ID_HELP, [] {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(kHelpIdBase + IDD_FILE_NEW, HELP_CONTEXT);
    });
}

BOOL CFileNewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_list.SubclassDlgItem(IDC_FILE_NEW_TEMPLATES, this))
        return TRUE;
    CListBox* pList = &m_list;
    const CString strExtension = TemplateExtension();
    std::error_code error;
    for (std::filesystem::directory_iterator it(MapWindowsPath(m_strFolder.c_str()), error), end; !error && it != end;
         it.increment(error)) {
        // Hidden files and anything but plain files are no templates.
        const std::string strName = it->path().filename().string();
        if (strName.empty() || strName[0] == '.' || !it->is_regular_file(error))
            continue;
        const CString strFile(strName.c_str());
        const int nDot = strFile.ReverseFind('.');
        // "Song.TPL" has its dot at 4 and is listed as "Song".
        if (nDot <= 0 || strFile.Mid(nDot).CompareNoCase(strExtension) != 0)
            continue;
        pList->AddString(strFile.Left(nDot));
    }
    const CString strNormal = LoadResString(nullptr, IDS_NORMAL_TEMPLATE_NAME);
    // The search ignores case, so a file "normal.tpl" is not joined by a second entry when the
    // name is "Normal".
    int nNormal = pList->FindStringExact(-1, strNormal);
    if (nNormal < 0)
        nNormal = pList->AddString(strNormal);
    pList->SetCurSel(nNormal);
    // Inserting at -1 appends without sorting, so the panel entry stays last and the selection
    // made above is not shifted.
    if (m_bOfferPanel)
        pList->InsertString(-1, LoadResString(nullptr, IDS_NEW_PANEL_ENTRY));
    if (pList->GetCount() == 1) {
        m_strTemplate = strNormal;
        EndDialog(IDOK);
    }
    return TRUE;
}

void CFileNewDlg::OnOK()
{
    if (m_list.m_hWnd && m_list.GetCurSel() >= 0)
        m_list.GetText(m_list.GetCurSel(), m_strTemplate);
    CDialog::OnOK();
}
