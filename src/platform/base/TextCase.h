#pragma once
// Letter case of UTF-8 text, shared by CString and the settings stores: case mapping,
// case-insensitive comparison of names (registry keys and values, INI sections and keys, file
// names met while resolving paths) and a check for readable text. Names are folded to upper
// case, as the registry itself compares and sorts them. Mapped: ASCII, Latin-1 letters and the
// Cyrillic block, which covers the Russian interface texts; every other byte stays as it is.
// Thread: free functions without state.
#include <algorithm>
#include <string>
#include <string_view>

// The UTF-8 text with the letters above in upper or lower case. Every mapping keeps the UTF-8
// length, so case operations never move positions; bytes that do not form a valid two-byte
// sequence are kept unchanged, so invalid text still compares byte for byte.
std::string UpperCaseUtf8(std::string_view text);
std::string LowerCaseUtf8(std::string_view text);

// Byte-wise comparison of the lower-case forms: <0, 0, >0.
int CompareLowerCaseUtf8(std::string_view a, std::string_view b);
// Byte-wise comparison of the folded forms: <0, 0, >0.
int CompareNamesNoCase(std::string_view a, std::string_view b);
bool NamesEqualNoCase(std::string_view a, std::string_view b);

// Whether b continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
inline bool IsUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }
// The length of text's first nMax bytes (all of it when shorter), shortened so that no UTF-8
// character is cut.
inline size_t Utf8PrefixLength(std::string_view text, size_t nMax)
{
    size_t n = std::min(text.size(), nMax);
    while (n > 0 && n < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[n])))
        --n;
    return n;
}

// The length in bytes of text's first nChars characters (all of it when it has fewer).
inline size_t Utf8CharactersLength(std::string_view text, size_t nChars)
{
    size_t n = 0;
    for (size_t nSeen = 0; n < text.size(); ++n) {
        if (!IsUtf8Continuation(static_cast<unsigned char>(text[n])) && nSeen++ == nChars)
            break;
    }
    return n;
}

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Whether text is one line of readable text as the settings files hold it: valid UTF-8
// without control characters other than tab.
bool IsPlainText(std::string_view text);
