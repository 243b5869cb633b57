/*
 * Implements CString over a single std::string, m_str, with positions and lengths in bytes.
 * Methods that take a set of characters walk the text with CharLength and test each whole
 * character with InCharSet, while the single-char overloads work on bytes. Case changes are left
 * to the TextCase functions. Pointer arguments mostly pass through ViewOf, which turns null into
 * empty text, and positions outside the text are clamped, ignored or answered with -1 or a zero
 * byte.
 */
#include "platform/base/CString.h"

#include "platform/base/TextCase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Length in bytes of the character starting at pos: a well-formed UTF-8 sequence, or one byte
// for anything else, so that character-wise walks pass invalid bytes through one at a time.
size_t CharLength(std::string_view s, size_t pos)
{
    // Needs pos < s.size(). The lead byte gives the length: "Г" is D0 93, so 2. C0, C1 and F5 to
    // FF begin no valid sequence and count as one byte, as does a stray continuation byte.
    const unsigned char b = static_cast<unsigned char>(s[pos]);
    size_t n = 1;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4;
    // A sequence cut off by the end counts as one byte, so pos plus the result never passes the
    // end and callers can advance by it unchecked.
    if (pos + n > s.size())
        return 1;
    for (size_t k = 1; k < n; ++k) {
        if (!IsUtf8Continuation(static_cast<unsigned char>(s[pos + k])))
            return 1;
    }
    return n;
}

// Whether the character ch (one whole character as CharLength cut it) is one of the characters
// of set, compared character by character so a Cyrillic letter never matches half of another.
bool InCharSet(std::string_view ch, std::string_view set)
{
    // "А" (D0 90) and "Г" (D0 93) share their first byte, so a byte-wise search would confuse
    // them. An empty set matches nothing.
    for (size_t pos = 0; pos < set.size();) {
        const size_t n = CharLength(set, pos);
        if (set.substr(pos, n) == ch)
            return true;
        pos += n;
    }
    return false;
}

// Building a string_view from a null pointer is undefined, hence the test.
std::string_view ViewOf(const char* psz) { return psz ? std::string_view(psz) : std::string_view(); }

int Sign(int n) { return (n > 0) - (n < 0); }

// A fixed ASCII list, independent of the locale; no byte of a multi-byte UTF-8 letter is in it, so
// trimming cannot split one.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

CString::CString(const char* psz)
    : m_str(ViewOf(psz))
{
}

CString::CString(const char* pch, int nLength)
{
    // Copies exactly nLength bytes, zero bytes included, so the caller must supply that many.
    if (pch && nLength > 0)
        m_str.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(static_cast<size_t>(nRepeat), ch);
}

char CString::GetAt(int nIndex) const
{
    // The position just past the end also yields the zero byte, so a loop that stops at zero
    // works.
    if (nIndex < 0 || nIndex >= GetLength())
        return '\0';
    return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch)
{
    // Replaces one byte and never grows the text; a position outside is ignored.
    if (nIndex >= 0 && nIndex < GetLength())
        m_str[static_cast<size_t>(nIndex)] = ch;
}

CString& CString::operator=(const char* psz)
{
    m_str.assign(ViewOf(psz));
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& other)
{
    m_str += other.m_str;
    return *this;
}

