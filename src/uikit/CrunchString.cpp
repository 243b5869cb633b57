/*
 * Builds the shortened name once, in the constructor, by walking the source byte by byte; the
 * getters then only hand out the two stored strings.
 */
#include "uikit/CrunchString.h"

#include <string>

namespace {

// ASCII only: the locale must not change how a bank name is shortened.
unsigned char ToUpperAscii(unsigned char ch)
{
    return ch >= 'a' && ch <= 'z' ? static_cast<unsigned char>(ch - 'a' + 'A') : ch;
}

unsigned char ToLowerAscii(unsigned char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

} // namespace

CCrunchString::CCrunchString(const CString& strSource)
    : m_strSource(strSource)
{
    const std::string& src = m_strSource.str();
    std::string out;
    out.reserve(src.size());
    for (size_t n = 0; n < src.size(); ++n) {
        const auto ch = static_cast<unsigned char>(src[n]);
        // Looks back in the source, not in the output, so a blank that was dropped still starts a
        // new word.
        const bool bAfterBlank = n > 0 && src[n - 1] == ' ';
        if (ch == ' ') {
            if (bAfterBlank)
                out += ' ';
        } else if (ch < 'A') {
            // Digits and most punctuation pass unchanged and start no word: "a-b" becomes "A-b".
            out += static_cast<char>(ch);
        } else if (n == 0 || bAfterBlank || (ch >= 'A' && ch <= 'Z')) {
            out += static_cast<char>(ToUpperAscii(ch));
        } else {
            out += static_cast<char>(ToLowerAscii(ch));
        }
    }
    m_strCrunched = CString(out.c_str());
}
