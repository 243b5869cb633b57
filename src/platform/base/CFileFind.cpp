/*
 * Lists the entries of one folder that match a wildcard pattern, then hands them out one at a
 * time. FindFile does all the disk work: it splits the folder from the pattern, keeps a snapshot
 * of each matching entry and sorts the result. FindNextFile only moves an index over that
 * snapshot, and the getters read the entry before the index through Current, so later changes on
 * disk do not show until the next FindFile.
 */
#include "platform/base/CFileFind.h"

#include "platform/base/TextCase.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <memory>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// The characters of a UTF-8 text, each a well-formed sequence or a single stray byte.
std::vector<std::string_view> SplitChars(std::string_view text)
{
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence. One that is cut off by the end of the
        // text, or has a wrong continuation byte, falls back to a single byte, so the loop always
        // advances and stays inside the text.
        std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (i + n > text.size())
            n = 1;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                n = 1;
        }
        chars.push_back(text.substr(i, n));
        i += n;
    }
    return chars;
}

// Both texts already folded to lower case. Greedy '*' with a single backtrack point.
bool Matches(std::string_view pattern, std::string_view name)
{
    const auto p = SplitChars(pattern);
    const auto s = SplitChars(name);
    // On a mismatch the last '*' takes one more character and matching resumes after it. With
    // "a*b" and "axbb", the '*' first takes nothing, then "x"; the first 'b' then matches but
    // leaves a 'b' over, so the '*' takes "xb" and the last 'b' completes the match. Earlier stars
    // need no second try.
    std::size_t ip = 0, is = 0, starP = std::string_view::npos, starS = 0;
    while (is < s.size()) {
        if (ip < p.size() && p[ip] == "*"sv) {
            starP = ip++;
            starS = is;
        } else if (ip < p.size() && (p[ip] == "?"sv || p[ip] == s[is])) {
            ++ip;
            ++is;
        } else if (starP != std::string_view::npos) {
            ip = starP + 1;
            is = ++starS;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which can match
    // nothing.
    while (ip < p.size() && p[ip] == "*"sv)
        ++ip;
    return ip == p.size();
}

// The second try drops the ".*" for names without a dot: "readme.*" matches "readme" because
// "readme" alone does.
bool MatchesLikeWindows(std::string_view pattern, std::string_view name)
{
    if (Matches(pattern, name))
        return true;
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*"sv
        && name.find('.') == std::string_view::npos && Matches(pattern.substr(0, pattern.size() - 2), name);
}

} // namespace

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD)
{
    Close();
    const std::string spec = pstrName && *pstrName ? pstrName : "*.*";
    const std::size_t slash = spec.find_last_of('/');
    m_folder = slash == std::string::npos ? std::string() : spec.substr(0, slash + 1);
    const std::string pattern = LowerCaseUtf8(slash == std::string::npos ? spec : spec.substr(slash + 1));

    const std::string folder = m_folder.empty() ? std::string(".") : m_folder;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        std::string folded = LowerCaseUtf8(name);
        if (!MatchesLikeWindows(pattern, folded))
            continue;
        CEntry found;
        found.name = name;
        found.folded = std::move(folded);
        struct stat st {};
        const std::string path = folder + "/" + name;
        // stat follows a symbolic link to its target; lstat is the second choice, which keeps a
        // link whose target is gone in the list.
        if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0)
            continue;                                   // removed while we were looking
        if (S_ISDIR(st.st_mode))
            found.attributes |= FILE_ATTRIBUTE_DIRECTORY;
        else
            found.length = static_cast<ULONGLONG>(st.st_size);
        if (!(st.st_mode & S_IWUSR))
            found.attributes |= FILE_ATTRIBUTE_READONLY;
        if (name[0] == '.' && name != "." && name != "..")
            found.attributes |= FILE_ATTRIBUTE_HIDDEN;
        // The normal bit stands alone, so this test has to come after all the others.
        if (found.attributes == 0)
            found.attributes = FILE_ATTRIBUTE_NORMAL;
        found.lastWrite = st.st_mtime;
        m_entries.push_back(std::move(found));
    }
    if (m_entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Names that differ only in case are ordered by their exact spelling, so the order does not
    // depend on how the folder was read.
    std::sort(m_entries.begin(), m_entries.end(), [](const CEntry& a, const CEntry& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
    });
    return TRUE;
}

// With three entries the calls return TRUE, TRUE, FALSE, and the third entry is current after that
// FALSE. A caller must therefore still handle an entry after a FALSE result, and must not call
// again.
BOOL CFileFind::FindNextFile()
{
    assert(m_nNext < m_entries.size());
    if (m_nNext >= m_entries.size())
        return FALSE;
    ++m_nNext;
    return m_nNext < m_entries.size();
}

void CFileFind::Close()
{
    m_folder.clear();
    m_entries.clear();
    m_nNext = 0;
}

// Where assert is compiled out, a call without a current entry gets an empty one instead of
// reading outside the vector. The reference to a real entry lasts only until the next Close or
// FindFile.
const CFileFind::CEntry& CFileFind::Current() const
{
    static const CEntry kNone;
    assert(m_nNext > 0 && m_nNext <= m_entries.size());
    return m_nNext > 0 && m_nNext <= m_entries.size() ? m_entries[m_nNext - 1] : kNone;
}

CString CFileFind::GetFileName() const
{
    return CString(Current().name);
}

CString CFileFind::GetFilePath() const
{
    return CString(m_folder + Current().name);
}

ULONGLONG CFileFind::GetLength() const
{
    return Current().length;
}

BOOL CFileFind::IsDirectory() const
{
    return MatchesMask(FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CFileFind::IsDots() const
{
    const std::string& name = Current().name;
    return name == "." || name == "..";
}

BOOL CFileFind::IsReadOnly() const
{
    return MatchesMask(FILE_ATTRIBUTE_READONLY);
}

BOOL CFileFind::IsHidden() const
{
    return MatchesMask(FILE_ATTRIBUTE_HIDDEN);
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    return (Current().attributes & dwMask) != 0;
}

BOOL CFileFind::GetLastWriteTime(std::time_t& refTime) const
{
    refTime = Current().lastWrite;
    return TRUE;
}
