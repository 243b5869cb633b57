/*
 * Splits, joins and creates paths and makes numbered backup copies. The functions that fill a
 * caller's buffer build the whole result first and hand it to CopyOut, so the buffer is written
 * only when everything fits. The functions that create, test or copy map the path to a local one
 * before they touch the disk. File system failures come back as return values, through error codes
 * or errno.
 */
#include "foundation/PathHelpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "foundation/ResString.h"
#include "platform/base/CFileFind.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"

namespace {

constexpr std::string_view kSeparators = "/\\";

bool IsSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}

// Copies text with its terminator when it fits in nSize bytes.
BOOL CopyOut(std::string_view text, LPTSTR pszBuffer, int nSize)
{
    // A negative nSize must be refused before the cast, which would turn it into a huge size. Five
    // characters need nSize 6.
    if (!pszBuffer || nSize < 1 || text.size() + 1 > static_cast<std::size_t>(nSize))
        return FALSE;
    std::memcpy(pszBuffer, text.data(), text.size());
    pszBuffer[text.size()] = '\0';
    return TRUE;
}

// Linux keeps a link to the running program at this path. When it cannot be read, the empty result
// makes GetFolderPathOf give the file name alone, or an empty text without one.
std::string ExecutablePath()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.string();
}

// stat follows links, so a link to nothing counts as missing, as does a path that cannot be
// examined.
bool Exists(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

bool IsFolder(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

BOOL GetModuleFolderPath(HMODULE /*hModule*/, LPTSTR pszBuffer, int nSize, LPCTSTR pszFileName)
{
    return GetFolderPathOf(ExecutablePath().c_str(), pszBuffer, nSize, pszFileName);
}

BOOL GetFolderPathOf(LPCTSTR pszModulePath, LPTSTR pszBuffer, int nSize, LPCTSTR pszFileName)
{
    const std::string_view path = pszModulePath ? pszModulePath : "";
    const std::size_t last = path.find_last_of(kSeparators);
    std::string result;
    if (pszFileName) {
        const std::string_view name = pszFileName;
        // The limit counts the whole module path, not just the folder kept from it:
        // "/opt/app/prog" with "a.ini" needs 13 + 5 + 1 = 19 bytes, although the result takes 15.
        if (static_cast<std::size_t>(std::max(nSize, 0)) < path.size() + name.size() + 1)
            return FALSE;
        if (last != std::string_view::npos)
            result = path.substr(0, last + 1);
        result += name;
    } else if (last != std::string_view::npos) {
        // A root must keep its separator: "/" would become empty, and "C:\" would become "C:",
        // which on Windows means the drive's current folder.
        const bool bRoot = last == 0 || (last == 2 && path[1] == ':');
        result = path.substr(0, bRoot ? last + 1 : last);
    }
    return CopyOut(result, pszBuffer, nSize);
}

BOOL MakePath(LPTSTR pszBuffer, int nSize, LPCTSTR pszFolder, LPCTSTR pszName, LPCTSTR pszExtension)
{
    const std::string_view folder = pszFolder ? pszFolder : "";
    std::string path(folder);
    // An empty folder also gets a separator, so the name then starts at the root; the test for
    // empty comes first because back() needs a character.
    if (folder.empty() || !IsSeparator(folder.back())) {
        const bool bWindowsForm = folder.find('\\') != std::string_view::npos &&
                                  folder.find('/') == std::string_view::npos;
        path += bWindowsForm ? '\\' : '/';
    }
    if (pszName)
        path += pszName;
    if (pszExtension && *pszExtension) {
        if (*pszExtension != '.')
            path += '.';
        path += pszExtension;
    }
    return CopyOut(path, pszBuffer, nSize);
}

CString GetFolderPart(LPCTSTR pszPath)
{
    const std::string_view path = pszPath ? pszPath : "";
    const std::size_t last = path.find_last_of(kSeparators);
    // With no separator, a drive prefix is all the folder there is: "C:song.wav" gives "C:".
    if (last == std::string_view::npos)
        return path.size() >= 2 && path[1] == ':' ? CString(path.substr(0, 2)) : CString();
    if (last == 0)
        return CString(path.substr(0, 1));
    // Cutting "\\server" at its last separator would leave a lone "\"; the longer "\\server\share"
    // is cut below as usual and gives "\\server".
    if (last == 1 && IsSeparator(path[0]))
        return CString(path);
    return CString(path.substr(0, last));
}

HRESULT CreateFolderPath(LPCTSTR pszPath, int nIDPrompt)
{
    if (!pszPath || !*pszPath)
        return E_FAIL;
    CString strPrompt;
    if (nIDPrompt >= 0)
        strPrompt = LoadResString(nullptr, static_cast<UINT>(nIDPrompt));
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(MapWindowsPath(pszPath), error);
    if (error)
        return E_FAIL;
    // Normalising resolves ".." in the text, so "/a/b/../c" becomes "/a/c" and the loop does not
    // create b on the way.
    const std::string full = absolute.lexically_normal().string();

    bool bAsk = !strPrompt.IsEmpty();
    // Each folder from the one below the root down to the whole path.
    for (std::size_t cut = full.find('/', 1);; cut = full.find('/', cut + 1)) {
        const std::string folder = full.substr(0, cut);
        // Going from the root down, the first missing folder is met before anything has been
        // created, so a refusal leaves the disk as it was. Clearing bAsk after a Yes keeps it to
        // one question.
        if (bAsk && !Exists(folder)) {
            CString strQuestion;
            strQuestion.Format(strPrompt, full.c_str());
            if (AfxMessageBox(strQuestion, MB_YESNO) != IDYES)
                return E_ABORT;
            bAsk = false;
        }
        // A folder that exists already, or that another program creates after the test above, is
        // no failure. EEXIST also comes back for a plain file of that name, which is why the whole
        // path is checked at the end.
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            return E_FAIL;
        // For "/a/b" the first pass makes "/a"; the second finds no further separator, so substr
        // takes the whole path and the loop ends here.
        if (cut == std::string::npos)
            break;
    }
    return IsFolder(full) ? S_OK : E_FAIL;
}

bool IsExistingFolder(LPCTSTR pszFolder)
{
    if (!pszFolder || !*pszFolder)
        return false;
    std::error_code error;
    return std::filesystem::is_directory(MapWindowsPath(pszFolder), error);
}

BOOL CopyToNumberedBackup(LPCTSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return FALSE;
    const std::string source = MapWindowsPath(pszPath);
    const std::size_t nameStart = source.rfind('/') + 1;      // 0 when there is no folder
    const std::size_t dot = source.rfind('.');
    // A dot counts only inside the file name: "/a.b/song" has its dot at 2, before the name at 5,
    // so the base stays whole and the first copy is "/a.b/song.001".
    const std::string base = dot == std::string::npos || dot < nameStart ? source : source.substr(0, dot);

    long nLargest = 0;
    CFileFind finder;
    for (BOOL bMore = finder.FindFile((base + ".*").c_str()); bMore;) {
        // FindNextFile comes before the name is read: it moves to the next match and tells whether
        // more follow, so the last match is still handled.
        bMore = finder.FindNextFile();
        const CString strName = finder.GetFileName();
        const int nDot = strName.ReverseFind('.');
        // An extension that does not start with a number reads as 0 and has no effect: x.ini,
        // x.002 and x.017 give 17, so the copy becomes x.018.
        if (nDot >= 0)
            nLargest = std::max(nLargest, std::strtol(strName.c_str() + nDot + 1, nullptr, 10));
    }
    // The next number must still fit in an int; strtol saturates on longer digit strings, so those
    // end here too.
    if (nLargest >= INT_MAX)
        return FALSE;

    CString strTarget;
    strTarget.Format("%s.%03d", base.c_str(), static_cast<int>(nLargest + 1));
    // Without overwrite the target is created exclusively, so a file that appears meanwhile
    // is not replaced either.
    std::error_code error;
    return std::filesystem::copy_file(source, strTarget.c_str(), std::filesystem::copy_options::none, error)
               ? TRUE : FALSE;
}
