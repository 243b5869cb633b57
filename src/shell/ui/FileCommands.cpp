/*
 * Carries out the commands that read, write and create song files, with the questions and warnings
 * around them. MergeFile reads a song into the clipboard through ReadSongIntoClipboard, and
 * ExtractFile writes the clipboard's song out again. The new-from-template command goes from its
 * dialog to NewProjectFromTemplate. Two function pointers let other code supply the save notice
 * and the opening of play lists; while they are null, those steps do nothing. The recent-file
 * commands translate menu ids into places in the list.
 */
#include "shell/ui/FileCommands.h"

#include <ctime>
#include <filesystem>

#include "fileio/WorkFileBundle.h"
#include "fileio/WorkFileStatus.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/FileDialog.h"
#include "shell/FileDialogFilters.h"
#include "shell/ProjectFileNames.h"
#include "shell/SeqClipboard.h"
#include "shell/SongFileIo.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/FileNewDlg.h"
#include "shell/ui/FileOpenDlg.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/NewProject.h"
#include "shell/ui/RecentFileList.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ui/ActiveObjects.h"

namespace {

bool FileExists(const char* pszPath)
{
    std::error_code error;
    // With an error_code, a lookup that fails counts as "not there" and does not throw.
    return std::filesystem::exists(MapWindowsPath(pszPath), error);
}

// The replace question of the save commands; TRUE on Yes.
bool AskReplaceExisting(const char* pszPath)
{
    const CString strAsk = CString(pszPath) + LoadResString(nullptr, IDS_REPLACE_EXISTING);
    // No is the default button, so pressing Enter without reading does not overwrite the file.
    return AfxMessageBox(strAsk, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, kHelpYesNo) == IDYES;
}

} // namespace

BOOL MergeFile(const char* pszName)
{
    CString strPath;
    if (pszName) {
        strPath = ReplaceExtension(pszName, LoadResString(nullptr, IDS_EXT_WRK), FALSE);
    } else {
        const CString strFolder = GetWorkFolder();
        const CString strTitle = LoadResString(nullptr, IDS_MERGE_TITLE);
        CFileDialog dlg(TRUE, "wrk", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                        MakeFileDialogFilter(LoadResString(nullptr, IDS_FILTER_MERGE)));
        // m_ofn holds plain pointers, so both strings are named locals that live until DoModal has
        // returned.
        dlg.m_ofn.lpstrInitialDir = strFolder;
        dlg.m_ofn.lpstrTitle = strTitle;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        strPath = dlg.GetPathName();
    }
    // Stored before the read, so the work folder changes even when the file cannot be read.
    SetWorkFolder(strPath);
    return ReadSongIntoClipboard(GetActiveSeq(), strPath);
}

BOOL ReadSongIntoClipboard(CSeq* pSource, const char* pszPath)
{
    CSeqClipboard& clipboard = GetSeqClipboard();
    // The old content goes first, so a failed read leaves the clipboard empty and does not bring
    // the former song back.
    clipboard.Release();
    // Without a song to start from (or memory for the clipboard) nothing was read.
    if (!clipboard.BeginRead(pSource))
        return FALSE;

    const CString strPath = pszPath;
    int nStatus = ReadSongFile(clipboard.m_pSeq, strPath);
    // Missing audio costs only a warning: the status is turned into kWfOk, and the song is
    // accepted below like a complete one.
    if (nStatus == kWfAudioMissing) {
        WarningBoxNamingFile(strPath, IDS_FILE_AUDIO_MISSING);
        nStatus = kWfOk;
    }
    if (nStatus == kWfOk) {
        clipboard.m_bHasData = TRUE;
        // The range covers the whole song, from time 0 to its end.
        const CXTime from(clipboard.m_pSeq->GetTimeServer(), 0);
        const CXTime thru = clipboard.m_pSeq->GetEndTime(TRUE);
        clipboard.SetRange(&from, &thru);
        return TRUE;
    }
    // A general error gets no message here. In each failure the release that follows drops
    // whatever part of the song was read.
    if (nStatus != kWfGeneralError)
        ReportSongFileStatus(nStatus, strPath);
    clipboard.Release();
    return FALSE;
}

