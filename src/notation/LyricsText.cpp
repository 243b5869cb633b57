/*
 * Turns timed notes and lyrics into the text of an edit and back, and prepares that text for
 * printing. On the way out, events become syllables, which are joined into text while a map
 * records the bytes each one covers. On the way back, the text is split into syllables and these
 * are laid over the note times. A trailing "-" or line feed on a syllable carries word joins and
 * line breaks in both directions, so joining and splitting must agree on them.
 */
#include "notation/LyricsText.h"

#include <algorithm>
#include <optional>

namespace {

// Testing the line feed alone is enough, because AppendSyllable writes it only as part of CR LF;
// BuildLyricsText relies on that when it steps back two bytes.
bool EndsWithLineBreak(const std::string& text)
{
    return !text.empty() && text.back() == '\n';
}

bool EndsSentence(const std::string& text)
{
    return !text.empty() && std::string_view("!.:?").find(text.back()) != std::string_view::npos;
}

// Appends a syllable as the edit shows it: line feeds as CR LF, carriage returns dropped, and
// a space dropped before the end, a line break or another space.
void AppendSyllable(std::string& out, std::string_view syllable)
{
    for (size_t i = 0; i < syllable.size(); ++i) {
        const char c = syllable[i];
        if (c == '\r')
            continue;
        if (c == '\n') {
            out += "\r\n";
            continue;
        }
        if (c == ' ') {
            // Looking one ahead drops every space of a run but the last: "a  b" becomes "a b", and
            // "la " before a line feed loses its space.
            const char next = i + 1 < syllable.size() ? syllable[i + 1] : '\0';
            if (next == '\0' || next == ' ' || next == '\r' || next == '\n')
                continue;
        }
        out += c;
    }
}

}  // namespace

std::vector<CTimedSyllable> SyllablesFromEvents(const std::vector<CLyricsSourceEvent>& events)
{
    std::vector<CTimedSyllable> syllables;
    std::optional<int> pending;      // a note waiting for its lyric
    std::optional<int> lastSyllable; // the time of the syllable before
    auto emit = [&](int nTick, std::string text) {
        syllables.push_back({nTick, std::move(text)});
        lastSyllable = nTick;
    };
    // A note is held back until the next event shows whether a lyric belongs to it. Notes at 0, 20
    // and 480 with a lyric at 480 give "-" at 0 and the lyric at 480; the note at 20 is part of
    // the chord at 0.
    for (const CLyricsSourceEvent& event : events) {
        if (event.bNote) {
            if (pending) {
                if (event.nTick - *pending < kChordTicks)
                    continue;   // a chord note of the pending one
                emit(*pending, kNoLyricMark);
                pending.reset();
            }
            // A note at or just after a lyric is the one that lyric is sung on, so it starts no
            // placeholder. This makes the order of a note and its lyric at one tick unimportant.
            if (!lastSyllable || event.nTick - *lastSyllable >= kChordTicks)
                pending = event.nTick;
            continue;
        }
        // The lyric is too far away to belong to the waiting note, which gets its placeholder
        // first so that times stay ascending.
        if (pending && event.nTick - *pending >= kChordTicks)
            emit(*pending, kNoLyricMark);
        pending.reset();
        emit(event.nTick, event.text);
    }
    // No event follows the last note to settle it.
    if (pending)
        emit(*pending, kNoLyricMark);
    return syllables;
}

CLyricsText BuildLyricsText(const std::vector<CLyricsSourceEvent>& events, bool bJapanese)
{
    CLyricsText result;
    std::string& text = result.text;
    bool bFirst = true;
    bool bContinues = false;   // the syllable before ended with "-": its word goes on
    for (const CTimedSyllable& syllable : SyllablesFromEvents(events)) {
        std::string_view body = syllable.text;
        // A body of spaces alone finds npos, which the minimum turns into its full length, leaving
        // it empty; it then gets no map entry.
        body.remove_prefix(std::min(body.size(), body.find_first_not_of(' ')));
        if (!bFirst && !bContinues && !EndsWithLineBreak(text))
            text += !bJapanese && EndsSentence(text) ? "  " : " ";
        bFirst = false;
        // Taken after the separator, so a span never starts with the space before its syllable:
        // "Hel-", "lo", "world" give "Hel-lo world" with [0,4), [4,6) and [7,12).
        const int nFirst = static_cast<int>(text.size());
        AppendSyllable(text, body);
        if (!body.empty()) {
            // The closing CR LF stays out of the span. The maximum below covers a syllable that
            // added nothing after an earlier line break, where stepping back would end before
            // nFirst.
            int nEnd = static_cast<int>(text.size());
            if (EndsWithLineBreak(text))
                nEnd -= 2;
            result.map.push_back({syllable.nTick, nFirst, std::max(nFirst, nEnd)});
        }
        // A placeholder keeps the state of the syllable before it.
        if (syllable.text != kNoLyricMark)
            bContinues = !body.empty() && body.back() == '-';
    }
    return result;
}

