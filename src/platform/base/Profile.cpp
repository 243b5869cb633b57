#include "platform/base/Profile.h"

#include "platform/base/CodePage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/TextCase.h"
#include "platform/base/Paths.h"

namespace {

constexpr const char* kAppProfile = "ZENTRICK.INI";

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

enum ELineKind { kOther, kSection, kEntry, kDamaged };

struct CLineInfo
{
    ELineKind kind = kOther;
    std::string_view name;                  // section name or key
    std::string_view value;                 // value of an entry, trimmed, quotes kept
};

// What one line of an INI file is. kOther: blank or comment.
CLineInfo ClassifyLine(std::string_view line)
{
    CLineInfo info;
    const std::string_view trimmed = TrimBlanks(line);
    if (!IsPlainText(line)) {
        info.kind = kDamaged;
    } else if (trimmed.empty() || trimmed.front() == ';') {
        info.kind = kOther;
    } else if (trimmed.front() == '[') {
        const size_t close = trimmed.find(']');
        info.kind = close == std::string_view::npos ? kDamaged : kSection;
        if (close != std::string_view::npos)
            info.name = TrimBlanks(trimmed.substr(1, close - 1));
    } else if (const size_t equals = trimmed.find('='); equals != std::string_view::npos) {
        info.kind = kEntry;
        info.name = TrimBlanks(trimmed.substr(0, equals));
        info.value = TrimBlanks(trimmed.substr(equals + 1));
    } else {
        info.kind = kDamaged;
    }
    return info;
}

std::string_view Unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// One file as last read or written: its good lines, without line ends.
struct CIniFile
{
    bool bExists = false;
    struct stat info{};                     // of the file the lines came from
    std::vector<std::string> lines;
    bool bCrLf = false;                     // the file's lines end with "\r\n"
    bool bKeepDamaged = false;              // damaged lines were skipped: keep the file before a write
    std::string damagedBytes;               // the file as read, while bKeepDamaged

    // Index of the first section of that name, or -1.
    int FindSection(std::string_view strName) const;
    // One past the last line of the section that starts at nSection.
    int SectionEnd(int nSection) const;
    // Index of the first entry of that key in the section, or -1.
    int FindEntry(int nSection, std::string_view strKey) const;
};

int CIniFile::FindSection(std::string_view strName) const
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const CLineInfo info = ClassifyLine(lines[i]);
        if (info.kind == kSection && NamesEqualNoCase(info.name, strName))
            return static_cast<int>(i);
    }
    return -1;
}

int CIniFile::SectionEnd(int nSection) const
{
    int nLine = nSection + 1;
    while (nLine < static_cast<int>(lines.size()) && ClassifyLine(lines[nLine]).kind != kSection)
        ++nLine;
    return nLine;
}

int CIniFile::FindEntry(int nSection, std::string_view strKey) const
{
    const int nEnd = SectionEnd(nSection);
    for (int nLine = nSection + 1; nLine < nEnd; ++nLine) {
        const CLineInfo info = ClassifyLine(lines[nLine]);
        if (info.kind == kEntry && NamesEqualNoCase(info.name, strKey))
            return nLine;
    }
    return -1;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

DWORD Win32ErrorFromErrno(int nError)
{
    switch (nError) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_DISK_FULL;
    default: return ERROR_WRITE_FAULT;
    }
}

// What a write may put in a file so that a read finds it again. Names and values must be plain
// text (a line with control characters is dropped as damaged on reading); a section name ends
// at its first ']'; a key ends at its first '=' and one that starts with ';' or '[' reads as a
// comment or a section; spaces around a name are trimmed on reading.
bool IsReadableSectionName(const char* psz)
{
    const std::string_view name(psz);
    return IsPlainText(name) && TrimBlanks(name) == name && name.find(']') == std::string_view::npos;
}

bool IsReadableKey(std::string_view key)
{
    return IsPlainText(key) && TrimBlanks(key) == key && key.find('=') == std::string_view::npos &&
           (key.empty() || (key.front() != ';' && key.front() != '['));
}

