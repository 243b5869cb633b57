/*
 * Holds text that the user edits as text: plain strings, lyrics whose line breaks show as a mark,
 * and byte strings written in hex. CPropHexText::Parse is the one reader for bytes: it calls
 * ResetCheck, then CheckByte after each byte and CheckEnd after the last, and CPropSysx supplies
 * its own versions of these to add and verify the F0 and F7 around a message. Lengths of plain
 * text and lyrics are limited in characters, not bytes. A refused text leaves the stored value as
 * it was.
 */
#include "uikit/PropText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/PlainNumber.h"
#include "platform/base/TextCase.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/PropertySupport.h"

namespace {

// The lyric line-break mark, U+00B6 in UTF-8.
constexpr const char* kLineBreakMark = "\xC2\xB6";
// Must match the byte length of the mark above; the lyric parser compares and skips by it.
constexpr size_t kLineBreakMarkLength = 2;

// Counts the bytes that start a character, so a two-byte letter such as "é" counts once.
size_t CharacterCount(const char* pszText)
{
    size_t n = 0;
    for (const char* p = pszText; *p; ++p)
        n += IsUtf8Continuation(static_cast<unsigned char>(*p)) ? 0 : 1;
    return n;
}

bool IsJapaneseInterface()
{
    return GetInterfaceLanguageCode() == kLanguageJapanese;
}

// Whether the interface and the text editors both use Shift-JIS, whose pilcrow a Japanese
// interface shows for line breaks.
bool BothShiftJis()
{
    return GetInterfaceCharSet() == kShiftJisCharSet && GetTextCharSet() == kShiftJisCharSet;
}

std::string ReplaceAll(std::string strText, const std::string& strOld, const std::string& strNew)
{
    // The search goes on behind the inserted text, so a replacement that contains the old string
    // is not replaced again. The old string must not be empty, or it would match at every
    // position.
    for (size_t nAt = strText.find(strOld); nAt != std::string::npos; nAt = strText.find(strOld, nAt + strNew.size()))
        strText.replace(nAt, strOld.size(), strNew);
    return strText;
}

bool IsHexBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

constexpr BYTE kSysxStart = 0xF0;
constexpr BYTE kSysxEnd = 0xF7;

} // namespace

// CPropText

std::unique_ptr<CProperty> CPropText::Clone() const
{
    return std::make_unique<CPropText>(*this);
}

BOOL CPropText::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropText*>(&other);
    if (!pOther)
        return FALSE;
    m_strText = pOther->m_strText;
    m_nMaxLength = pOther->m_nMaxLength;
    return TRUE;
}

void CPropText::GetValue(VARIANT& var) const
{
    SetVariantText(var, m_strText);
}

BOOL CPropText::SetValue(const VARIANT& var)
{
    VARIANT text;
    if (!VariantAs(var, VT_BSTR, text))
        return FALSE;
    const std::string strText = Utf8FromVariant(text);
    // The converted string belongs to this function and is freed before the length test, so that
    // the early return does not leak it.
    VariantClear(&text);
    if (CharacterCount(strText.c_str()) > m_nMaxLength)
        return FALSE;
    m_strText = strText;
    return TRUE;
}

BOOL CPropText::IsValidChar(int) const
{
    return TRUE;
}

void CPropText::Format(CString& text, CSeq*) const
{
    text = m_strText;
}

BOOL CPropText::Parse(const char* pszText, CSeq*)
{
    if (CharacterCount(pszText) > m_nMaxLength)
        return FALSE;
    m_strText = pszText;
    return TRUE;
}

void CPropText::Nudge(int, CSeq*)
{
}

// CPropLyric

std::unique_ptr<CProperty> CPropLyric::Clone() const
{
    return std::make_unique<CPropLyric>(*this);
}

void CPropLyric::Format(CString& text, CSeq*) const
{
    // Parse uses the same condition to turn marks back into line feeds; the two must stay in step
    // or line breaks would not survive an edit.
    if (!IsJapaneseInterface() || BothShiftJis())
        text = ReplaceAll(m_strText.str(), "\n", kLineBreakMark);
    else
        text = m_strText;
}

BOOL CPropLyric::Parse(const char* pszText, CSeq*)
{
    // Measured on the text as typed. Swapping marks for line feeds does not change the count, as
    // each is one character.
    if (CharacterCount(pszText) > m_nMaxLength)
        return FALSE;
    std::string strText = pszText;
    // A Japanese interface in Shift-JIS whose text editors use another character set matches
    // neither branch, and the text is stored as typed.
    if (!IsJapaneseInterface() || BothShiftJis()) {
        strText = ReplaceAll(strText, kLineBreakMark, "\n");
    } else if (GetInterfaceCharSet() != kShiftJisCharSet) {
        // One pass: a mark becomes a line feed, a space is dropped, and the character that
        // moves into a dropped space's place is passed over, so of two spaces the second stays.
        std::string strOut;
        // For example, "a b" becomes "ab", while "a  b" with two spaces becomes "a b".
        for (size_t i = 0; i < strText.size(); ++i) {
            if (strText.compare(i, kLineBreakMarkLength, kLineBreakMark) == 0) {
                strOut += '\n';
                // The loop's own increment supplies the last step past the mark.
                i += kLineBreakMarkLength - 1;
            } else if (strText[i] == ' ') {
                // A space at the very end has nothing after it; the index reaches the size and the
                // loop ends.
                if (++i < strText.size()) {
                    // The passed-over character, whole (a mark stays a mark).
                    size_t nEnd = i + 1;
                    while (nEnd < strText.size() && IsUtf8Continuation(static_cast<unsigned char>(strText[nEnd])))
                        ++nEnd;
                    strOut.append(strText, i, nEnd - i);
                    i = nEnd - 1;
                }
            } else {
                strOut += strText[i];
            }
        }
        strText = strOut;
    }
    m_strText = strText;
    return TRUE;
}