std::vector<std::string> SplitLyricsText(std::string_view text, bool bJapanese)
{
    std::vector<std::string> syllables;
    std::string current;
    auto finish = [&] {
        if (!current.empty())
            syllables.push_back(std::move(current));
        // A moved-from string has no promised content, so it is emptied before the next syllable.
        current.clear();
    };
    for (char c : text) {
        if (c == '\t' && bJapanese)
            c = '-';
        switch (c) {
        case '\r':
            break;
        case ' ':
            finish();
            break;
        // Each hyphen ends a syllable, so "Hel--lo" gives "Hel-", "-" and "lo", the middle one
        // being a placeholder.
        case '-':
            current += '-';
            finish();
            break;
        case '\n':
            // The break belongs to the syllable before it; one at the very start is dropped.
            if (!current.empty()) {
                // The line feed is attached even when a space came between: "la \r\nli" gives
                // "la\n" and "li", since the space has already finished "la".
                current += '\n';
                finish();
            } else if (!syllables.empty()) {
                syllables.back() += '\n';
            }
            break;
        default:
            current += c;
            break;
        }
    }
    finish();
    return syllables;
}

std::vector<CTimedSyllable> PlaceSyllables(const std::vector<std::string>& syllables,
                                           const std::vector<int>& noteTicks)
{
    std::vector<CTimedSyllable> placed;
    size_t nNote = 0;
    std::optional<int> previous;
    for (const std::string& syllable : syllables) {
        // Skips the other notes of a chord, measured from the syllable placed last. Notes at 0, 30
        // and 480 put three syllables at 0, 480 and, with the notes used up, 480 + 960 = 1440.
        while (nNote < noteTicks.size() && previous && noteTicks[nNote] - *previous < kChordTicks)
            ++nNote;
        int nTick = 0;
        if (nNote < noteTicks.size())
            nTick = noteTicks[nNote++];
        else
            nTick = previous ? *previous + kSyllableStepTicks : 0;
        previous = nTick;
        if (syllable != kNoLyricMark)
            placed.push_back({nTick, syllable});
    }
    return placed;
}

int FindSyllableAt(const std::vector<CSyllableSpan>& map, int nTick)
{
    if (map.empty())
        return -1;
    // Needs the map in ascending time. It finds the first entry later than nTick and steps back
    // one: with 0, 480 and 960, tick 500 finds index 2 and gives 1.
    const auto it = std::upper_bound(map.begin(), map.end(), nTick,
                                     [](int nTime, const CSyllableSpan& span) { return nTime < span.nTick; });
    return it == map.begin() ? 0 : static_cast<int>(it - map.begin()) - 1;
}

std::string PrintableLyrics(std::string_view text)
{
    std::string printable;
    printable.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-') {
            printable += text[i];
            continue;
        }
        // Both "Hel-lo" and "Hel- lo" print as "Hello".
        while (i + 1 < text.size() && text[i + 1] == ' ')
            ++i;
    }
    return printable;
}

std::vector<std::string> WrapLyricsLines(std::string_view text, const std::function<int(std::string_view)>& measure,
                                         int nWidth)
{
    std::vector<std::string> lines;
    size_t nStart = 0;
    // Equality is let through so that text ending in a line feed gives a last empty line, and
    // empty text gives one.
    while (nStart <= text.size()) {
        size_t nBreak = text.find('\n', nStart);
        std::string_view line = text.substr(nStart, nBreak == std::string_view::npos ? std::string_view::npos : nBreak - nStart);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string current;
        size_t i = 0;
        // Runs at least once, so an empty line still reaches the output.
        do {
            const size_t nWordEnd = std::min(line.size(), line.find(' ', i));
            const std::string_view word = line.substr(i, nWordEnd - i);
            const std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
            // The first word of a line is taken without measuring; otherwise a word wider than
            // nWidth would push empty lines.
            if (!current.empty() && measure(candidate) > nWidth) {
                lines.push_back(std::move(current));
                current = std::string(word);
            } else {
                current = candidate;
            }
            // Steps over the space; after the last word this is line.size() + 1, which ends the
            // loop.
            i = nWordEnd + 1;
        } while (i <= line.size());
        lines.push_back(std::move(current));
        if (nBreak == std::string_view::npos)
            break;
        nStart = nBreak + 1;
    }
    return lines;
}