// The value as written: in double quotes when reading would otherwise trim its spaces or take
// its own quotes off. False when it cannot be written at all.
bool StoredValue(std::string_view value, std::string& stored)
{
    if (!IsPlainText(value))
        return false;
    const bool bQuote = TrimBlanks(value) != value || Unquote(value) != value;
    stored = bQuote ? "\"" + std::string(value) + "\"" : std::string(value);
    return true;
}

// Copies a zero-separated list (each item followed by its zero) with the final zero.
DWORD CopyList(const std::string& list, LPSTR pBuffer, DWORD nSize)
{
    if (!pBuffer || nSize == 0)
        return 0;
    if (nSize < 2) {
        pBuffer[0] = '\0';
        return 0;
    }
    if (list.size() + 1 <= nSize) {
        std::memcpy(pBuffer, list.data(), list.size());
        pBuffer[list.size()] = '\0';
        if (list.empty())
            pBuffer[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    std::memcpy(pBuffer, list.data(), nSize - 2);
    pBuffer[nSize - 2] = '\0';
    pBuffer[nSize - 1] = '\0';
    return nSize - 2;
}

DWORD CopyText(std::string_view text, LPSTR pBuffer, DWORD nSize)
{
    if (!pBuffer || nSize == 0)
        return 0;
    const size_t nCopy = std::min<size_t>(text.size(), nSize - 1);
    std::memcpy(pBuffer, text.data(), nCopy);
    pBuffer[nCopy] = '\0';
    return static_cast<DWORD>(nCopy);
}

class CProfileFiles
{
public:
    // The file's lines, read again when it changed on disk. Caller holds m_mutex.
    CIniFile& GetLocked(const std::string& strPath);
    // Writes lines as the file's new contents; on failure the file and the cache stay as
    // they were and the Win32 error is set. Caller holds m_mutex.
    bool WriteLocked(const std::string& strPath, std::vector<std::string> lines);
    void Forget(const std::string& strPath);

    std::mutex m_mutex;                     // guards m_files and the files themselves
private:
    std::map<std::string, CIniFile> m_files;
};

CProfileFiles& GetProfileFiles()
{
    static CProfileFiles files;
    return files;
}

CIniFile& CProfileFiles::GetLocked(const std::string& strPath)
{
    CIniFile& file = m_files[strPath];
    struct stat info{};
    const bool bExists = stat(strPath.c_str(), &info) == 0;
    if (bExists == file.bExists && (!bExists || SameFile(info, file.info)))
        return file;

    CIniFile fresh;
    std::string bytes;
    if (bExists && ReadWholeFile(strPath, bytes)) {
        fresh.bExists = true;
        fresh.info = info;
        std::string_view text = bytes;
        if (text.starts_with("\xEF\xBB\xBF"))
            text.remove_prefix(3);
        // A file written on Windows holds ANSI text: read it in the ANSI code page, so its
        // names and values are kept; it is written back in UTF-8.
        std::string converted;
        if (!IsValidUtf8(text)) {
            converted = AnsiToUtf8(text);
            text = converted;
        }
        std::vector<int> damagedLines;
        int nLine = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            ++nLine;
            const size_t end = text.find('\n', pos);
            std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            pos = end == std::string_view::npos ? text.size() : end + 1;
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
                if (nLine == 1)
                    fresh.bCrLf = true;
            }
            if (ClassifyLine(line).kind == kDamaged)
                damagedLines.push_back(nLine);
            else
                fresh.lines.emplace_back(line);
        }
        if (!damagedLines.empty()) {
            ReportDamagedLines(strPath, damagedLines);
            fresh.bKeepDamaged = true;
            fresh.damagedBytes = std::move(bytes);
        }
    }
    file = std::move(fresh);
    return file;
}

bool CProfileFiles::WriteLocked(const std::string& strPath, std::vector<std::string> lines)
{
    CIniFile& file = GetLocked(strPath);
    if (file.bKeepDamaged) {
        if (!KeepDamagedCopy(strPath, file.damagedBytes)) {
            SetLastError(Win32ErrorFromErrno(errno));
            return false;
        }
        file.bKeepDamaged = false;
        file.damagedBytes.clear();
    }
    const char* pszEnd = file.bCrLf ? "\r\n" : "\n";
    std::string text;
    for (const std::string& line : lines)
        text += line + pszEnd;
    if (!WriteFileAtomically(strPath, text)) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    file.lines = std::move(lines);
    file.bExists = stat(strPath.c_str(), &file.info) == 0;
    return true;
}

