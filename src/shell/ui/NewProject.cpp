#include "shell/ui/NewProject.h"

#include <ctime>
#include <filesystem>

#include "foundation/RegKey.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/base/Paths.h"
#include "shell/ProjectFileNames.h"
#include "shell/resources.h"
#include "shell/ui/FileCommands.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"

namespace {

// The year a copyright line names when the clock cannot be read.
constexpr int kFallbackYear = 1998;

int CurrentYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return kFallbackYear;
    // tm_year counts from 1900, so 99 gives 1999.
    return local.tm_year + 1900;
}

} // namespace

void InitSongInfo(CSeq* pSeq)
{
    if (!pSeq)
        return;
    if (pSeq->GetInfoText(CSeq::Author).IsEmpty()) {
        CString strUser;
        CRegKey("", FALSE, kHiveLocalMachine).GetString("User Name", "", strUser);
        pSeq->SetInfoText(CSeq::Author, strUser);
    }
    CString strVersion;
    GetModuleVersionString(nullptr, "FileVersion", strVersion);
    pSeq->SetVersionText(0, strVersion);

    const CZentrickApp* pApp = GetZentrickApp();
    const CString& strAuthor = pSeq->GetInfoText(CSeq::Author);
    if (pApp && pApp->m_bCopyrightNotice && pSeq->GetInfoText(CSeq::Copyright).IsEmpty() && !strAuthor.IsEmpty()) {
        CString strCopyright;
        strCopyright.Format(LoadResString(nullptr, IDS_COPYRIGHT_FORMAT), CurrentYear());
        pSeq->SetInfoText(CSeq::Copyright, strCopyright + strAuthor);
    }
}

CString GetNormalTemplatePath()
{
    return CString(GetConfigFilePath(LoadResString(nullptr, IDS_NORMAL_TEMPLATE)).c_str());
}

BOOL OpenOrNewProject(CZentrickDoc* pDoc, const char* pszPath)
{
    std::error_code error;
    // Given an error code, exists returns false on a failed check instead of throwing, so such a
    // path counts as missing.
    const bool bMissing = !std::filesystem::exists(MapWindowsPath(pszPath), error);
    const bool bNormal = GetFileTitlePart(pszPath).CompareNoCase(LoadResString(nullptr, IDS_NORMAL_TEMPLATE)) == 0;
    // A missing start-up template skips OnOpenDocument; another missing file still goes through it
    // and fails there.
    if ((bMissing && bNormal) || !pDoc->OnOpenDocument(pszPath))
        return pDoc->OnNewDocument() && InitNewProjectAutomation(pDoc);
    InitSongInfo(pDoc->GetSeq());
    return TRUE;
}
