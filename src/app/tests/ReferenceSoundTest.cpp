// Songs played by the real program as a musician plays them, and heard against FluidSynth's own
// off-line rendering of the same file with the same SoundFont: each track's starting volume and
// pan on its own channel, a program change, a held pitch bend and a controller ramp mid-song,
// and a start in the middle after an earlier pass and a stop, which must sound as the song does
// from that point. Levels and left/right balance agree within 0.5 dB, onsets within 5 ms.
#include <gtest/gtest.h>

#include <QProcess>

#include <cmath>
#include <string>
#include <vector>

#include "app/tests/CaptureProgram.h"
#include "app/tests/SoundMeasures.h"

namespace {

constexpr int kSongTicksPerQuarter = 480;
constexpr int kBeatsPerMinute = 240;   // a bar of 1920 ticks lasts a second
constexpr int kBar = 1920;
constexpr double kLevelTolerance = 0.5;
constexpr double kReferenceOnsetTolerance = 0.005;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
// A controller that sounds nothing: the capture has rendered up to it once the driver sent it.
constexpr int kUnusedController = 102;

double TickSeconds(int nTick)
{
    return nTick * 60.0 / (kBeatsPerMinute * kSongTicksPerQuarter);
}

qsizetype TickFrame(int nTick)
{
    return std::lround(TickSeconds(nTick) * kCaptureRate);
}

void AddNote(CSmfEvents& events, int nTick, int nChannel, int nKey, int nTicks)
{
    events.emplace_back(nTick, ShortMessage(0x90 | nChannel, nKey, 100));
    events.emplace_back(nTick + nTicks, ShortMessage(0x80 | nChannel, nKey, 0));
}

// A track's setup before its first note: program, volume, pan.
CSmfEvents TrackSetup(int nChannel, int nProgram, int nVolume, int nPan)
{
    return {{0, ShortMessage(0xC0 | nChannel, nProgram)},
            {0, ShortMessage(0xB0 | nChannel, 7, nVolume)},
            {0, ShortMessage(0xB0 | nChannel, 10, nPan)}};
}

// The song's end: the silent controller at nTick and, well after it, another, so that the
// test's stop comes while the song still plays.
void AddEnd(CSmfEvents& events, int nTick)
{
    events.emplace_back(nTick, ShortMessage(0xB0, kUnusedController, 0));
    events.emplace_back(nTick + 4 * kBar, ShortMessage(0xB0, kUnusedController, 0));
}

struct CHeardNote
{
    const char* pszName;
    int nTick;
    double dKey = 0;   // checked when above 0
};

// How a note sounds: where it starts and its level in an early and a late window on each side.
struct CNoteSound
{
    qsizetype nOnset = -1;
    double dLeft[2] = {};
    double dRight[2] = {};
    double dFundamental = 0;
};

// The loudest sample of both sides in [nFrom, nFrom + nLength).
int Loudest(const CStereo& sound, qsizetype nFrom, int nLength)
{
    int nLoudest = 0;
    const qsizetype nTo = std::min<qsizetype>(nFrom + nLength, static_cast<qsizetype>(sound.left.size()));
    for (qsizetype i = std::max<qsizetype>(nFrom, 0); i < nTo; ++i)
        nLoudest = std::max({nLoudest, std::abs(sound.left[i]), std::abs(sound.right[i])});
    return nLoudest;
}

CNoteSound Hear(const CStereo& sound, qsizetype nExpected, bool bPitch)
{
    CNoteSound heard;
    // Looked for from a little before, so that an early note shows, and well above what still
    // rings from the notes before (their reverb).
    const qsizetype nFrom = nExpected - kCaptureRate / 50;
    const int nLevel = std::max(kSoundLevel, 2 * Loudest(sound, nFrom - kCaptureRate / 50, kCaptureRate / 50));
    heard.nOnset = FindSound(sound.left, nFrom, nLevel);
    const qsizetype nRightOnset = FindSound(sound.right, nFrom, nLevel);
    if (heard.nOnset < 0 || (nRightOnset >= 0 && nRightOnset < heard.nOnset))
        heard.nOnset = nRightOnset;
    if (heard.nOnset < 0)
        return heard;
    const int nWindow = kCaptureRate / 10;
    for (int w = 0; w < 2; ++w) {
        const qsizetype nFrom = heard.nOnset + (w == 0 ? kCaptureRate / 20 : kCaptureRate * 3 / 10);
        heard.dLeft[w] = PowerDb(sound.left, nFrom, nWindow);
        heard.dRight[w] = PowerDb(sound.right, nFrom, nWindow);
    }
    if (bPitch) {
        const std::vector<int>& louder = heard.dLeft[0] >= heard.dRight[0] ? sound.left : sound.right;
        heard.dFundamental = Fundamental(louder, heard.nOnset + kCaptureRate * 3 / 100, kCaptureRate * 6 / 100);
    }
    return heard;
}

double PowerSum(double dLeftDb, double dRightDb)
{
    return 10 * std::log10(std::pow(10.0, dLeftDb / 10) + std::pow(10.0, dRightDb / 10));
}

// The note in the capture, expected at frame nCaptureAt, against the same note in the
// reference, expected at nReferenceAt: onset, level and balance in both windows, and pitch.
void ExpectSameNote(const CStereo& capture, qsizetype nCaptureAt, const CStereo& reference, qsizetype nReferenceAt,
                    const CHeardNote& note)
{
    SCOPED_TRACE(note.pszName);
    const CNoteSound ours = Hear(capture, nCaptureAt, note.dKey > 0);
    const CNoteSound theirs = Hear(reference, nReferenceAt, note.dKey > 0);
    ASSERT_GE(theirs.nOnset, 0) << "the reference holds no such note";
    ASSERT_GE(ours.nOnset, 0) << "the capture holds no such note";
    EXPECT_NEAR(static_cast<double>(theirs.nOnset - nReferenceAt) / kCaptureRate,
                static_cast<double>(ours.nOnset - nCaptureAt) / kCaptureRate, kReferenceOnsetTolerance)
        << "onset";
    // The level of a held note at its start and later tells the instrument too; the balance is
    // taken at the start, before the effects' free-running modulation has moved it.
    for (int w = 0; w < 2; ++w)
        EXPECT_NEAR(PowerSum(theirs.dLeft[w], theirs.dRight[w]), PowerSum(ours.dLeft[w], ours.dRight[w]),
                    kLevelTolerance)
            << (w == 0 ? "level at its start" : "level later on");
    EXPECT_NEAR(theirs.dLeft[0] - theirs.dRight[0], ours.dLeft[0] - ours.dRight[0], kLevelTolerance)
        << "left/right balance";
    if (note.dKey > 0) {
        EXPECT_NEAR(KeyFrequency(note.dKey), theirs.dFundamental, KeyFrequency(note.dKey) * 0.01)
            << "the reference's pitch";
        EXPECT_NEAR(theirs.dFundamental, ours.dFundamental, theirs.dFundamental * 0.005) << "pitch";
    }
}

class ReferenceSoundTest : public CaptureProgramTest
{
protected:
    // FluidSynth's own rendering of song, as its command line makes it.
    CStereo RenderReference(const QString& song)
    {
        const QString wave = song + QStringLiteral(".reference.wav");
        QProcess fluidsynth;
        fluidsynth.start(QStringLiteral("fluidsynth"), {QStringLiteral("-ni"), QStringLiteral("-F"), wave,
                                                        QStringLiteral("-r"), QString::number(kCaptureRate),
                                                        QString::fromLatin1(kSoundFont), song});
        EXPECT_TRUE(fluidsynth.waitForFinished(kProgramFailAfterMs));
        EXPECT_EQ(0, fluidsynth.exitCode()) << fluidsynth.readAllStandardError().constData();
        return ReadStereoWave(wave);
    }

