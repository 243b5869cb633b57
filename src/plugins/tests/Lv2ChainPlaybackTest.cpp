// A MIDI track whose chain holds the LV2 transposer, as the engine's track queues drive it:
// what plays and what is echoed comes out an octave higher, and the chain may be edited while
// one thread plays and another echoes (run under ThreadSanitizer to check the hand-over).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/MidiDataQueue.h"
#include "engine/TrackQueues.h"
#include "engine/Transport.h"
#include "engine/tests/PlayTestKit.h"
#include "engine/tests/SteppedClockEngine.h"
#include "model/MidiFx.h"
#include "platform/audioengine/AudFx.h"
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

} // namespace