// Settles the path and the type first, then checks the target, and only then writes the
// clipboard's song. FALSE covers an empty clipboard, an unknown extension, a cancelled dialog, a
// refused target and a failed write alike.
BOOL ExtractFile(const char* pszName)
{
    CSeqClipboard& clipboard = GetSeqClipboard();
    if (!clipboard.m_bHasData || !clipboard.m_pSeq)
        return FALSE;
    CString strPath;
    int nType = 1;
    if (pszName) {
        strPath = pszName;
        // A bare name goes into the work folder: "song" with the folder "/w" becomes "/w/song". A
        // name with a separator or a colon is taken as it is.
        if (strPath.FindOneOf("\\/:") < 0) {
            CString strFolder = GetWorkFolder();
            if (!strFolder.IsEmpty() && strFolder.Right(1) != "/" && strFolder.Right(1) != "\\")
                strFolder += "/";
            strPath = strFolder + strPath;
        }
        // Only the last part of the path is searched for a dot, so the one in "/a.b/song" does not
        // pass for an extension.
        const CString strTitle = GetFileTitlePart(strPath);
        if (strTitle.ReverseFind('.') < 0)
            strPath += LoadResString(nullptr, IDS_EXT_WRK);
        static constexpr struct { UINT nExtension; int nType; } kTypes[] = {
            {IDS_EXT_WRK, 1}, {IDS_EXT_TPL, 2}, {IDS_EXT_BUN, 3}, {IDS_EXT_MID, 5}, {IDS_EXT_RMI, 7}};
        nType = 0;
        for (const auto& type : kTypes) {
            if (EndsWithNoCase(strPath, LoadResString(nullptr, type.nExtension)))
                nType = type.nType;
        }
        // An extension outside the table is refused, not saved as a work file.
        if (nType == 0)
            return FALSE;
    } else {
        const CString strFolder = GetWorkFolder();
        const CString strTitle = LoadResString(nullptr, IDS_EXTRACT_TITLE);
        CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY,
                        MakeFileDialogFilter(LoadResString(nullptr, IDS_FILTER_EXTRACT)));
        dlg.m_ofn.lpstrInitialDir = strFolder;
        dlg.m_ofn.lpstrTitle = strTitle;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        strPath = dlg.GetPathName();
    }
    SetWorkFolder(strPath);

    // The type gives the format and the extension as the save dialog's types do.
    int nFormat = kSaveFormatWork;
    CString strExtension = LoadResString(nullptr, IDS_EXT_WRK);
    if (nType == 2) {
        strExtension = LoadResString(nullptr, IDS_EXT_TPL);
    } else if (nType == 3) {
        strExtension = LoadResString(nullptr, IDS_EXT_BUN);
    } else if (nType >= 4) {
        // Type 5 gives format 2 and type 7 gives format 4.
        nFormat = nType - 3;
        strExtension = GetSaveFormatExtension(nFormat);
    }
    strPath = ReplaceExtension(strPath, strExtension, TRUE);
    // Checked only now because the new extension may name another file. A target that may not be
    // written is refused without the replace question.
    if (!MaySaveSongAt(strPath) || (FileExists(strPath) && !AskReplaceExisting(strPath)))
        return FALSE;

    if (CZentrickDoc* pActive = FindProjectOfSeq(GetActiveSeq()))
        UpdateFileStats(pActive->GetSeq(), pActive->GetEditingClock(), pActive->IsModified(), std::time(nullptr));
    int nStatus;
    if (nType == 3) {
        // WriteBundle tells only success or failure, so a failure of whatever cause is reported as
        // a write error.
        nStatus = WriteBundle(clipboard.m_pSeq, MapWindowsPath(strPath.c_str()).c_str()) ? kWfOk : kWfWriteError;
        ReportSongFileStatus(nStatus);
    } else {
        // The song file replaces the target only once it was written whole.
        nStatus = WriteSongFile(clipboard.m_pSeq, strPath, nFormat);
        if (nStatus != kWfGeneralError)
            ReportSongFileStatus(nStatus);
    }
    return nStatus == kWfOk;
}