    // How much later the reference sounds the song's first note than a pass from the start
    // does: the command line's own start-up delay, if any.
    static qsizetype ReferenceDelay(const CStereo& firstPass, const CStereo& reference, int nFirstNoteTick)
    {
        const CNoteSound ours = Hear(firstPass, TickFrame(nFirstNoteTick), false);
        const CNoteSound theirs = Hear(reference, TickFrame(nFirstNoteTick), false);
        return theirs.nOnset >= 0 && ours.nOnset >= 0 ? theirs.nOnset - ours.nOnset : 0;
    }

    // Plays the open song from nFromTick, after setting the now time there, until the capture
    // is past nThroughTick.
    CStereo PlayFrom(int nFromTick, int nThroughTick)
    {
        // The program counts 960 ticks a quarter, the files here 480.
        EXPECT_NE("#BUSY#", RunScript("(= Now " + QByteArray::number(nFromTick * 960 / kSongTicksPerQuarter) + ")"));
        return PlayPass(TickFrame(nThroughTick - nFromTick));
    }
};

} // namespace

// Four tracks on channels 1-4 set their channel's volume and pan before their first note; each
// plays alone in its own bar, so each channel is heard on its own.
TEST_F(ReferenceSoundTest, EachTracksStartingVolumeAndPanSoundOnItsOwnChannel)
{
    const struct
    {
        int nVolume;
        int nPan;
    } levels[] = {{120, 64}, {90, 0}, {60, 127}, {30, 32}};
    std::vector<CSmfEvents> tracks = {{{0, TempoMeta(kBeatsPerMinute)}}};
    for (int c = 0; c < 4; ++c) {
        CSmfEvents track = TrackSetup(c, 19, levels[c].nVolume, levels[c].nPan);
        AddNote(track, c * kBar + kBar / 4, c, 60 + c, kBar / 2);
        tracks.push_back(track);
    }
    const int nEnd = 4 * kBar + kBar / 2;
    AddEnd(tracks[1], nEnd);
    const QString song = m_folder + QStringLiteral("/Four Levels.mid");
    ASSERT_TRUE(WriteFile(song, SmfBytes(1, kSongTicksPerQuarter, tracks)));
    const CStereo reference = RenderReference(song);

    Start(song);
    const CStereo capture = PlayFrom(0, nEnd);
    const qsizetype nDelay = ReferenceDelay(capture, reference, kBar / 4);
    const char* names[] = {"channel 1", "channel 2", "channel 3", "channel 4"};
    for (int c = 0; c < 4; ++c) {
        const int nTick = c * kBar + kBar / 4;
        ExpectSameNote(capture, TickFrame(nTick), reference, TickFrame(nTick) + nDelay, {names[c], nTick});
    }
}

