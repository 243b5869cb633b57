// A song with MIDI and audio played by the real transport on the audio clock: the null audio
// device is stepped buffer by buffer and the virtual driver follows the clock it reports.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/ClockSource.h"
#include "engine/SeqAudBridge.h"
#include "engine/Transport.h"
#include "engine/TransportHooks.h"
#include "engine/tests/MidiPortFixture.h"
#include "engine/tests/NoTransportThreads.h"
#include "engine/tests/PlayTestKit.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/base/Sync.h"

namespace {

// Notes on track 1 every eighth note; an audio clip on track 2.
constexpr int kNoteTicks[] = {0, 480, 960, 1440, 1920, 2400, 2880, 3360};
constexpr int kClipTick = 960;
constexpr int kClipFrames = 4410;

float ClipSample(int nFrame)
{
    return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 300.0 * nFrame / 44100.0));
}

class AudioClockPlayback : public ::testing::Test
{
protected:
    AudioClockPlayback() : m_world(1, 0) {}

    void SetUp() override
    {
        m_hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        m_hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        ASSERT_EQ(1u, Core().Open(nullptr, m_hPump, m_hInput));
        CVirtualPortWorld::WritePortSection("MIDI Output Devices", {CVirtualPortWorld::OutName(0)});
        ASSERT_TRUE(OpenOutputPorts());
        ASSERT_TRUE(m_transport.Initialize(&Core(), 0));

        InstallSeqAudBridge();
        m_pSong = std::make_unique<CPlaySong>();
        SetSeqAudBridgeFactory(nullptr);
        CSeq* pSeq = m_pSong->Seq();
        pSeq->SetClock(CSeq::kClockAudio);
        for (int nTick : kNoteTicks)
            m_pSong->Note(1, nTick, 0, 60 + nTick / 480, 100, 120);
        AddClip();

        auto pDevice = std::make_unique<CAudNullDevice>(false, [this](const float* pOut, int nFrames) {
            m_tap.insert(m_tap.end(), pOut, pOut + 2 * nFrames);
        });
        m_pDevice = pDevice.get();
        CAudStreamer::Get().SetDevice(std::move(pDevice));
    }

    void TearDown() override
    {
        CTransport::Stop(0);
        CTransport::SetPlaySequence(nullptr, 0);
        CAudStreamer::Get().SetDevice(nullptr);
        m_transport.Shutdown();
        m_pSong.reset();
        Core().Close();
        CloseHandle(m_hPump);
        CloseHandle(m_hInput);
    }

    CSeqCore& Core() { return m_world.Core(); }
    int Rate() const { return m_pSong->Seq()->GetSampleRate(); }
    LONGLONG SampleOfTick(int nTick) const { return m_pSong->Seq()->GetTempoMap()->TicksToTime(nTick, 0); }

