/*
 * Checks how much of a wanted length can be written as one value at a given place in the measure,
 * for notes and for rests, which split sooner.
 */
#include <gtest/gtest.h>

#include "notation/RhythmModel.h"

// Units of 1/32 whole note; 4/4 has 4 beats of 8, 6/8 and 12/8 beats of 4 in compound groups.
TEST(PrintableLength, WritesValuesThatTheMeterAllows)
{
    // A dotted quarter from 8 would end at 20 and hide the middle of the 4/4 bar at 16, so it gets
    // 8. The rest from 2 gets 6, which brings it to the beat at 8. In 12/8, 36 + 24 passes the
    // bar's 48 units, which leaves 12.
    const struct
    {
        const char* szName;
        int p, l, n;
        bool f;
        int b;
        bool k;
        int nExpected;
    } cases[] = {
        {"nothing", 0, 0, 4, false, 8, true, 0},
        {"4/4 dotted quarter on beat 1", 0, 12, 4, false, 8, true, 12},
        {"4/4 dotted quarter on beat 2 stops at the middle", 8, 12, 4, false, 8, true, 8},
        {"4/4 dotted half on beat 1", 0, 24, 4, false, 8, true, 24},
        {"4/4 dotted-quarter rest at the start", 0, 12, 4, false, 8, false, 8},
        {"4/4 rest after a sixteenth", 2, 30, 4, false, 8, false, 6},
        {"4/4 half rest on beat 3", 16, 16, 4, false, 8, false, 16},
        {"4/4 whole note", 0, 32, 4, false, 8, true, 32},
        {"6/8 filled", 0, 24, 6, true, 4, true, 24},
        {"6/8 dotted quarter on beat 2", 12, 12, 6, true, 4, true, 12},
        {"12/8 dotted half from beat 2", 12, 24, 12, true, 4, true, 24},
        {"12/8 dotted half from beat 4 is cut at the bar", 36, 24, 12, true, 4, true, 12},
        {"triplet eighth", 4, 4, 3, true, 4, true, 4},
        {"triplet quarter rest split", 4, 8, 3, true, 4, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nExpected, PrintableLength(c.p, c.l, c.n, c.f, c.b, c.k));
    }
}