CString& CString::operator+=(const char* psz)
{
    m_str += ViewOf(psz);
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_str += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
CString operator+(const CString& a, const char* b) { return CString(a.m_str + std::string(ViewOf(b))); }
CString operator+(const char* a, const CString& b) { return CString(std::string(ViewOf(a)) + b.m_str); }
CString operator+(const CString& a, char b) { return CString(a.m_str + b); }
CString operator+(char a, const CString& b) { return CString(a + b.m_str); }

int CString::Compare(const char* psz) const
{
    // Bytes compare as unsigned values, so Cyrillic text sorts after ASCII. psz ends at its first
    // zero byte.
    return Sign(std::string_view(m_str).compare(ViewOf(psz)));
}

int CString::CompareNoCase(const char* psz) const
{
    return CompareLowerCaseUtf8(m_str, ViewOf(psz));
}

int CString::Collate(const char* psz) const
{
    // The order follows the process's LC_COLLATE locale; strcoll reads both texts only up to their
    // first zero byte.
    return Sign(std::strcoll(m_str.c_str(), psz ? psz : ""));
}

int CString::CollateNoCase(const char* psz) const
{
    return Sign(std::strcoll(LowerCaseUtf8(m_str).c_str(), LowerCaseUtf8(ViewOf(psz)).c_str()));
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    const long long len = GetLength();
    // On "abcdef", Mid(4, 10) gives "ef". A negative start becomes 0 without shortening the count,
    // so Mid(-2, 3) gives "abc".
    const long long first = std::clamp<long long>(nFirst, 0, len);
    const long long count = std::clamp<long long>(nCount, 0, len - first);
    return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int nCount) const
{
    const int count = std::clamp(nCount, 0, GetLength());
    return CString(m_str.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int nCount) const
{
    const int count = std::clamp(nCount, 0, GetLength());
    // Counts bytes, so a cut can fall inside a multi-byte letter; Left and Mid behave alike.
    return CString(m_str.substr(m_str.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    // Keeps the leading run of characters from the set: "abcab" with "ab" gives "ab". A null set
    // gives empty text.
    const std::string_view set = ViewOf(pszCharSet);
    size_t pos = 0;
    while (pos < m_str.size()) {
        const size_t n = CharLength(m_str, pos);
        if (!InCharSet(std::string_view(m_str).substr(pos, n), set))
            break;
        pos += n;
    }
    return CString(m_str.substr(0, pos));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    const int pos = FindOneOf(pszCharSet);
    return pos < 0 ? *this : Left(pos);
}

void CString::MakeUpper()
{
    m_str = UpperCaseUtf8(m_str);
}

void CString::MakeLower()
{
    m_str = LowerCaseUtf8(m_str);
}

// Reverses characters, not bytes, so that multi-byte letters stay readable.
void CString::MakeReverse()
{
    std::string out;
    out.reserve(m_str.size());
    size_t end = m_str.size();
    std::vector<size_t> starts;
    // Character starts are found going forward, since CharLength needs the first byte of a
    // character. For "aГb" they are 0, 1 and 3; copying 3..4, 1..3 and 0..1 gives "bГa".
    for (size_t pos = 0; pos < m_str.size(); pos += CharLength(m_str, pos))
        starts.push_back(pos);
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        out.append(m_str, *it, end - *it);
        end = *it;
    }
    m_str = std::move(out);
}

int CString::Replace(char chOld, char chNew)
{
    // Equal characters report 0 even if the text contains them.
    if (chOld == chNew)
        return 0;
    int nCount = 0;
    for (char& c : m_str) {
        if (c == chOld) {
            c = chNew;
            ++nCount;
        }
    }
    return nCount;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    const std::string_view oldText = ViewOf(pszOld);
    // Empty text would match without moving from forward, and the loop below would never end.
    if (oldText.empty())
        return 0;
    const std::string_view newText = ViewOf(pszNew);
    // m_str stays unchanged until the end, so either argument may point into it.
    std::string out;
    int nCount = 0;
    size_t from = 0;
    for (size_t hit = m_str.find(oldText); hit != std::string::npos; hit = m_str.find(oldText, from)) {
        out.append(m_str, from, hit - from);
        out += newText;
        // The search resumes after the match, so inserted text is not searched again: replacing
        // "aa" with "b" in "aaa" gives "ba" and counts 1.
        from = hit + oldText.size();
        ++nCount;
    }
    if (nCount > 0) {
        out.append(m_str, from);
        m_str = std::move(out);
    }
    return nCount;
}

int CString::Remove(char ch)
{
    const size_t before = m_str.size();
    std::erase(m_str, ch);
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int nIndex, char ch)
{
    // A negative index inserts at the front and one past the end appends. The result is the new
    // length, not a position.
    m_str.insert(static_cast<size_t>(std::clamp(nIndex, 0, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz)
{
    m_str.insert(static_cast<size_t>(std::clamp(nIndex, 0, GetLength())), ViewOf(psz));
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    const long long len = GetLength();
    // Clamped as in Mid: on "abcdef", Delete(4, 5) removes only "ef".
    const long long first = std::clamp<long long>(nIndex, 0, len);
    const long long count = std::clamp<long long>(nCount, 0, len - first);
    m_str.erase(static_cast<size_t>(first), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::Trim()
{
    // Trimming the right end first leaves fewer bytes to move when the front is erased.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}

CString& CString::Trim(const char* pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

CString& CString::TrimLeft()
{
    const auto first = std::find_if_not(m_str.begin(), m_str.end(), IsSpace);
    m_str.erase(m_str.begin(), first);
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    // When the text holds nothing but chTarget the search gives npos; min turns that into the size
    // and everything is erased.
    m_str.erase(0, std::min(m_str.find_first_not_of(chTarget), m_str.size()));
    return *this;
}

CString& CString::TrimLeft(const char* pszTargets)
{
    // A null or empty set trims nothing; it does not fall back to white space.
    const std::string_view set = ViewOf(pszTargets);
    size_t pos = 0;
    while (pos < m_str.size()) {
        const size_t n = CharLength(m_str, pos);
        if (!InCharSet(std::string_view(m_str).substr(pos, n), set))
            break;
        pos += n;
    }
    m_str.erase(0, pos);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_str.empty() && IsSpace(m_str.back()))
        m_str.pop_back();
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    while (!m_str.empty() && m_str.back() == chTarget)
        m_str.pop_back();
    return *this;
}

CString& CString::TrimRight(const char* pszTargets)
{
    const std::string_view set = ViewOf(pszTargets);
    size_t keep = 0;                    // end of the last character that is not a target
    // Walks from the front because character borders cannot be cut reliably from the end. Trimming
    // "Г" from "aГbГ" sets keep to 1, then 4, and the erase leaves "aГb"; if every character is a
    // target, keep stays 0 and the text empties.
    for (size_t pos = 0; pos < m_str.size();) {
        const size_t n = CharLength(m_str, pos);
        if (!InCharSet(std::string_view(m_str).substr(pos, n), set))
            keep = pos + n;
        pos += n;
    }
    m_str.erase(keep);
    return *this;
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    const size_t pos = m_str.find(ch, static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* pszSub, int nStart) const
{
    // Unlike the char overload, a start equal to the length is accepted, since empty text is found
    // there.
    if (nStart < 0 || nStart > GetLength())
        return -1;
    const size_t pos = m_str.find(ViewOf(pszSub), static_cast<size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    const size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* pszCharSet) const
{
    // Returns the offset of the first character of the text that is in the set, whatever the set's
    // order: "aГb" with "bГ" gives 1.
    const std::string_view set = ViewOf(pszCharSet);
    for (size_t pos = 0; pos < m_str.size();) {
        const size_t n = CharLength(m_str, pos);
        if (InCharSet(std::string_view(m_str).substr(pos, n), set))
            return static_cast<int>(pos);
        pos += n;
    }
    return -1;
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    if (!pszFormat) {
        m_str.clear();
        return;
    }
    // A va_list can be read only once, so the measuring pass uses a copy and args stays fresh for
    // the writing pass.
    va_list measure;
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, pszFormat, measure);
    va_end(measure);
    // A negative result is a formatting error; it leaves the text empty, as an empty result does.
    if (n <= 0) {
        m_str.clear();
        return;
    }
    // Written to a separate string, so an argument may point into this object's own text, as in
    // s.Format("%s!", s.c_str()).
    std::string out(static_cast<size_t>(n), '\0');
    // The extra byte is the terminator, which lands on the zero that std::string keeps after its
    // data.
    std::vsnprintf(out.data(), out.size() + 1, pszFormat, args);
    m_str = std::move(out);
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    CString tail;
    va_list args;
    va_start(args, pszFormat);
    tail.FormatV(pszFormat, args);
    va_end(args);
    m_str += tail.m_str;
}

char* CString::GetBuffer(int nMinBufLength)
{
    // Only grows, filling with zero bytes, so ReleaseBuffer(-1) still finds the old end if nothing
    // is written: "abc" after GetBuffer(10) returns to length 3. The pointer holds only until the
    // text next changes.
    if (nMinBufLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinBufLength));
    return m_str.data();
}

char* CString::GetBufferSetLength(int nNewLength)
{
    // Unlike GetBuffer this also shortens the text; a negative length counts as 0.
    m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // c_str() is always terminated, so strlen stops at the buffer's end even when every byte was
    // filled.
    size_t len = nNewLength < 0 ? std::strlen(m_str.c_str()) : static_cast<size_t>(nNewLength);
    m_str.resize(std::min(len, m_str.size()));
}

bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
// Goes through Compare, so a null pointer equals an empty string.
bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, const char* b) { return !(a == b); }
bool operator!=(const char* a, const CString& b) { return !(a == b); }
// Orders by bytes, as Compare does, without regard to case folding or locale.
bool operator<(const CString& a, const CString& b) { return a.str() < b.str(); }
bool operator>(const CString& a, const CString& b) { return a.str() > b.str(); }
bool operator<=(const CString& a, const CString& b) { return a.str() <= b.str(); }
bool operator>=(const CString& a, const CString& b) { return a.str() >= b.str(); }
