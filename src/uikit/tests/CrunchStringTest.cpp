/*
 * Checks that crunching drops a single blank and capitalises the words, while the source text
 * stays available unchanged. Of two blanks in a row one survives, so "a  b" becomes "A B".
 */
#include <gtest/gtest.h>

#include "uikit/CrunchString.h"

TEST(CrunchString, DropsSingleBlanksAndCapitalisesWords)
{
    struct Case
    {
        const char* pszSource;
        const char* pszCrunched;
    };
    const Case cases[] = {
        {"hello big world", "HelloBigWorld"},
        {"MIDI port", "MIDIPort"},
        {"a  b", "A B"},
        {" leading", "Leading"},
        {"bank 12 x", "Bank12X"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const CCrunchString crunch{CString(c.pszSource)};
        EXPECT_EQ(std::string(c.pszCrunched), crunch.GetCrunched().str()) << c.pszSource;
        EXPECT_EQ(std::string(c.pszSource), crunch.GetSource().str());
    }
}