// A song that changes program, pan, pitch bend and volume (a ramp) on channel 1 mid-song and
// changes them back before its end, and a second channel set up at its start. A pass from the
// start sounds as the reference; a second pass from the middle, after the first pass ended
// with the song's later settings and a stop reset the controllers, sounds there as the
// reference does at that point: the flute, panned left, bent a semitone, at the ramp's end.
TEST_F(ReferenceSoundTest, AStartInTheMiddleAfterAnEarlierPassSoundsAsTheSongThere)
{
    CSmfEvents first = TrackSetup(0, 0, 100, 64);
    first.emplace_back(0, TempoMeta(kBeatsPerMinute));
    AddNote(first, 0, 0, 69, kBar / 2);
    first.emplace_back(kBar, ShortMessage(0xC0, 73));
    first.emplace_back(kBar, ShortMessage(0xB0, 10, 20));
    first.emplace_back(kBar, ShortMessage(0xE0, 0x00, 0x60));   // a semitone up
    for (int i = 0; i <= 16; ++i)
        first.emplace_back(kBar * 3 / 2 + i * kBar / 32, ShortMessage(0xB0, 7, 100 - 40 * i / 16));
    const int nMiddle = 2 * kBar;
    const int nFlute = nMiddle + kBar / 2;
    AddNote(first, nFlute, 0, 69, kBar / 2);
    const int nBack = 3 * kBar + kBar * 7 / 8;
    first.emplace_back(nBack, ShortMessage(0xC0, 0));
    first.emplace_back(nBack, ShortMessage(0xB0, 10, 64));
    first.emplace_back(nBack, ShortMessage(0xE0, 0x00, 0x40));
    first.emplace_back(nBack, ShortMessage(0xB0, 7, 100));
    const int nPiano = 4 * kBar;
    AddNote(first, nPiano, 0, 69, kBar / 2);
    CSmfEvents second = TrackSetup(1, 19, 70, 110);
    const int nOrgan = 3 * kBar + kBar / 4;
    AddNote(second, nOrgan, 1, 64, kBar / 2);
    const int nEnd = 5 * kBar;
    AddEnd(first, nEnd);
    const QString song = m_folder + QStringLiteral("/Flute In The Middle.mid");
    ASSERT_TRUE(WriteFile(song, SmfBytes(1, kSongTicksPerQuarter, {first, second})));
    const CStereo reference = RenderReference(song);

    Start(song);
    const CStereo whole = PlayFrom(0, nEnd);
    const qsizetype nDelay = ReferenceDelay(whole, reference, 0);
    {
        SCOPED_TRACE("the pass from the start");
        for (const CHeardNote& note : {CHeardNote{"the piano", 0, 69}, CHeardNote{"the flute, bent", nFlute, 70},
                                       CHeardNote{"the organ", nOrgan}, CHeardNote{"the piano again", nPiano, 69}})
            ExpectSameNote(whole, TickFrame(note.nTick), reference, TickFrame(note.nTick) + nDelay, note);
    }
    {
        SCOPED_TRACE("the pass from the middle");
        const CStereo middle = PlayFrom(nMiddle, nEnd);
        for (const CHeardNote& note : {CHeardNote{"the flute, bent", nFlute, 70}, CHeardNote{"the organ", nOrgan},
                                       CHeardNote{"the piano again", nPiano, 69}})
            ExpectSameNote(middle, TickFrame(note.nTick - nMiddle), reference, TickFrame(note.nTick) + nDelay, note);
    }
}
