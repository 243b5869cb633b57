/*
 * Finds audio files that no project uses and lets the user listen to them and delete them, one at
 * a time or all together. OnFind prepares the open projects, runs the search and fills the list;
 * the search calls back into this dialog for progress and warnings. The list box holds the full
 * paths and is the sole record of the results, so playing and deleting read the path from it. The
 * buttons follow the state: off while the list is empty, and all but Play off during a preview.
 */
#include "audio/ui/CleanAudioDiskDlg.h"

#include "audio/ui/AudioPreview.h"
#include "audio/ui/resources.h"
#include "audio/resources.h"

#include <algorithm>

#include "editing/UndoList.h"
#include "foundation/HelpCommand.h"
#include "foundation/ResString.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WaitCursor.h"
#include "shell/SeqClipboard.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/PercentDoneDlg.h"

namespace {

constexpr char kSection[] = "CleanAudioDisk";

void WarnAboutPath(UINT nID, const char* pszPath)
{
    CString strText;
    strText.Format("%s %s", LoadResString(nullptr, nID), pszPath);
    AfxMessageBox(strText, MB_ICONEXCLAMATION, ID_CLEAN_AUDIO_DISK);
}

}   // namespace

CCleanAudioDiskDlg::CCleanAudioDiskDlg(CWnd* pParent) : CGenDialog(IDD_CLEAN_AUDIO_DISK, pParent)
{
    AddCommand(IDC_CLEAN_FIND, [this] { OnFind(); });
    AddCommand(IDC_CLEAN_PLAY, [this] { OnPlay(); });
    AddCommand(IDC_CLEAN_DELETE, [this] { OnDelete(); });
    AddCommand(IDC_CLEAN_DELETE_ALL, [this] { OnDeleteAll(); });
    AddCommand(ID_HELP, [] {
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->WinHelp(ID_CLEAN_AUDIO_DISK, HELP_CONTEXT);
    });
}

CCleanAudioDiskDlg::~CCleanAudioDiskDlg() = default;

// The base class comes first because it creates the controls. The file buttons stay off until a
// search has found something.
BOOL CCleanAudioDiskDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_CLEAN_LIST, this);
    EnableFileButtons(false);
    return TRUE;
}

std::unique_ptr<CAudPreviewPlayer> CCleanAudioDiskDlg::MakePreviewPlayer()
{
    return std::make_unique<CAudPreviewPlayer>();
}

// The start value comes from the application's profile and is 0 when the entry or the application
// is missing.
std::vector<CString> CCleanAudioDiskDlg::GetSearchRoots()
{
    CWinApp* pApp = AfxGetApp();
    return GetLocalSearchRoots(pApp ? static_cast<int>(pApp->GetProfileInt(kSection, "DriveScanStart", 0)) : 0);
}

void CCleanAudioDiskDlg::EnableFileButtons(bool bEnable)
{
    for (const int nID : {IDC_CLEAN_PLAY, IDC_CLEAN_DELETE, IDC_CLEAN_DELETE_ALL})
        if (CWnd* pButton = GetDlgItem(nID))
            pButton->EnableWindow(bEnable);
}

// Play is left out because it is the stop button during a preview. With find and delete off, the
// list cannot change while one of its files is playing.
void CCleanAudioDiskDlg::EnableWhilePlaying(bool bEnable)
{
    for (const int nID : {IDC_CLEAN_FIND, IDC_CLEAN_DELETE, IDC_CLEAN_DELETE_ALL})
        if (CWnd* pButton = GetDlgItem(nID))
            pButton->EnableWindow(bEnable);
}

// The order matters: projects are saved, the user agrees to lose the undo data, and then undo
// lists and clipboard are emptied. Refusing at either question closes the dialog with nothing
// cleared.
void CCleanAudioDiskDlg::OnFind()
{
    for (CZentrickDoc* pDoc : GetOpenProjects()) {
        if (!pDoc->SaveIfModifiedPrompt()) {
            EndDialog(IDCANCEL);
            return;
        }
    }
    if (AfxMessageBox(LoadResString(nullptr, IDS_AUDIO_CLEARS_UNDO_WARNING), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
        EndDialog(IDCANCEL);
        return;
    }
    CWaitCursor wait;
    // Audio that only undo data or the clipboard keeps counts as unused.
    for (CZentrickDoc* pDoc : GetOpenProjects())
        pDoc->GetUndoList().Clear();
    GetSeqClipboard().Release();
    SetFocus();

    char szFolder[4096] = {};
    // Without a wave folder there is nothing to search, and the list stays as it is.
    if (!CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder))
        return;
    const CZentrickDoc* pActive = GetActiveProjectDoc();
    std::vector<CString> roots = GetSearchRoots();
    m_nRoots = static_cast<int>(roots.size());
    m_nRoot = 0;
    std::vector<CString> unused;
    BOOL bDone = FALSE;
    {
        CPercentDoneDlg progress(LoadResString(nullptr, IDS_CLEAN_CAPTION), TRUE, this, FALSE);
        // The progress window lives on the stack, so the pointer is set just for the time of Run
        // and cleared before the window is destroyed. OnFolder tests it for null.
        m_pProgress = &progress;
        CUnusedAudioSearch search(std::move(roots), pActive ? pActive->GetPathName() : CString(), *this);
        bDone = search.Run(szFolder, unused);
        m_pProgress = nullptr;
    }
    // A search that did not finish leaves the earlier list and buttons untouched.
    if (!bDone)
        return;
    CListBox* pList = List();
    pList->ResetContent();
    for (const CString& strPath : unused)
        pList->AddString(strPath);
    // Selecting the first entry gives Play and Delete a target at once.
    pList->SetCurSel(0);
    EnableFileButtons(!unused.empty());
    CString strStatus;
    strStatus.Format(LoadResString(nullptr, IDS_CLEAN_FILES_FOUND), static_cast<int>(unused.size()));
    SetDlgItemText(IDC_CLEAN_STATUS, strStatus);
}