    // A mono clip of known samples at kClipTick on the audio track, its source stored as an
    // import stores a file's samples.
    void AddClip()
    {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 1;
        pSource->nSampleRate = Rate();
        for (int i = 0; i < kClipFrames; ++i)
            pSource->samples.push_back(ClipSample(i));
        CAudEvent* pAudio = CAudEvent::Create();
        pAudio->AddRegion({CAudSourceStore::Add(pSource), 0, kClipFrames, 1});
        m_pSong->Track(2, -1);
        CStream* pStream = m_pSong->Stream(2);
        CEvent event;
        event.InitAudio(pAudio);
        event.SetTimeFromTickValue(kClipTick);
        ASSERT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), event));
        CAudEvent::Destroy(pAudio);
    }

    struct CNoteOn { int nKey; LONGLONG nSentAt; LONGLONG llDue; };

    // Plays from the song's start for nFrames, a buffer at a time: after each buffer the
    // driver plays what the audio clock made due and the play thread's service runs. Every
    // note-on sent is logged with the audio position it was sent at.
    void Play(int nFrames)
    {
        ASSERT_EQ(1, CTransport::SetPlaySequence(m_pSong->Seq(), 0));
        ASSERT_EQ(GetTimerManager(CSeq::kClockAudio), CTransport::GetClockSource());
        ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
        const int nBuffer = Rate() / 50;
        for (LONGLONG nDone = 0; nDone < nFrames; nDone += nBuffer) {
            CTimerManager* pClock = CTransport::GetClockSource();
            ASSERT_EQ(1, pClock->Service());
            m_pSong->Seq()->SetNowTicks(pClock->GetDriverPosition());
            Core().AdvanceClockForTesting(0);   // what the timing thread plays when woken
            LogNoteOns(nDone);
            m_pDevice->RunFrames(nBuffer);
            Core().AdvanceClockForTesting(0);
            LogNoteOns(nDone + nBuffer);
        }
        ASSERT_EQ(1, CTransport::Stop(0));
    }
    // The note-ons sent since the last call, sent with the audio clock at nPosition.
    void LogNoteOns(LONGLONG nPosition)
    {
        const std::vector<CVirtualMidiMessage> sent = Core().GetVirtual().GetSent(0);
        for (; m_nSeen < sent.size(); ++m_nSeen) {
            const std::vector<BYTE>& bytes = sent[m_nSeen].bytes;
            if (bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] != 0)
                m_noteOns.push_back({bytes[1], nPosition, sent[m_nSeen].llDue});
        }
    }

    // Each note-on left the driver with the buffer during which the audio clock reached the
    // sample the tempo map gives its tick, and was due at that sample.
    void ExpectNotesOnTheAudioClock()
    {
        const int nBuffer = Rate() / 50;
        ASSERT_EQ(std::size(kNoteTicks), m_noteOns.size());
        for (std::size_t i = 0; i < m_noteOns.size(); ++i) {
            SCOPED_TRACE(kNoteTicks[i]);
            const LONGLONG nSample = SampleOfTick(kNoteTicks[i]);
            EXPECT_EQ(60 + kNoteTicks[i] / 480, m_noteOns[i].nKey);
            EXPECT_LE(nSample, m_noteOns[i].nSentAt);
            EXPECT_GT(nSample, m_noteOns[i].nSentAt - nBuffer);
            EXPECT_NEAR(static_cast<double>(nSample) * 1e6 / Rate(), static_cast<double>(m_noteOns[i].llDue),
                        1e6 / Rate());
        }
    }

    CNoTransportThreads m_threads;
    CVirtualPortWorld m_world;
    CTransport m_transport;
    std::unique_ptr<CPlaySong> m_pSong;
    CAudNullDevice* m_pDevice = nullptr;
    std::vector<float> m_tap;
    std::vector<CNoteOn> m_noteOns;
    std::size_t m_nSeen = 0;
    HANDLE m_hPump = nullptr;
    HANDLE m_hInput = nullptr;
};

}   // namespace

TEST_F(AudioClockPlayback, NotesLeaveTheDriverWhenTheAudioClockReachesTheirSamples)
{
    Play(Rate() * 5 / 2);
    ExpectNotesOnTheAudioClock();
}

TEST_F(AudioClockPlayback, NotesFollowATempoChangeInTheSong)
{
    CTempoEntry entry;
    entry.nTick = 1920;
    entry.nTempo = 20000;
    ASSERT_TRUE(m_pSong->Seq()->GetTempoMap()->AddTempo(m_pSong->Seq(), entry, nullptr));
    ASSERT_EQ(2 * 26460 + 3 * 6615, SampleOfTick(3360));

    Play(Rate() * 5 / 2);
    ExpectNotesOnTheAudioClock();
}

TEST_F(AudioClockPlayback, TheClipsSamplesReachTheOutputAtItsPosition)
{
    Play(Rate() * 2);

    const LONGLONG nAt = SampleOfTick(kClipTick);
    ASSERT_GE(static_cast<LONGLONG>(m_tap.size()), 2 * (nAt + kClipFrames + 1));
    for (LONGLONG k = 0; k < nAt; ++k)
        ASSERT_EQ(0.0f, m_tap[2 * k]) << "frame " << k;
    // The track's gain on the left, from the clip's first peak.
    const int nPeak = 44100 / 1200;
    const float fGain = m_tap[2 * (nAt + nPeak)] / ClipSample(nPeak);
    EXPECT_GT(fGain, 0.1f);
    for (int k = 0; k < kClipFrames; ++k)
        ASSERT_NEAR(fGain * ClipSample(k), m_tap[2 * (nAt + k)], 1e-5) << "clip frame " << k;
    EXPECT_EQ(0.0f, m_tap[2 * (nAt + kClipFrames)]);
}
