/*
 * Follows lyrics both ways between a track and editable text. On the way out CollectLyricsSource
 * lists notes and lyrics, and BuildLyricsText joins them into text with a map from syllables to
 * ticks. On the way back SplitLyricsText cuts the text, PlaceSyllables gives the pieces times from
 * the note starts, and ReplaceTrackLyrics writes them. The LyricsText tests feed single steps
 * plain values; the LyricsTrack tests run the whole circle on a CNotationSong.
 */
#include "notation/LyricsText.h"

#include <gtest/gtest.h>

#include "model/Event.h"
#include "notation/LyricsTrack.h"
#include "notation/tests/NotationSong.h"

namespace {

CLyricsSourceEvent SungNote(int nTick)
{
    return {nTick, true, {}};
}

CLyricsSourceEvent SungLyric(int nTick, const char* pszText)
{
    return {nTick, false, pszText};
}

// The track's lyrics as "tick:text" items.
std::string DescribeLyrics(CTrack* pTrack)
{
    std::string text;
    for (const CLyricsSourceEvent& event : CollectLyricsSource(pTrack))
        if (!event.bNote)
            text += (text.empty() ? "" : " | ") + std::to_string(event.nTick) + ":" + event.text;
    return text;
}

// Applies the text to the song's track as the view does, and rebuilds the text.
std::string ApplyAndRebuild(CNotationSong& song, const std::string& text, bool bJapanese = false)
{
    // The note starts are taken before the lyrics are replaced; the return value collects the
    // track again, so it shows what was stored and not the text passed in.
    const std::vector<CLyricsSourceEvent> source = CollectLyricsSource(song.pTrack);
    EXPECT_TRUE(ReplaceTrackLyrics(song.pTrack, song.pStream,
                                   PlaceSyllables(SplitLyricsText(text, bJapanese), NoteStartTicks(source))));
    return BuildLyricsText(CollectLyricsSource(song.pTrack), bJapanese).text;
}

}  // namespace

TEST(LyricsText, TextFromEvents)
{
    struct CCase
    {
        const char* pszName;
        std::vector<CLyricsSourceEvent> events;
        bool bJapanese;
        const char* pszText;
    };
    // In the chord case the note at 30 is too close to the sung one at 0 to give a "-", unlike a
    // bare note at 480. After "hel-" the placeholder is added without spaces, so the word stays
    // open.
    const CCase cases[] = {
        {"a hyphen joins the word", {SungNote(0), SungLyric(0, "hel-"), SungNote(480), SungLyric(480, "lo"), SungNote(960), SungLyric(960, "world")}, false, "hel-lo world"},
        {"a note without lyric shows as -", {SungNote(0), SungLyric(0, "one"), SungNote(480), SungNote(960), SungLyric(960, "three")}, false, "one - three"},
        {"a chord note adds nothing", {SungNote(0), SungLyric(0, "one"), SungNote(30), SungNote(480), SungLyric(480, "two")}, false, "one two"},
        {"a pending note at the end", {SungNote(0), SungLyric(0, "one"), SungNote(480)}, false, "one -"},
        {"a sentence end gets two spaces", {SungLyric(0, "End."), SungLyric(480, "Next")}, false, "End.  Next"},
        {"one space in Japanese", {SungLyric(0, "End."), SungLyric(480, "Next")}, true, "End. Next"},
        {"a line break ends the line", {SungLyric(0, "one\n"), SungLyric(480, "two")}, false, "one\r\ntwo"},
        {"leading and doubled spaces go", {SungLyric(0, "  a  b "), SungLyric(480, "c")}, false, "a b c"},
        {"a placeholder keeps the word going", {SungLyric(0, "hel-"), SungNote(480), SungLyric(960, "lo")}, false, "hel--lo"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.pszText, BuildLyricsText(c.events, c.bJapanese).text);
    }
}