BOOL InitNewProjectAutomation(CZentrickDoc* pDoc)
{
    // A null document yields a null song, so the next test covers both.
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq || FAILED(pSeq->ResetAutomationDocument()))
        return FALSE;
    pDoc->UpdateAllViews(nullptr, kHintAll, nullptr);
    return TRUE;
}

// Judges by the extension alone, in any case, without opening the file: 1 for a template, 2 for a
// panel, 0 for anything else.
int GetOpenFileKind(const char* pszPath)
{
    if (EndsWithNoCase(pszPath, LoadResString(nullptr, IDS_EXT_TPL)))
        return 1;
    if (EndsWithNoCase(pszPath, LoadResString(nullptr, IDS_EXT_PANEL)))
        return 2;
    return 0;
}

namespace {

WorkFileSaveNotice s_pfnWorkFileSaveNotice = nullptr;

}  // namespace

// A second call replaces the first function, and null switches the notice off.
void SetWorkFileSaveNotice(WorkFileSaveNotice pfnNotice)
{
    s_pfnWorkFileSaveNotice = pfnNotice;
}

void ShowWorkFileSaveNotice(CWnd* pParent)
{
    if (s_pfnWorkFileSaveNotice)
        s_pfnWorkFileSaveNotice(pParent);
}

BOOL MaySaveSongAt(const char* pszPath)
{
    // A null answer means that nothing stands in the way. Otherwise the user has been warned by
    // the time FALSE is returned, so the caller has only to give up the save.
    if (!NameNonRegularFile(MapWindowsPath(pszPath)))
        return TRUE;
    WarningBoxNamingFile(pszPath, GetSongWriteFailureText(pszPath, 0));
    return FALSE;
}

namespace {
PlayListOpener s_pfnPlayListOpener = nullptr;
} // namespace

void SetPlayListOpener(PlayListOpener pfnOpen)
{
    s_pfnPlayListOpener = pfnOpen;
}

BOOL OpenIfPlayList(const char* pszPath)
{
    // TRUE only when an opener is set and took the file; FALSE leaves the file to the caller.
    return s_pfnPlayListOpener && pszPath && s_pfnPlayListOpener(pszPath);
}

BOOL ConfirmCopyrightedSave(CSeq* pSeq)
{
    const CZentrickApp* pApp = GetZentrickApp();
    if (!pSeq || !pApp || !pApp->m_bCopyrightNotice || pSeq->GetInfoText(CSeq::Copyright).IsEmpty())
        return TRUE;
    const CString strAsk = CString(LoadResString(nullptr, IDS_COPYRIGHT_QUESTION)) + "\n\n" + pSeq->GetInfoText(CSeq::Copyright);
    return AfxMessageBox(strAsk, MB_OKCANCEL, kHelpOkCancel) == IDOK;
}

// The box offers no way to go on without saving: Cancel gives FALSE, and OK gives the result of
// DoSave. An untitled document has no path to save to, so DoSave gets null for it.
BOOL CZentrickDoc::SaveIfModifiedPrompt()
{
    if (!IsModified())
        return TRUE;
    WarningBeep();
    CString strAsk;
    strAsk.Format("%s %s", GetPathName().IsEmpty() ? LoadResString(nullptr, IDS_UNTITLED) : GetPathName().c_str(),
                  LoadResString(nullptr, IDS_HAS_CHANGED_SAVE));
    if (AfxMessageBox(strAsk, MB_OKCANCEL, kHelpOkCancel) != IDOK)
        return FALSE;
    const bool bUntitled = GetPathName().IsEmpty();
    return DoSave(bUntitled ? nullptr : GetPathName().c_str(), bUntitled);
}

