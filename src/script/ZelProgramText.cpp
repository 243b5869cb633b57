/*
 * Cuts a script text into top-level expressions, one per call, with nPos carrying the place
 * between calls. Comments and line ends are dropped while copying. FALSE means nothing usable was
 * left: blank text warns only if bRequired is set, while text ending inside open parentheses warns
 * regardless.
 */
#include "script/ZelProgramText.h"

#include <cctype>
#include <cstring>

#include "platform/resources/Resources.h"
#include "script/ZelHost.h"
#include "script/resources.h"

namespace {

bool IsTextSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

void WarnById(UINT nId)
{
    const std::string* pText = GetResources().FindString(nId);
    GetZelHost()->WarningBox(pText ? pText->c_str() : "");
}

} // namespace

BOOL ReadZelTopLevelExpression(const char* pszText, size_t& nPos, BOOL bRequired,
                               std::string& strExpression)
{
    const size_t nLength = std::strlen(pszText);
    strExpression.clear();
    while (nPos < nLength && IsTextSpace(pszText[nPos]))
        ++nPos;
    // Kept as the lines are added, so a long program is read in one pass.
    long long nBalance = 0;
    bool bNonBlank = false;
    for (;;) {
        // The quote and comment states start afresh on each line; only nBalance and bNonBlank
        // carry over.
        bool bInString = false;
        bool bInComment = false;
        bool bLineFeed = false;
        size_t nAdded = 0;
        while (nPos < nLength) {
            const char c = pszText[nPos++];
            if (c == '\n') {
                bLineFeed = true;
                break;
            }
            if (c == '\r' || bInComment)
                continue;
            if (c == '"') {
                bInString = !bInString;
            } else if (c == ';' && !bInString) {
                bInComment = true;
                continue;
            }
            strExpression += c;
            ++nAdded;
            if (c == '(')
                ++nBalance;
            else if (c == ')')
                --nBalance;
            if (!IsTextSpace(c))
                bNonBlank = true;
        }
        if (!bLineFeed)
            break;
        if (nAdded == 0 && !strExpression.empty() && !IsTextSpace(strExpression.back()))
            strExpression += ' ';
        // Tested only at a line's end: "(do" leaves a balance of 1 and reading goes on, a later
        // "x)" brings it to 0 and ends the expression. Two calls on one line therefore come back
        // together.
        if (bNonBlank && nBalance <= 0)
            return TRUE;
    }
    if (!bNonBlank) {
        if (bRequired)
            WarnById(IDS_ZEL_UNEXPECTED_END);
        strExpression.clear();
        return FALSE;
    }
    if (nBalance <= 0)
        return TRUE;
    WarnById(IDS_ZEL_MISSING_PARENTHESES);
    strExpression.clear();
    return FALSE;
}