TEST(LyricsText, MapTiesSyllablesToTheirTimes)
{
    const CLyricsText built = BuildLyricsText({SungLyric(0, "hel-"), SungLyric(480, "lo\n"), SungNote(960), SungLyric(1440, "x")}, false);
    ASSERT_EQ("hel-lo\r\n- x", built.text);
    ASSERT_EQ(4u, built.map.size());
    // Tick, first character and end, the end being one past the last: "hel-" is 0 to 4. The line
    // break at 6 and 7 and the space at 9 belong to no syllable, so the next spans start at 8 and
    // 10.
    const int expected[][3] = {{0, 0, 4}, {480, 4, 6}, {960, 8, 9}, {1440, 10, 11}};
    for (size_t i = 0; i < built.map.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], built.map[i].nTick);
        EXPECT_EQ(expected[i][1], built.map[i].nFirst);
        EXPECT_EQ(expected[i][2], built.map[i].nEnd);
    }
    // A time before the first syllable gives the first, a time between two gives the earlier one,
    // and a time past the end gives the last; an empty map gives -1.
    EXPECT_EQ(0, FindSyllableAt(built.map, -5));
    EXPECT_EQ(1, FindSyllableAt(built.map, 959));
    EXPECT_EQ(3, FindSyllableAt(built.map, 99999));
    EXPECT_EQ(-1, FindSyllableAt({}, 0));
}

TEST(LyricsText, TextSplitsIntoSyllables)
{
    struct CCase
    {
        const char* pszText;
        bool bJapanese;
        std::vector<std::string> syllables;
    };
    // A hyphen stays at the end of its syllable and a second one becomes a placeholder. Line
    // breaks join the syllable before them as a bare newline, and with none before them they are
    // dropped. A tab is part of the syllable except in Japanese, where it parts a word as a hyphen
    // does.
    const CCase cases[] = {
        {"hel-lo world", false, {"hel-", "lo", "world"}},
        {"a   b", false, {"a", "b"}},
        {"a - b", false, {"a", "-", "b"}},
        {"hel--lo", false, {"hel-", "-", "lo"}},
        {"one\r\ntwo", false, {"one\n", "two"}},
        {"one \r\n\r\ntwo", false, {"one\n\n", "two"}},
        {"\r\nfirst", false, {"first"}},
        {"a\tb", false, {"a\tb"}},
        {"a\tb", true, {"a-", "b"}},
        {"----", false, {"-", "-", "-", "-"}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszText);
        EXPECT_EQ(c.syllables, SplitLyricsText(c.pszText, c.bJapanese));
    }
}

