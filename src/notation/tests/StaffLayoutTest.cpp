/*
 * Drives staff layout with small songs and checks what it computes and what it stores back on the
 * tracks. A typical test fills a song, sets up the rows from a list of tracks, lays out measures
 * into numbered slots and then reads rows, slots or beam groups. Row setup has to come first,
 * because clefs, splits and row numbers are settled there and the measure pass builds on them. The
 * last tests change clefs and split points through the layout and check that its rows and the
 * track's two stored values stay in step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/PercussionMap.h"
#include "notation/tests/NotationSong.h"
#include "notation/tests/StaffFixture.h"
#include "platform/base/MessageBox.h"

namespace {

// Ticks in a quarter note. The literal durations below are on the same scale: 480 is an eighth,
// 240 a sixteenth and 320 a triplet eighth, since three of them fill 960.
constexpr int kQuarter = 960;

// One track's notes and the outcome expected from row setup. The stored clef and the first row's
// clef are separate fields because a grand staff stores the automatic clef with a split point,
// while its upper row shows treble.
struct CClefCase
{
    const char* szName;
    std::vector<int> keys;
    bool bDrums;
    int nStoredClef;
    int nStoredSplit;
    int nRows;
    int nFirstRowClef;
};

// The middle pitch is halfway between lowest and highest: 50 and 70 give 60, treble; 50 and 68
// give 59, bass; 36 and 50 give 43, still bass; 34 and 50 give 42, an octave lower. 48 and 72 also
// centre on 60 but become a grand staff, so the middle alone does not decide. The drum case with
// 38 twice counts as one pitch.
const CClefCase kClefCases[] = {
    {"48 to 72 is a grand staff split at middle C", {48, 72}, false, kClefAutomatic, 60, 2, kClefTreble},
    {"a middle pitch of 60 is treble", {50, 70}, false, kClefTreble, 0, 1, kClefTreble},
    {"a middle pitch of 59 is bass", {50, 68}, false, kClefBass, 0, 1, kClefBass},
    {"a middle pitch of 43 is bass", {36, 50}, false, kClefBass, 0, 1, kClefBass},
    {"a middle pitch of 42 is bass an octave lower", {34, 50}, false, kClefBassOctaveDown, 0, 1, kClefBassOctaveDown},
    {"no notes are treble", {}, false, kClefTreble, 0, 1, kClefTreble},
    {"a drum track of one pitch is a one-line staff", {38, 38}, true, kClefOneLinePercussion, 0, 1,
     kClefOneLinePercussion},
    {"a drum track of several pitches is a percussion staff", {36, 42}, true, kClefPercussion, 0, 1, kClefPercussion},
};

// Each note's accidental as drawn, in time order: the sign ('n' a natural) or '-' for none.
std::string DrawnSigns(const CMeasureSlot& slot, int nRow)
{
    // Bit 0x80 of the spelling means that no sign is drawn, so it is tested before the character
    // is read. The row must have a voice in this slot, because the pointer is followed unchecked.
    // Rests add nothing to the string, and the notes of a chord add one character each.
    std::string signs;
    for (const CRhythmNode* pNode = slot.pVoices[nRow]->pFirst; pNode; pNode = pNode->pNext) {
        for (const CNotationNote* pNote = pNode->pNotes; pNote; pNote = pNote->pNext) {
            if (pNote->nSpelling & 0x80)
                signs += '-';
            else
                signs += pNote->nSpelling == ' ' ? 'n' : static_cast<char>(pNote->nSpelling);
        }
    }
    return signs;
}

}   // namespace

// GoogleTest builds a new fixture object for each test, so m_song and m_layout start fresh there.
// The cases looped over inside one test share m_layout, which is why those loops make their own
// song and set up the rows again.
class StaffLayout : public StaffLayoutFixture
{
protected:
    // The beam groups of the first voice of slot 1 as their sizes, with "t" and the tuplet
    // number where a triplet group starts and "[" when it needs a bracket.
    std::string BeamText()
    {
        std::string text;
        const CNotationVoice* pVoice = m_layout.GetSlot(1).pVoices[0];
        const CRhythmNode* pLast = nullptr;
        for (const CRhythmNode* pNode = pVoice->pFirst; pNode; pNode = pNode->pNext) {
            // A null pLast means that no group is open, so the next node with notes starts one;
            // rests between groups are passed over.
            if (!pLast && pNode->pNotes) {
                CBeamGroup group;
                m_layout.BeamGroup(1, 0, pVoice, pNode, group);
                text += (text.empty() ? "" : " ") + std::to_string(group.nCount);
                if (group.pTupletFirst)
                    text += "t" + std::to_string(group.nTupletNumber) + (group.bTupletBracket ? "[" : "");
                pLast = group.pLast;
            }
            // Compared after the group is opened, so that a group of one node closes on that same
            // node. Tested earlier, a single note would leave pLast set and the rest of the voice
            // would be skipped.
            if (pNode == pLast)
                pLast = nullptr;
        }
        return text;
    }
};

TEST_F(StaffLayout, AutomaticClefIsChosenFromTheNotesAndStoredOnce)
{
    for (const CClefCase& c : kClefCases) {
        SCOPED_TRACE(c.szName);
        // The chosen clef is stored on the track, so a song kept from the previous case would
        // carry its answer into this one.
        CStaffSong song;
        CDrumInstrument instrument(c.bDrums);
        song.Track(1);
        for (int nKey : c.keys)
            song.Note(1, 0, kQuarter, nKey);
        std::vector<int> tracks = {1};
        ASSERT_TRUE(m_layout.SetupStaffRows(song.pSeq, tracks));
        CTrack* pTrack = song.pSeq->GetTrack(1);
        EXPECT_EQ(c.nStoredClef, pTrack->GetTabValue(0));
        EXPECT_EQ(c.nStoredSplit, pTrack->GetTabValue(1));
        EXPECT_EQ(c.nRows, m_layout.GetRowCount());
        EXPECT_EQ(c.nFirstRowClef, m_layout.GetRow(0).nClef);
        EXPECT_EQ(c.nStoredSplit, m_layout.GetEntry(0).nSplit);
        // The lower row of a grand staff is bass with its top line at step 33. Steps count staff
        // positions with C4 at 35, so A3, the top line of a bass staff, is two lower.
        if (c.nRows == 2) {
            EXPECT_EQ(kClefBass, m_layout.GetRow(1).nClef);
            EXPECT_EQ(33, m_layout.GetRow(1).nTopStep);
        }
        const CPercussionMap* pMap = pTrack->GetPercussionMap();
        // Only the percussion clefs give the track a map. With one pitch, the map's default key
        // must be that pitch, 38 in the table.
        if (c.nStoredClef == kClefOneLinePercussion) {
            ASSERT_NE(nullptr, pMap);
            EXPECT_EQ(c.keys[0], pMap->GetDefaultKey());
            EXPECT_EQ(37, m_layout.GetRow(0).nTopStep);
        } else if (c.nStoredClef == kClefPercussion) {
            ASSERT_NE(nullptr, pMap);
            EXPECT_GT(pMap->GetBindingCount(), 0);
        } else {
            EXPECT_EQ(nullptr, pMap);
        }

        // Once chosen, the clef stays whatever the notes become.
        song.Note(1, kQuarter, kQuarter, 20);
        // Pitch 20 would alter the choice if it were made again: 50 and 70 with 20 added have
        // their middle at 45, which is bass, and the one-pitch drum track would have two pitches.
        ASSERT_TRUE(m_layout.SetupStaffRows(song.pSeq, tracks));
        EXPECT_EQ(c.nStoredClef, pTrack->GetTabValue(0));
        EXPECT_EQ(c.nFirstRowClef, m_layout.GetRow(0).nClef);
    }
}

TEST_F(StaffLayout, RowsStopAtTwentyFourAndAMissingTrackFails)
{
    // An automatic clef with a nonzero split is how a track stores a grand staff, so each of these
    // tracks asks for two rows: 28 in all, four more than fit.
    for (int nTrack = 0; nTrack < 14; ++nTrack) {
        m_song.Track(nTrack)->SetTabValue(0, kClefAutomatic);
        m_song.Track(nTrack)->SetTabValue(1, 60);
    }
    std::vector<int> tracks;
    for (int nTrack = 0; nTrack < 14; ++nTrack)
        tracks.push_back(nTrack);
    ASSERT_TRUE(m_layout.SetupStaffRows(m_song.pSeq, tracks));
    // Setup shortens the caller's list to the tracks that got rows, here 12 tracks of two rows
    // each.
    EXPECT_EQ(12u, tracks.size());
    EXPECT_EQ(24, m_layout.GetRowCount());

    // Track 0 exists, yet no row is left for it: one missing track fails the whole setup instead
    // of being skipped.
    std::vector<int> missing = {0, 99};
    EXPECT_FALSE(m_layout.SetupStaffRows(m_song.pSeq, missing));
    EXPECT_EQ(0, m_layout.GetRowCount());
}

TEST_F(StaffLayout, KeysFollowTheTrackTranspositionExceptOnPercussionRows)
{
    // The row is written in the key that sounds right once the track's offset is added. With +5, C
    // is written five semitones lower as G, one sharp; with -3 it is written three higher as E
    // flat, three flats. Positive numbers are sharps and negative ones flats.
    struct CCase
    {
        const char* szName;
        int nKeyOffset;
        int nMeterKey;
        int nClef;
        int nShown;
    } const kCases[] = {
        {"+2 in C major shows two flats", 2, 0, kClefTreble, -2},
        {"+12 leaves C major", 12, 0, kClefTreble, 0},
        {"+2 in A major shows B major's five sharps less six", 2, 3, kClefTreble, 1},
        {"-3 in C major shows three flats", -3, 0, kClefTreble, -3},
        {"+5 in C major shows one sharp", 5, 0, kClefTreble, 1},
        {"a percussion row keeps key 0", 2, 3, kClefPercussion, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CStaffSong song;
        song.Meter(1, 4, 2, c.nMeterKey);
        song.Track(1)->SetTabValue(0, c.nClef);
        song.Track(1)->GetProps().SetKeyOffset(c.nKeyOffset);
        std::vector<int> tracks = {1};
        ASSERT_TRUE(m_layout.SetupStaffRows(song.pSeq, tracks));
        ASSERT_EQ(-1, m_layout.LayoutMeasures(-1, 1, 1000, nullptr));
        // Slot 1 is the first measure asked for, while slots 0 and 31 lie on either side of the 30
        // that can be shown. They need the key as well.
        for (int nSlot : {0, 1, 31})
            EXPECT_EQ(c.nShown, m_layout.GetSlot(nSlot).rows[0].nKey);
    }
}

// Measures of more than 8 beats are squeezed to the default width of 8 beats; the 31st shown
// measure is laid out but never counted.
TEST_F(StaffLayout, ManyBeatsShareTheWidthOfEightAndSlot31IsNeverShown)
{
    m_song.Track(1);
    m_song.Meter(1, 12, 3);
    m_song.Meter(2, 8, 3);
    // The width is large enough for all 30 measures, so the count below is stopped by the limit
    // and not by lack of room.
    ASSERT_EQ(-1, Show({1}, 1, 1 << 20));
    const CMeasureSlot& twelve = m_layout.GetSlot(1);
    const CMeasureSlot& eight = m_layout.GetSlot(2);
    // Scales are whole numbers in 32nds, so two measures meant to be equally wide can differ by
    // one after rounding.
    EXPECT_NEAR(twelve.GetUnits() * twelve.nScale / 32, eight.GetUnits() * eight.nScale / 32, 1);
    EXPECT_EQ(30, m_layout.GetShownSlotCount());
    EXPECT_GT(m_layout.GetSlot(31).x, m_layout.GetSlot(30).x);
    EXPECT_EQ("r32", DescribeRow(m_layout.GetSlot(31), 0));
}

TEST_F(StaffLayout, AccidentalsAreShownOncePerVoiceAndMeasure)
{
    // All pitches of a case fall as quarters in a single 4/4 measure, so a sign once drawn stays
    // in force to the end of the case. Pitch 70 is spelled B flat, on another step than F sharp,
    // and neither cancels the other.
    struct CCase
    {
        const char* szName;
        int nKey;
        std::vector<int> pitches;
        const char* szSigns;
    } const kCases[] = {
        {"C major: F# once, then F natural", 0, {66, 66, 65, 65}, "#-n-"},
        {"G major: F natural, then F# again", 1, {65, 66, 66}, "n#-"},
        {"each step keeps its own sign", 0, {66, 70, 66, 70}, "#b--"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CStaffSong song;
        song.Meter(1, 4, 2, c.nKey);
        song.Track(1)->SetTabValue(0, kClefTreble);
        for (size_t i = 0; i < c.pitches.size(); ++i)
            song.Note(1, static_cast<int>(i) * kQuarter, kQuarter, c.pitches[i]);
        std::vector<int> tracks = {1};
        ASSERT_TRUE(m_layout.SetupStaffRows(song.pSeq, tracks));
        ASSERT_EQ(-1, m_layout.LayoutMeasures(-1, 1, 1000, nullptr));
        EXPECT_EQ(c.szSigns, DrawnSigns(m_layout.GetSlot(1), 0));
    }
}

TEST_F(StaffLayout, FittingStopsAtTheAvailableWidth)
{
    for (int i = 0; i < 200; ++i)
        m_song.Note(1, i * kQuarter / 2, kQuarter / 2, 60 + i % 12);
    const int nWidth = 600;
    ASSERT_EQ(-1, Show({1}, 1, nWidth));
    const int nShown = m_layout.GetShownSlotCount();
    ASSERT_GT(nShown, 0);
    // Below 30 it is the width that ended the fitting; at 30 the slot limit could have done so and
    // the checks below would prove nothing.
    ASSERT_LT(nShown, 30);
    // A slot's left edge in the view, worked out from the end of the slot before it. Adding 16
    // before dividing by 32 rounds to the nearest whole position, and subtracting the scroll
    // offset turns layout positions into view positions.
    const auto startLine = [&](int nSlot) {
        const CMeasureSlot& prev = m_layout.GetSlot(nSlot - 1);
        return prev.x + (prev.GetUnits() * prev.nScale + 16) / 32 - m_layout.GetScrollX();
    };
    // A measure counts as shown when its start is inside the width, so the last one may run past
    // the edge. The one after it must start at or beyond the edge.
    EXPECT_LT(startLine(nShown), nWidth);
    EXPECT_GE(startLine(nShown + 1), nWidth);
}

// Eighths of 8 notes to a measure need room for their heads: they widen their measure.
TEST_F(StaffLayout, NotesAndLyricsWidenTheirMeasure)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    m_song.Track(2)->SetTabValue(0, kClefTreble);
    for (int i = 0; i < 8; ++i)
        m_song.Note(1, i * kQuarter / 2, kQuarter / 2, 60);
    m_song.Note(2, 0, 4 * kQuarter, 60);
    ASSERT_EQ(-1, Show({1, 2}));
    // The scale is 80, at which 8 units take 8 * 80 / 32 = 20, twice the head width of 10. Measure
    // 2 has no notes yet and therefore keeps it.
    const int nDefaultScale = 2 * 10 * 32 / 8;
    EXPECT_GT(m_layout.GetSlot(1).nScale, nDefaultScale);
    EXPECT_EQ(nDefaultScale, m_layout.GetSlot(2).nScale);

    m_song.Text(1, CEvent::Lyric, m_song.MeasureStart(2), "Supercalifragilistic");
    // Only a sixteenth separates the two syllables, so the long first one has to fit into that
    // short time. A scale holds for its whole measure, which makes the measure grow more than
    // fourfold.
    m_song.Text(1, CEvent::Lyric, m_song.MeasureStart(2) + kQuarter / 4, "expialidocious");
    ASSERT_EQ(-1, Show({1, 2}));
    EXPECT_GT(m_layout.GetSlot(2).nScale, 4 * nDefaultScale);
}

// A word broken before the laid-out measures carries its hyphen in; later texts replace
// earlier ones, and texts in view are marks.
TEST_F(StaffLayout, TheLastLyricBeforeTheFirstMeasureIsPending)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    m_song.Text(1, CEvent::Lyric, m_song.MeasureStart(1), "Once");
    const int nHyphenated = m_song.Text(1, CEvent::Lyric, m_song.MeasureStart(2), "up-");
    // This line break comes later than "up-" but must not take its place as the pending lyric.
    m_song.Text(1, CEvent::Lyric, m_song.MeasureStart(2) + kQuarter, "\n");
    const int nInView = m_song.Text(1, CEvent::Lyric, m_song.MeasureStart(4), "on");
    ASSERT_EQ(-1, Show({1}, 4));
    const CStaffRow& row = m_layout.GetRow(0);
    EXPECT_EQ(nHyphenated, row.nPendingLyricIndex);
    EXPECT_TRUE(row.bPendingLyricHyphen);
    // Layout starts at measure 4, so that measure is slot 1 and its lyric is a mark there, not a
    // pending text.
    ASSERT_NE(nullptr, m_layout.GetSlot(1).pMarks[0]);
    EXPECT_EQ(nInView, m_layout.GetSlot(1).pMarks[0]->nEventIndex);
}

// A chord placed past a clip's last event lies at the very end of the window that grew to hold
// it, one utick short of a tick: it is laid out all the same.
TEST_F(StaffLayout, AMarkAtTheVeryEndOfItsClipIsLaidOut)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    m_song.Note(1, 0, kQuarter, 72);
    CStream* pClip = m_song.Clip(1);
    // Cuts the clip to one quarter, so the chord in measure 3 lies outside it and the insertion
    // has to extend it.
    pClip->SetLength(CXTime(m_song.pSeq->GetTimeBase(), kQuarter));
    CEvent chord;
    chord.SetKind(CEvent::Chord, m_song.MeasureStart(3));
    chord.SetText("C");
    ASSERT_TRUE(pClip->InsertEventAt(pClip->GetEventCount(), chord));
    ASSERT_EQ(-1, Show({1}));
    ASSERT_NE(nullptr, m_layout.GetSlot(3).pMarks[0]);
    EXPECT_EQ(1, m_layout.GetSlot(3).pMarks[0]->nEventIndex);
}

TEST_F(StaffLayout, RowSpacesGrowWithTheirTextsAndOnlyGrow)
{
    const int g = 8, w = 10;
    const CFontDesc* fonts = m_doc.m_fonts;
    // Integer arithmetic, so the order of the factors matters: the size is multiplied by 4 and
    // divided by 3, with the remainder dropped, before it is scaled by the staff gap.
    const int nChord = fonts[CStaffDoc::kFontChordText].nSize * 4 / 3 * g / 128;
    const int nLyric = fonts[CStaffDoc::kFontLyric].nSize * 4 / 3 * g / 128;
    const int nExpr = fonts[CStaffDoc::kFontExpr].nSize * g / 128;
    struct CCase
    {
        const char* szName;
        int nKind;            // 0 none, else the mark's event kind
        int nAbove;
        // Below the staff there are four gaps plus w, 32 + 10 = 42 with no texts. A pedal mark
        // adds two gaps for 58, while an expression puts its own height in place of w.
        int nBelow;
    } const kCases[] = {
        {"nothing", 0, 4 * g, 4 * g + w},
        {"a chord", CEvent::Chord, 4 * g + nChord, 4 * g + w},
        {"a lyric", CEvent::Lyric, 4 * g, 4 * g + nLyric + w},
        {"an expression", CEvent::Expression, 4 * g, 4 * g + nExpr},
        {"a pedal mark", CEvent::Control, 4 * g, 4 * g + 2 * g + w},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CStaffSong song;
        song.Track(1)->SetTabValue(0, kClefTreble);
        if (c.nKind == CEvent::Control)
            song.Controller(1, 0, 64, 127);
        else if (c.nKind)
            song.Text(1, c.nKind, 0, "ff");
        std::vector<int> tracks = {1};
        ASSERT_TRUE(m_layout.SetupStaffRows(song.pSeq, tracks));
        ASSERT_EQ(-1, m_layout.LayoutMeasures(-1, 1, 1000, nullptr));
        // The chord case comes before the lyric case on the same layout, yet the lyric row is back
        // to four gaps above: setting up the rows starts their spaces anew.
        EXPECT_EQ(c.nAbove, m_layout.GetRow(0).nSpaceAbove);
        EXPECT_EQ(c.nBelow, m_layout.GetRow(0).nSpaceBelow);
        // Two gaps of margin come before the first row, and the staff itself is four gaps high.
        // With no texts, y is 16 + 32 = 48 and the total height 48 + 32 + 42 = 122.
        EXPECT_EQ(2 * g + c.nAbove, m_layout.GetRow(0).y);
        EXPECT_EQ(m_layout.GetRow(0).y + 4 * g + c.nBelow, m_layout.GetTotalHeight());
        // Starts as true so that the check proves the call itself reports no growth when nothing
        // has changed.
        bool bGrew = true;
        m_layout.ComputeRowHeights(&bGrew);
        EXPECT_FALSE(bGrew);
        EXPECT_EQ(c.nBelow, m_layout.GetRow(0).nSpaceBelow);
    }
}

TEST_F(StaffLayout, BeamGroupsFollowTheMeter)
{
    struct CCase
    {
        const char* szName;
        int nNumerator;
        int nDenomPower;
        int nCount;
        int nDuration;
        // Expected BeamText() result. Sixteenths give "4 4" because four of 240 ticks fill one
        // beat of 960. In "1t3[ 1 1" the quarters cannot be beamed, so each is a group of one, and
        // the first carries the triplet's start and its bracket.
        const char* szGroups;
    } const kCases[] = {
        {"4/4 eighths pair across the beats", 4, 2, 8, 480, "4 4"},
        {"4/4 sixteenths by the beat", 4, 2, 8, 240, "4 4"},
        {"3/4 eighths fill the measure", 3, 2, 6, 480, "6"},
        {"6/8 eighths by the dotted quarter", 6, 3, 6, 480, "3 3"},
        {"triplet eighths are one group", 4, 2, 3, 320, "3t3"},
        {"triplet quarters are bracketed", 4, 2, 3, 640, "1t3[ 1 1"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CStaffSong song;
        song.Meter(1, c.nNumerator, c.nDenomPower);
        song.Track(1)->SetTabValue(0, kClefTreble);
        for (int i = 0; i < c.nCount; ++i)
            song.Note(1, i * c.nDuration, c.nDuration, 72);
        std::vector<int> tracks = {1};
        ASSERT_TRUE(m_layout.SetupStaffRows(song.pSeq, tracks));
        ASSERT_EQ(-1, m_layout.LayoutMeasures(-1, 1, 1000, nullptr));
        EXPECT_EQ(c.szGroups, BeamText());
    }
}

// Stems point away from where most of the group lies; the beam stands three gaps beyond.
TEST_F(StaffLayout, ABeamTakesTheStemDirectionOfItsNotes)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    m_song.Note(1, 0, 480, 60);
    m_song.Note(1, 480, 480, 64);
    m_song.Note(1, 960, 480, 84);
    m_song.Note(1, 1440, 480, 81);
    ASSERT_EQ(-1, Show({1}));
    const CNotationVoice* pVoice = m_layout.GetSlot(1).pVoices[0];
    CBeamGroup low;
    ASSERT_TRUE(m_layout.BeamGroup(1, 0, pVoice, pVoice->pFirst, low));
    EXPECT_EQ(4, low.nCount);
    EXPECT_FALSE(low.bStemUp);   // C4 to C6 reach further above the middle line than below
    // In steps, C4 is 35, C6 is 49 and the middle line B4 is 41: the group reaches 8 above and 6
    // below, so the stems go down. The beam then lies three gaps, or six steps, under the lowest
    // note.
    EXPECT_EQ(35 - 6, low.nBeamStep);
}

// Laying out one track after its events changed gives the layout of a pass over all tracks.
TEST_F(StaffLayout, OneTrackLaysOutAsInAPassForAllTracks)
{
    m_song.Track(1)->SetTabValue(0, kClefTreble);
    m_song.Track(2)->SetTabValue(0, kClefBass);
    for (int i = 0; i < 16; ++i) {
        m_song.Note(1, i * kQuarter, kQuarter, 60 + i % 5);
        m_song.Note(2, i * kQuarter * 2, kQuarter, 48);
    }
    ASSERT_EQ(-1, Show({1, 2}, 2));
    // The notes add up from round to round. The last one, 4000 ticks long, exceeds a 4/4 measure
    // of 3840 and runs into the next, so the single-track pass has to update more than one slot.
    for (int nTicks : {240, 960, 4000}) {
        SCOPED_TRACE(nTicks);
        m_song.Note(2, m_song.MeasureStart(3) + 240, nTicks, 50);
        ASSERT_EQ(2, m_layout.LayoutMeasures(2, 2, 1000, nullptr));
        // Written to text at once, because the pass over all tracks refills the same slots.
        // Positions and scales are included since a change in one track can move the measures of
        // both.
        std::string single;
        for (int nSlot = 0; nSlot <= 30; ++nSlot) {
            const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
            single += DescribeRow(slot, 1) + " @" + std::to_string(slot.x) + "/" + std::to_string(slot.nScale) + "\n";
        }
        ASSERT_EQ(-1, m_layout.LayoutMeasures(-1, 2, 1000, nullptr));
        std::string all;
        for (int nSlot = 0; nSlot <= 30; ++nSlot) {
            const CMeasureSlot& slot = m_layout.GetSlot(nSlot);
            all += DescribeRow(slot, 1) + " @" + std::to_string(slot.x) + "/" + std::to_string(slot.nScale) + "\n";
        }
        EXPECT_EQ(all, single);
    }
}

TEST_F(StaffLayout, RunningOutOfMemoryFreesTheModelAndReportsFailure)
{
    // Answers the message box with OK and records it, so the failure can be checked without anyone
    // at the screen.
    CMessageBoxScript script({IDOK});
    for (int i = 0; i < 8; ++i)
        m_song.Note(1, i * kQuarter, kQuarter, 60);
    std::vector<int> tracks = {1};
    ASSERT_TRUE(m_layout.SetupStaffRows(m_song.pSeq, tracks));
    // Lets the layout get partly built before memory runs out, so the live count below shows that
    // the nodes already made were released.
    m_layout.GetHeap().FailAfter(40);
    EXPECT_EQ(-2, m_layout.LayoutMeasures(-1, 1, 1000, nullptr));
    EXPECT_EQ(0, m_layout.GetHeap().GetLiveCount());
    ASSERT_EQ(1u, script.GetCalls().size());
    EXPECT_EQ(IDS_STAFF_OUT_OF_MEMORY, script.GetCalls()[0].nIDPrompt);
    // Allocation works again from here, so the second -2 comes from the closing state alone.
    m_layout.GetHeap().FailAfter(-1);
    m_layout.SetClosing(true);
    EXPECT_EQ(-2, m_layout.LayoutMeasures(-1, 1, 1000, nullptr));
}

TEST_F(StaffLayout, AGrandStaffChoiceInsertsItsSecondRowAndAnotherClefRemovesIt)
{
    for (int nTrack : {0, 1, 2})
        SetTrackStaffSetup(m_song.Track(nTrack), {kClefTreble, 0});
    std::vector<int> tracks = {0, 1, 2};
    ASSERT_TRUE(m_layout.SetupStaffRows(m_song.pSeq, tracks));
    // Alto sets the last row apart from the treble ones, so the checks below can follow it as rows
    // are inserted and removed above it.
    m_layout.SetRowClef(2, kClefAlto);

    // Entries stand for tracks and rows for staves. Entry 1 now owns rows 1 and 2, so entry 2
    // begins at row 3 instead of 2.
    ASSERT_EQ(CStaffLayout::EClefChange::Changed, m_layout.ChangeEntryClef(1, kClefChoiceGrand));
    EXPECT_EQ(4, m_layout.GetRowCount());
    EXPECT_EQ(60, m_layout.GetEntry(1).nSplit);
    EXPECT_EQ(3, m_layout.GetEntry(2).nFirstRow);
    EXPECT_EQ(kClefAlto, m_layout.GetRow(3).nClef) << "the later row moved down with its entry";
    EXPECT_EQ(kClefBass, m_layout.GetRow(2).nClef);
    EXPECT_EQ(33, m_layout.GetRow(2).nTopStep);
    // A grand staff has no clef value of its own on the track: it is stored as automatic plus a
    // split at 60. Choosing a single clef later must also clear the split to 0.
    EXPECT_EQ(kClefAutomatic, m_song.Track(1)->GetTabValue(0));
    EXPECT_EQ(60, m_song.Track(1)->GetTabValue(1));
    EXPECT_EQ(CStaffLayout::EClefChange::Unchanged, m_layout.ChangeEntryClef(1, kClefChoiceGrand));

    ASSERT_EQ(CStaffLayout::EClefChange::Changed, m_layout.ChangeEntryClef(1, ClefChoiceOf(kClefBass)));
    EXPECT_EQ(3, m_layout.GetRowCount());
    EXPECT_EQ(0, m_layout.GetEntry(1).nSplit);
    EXPECT_EQ(2, m_layout.GetEntry(2).nFirstRow);
    EXPECT_EQ(kClefAlto, m_layout.GetRow(2).nClef) << "the later row is back in its place";
    EXPECT_EQ(kClefBass, m_layout.GetRow(1).nClef);
    EXPECT_EQ(33, m_layout.GetRow(1).nTopStep);
    EXPECT_EQ(kClefBass, m_song.Track(1)->GetTabValue(0));
    EXPECT_EQ(0, m_song.Track(1)->GetTabValue(1));
}

TEST_F(StaffLayout, AGrandStaffIsRefusedWhenEveryRowIsInUse)
{
    // Eleven grand staves and two single ones: 24 rows.
    std::vector<int> tracks;
    for (int nTrack = 0; nTrack < 13; ++nTrack) {
        SetTrackStaffSetup(m_song.Track(nTrack), nTrack < 11 ? CStaffSetup{kClefAutomatic, 60} : CStaffSetup{kClefTreble, 0});
        tracks.push_back(nTrack);
    }
    ASSERT_TRUE(m_layout.SetupStaffRows(m_song.pSeq, tracks));
    ASSERT_EQ(24, m_layout.GetRowCount());
    // Entry 12 would need a 25th row. The refusal has to come before anything is written, so the
    // entry and the track both keep treble and no split.
    EXPECT_EQ(CStaffLayout::EClefChange::TooManyRows, m_layout.ChangeEntryClef(12, kClefChoiceGrand));
    EXPECT_EQ(24, m_layout.GetRowCount());
    EXPECT_EQ(0, m_layout.GetEntry(12).nSplit);
    EXPECT_EQ(kClefTreble, m_song.Track(12)->GetTabValue(0));
    EXPECT_EQ(0, m_song.Track(12)->GetTabValue(1));
}

TEST_F(StaffLayout, PercussionChoicesReplaceTheMapWithTheirDefaultEachTime)
{
    SetTrackStaffSetup(m_song.Track(0), {kClefTreble, 0});
    std::vector<int> tracks = {0};
    ASSERT_TRUE(m_layout.SetupStaffRows(m_song.pSeq, tracks));
    CTrack* pTrack = m_song.Track(0);
    // Percussion comes twice, so the change is checked from treble, from percussion to one line
    // and back again.
    for (int nClef : {kClefPercussion, kClefOneLinePercussion, kClefPercussion}) {
        ASSERT_EQ(CStaffLayout::EClefChange::Changed, m_layout.ChangeEntryClef(0, ClefChoiceOf(nClef)));
        // The test owns this map and frees it with the matching delete function; the track has a
        // map of its own. The two are compared by their packed bytes, so equal content is enough.
        std::unique_ptr<CPercussionMap, decltype(&DeletePercussionMap)> pDefault(
            CreateDefaultPercussionMap(nClef == kClefPercussion ? 5 : 1), &DeletePercussionMap);
        ASSERT_NE(nullptr, pTrack->GetPercussionMap());
        std::vector<BYTE> got(static_cast<size_t>(pTrack->GetPercussionMap()->GetPackedSize()));
        std::vector<BYTE> expected(static_cast<size_t>(pDefault->GetPackedSize()));
        pTrack->GetPercussionMap()->Pack(got.data());
        pDefault->Pack(expected.data());
        EXPECT_EQ(expected, got) << nClef;
        EXPECT_EQ(nClef, m_layout.GetRow(0).nClef);
        EXPECT_EQ(nClef == kClefPercussion ? 45 : 37, m_layout.GetRow(0).nTopStep);
        EXPECT_EQ(nClef, pTrack->GetTabValue(0));
    }
    // Leaving percussion for an ordinary clef must also take the map off the track.
    ASSERT_EQ(CStaffLayout::EClefChange::Changed, m_layout.ChangeEntryClef(0, ClefChoiceOf(kClefTenor)));
    EXPECT_EQ(nullptr, pTrack->GetPercussionMap());
}

TEST_F(StaffLayout, ASplitPointOfZeroIsStoredAsOne)
{
    SetTrackStaffSetup(m_song.Track(0), {kClefAutomatic, 60});
    std::vector<int> tracks = {0};
    ASSERT_TRUE(m_layout.SetupStaffRows(m_song.pSeq, tracks));
    // A split of 0 is what single staves store, so keeping a typed 0 would make the pair on the
    // track no longer describe a grand staff. It is raised to 1, while 55 is kept as typed.
    for (const auto& [nTyped, nStored] : {std::pair{0, 1}, std::pair{55, 55}}) {
        m_layout.SetEntrySplit(0, nTyped);
        EXPECT_EQ(nStored, m_layout.GetEntry(0).nSplit);
        EXPECT_EQ(nStored, m_song.Track(0)->GetTabValue(1));
        EXPECT_EQ(kClefAutomatic, m_song.Track(0)->GetTabValue(0));
    }
}
