/*
 * Checks the dictionary search, the loading of a dictionary, the breaking of single words and the
 * walk over running text. The search and word tests read the hyphenation dictionaries installed on
 * the machine and fail where the English or Russian one is absent. The text test needs none, as
 * HyphenateText takes the word function as an argument.
 */
#include "notation/LyricsHyphenator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::string InstalledEnglish()
{
    return CLyricsHyphenator::FindDictionary("", "en_US.UTF-8");
}

}  // namespace

TEST(LyricsHyphenator, FindsTheLocaleDictionaryElseEnglish)
{
    EXPECT_EQ("hyph_en_US.dic", std::filesystem::path(InstalledEnglish()).filename());
    EXPECT_EQ("hyph_ru_RU.dic", std::filesystem::path(CLyricsHyphenator::FindDictionary("", "ru_RU.UTF-8")).filename());
    EXPECT_EQ("hyph_en_US.dic", std::filesystem::path(CLyricsHyphenator::FindDictionary("", "xx_YY")).filename());
    // A setting that names a missing path gives an empty result, not the installed English.
    EXPECT_EQ("", CLyricsHyphenator::FindDictionary("/nonexistent/hyphen", "en_US"));
    // A file named by the setting is taken as it is.
    EXPECT_EQ(InstalledEnglish(), CLyricsHyphenator::FindDictionary(InstalledEnglish(), "ru_RU"));
}

TEST(LyricsHyphenator, MissingOrBrokenDictionaryLoadsNothing)
{
    // The empty path is what a failed search returns, so the two calls can be chained.
    EXPECT_EQ(nullptr, CLyricsHyphenator::Load(""));
    EXPECT_EQ(nullptr, CLyricsHyphenator::Load("/nonexistent/hyph_xx.dic"));
}

TEST(LyricsHyphenator, WordsBreakAtThePatterns)
{
    const auto pEnglish = CLyricsHyphenator::Load(InstalledEnglish());
    ASSERT_NE(nullptr, pEnglish);
    EXPECT_EQ("hy-phen-ation", pEnglish->HyphenateWord("hyphenation"));
    EXPECT_EQ("Hy-phen-ation", pEnglish->HyphenateWord("Hyphenation"));
    EXPECT_EQ("a", pEnglish->HyphenateWord("a"));
    const auto pRussian = CLyricsHyphenator::Load(CLyricsHyphenator::FindDictionary("", "ru_RU"));
    ASSERT_NE(nullptr, pRussian);
    EXPECT_NE(std::string::npos, pRussian->HyphenateWord("Молоко").find('-'));
}

TEST(LyricsHyphenator, TextGoesWordByWord)
{
    // The brackets show exactly which pieces reach the function; spaces, punctuation and line
    // breaks are copied outside them.
    auto mark = [](std::string_view word) { return "<" + std::string(word) + ">"; };
    EXPECT_EQ("<one> <two>,\t<three>.\r\n<four>", HyphenateText("one two,\tthree.\r\nfour", mark));
    // A word longer than 64 characters goes in pieces of 64.
    const std::string strLong(150, 'x');
    EXPECT_EQ("<" + std::string(64, 'x') + "><" + std::string(64, 'x') + "><" + std::string(22, 'x') + ">",
              HyphenateText(strLong, mark));
    // Characters are counted, not bytes.
    std::string strCyrillic;
    // Each letter takes two bytes in UTF-8, so the first 64 of the 65 make 128 bytes.
    for (int i = 0; i < 65; ++i)
        strCyrillic += "я";
    EXPECT_EQ("<" + strCyrillic.substr(0, 128) + "><я>", HyphenateText(strCyrillic, mark));
}