// Called by the search; FALSE tells it to stop, which happens when SetProgress answers TRUE. The
// position goes round the number of roots: with 3 roots the calls show 0, 1, 2, then 0 again. The
// maximum with 1 avoids a division by zero when there are no roots.
BOOL CCleanAudioDiskDlg::OnFolder(const char* pszFolder)
{
    SetDlgItemText(IDC_CLEAN_STATUS, pszFolder);
    return !(m_pProgress && m_pProgress->SetProgress(m_nRoot++ % std::max(m_nRoots, 1), std::max(m_nRoots, 1)));
}

void CCleanAudioDiskDlg::OnCannotOpen(const char* pszPath)
{
    WarnAboutPath(IDS_CLEAN_CANNOT_OPEN, pszPath);
}

void CCleanAudioDiskDlg::OnUnreadable(const char* pszPath)
{
    CString strText = LoadResString(nullptr, IDS_CLEAN_UNREADABLE);
    strText += pszPath;
    AfxMessageBox(strText, MB_ICONEXCLAMATION, ID_CLEAN_AUDIO_DISK);
}

// The same button stops a running preview, and the end message then resets the controls. The
// selection is read just when starting, and no selection means nothing to do.
void CCleanAudioDiskDlg::OnPlay()
{
    CListBox* pList = List();
    pList->SetFocus();
    if (m_pPlayer && m_pPlayer->IsPlaying()) {
        m_pPlayer->Stop();
        return;
    }
    const int nIndex = pList->GetCurSel();
    if (nIndex < 0)
        return;
    CString strPath;
    pList->GetText(nIndex, strPath);
    if (!m_pPlayer)
        m_pPlayer = MakePreviewPlayer();
    SetDlgItemText(IDC_CLEAN_PLAY, LoadResString(nullptr, IDS_PREVIEW_STOP));
    EnableWhilePlaying(false);
    if (!m_pPlayer->Play(strPath, PostPreviewEndedTo(GetSafeHwnd()))) {
        AfxMessageBox(LoadResString(nullptr, IDS_PREVIEW_CANNOT_PLAY), MB_ICONEXCLAMATION);
        EndPreview();
    }
}

// Turning the delete buttons back on is right here because a preview needs a selected entry, so
// the list is not empty.
void CCleanAudioDiskDlg::EndPreview()
{
    if (m_pPlayer)
        m_pPlayer->Close();
    SetDlgItemText(IDC_CLEAN_PLAY, LoadResString(nullptr, IDS_PREVIEW_PLAY));
    EnableWhilePlaying(true);
}

// The entry leaves the list after its file is gone. If the file cannot be deleted, the user is
// told, the entry stays and the caller gets FALSE.
BOOL CCleanAudioDiskDlg::DeleteEntry(int nIndex)
{
    CString strPath;
    List()->GetText(nIndex, strPath);
    if (!CAudFileSys::Delete(strPath)) {
        CString strText;
        strText.Format(LoadResString(nullptr, IDS_CLEAN_CANNOT_DELETE), strPath.c_str());
        AfxMessageBox(strText, MB_ICONEXCLAMATION, ID_CLEAN_AUDIO_DISK);
        return FALSE;
    }
    List()->DeleteString(nIndex);
    return TRUE;
}

void CCleanAudioDiskDlg::OnDelete()
{
    CListBox* pList = List();
    const int nIndex = pList->GetCurSel();
    if (nIndex < 0 || !DeleteEntry(nIndex))
        return;
    const int nCount = pList->GetCount();
    if (nCount == 0) {
        EnableFileButtons(false);
        return;
    }
    // The next entry moves up into the freed index and is selected. After deleting index 4 of 5, 4
    // entries remain, so the selection falls back to the last one, 3.
    pList->SetCurSel(nIndex < nCount ? nIndex : nCount - 1);
}

void CCleanAudioDiskDlg::OnDeleteAll()
{
    if (AfxMessageBox(LoadResString(nullptr, IDS_CLEAN_DELETE_ALL), MB_OKCANCEL | MB_ICONEXCLAMATION | MB_HELP) !=
        IDOK)
        return;
    bool bFailed = false;
    // Runs from the end because deleting an entry shifts those after it; going upward would skip
    // files. DeleteEntry stands first in the expression, so an earlier failure does not keep the
    // remaining files from being tried.
    for (int nIndex = List()->GetCount() - 1; nIndex >= 0; --nIndex)
        bFailed = !DeleteEntry(nIndex) || bFailed;
    // What is left in the list is exactly what could not be deleted, so the buttons stay on just
    // when something failed.
    EnableFileButtons(bFailed);
    SetFocus();
}

LRESULT CCleanAudioDiskDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_AUDIO_PREVIEW_ENDED) {
        EndPreview();
        return 0;
    }
    // Closing the window during a preview must stop the player before the window it posts to is
    // gone.
    if (message == WM_DESTROY && m_pPlayer)
        m_pPlayer->Close();
    return CGenDialog::WindowProc(message, wParam, lParam);
}

BOOL RunCleanAudioDiskDialog()
{
    CCleanAudioDiskDlg dlg;
    return dlg.DoModal() == IDOK;
}
