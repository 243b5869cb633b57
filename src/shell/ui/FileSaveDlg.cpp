/*
 * Runs the project save dialog and keeps the name's extension and the selected type in step.
 * OnTypeChange carries the type into the name, OnFileNameChange carries a typed extension into the
 * type, and m_bChanging stops either from setting off the other. List positions count from 0 and
 * m_ofn.nFilterIndex from 1, so the code converts between them in both directions.
 */
#include "shell/ui/FileSaveDlg.h"

#include "foundation/HelpCommand.h"
#include "foundation/ResString.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/ProjectFileNames.h"
#include "shell/resources.h"
#include "model/Seq.h"
#include "shell/FileDialogFilters.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MarkMidiDlg.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

constexpr DWORD_PTR kSaveHelpContext = 0x20000 + 540;

} // namespace

// Format 0 is the work file, and 1 to 4 go to the MIDI types at 4 to 7. Template (2) and bundle
// (3) are never preselected from a song's format.
int GetSaveFilterIndexForFormat(int nFormat)
{
    switch (nFormat) {
    case 0:
        return 1;
    case 1:
        return 4;
    case 2:
        return 5;
    case 3:
        return 6;
    case 4:
        return 7;
    default:
        return 0;
    }
}

CFileSaveDlg::CFileSaveDlg(CZentrickDoc* pDoc, const char* pszFileName, CWnd* pParentWnd)
    : CFileDialog(FALSE, nullptr, pszFileName,
                  OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_SHOWHELP | OFN_HIDEREADONLY,
                  MakeFileDialogFilter(LoadResString(nullptr, IDS_FILTER_SAVE)), pParentWnd),
      m_pDoc(pDoc), m_strFolder(GetWorkFolder())
{
    m_ofn.lpstrInitialDir = m_strFolder;
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_SAVE_OPTIONS);
    AddCommand(IDC_SAVE_OPTIONS, [this] { OnOptions(); });
    AddCommand(pshHelp, [] {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(kSaveHelpContext, HELP_CONTEXT);
    });
    if (pDoc && pDoc->GetSeq()) {
        // For an unknown format the index stays as the base class set it.
        if (const int nIndex = GetSaveFilterIndexForFormat(pDoc->GetSeq()->GetFileKind()))
            m_ofn.nFilterIndex = static_cast<DWORD>(nIndex);
    }
}

void CFileSaveDlg::OnInitDone()
{
    SetDlgItemText(IDC_SAVE_OPTIONS, LoadResString(nullptr, IDS_SAVE_OPTIONS_BUTTON));
    // The name field belongs to the parent dialog, so a hook on it reports the keys.
    m_nameHook.m_onKey = [this] { OnFileNameChange(); };
    m_nameHook.SubclassDlgItem(edt1, GetParent());
}

void CFileSaveDlg::OnOptions()
{
    CSeq* pSeq = m_pDoc ? m_pDoc->GetSeq() : nullptr;
    CMarkMidiDlg dlg(GetParent());
    dlg.m_bMark = pSeq && pSeq->GetMarkForMediaPlayer() ? 1 : 0;
    // The mark goes into the song at once, not at the save, so the project counts as modified from
    // here on. Without a song the answer is dropped.
    if (dlg.DoModal() == IDOK && pSeq) {
        pSeq->SetMarkForMediaPlayer(dlg.m_bMark);
        m_pDoc->SetModifiedFlag(TRUE);
        if (CWnd* pParent = GetParent())
            pParent->SetDlgItemText(IDCANCEL, LoadResString(nullptr, IDS_SAVE_CLOSE_BUTTON));
    }
    if (CWnd* pParent = GetParent()) {
        if (CWnd* pFiles = pParent->GetDlgItem(lst1))
            pFiles->SetFocus();
    }
}

void CFileSaveDlg::OnTypeChange()
{
    CWnd* pParent = GetParent();
    if (m_bChanging || !pParent)
        return;
    const int nPosition = static_cast<int>(pParent->SendDlgItemMessage(cmb1, CB_GETCURSEL, 0, 0));
    if (nPosition < 0)
        return;
    CString strName;
    pParent->GetDlgItemText(edt1, strName);
    // An empty field gets "*" as its name, so that the extension has something to follow.
    if (strName.IsEmpty())
        strName = "*";
    m_ofn.nFilterIndex = static_cast<DWORD>(nPosition + 1);
    // Setting the text can report a name change, which must not choose a type again while this one
    // is being applied.
    m_bChanging = true;
    pParent->SetDlgItemText(edt1, ReplaceExtension(strName, GetSaveTypeExtension(nPosition), TRUE));
    m_bChanging = false;
}

void CFileSaveDlg::OnFileNameChange()
{
    CWnd* pParent = GetParent();
    if (m_bChanging || !pParent)
        return;
    const CString strPath = GetPathName();
    const int nDot = strPath.ReverseFind('.');
    // Waits for at least three characters after the dot: "Song.wr" gives 7 - 4 - 1 = 2 and is left
    // alone, "Song.wrk" gives 3 and goes on.
    if (nDot < 0 || strPath.GetLength() - nDot - 1 < 3)
        return;
    const CString strExtension = strPath.Mid(nDot);
    const int nSelected = static_cast<int>(m_ofn.nFilterIndex) - 1;
    // Where two types share an extension, this keeps the one the user selected instead of looking
    // the position up again.
    if (strExtension == GetSaveTypeExtension(nSelected))
        return;
    const int nPosition = GetSaveTypePosition(strExtension);
    if (nPosition < 0)
        return;
    m_bChanging = true;
    pParent->SendDlgItemMessage(cmb1, CB_SETCURSEL, static_cast<WPARAM>(nPosition), 0);
    // CB_SETCURSEL sends no selection notice, so the filter index has to be set by hand.
    m_ofn.nFilterIndex = static_cast<DWORD>(nPosition + 1);
    m_bChanging = false;
}
