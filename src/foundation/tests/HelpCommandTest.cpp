/*
 * Checks that known classic help commands map to their HTML Help numbers and that the other values
 * tried give 0.
 */
#include <gtest/gtest.h>

#include "foundation/HelpCommand.h"

TEST(HelpCommand, ClassicCommandsMapToHtmlHelp)
{
    struct CCase { UINT nClassic; UINT nHtml; };
    const CCase kCases[] = {
        {1, 15}, {2, 18}, {3, 2}, {8, 14}, {10, 16}, {12, 17},
        {0, 0}, {4, 0}, {9, 0}, {11, 0}, {257, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nClassic);
        EXPECT_EQ(c.nHtml, MapWinHelpCommand(c.nClassic));
    }
}