TEST(LyricsText, SyllablesGoOnNotesAtLeast60TicksApart)
{
    struct CCase
    {
        const char* pszName;
        std::vector<std::string> syllables;
        std::vector<int> notes;
        std::vector<CTimedSyllable> placed;
    };
    // Once the notes run out, each further syllable goes 960 ticks after the last: 100, 1060,
    // 2020. A placeholder uses up its note but yields no entry, so "c" still lands on 960.
    const CCase cases[] = {
        {"one per note", {"hel-", "lo", "world"}, {0, 480, 960}, {{0, "hel-"}, {480, "lo"}, {960, "world"}}},
        {"a note 30 ticks on takes no syllable", {"a", "b"}, {0, 30, 480}, {{0, "a"}, {480, "b"}}},
        {"extra syllables at 960-tick steps", {"a", "b", "c"}, {100}, {{100, "a"}, {1060, "b"}, {2020, "c"}}},
        {"a placeholder takes its note", {"a", "-", "c"}, {0, 480, 960}, {{0, "a"}, {960, "c"}}},
        {"no notes at all", {"a", "b"}, {}, {{0, "a"}, {960, "b"}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::vector<CTimedSyllable> placed = PlaceSyllables(c.syllables, c.notes);
        ASSERT_EQ(c.placed.size(), placed.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(c.placed[i].nTick, placed[i].nTick);
            EXPECT_EQ(c.placed[i].text, placed[i].text);
        }
    }
}

TEST(LyricsText, HyphenatedWordsPrintWhole)
{
    EXPECT_EQ("hello world", PrintableLyrics("hel-lo world"));
    // A space after the hyphen goes too, while empty lines stay.
    EXPECT_EQ("hello world\r\n\r\nend", PrintableLyrics("hel- lo world\r\n\r\nend"));
}

TEST(LyricsText, PrintedLinesWrapAtSpacesAndKeepEmptyLines)
{
    // One unit a byte, with a limit of 10: "one two" takes 7 and " three" would make 13, so it
    // wraps. "longerthanten" has 13 and no space to break at, so it stands whole on its line.
    auto width = [](std::string_view line) { return static_cast<int>(line.size()); };
    const std::vector<std::string> expected = {"one two", "three", "", "four", "longerthanten", "x"};
    EXPECT_EQ(expected, WrapLyricsLines("one two three\r\n\r\nfour longerthanten x", width, 10));
    EXPECT_EQ(std::vector<std::string>{""}, WrapLyricsLines("", width, 10));
}

// Through a real track: the events written and the text read back.
TEST(LyricsTrack, TextRoundTripsThroughTheTrack)
{
    struct CCase
    {
        const char* pszName;
        std::vector<int> notes;
        const char* pszText;
        const char* pszLyrics;
    };
    // In "one - three" the "-" writes no event; it comes back because the note at 480 is still
    // without a lyric.
    const CCase cases[] = {
        {"three notes", {0, 480, 960}, "hel-lo world", "0:hel- | 480:lo | 960:world"},
        {"a note without lyric inside a line", {0, 480, 960}, "one - three", "0:one | 960:three"},
        {"a chord takes one syllable", {0, 30, 480}, "a b", "0:a | 480:b"},
        {"past the last note", {0}, "a b c", "0:a | 960:b | 1920:c"},
        {"a line break stays with its syllable", {0, 480}, "one\r\ntwo", "0:one\n | 480:two"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CNotationSong song;
        // AddNote appends at the end of the stream whatever the tick, so a case must list its
        // notes in rising order.
        for (int nTick : c.notes)
            song.AddNote(nTick, 240);
        EXPECT_EQ(c.pszText, ApplyAndRebuild(song, c.pszText));
        EXPECT_EQ(c.pszLyrics, DescribeLyrics(song.pTrack));
    }
}

TEST(LyricsTrack, OldLyricsAreReplaced)
{
    CNotationSong song;
    song.AddNote(0, 240);
    song.AddNote(480, 240);
    // Had these first lyrics stayed, the final list would hold four items instead of two.
    ApplyAndRebuild(song, "la la");
    EXPECT_EQ("do re", ApplyAndRebuild(song, "do re"));
    EXPECT_EQ("0:do | 480:re", DescribeLyrics(song.pTrack));
}

// Nothing is cut: a long lyric track rebuilds whole and applies back unchanged.
TEST(LyricsTrack, LongLyricTrackRoundTripsWhole)
{
    CNotationSong song;
    std::string text;
    // The string text only measures the length and decides on its own spaces; the comparison uses
    // the text built from the track. Every tenth lyric ends in a line break, so breaks are covered
    // as well.
    for (int i = 0; text.size() < 20000; ++i) {
        song.AddNote(i * 480, 240);
        const std::string word = "word" + std::to_string(i) + (i % 10 == 9 ? "\n" : "");
        CEvent event;
        event.InitTextEvent(CEvent::Lyric, word.c_str());
        event.SetTimeFromTickValue(i * 480);
        ASSERT_TRUE(song.pStream->InsertEventAt(song.pStream->FindEventAtTick(i * 480, FALSE), event));
        text += (text.empty() || text.back() == '\n' ? "" : " ") + word;
    }
    const std::string before = DescribeLyrics(song.pTrack);
    const std::string built = BuildLyricsText(CollectLyricsSource(song.pTrack), false).text;
    EXPECT_GT(built.size(), 20000u);
    EXPECT_EQ(built, ApplyAndRebuild(song, built));
    // The events must match too, since equal text alone would not show a lyric moved to another
    // tick.
    EXPECT_EQ(before, DescribeLyrics(song.pTrack));
}
