/*
 * Pins the tick length of six note commands, then drives one CNoteDurations object through a run
 * of toggles, so an expectation there depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "midiviews/NoteDurations.h"

TEST(NoteDurations, BaseCommandsAndTheirDurations)
{
    const int kBases[] = {3840, 1920, 960, 480, 240, 120};
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(kBases[i], BaseDurationOf(kNoteWholeCmd + i));
    EXPECT_EQ(0, BaseDurationOf(kNoteDotCmd));
}

TEST(NoteDurations, DotAndTripletToggleAndKeepTheBaseChecked)
{
    CNoteDurations durations;
    durations.SetBase(960, false, false);
    durations.ToggleDot(960);
    // The dot adds half the base: 960 + 480 = 1440.
    EXPECT_EQ(1440, durations.Get());
    EXPECT_TRUE(durations.IsBaseChecked(960)) << "the quarter note stays checked";
    EXPECT_TRUE(durations.IsDotChecked(960));
    durations.ToggleDot(960);
    EXPECT_EQ(960, durations.Get());
    durations.ToggleTriplet(960);
    // The second ToggleDot cleared the dot, so the triplet alone applies: 960 * 2 / 3 = 640.
    EXPECT_EQ(640, durations.Get());
    EXPECT_TRUE(durations.IsBaseChecked(960));
    durations.SetBase(480, true, false);
    EXPECT_EQ(720, durations.Get()) << "a base with Dot checked";
    durations.ToggleDot(0);
    EXPECT_EQ(720, durations.Get()) << "no base checked: Dot does nothing";
    EXPECT_FALSE(CNoteDurations::IsModifierEnabled(0));
}
