// What a musician does first, end to end: the real program, started on a fresh configuration
// on a machine without MIDI hardware or sound card, opens a song, plays it and stops; what the
// built-in synth played is read back from its capture file (TONVALE_SYNTH_CAPTURE) and its
// notes are found at their times and pitches, with silence after the last one. The program is
// driven as other programs drive it, by scripts over a private session bus; one program plays the
// three songs (a MIDI file, a work file saved from it and a MIDI file whose tempo changes),
// the later two handed to it by a second start, as from a file manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/tests/CaptureProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "app/tests/SoundMeasures.h"

namespace {

constexpr int kTicksPerQuarter = 480;
constexpr int kSilenceLevel = 8;
constexpr double kOnsetTolerance = 0.020;
constexpr double kPitchTolerance = 0.01;
// The release of a short piano or flute note is over by then.
constexpr double kReleaseSeconds = 0.5;

struct CNote
{
    int nTick;
    int nChannel;
    int nKey;
};
constexpr int kNoteTicks = 120;
constexpr int kFluteProgram = 73;

// Piano on channel 0, a flute on channel 1 (its program change comes between the first two
// notes), then the piano again.
const CNote kNotes[] = {{0, 0, 69}, {600, 1, 76}, {1200, 0, 72}};
constexpr int kFluteChangeTick = 300;
constexpr int kLastRelease = 1200 + kNoteTicks;
// A controller that sounds nothing, after the last release: the capture has rendered up to it
// once the driver has sent it. The song goes on well past it, so that the test's stop comes
// while it plays.
constexpr int kSilenceEndTick = kLastRelease + 600;
constexpr int kSongEndTick = kSilenceEndTick + 3840;

struct CTempo
{
    int nTick;
    int nBeatsPerMinute;
};

double TickToSeconds(const std::vector<CTempo>& tempos, int nTick)
{
    double dSeconds = 0;
    for (std::size_t i = 0; i < tempos.size() && tempos[i].nTick < nTick; ++i) {
        const int nEnd = i + 1 < tempos.size() ? std::min(nTick, tempos[i + 1].nTick) : nTick;
        dSeconds += (nEnd - tempos[i].nTick) * 60.0 / (tempos[i].nBeatsPerMinute * kTicksPerQuarter);
    }
    return dSeconds;
}

// A format 0 standard MIDI file of the notes at the tempos.
QByteArray MakeSong(const std::vector<CTempo>& tempos)
{
    CSmfEvents events;
    for (const CTempo& tempo : tempos)
        events.emplace_back(tempo.nTick, TempoMeta(tempo.nBeatsPerMinute));
    events.emplace_back(0, ShortMessage(0xC0, 0));
    events.emplace_back(kFluteChangeTick, ShortMessage(0xC1, kFluteProgram));
    for (const CNote& note : kNotes) {
        events.emplace_back(note.nTick, ShortMessage(0x90 | note.nChannel, note.nKey, 100));
        events.emplace_back(note.nTick + kNoteTicks, ShortMessage(0x80 | note.nChannel, note.nKey, 0));
    }
    events.emplace_back(kSilenceEndTick, ShortMessage(0xB0, 7, 100));
    events.emplace_back(kSongEndTick, ShortMessage(0xB0, 7, 100));
    return SmfBytes(0, kTicksPerQuarter, {events});
}

// Checks the capture against the song: each note's onset at its time after the first (within
// 20 ms), its fundamental (within 1%), and silence from the release of the last note to the
// silent controller.
void ExpectSongInCapture(const std::vector<int>& samples, const std::vector<CTempo>& tempos)
{
    const qsizetype nFirst = FindSound(samples, 0);
    ASSERT_GE(nFirst, 0) << "the capture holds no sound";
    const double dFirst = TickToSeconds(tempos, kNotes[0].nTick);
    for (const CNote& note : kNotes) {
        const double dExpected = TickToSeconds(tempos, note.nTick) - dFirst;
        // Looked for from a little before the time allowed, so that an early note shows.
        const qsizetype nFrom = nFirst + std::lround((dExpected - 2 * kOnsetTolerance) * kCaptureRate);
        const qsizetype nOnset = FindSound(samples, nFrom);
        ASSERT_GE(nOnset, 0) << "no note " << note.nKey;
        EXPECT_NEAR(dExpected, static_cast<double>(nOnset - nFirst) / kCaptureRate, kOnsetTolerance)
            << "onset of note " << note.nKey;
        const double dFrequency = Fundamental(samples, nOnset + kCaptureRate * 3 / 100, kCaptureRate * 6 / 100);
        EXPECT_NEAR(KeyFrequency(note.nKey), dFrequency, KeyFrequency(note.nKey) * kPitchTolerance)
            << "pitch of note " << note.nKey;
    }
    const qsizetype nQuietFrom =
        nFirst + std::lround((TickToSeconds(tempos, kLastRelease) - dFirst + kReleaseSeconds) * kCaptureRate);
    // The file starts with the pass; the silent controller's time is where it had got to.
    const qsizetype nQuietTo = std::lround(TickToSeconds(tempos, kSilenceEndTick) * kCaptureRate);
    ASSERT_LE(nQuietTo, static_cast<qsizetype>(samples.size()));
    ASSERT_LT(nQuietFrom, nQuietTo);
    const auto itLoudest = std::max_element(samples.begin() + nQuietFrom, samples.begin() + nQuietTo,
                                            [](int a, int b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(*itLoudest), kSilenceLevel) << "sound after the last release";
}

class StartToSoundTest : public CaptureProgramTest
{
protected:
    // Plays the open song from its start until the capture is past the silent controller, stops
    // it and checks what was captured.
    void PlayAndCheck(const std::vector<CTempo>& tempos)
    {
        const double dSeconds = TickToSeconds(tempos, kSilenceEndTick);
        ExpectSongInCapture(PlayPass(std::lround(dSeconds * kCaptureRate)).left, tempos);
    }
};

TEST_F(StartToSoundTest, ASongPlaysThroughTheBuiltInSynthFromTheFirstStart)
{
    const std::vector<CTempo> steady = {{0, 120}};
    const std::vector<CTempo> slowing = {{0, 120}, {kFluteChangeTick, 90}};
    const QString midi = m_folder + QStringLiteral("/Three Notes.mid");
    const QString work = m_folder + QStringLiteral("/Three Notes.wrk");
    const QString tempoChange = m_folder + QStringLiteral("/Slowing Down.mid");
    ASSERT_TRUE(WriteFile(midi, MakeSong(steady)));
    ASSERT_TRUE(SaveAsWorkFile(midi, work));
    ASSERT_TRUE(WriteFile(tempoChange, MakeSong(slowing)));

    Start(midi);
    {
        SCOPED_TRACE("the MIDI file");
        PlayAndCheck(steady);
    }
    {
        SCOPED_TRACE("the work file");
        HandOver(work);
        PlayAndCheck(steady);
    }
    {
        SCOPED_TRACE("the song whose tempo changes");
        HandOver(tempoChange);
        PlayAndCheck(slowing);
    }
    // Nothing reaches the terminal but the script channel's answers: no library's complaints
    // about the missing sound card.
    EXPECT_EQ("", m_program.readAllStandardError());
    EXPECT_EQ("", m_program.readAllStandardOutput());
}

} // namespace
