/*
 * Checks the path of a track's events from clip to driver: FeedStream puts one window of ticks
 * into the track's input queue, ProcessEffects takes it through MIDI effects or a soft synth to
 * the output queue, and WritePlayBuffer turns the output into driver entries. Other tests take
 * CMidiEventQueue alone, the notices to soft synths and the echo of live input. Each fixture holds
 * one song and one CTrackQueues set to its sequence, with small fakes for effects, synths and the
 * driver core. Deferred sends sit in a queue outside the fixtures, so the test that needs them
 * empties it first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "engine/DeferredSends.h"
#include "engine/MidiDataQueue.h"
#include "engine/MidiEventQueue.h"
#include "engine/PlxMidiEffect.h"
#include "engine/TrackQueues.h"
#include "engine/tests/PlayTestKit.h"
#include "model/MidiFx.h"
#include "model/SysxBank.h"
#include "platform/audioengine/AudFx.h"
#include "platform/seqdriver/SeqShared.h"
#include "platform/seqdriver/tests/NullSeqCore.h"

namespace
{

// The tag in bData1 tells apart items that have the same time, so a test can check their order.
CPlxEvent Item(LONG lTime, BYTE bTag)
{
    CPlxEvent e;
    e.lTime = lTime;
    e.bData1 = bTag;
    return e;
}

// The deferred send queue holds exactly one entry, due at nTick; it is dropped unrun.
void ExpectOneDeferredAt(LONG nTick)
{
    ASSERT_FALSE(IsDeferredEmpty());
    RunDueDeferred(nTick - 1);   // nothing is due before nTick: the entry stays
    ASSERT_FALSE(IsDeferredEmpty());
    // One removal must empty the queue, which shows that there was a single entry.
    RemoveFirstDeferred();
    EXPECT_TRUE(IsDeferredEmpty());
}

std::vector<int> Tags(const CMidiEventQueue& q)
{
    std::vector<int> tags;
    for (int i = 0; i < q.GetCount(); ++i)
        tags.push_back(q.GetAt(i).bData1);
    return tags;
}

TEST(MidiEventQueue, KeepsTimeOrderAndArrivalOrderWithinATick)
{
    CMidiEventQueue q;
    // The times 5, 3, 5, 1, 3 carry the tags 1 to 5. Sorted they are 1, 3, 3, 5, 5, and equal
    // times keep their order of arrival: tag 2 before 5, and 1 before 3.
    for (const CPlxEvent& e : {Item(5, 1), Item(3, 2), Item(5, 3), Item(1, 4), Item(3, 5)})
        ASSERT_EQ(S_OK, q.Add(e));
    EXPECT_EQ((std::vector<int>{4, 2, 5, 1, 3}), Tags(q));
    // The arguments are a first index and a count: the entries at 0 and 1 go, tags 4 and 2.
    q.RemoveRange(0, 2);
    EXPECT_EQ((std::vector<int>{5, 1, 3}), Tags(q));
    q.Add(Item(2, 6));
    EXPECT_EQ((std::vector<int>{6, 5, 1, 3}), Tags(q)) << "an item before the rest goes to the front";
}

TEST(MidiEventQueue, DrainingFromTheFrontKeepsWhatIsLeft)
{
    CMidiEventQueue q;
    // After every third add two entries leave the front, so the queue grows by one per round while
    // it drains. That happens 333 times, which removes times 0 to 665 and leaves the 334 entries
    // from 666 to 999.
    for (int i = 0; i < 1000; ++i) {
        // The tag wraps after 255, so the checks below compare times instead.
        q.Add(Item(i, static_cast<BYTE>(i)));
        if (i % 3 == 2)
            q.RemoveRange(0, 2);
    }
    ASSERT_EQ(1000 - 2 * 333, q.GetCount());
    for (int i = 1; i < q.GetCount(); ++i)
        EXPECT_LT(q.GetAt(i - 1).lTime, q.GetAt(i).lTime);
    EXPECT_EQ(999, q.GetAt(q.GetCount() - 1).lTime);
}

TEST(MidiEventQueue, AppendEventCarriesEachKindsFields)
{
    CMidiEventQueue q;
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    note.SetKey(61);
    note.SetVelocity(99);
    note.SetDuration(480);
    note.SetChannel(3);
    // The note is added first but lies at tick 10, so the three events added after it sort ahead
    // of it and it ends up at index 3.
    note.SetTimeFromTickValue(10);
    ASSERT_EQ(S_OK, q.AppendEvent(note, 2));
    CEvent wheel;
    // The event holds the wheel position counted from 0 with its centre at 8192; the queue holds
    // it signed around the centre, so 8092 becomes -100.
    wheel.InitValueEvent(CEvent::Wheel, 8192 - 100);
    ASSERT_EQ(S_OK, q.AppendEvent(wheel, 0));
    CEvent rpn;
    rpn.InitChannelEvent(CEvent::Rpn, 0x123, 0x2345);
    ASSERT_EQ(S_OK, q.AppendEvent(rpn, 0));
    CEvent patch;
    // The queued patch splits these up: 300, too large for a byte, goes to wValue1, 17 to bData1,
    // and the bank select method to bData2.
    patch.InitChannelEvent(CEvent::Patch, 300, 17);
    patch.SetBankSelMethod(2);
    ASSERT_EQ(S_OK, q.AppendEvent(patch, 0));
    CEvent text;
    text.InitTextEvent(CEvent::MciCmd, "not played");
    // S_FALSE is a success code, so a FAILED test would not notice it: the event is passed over
    // without an error and the count stays at 4.
    EXPECT_EQ(S_FALSE, q.AppendEvent(text, 0));

    ASSERT_EQ(4, q.GetCount());
    const CPlxEvent& n = q.GetAt(3);
    EXPECT_EQ(kPlxNote, n.dwType);
    EXPECT_EQ(10, n.lTime);
    EXPECT_EQ(2, n.bPort);
    EXPECT_EQ(3, n.bChannel);
    EXPECT_EQ(61, n.bData1);
    EXPECT_EQ(99, n.bData2);
    EXPECT_EQ(480u, n.dwDuration);
    EXPECT_EQ(kPlxWheel, q.GetAt(0).dwType);
    EXPECT_EQ(-100, q.GetAt(0).nValue2);
    EXPECT_EQ(kPlxRpn, q.GetAt(1).dwType);
    EXPECT_EQ(0x123, q.GetAt(1).wValue1);
    EXPECT_EQ(0x2345, q.GetAt(1).nValue2);
    EXPECT_EQ(kPlxPatch, q.GetAt(2).dwType);
    EXPECT_EQ(17, q.GetAt(2).bData1);
    EXPECT_EQ(2, q.GetAt(2).bData2);
    EXPECT_EQ(300, q.GetAt(2).wValue1);
}

TEST(TrackQueues, VelocityEnvelopeOffsets)
{
    // The two ends are not mirror images: 0 gives -125 but 1 gives 126, while 0.5 gives exactly 0
    // and so leaves a velocity unchanged.
    const struct { double v; int nOffset; } cases[] = {{0.0, -125}, {1.0, 126}, {0.5, 0}, {0.25, -62}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(c.nOffset, VelocityEnvelopeOffset(c.v));
    }
}

class TrackQueuesTest : public ::testing::Test
{
protected:
    // No driver core is needed here: feeding, processing and writing a play buffer work on the
    // queues alone. The echo of live input is tested with a core in TrackEffectsTest.
    TrackQueuesTest() : m_queues(nullptr) { m_queues.SetSequence(m_song.Seq()); }

    // EnsureTrackQueues takes null for the queue that is not wanted. The queue is looked up anew
    // at each call, so the result shows its present state.
    const CMidiEventQueue& Input(int nTrack)
    {
        CMidiEventQueue* pInput = nullptr;
        m_queues.EnsureTrackQueues(nTrack, &pInput, nullptr);
        return *pInput;
    }
    const CMidiEventQueue& Output(int nTrack)
    {
        CMidiEventQueue* pOutput = nullptr;
        m_queues.EnsureTrackQueues(nTrack, nullptr, &pOutput);
        return *pOutput;
    }

    // Declared before the queues, so that the sequence exists when the constructor sets it and is
    // still there when the queues are destroyed.
    CPlaySong m_song;
    CTrackQueues m_queues;
};

TEST_F(TrackQueuesTest, FeedsTheWindowCutsNotesAtTheClipEndAndSkipsEventsOutsideTheClip)
{
    m_song.Note(1, 100, 0, 60, 90, 200);
    m_song.Note(1, 800, 0, 62, 90, 480);
    m_song.Note(1, 1200, 0, 64, 90, 10);
    CStream* pStream = m_song.Stream(1);
    // The clip ends at 1000. The note at 800 would sound until 1280 and is cut to 200 ticks; the
    // note at 1200 starts after the end and is left out.
    pStream->SetClipEnd(CXTime(pStream->GetTimeBase(), 1000));

    EXPECT_FALSE(m_queues.FeedStream(pStream, 0, 500)) << "the window ends before the last event";
    ASSERT_EQ(1, Input(1).GetCount());
    // This window starts where the last one ended, and a window's end tick is not part of it, so
    // no event is fed twice. The input is not processed in between, so the note at 100 is still at
    // index 0. The result is TRUE because the window passes the last event.
    EXPECT_TRUE(m_queues.FeedStream(pStream, 500, 5000));
    ASSERT_EQ(2, Input(1).GetCount()) << "the note after the clip end is not fed";
    EXPECT_EQ(800, Input(1).GetAt(1).lTime);
    EXPECT_EQ(200u, Input(1).GetAt(1).dwDuration) << "cut at the clip end";
}

TEST_F(TrackQueuesTest, TrackChannelReplacesEventChannelsButNotABusSendChannel)
{
    m_song.Track(1, 0)->GetProps().SetChannel(5);
    // Port -1 makes track 2 a bus track. Its events say channel 2 and the track says 5, so the
    // channel that comes out shows which one won.
    m_song.Track(2, -1)->GetProps().SetChannel(5);
    for (int nTrack : {1, 2}) {
        // The ticks 0, 1 and 2 fix the place of each event in the queue, which the table below
        // uses as nIndex.
        m_song.Channel(nTrack, CEvent::Control, 0, 2, 91, 10);
        m_song.Channel(nTrack, CEvent::Control, 1, 2, 7, 10);
        m_song.Channel(nTrack, CEvent::Rpn, 2, 2, 1, 10);
    }
    const struct { const char* szName; int nTrack; int nIndex; int nChannel; } cases[] = {
        {"midi track, reverb send", 1, 0, 5}, {"midi track, volume", 1, 1, 5}, {"midi track, rpn", 1, 2, 5},
        {"bus track, reverb send", 2, 0, 2},  {"bus track, volume", 2, 1, 5},  {"bus track, rpn", 2, 2, 5},
    };
    for (int nTrack : {1, 2})
        m_queues.FeedStream(m_song.Stream(nTrack), 0, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        // Stops the case before GetAt is called with an index past the end.
        ASSERT_LT(c.nIndex, Input(c.nTrack).GetCount());
        EXPECT_EQ(c.nChannel, Input(c.nTrack).GetAt(c.nIndex).bChannel);
    }
    EXPECT_EQ(0, Input(2).GetAt(0).bPort) << "bus tracks queue on port 0";
}

TEST_F(TrackQueuesTest, ShortBanksAreQueuedLongBanksAreDeferredAndMutedTracksSendNeither)
{
    // Deferred sends are shared by the whole program, and one left by an earlier test would spoil
    // the count of exactly one.
    DiscardDeferred();
    CSysxBankDict& banks = m_song.Seq()->GetSysxBanks();
    // These sizes sit on either side of the limit: a bank of 16 bytes is still queued with the
    // track's events, one of 17 is deferred.
    const std::vector<BYTE> bytes16(16, 0x11), bytes17(17, 0x22);
    CSysxBank* pShort = CSysxBank::Create(m_song.Seq(), banks, 1);
    CSysxBank* pLong = CSysxBank::Create(m_song.Seq(), banks, 2);
    pShort->AppendData(bytes16.data(), 16);
    pLong->AppendData(bytes17.data(), 17);
    for (int nTrack : {1, 2}) {
        for (int nBank : {1, 2}) {
            CEvent e;
            e.InitValueEvent(CEvent::SysxBank, nBank);
            // Bank 1 lies at tick 10 and bank 2 at tick 20, so the tick of a deferred entry tells
            // which bank it came from.
            m_song.Add(nTrack, e, 10 * nBank);
        }
    }
    m_song.Track(2)->GetProps().SetFlags(CTrackProps::kMute, 0);
    for (int nTrack : {1, 2})
        m_queues.FeedStream(m_song.Stream(nTrack), 0, 100);
    // Both tracks hold the long bank, but there is a single deferred entry: the muted track added
    // none. The short bank of track 1 still waits in its input.
    ExpectOneDeferredAt(20);
    ASSERT_EQ(1, Input(1).GetCount());
    EXPECT_EQ(kPlxSysx, Input(1).GetAt(0).dwType);

    // Processing takes the short bank out of the input. Again only one entry may appear, so the
    // muted track's short bank was not sent either.
    m_queues.ProcessEffects(0, 100);
    ExpectOneDeferredAt(10);   // system exclusive leaves the queue for the deferred sends
    EXPECT_TRUE(Output(1).IsEmpty());
    CSysxBank::Delete(pShort, banks);
    CSysxBank::Delete(pLong, banks);
}

TEST_F(TrackQueuesTest, ProcessingMovesInputBehindWhatTheOutputStillHolds)
{
    m_song.Note(1, 100, 0, 60, 90, 10);
    m_song.Note(1, 5000, 0, 61, 90, 10);
    m_queues.FeedStream(m_song.Stream(1), 0, 1000);
    m_queues.ProcessEffects(0, 1000);
    ASSERT_EQ(1, Output(1).GetCount());
    // The input must be empty after processing, or the next call would pass the same note on
    // again.
    EXPECT_EQ(0, Input(1).GetCount());
    // Nothing has written the output yet, so the note at 100 is still there and the one at 5000
    // must come in behind it.
    m_queues.FeedStream(m_song.Stream(1), 1000, 6000);
    m_queues.ProcessEffects(1000, 6000);
    ASSERT_EQ(2, Output(1).GetCount());
    EXPECT_EQ(60, Output(1).GetAt(0).bData1);
    EXPECT_EQ(61, Output(1).GetAt(1).bData1);
    // The input is already empty here, so IsEmpty must also look at the output queues, and the
    // reset must clear them.
    EXPECT_FALSE(m_queues.IsEmpty());
    m_queues.ResetAllQueues();
    EXPECT_TRUE(m_queues.IsEmpty());
}

TEST_F(TrackQueuesTest, TheWriterDropsEventsBeforeTheWindowAndEventsWithoutADevice)
{
    CTestPortMap ports;
    // Only port 0 has a device; an event for port 1 has nowhere to go.
    ports.handles[0] = 0x10000;
    m_song.Track(1);
    CMidiEventQueue* pOutput = nullptr;
    m_queues.EnsureTrackQueues(1, nullptr, &pOutput);
    // The window is 100 to 200. Key 1 comes before it and key 2 has no device, so both are
    // dropped; key 3 lies on the first tick, which is included, and is written with key 4; key 5
    // comes after the window.
    for (const auto& [lTime, bPort, bKey] : {std::tuple<LONG, BYTE, BYTE>{50, 0, 1}, {100, 1, 2}, {100, 0, 3},
                                            {150, 0, 4}, {250, 0, 5}}) {
        CPlxEvent e;
        e.lTime = lTime;
        e.bPort = bPort;
        e.bData1 = bKey;
        pOutput->Add(e);
    }
    auto pBuffer = std::make_unique<PlayBuffer>();
    // The first two header fields are the window that WritePlayBuffer follows, and wCount starts
    // at 0 for it to fill in.
    pBuffer->header = PlayBufferHeader{100, 200, 0, 0, 0, 0, 0, 0};
    m_queues.WritePlayBuffer(pBuffer.get());
    ASSERT_EQ(2, pBuffer->header.wCount);
    // The key is the second byte of the packed message, counted from the lowest.
    EXPECT_EQ(3u, (pBuffer->entries[0].dwMessage >> 8) & 0xFF);
    EXPECT_EQ(4u, (pBuffer->entries[1].dwMessage >> 8) & 0xFF);
    EXPECT_EQ(150, LONG{pBuffer->entries[1].nTick});
    // The event at 250 stays for a later buffer. The dropped ones are gone from the queue, so they
    // cannot turn up late.
    ASSERT_EQ(1, pOutput->GetCount());
    EXPECT_EQ(250, pOutput->GetAt(0).lTime);
}

class CLoopCountingSynth final : public CUnknownImpl<IPlxSoftSynthPlay>
{
public:
    HRESULT NotifyStart(LONG) override { ++nStarts; return S_OK; }
    HRESULT NotifyLoop(LONG, LONG) override { ++nLoops; return S_OK; }
    HRESULT NotifyStop(LONG) override { ++nStops; return S_OK; }
    // Notes the track and the number of events offered, and leaves the queue as it is: emptying it
    // afterwards is up to CTrackQueues.
    HRESULT TakeWindow(LONG, LONG, int nTrack, CMidiEventQueue* pQueue) override
    {
        taken.push_back({nTrack, pQueue->GetCount()});
        return S_OK;
    }
    int nStarts = 0, nLoops = 0, nStops = 0;
    std::vector<std::pair<int, int>> taken;
};

TEST_F(TrackQueuesTest, ASoftSynthHearsEachNoticeOnceWhateverTheNumberOfItsTracks)
{
    CTestPortMap ports;
    CLoopCountingSynth* pSynth = new CLoopCountingSynth;
    ports.synths[4] = pSynth;
    // All three tracks play to port 4 and so share one synth, which would hear each notice three
    // times if it were sent per track.
    for (int nTrack : {1, 2, 3})
        m_song.Track(nTrack, 4);
    m_queues.Start(0, CTrackQueues::kMidiEffects | CTrackQueues::kSoftSynths);
    // Two loops must give two notices, so the guard against repeats has to start afresh with each
    // notice rather than last for the whole play.
    m_queues.NotifyLoop(0, 3840, CTrackQueues::kSoftSynths);
    m_queues.NotifyLoop(0, 3840, CTrackQueues::kSoftSynths);
    m_queues.NotifyStop(100, CTrackQueues::kSoftSynths);
    EXPECT_EQ(1, pSynth->nStarts);
    EXPECT_EQ(2, pSynth->nLoops);
    EXPECT_EQ(1, pSynth->nStops);

    m_song.Note(2, 10, 0, 60, 90, 10);
    m_queues.FeedStream(m_song.Stream(2), 0, 100);
    m_queues.ProcessEffects(0, 100);
    // The synth is offered each of its tracks in order, even those with nothing queued: only track
    // 2 has an event.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 0}}), pSynth->taken);
    EXPECT_TRUE(Output(2).IsEmpty()) << "what a soft synth took is not written";
    pSynth->Release();
}

// A MIDI effect that moves every key up by its step, in windows and live.
class CTransposer final : public CUnknownImpl<IPlxEventFilter>
{
public:
    explicit CTransposer(int nStep) : m_nStep(nStep) {}

    HRESULT Connect(IUnknown*) override { return S_OK; }
    HRESULT Disconnect() override { return S_OK; }
    HRESULT OnStart(LONG, IPlxEventQueue*) override { ++nStarts; return S_OK; }
    HRESULT OnLoop(LONG, LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnStop(LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnEvents(LONG lFrom, LONG lThru, IPlxEventQueue* pInput, IPlxEventQueue* pOutput) override
    {
        windows.push_back({lFrom, lThru});
        int nCount = 0;
        pInput->GetCount(&nCount);
        for (int i = 0; i < nCount; ++i) {
            // The record is a copy, so the input stays as it was and the moved event goes on only
            // through pOutput.
            PlxEventRecord r;
            pInput->GetAt(i, &r);
            // Byte 10 of the flat record holds the key, the field that CPlxEvent calls bData1.
            r.bytes[10] = static_cast<BYTE>(r.bytes[10] + m_nStep);
            pOutput->Add(&r);
        }
        return S_OK;
    }
    HRESULT OnInput(IPlxDataQueue* pInput, IPlxDataQueue* pOutput) override
    {
        int nCount = 0;
        pInput->GetCount(&nCount);
        for (int i = 0; i < nCount; ++i) {
            MidiDataItem item;
            pInput->GetAt(i, &item);
            // The key is the second byte of the message. The sum must stay below 128 to keep out
            // of the velocity byte above it; the test's 90 + 13 = 103 does.
            item.dwMsg += static_cast<DWORD>(m_nStep) << 8;
            pOutput->Add(&item);
        }
        return S_OK;
    }

    int nStarts = 0;
    std::vector<std::pair<LONG, LONG>> windows;

private:
    int m_nStep;
};

// The chain of every insert the test factory makes: the plug-ins it is given, in order.
class CTestChain final : public CUnknownImpl<IFxChain>
{
public:
    int GetCount() override { return static_cast<int>(plugins.size()); }
    HRESULT OnTrackNumberChanged(int) override { return S_OK; }
    HRESULT Insert(int, const CFxInfo*) override { return E_FAIL; }
    BOOL GetInfo(int, CFxInfo*) override { return FALSE; }
    // Hands out a counted reference, which the caller must release. The index is not checked, so
    // it must be below GetCount.
    BOOL GetUnknown(int nIndex, IUnknown** ppPlugin) override
    {
        *ppPlugin = plugins[nIndex];
        (*ppPlugin)->AddRef();
        return TRUE;
    }
    std::vector<IUnknown*> plugins;   // not counted: the test owns them
};

// Many inserts can point to the same chain. The pointer is not counted here or in GetChain, so the
// chain must outlive the inserts.
class CTestInsert final : public CUnknownImpl<IFxInsert>
{
public:
    explicit CTestInsert(IFxChain* pChain) : m_pChain(pChain) {}
    IFxChain* GetChain() override { return m_pChain; }
    int GetValue() override { return 0; }
    void SetValue(int) override {}

private:
    IFxChain* m_pChain;
};

// An empty chain that serves as the song's host context; the effects in these tests ignore what
// Connect gives them.
class CTestContext final : public CUnknownImpl<IFxChain>
{
public:
    int GetCount() override { return 0; }
    HRESULT OnTrackNumberChanged(int) override { return S_OK; }
    HRESULT Insert(int, const CFxInfo*) override { return E_FAIL; }
    BOOL GetInfo(int, CFxInfo*) override { return FALSE; }
    BOOL GetUnknown(int, IUnknown** pp) override { *pp = nullptr; return FALSE; }
};

// The factory callbacks capture nothing, so they reach the chain through this global. It is valid
// only while a CEffectHost lives.
CTestChain* g_pChain = nullptr;

// Installed before the song is made, so that the song gets a host context and inserts.
struct CEffectHost
{
    CEffectHost()
    {
        g_pChain = new CTestChain;
        CMidiFxFactory::Install(
            [](CSeq*, IFxInsert** pp) -> HRESULT {
                *pp = new CTestInsert(g_pChain);
                return S_OK;
            },
            [](CSeq*, IUnknown** pp) -> HRESULT {
                *pp = static_cast<IFxChain*>(new CTestContext);
                return S_OK;
            });
    }
    ~CEffectHost()
    {
        // The callbacks go first, so that none can make an insert on a chain that has been
        // released.
        CMidiFxFactory::Install(nullptr, nullptr);
        g_pChain->Release();
    }
};

// Keeps the entries meant to be played at once, so that a test can read what the echo would have
// sent to a device.
class CPlayNowCore final : public CNullSeqCore
{
public:
    DWORD PlayNow(LONG nCount, const void* pEntries) override
    {
        const auto* p = static_cast<const PlayEntry*>(pEntries);
        played.insert(played.end(), p, p + nCount);
        return 0;
    }
    std::vector<PlayEntry> played;
};

class TrackEffectsTest : public ::testing::Test
{
protected:
    TrackEffectsTest() : m_queues(&m_core)
    {
        m_queues.SetSequence(m_song.Seq());
        g_pChain->plugins = {&m_up12, &m_up1};
        m_song.Track(1);
        // Gives track 1 the insert through which its events reach the two effects; its chain is
        // the shared one filled above.
        EXPECT_TRUE(m_song.Seq()->FindMidiFxInsert(1, nullptr, nullptr, TRUE));
        m_ports.handles[0] = 0x10000;
    }

    // The host must stay ahead of the song: members are made in this order and destroyed in
    // reverse, so the factory is in place before the song is made and is removed after it is gone.
    CEffectHost m_host;
    CTestPortMap m_ports;
    CPlayNowCore m_core;
    CPlaySong m_song;
    CTrackQueues m_queues;
    CTransposer m_up12{12};
    CTransposer m_up1{1};
};

TEST_F(TrackEffectsTest, EffectsRunInChainOrderOverTheWindowAndTheirResultIsWritten)
{
    m_song.Note(1, 10, 0, 60, 90, 10);
    m_queues.Start(0, CTrackQueues::kMidiEffects);
    EXPECT_EQ(1, m_up12.nStarts);
    EXPECT_EQ(1, m_up1.nStarts);
    m_queues.FeedStream(m_song.Stream(1), 0, 100);
    m_queues.ProcessEffects(0, 100);
    // ProcessEffects takes an end tick that is not included, while an effect is told the last tick
    // that is: 0 and 100 become 0 to 99.
    EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{{0, 99}}), m_up12.windows);
    EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{{0, 99}}), m_up1.windows);
    CMidiEventQueue* pOutput = nullptr;
    m_queues.EnsureTrackQueues(1, nullptr, &pOutput);
    ASSERT_EQ(1, pOutput->GetCount());
    // Both effects have worked on the note, the second on the result of the first: 60 + 12 + 1 =
    // 73.
    EXPECT_EQ(73, pOutput->GetAt(0).bData1);
}

TEST_F(TrackEffectsTest, LiveInputIsEchoedThroughTheEffectsOnTheTracksChannel)
{
    m_song.Track(1)->GetProps().SetChannel(4);
    m_queues.SetEchoTrack(1);
    CMidiDataQueue* pData = new CMidiDataQueue;
    MidiDataItem item{0, 0x405A90};   // note on, channel 0, key 90, velocity 64
    pData->Add(&item);
    m_queues.EchoInput(pData, 0);
    pData->Release();
    ASSERT_EQ(1u, m_core.played.size());
    // The track's channel 4 turns the status 0x90 into 0x94, and the effects raise the key from
    // 0x5A to 0x67, which gives 0x10406794. The top byte 0x10 is not in the input; it is added on
    // the way to the driver.
    EXPECT_EQ(0x10405A94u + (13u << 8), m_core.played[0].dwMessage);
    EXPECT_EQ(0x10000u, DWORD{m_core.played[0].hDevice});
    EXPECT_EQ(1, LONG{m_core.played[0].nTick}) << "at least a millisecond later";
    EXPECT_EQ(1, WORD{m_core.played[0].wTrack});
}

} // namespace
