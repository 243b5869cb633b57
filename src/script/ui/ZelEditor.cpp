/*
 * Opens scripts in the editor, from the main frame's command or from a caller that already has a
 * path. Both routes end in OpenZelScript, which brings an already open script to the front, loads
 * an existing file, or starts a new document under the given name. One shared document template
 * creates the documents, frames and views, and its list of documents is what the search for an
 * open script walks. The menu command works only after RegisterZelEditorCommands has run.
 */
#include "script/ui/ZelEditor.h"

#include <filesystem>

#include "foundation/ResString.h"
#include "platform/base/Paths.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinDefs.h"
#include "script/resources.h"
#include "script/ui/ZelDoc.h"
#include "script/ui/ZelView.h"
#include "script/ui/ZelViewFrame.h"
#include "script/ui/resources.h"
#include "shell/FileDialogFilters.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"

namespace {

// Both paths are mapped to the platform's form before comparing. The comparison is by path
// elements and does not touch the disk, so two spellings through ".." or a link count as different
// files. Untitled documents are skipped.
CZelDoc* FindOpenScript(const CString& strPath)
{
    CMultiDocTemplate* pTemplate = GetZelDocTemplate();
    for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;) {
        auto* pDoc = dynamic_cast<CZelDoc*>(pTemplate->GetNextDoc(pos));
        if (pDoc && !pDoc->GetPathName().IsEmpty()
            && std::filesystem::path(MapWindowsPath(pDoc->GetPathName().c_str())) == std::filesystem::path(MapWindowsPath(strPath.c_str())))
            return pDoc;
    }
    return nullptr;
}

// Activates the frame of the first view; a document without a view is left alone.
void ShowDocument(CDocument* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    if (auto* pFrame = pView ? dynamic_cast<CMDIChildWnd*>(pView->GetParentFrame()) : nullptr)
        pFrame->MDIActivate();
}

// The Tools menu's "ZEL...": the file dialog in the scripts folder, then the script it names.
void OnOpenZelScriptView()
{
    CZentrickApp* pApp = GetZentrickApp();
    CFileDialog dlg(TRUE, LoadResString(nullptr, IDS_ZEL_DEFAULT_EXTENSION), nullptr, OFN_HIDEREADONLY,
                    MakeFileDialogFilter(LoadResString(nullptr, IDS_ZEL_FILE_FILTER)), GetAppMainFrame());
    if (pApp)
        dlg.m_ofn.lpstrInitialDir = pApp->m_pathZel.GetCurrentFolder();
    if (dlg.DoModal() != IDOK)
        return;
    const CString strPath = dlg.GetPathName();
    // Remembered before the script is opened, so the next dialog starts here even if opening
    // fails. The save dialog in CZelDoc::DoSave starts from the same folder.
    if (pApp)
        pApp->m_pathZel.SetCurrentFolder(std::filesystem::path(MapWindowsPath(strPath.c_str())).parent_path().string().c_str());
    OpenZelScript(strPath);
}

const CMainFrameCommand kZelEditorCommands[] = {
    {ID_TOOLS_ZEL_VIEW, &OnOpenZelScriptView, nullptr},
};

} // namespace

CMultiDocTemplate* GetZelDocTemplate()
{
    // Built on the first call and kept for the rest of the program, so every caller shares one
    // list of open documents.
    static CMultiDocTemplate s_template(
        IDR_ZEL_VIEW, [] { return new CZelDoc; }, [] { return static_cast<CFrameWnd*>(new CZelViewFrame); },
        [] { return static_cast<CView*>(new CZelView); });
    return &s_template;
}

CZelDoc* OpenZelScript(const char* pszPath)
{
    if (CZelDoc* pOpen = FindOpenScript(pszPath)) {
        ShowDocument(pOpen);
        return pOpen;
    }
    std::error_code ec;
    // The error code form does not throw; a path that cannot be examined counts as not existing
    // and leads to a new document.
    if (std::filesystem::exists(MapWindowsPath(pszPath), ec))
        return dynamic_cast<CZelDoc*>(GetZelDocTemplate()->OpenDocumentFile(pszPath));
    // A null path asks the template for a new document. Once it carries the requested path, Save
    // writes there without a dialog, and a second request for the path finds this document. No
    // file exists until then.
    auto* pDoc = dynamic_cast<CZelDoc*>(GetZelDocTemplate()->OpenDocumentFile(nullptr));
    // Its frame's caption follows the new title.
    if (pDoc)
        pDoc->SetPathName(pszPath, FALSE);
    return pDoc;
}

void RegisterZelEditorCommands()
{
    RegisterMainFrameCommands(kZelEditorCommands);
}
