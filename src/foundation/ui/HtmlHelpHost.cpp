/*
 * Turns a help file name or web address into a URL and hands it to a replaceable opener. Init
 * settles the file and takes a nonzero cookie, Show works only while that cookie is set, and Term
 * clears it. Each path Show is given goes through HelpUrlFor, whose empty result stops it before
 * the opener is reached.
 */
#include "foundation/ui/HtmlHelpHost.h"

#include <QFileInfo>
#include <QUrl>

#include <cstring>
#include <utility>

#include "foundation/HelpCommand.h"
#include "foundation/PathHelpers.h"
#include "platform/base/Paths.h"
#include "platform/ui/DesktopServices.h"

namespace {

CHelpUrlOpener& Opener()
{
    // Built at the first call, so an opener can be set even while other static objects are being
    // constructed.
    static CHelpUrlOpener s_opener;
    return s_opener;
}

BOOL OpenUrl(const CString& strUrl)
{
    if (Opener())
        return Opener()(strUrl);
    return OpenDesktopUrl(strUrl.c_str());
}

bool StartsWithNoCase(const CString& str, const char* pszPrefix)
{
    return str.Left(static_cast<int>(std::strlen(pszPrefix))).CompareNoCase(pszPrefix) == 0;
}

// A URL scheme ("mailto:", "javascript:" ...): letters then ':' after at least two of them,
// so a drive letter ("C:\") is not one.
bool HasScheme(const CString& str)
{
    const int nColon = str.Find(':');
    if (nColon < 2)
        return false;
    for (int i = 0; i < nColon; ++i) {
        const char ch = str[i];
        const bool bSchemeChar = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (i > 0 && ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.'));
        if (!bSchemeChar)
            return false;
    }
    return true;
}

DWORD NextCookie()
{
    static DWORD s_dwNext = 0;
    // Skips 0 when the counter wraps, because 0 means no connection: after 0xFFFFFFFF comes 1.
    return ++s_dwNext == 0 ? ++s_dwNext : s_dwNext;
}

} // namespace

CHelpUrlOpener SetHelpUrlOpener(CHelpUrlOpener opener)
{
    return std::exchange(Opener(), std::move(opener));
}

CString HelpUrlFor(const CString& strPath)
{
    if (strPath.IsEmpty())
        return CString();
    if (StartsWithNoCase(strPath, "http://") || StartsWithNoCase(strPath, "https://")) {
        const QUrl url(QString::fromUtf8(strPath.c_str()), QUrl::StrictMode);
        return url.isValid() && !url.host().isEmpty() ? strPath : CString();
    }
    // Comes after the http and https test, so any other scheme, "file:" included, is refused here
    // instead of being looked up as a file name.
    if (HasScheme(strPath))
        return CString();
    const QFileInfo file(QString::fromStdString(MapWindowsPath(strPath.c_str())));
    if (!file.isFile())
        return CString();
    // Full encoding keeps special characters from breaking the URL: a space in the file name
    // becomes %20.
    return CString(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8().constData());
}

BOOL CHtmlHelpHost::Init(HMODULE hModule, HWND hWndOwner, LPCTSTR pszHelpFile)
{
    const CString strName = pszHelpFile ? pszHelpFile : "";
    m_hWndOwner = hWndOwner;
    // Only the path is settled here. Whether the file exists is checked at each Show, by
    // HelpUrlFor.
    if (strName.FindOneOf("/\\") < 0) {
        char szPath[MAX_PATH];
        if (!hModule || strName.IsEmpty() || !GetModuleFolderPath(hModule, szPath, sizeof(szPath), strName))
            return FALSE;
        m_strHelpFile = szPath;
    } else {
        m_strHelpFile = strName;
    }
    m_dwCookie = NextCookie();
    return TRUE;
}

BOOL CHtmlHelpHost::Show(UINT nCommand, DWORD_PTR, LPCTSTR pszPath)
{
    if (!m_dwCookie)
        return FALSE;
    // pszPath counts for this call only; the file from Init stays for the next one.
    const CString strPath = pszPath && *pszPath ? CString(pszPath) : m_strHelpFile;
    if (strPath.IsEmpty() || MapWinHelpCommand(nCommand) == HH_CLOSE_ALL)
        return FALSE;
    const CString strUrl = HelpUrlFor(strPath);
    return strUrl.IsEmpty() ? FALSE : OpenUrl(strUrl);
}

void CHtmlHelpHost::Term()
{
    m_dwCookie = 0;
}
