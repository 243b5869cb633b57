// The built-in synth heard through the audio device the musician chose: with the program's
// device on a JACK server (the dummy back end, started by the test), a MIDI song played on the
// built-in synth sounds at the program's JACK outputs, recorded by a JACK client of the test,
// with its notes at the song's times and at the level of the synth's capture; and a server
// stopped while the song stands and started again is played into at the next play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/CaptureProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "app/tests/SoundMeasures.h"
#include "platform/audioengine/tests/JackDummyServer.h"
#include "platform/base/Profile.h"

namespace jack_synth_sound {

constexpr int kTicksPerQuarter = 480;
constexpr int kBeatsPerMinute = 120;
constexpr int kNoteTicks = 120;
// Short piano notes two beats apart, so that each has died away before the next where the
// machine keeps up (an onset is a rise well above what sounded before), then a controller that
// sounds nothing, well after the last release.
const int kNoteTicksAt[] = {0, 960, 1920, 2880};
constexpr int kKey = 69;
constexpr int kSilenceEndTick = 4800;
constexpr int kSongEndTick = kSilenceEndTick + 3840;
// How far before a note the server's late buffers may have held it back.
constexpr double kStallWindowSeconds = 0.2;
// The program's first output port, as the server names it.
const std::string kOutput1 = "Tonvale:Выход 1";

double TickSeconds(int nTick)
{
    return nTick * 60.0 / (kBeatsPerMinute * kTicksPerQuarter);
}

QByteArray MakeSong()
{
    CSmfEvents events;
    events.emplace_back(0, TempoMeta(kBeatsPerMinute));
    events.emplace_back(0, ShortMessage(0xC0, 0));
    for (int nTick : kNoteTicksAt) {
        events.emplace_back(nTick, ShortMessage(0x90, kKey, 100));
        events.emplace_back(nTick + kNoteTicks, ShortMessage(0x80, kKey, 0));
    }
    events.emplace_back(kSilenceEndTick, ShortMessage(0xB0, 7, 100));
    events.emplace_back(kSongEndTick, ShortMessage(0xB0, 7, 100));
    return SmfBytes(0, kTicksPerQuarter, {events});
}

// The samples as the capture's 16-bit scale.
std::vector<int> ToCaptureScale(const std::vector<float>& samples)
{
    std::vector<int> scaled;
    scaled.reserve(samples.size());
    for (float f : samples)
        scaled.push_back(static_cast<int>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f)));
    return scaled;
}

// How a note's first sound is told from what sounds before it: its attack rises to a sample
// kAttackRise times louder than any of the kAttackLookback frames heard before the last
// kAttackGuard (the attack itself takes a few milliseconds to rise), while a release only falls,
// however many buffers a loaded machine spread it over; on such a machine one note's release
// can last into the next. Frames the listener missed count for neither; after a gap of
// kUnheardFrames it cannot tell a release from a silence, and the next sound counts as heard
// anew (the stall is allowed for where its time is checked).
constexpr int kAttackRise = 4;
constexpr std::size_t kAttackGuard = kCaptureRate / 100;
constexpr std::size_t kAttackLookback = kCaptureRate / 50;
constexpr qsizetype kUnheardFrames = kCaptureRate / 4;

// The onsets of the song's notes (frames) in samples, where taken tells the frames that were
// heard; empty when one is missing.
std::vector<qsizetype> Onsets(const std::vector<int>& samples, const std::vector<bool>& taken)
{
    struct CHeard
    {
        qsizetype nFrame;
        int nLevel;
        std::size_t nOrder;   // among the frames heard
    };
    std::vector<qsizetype> onsets;
    std::deque<CHeard> guard;    // the last kAttackGuard frames heard
    std::deque<CHeard> window;   // the lookback's loudest frames, falling in level from the front
    std::size_t nHeard = 0;
    // No note starts until the frames heard since the one before have passed through the guard
    // and filled the lookback: its own attack is not another.
    std::size_t nNextAttack = 0;
    for (qsizetype i = 0; i < static_cast<qsizetype>(samples.size()) && onsets.size() < std::size(kNoteTicksAt); ++i) {
        if (!taken[static_cast<std::size_t>(i)])
            continue;
        const CHeard heard{i, std::abs(samples[static_cast<std::size_t>(i)]), nHeard++};
        while (!window.empty() && (window.front().nOrder + kAttackGuard + kAttackLookback < heard.nOrder ||
                                   window.front().nFrame < i - kUnheardFrames))
            window.pop_front();
        const int nBefore = window.empty() ? 0 : window.front().nLevel;
        if (heard.nOrder >= nNextAttack && heard.nLevel > kSoundLevel && heard.nLevel > kAttackRise * nBefore) {
            onsets.push_back(i);
            nNextAttack = heard.nOrder + kAttackGuard + kAttackLookback;
        }
        guard.push_back(heard);
        if (guard.size() > kAttackGuard) {
            while (!window.empty() && window.back().nLevel <= guard.front().nLevel)
                window.pop_back();
            window.push_back(guard.front());
            guard.pop_front();
        }
    }
    if (onsets.size() < std::size(kNoteTicksAt))
        return {};
    return onsets;
}

