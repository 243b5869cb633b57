#pragma once
// The lyrics view's text and the lyric events of a track, turned into each other without
// windows. Reading walks the track's notes and lyrics in time order: each lyric is a syllable,
// a note sung without one shows as the placeholder "-", and chord notes (less than 60 ticks
// after the syllable before) add nothing. Writing splits the text at spaces, hyphens and line
// breaks and puts the syllables on the notes again, one per note at least 60 ticks apart,
// then at 960-tick steps after the last note. The syllable map ties each stretch of the text
// to its lyric's time, so playback can select the syllable being sung.
// Text is UTF-8 with CR LF line breaks, as the edit holds it; offsets count its bytes.
// Thread: any; the functions keep no state.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A note or a lyric of the track, in time order.
struct CLyricsSourceEvent
{
    int nTick = 0;
    bool bNote = false;
    std::string text;   // a lyric's text
};

// A syllable and the time it is sung at.
struct CTimedSyllable
{
    int nTick = 0;
    std::string text;
};

// The stretch [nFirst, nEnd) of the text that shows the syllable at nTick.
struct CSyllableSpan
{
    int nTick = 0;
    int nFirst = 0;
    int nEnd = 0;
};

struct CLyricsText
{
    std::string text;
    std::vector<CSyllableSpan> map;
};

// Notes less than this many ticks apart take one syllable.
constexpr int kChordTicks = 60;
// The distance between syllables placed past the last note.
constexpr int kSyllableStepTicks = 960;
// The placeholder of a note sung without a lyric.
constexpr char kNoLyricMark[] = "-";

// The syllables the events give: lyrics and placeholders, in time order.
std::vector<CTimedSyllable> SyllablesFromEvents(const std::vector<CLyricsSourceEvent>& events);
// The text and its map; bJapanese: a sentence end gets one space instead of two.
CLyricsText BuildLyricsText(const std::vector<CLyricsSourceEvent>& events, bool bJapanese);
// The syllables of the text; each keeps its trailing "-" or line feed.
std::vector<std::string> SplitLyricsText(std::string_view text, bool bJapanese);
// Where the syllables go over the notes (the start ticks of all the track's notes, ascending);
// a placeholder takes its note and gives no lyric.
std::vector<CTimedSyllable> PlaceSyllables(const std::vector<std::string>& syllables,
                                           const std::vector<int>& noteTicks);
// The map entry of the last syllable at or before nTick (the first when nTick is earlier); -1
// for an empty map.
int FindSyllableAt(const std::vector<CSyllableSpan>& map, int nTick);
// The text as it prints: every "-" goes with the spaces after it, so a word prints whole.
std::string PrintableLyrics(std::string_view text);
// The printed lines: the text's own lines (empty ones kept), each wrapped at spaces so that
// measure(line) stays within nWidth; a word wider than that stands on a line of its own.
std::vector<std::string> WrapLyricsLines(std::string_view text, const std::function<int(std::string_view)>& measure,
                                         int nWidth);
