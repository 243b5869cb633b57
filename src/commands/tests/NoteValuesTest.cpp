/*
 * Checks the table of note values from three sides: names and divisors by index, the divisor found
 * by name, and a name cut to fit a small buffer.
 */
#include "commands/NoteValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/resources.h"

TEST(NoteValues, ElevenValuesInPageOrder)
{
    RegisterCommandResources();
    const struct { int nDivisor; const char* pszName; } kValues[] = {
        {1, "Целиком"},       {2, "Половина"},      {3, "1/2 Триплеты"},  {4, "Четверть"},
        {6, "1/4 Триплета"},  {8, "Восьмая"},       {12, "1/8 Триплета"}, {16, "Шестнадцатая"},
        {24, "1/16 Триплета"}, {32, "1/32"},         {48, "1/32 Триплета"},
    };
    ASSERT_EQ(static_cast<int>(std::size(kValues)), GetResolutionCount());
    for (int i = 0; i < GetResolutionCount(); ++i) {
        SCOPED_TRACE(i);
        char szName[kResolutionNameBuffer];
        GetResolutionName(i, szName);
        EXPECT_STREQ(kValues[i].pszName, szName);
        EXPECT_EQ(kValues[i].nDivisor, GetResolutionDivisor(i));
        // Each divisor must go into the whole note evenly, so that its value is a whole number of
        // ticks.
        EXPECT_EQ(0, kWholeNoteTicks % GetResolutionDivisor(i));
    }
}

TEST(NoteValues, FindsNamesWithoutRegardToCase)
{
    RegisterCommandResources();
    // The whole name must match: "1/32" gives 32 although the triplet's name starts the same way,
    // and a number or unknown fraction gives 0.
    const struct { const char* pszText; int nDivisor; } kCases[] = {
        {"Шестнадцатая", 16}, {"шестнадцатая", 16}, {"1/32 ТРИПЛЕТА", 48}, {"1/32", 32},
        {"1/64", 0},          {"", 0},              {"240", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(c.nDivisor, FindResolutionByName(c.pszText));
    }
    EXPECT_EQ(0, FindResolutionByName(nullptr));
}

// A short buffer gets whole characters only.
TEST(NoteValues, NamesAreCutWithoutSplittingACharacter)
{
    RegisterCommandResources();
    char szName[8];
    // The letters take two bytes each, so eight bytes hold three of them and the terminator; a
    // fourth would leave no room for it.
    GetResolutionName(7, szName, sizeof(szName));
    EXPECT_EQ(std::string("Шес"), szName);
}
