// A MIDI track whose chain holds the LV2 transposer, as the engine's track queues drive it:
// what plays and what is echoed comes out an octave higher, and the chain may be edited while
// one thread plays and another echoes (run under ThreadSanitizer to check the hand-over).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sndfile.h>

#include "engine/MidiDataQueue.h"
#include "engine/TrackQueues.h"
#include "engine/Transport.h"
#include "engine/tests/PlayTestKit.h"
#include "engine/tests/SteppedClockEngine.h"
#include "model/MidiFx.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudRender.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/seqdriver/SeqShared.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/seqdriver/tests/NullSeqCore.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/MidiFxChain.h"
#include "plugins/MidiFxContext.h"
#include "plugins/tests/Lv2TestSupport.h"

namespace {

// What the queues play at once: the echo.
class CEchoCore final : public CNullSeqCore
{
public:
    DWORD PlayNow(LONG nCount, const void* pEntries) override
    {
        const auto* p = static_cast<const PlayEntry*>(pEntries);
        const std::lock_guard<std::mutex> lock(m_lock);
        m_played.insert(m_played.end(), p, p + nCount);
        return 0;
    }
    std::vector<PlayEntry> Played()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_played;
    }

private:
    std::mutex m_lock;
    std::vector<PlayEntry> m_played;
};

class Lv2ChainPlayback : public ::testing::Test
{
protected:
    Lv2ChainPlayback()
    {
        m_world.LoadSystemPlugins();
        m_scan.Register();
        m_ports.handles[0] = 0x10000;
        m_queues.SetSequence(m_song.Seq());
        for (int i = 0; i < 4; ++i)
            m_song.Note(1, i * 240, 0, 60 + i, 90, 120);
        IFxChain* pChain = nullptr;
        EXPECT_TRUE(m_song.Seq()->FindMidiFxInsert(1, nullptr, &pChain, TRUE));
        m_pChain = static_cast<CMidiFxChain*>(pChain);
    }
    ~Lv2ChainPlayback() override
    {
        m_queues.DeleteAllQueues();
        CMidiFxFactory::Install(nullptr, nullptr);
    }

    // One pass of the play thread over the song's bar: the keys that come out.
    std::vector<int> PlayBar()
    {
        m_queues.ResetAllQueues();
        m_queues.FeedStream(m_song.Stream(1), 0, kBar);
        m_queues.ProcessEffects(0, kBar);
        CMidiEventQueue* pOutput = nullptr;
        m_queues.EnsureTrackQueues(1, nullptr, &pOutput);
        std::vector<int> keys;
        for (int i = 0; i < pOutput->GetCount(); ++i)
            keys.push_back(pOutput->GetAt(i).bData1);
        return keys;
    }
    // Echoes a note-on of key 60 through the track's chain.
    void EchoNote()
    {
        CMidiDataQueue* pData = new CMidiDataQueue;
        MidiDataItem item{0, 0x403C90};
        pData->Add(&item);
        m_queues.EchoInput(pData, 0);
        pData->Release();
    }
    static CFxInfo Transposer()
    {
        CFxInfo info;
        info.dwVersion = 2;
        info.clsid = Lv2ClassId("urn:tonvale:lv2:test:transposer");
        return info;
    }

    CTestLv2Path m_path;
    CLv2World m_world;
    CLv2PlugInScan m_scan{m_world};
    // Installed before the song is made, so that the song gets real chains.
    bool m_bFactory = (InstallMidiFxFactory(), true);
    CTestPortMap m_ports;
    CEchoCore m_core;
    CPlaySong m_song;
    CTrackQueues m_queues{&m_core};
    CMidiFxChain* m_pChain = nullptr;
};

TEST_F(Lv2ChainPlayback, NotesPlayAndEchoAnOctaveHigher)
{
    const CFxInfo info = Transposer();
    ASSERT_EQ(S_OK, m_pChain->Insert(0, &info));
    m_queues.Start(0, CTrackQueues::kMidiEffects);
    EXPECT_EQ((std::vector<int>{72, 73, 74, 75}), PlayBar());

    m_queues.SetEchoTrack(1);
    EchoNote();
    const std::vector<PlayEntry> played = m_core.Played();
    ASSERT_EQ(1u, played.size());
    EXPECT_EQ(72u, (played[0].dwMessage >> 8) & 0x7F);
}

TEST_F(Lv2ChainPlayback, TheChainIsEditedWhilePlayingAndEchoing)
{
    const CFxInfo info = Transposer();
    ASSERT_EQ(S_OK, m_pChain->Insert(0, &info));
    m_queues.Start(0, CTrackQueues::kMidiEffects);
    m_queues.SetEchoTrack(1);
    std::atomic<bool> bStop{false};
    std::atomic<int> nOddKeys{0};
    std::thread player([&] {
        while (!bStop)
            for (int nKey : PlayBar())
                if ((nKey - 60) % 12 > 3)   // every key is its note moved by whole octaves
                    ++nOddKeys;
    });
    std::thread echo([&] {
        while (!bStop)
            EchoNote();
    });
    // Up to three transposers, inserted, moved and removed while both threads walk the chain.
    for (int n = 0; n < 300; ++n) {
        if (m_pChain->GetCount() < 3) {
            ASSERT_EQ(S_OK, m_pChain->Insert(m_pChain->GetCount(), &info));
        }
        m_pChain->Move(0, m_pChain, m_pChain->GetCount());
        if (n % 2)
            m_pChain->Remove(0);
    }
    bStop = true;
    player.join();
    echo.join();
    EXPECT_EQ(0, nOddKeys);
    for (const PlayEntry& entry : m_core.Played())
        EXPECT_EQ(0u, (((entry.dwMessage >> 8) & 0x7F) - 60) % 12);
}

