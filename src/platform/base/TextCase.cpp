#include "platform/base/TextCase.h"

namespace {

// Case mapping of one code point. Covers ASCII, Latin-1 and the Cyrillic block, which is what
// the interface texts and the user's names use; every mapping keeps the UTF-8 length (two bytes
// stay two bytes), so case operations never move positions.
char32_t UpperOf(char32_t cp)
{
    if (cp >= 'a' && cp <= 'z')
        return cp - 0x20;
    if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) || (cp >= 0x430 && cp <= 0x44F))
        return cp - 0x20;
    if (cp == 0xFF)
        return 0x178;
    if (cp >= 0x450 && cp <= 0x45F)
        return cp - 0x50;
    // Historic and non-Russian Cyrillic letters come in upper/lower pairs.
    if (((cp >= 0x460 && cp <= 0x481) || (cp >= 0x48A && cp <= 0x4BF) || (cp >= 0x4D0 && cp <= 0x52F))
        && (cp & 1) == 1)
        return cp - 1;
    if (cp >= 0x4C1 && cp <= 0x4CE && (cp & 1) == 0)
        return cp - 1;
    if (cp == 0x4CF)
        return 0x4C0;
    return cp;
}

char32_t LowerOf(char32_t cp)
{
    if (cp >= 'A' && cp <= 'Z')
        return cp + 0x20;
    if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x410 && cp <= 0x42F))
        return cp + 0x20;
    if (cp == 0x178)
        return 0xFF;
    if (cp >= 0x400 && cp <= 0x40F)
        return cp + 0x50;
    if (((cp >= 0x460 && cp <= 0x481) || (cp >= 0x48A && cp <= 0x4BF) || (cp >= 0x4D0 && cp <= 0x52F))
        && (cp & 1) == 0)
        return cp + 1;
    if (cp >= 0x4C1 && cp <= 0x4CE && (cp & 1) == 1)
        return cp + 1;
    if (cp == 0x4C0)
        return 0x4CF;
    return cp;
}

// Reads text's bytes as MapCase maps them: every ASCII byte and every well-formed two-byte
// sequence through mapCp. Longer sequences and stray bytes come unchanged: their bytes are never
// lead bytes of a two-byte sequence, so walking byte by byte cannot misread them.
template <typename Map>
class CMappedBytes
{
public:
    CMappedBytes(std::string_view text, Map mapCp) : m_text(text), m_mapCp(mapCp) {}

    bool AtEnd() const { return !m_bSecondDue && m_nNext >= m_text.size(); }

    unsigned char Next()
    {
        if (m_bSecondDue) {
            m_bSecondDue = false;
            return m_second;
        }
        const unsigned char b = static_cast<unsigned char>(m_text[m_nNext]);
        if (b >= 0xC2 && b <= 0xDF && m_nNext + 1 < m_text.size()
            && IsUtf8Continuation(static_cast<unsigned char>(m_text[m_nNext + 1]))) {
            const char32_t cp = (char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(m_text[m_nNext + 1]) & 0x3F);
            const char32_t mapped = m_mapCp(cp);
            m_second = static_cast<unsigned char>(0x80 | (mapped & 0x3F));
            m_bSecondDue = true;
            m_nNext += 2;
            return static_cast<unsigned char>(0xC0 | (mapped >> 6));
        }
        ++m_nNext;
        return b < 0x80 ? static_cast<unsigned char>(m_mapCp(b)) : b;
    }

private:
    std::string_view m_text;
    Map m_mapCp;
    size_t m_nNext = 0;
    unsigned char m_second = 0;
    bool m_bSecondDue = false;
};

template <typename Map>
std::string MapCase(std::string_view in, Map mapCp)
{
    std::string out;
    out.reserve(in.size());
    for (CMappedBytes bytes(in, mapCp); !bytes.AtEnd();)
        out.push_back(static_cast<char>(bytes.Next()));
    return out;
}

// As comparing the two mapped copies byte by byte, without making them: names are compared far
// more often than they are shown.
template <typename Map>
int CompareMapped(std::string_view a, std::string_view b, Map mapCp)
{
    CMappedBytes bytesA(a, mapCp);
    CMappedBytes bytesB(b, mapCp);
    while (!bytesA.AtEnd() && !bytesB.AtEnd()) {
        const unsigned char chA = bytesA.Next();
        const unsigned char chB = bytesB.Next();
        if (chA != chB)
            return chA < chB ? -1 : 1;
    }
    return bytesA.AtEnd() ? (bytesB.AtEnd() ? 0 : -1) : 1;
}

}

std::string UpperCaseUtf8(std::string_view text) { return MapCase(text, UpperOf); }

std::string LowerCaseUtf8(std::string_view text) { return MapCase(text, LowerOf); }

int CompareLowerCaseUtf8(std::string_view a, std::string_view b) { return CompareMapped(a, b, LowerOf); }

int CompareNamesNoCase(std::string_view a, std::string_view b)
{
    return CompareMapped(a, b, UpperOf);
}

bool NamesEqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNamesNoCase(a, b) == 0;
}

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch < 0x80) {
            ++i;
            continue;
        }
        int nMore = 0;
        char32_t cp = 0;
        if (ch >= 0xC2 && ch <= 0xDF) {
            nMore = 1;
            cp = ch & 0x1F;
        } else if (ch >= 0xE0 && ch <= 0xEF) {
            nMore = 2;
            cp = ch & 0x0F;
        } else if (ch >= 0xF0 && ch <= 0xF4) {
            nMore = 3;
            cp = ch & 0x07;
        } else {
            return false;
        }
        if (i + nMore >= text.size())
            return false;
        for (int k = 1; k <= nMore; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past U+10FFFF.
        if ((nMore == 2 && cp < 0x800) || (nMore == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += nMore + 1;
    }
    return true;
}

bool IsPlainText(std::string_view text)
{
    for (const char ch : text) {
        if ((static_cast<unsigned char>(ch) < 0x20 && ch != '\t') || ch == 0x7F)
            return false;
    }
    return IsValidUtf8(text);
}
