/*
 * Puts hyphens into UTF-8 text at the break points of a libhyphen dictionary. A dictionary file is
 * first found from the setting and locale, then loaded; an object comes only from a successful
 * load. Text is cut into words, and each word is decoded, lower-cased and converted for the
 * pattern lookup, while the output is built from the original characters, so capitals survive. A
 * word that fails on the way comes back as it was. The text splitter knows no dictionary: its
 * caller hands it the function that treats a word.
 */
#include "notation/LyricsHyphenator.h"

#include <hyphen.h>
#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Code points of UTF-8 text; a broken sequence gives an empty result.
std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow: 0xD0 >> 5 is 6, so one; 0xE2 >> 4 is 14, so
        // two; 0xF0 >> 3 is 30, so three. A continuation byte in lead position gives -1, and the
        // size test below refuses a sequence cut off by the end.
        const int nMore = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (nMore < 0 || i + static_cast<size_t>(nMore) >= text.size())
            return {};
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three following bytes. For 0xD0 0x9F that is 0x10, then 0x10 << 6 | 0x1F = 0x41F.
        char32_t code = nMore == 0 ? c : c & (0x3F >> nMore);
        for (int k = 1; k <= nMore; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return {};
            code = (code << 6) | (next & 0x3F);
        }
        out += code;
        i += static_cast<size_t>(nMore) + 1;
    }
    return out;
}

// The reverse of the decoding: 0x41F lies below 0x800 and gives 0xC0 | 0x10 = 0xD0 and 0x80 | 0x1F
// = 0x9F.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The patterns are lower case: the Latin, Latin-1 and Cyrillic capitals are folded.
char32_t FoldCase(char32_t c)
{
    // Each code point folds to exactly one other, so the folded word has as many characters as the
    // original and the two can be walked together. 0xD7 is the multiplication sign, which has no
    // lower case.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

// The text in the character set cset; false when a character has no place in it.
bool ConvertFromUtf8(const std::string& text, const char* pszCharSet, std::string& out)
{
    iconv_t cd = iconv_open(pszCharSet, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string in = text;
    // Room for four bytes per input byte; should a character set need more, iconv reports an error
    // and the conversion counts as failed.
    out.assign(text.size() * 4 + 4, '\0');
    char* pIn = in.data();
    size_t nIn = in.size();
    char* pOut = out.data();
    size_t nOut = out.size();
    const bool bDone = iconv(cd, &pIn, &nIn, &pOut, &nOut) != static_cast<size_t>(-1) && nIn == 0;
    iconv_close(cd);
    // iconv lowers nOut by what it writes, so this cuts the buffer to the converted bytes.
    out.resize(out.size() - nOut);
    return bDone;
}

// The dictionary name's language part, "ru" of "hyph_ru_RU.dic".
std::string LanguageOf(const std::string& strName)
{
    return strName.substr(0, strName.find_first_of("_.-@"));
}

// In a folder: hyph_<locale>.dic, else one of the locale's language, else English.
std::string FindInFolder(const std::filesystem::path& folder, const std::string& strLocale)
{
    // Drops encoding and modifier: "ru_RU.UTF-8" becomes "ru_RU".
    const std::string strFull = strLocale.substr(0, strLocale.find_first_of(".@"));
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".dic" && entry.path().filename().string().rfind("hyph_", 0) == 0)
            names.push_back(entry.path().filename().string().substr(5));
    // A directory is listed in no fixed order; sorting makes the choice among several dictionaries
    // of one language repeatable.
    std::sort(names.begin(), names.end());
    // For "de_AT" with only de_CH and de_DE present, the full name matches nothing, then "de"
    // takes de_CH as the first of its language. An empty locale goes straight on to English.
    for (const std::string& strWanted : {strFull, LanguageOf(strFull), std::string("en_US"), std::string("en")}) {
        if (strWanted.empty())
            continue;
        for (const std::string& strName : names)
            if (strName == strWanted + ".dic")
                return (folder / ("hyph_" + strName)).string();
        for (const std::string& strName : names)
            if (LanguageOf(strName) == strWanted)
                return (folder / ("hyph_" + strName)).string();
    }
    return {};
}

}  // namespace

// Private and called only by Load with a dictionary that loaded, so the methods use m_pDict
// without testing it.
CLyricsHyphenator::CLyricsHyphenator(_HyphenDict* pDict) : m_pDict(pDict) {}

CLyricsHyphenator::~CLyricsHyphenator()
{
    hnj_hyphen_free(m_pDict);
}

