#pragma once
// Hyphenation of the lyrics view's text through libhyphen and a pattern dictionary (Debian's
// hyphen-* packages). The "HyphenDir" setting names a dictionary file or a folder of them,
// never a library to load; empty means the installed dictionaries. In a folder the dictionary
// of the user's locale is taken, else an English one. Words are converted to the dictionary's
// character set for the patterns and back; the text stays UTF-8.
// Thread: any; one object per caller (libhyphen's dictionary is read-only once loaded).
// Ownership: the object owns its loaded dictionary.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct _HyphenDict;

// Where the installed dictionaries are.
constexpr char kInstalledHyphenDir[] = "/usr/share/hyphen";
// The longest piece of a word that is hyphenated at once, in characters.
constexpr size_t kMaxHyphenatedWord = 64;

class CLyricsHyphenator
{
public:
    ~CLyricsHyphenator();
    CLyricsHyphenator(const CLyricsHyphenator&) = delete;
    CLyricsHyphenator& operator=(const CLyricsHyphenator&) = delete;

    // The dictionary file the setting names for the locale ("ru_RU.UTF-8", "en", ...); empty
    // when none is found.
    static std::string FindDictionary(const std::string& strSetting, const std::string& strLocale);
    // Null when the file cannot be loaded as a dictionary.
    static std::unique_ptr<CLyricsHyphenator> Load(const std::string& strPath);

    // The word with "-" at its break points; unchanged when it has none or cannot be converted
    // to the dictionary's character set.
    std::string HyphenateWord(std::string_view word) const;

private:
    explicit CLyricsHyphenator(_HyphenDict* pDict);

    _HyphenDict* m_pDict;   // owned
};

// The text with every word hyphenated by hyphenateWord: words end at tab, line feed, carriage
// return, space, comma and full stop, which are copied unchanged; a word longer than 64
// characters goes in 64-character pieces.
std::string HyphenateText(std::string_view text, const std::function<std::string(std::string_view)>& hyphenateWord);
