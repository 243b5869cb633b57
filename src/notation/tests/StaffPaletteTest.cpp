// The insert values the staff palette sets: note values with dot and triplet, their enabling by
// the display resolution, the snap step that follows them, a picked note taken over and the
// fallback when the display resolution coarsens.
#include <gtest/gtest.h>

#include "notation/StaffHit.h"
#include "notation/StaffPalette.h"
#include "uikit/SnapGrid.h"

namespace {

using E = EStaffPaletteEntry;
constexpr int kQuarter = 960;

class StaffPalette : public testing::Test
{
protected:
    StaffPalette() { m_grid.SetEnabled(TRUE); m_grid.SetResolution(240); }

    CStaffPalette m_palette{kQuarter};
    CSnapGrid m_grid{FALSE, FALSE};
};

// A picked note: its node's length and division, its duration and its position in thirty-seconds.
StaffHitInfo PickedNote(int nLength, int nDivision, int nDuration, int nPosition = 0)
{
    StaffHitInfo info{};
    info.node.nLength = nLength;
    info.node.nDivision = static_cast<BYTE>(nDivision);
    info.event.SetKind(CEvent::Note, 0);
    info.event.SetKey(60);
    info.event.SetVelocity(77);
    info.event.SetDuration(nDuration);
    info.event.SetChannel(3);
    info.nGridPosition = static_cast<BYTE>(nPosition);
    return info;
}

}  // namespace

TEST_F(StaffPalette, AtEachResolutionOnlyValuesTheDisplayShowsAreEnabled)
{
    const E kValues[] = {E::Whole, E::Half, E::Quarter, E::Eighth, E::Sixteenth, E::ThirtySecond};
    for (int nResolution = 0; nResolution <= 3; ++nResolution)
        for (int e = 0; e < 6; ++e) {
            SCOPED_TRACE(testing::Message() << "resolution " << nResolution << " value " << e);
            EXPECT_EQ(e <= nResolution + 2, CStaffPalette::IsNoteValueEnabled(kValues[e], nResolution));
        }
    // The marks have no exponent and are never held back by the resolution.
    EXPECT_TRUE(CStaffPalette::IsNoteValueEnabled(E::Lyric, 0));
}

TEST_F(StaffPalette, DotAndTripletFollowTheCurrentValueAtResolutionThree)
{
    struct CCase { E entry; bool bDotted; bool bTriplet; };
    const CCase kCases[] = {
        {E::Whole, true, false},       {E::Half, true, true},          {E::Quarter, true, true},
        {E::Eighth, true, true},       {E::Sixteenth, true, true},     {E::ThirtySecond, false, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.entry));
        m_palette.ChooseNoteValue(c.entry, m_grid);
        EXPECT_EQ(c.bDotted, m_palette.IsDottedEnabled(3));
        EXPECT_EQ(c.bTriplet, m_palette.IsTripletEnabled(3));
    }
    m_palette.ChooseMode(E::Lyric);
    EXPECT_FALSE(m_palette.IsDottedEnabled(3));
    EXPECT_FALSE(m_palette.IsTripletEnabled(3));
}

TEST_F(StaffPalette, DurationsOfPlainDottedAndTripletValues)
{
    m_palette.ChooseNoteValue(E::Quarter, m_grid);
    EXPECT_EQ(960, m_palette.Values().nDuration);
    m_palette.ToggleTriplet(m_grid);
    EXPECT_EQ(640, m_palette.Values().nDuration);
    EXPECT_EQ(48, m_palette.Values().nDivisor);

    m_palette.ChooseNoteValue(E::Quarter, m_grid);
    m_palette.ToggleDotted(m_grid);
    EXPECT_EQ(1440, m_palette.Values().nDuration);
    EXPECT_EQ(12, m_palette.Values().nLength);
    // The triplet of a dotted quarter removes the dot first.
    m_palette.ToggleTriplet(m_grid);
    EXPECT_FALSE(m_palette.Values().bDotted);
    EXPECT_EQ(8, m_palette.Values().nLength);
    EXPECT_EQ(640, m_palette.Values().nDuration);
    // And the dot after a triplet makes it plain again.
    m_palette.ToggleDotted(m_grid);
    EXPECT_EQ(32, m_palette.Values().nDivisor);
    EXPECT_EQ(1440, m_palette.Values().nDuration);
}

TEST_F(StaffPalette, TheSnapStepFollowsAChosenValue)
{
    struct CCase { E entry; bool bDotted; int nStep; };
    const CCase kCases[] = {
        {E::Whole, false, 960},  {E::Half, false, 960},   {E::Quarter, false, 960},
        {E::Eighth, false, 480}, {E::Quarter, true, 480}, {E::Eighth, true, 240},
        {E::ThirtySecond, false, 120},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.entry) << (c.bDotted ? " dotted" : ""));
        m_grid.SetResolution(1);
        m_palette.ChooseNoteValue(c.entry, m_grid);
        if (c.bDotted)
            m_palette.ToggleDotted(m_grid);
        EXPECT_EQ(c.nStep, m_grid.GetResolution());
        EXPECT_TRUE(m_grid.IsEnabled());
    }
    // A triplet eighth's step is two thirds of an eighth.
    m_palette.ChooseNoteValue(E::Eighth, m_grid);
    m_palette.ToggleTriplet(m_grid);
    EXPECT_EQ(320, m_grid.GetResolution());
}