// The same track played by the engine as the program runs it, on the virtual driver's stepped
// clock: the driver receives each note an octave higher.
TEST_F(Lv2ChainPlayback, TheEnginePlaysTheTrackAnOctaveHigherOnTheDriver)
{
    const CFxInfo info = Transposer();
    ASSERT_EQ(S_OK, m_pChain->Insert(0, &info));
    CSteppedClockEngine engine;
    ASSERT_TRUE(engine.bStarted);
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    EXPECT_EQ(1, engine.PlayOn(10000));
    std::vector<int> keys;
    for (const CVirtualMidiMessage& message : engine.core.GetVirtual().GetSent(0))
        if ((message.bytes[0] & 0xF0) == 0x90 && message.bytes[2] > 0)
            keys.push_back(message.bytes[1]);
    EXPECT_EQ((std::vector<int>{72, 73, 74, 75}), keys);
}

// Input echoed by the engine as the program runs it, before the first play and while the song
// plays: a note played into the virtual driver's input comes out of the echo track's output an
// octave higher, through the track's chain.
TEST_F(Lv2ChainPlayback, TheEngineEchoesInputThroughTheTracksChain)
{
    const CFxInfo info = Transposer();
    ASSERT_EQ(S_OK, m_pChain->Insert(0, &info));
    CSteppedClockEngine engine;
    ASSERT_TRUE(engine.bStarted);
    DWORD hInput = 0;
    ASSERT_EQ(SEQ_OK, engine.core.OpenInput(&hInput, 0));
    ASSERT_EQ(SEQ_OK, engine.core.StartInput(hInput));
    ASSERT_EQ(1, CTransport::SetPlaySequence(m_song.Seq(), 0));
    CTransport::SetEchoTrack(1);
    const auto sent = [&](int nKey) {
        for (const CVirtualMidiMessage& message : engine.core.GetVirtual().GetSent(0))
            if ((message.bytes[0] & 0xF0) == 0x90 && message.bytes[1] == nKey && message.bytes[2] > 0)
                return true;
        return false;
    };
    // Keys 50 and 51 are played by no note of the song.
    const auto echo = [&](int nKey) {
        EXPECT_TRUE(engine.core.GetVirtual().Inject(0, {0x90, static_cast<BYTE>(nKey), 100}, engine.core.GetClock().Now()));
        for (int ms = 0; ms < 2000 && !sent(nKey + 12); ms += kDriverStepMs)
            engine.Advance(kDriverStepMs);
        EXPECT_TRUE(sent(nKey + 12)) << nKey;
        EXPECT_FALSE(sent(nKey)) << nKey;
    };
    echo(50);
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    engine.Advance(50);
    echo(51);
}

// A soft synth as the program gets one: the sine instrument put into an audio track's inserts
// becomes an output port of the song; a MIDI track on that port, played by the engine, has the
// synth sound key 69 at 440 Hz where the mix runs the track's inserts.
TEST(Lv2SoftSynthPort, AMidiTrackOnTheSynthsPortSoundsThroughTheEngine)
{
    CTestLv2Path path;
    CLv2World world;
    world.LoadSystemPlugins();
    CLv2PlugInScan scan(world);
    scan.Register();
    SetMidiOutSoftwareFactory(MakeSynthOutput);
    InstallMidiFxFactory();   // the song's MIDI-effect context gives the synth its tempo map
    {
        CPlaySong song;   // outlives the engine, which lets go of it last
        CSteppedClockEngine engine;
        ASSERT_TRUE(engine.bStarted);
        CAudDocument* pDocument = song.Seq()->GetAudDocument();
        constexpr int kAudioTrack = 10;
        pDocument->GetTrack(kAudioTrack, TRUE)->SetOutputChannel(0);
        CFxInfo sine;
        sine.dwVersion = 2;
        sine.clsid = Lv2ClassId("urn:tonvale:lv2:test:sine");
        IFxChain* pChain = pDocument->GetFxInsert(kAudioTrack, TRUE)->GetChain();
        ASSERT_EQ(S_OK, pChain->Insert(0, &sine));
        IUnknown* pSynth = nullptr;
        ASSERT_TRUE(pChain->GetUnknown(0, &pSynth));
        const int nPort = song.Seq()->FindSoftSynthPort(pSynth);
        ASSERT_GE(nPort, 0);
        engine.ports.synths[nPort] = pSynth;   // as the program's port map answers for the song
        song.Track(1, nPort);
        song.Note(1, 0, 0, 69, 100, 960);

        ASSERT_EQ(1, CTransport::SetPlaySequence(song.Seq(), 0));
        ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
        engine.PlayOn(200);
        const std::string strPath = std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/synth-port.wav";
        const int nRate = pDocument->GetSampleRate();
        ASSERT_TRUE(AudRenderToFile(pDocument, 0, nRate / 4, strPath.c_str(), nullptr));
        CTransport::Stop(0);
        SF_INFO info = {};
        SNDFILE* pFile = sf_open(strPath.c_str(), SFM_READ, &info);
        ASSERT_NE(nullptr, pFile);
        std::vector<float> rendered(static_cast<size_t>(info.frames * info.channels));
        sf_readf_float(pFile, rendered.data(), info.frames);
        sf_close(pFile);
        ASSERT_EQ(2, info.channels);
        EXPECT_NEAR(440.0, Lv2ToneFrequency(rendered, 0, static_cast<int>(info.frames), nRate), 0.5);
        pSynth->Release();
    }
    CMidiFxFactory::Install(nullptr, nullptr);
    SetMidiOutSoftwareFactory(nullptr);
}

} // namespace