std::string CLyricsHyphenator::FindDictionary(const std::string& strSetting, const std::string& strLocale)
{
    // A setting that names a file is taken whatever the locale; only a folder is searched by it. A
    // path that is neither gives an empty string, which Load turns into null.
    const std::filesystem::path path(strSetting.empty() ? std::string(kInstalledHyphenDir) : strSetting);
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return FindInFolder(path, strLocale);
    return std::filesystem::is_regular_file(path, error) ? path.string() : std::string();
}

std::unique_ptr<CLyricsHyphenator> CLyricsHyphenator::Load(const std::string& strPath)
{
    HyphenDict* pDict = strPath.empty() ? nullptr : hnj_hyphen_load(strPath.c_str());
    if (!pDict)
        return nullptr;
    return std::unique_ptr<CLyricsHyphenator>(new CLyricsHyphenator(pDict));
}

std::string CLyricsHyphenator::HyphenateWord(std::string_view word) const
{
    const std::u32string chars = DecodeUtf8(word);
    if (chars.empty())
        return std::string(word);
    std::string folded;
    for (char32_t c : chars)
        AppendUtf8(folded, FoldCase(c));
    // For a dictionary that is not UTF-8 the converted word must have one byte per character,
    // because the output loop then steps through both together. Any other length returns the word
    // unchanged.
    std::string converted;
    if (m_pDict->utf8)
        converted = folded;
    else if (!ConvertFromUtf8(folded, m_pDict->cset, converted) || converted.size() != chars.size())
        return std::string(word);
    // libhyphen wants a buffer five bytes longer than the word.
    std::vector<char> hyphens(converted.size() + 5, '0');
    char** ppRep = nullptr;
    int* pPos = nullptr;
    int* pCut = nullptr;
    const int nLeft = m_pDict->lhmin > 0 ? m_pDict->lhmin : 2;
    const int nRight = m_pDict->rhmin > 0 ? m_pDict->rhmin : 2;
    const int nResult = hnj_hyphen_hyphenate3(m_pDict, converted.c_str(), static_cast<int>(converted.size()),
                                              hyphens.data(), nullptr, &ppRep, &pPos, &pCut, nLeft, nRight, 0, 0);
    // The library may allocate replacement spellings for breaks that change letters. They are not
    // used here, but they are released before the result is checked, so a failure does not leak
    // them.
    if (ppRep) {
        for (size_t i = 0; i < converted.size(); ++i)
            std::free(ppRep[i]);
        std::free(ppRep);
    }
    std::free(pPos);
    std::free(pCut);
    if (nResult != 0)
        return std::string(word);
    // A break after byte i of the converted word: after character i of a one-byte set, after
    // the character whose last byte it is in UTF-8.
    std::string out;
    size_t nChar = 0;
    for (size_t i = 0; i < converted.size(); ++i) {
        const bool bLastByte = !m_pDict->utf8 || i + 1 == converted.size() ||
                               (static_cast<unsigned char>(converted[i + 1]) & 0xC0) != 0x80;
        if (!bLastByte)
            continue;
        // Takes the original character, not the folded one; nChar then counts the characters
        // already written.
        AppendUtf8(out, chars[nChar++]);
        // An odd digit marks a break, and the low bit of '1' (0x31) is set just as in the number.
        // The second test keeps a hyphen from following the last character.
        if ((hyphens[i] & 1) && nChar < chars.size())
            out += '-';
    }
    return out;
}

std::string HyphenateText(std::string_view text, const std::function<std::string(std::string_view)>& hyphenateWord)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (std::string_view("\t\n\r ,.").find(text[i]) != std::string_view::npos) {
            out += text[i++];
            continue;
        }
        // A word, or its next 64 characters (a character's continuation bytes stay with it).
        size_t nEnd = i;
        size_t nChars = 0;
        // The character at i is no separator, so at least one character is taken and the outer
        // loop moves on. A run of 150 characters goes as 64, 64 and 22, joined again without a
        // hyphen of their own.
        while (nEnd < text.size() && nChars < kMaxHyphenatedWord &&
               std::string_view("\t\n\r ,.").find(text[nEnd]) == std::string_view::npos) {
            ++nEnd;
            while (nEnd < text.size() && (static_cast<unsigned char>(text[nEnd]) & 0xC0) == 0x80)
                ++nEnd;
            ++nChars;
        }
        out += hyphenateWord(text.substr(i, nEnd - i));
        i = nEnd;
    }
    return out;
}