void CProfileFiles::Forget(const std::string& strPath)
{
    m_files.erase(strPath);
}

// Keys or section names, each once (the first spelling), as a zero-separated list.
std::string ListNames(const CIniFile& file, int nSection)
{
    std::vector<std::string_view> names;
    const int nFirst = nSection < 0 ? 0 : nSection + 1;
    const int nEnd = nSection < 0 ? static_cast<int>(file.lines.size()) : file.SectionEnd(nSection);
    const ELineKind wanted = nSection < 0 ? kSection : kEntry;
    std::string list;
    for (int nLine = nFirst; nLine < nEnd; ++nLine) {
        const CLineInfo info = ClassifyLine(file.lines[nLine]);
        if (info.kind != wanted)
            continue;
        bool bSeen = false;
        for (std::string_view seen : names)
            bSeen = bSeen || NamesEqualNoCase(seen, info.name);
        if (bSeen)
            continue;
        names.push_back(info.name);
        list.append(info.name);
        list += '\0';
    }
    return list;
}

// The line index after which a new key of the section goes: its last line that is not blank.
int InsertionPoint(const CIniFile& file, int nSection)
{
    int nLine = file.SectionEnd(nSection);
    while (nLine - 1 > nSection && TrimBlanks(file.lines[nLine - 1]).empty())
        --nLine;
    return nLine;
}

void AppendSection(std::vector<std::string>& lines, std::string_view strName)
{
    if (!lines.empty() && !TrimBlanks(lines.back()).empty())
        lines.emplace_back();
    lines.push_back("[" + std::string(strName) + "]");
}

}

std::string GetProfileFilePath(LPCSTR lpFileName)
{
    const std::string_view name = lpFileName ? lpFileName : "";
    if (name.find_first_of("/\\") == std::string_view::npos)
        return GetConfigFilePath(name);
    return MapWindowsPath(name);
}

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                              DWORD nSize, LPCSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0)
        return 0;
    const std::string strPath = GetProfileFilePath(lpFileName);
    CProfileFiles& files = GetProfileFiles();
    std::lock_guard lock(files.m_mutex);
    const CIniFile& file = files.GetLocked(strPath);
    if (!lpAppName)
        return CopyList(ListNames(file, -1), lpReturnedString, nSize);
    const int nSection = file.FindSection(lpAppName);
    if (!lpKeyName)
        return CopyList(nSection < 0 ? std::string() : ListNames(file, nSection), lpReturnedString, nSize);
    const int nEntry = nSection < 0 ? -1 : file.FindEntry(nSection, lpKeyName);
    if (nEntry >= 0) {
        SetLastError(ERROR_SUCCESS);
        return CopyText(Unquote(ClassifyLine(file.lines[nEntry]).value), lpReturnedString, nSize);
    }
    std::string_view fallback = lpDefault ? lpDefault : "";
    while (!fallback.empty() && fallback.back() == ' ')
        fallback.remove_suffix(1);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyText(fallback, lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName)
{
    char buffer[256];
    const DWORD nLength = GetPrivateProfileString(lpAppName, lpKeyName, "", buffer, sizeof buffer, lpFileName);
    if (nLength == 0)
        return static_cast<UINT>(nDefault);
    const char* p = buffer;
    const bool bNegative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    UINT nValue = 0;
    while (*p >= '0' && *p <= '9')
        nValue = nValue * 10 + static_cast<UINT>(*p++ - '0');
    return bNegative ? 0u - nValue : nValue;
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName)
{
    const std::string strPath = GetProfileFilePath(lpFileName);
    CProfileFiles& files = GetProfileFiles();
    std::lock_guard lock(files.m_mutex);
    if (!lpAppName && !lpKeyName && !lpString) {
        files.Forget(strPath);
        return FALSE;
    }
    std::string strValue;
    if (!lpAppName || !lpFileName || !IsReadableSectionName(lpAppName) || (lpKeyName && !IsReadableKey(lpKeyName)) ||
        (lpString && !StoredValue(lpString, strValue))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const CIniFile& file = files.GetLocked(strPath);
    std::vector<std::string> lines = file.lines;
    const int nSection = file.FindSection(lpAppName);
    if (!lpKeyName) {
        if (nSection < 0)
            return TRUE;
        lines.erase(lines.begin() + nSection, lines.begin() + file.SectionEnd(nSection));
        return files.WriteLocked(strPath, std::move(lines));
    }
    const int nEntry = nSection < 0 ? -1 : file.FindEntry(nSection, lpKeyName);
    if (!lpString) {
        if (nEntry < 0)
            return TRUE;
        lines.erase(lines.begin() + nEntry);
        return files.WriteLocked(strPath, std::move(lines));
    }
    if (nEntry >= 0) {
        // The key keeps the spelling the file has.
        lines[nEntry] = std::string(ClassifyLine(file.lines[nEntry]).name) + "=" + strValue;
    } else if (nSection >= 0) {
        lines.insert(lines.begin() + InsertionPoint(file, nSection), std::string(lpKeyName) + "=" + strValue);
    } else {
        AppendSection(lines, lpAppName);
        lines.push_back(std::string(lpKeyName) + "=" + strValue);
    }
    return files.WriteLocked(strPath, std::move(lines));
}

DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName)
{
    if (!lpReturnedString || nSize == 0)
        return 0;
    const std::string strPath = GetProfileFilePath(lpFileName);
    CProfileFiles& files = GetProfileFiles();
    std::lock_guard lock(files.m_mutex);
    const CIniFile& file = files.GetLocked(strPath);
    std::string list;
    const int nSection = lpAppName ? file.FindSection(lpAppName) : -1;
    if (nSection >= 0) {
        const int nEnd = file.SectionEnd(nSection);
        for (int nLine = nSection + 1; nLine < nEnd; ++nLine) {
            const CLineInfo info = ClassifyLine(file.lines[nLine]);
            if (info.kind != kEntry)
                continue;
            list.append(info.name);
            list += '=';
            list.append(info.value);
            list += '\0';
        }
    }
    return CopyList(list, lpReturnedString, nSize);
}

BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName)
{
    if (!lpString)
        return WritePrivateProfileString(lpAppName, nullptr, nullptr, lpFileName);
    if (!lpAppName || !lpFileName || !IsReadableSectionName(lpAppName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::string> entries;
    for (const char* p = lpString; *p; p += std::strlen(p) + 1) {
        // An entry is written as given ("key=value"); its key must still read as one.
        const std::string_view entry(p);
        const size_t nEquals = entry.find('=');
        if (!IsPlainText(entry) ||
            (nEquals != std::string_view::npos && !IsReadableKey(TrimBlanks(entry.substr(0, nEquals))))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (std::strchr(p, '='))
            entries.emplace_back(p);
    }
    const std::string strPath = GetProfileFilePath(lpFileName);
    CProfileFiles& files = GetProfileFiles();
    std::lock_guard lock(files.m_mutex);
    const CIniFile& file = files.GetLocked(strPath);
    std::vector<std::string> lines = file.lines;
    const int nSection = file.FindSection(lpAppName);
    if (nSection < 0) {
        AppendSection(lines, lpAppName);
        lines.insert(lines.end(), entries.begin(), entries.end());
        return files.WriteLocked(strPath, std::move(lines));
    }
    // The new entries take the place of the first old one; comments stay where they were.
    int nInsert = -1;
    for (int nLine = file.SectionEnd(nSection) - 1; nLine > nSection; --nLine) {
        if (ClassifyLine(lines[nLine]).kind == kEntry) {
            lines.erase(lines.begin() + nLine);
            nInsert = nLine;
        }
    }
    if (nInsert < 0)
        nInsert = nSection + 1;
    lines.insert(lines.begin() + nInsert, entries.begin(), entries.end());
    return files.WriteLocked(strPath, std::move(lines));
}

DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString, DWORD nSize)
{
    return GetPrivateProfileString(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, kAppProfile);
}

UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault)
{
    return GetPrivateProfileInt(lpAppName, lpKeyName, nDefault, kAppProfile);
}

BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString)
{
    return WritePrivateProfileString(lpAppName, lpKeyName, lpString, kAppProfile);
}