// CPropHexText

CPropHexText::CPropHexText(int nCount, const BYTE* pBytes)
{
    SetBytes(pBytes, nCount);
}

std::unique_ptr<CProperty> CPropHexText::Clone() const
{
    return std::make_unique<CPropHexText>(*this);
}

BOOL CPropHexText::Assign(const CProperty& other)
{
    const auto* pOther = dynamic_cast<const CPropHexText*>(&other);
    if (!pOther)
        return FALSE;
    m_nCount = pOther->m_nCount;
    m_bytes = pOther->m_bytes;
    return TRUE;
}

void CPropHexText::GetValue(VARIANT& var) const
{
    CString text;
    Format(text, nullptr);
    SetVariantText(var, text);
}

BOOL CPropHexText::SetValue(const VARIANT& var)
{
    VARIANT text;
    if (!VariantAs(var, VT_BSTR, text))
        return FALSE;
    const std::string strText = Utf8FromVariant(text);
    VariantClear(&text);
    // Goes through Parse, so a variant has to pass the same byte checks as typed text.
    return Parse(strText.c_str(), nullptr);
}

BOOL CPropHexText::IsValidChar(int) const
{
    return TRUE;
}

void CPropHexText::Format(CString& text, CSeq*) const
{
    text.Empty();
    for (int i = 0; i < m_nCount; ++i)
        text.AppendFormat(i == 0 ? "%02X" : " %02X", m_bytes[i]);
}

BOOL CPropHexText::Parse(const char* pszText, CSeq*)
{
    // Bytes are collected here and copied to the members only after all checks pass.
    std::array<BYTE, kMaxBytes> bytes{};
    int nCount = 0;
    ResetCheck();
    const char* p = pszText;
    // Reading stops once the array is full; text beyond that is not examined.
    while (nCount < kMaxBytes) {
        while (IsHexBlank(*p))
            ++p;
        if (!*p)
            break;
        unsigned nByte = 0;
        for (; *p && !IsHexBlank(*p); ++p) {
            const int nDigit = HexDigitValue(*p);
            if (nDigit < 0)
                return FALSE;
            // Only the low eight bits are kept, so a run of more than two digits yields its last
            // two: "123" gives 23.
            nByte = ((nByte << 4) + static_cast<unsigned>(nDigit)) & 0xFF;
        }
        bytes[nCount] = static_cast<BYTE>(nByte);
        // The count is passed by reference: the check may insert a byte and move the count on, and
        // the increment below then steps past the byte just read.
        if (!CheckByte(bytes.data(), nCount))
            return FALSE;
        ++nCount;
    }
    if (!CheckEnd(bytes.data(), nCount))
        return FALSE;
    m_nCount = nCount;
    m_bytes = bytes;
    return TRUE;
}

void CPropHexText::Nudge(int, CSeq*)
{
}

void CPropHexText::SetBytes(const BYTE* pBytes, int nCount)
{
    m_nCount = std::clamp(nCount, 0, kMaxBytes);
    m_bytes.fill(0);
    // A null pointer keeps the requested count, limited to the array, with all bytes zero.
    if (pBytes)
        std::copy(pBytes, pBytes + m_nCount, m_bytes.begin());
}

BOOL CPropHexText::CheckByte(BYTE*, int&)
{
    return TRUE;
}

BOOL CPropHexText::CheckEnd(BYTE*, int&)
{
    return TRUE;
}

// CPropSysx

std::unique_ptr<CProperty> CPropSysx::Clone() const
{
    return std::make_unique<CPropSysx>(*this);
}

void CPropSysx::ResetCheck()
{
    // The counts belong to a single parse; left over from an earlier one they would make a good
    // message fail in CheckEnd.
    m_nF0Count = 0;
    m_nF7Count = 0;
}

BOOL CPropSysx::CheckByte(BYTE* pBytes, int& nCount)
{
    if (nCount == 0 && pBytes[0] != kSysxStart) {
        // The F0 put in front counts as one, so a second F0 in the text is still refused.
        pBytes[1] = pBytes[0];
        pBytes[0] = kSysxStart;
        ++m_nF0Count;
        // Points at the byte that was moved up, so the tests below examine it and not the inserted
        // F0. For the text "43 10" the array holds F0 43 after the first byte, and the message
        // ends as F0 43 10 F7.
        nCount = 1;
    }
    const BYTE byte = pBytes[nCount];
    // Start and end bytes are only counted here, wherever they stand; CheckEnd judges them. In
    // strict mode other bytes must be below 80 hex.
    if (byte == kSysxStart)
        ++m_nF0Count;
    else if (byte == kSysxEnd)
        ++m_nF7Count;
    else if (m_bStrict && byte >= 0x80)
        return FALSE;
    return TRUE;
}

BOOL CPropSysx::CheckEnd(BYTE* pBytes, int& nCount)
{
    // A missing F7 is added only if there is room. A full array without one is left alone and
    // refused by the test below.
    if (nCount >= 1 && pBytes[nCount - 1] != kSysxEnd && nCount < kMaxBytes) {
        pBytes[nCount++] = kSysxEnd;
        ++m_nF7Count;
    }
    // No bytes at all is accepted, so the message can be cleared.
    if (nCount == 0)
        return TRUE;
    // With F0 first, F7 last and at most one of each, neither can occur inside: "F0 43 F0" gains
    // an F7 but is refused for its second F0.
    return pBytes[0] == kSysxStart && pBytes[nCount - 1] == kSysxEnd && m_nF0Count <= 1 && m_nF7Count <= 1;
}
