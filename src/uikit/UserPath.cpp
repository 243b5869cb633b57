/*
 * Keeps a folder setting usable by testing each text against the disk before a record takes it.
 * Where the test fails, the home folder or else the configuration folder steps in. The constructor
 * picks a starting folder and loads the stored one over it. SetFolder then changes the configured
 * and current folders together, while SetCurrentFolder leaves the configured one, the only one
 * saved, alone.
 */
#include "uikit/UserPath.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

#include "foundation/RegKey.h"
#include "platform/base/Paths.h"

namespace {

constexpr const char* kUserPathsKey = "UserPaths";

bool IsDirectory(const CString& strPath)
{
    struct stat st;
    return !strPath.IsEmpty() && stat(MapWindowsPath(strPath.c_str()).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Above three characters any trailing separator goes, so "C:\" keeps its own; the second branch
// shortens "/a/" to "/a" and leaves "/" alone.
void DropTrailingSeparator(CString& strFolder)
{
    const int nLength = strFolder.GetLength();
    if (nLength > 3 && (strFolder[nLength - 1] == '\\' || strFolder[nLength - 1] == '/'))
        strFolder = strFolder.Left(nLength - 1);
    else if (nLength > 1 && strFolder[0] == '/' && strFolder[nLength - 1] == '/')
        strFolder = strFolder.Left(nLength - 1);
}

CString GetFallbackFolder()
{
    const char* pszHome = std::getenv("HOME");
    if (pszHome && IsDirectory(pszHome))
        return pszHome;
    return CString(GetConfigFolder());
}

} // namespace

BOOL NormalizeFolder(CString& strFolder)
{
    strFolder.Trim();
    DropTrailingSeparator(strFolder);
    if (IsDirectory(strFolder))
        return TRUE;
    // Only the last component is cut: "/home/a/x.wrk" becomes "/home/a". A separator at index 0
    // leaves the root, and none at all gives an empty text, which fails the directory test.
    const int nSlash = std::max(strFolder.ReverseFind('\\'), strFolder.ReverseFind('/'));
    strFolder = nSlash == 0 ? CString("/") : strFolder.Left(std::max(nSlash, 0));
    DropTrailingSeparator(strFolder);
    return IsDirectory(strFolder);
}

BOOL CheckFolder(CString& strFolder)
{
    strFolder.Trim();
    DropTrailingSeparator(strFolder);
    if (IsDirectory(strFolder))
        return TRUE;
    strFolder = GetFallbackFolder();
    return FALSE;
}

CUserPath::CUserPath(int nTag, const char* pszValueName, const CUserPath* pDefault)
    : m_nTag(nTag), m_strValueName(pszValueName), m_strFolder(GetFallbackFolder())
{
    if (pDefault) {
        m_strFolder = pDefault->GetFolder();
        CheckFolder(m_strFolder);
    }
    // Must come last, because Load passes the folder chosen above as the default of the registry
    // read.
    Load();
}

void CUserPath::SetFolder(const char* pszFolder, BOOL bSave)
{
    CString strFolder(pszFolder);
    if (!NormalizeFolder(strFolder))
        CheckFolder(strFolder);
    m_strFolder = strFolder;
    m_strCurrentFolder = strFolder;
    if (bSave)
        Save();
}

void CUserPath::SetCurrentFolder(const char* pszFolder)
{
    CString strFolder(pszFolder);
    if (!NormalizeFolder(strFolder))
        CheckFolder(strFolder);
    m_strCurrentFolder = strFolder;
}

CString CUserPath::MakeFilePath(const char* pszFileName, const char* pszExtension) const
{
    CString strPath = m_strCurrentFolder;
    if (strPath.Right(1) != "/" && strPath.Right(1) != "\\")
        strPath += "/";
    strPath += pszFileName;
    if (pszExtension && *pszExtension)
        strPath = strPath + "." + pszExtension;
    return strPath;
}

void CUserPath::Load()
{
    const CRegKey key(kUserPathsKey, FALSE, kHiveCurrentUser);
    CString strFolder;
    key.GetString(m_strValueName, m_strFolder, strFolder);
    // No parent is tried here, so a stored file path gives the fallback folder, not its own.
    CheckFolder(strFolder);
    m_strFolder = strFolder;
    m_strCurrentFolder = strFolder;
}

void CUserPath::Save() const
{
    CRegKey key(kUserPathsKey, TRUE, kHiveCurrentUser);
    key.SetString(m_strValueName, m_strFolder);
}
