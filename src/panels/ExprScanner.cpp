#include "panels/ExprScanner.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <locale.h>
#include <wctype.h>

#include "platform/base/TextCase.h"

namespace {

// The code point that starts at p and its length in bytes; a byte that starts no valid UTF-8
// sequence is one character of its own that is no letter.
char32_t DecodeAt(const char* p, int& nLength)
{
    const auto byte = [p](int i) { return static_cast<unsigned char>(p[i]); };
    const unsigned char b0 = byte(0);
    nLength = 1;
    if (b0 < 0x80)
        return b0;
    int nMore = 0;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        nMore = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        nMore = 2;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        nMore = 3;
        cp = b0 & 0x07;
    } else {
        return U'\uFFFD';
    }
    for (int i = 1; i <= nMore; ++i) {
        if (!IsUtf8Continuation(byte(i)))   // the terminating zero ends a cut sequence here
            return U'\uFFFD';
        cp = cp << 6 | (byte(i) & 0x3F);
    }
    nLength = 1 + nMore;
    return cp;
}

bool IsLetter(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
    // The letters of every script, from the C library's Unicode classification; an object of
    // its own so no program-wide locale setting comes into it.
    static const locale_t s_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return cp != U'\uFFFD' && s_utf8 && iswalpha_l(static_cast<wint_t>(cp), s_utf8);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The value of c as a digit of nBase, or -1.
int DigitValue(char c, int nBase)
{
    int n = -1;
    if (IsDigit(c))
        n = c - '0';
    else if (c >= 'a' && c <= 'f')
        n = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        n = c - 'A' + 10;
    return n < nBase ? n : -1;
}

int Characters(const char* pFrom, const char* pTo)
{
    int n = 0;
    for (const char* p = pFrom; p < pTo; ++p)
        n += !IsUtf8Continuation(static_cast<unsigned char>(*p));
    return n;
}

}  // namespace

CExprScanner::CExprScanner(const char* pszText)
    : m_pStart(pszText ? pszText : ""), m_pCurrent(m_pStart), m_pCounted(m_pStart)
{
}

const ExprToken& CExprScanner::Look()
{
    if (!m_bLooked) {
        SkipSpace(m_pCurrent);
        ScanToken();
        m_bLooked = true;
    }
    return m_token;
}

void CExprScanner::Consume()
{
    Look();
    if (m_pTokenEnd)
        m_pCurrent = m_pTokenEnd;
    SkipSpace(m_pCurrent);
    m_token = ExprToken{};
    m_pTokenEnd = nullptr;
    m_bLooked = false;
}

void CExprScanner::Restart()
{
    m_pCurrent = m_pStart;
    m_token = ExprToken{};
    m_pTokenEnd = nullptr;
    m_bLooked = false;
}

bool CExprScanner::IsAtEnd()
{
    Look();
    return *m_pCurrent == '\0';
}

int CExprScanner::CharactersUpTo(const char* p) const
{
    // Every level of a failed parse reports where it stopped: count on from the last answer.
    if (p < m_pCounted) {
        m_pCounted = m_pStart;
        m_nCounted = 0;
    }
    m_nCounted += Characters(m_pCounted, p);
    m_pCounted = p;
    return m_nCounted;
}

int CExprScanner::GetPosition() const
{
    return CharactersUpTo(m_pCurrent);
}

int CExprScanner::GetTokenEnd() const
{
    return m_pTokenEnd ? CharactersUpTo(m_pTokenEnd) : -1;
}

void CExprScanner::SkipSpace(const char*& p) const
{
    while (IsSpace(*p))
        ++p;
}

void CExprScanner::ScanToken()
{
    m_token = ExprToken{};
    m_pTokenEnd = nullptr;
    const char* p = m_pCurrent;
    if (*p == '\0')
        return;

    int nLength = 0;
    if (*p == '_' || IsLetter(DecodeAt(p, nLength))) {
        const char* pEnd = p;
        for (int nChars = 0; nChars < kMaxNameCharacters; ++nChars) {
            if (*pEnd == '_' || IsDigit(*pEnd)) {
                ++pEnd;
            } else if (*pEnd != '\0' && IsLetter(DecodeAt(pEnd, nLength))) {
                pEnd += nLength;
            } else {
                break;
            }
        }
        m_token.nKind = kTokenIdentifier;
        m_token.strText = std::string_view(p, static_cast<size_t>(pEnd - p));
        m_pTokenEnd = pEnd;
        return;
    }
    if (IsDigit(*p) || *p == '$' || *p == '#') {
        ScanNumber();
        return;
    }

    static constexpr std::string_view kSingles = ":?~()-+*/%^";
    static constexpr std::string_view kPairStarts = "!><&|=";
    static constexpr std::string_view kPairs[] = {"==", "!=", "&&", "||", ">>", ">=", "<<", "<="};
    if (kSingles.find(*p) != std::string_view::npos) {
        m_token.nKind = kTokenOperator;
        m_token.nOperator = ExprOperatorCode(*p);
        m_pTokenEnd = p + 1;
    } else if (kPairStarts.find(*p) != std::string_view::npos) {
        m_token.nKind = kTokenOperator;
        m_token.nOperator = ExprOperatorCode(*p);
        m_pTokenEnd = p + 1;
        for (std::string_view pair : kPairs) {
            if (pair[0] == p[0] && pair[1] == p[1]) {
                m_token.nOperator = ExprOperatorCode(p[0], p[1]);
                m_pTokenEnd = p + 2;
            }
        }
    }
}

void CExprScanner::ScanNumber()
{
    const char* p = m_pCurrent;
    int nBase = 10;
    bool bPrefix = true;
    if (*p == '$' || *p == '#') {
        nBase = 16;
        p += 1;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        nBase = 16;
        p += 2;
    } else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) {
        nBase = 2;
        p += 2;
    } else {
        bPrefix = false;
    }

    // After a prefix, white space and one sign may come before the digits ($-1F is -31).
    const char* pDigits = p;
    bool bNegative = false;
    if (bPrefix) {
        SkipSpace(pDigits);
        if (*pDigits == '-' || *pDigits == '+') {
            bNegative = *pDigits == '-';
            ++pDigits;
        }
    }
    int64_t nMagnitude = 0;
    const char* pEnd = pDigits;
    for (int nDigit; (nDigit = DigitValue(*pEnd, nBase)) >= 0; ++pEnd) {
        // Saturates: past 2^31 the value is clamped below, whatever digits follow.
        nMagnitude = std::min<int64_t>(nMagnitude * nBase + nDigit, int64_t{1} << 32);
    }
    m_token.nKind = kTokenNumber;
    if (pEnd == pDigits) {
        m_token.nValue = 0;   // a prefix without digits: only the prefix is read
        m_pTokenEnd = p;
        return;
    }
    const int64_t nSigned = bNegative ? -nMagnitude : nMagnitude;
    m_token.nValue = static_cast<int>(std::clamp<int64_t>(nSigned, INT_MIN, INT_MAX));
    m_pTokenEnd = pEnd;
}