TEST_F(StaffPalette, APickedNoteChoosesTheButtonByItsDuration)
{
    struct CCase { int nDuration; E entry; bool bDotted; int nLength; };
    const CCase kCases[] = {
        {120, E::ThirtySecond, false, 1}, {240, E::Sixteenth, false, 2}, {360, E::Sixteenth, true, 3},
        {600, E::Eighth, false, 4},       {720, E::Eighth, true, 6},     {960, E::Quarter, false, 8},
        {1440, E::Quarter, true, 12},     {1920, E::Half, false, 16},    {3840, E::Whole, false, 32},
        {5000, E::Whole, true, 48},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nDuration);
        m_palette.AdoptNoteSettings(1, PickedNote(c.nLength, 32, c.nDuration), nullptr, m_grid);
        EXPECT_TRUE(m_palette.IsCurrent(c.entry));
        EXPECT_EQ(c.bDotted, m_palette.Values().bDotted);
        EXPECT_EQ(c.nLength, m_palette.Values().nLength);
        EXPECT_EQ(3, m_palette.Values().nChannel);
        EXPECT_EQ(77, m_palette.Values().nVelocity);
    }
    // A triplet quarter keeps its divisor: the button is the quarter and the duration 640.
    m_palette.AdoptNoteSettings(1, PickedNote(8, 48, 640), nullptr, m_grid);
    EXPECT_TRUE(m_palette.IsCurrent(E::Quarter));
    EXPECT_EQ(48, m_palette.Values().nDivisor);
    EXPECT_EQ(640, m_palette.Values().nDuration);
}

TEST_F(StaffPalette, APickedNoteOnlyNarrowsTheGridToWhereItStands)
{
    // A sixteenth grid is finer than a quarter note: it stays.
    m_grid.SetResolution(240);
    m_palette.AdoptNoteSettings(1, PickedNote(8, 32, 960), nullptr, m_grid);
    EXPECT_EQ(240, m_grid.GetResolution());
    // A half-note grid is coarser than an eighth note: the eighth's step.
    m_grid.SetResolution(1920);
    m_palette.AdoptNoteSettings(1, PickedNote(4, 32, 480), nullptr, m_grid);
    EXPECT_EQ(480, m_grid.GetResolution());
    // A quarter standing a sixteenth after the beat (remainder 2) narrows the grid to sixteenths.
    m_grid.SetResolution(960);
    m_palette.AdoptNoteSettings(1, PickedNote(8, 32, 960, 10), nullptr, m_grid);
    EXPECT_EQ(240, m_grid.GetResolution());
}

TEST_F(StaffPalette, AnotherModeTakesOnlyThePositionAndNeverCoarsensTheGrid)
{
    m_palette.ChooseNoteValue(E::Half, m_grid);
    m_grid.SetResolution(960);
    StaffHitInfo info = PickedNote(0, 0, 0, 4);
    m_palette.AdoptNoteSettings(0, info, nullptr, m_grid);
    EXPECT_EQ(0, m_palette.Values().nLength);
    EXPECT_EQ(480, m_grid.GetResolution());
    info.nGridPosition = 8;
    m_palette.AdoptNoteSettings(0, info, nullptr, m_grid);
    EXPECT_EQ(480, m_grid.GetResolution());
}

TEST_F(StaffPalette, AModeKeepsTheNoteValueAndTheDrawToolsKind)
{
    m_palette.ChooseNoteValue(E::Eighth, m_grid);
    m_palette.ToggleDotted(m_grid);
    m_palette.ChooseMode(E::Lyric);
    EXPECT_EQ(CEvent::Lyric, m_palette.GetEventKind());
    EXPECT_EQ(720, m_palette.Values().nDuration);
    EXPECT_TRUE(m_palette.Values().bDotted);
    m_palette.ChooseMode(E::Pedal);
    EXPECT_EQ(CEvent::Control, m_palette.GetEventKind());
    m_palette.ChooseNoteValue(E::Quarter, m_grid);
    EXPECT_EQ(CEvent::Note, m_palette.GetEventKind());
}

TEST_F(StaffPalette, ACoarserDisplayResolutionFallsBackAndRecomputesTheTie)
{
    // A sixteenth shown at quarter resolution becomes a quarter; the button stays.
    m_palette.ChooseNoteValue(E::Sixteenth, m_grid);
    m_palette.OnResolutionChanged(0, m_grid);
    EXPECT_EQ(8, m_palette.Values().nLength);
    EXPECT_EQ(960, m_grid.GetResolution());
    EXPECT_TRUE(m_palette.IsCurrent(E::Sixteenth));
    EXPECT_EQ(240, m_palette.Values().nDuration);
    EXPECT_FALSE(m_palette.Values().bTie);

    // A note whose duration reaches past its length at the new resolution is tied.
    m_palette.ChooseNoteValue(E::Eighth, m_grid);
    m_palette.Values().nDuration = 700;
    m_palette.OnResolutionChanged(3, m_grid);
    EXPECT_EQ(4, m_palette.Values().nLength);
    EXPECT_TRUE(m_palette.Values().bTie);

    // A mark mode is left alone.
    m_palette.ChooseMode(E::Chord);
    m_palette.Values().nLength = 1;
    m_palette.OnResolutionChanged(0, m_grid);
    EXPECT_EQ(1, m_palette.Values().nLength);
}
