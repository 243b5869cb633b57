// The built-in synth heard through the audio device the musician chose: with the program's
// device on a JACK server (the dummy back end, started by the test), a MIDI song played on the
// built-in synth sounds at the program's JACK outputs, recorded by a JACK client of the test,
// with its notes at the song's times and at the level of the synth's capture; and a server
// stopped while the song stands and started again is played into at the next play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
// Short piano notes two beats apart, so that each has died away before the next (an onset is
// the first sound after a silence), then a controller that sounds nothing, well after the last
// release.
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

// The onsets of the song's notes (frames); empty when one is missing. Each is the first sound
// from 0.6 s of frames after the one before on: past the release of a note (dead within half
// a second), before the next, a second later, even where a dummy server on a loaded machine
// takes fewer frames a second than its rate.
std::vector<qsizetype> Onsets(const std::vector<int>& samples)
{
    std::vector<qsizetype> onsets;
    qsizetype nFrom = 0;
    for (std::size_t i = 0; i < std::size(kNoteTicksAt); ++i) {
        const qsizetype nOnset = FindSound(samples, nFrom);
        if (nOnset < 0)
            return {};
        onsets.push_back(nOnset);
        nFrom = nOnset + kCaptureRate * 6 / 10;
    }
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

        const std::vector<qsizetype> capturedOnsets = Onsets(captured.left);
        ASSERT_EQ(std::size(kNoteTicksAt), capturedOnsets.size()) << "the capture misses notes";
        const std::vector<qsizetype> heardOnsets = Onsets(heard);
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
