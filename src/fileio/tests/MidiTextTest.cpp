/*
 * Tables of inputs and expected results check the text conversions between a MIDI file and a song:
 * line breaks, lyric syllables in both directions, and code page bytes to and from UTF-8. The code
 * page test changes the ANSI code page, so it has to restore it.
 */
#include <gtest/gtest.h>

#include "fileio/MidiText.h"
#include "platform/base/CodePage.h"

// A pair of CR and LF in either order is one break, while two LFs are two.
TEST(MidiText, NormalizeLineBreaks)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a\nb", "a\r\nb"}, {"a\rb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"a\n\rb", "a\r\nb"},
        {"a\n\nb", "a\r\n\r\nb"}, {"\r", "\r\n"}, {"plain", "plain"},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(out, NormalizeLineBreaks(in));
    }
}

// A syllable without a closing space or break continues its word, so it gains a hyphen.
TEST(MidiText, LyricSyllablesFromFile)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Hel", "Hel-"}, {"lo ", "lo"}, {"end\n", "end\n"}, {"end\r", "end\n"}, {"to-", "to-"}, {"", ""},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(out, LyricFromFile(in));
    }
}

TEST(MidiText, LyricSyllablesToFile)
{
    using Parts = std::vector<std::string>;
    // A text of several words keeps only the first.
    const std::pair<const char*, Parts> cases[] = {
        {"Hel-", {"Hel"}}, {"lo", {"lo "}}, {"end\n", {"end ", "\r"}}, {"end\n\n", {"end ", "\r", "\n"}},
        {"two words", {"two "}},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(out, LyricToFile(in));
    }
}

TEST(MidiText, TextsKeepBytesTheCodePageLeavesUndefined)
{
    struct CCase { UINT nCodePage; std::string file; std::string song; };
    const CCase cases[] = {
        {1251, "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},          // defined bytes convert as usual
        {1251, "a\x98z", "a\xC2\x98z"},                                // 0x98 stands for itself
        {1252, "\x80\x81\x9D\xFF", "\xE2\x82\xAC\xC2\x81\xC2\x9D\xC3\xBF"},
        {1252, "", ""},
    };
    const UINT nBefore = GetACP();
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.file);
        SetAnsiCodePage(c.nCodePage);
        EXPECT_EQ(c.song, TextFromFile(c.file));
        EXPECT_EQ(c.file, TextToFile(c.song));
    }
    // A character the code page lacks is still '?', also one whose number is a defined byte.
    SetAnsiCodePage(1252);
    // The euro sign becomes byte 80, so U+0080, which has the same number, can't use it and turns
    // into '?'.
    EXPECT_EQ("?\x80?", TextToFile("\xE6\x97\xA5\xE2\x82\xAC\xC2\x80"));
    SetAnsiCodePage(nBefore);
}
