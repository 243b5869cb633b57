/*
 * Holds the text of a script being edited and moves it between memory and disk. Opening goes
 * through Serialize, which keeps both the raw bytes and the decoded text; saving goes from DoSave
 * through OnSaveDocument to the same Serialize. Closing passes SaveModified, which may lead into
 * DoSave. A separate permission flag travels along: opening a file withdraws it, while a
 * successful DoSave or a yes to the question in MayRun grants it.
 */
#include "script/ui/ZelDoc.h"

#include "foundation/ResString.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinDefs.h"
#include "script/ZelFile.h"
#include "script/resources.h"
#include "script/ui/resources.h"
#include "shell/FileDialogFilters.h"
#include "shell/resources.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"

CZelDoc::CZelDoc()
{
    // A document without a path passes null, which makes DoSave ask for a name.
    AddCommand(ID_FILE_SAVE, [this] { DoSave(GetPathName().IsEmpty() ? nullptr : GetPathName().c_str()); });
    AddCommand(ID_FILE_SAVE_AS, [this] { DoSave(nullptr); });
    AddCommand(ID_FILE_CLOSE, [this] {
        if (SaveModified())
            OnCloseDocument();
    });
}

void CZelDoc::SetText(const CString& strText)
{
    m_strText = strText;
    SetModifiedFlag(TRUE);
}

void CZelDoc::SetModifiedFlag(BOOL bModified)
{
    // The old flag is read before the base class changes it. SetText sets the flag on every edit,
    // but the captions are refreshed just when it really changes.
    const BOOL bWasModified = IsModified();
    CDocument::SetModifiedFlag(bModified);
    if (bWasModified != bModified)
        UpdateFrameCounts();
}

// Only a yes is remembered; after a no the next call asks again. The question is given the bytes
// as read from disk, not the edited text.
BOOL CZelDoc::MayRun()
{
    if (!m_bRunAllowed) {
        if (!AskToRunScriptFile(GetPathName().c_str(), m_fileBytes))
            return FALSE;
        m_bRunAllowed = true;
    }
    return TRUE;
}

BOOL CZelDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    // Assigned directly and not through SetText, so an untouched new script does not count as
    // modified and closes without a question.
    m_strText = kNewScriptText;
    return TRUE;
}

BOOL CZelDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    if (!CDocument::OnOpenDocument(lpszPathName)) {
        WarningBoxNamingFile(lpszPathName, IDS_ZEL_CANNOT_OPEN);
        return FALSE;
    }
    m_bRunAllowed = false;
    return TRUE;
}

void CZelDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const std::string oem = Utf8ToOem(static_cast<const char*>(m_strText));
        ar.Write(oem.data(), static_cast<UINT>(oem.size()));
        return;
    }
    const ULONGLONG nLength = ar.GetFile()->GetLength();
    m_fileBytes.assign(static_cast<size_t>(nLength), '\0');
    // Cut to the number of bytes really read, so a short read leaves no trailing zeros in the
    // text.
    m_fileBytes.resize(ar.Read(m_fileBytes.data(), static_cast<UINT>(nLength)));
    m_strText = DecodeZelFileText(m_fileBytes).c_str();
}

BOOL CZelDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    CFile file;
    bool bWritten = false;
    if (file.Open(lpszPathName, CFile::modeCreate | CFile::modeWrite)) {
        try {
            CArchive ar(&file, CArchive::store);
            Serialize(ar);
            // Closing the archive flushes its buffer, so a write error can still be thrown here.
            // It must stay inside the try and ahead of file.Close, with bWritten set last.
            ar.Close();
            file.Close();
            bWritten = true;
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (!bWritten) {
        WarningBoxNamingFile(lpszPathName, IDS_ZEL_CANNOT_SAVE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CZelDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // An untitled script is named by its title in the question. A cancelled file dialog or a
    // failed write after Yes returns FALSE too, so the document stays open.
    switch (AskToSaveChanges(GetPathName().IsEmpty() ? GetTitle().c_str() : GetPathName().c_str())) {
    case IDYES:
        return DoSave(GetPathName().IsEmpty() ? nullptr : GetPathName().c_str());
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CZelDoc::DoSave(LPCTSTR lpszPathName)
{
    CString strPath = lpszPathName ? lpszPathName : "";
    if (strPath.IsEmpty()) {
        CZentrickApp* pApp = GetZentrickApp();
        CFileDialog dlg(FALSE, LoadResString(nullptr, IDS_ZEL_DEFAULT_EXTENSION), GetTitle(),
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        MakeFileDialogFilter(LoadResString(nullptr, IDS_ZEL_FILE_FILTER)), GetAppMainFrame());
        if (pApp)
            dlg.m_ofn.lpstrInitialDir = pApp->m_pathZel.GetCurrentFolder();
        if (dlg.DoModal() != IDOK)
            return FALSE;
        strPath = dlg.GetPathName();
    }
    // The path changes only after a successful write, so a failed save under a new name leaves the
    // document with its old name and still modified if it was.
    if (!OnSaveDocument(strPath))
        return FALSE;
    // The user chose and wrote what the file holds now.
    m_bRunAllowed = true;
    if (!(strPath == GetPathName()))
        SetPathName(strPath, FALSE);
    return TRUE;
}
