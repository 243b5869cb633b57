/*
 * Checks what a newly built CStaffTemplates holds and the value from which a pedal event counts as
 * down.
 */
#include <gtest/gtest.h>

#include "notation/StaffTemplates.h"

TEST(StaffTemplates, NewMarksStartAsAChordCAQuarterCrescendoAndThePedalDownOnChannelOne)
{
    const CStaffTemplates templates;
    EXPECT_EQ(CEvent::Chord, templates.lastChord.GetKind());
    EXPECT_STREQ("C", templates.lastChord.GetText());
    EXPECT_EQ(0, templates.lastChord.GetChordStringCount());
    EXPECT_EQ(CEvent::Hairpin, templates.lastHairpin.GetKind());
    EXPECT_TRUE(templates.lastHairpin.IsCrescendo());
    EXPECT_EQ(960, templates.lastHairpin.GetDuration());
    EXPECT_EQ(CEvent::Control, templates.lastPedal.GetKind());
    EXPECT_EQ(64, templates.lastPedal.GetControlNum());
    EXPECT_EQ(127, templates.lastPedal.GetControlValue());
    // Channels count from 0, so 0 is channel one.
    EXPECT_EQ(0, templates.lastPedal.GetChannel());
}

TEST(StaffTemplates, APedalIsDownFromValue64)
{
    // 63 and 64 pin both sides of the limit; 0 and 127 are the ends of the range.
    EXPECT_FALSE(IsPedalDown(0));
    EXPECT_FALSE(IsPedalDown(63));
    EXPECT_TRUE(IsPedalDown(64));
    EXPECT_TRUE(IsPedalDown(127));
}
