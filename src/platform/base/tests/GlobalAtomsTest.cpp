// The atom table: a text keeps its atom while any reference holds it, and names compare
// without case.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/GlobalAtoms.h"

TEST(GlobalAtoms, ReferencesKeepAnAtomUntilTheLastDelete)
{
    const ATOM nAtom = GlobalAddAtom("Mixing Layout");
    ASSERT_GE(nAtom, 0xC000);
    EXPECT_EQ(nAtom, GlobalAddAtom("MIXING layout"));
    EXPECT_EQ(nAtom, GlobalFindAtom("mixing layout"));
    char szName[256];
    EXPECT_EQ(13u, GlobalGetAtomName(nAtom, szName, sizeof szName));
    EXPECT_STREQ("Mixing Layout", szName);
    EXPECT_EQ(3u, GlobalGetAtomName(nAtom, szName, 4));
    EXPECT_STREQ("Mix", szName);

    EXPECT_EQ(0, GlobalDeleteAtom(nAtom));
    EXPECT_EQ(nAtom, GlobalFindAtom("Mixing Layout"));
    EXPECT_EQ(0, GlobalDeleteAtom(nAtom));
    EXPECT_EQ(0, GlobalFindAtom("Mixing Layout"));
    EXPECT_EQ(nAtom, GlobalDeleteAtom(nAtom));
    EXPECT_EQ(0u, GlobalGetAtomName(nAtom, szName, sizeof szName));
    EXPECT_STREQ("", szName);
}

TEST(GlobalAtoms, EmptyAndOverlongTextsGetNoAtom)
{
    EXPECT_EQ(0, GlobalAddAtom(""));
    EXPECT_EQ(0, GlobalAddAtom(nullptr));
    EXPECT_EQ(0, GlobalAddAtom(std::string(256, 'x').c_str()));
    const ATOM nLongest = GlobalAddAtom(std::string(255, 'x').c_str());
    EXPECT_NE(0, nLongest);
    EXPECT_EQ(0, GlobalDeleteAtom(nLongest));
}
