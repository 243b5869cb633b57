/*
 * Raises script errors as exceptions and formats a caught one, code and failing text, into the
 * message shown to the user.
 */
#include "script/ZelError.h"

#include <cstdio>

#include "platform/resources/Resources.h"
#include "script/resources.h"
#include "platform/base/TextCase.h"

namespace {

constexpr size_t kMaxMessage = 127;

// The first nMax bytes of str, shortened further so that no UTF-8 character is cut.
std::string CutToCharacters(const std::string& str, size_t nMax)
{
    return str.substr(0, Utf8PrefixLength(str, nMax));
}

} // namespace

void ThrowZelError(int nCode, const char* pszFailing)
{
    // The text is copied because it may point into a call frame that is popped while the error
    // unwinds.
    throw CZelError{nCode, pszFailing ? std::string(pszFailing) : std::string()};
}

std::string FormatZelErrorMessage(int nCode, const std::string& strFailing)
{
    if (!strFailing.empty() && nCode == kZelErrProgramError)
        return CutToCharacters(strFailing, kMaxMessage);
    const std::string* pText = (nCode >= 0 && nCode <= kZelErrLast)
                                   ? GetResources().FindString(IDS_ZEL_ERROR_FIRST + nCode)
                                   : nullptr;
    char szHead[160];
    // A long text may be cut inside a character at 159 bytes, but the final cut to 127 bytes drops
    // that part.
    std::snprintf(szHead, sizeof(szHead), "ZEL Error %03d:\n  %s", nCode,
                  pText ? pText->c_str() : "");
    std::string strMessage = szHead;
    if (!strFailing.empty())
        strMessage += "\n" + strFailing;
    return CutToCharacters(strMessage, kMaxMessage);
}
