/*
 * Tries ever shorter versions of the path, measuring each with the DC's font, and stops at the
 * first that fits. The work is done on a std::string copy, so the caller's buffer stays untouched
 * until Take writes the chosen text over it. Folders are given up first, then the end of the text.
 */
#include "foundation/ui/CompactPath.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/base/TextCase.h"

namespace {

bool Fits(CDC& dc, const std::string& text, int nWidth)
{
    return dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx <= nWidth;
}

// Replaces pszPath, which text is never longer than.
BOOL Take(LPTSTR pszPath, const std::string& text)
{
    std::memcpy(pszPath, text.c_str(), text.size() + 1);
    return TRUE;
}

// The byte length of text cut to at most nLength bytes without splitting a character.
std::size_t CutAt(const std::string& text, std::size_t nLength)
{
    return Utf8PrefixLength(text, nLength);
}

} // namespace

BOOL CompactPathToWidth(CDC* pDC, LPTSTR pszPath, int nWidth)
{
    if (!pDC || !pszPath)
        return FALSE;
    const std::string path = pszPath;
    if (Fits(*pDC, path, nWidth))
        return TRUE;
    std::vector<std::size_t> separators;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/')
            separators.push_back(i);
    }
    if (separators.empty())
        return FALSE;
    const std::string last = path.substr(separators.back());
    for (std::size_t n = 1; n <= separators.size(); ++n) {
        const std::string kept = n < separators.size() ? path.substr(0, separators[separators.size() - 1 - n] + 1) : std::string();
        const std::string candidate = kept + "..." + last;
        // The size test protects the caller's buffer, since "..." can outgrow the folder it
        // replaces: C:\a\b\...\name has two bytes more than C:\a\b\c\name and is passed over even
        // if narrow enough.
        if (candidate.size() <= path.size() && Fits(*pDC, candidate, nWidth))
            return Take(pszPath, candidate);
    }
    std::string text = path;
    while (text.size() > 31) {
        text = text.substr(0, CutAt(text, text.size() - 16)) + "...";
        if (Fits(*pDC, text, nWidth))
            return Take(pszPath, text);
    }
    return Take(pszPath, "...");
}