void CZentrickApp::OnFileNewFromTemplate()
{
    CString strFolder = m_pathTpl.GetCurrentFolder();
    // NewProjectFromTemplate joins folder and name as they are, so the separator has to be there:
    // "/t" becomes "/t/".
    if (!strFolder.IsEmpty() && strFolder.Right(1) != "/" && strFolder.Right(1) != "\\")
        strFolder += "/";
    // A panel belongs to a project: it is offered only while one is active.
    CFileNewDlg dlg(strFolder, GetActiveProjectDoc() != nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    const CString& strName = dlg.m_strTemplate;
    // The panel entry comes back in the same field as the template names and is told apart by its
    // text, so a template of that name could not be chosen.
    if (strName == LoadResString(nullptr, IDS_NEW_PANEL_ENTRY)) {
        CMainFrame* pFrame = GetMainFrame();
        if (GetActiveProjectDoc() && pFrame)
            pFrame->SendMessage(WM_COMMAND, ID_NEW_PANEL_VIEW, 0);
        else
            WarningBoxById(IDS_NEW_PANEL_NEEDS_PROJECT, 0);
        return;
    }
    NewProjectFromTemplate(strFolder, strName);
}

CZentrickDoc* NewProjectFromTemplate(const char* pszFolder, const char* pszName)
{
    // The start-up template lives in the configuration folder under its own name.
    const CString strName = pszName;
    // An empty name counts as the start-up template, and pszFolder is then ignored.
    const CString strPath = strName.IsEmpty() || strName.CompareNoCase(LoadResString(nullptr, IDS_NORMAL_TEMPLATE_NAME)) == 0
                                ? GetNormalTemplatePath()
                                : ReplaceExtension(CString(pszFolder) + strName, LoadResString(nullptr, IDS_EXT_TPL), TRUE);
    // Null asks for a new document without a file; the template is read into it afterwards.
    auto* pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(nullptr));
    if (!pDoc)
        return nullptr;
    OpenOrNewProject(pDoc, strPath);
    CString strVersion;
    GetModuleVersionString(nullptr, "FileVersion", strVersion);
    // Set after the template is loaded, so that the running program's version is the one that
    // stands.
    pDoc->GetSeq()->SetVersionText(0, strVersion);
    return pDoc;
}

BOOL CZentrickApp::OnOpenRecentFile(UINT nID)
{
    CRecentFileList& list = m_recentFiles;
    // An id below the first one gives a negative index, which the next test turns away together
    // with those past the end.
    const int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= list.GetCount())
        return FALSE;
    // A copy, so the path stays valid for the second test whatever the opening does to the list.
    const CString strPath = list[nIndex];
    // An open refused (while playing, or a project kept open) keeps the entry; a file that
    // has gone loses it.
    if (!OpenDocumentFile(strPath) && !FileExists(strPath))
        list.Remove(nIndex);
    // TRUE even when the file did not open: the id belonged to this list, so the command has been
    // dealt with.
    return TRUE;
}

std::vector<CBaseApp::CRecentFileName> CZentrickApp::GetRecentFileNames(const CString& strCurrentFolder) const
{
    std::vector<CRecentFileName> names;
    for (int i = 0; i < m_recentFiles.GetCount(); ++i)
        names.push_back({m_recentFiles[i], m_recentFiles.GetDisplayName(i, strCurrentFolder)});
    return names;
}

void CZentrickApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    CRecentFileList& list = m_recentFiles;
    list.UpdateMenu(pCmdUI);
    // There are no menu items to set when the update is not for a menu or the list is empty.
    if (!pCmdUI->m_pMenu || list.GetCount() == 0)
        return;
    // Entries that stay in the menu keep their state until told otherwise.
    const UINT nState = m_bPlaying && GetSingleDocMode() ? MF_DISABLED | MF_GRAYED : MF_ENABLED;
    // Each entry is set on each update, enabled or grayed, so those grayed while playing in
    // single-document mode come back once playing stops.
    for (int i = 0; i < list.GetCount(); ++i)
        pCmdUI->m_pMenu->EnableMenuItem(ID_FILE_MRU_FILE1 + static_cast<UINT>(i), MF_BYCOMMAND | nState);
}
