/*
 * Builds and compares the file names used when a song is saved. Extensions come from the string
 * table by id rather than from literals and are compared without regard to letter case. The
 * functions work on the text of a path alone and do not touch the disk.
 */
#include "shell/ProjectFileNames.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "foundation/ResString.h"
#include "platform/base/Paths.h"
#include "shell/resources.h"

namespace {

// The extensions ReplaceExtension recognises, by string id.
constexpr UINT kKnownExtensions[] = {IDS_EXT_WRK, IDS_EXT_TPL, IDS_EXT_BUN, IDS_EXT_MID,
                                     IDS_EXT_RMI, IDS_EXT_STP, IDS_EXT_SGP, IDS_EXT_KAR};


} // namespace

CString GetSaveFormatExtension(int nFormat)
{
    static constexpr UINT kByFormat[] = {IDS_EXT_WRK, IDS_EXT_MID, IDS_EXT_MID, IDS_EXT_RMI,
                                         IDS_EXT_RMI, IDS_EXT_STP, IDS_EXT_SGP, IDS_EXT_KAR};
    // An unknown format falls back to the work file before the table is indexed; the table needs
    // one entry for each format up to kSaveFormatLast.
    if (nFormat < 0 || nFormat > kSaveFormatLast)
        nFormat = kSaveFormatWork;
    return LoadResString(nullptr, kByFormat[nFormat]);
}

// Neither pointer may be null, since both lengths are measured at once. An empty suffix matches
// every path.
BOOL EndsWithNoCase(const char* pszPath, const char* pszSuffix)
{
    const size_t nPath = std::strlen(pszPath);
    const size_t nSuffix = std::strlen(pszSuffix);
    return nSuffix <= nPath && strcasecmp(pszPath + nPath - nSuffix, pszSuffix) == 0;
}

BOOL IsWaveFileExtension(const char* pszExtension)
{
    // The string table is consulted until it answers; its text does not change afterwards.
    static CString s_strWave;
    if (s_strWave.IsEmpty())
        s_strWave = LoadResString(nullptr, IDS_EXT_WAV);
    // As long as the string table gives no text, the answer is FALSE for every extension.
    return pszExtension && !s_strWave.IsEmpty() && strcasecmp(pszExtension, s_strWave.c_str()) == 0;
}

CString ReplaceExtension(const char* pszPath, const char* pszExtension, BOOL bForce)
{
    CString strPath(pszPath);
    const int nDot = FindFileExtension(strPath.c_str());
    if (nDot >= 0) {
        const CString strExtension = strPath.Mid(nDot);
        for (UINT nID : kKnownExtensions) {
            if (strExtension.CompareNoCase(LoadResString(nullptr, nID)) != 0)
                continue;
            if (!bForce)
                return strPath;
            // Only the old extension goes here; the shared return below appends the new one, so
            // "song.mid" forced to ".wrk" ends as "song.wrk".
            strPath = strPath.Left(nDot);
            break;
        }
    }
    return strPath + pszExtension;
}

CString GetFileTitlePart(const char* pszPath)
{
    const CString strPath(pszPath);
    // Without a separator this is -1, and the part from position 0 is the whole path.
    const int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    return strPath.Mid(nSlash + 1);
}

CString MakeAutoSaveName(const char* pszFolder, const char* pszTitle)
{
    CString strName(pszTitle);
    const CString strWrk = LoadResString(nullptr, IDS_EXT_WRK);
    const int nDot = FindFileExtension(strName.c_str());
    if (nDot >= 0) {
        // "take.wrk" is reduced to "take", while "take.mid" becomes "take mid", so the two titles
        // get different auto-save names in one folder.
        if (strName.Mid(nDot).CompareNoCase(strWrk) == 0)
            strName = strName.Left(nDot);
        else
            strName.SetAt(nDot, ' ');
    }
    CString strFolder(pszFolder);
    // An empty folder gets no slash, which would otherwise turn the name into one at the root.
    if (!strFolder.IsEmpty() && strFolder.Right(1) != "/" && strFolder.Right(1) != "\\")
        strFolder += "/";
    return strFolder + LoadResString(nullptr, IDS_AUTOSAVE_PREFIX) + strName + strWrk;
}
