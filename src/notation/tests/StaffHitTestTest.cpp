/*
 * Checks the way from a point in the staff window to what lies there, and back. A test fills a
 * song, shows tracks through the fixture, computes a point from the slots and rows of the layout,
 * and compares the hit code, event and note it gets. Times and x positions are converted in both
 * directions, and note colours and event replacement are checked against a document's selection
 * and undo list. The layout remembers the last pointer position, scroll and modes between calls,
 * so the order of hits within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "editing/UndoEventActions.h"
#include "editing/tests/FakeDocument.h"
#include "model/PercussionMap.h"
#include "notation/tests/StaffFixture.h"

namespace {

constexpr int kHitQuarter = 960;

// Records what the layout asks of its window; the pointer can be moved or not.
class CRecordingHost final : public IStaffViewHost
{
public:
    void OnViewStartMoved(int nTick, bool bFar) override { m_starts.emplace_back(nTick, bFar); }
    bool SetCursorPos(int x, int y) override
    {
        // The request is recorded even when the move is then refused.
        m_cursor.emplace_back(x, y);
        return m_bCanWarp;
    }

    bool m_bCanWarp = true;
    std::vector<std::pair<int, bool>> m_starts;
    std::vector<std::pair<int, int>> m_cursor;
};

}   // namespace

class StaffHitTest : public StaffLayoutFixture
{
protected:
    StaffHitTest() { m_layout.SetHost(&m_host); }

    // Client coordinates of a layout point.
    int ClientX(int xLayout) const { return xLayout - m_layout.GetScrollX(); }
    // The slot's scale is the width of 32 units, one whole note, and adding 16 rounds to the
    // nearest pixel. A full 4/4 measure is therefore exactly one scale wide, and a 3/4 measure of
    // 24 units three quarters of it.
    int MeasureEnd(int nSlot) const
    {
        const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
        return slot.x + (slot.GetUnits() * slot.nScale + 16) / 32;
    }
    // The layout x of a tick offset in a slot, as marks and positions place it.
    int OffsetX(int nSlot, int nOffset) const
    {
        const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
        // A whole note has 3840 ticks, so 1920 does the rounding, and 5 is half of the fixed head
        // width of 10. At a scale of 320, offset 960 gives (307200 + 1920) / 3840 = 80, plus 5, so
        // 85 pixels into the slot.
        return (nOffset * slot.nScale + 1920) / 3840 + 5 + slot.x;
    }
    // Without bSeek the point is judged as a place for a new note; with it, existing notes and
    // marks are looked for.
    StaffHitCode Hit(int xClient, int yLayout, StaffHitInfo& info, bool bSeek = false, bool bSnap = false)
    {
        return m_layout.HitTest(m_layout.GetFirstMeasure(), xClient, yLayout, info, bSeek, false, bSnap);
    }

    CRecordingHost m_host;
};

// Each row reaches down to its boundary with the next: on a grand staff one gap above middle
// C's line on the lower staff, elsewhere the next row's space above.
TEST_F(StaffHitTest, RowsEndAtTheirBoundaries)
{
    // Track 1 takes two rows and track 2 one, so rows 0 and 1 belong to entry 0 and row 2 to entry
    // 1.
    m_song.Track(1)->SetTabValue(1, 60);
    m_song.Track(2)->SetTabValue(0, kClefTreble);
    ASSERT_EQ(-1, Show({1, 2}));
    const int g = 8;
    // Step 35 is middle C. Its line is taken on the lower staff, and the boundary lies one gap
    // above it.
    const int nGrandBoundary = m_layout.StepToY(1, 35) - g;
    const int nTrackBoundary = m_layout.GetRow(2).y - m_layout.GetRow(2).nSpaceAbove;
    const struct
    {
        // The points come in pairs, the last pixel of a row and the first of the next, so a
        // boundary that is off by one shows up.
        int y;
        int nRow;
        int nEntry;
    } kCases[] = {
        {0, 0, 0},
        {nGrandBoundary - 1, 0, 0},
        {nGrandBoundary, 1, 0},
        {nTrackBoundary - 1, 1, 0},
        {nTrackBoundary, 2, 1},
        {599, 2, 1},
    };
    const int x = ClientX(OffsetX(1, 0));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.y);
        StaffHitInfo info;
        Hit(x, c.y, info);
        EXPECT_EQ(c.nRow, info.nRow);
        EXPECT_EQ(c.nEntry, info.nEntry);
        EXPECT_EQ(m_song.pSeq->GetTrack(c.nEntry + 1), info.pTrack);
    }

    // G3 drawn over the upper staff belongs to the lower one.
    StaffHitInfo info;
    EXPECT_EQ(OutOfRange, Hit(x, m_layout.StepToY(0, 32), info));
    EXPECT_EQ(55, info.event.GetKey());
    // Step 36 is the D above middle C, key 62, and is at home on the upper staff. Step 32 is key
    // 55: the lower staff accepts it, and above it was refused with the key still filled in.
    EXPECT_EQ(StaffPosition, Hit(x, m_layout.StepToY(0, 36), info));
    EXPECT_EQ(62, info.event.GetKey());
    EXPECT_EQ(StaffPosition, Hit(x, m_layout.StepToY(1, 32), info));
    EXPECT_EQ(55, info.event.GetKey());
    EXPECT_TRUE(m_layout.IsOnOtherStaff(0, 1, 60));
    EXPECT_FALSE(m_layout.IsOnOtherStaff(0, 1, 59));
    // Rows 1 and 2 belong to different tracks, so neither is the other staff of a pair.
    EXPECT_FALSE(m_layout.IsOnOtherStaff(1, 2, 20));
}

TEST_F(StaffHitTest, EdgesAndPitchesOutsideTheStaffHaveTheirCodes)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    ASSERT_EQ(-1, Show({1}));
    StaffHitInfo info;
    const int y = m_layout.StepToY(0, 40);
    EXPECT_EQ(Nothing, Hit(100, -1, info));
    // The client is 1000 by 600 pixels, so 600 here and 1000 below are the first coordinates
    // outside it.
    EXPECT_EQ(Nothing, Hit(100, 600, info));
    EXPECT_EQ(LeftOfMeasures, Hit(-1, y, info));
    EXPECT_EQ(RightOfView, Hit(1000, y, info));
    // Step 0 is key 0, so -3 lies below the lowest key. The code says so, and the key stays at 0
    // instead of going negative.
    EXPECT_EQ(OutOfRange, Hit(100, m_layout.StepToY(0, -3), info));
    EXPECT_EQ(0, info.event.GetKey());
    EXPECT_EQ(StaffPosition, Hit(ClientX(OffsetX(1, 960)), y, info));
    EXPECT_EQ(m_song.MeasureStart(1) + 960, info.event.GetTickTime());
    EXPECT_EQ(CEvent::Note, info.event.GetKind());
    // An empty place still gives a complete note event with its time; the index of -1 tells that
    // no existing note was hit.
    EXPECT_EQ(-1, info.note.nEventIndex);
}

// With snap, a point before a bar line never gives the bar line's time.
TEST_F(StaffHitTest, SnappedTimesStayInsideTheMeasure)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    ASSERT_EQ(-1, Show({1}));
    const int y = m_layout.StepToY(0, 40);
    // Rounding to the nearest step is the danger: with a step of 960, offset 3800 would become
    // 3840, which is the next bar line. The last time allowed in a 4/4 measure is 2880. A step of
    // 0 turns the grid off.
    for (const int nStep : {0, 240, 960}) {
        m_layout.SetSnapStep(nStep);
        for (int nSlot = 1; nSlot <= 3; ++nSlot) {
            for (int dx = 1; dx <= 6; ++dx) {
                SCOPED_TRACE(testing::Message() << nStep << " " << nSlot << " " << dx);
                StaffHitInfo info;
                EXPECT_EQ(StaffPosition, Hit(ClientX(MeasureEnd(nSlot) - dx), y, info, false, true));
                EXPECT_LT(info.event.GetTickTime(), m_song.MeasureStart(nSlot + 1));
                EXPECT_GE(info.event.GetTickTime(), m_song.MeasureStart(nSlot));
                // Guards the remainder against division by zero. The offset counts from the
                // measure's start, as the grid does.
                if (nStep) {
                    EXPECT_EQ(0, (info.event.GetTickTime() - m_song.MeasureStart(nSlot)) % nStep);
                }
            }
        }
    }
}

// Small moves on one percussion position step through the keys bound there, and the pointer is
// put back on the position so the next move steps again.
TEST_F(StaffHitTest, SmallMovesOnAPercussionPositionStepThroughItsKeys)
{
    m_song.Track(1)->SetTabValue(0, kClefPercussion);
    ASSERT_EQ(-1, Show({1}));
    const CPercussionMap* pMap = m_song.pSeq->GetTrack(1)->GetPercussionMap();
    ASSERT_NE(nullptr, pMap);
    const int nPitch = 74;                       // D5: three keys in the standard map
    // The moves below index three keys, so the test must stop if the map binds a different number
    // here.
    ASSERT_EQ(3, pMap->GetKeyCountAt(nPitch));
    std::vector<int> keys;
    for (int i = 0; i < 3; ++i)
        keys.push_back(pMap->LookupPitch(nPitch, i, nullptr, nullptr, nullptr));
    // Step 43 is eight steps above middle C, which is D5, key 74.
    const int nExact = m_layout.StepToY(0, 43);
    const int x = ClientX(OffsetX(1, 0));
    const struct
    {
        // Offsets count from the exact height, where a successful step leaves the pointer. Moving
        // up takes the next key and moving down the previous one. At the last key a further move
        // up changes nothing and asks for no pointer move, so the keys do not wrap around.
        int dy;
        int nKey;
        bool bWarped;
    } kMoves[] = {
        {0, keys[0], false}, {-1, keys[1], true}, {-1, keys[2], true}, {-1, keys[2], false},
        {1, keys[1], true},  {0, keys[1], false}, {1, keys[0], true},
    };
    for (const auto& move : kMoves) {
        SCOPED_TRACE(testing::Message() << move.dy << " to " << move.nKey);
        m_host.m_cursor.clear();
        StaffHitInfo info;
        EXPECT_EQ(StaffPosition, Hit(x, nExact + move.dy, info));
        EXPECT_EQ(move.nKey, info.event.GetKey());
        EXPECT_EQ(move.bWarped ? 1u : 0u, m_host.m_cursor.size());
        if (move.bWarped) {
            EXPECT_EQ(nExact, m_host.m_cursor[0].second);
        }
    }

    // Where the pointer cannot be moved, the count starts from where it stopped: it steps
    // again only when the pointer itself moves.
    m_host.m_bCanWarp = false;
    StaffHitInfo info;
    Hit(x, nExact - 1, info);
    EXPECT_EQ(keys[1], info.event.GetKey());
    Hit(x, nExact - 1, info);
    EXPECT_EQ(keys[1], info.event.GetKey());
    // The pointer last stopped one pixel higher, so returning to the exact height counts as a move
    // down. In the table above the same height meant no move, because the pointer had been put
    // back there.
    Hit(x, nExact, info);
    EXPECT_EQ(keys[0], info.event.GetKey());

    // A position with no key that is not the default one is of no use.
    EXPECT_EQ(Nothing, Hit(x, m_layout.StepToY(0, 30), info));
}

TEST_F(StaffHitTest, MarksAreFoundInTheirBands)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    // In time order, so that the indexes stay.
    m_song.Note(1, 0, kHitQuarter, 67);
    const int nLyric = m_song.Text(1, CEvent::Lyric, 0, "la");
    const int nChord = m_song.Text(1, CEvent::Chord, kHitQuarter, "G7");
    // Controller 64 is the MIDI sustain pedal, and 127 presses it.
    const int nPedal = m_song.Controller(1, kHitQuarter, 64, 127);
    const int nExpression = m_song.Text(1, CEvent::Expression, 2 * kHitQuarter, "mf");
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, 3 * kHitQuarter);
    // The hairpin runs from 2880 to 3360, and the cases below expect both ends to give the same
    // event.
    hairpin.SetDuration(kHitQuarter / 2);
    const int nHairpin = m_song.Add(1, hairpin);
    ASSERT_EQ(-1, Show({1}));
    const CStaffRow& row = m_layout.GetRow(0);
    const int g = 8;
    // The bands are measured from the row's edges, one pixel inside. Lyric and pedal bands start
    // only half a gap apart, so for those two the kind of event at that time matters as much as
    // the height.
    const int nLyricBand = row.nLowerEdge + 1;
    const int nChordBand = row.nUpperEdge - 4 * g;
    const int nExpressionBand = row.nLowerEdge + 2 * g + 1;
    const int nPedalBand = row.nLowerEdge + g / 2 + 1;
    const struct
    {
        const char* szName;
        int nOffset;
        int y;
        StaffHitCode code;
        int nIndex;
    } kCases[] = {
        {"lyric", 0, nLyricBand, Lyric, nLyric},
        {"chord", kHitQuarter, nChordBand, Chord, nChord},
        {"expression", 2 * kHitQuarter, nExpressionBand, Expression, nExpression},
        {"hairpin start", 3 * kHitQuarter, nExpressionBand, Hairpin, nHairpin},
        {"hairpin end", 3 * kHitQuarter + kHitQuarter / 2, nExpressionBand, Hairpin, nHairpin},
        {"pedal", kHitQuarter, nPedalBand, Pedal, nPedal},
        {"beside the chord, a note's place", 2 * kHitQuarter, nChordBand, StaffPosition, -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        StaffHitInfo info;
        EXPECT_EQ(c.code, Hit(ClientX(OffsetX(1, c.nOffset)), c.y, info, true));
        EXPECT_EQ(c.nIndex, info.note.nEventIndex);
    }

    // In chord mode an empty place of the chord band is one to insert at.
    m_layout.SetInsertKind(CEvent::Chord);
    StaffHitInfo info;
    EXPECT_EQ(ChordBand, Hit(ClientX(OffsetX(1, 2 * kHitQuarter)), nChordBand, info, true));
    // The pedal band works in the same way, at a time where no pedal event lies.
    m_layout.SetInsertKind(CEvent::Control);
    EXPECT_EQ(PedalBand, Hit(ClientX(OffsetX(1, 3 * kHitQuarter)), nPedalBand, info, true));
}

// In lyric mode a note without a lyric offers its place; with objects sought, the note's lyric
// is found under it.
TEST_F(StaffHitTest, LyricSlotsLieUnderNotes)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    m_song.Note(1, 0, kHitQuarter, 67);
    m_song.Note(1, kHitQuarter, kHitQuarter, 69);
    // The lyric is 10 ticks late on purpose: it must still count as belonging to the note at 0,
    // which leaves the second note without one.
    const int nLyric = m_song.Text(1, CEvent::Lyric, 10, "la");
    ASSERT_EQ(-1, Show({1}));
    m_layout.SetInsertKind(CEvent::Lyric);
    const int y = m_layout.GetRow(0).nLowerEdge + 1;
    const CMeasureSlot& slot = m_layout.GetSlot(1);
    // A quarter is 8 units, so this is the second note's x, and 3 more pixels put the point inside
    // its head.
    const int nSecondX = ClientX(slot.x + 8 * slot.nScale / 32 + 3);
    StaffHitInfo info;
    EXPECT_EQ(LyricSlot, Hit(nSecondX, y, info));
    // The place takes its time from the note above it, not from the x of the point.
    EXPECT_EQ(m_song.MeasureStart(1) + kHitQuarter, info.event.GetTickTime());
    EXPECT_EQ(CEvent::Lyric, info.event.GetKind());
    EXPECT_EQ(Lyric, Hit(ClientX(slot.x + 3), y, info, true));
    EXPECT_EQ(nLyric, info.note.nEventIndex);
}

// A note head is hit where it is drawn; a piece tied from the one before says so, and the tie
// chain is walked piece by piece.
TEST_F(StaffHitTest, NoteHeadsAndTieChains)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    // The note starts on the last beat and lasts 5760 ticks: 960 in measure 1, 3840 in measure 2
    // and 960 in measure 3, which makes three tied pieces.
    const int nIndex = m_song.Note(1, 3 * kHitQuarter, 6 * kHitQuarter, 72);
    ASSERT_EQ(-1, Show({1}));
    const int y = m_layout.StepToY(0, 42);
    const CMeasureSlot& first = m_layout.GetSlot(1);
    StaffHitInfo info;
    // Three beats are 24 units, and 2 pixels more lie within the head. The hit result is used
    // below as the start of the walk, so a miss ends the test.
    ASSERT_EQ(NoteHead, Hit(ClientX(first.x + 24 * first.nScale / 32 + 2), y, info, true));
    EXPECT_EQ(nIndex, info.note.nEventIndex);
    EXPECT_EQ(1, info.nMeasure);
    EXPECT_EQ(3 * kHitQuarter, info.nTickOffset);
    EXPECT_EQ(y, info.nHeadY);
    ASSERT_TRUE(info.note.nPosFlags & CNotationNote::kTiedNext);
    EXPECT_EQ(m_layout.StepToY(0, 42), m_layout.GetNoteY(0, 1, info.note, info.nRhythmX));

    const CMeasureSlot& second = m_layout.GetSlot(2);
    StaffHitInfo tied;
    EXPECT_EQ(TiedNoteHead, Hit(ClientX(second.x + 2), y, tied, true));

    int nPieces = 1;
    bool bOnward = true;
    while (bOnward && nPieces < 10) {
        const int nLastX = info.nRhythmX;
        // The call moves info to the next piece and tells whether another follows. It therefore
        // returns false on reaching the last piece, having still moved, which is why x is compared
        // on that round too. The bound of 10 stops a walk that would not end.
        bOnward = m_layout.FindNoteInLayout(info);
        EXPECT_GT(info.nRhythmX, nLastX);
        ++nPieces;
    }
    EXPECT_EQ(3, info.nMeasure);
    EXPECT_FALSE(info.note.nPosFlags & CNotationNote::kTiedNext);
    EXPECT_FALSE(m_layout.FindNoteInLayout(info));
    // The piece found last stands in slot 3, so asking for it in slot 2 gives -1.
    EXPECT_EQ(-1, m_layout.GetNoteY(0, 2, info.note, info.nRhythmX));
}

// Through every shown measure, x to time to x stays within a pixel, and so does time to x to
// time within a pixel's worth of ticks.
TEST_F(StaffHitTest, TimeAndXRoundTripInEverySlot)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    // Measures 3 and 5 change to 3/4 and 7/8, the denominator being given as a power of two. Slots
    // then differ in length, and a conversion that assumed 4/4 would drift.
    m_song.Meter(3, 3, 2);
    m_song.Meter(5, 7, 3);
    for (int i = 0; i < 24; ++i)
        m_song.Note(1, i * kHitQuarter * 3 / 4, kHitQuarter / 4, 60 + i % 7);
    ASSERT_EQ(-1, Show({1}, 1, 3000));
    // The client is widened to match the 3000 pixels laid out, since points beyond its edge are
    // not in a measure.
    m_layout.SetClientSize(3000, 600);
    ASSERT_GT(m_layout.GetShownSlotCount(), 5);
    for (int nSlot = 1; nSlot <= m_layout.GetShownSlotCount(); ++nSlot) {
        SCOPED_TRACE(nSlot);
        const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
        // Positions lie half a head to the right, so the last ticks fall beyond the bar line. At a
        // scale of 320 in 4/4, tick 3839 is at 325 while the measure ends at 320, and from there
        // on x belongs to the next slot.
        const int nLastX = std::min(OffsetX(nSlot, slot.GetTicks() - 1), MeasureEnd(nSlot) - 1);
        for (int x = OffsetX(nSlot, 0); x <= nLastX; ++x) {
            const int nTick = m_layout.XToTime(ClientX(x), false);
            EXPECT_LE(std::abs(m_layout.TimeToX(nTick, false, nullptr, nullptr) - x), 1) << x;
        }
        for (int nOffset = 0; nOffset < slot.GetTicks(); nOffset += 120) {
            const int nTick = m_song.MeasureStart(nSlot) + nOffset;
            int nMeasure = 0, nInMeasure = 0;
            const int x = m_layout.TimeToX(nTick, false, &nMeasure, &nInMeasure);
            EXPECT_EQ(nSlot, nMeasure);
            EXPECT_EQ(nOffset, nInMeasure);
            // Within the last half head the point lies past the bar line, in the next measure.
            if (x >= MeasureEnd(nSlot))
                continue;
            // One pixel covers 3840 / scale ticks, which is 12 at a scale of 320; the extra tick
            // allows for the remainder lost in that division.
            EXPECT_LE(std::abs(m_layout.XToTime(ClientX(x), false) - nTick), 3840 / slot.nScale + 1);
        }
    }
}

TEST_F(StaffHitTest, ATimeNotShownCanBeMadeVisible)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    for (int i = 0; i < 400; ++i)
        m_song.Note(1, i * kHitQuarter / 2, kHitQuarter / 2, 60 + i % 12);
    ASSERT_EQ(-1, Show({1}));
    // The notes last 400 * 480 ticks, which is 50 measures, so measure 80 lies beyond the last
    // note as well as outside the view.
    const int nLate = m_song.MeasureStart(80) + kHitQuarter;
    EXPECT_EQ(CStaffLayout::kNotShown, m_layout.TimeToX(nLate, false, nullptr, nullptr));
    // A time that is not shown is clamped one pixel outside the client: 1000 is just past its
    // right edge and -1 just before its left.
    EXPECT_EQ(m_layout.GetScrollX() + 1000, m_layout.TimeToXClamped(nLate));
    EXPECT_EQ(m_layout.GetScrollX() - 1, m_layout.TimeToXClamped(-10));

    int nMeasure = 0;
    // Passing true lets the layout move its view to the time. The measure reported back is the
    // slot, now 1, and not the song's measure 80.
    EXPECT_NE(CStaffLayout::kNotShown, m_layout.TimeToX(nLate, true, &nMeasure, nullptr));
    EXPECT_EQ(80, m_layout.GetFirstMeasure());
    EXPECT_EQ(1, nMeasure);
    // The window must be told once, so that it can follow the new start.
    ASSERT_EQ(1u, m_host.m_starts.size());
    EXPECT_EQ(nLate, m_host.m_starts[0].first);
    EXPECT_TRUE(m_host.m_starts[0].second);
}

TEST_F(StaffHitTest, NoteColoursFollowPrintingDraggingPlaybackAndSelection)
{
    RegisterUndoActionResources();
    CFakeDocument doc(m_song.pSeq);
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    const int nShort = m_song.Note(1, 0, 10, 60);
    const int nLong = m_song.Note(1, kHitQuarter, kHitQuarter, 62);
    CStream* pStream = m_song.Clip(1);
    ASSERT_TRUE(doc.GetSelection()->SelectEvent(pStream, nLong));
    ASSERT_EQ(-1, Show({1}));
    // With the default step this is 121 ticks. The short note lasts just 10 but stays lit through
    // tick 120, long enough to be seen.
    const int nMinimum = m_doc.m_nHalfResolution + 1;
    const struct
    {
        const char* szName;
        bool bPrinting;
        bool bPlaying;
        int nDragged;
        int nIndex;
        int nNow;
        ENoteColor color;
    } kCases[] = {
        {"resting", false, false, -1, nShort, 0, ENoteColor::Black},
        {"selected", false, false, -1, nLong, 0, ENoteColor::Selected},
        {"sounding for the minimum", false, true, -1, nShort, nMinimum - 1, ENoteColor::Sounding},
        {"after the minimum", false, true, -1, nShort, nMinimum, ENoteColor::Black},
        {"sounding beats selected", false, true, -1, nLong, kHitQuarter + 900, ENoteColor::Sounding},
        {"selected after sounding", false, true, -1, nLong, 2 * kHitQuarter, ENoteColor::Selected},
        {"dragged", false, true, nLong, nLong, kHitQuarter, ENoteColor::Dragged},
        {"printing beats everything", true, true, nLong, nLong, kHitQuarter, ENoteColor::Black},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_layout.SetPrinting(c.bPrinting);
        m_layout.SetPlaying(c.bPlaying);
        // An index of -1 means that nothing is dragged, and the stream is then null as well.
        m_layout.SetDraggedNote(c.nDragged >= 0 ? pStream : nullptr, c.nDragged);
        EXPECT_EQ(c.color, m_layout.GetNoteColor(pStream, c.nIndex, c.nNow));
    }
}

TEST_F(StaffHitTest, AReplacedEventKeepsItsSelectionAndUndoesInOneStep)
{
    RegisterUndoActionResources();
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    m_song.Note(1, 0, kHitQuarter, 60);
    const int nIndex = m_song.Note(1, kHitQuarter, kHitQuarter, 62);
    CStream* pStream = m_song.Clip(1);
    // The change is made on a copy, so the event in the stream stays as it was until ReplaceEvent
    // succeeds.
    CEvent moved = *pStream->GetChild(nIndex);
    moved.SetKey(64);

    {
        // Without a document to take the undo step nothing may change.
        EXPECT_FALSE(m_layout.ReplaceEvent(pStream, nIndex, pStream, moved, nullptr));
        EXPECT_EQ(62, pStream->GetChild(nIndex)->GetKey());
    }

    // From here on the sequence has a document, which supplies both the undo list and the
    // selection.
    CFakeDocument doc(m_song.pSeq);
    ASSERT_TRUE(doc.GetSelection()->SelectEvent(pStream, nIndex));
    ASSERT_TRUE(m_layout.ReplaceEvent(pStream, nIndex, pStream, moved, nullptr));
    EXPECT_EQ(64, pStream->GetChild(nIndex)->GetKey());
    // The selection has to follow the replaced event, and the unselected neighbour must not be
    // picked up in its place.
    EXPECT_TRUE(doc.GetSelection()->IsEventSelected(pStream, nIndex));
    EXPECT_FALSE(doc.GetSelection()->IsEventSelected(pStream, 0));
    // A single undo must bring back key 62, however many changes the replacement was made of.
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(62, pStream->GetChild(nIndex)->GetKey());
}
