#include <gtest/gtest.h>

#include "fileio/MidiText.h"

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
    const std::pair<const char*, Parts> cases[] = {
        {"Hel-", {"Hel"}}, {"lo", {"lo "}}, {"end\n", {"end ", "\r"}}, {"end\n\n", {"end ", "\r", "\n"}},
        {"two words", {"two "}},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(out, LyricToFile(in));
    }
}
