#include "platform/base/NameFold.h"

namespace {

char32_t UpperCodePoint(char32_t cp)
{
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
        return cp - 0x20;                       // Latin-1: à..þ
    if (cp == 0xFF)
        return 0x178;                           // ÿ
    if (cp >= 0x430 && cp <= 0x44F)
        return cp - 0x20;                       // а..я
    if (cp >= 0x450 && cp <= 0x45F)
        return cp - 0x50;                       // ѐ..џ, among them ё
    const bool bOdd = (cp & 1) != 0;
    if (((cp >= 0x460 && cp <= 0x481) || (cp >= 0x48A && cp <= 0x4BF) || (cp >= 0x4D0 && cp <= 0x4FF))
        && bOdd)
        return cp - 1;                          // pairs with the capital first
    if (cp >= 0x4C1 && cp <= 0x4CE && !bOdd)
        return cp - 1;                          // pairs with the capital first, odd capitals
    if (cp == 0x4CF)
        return 0x4C0;                           // palochka
    return cp;
}

}

std::string FoldNameCase(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch >= 'a' && ch <= 'z') {
            folded += static_cast<char>(ch - 'a' + 'A');
            continue;
        }
        if (ch >= 0xC2 && ch <= 0xDF && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            if ((next & 0xC0) == 0x80) {
                const char32_t cp = UpperCodePoint(((ch & 0x1F) << 6) | (next & 0x3F));
                folded += static_cast<char>(0xC0 | (cp >> 6));
                folded += static_cast<char>(0x80 | (cp & 0x3F));
                ++i;
                continue;
            }
        }
        folded += static_cast<char>(ch);
    }
    return folded;
}

int CompareNamesNoCase(std::string_view a, std::string_view b)
{
    return FoldNameCase(a).compare(FoldNameCase(b));
}

bool NamesEqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNamesNoCase(a, b) == 0;
}

bool IsPlainText(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch < 0x80) {
            if ((ch < 0x20 && ch != '\t') || ch == 0x7F)
                return false;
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