// The level of the song's notes in dB: the median of their levels (the root mean square of
// their first 100 ms), so that one note a loaded machine broke up does not count. A buffer of
// nBufferFrames heard as silence amid a note is a buffer the machine dropped (the listener
// missed it, or the program's buffer came too late), which the level leaves out: the
// recording's buffers begin at its first frame.
double SongLevelDb(const std::vector<int>& samples, const std::vector<qsizetype>& onsets, qsizetype nBufferFrames)
{
    std::vector<double> levels;
    for (qsizetype nOnset : onsets) {
        const qsizetype nEnd = std::min<qsizetype>(nOnset + kCaptureRate / 10, samples.size());
        double dSum = 0;
        qsizetype nHeard = 0;
        for (qsizetype nFrom = nOnset; nFrom < nEnd;) {
            const qsizetype nTo = std::min(nEnd, (nFrom / nBufferFrames + 1) * nBufferFrames);
            const auto first = samples.begin() + nFrom;
            const auto last = samples.begin() + nTo;
            if (std::any_of(first, last, [](int n) { return n != 0; })) {
                for (auto it = first; it != last; ++it)
                    dSum += static_cast<double>(*it) * *it;
                nHeard += nTo - nFrom;
            }
            nFrom = nTo;
        }
        levels.push_back(10 * std::log10(std::max(dSum / std::max<qsizetype>(nHeard, 1), 1e-9)));
    }
    std::sort(levels.begin(), levels.end());
    return levels.empty() ? 0.0 : (levels[(levels.size() - 1) / 2] + levels[levels.size() / 2]) / 2;
}

class JackSynthSoundTest : public CaptureProgramTest
{
protected:
    void SetUp() override
    {
        if (!CJackDummyServer::IsAvailable())
            GTEST_SKIP() << "jackd is not installed";
        CaptureProgramTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartServer());
        // The musician's choice in the audio options: the JACK server's hardware.
        ASSERT_TRUE(WritePrivateProfileString("Aud", "Device", "jack:system", "AUD.INI"));
    }

    // Starts the server and the test's client that listens to the program while it runs.
    void StartServer()
    {
        ASSERT_TRUE(m_server.Start());
        m_pListener = std::make_unique<CJackTestClient>();
        ASSERT_TRUE(m_pListener->IsOpen());
    }

    // Stops the server, then closes the listener (see JackDummyServer.h for why in that order).
    void StopServer()
    {
        m_server.Stop();
        m_pListener.reset();
    }

    // Plays the song once from its start, recording the program's first output; checks what
    // was heard against the capture of the same pass.
    void PlayAndCompare()
    {
        // The device runs for the synth while the song stands, its outputs connected to the
        // server's hardware.
        ASSERT_TRUE(m_server.WaitForConnection(kOutput1)) << "the program's JACK ports did not come up";
        CJackTestClient& listener = *m_pListener;
        ASSERT_TRUE(listener.RecordFrom(kOutput1));
        ASSERT_EQ("NIL", RunScript("(Rewind)"));
        const CStereo captured = PlayPass(std::lround(TickSeconds(kSilenceEndTick) * kCaptureRate));
        const std::vector<int> heard = ToCaptureScale(listener.Recorded());
        const std::vector<bool> taken = listener.TakenFrames();   // read later: at least as long

        const std::vector<qsizetype> capturedOnsets = Onsets(captured.left, std::vector<bool>(captured.left.size(), true));
        ASSERT_EQ(std::size(kNoteTicksAt), capturedOnsets.size()) << "the capture misses notes";
        const std::vector<qsizetype> heardOnsets = Onsets(heard, taken);
        ASSERT_EQ(std::size(kNoteTicksAt), heardOnsets.size()) << "the JACK output misses notes";
        // A message is heard one buffer after its due time, at its place in the buffer: the
        // notes' distances within one JACK period. The times are the machine's: a dummy server
        // without real-time priority on a loaded machine lets its own clock fall behind, and a
        // buffer it takes late plays what fell due meanwhile at its start, which is allowed for
        // as the listener saw it.
        const double dTolerance = static_cast<double>(CJackDummyServer::kBufferFrames) / CJackDummyServer::kRate;
        const auto heardAt = [&](std::size_t i) {
            return listener.RecordedAtSeconds(static_cast<std::size_t>(heardOnsets[i]));
        };
        const auto stallBefore = [&](std::size_t i) {
            return listener.StallBeforeSeconds(static_cast<std::size_t>(heardOnsets[i]), kStallWindowSeconds);
        };
        for (std::size_t i = 1; i < heardOnsets.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(TickSeconds(kNoteTicksAt[i]) - TickSeconds(kNoteTicksAt[0]), heardAt(i) - heardAt(0),
                        dTolerance + stallBefore(i) + stallBefore(0));
        }
        EXPECT_NEAR(SongLevelDb(captured.left, capturedOnsets, CJackDummyServer::kBufferFrames),
                    SongLevelDb(heard, heardOnsets, CJackDummyServer::kBufferFrames), 1.0);
    }

    // Destroyed after the server (it is closed once the server has ended).
    std::unique_ptr<CJackTestClient> m_pListener;
    CJackDummyServer m_server;
};

TEST_F(JackSynthSoundTest, AMidiSongOnTheBuiltInSynthIsHeardAtTheProgramsJackPorts)
{
    const QString song = m_folder + QStringLiteral("/Four Notes.mid");
    ASSERT_TRUE(WriteFile(song, MakeSong()));
    Start(song);
    {
        SCOPED_TRACE("the server running");
        PlayAndCompare();
    }
    // The server stops while the song stands, and comes back: the next play is heard.
    StopServer();
    ASSERT_NO_FATAL_FAILURE(StartServer());
    {
        SCOPED_TRACE("the server started again");
        PlayAndCompare();
    }
}

} // namespace jack_synth_sound
