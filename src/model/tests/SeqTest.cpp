/*
 * Checks the song object as a whole: its defaults, copying, swapping and cloning, its ties to the
 * transport and driver, and its soft synths, banks and effect inserts. Fake hooks stand in for the
 * engine, logging calls and counting live objects, so a test can see what reached the driver and
 * what was left behind. Many cases turn on whether a song is the play sequence and whether the
 * transport is playing. Handlers installed globally are reset before a test ends, so they do not
 * reach the next one.
 */
#include "model/Seq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeParamCollection.h"
#include "FakeSongHooks.h"
#include "model/InstrumentLink.h"
#include "model/DocParams.h"
#include "model/MidiFx.h"
#include "model/SyncSettingsLink.h"
#include "model/SysxBank.h"
#include "model/Track.h"
#include "platform/audioengine/AudDocument.h"

namespace {

// The song is made with the hooks already in place and becomes the play sequence by itself.
class Seq : public ::testing::Test
{
protected:
    Seq() : m_pSeq(CSeq::Create()) {}
    ~Seq() override
    {
        // A playing song refuses destruction, so the flag is dropped first; otherwise a test that
        // leaves it set would leak the song.
        m_hooks.m_transport.m_bPlaying = false;
        CSeq::Destroy(m_pSeq);
    }

    // Has to come before m_pSeq, because members are built in this order and CSeq::Create calls
    // into the hooks.
    CSongHooks m_hooks;
    CSeq* m_pSeq;
};

// A soft synth's plug-in object; only its identity matters.
class CFakeSynth final : public CUnknownImpl<IPlxSoftSynth>
{
public:
    HRESULT AttachContext(IUnknown* pContext) override
    {
        m_pContext = pContext;
        return S_OK;
    }
    HRESULT DetachContext() override
    {
        if (m_pContext)
            m_pContext->Release();
        m_pContext = nullptr;
        return S_OK;
    }
    // The tests need no banks, patches or names from the synth, so these queries answer that they
    // are not implemented.
    HRESULT TakeLive(LONG, IPlxDataQueue*) override { return E_NOTIMPL; }
    HRESULT GetBanks(int**, int*) override { return E_NOTIMPL; }
    HRESULT IsDrumPatch(int, int) override { return E_NOTIMPL; }
    HRESULT TestNoteNames(int, int) override { return E_NOTIMPL; }
    HRESULT GetPatchNames(int, IPlxSynthNameList**) override { return E_NOTIMPL; }
    HRESULT GetNoteNames(int, int, IPlxSynthNameList**) override { return E_NOTIMPL; }
    HRESULT GetControllerNames(IPlxSynthNameList**) override { return E_NOTIMPL; }
    HRESULT GetRpnNames(IPlxSynthNameList**) override { return E_NOTIMPL; }
    HRESULT GetNrpnNames(IPlxSynthNameList**) override { return E_NOTIMPL; }
    IUnknown* m_pContext = nullptr;
};

TEST_F(Seq, ANewSongHasItsDefaults)
{
    ASSERT_NE(nullptr, m_pSeq);
    EXPECT_EQ(CString("untitled"), m_pSeq->GetInfoText(CSeq::Title));
    EXPECT_EQ(CString("not available"), m_pSeq->GetVersionText(0));
    EXPECT_EQ(960, m_pSeq->GetTimebase());
    EXPECT_EQ(CSeq::kClockInternal, m_pSeq->GetClock());
    EXPECT_EQ(1, m_pSeq->GetTimerIndex());
    EXPECT_EQ((std::vector<int>{32, 64, 128}),
              (std::vector<int>{m_pSeq->GetTimerValue(0), m_pSeq->GetTimerValue(1),
                                m_pSeq->GetTimerValue(2)}));
    const MetronomeInfo& metronome = m_pSeq->GetMetronome();
    EXPECT_EQ((std::vector<LONG>{9, 42, 42, 127, 100}),
              (std::vector<LONG>{metronome.nChannel, metronome.nFirstBeatKey,
                                 metronome.nOtherBeatKey, metronome.nFirstBeatVelocity,
                                 metronome.nOtherBeatVelocity}));
    EXPECT_TRUE(m_pSeq->IsNowMoved());
    EXPECT_EQ(0x5B, m_pSeq->GetRecordFilterRecord().nFilter);
    // Creating the song was enough to make it the play sequence; the test never sets it.
    EXPECT_EQ(m_pSeq, m_hooks.m_transport.m_pPlaySeq);
    // One bridge and one host for one song: the tests of failed creation and cloning count from
    // this.
    EXPECT_EQ(1, g_hooks.nBridges);
    EXPECT_EQ(1, g_hooks.nHosts);
}

TEST_F(Seq, AnEmptySongEndsAtZero)
{
    // The flag makes no difference while there are no events.
    EXPECT_EQ(0, m_pSeq->GetEndTicks(FALSE));
    EXPECT_EQ(0, m_pSeq->GetEndTicks(TRUE));
    EXPECT_EQ(0, m_pSeq->GetLastEventTick());
}

TEST_F(Seq, SettingsCopyCarriesEveryInformationText)
{
    // Each text carries its own number, so a field copied into the wrong slot shows up. The
    // Cyrillic letters check that text outside ASCII survives.
    const CSeq::EInfoText texts[] = {CSeq::Title,     CSeq::Subtitle, CSeq::Instructions,
                                     CSeq::Author,    CSeq::Copyright, CSeq::Keywords,
                                     CSeq::Notes};
    for (CSeq::EInfoText text : texts)
        m_pSeq->SetInfoText(text, ("Текст " + std::to_string(text)).c_str());
    m_pSeq->SetClock(CSeq::kClockSmpte);
    m_pSeq->SetNowTicks(480);
    // This value lives in the song's audio document, not in the song's own fields, and has to be
    // carried over too.
    m_pSeq->GetAudDocument()->SetCurrentCtrlValue(-1, 7, 99);

    CSeq* pOther = CSeq::Create();
    m_pSeq->CopySettingsTo(pOther);
    for (CSeq::EInfoText text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(m_pSeq->GetInfoText(text), pOther->GetInfoText(text));
    }
    EXPECT_EQ(CSeq::kClockSmpte, pOther->GetClock());
    EXPECT_EQ(480, pOther->GetNowTicks());
    EXPECT_EQ(99, pOther->GetAudDocument()->GetCurrentCtrlValue(-1, 7));
    CSeq::Destroy(pOther);
}

// A copy of the song (the undo data's) shares the song's automation: taking over the now time
// must not move the parameters to their envelopes' values there, as a move of the song's own
// now time does.
TEST_F(Seq, ACopysNowTimeMovesNoParameter)
{
    struct CNowCounter final : CListParamCollection
    {
        // Counts the calls that would move parameters to their envelopes.
        HRESULT OnNowMoved(LONGLONG, LONGLONG) override
        {
            ++nMoves;
            return S_OK;
        }
        std::vector<IAutomationParam*> Matches(const CParamQuery&) const override { return {}; }
        int nMoves = 0;
    };
    // Static because the lookup below is a lambda without captures, which can reach static objects
    // but not locals.
    static CNowCounter s_params;
    SetDocParamCollectionLookup([](CAudDocument*) -> IDocParamCollection* {
        // The caller receives a counted reference, so one is added for each lookup.
        s_params.AddRef();
        return &s_params;
    });
    m_pSeq->SetNowTicks(480);
    // Shows that the counter works: the song's own move is reported once. Without this the
    // unchanged count after the copy would prove nothing.
    EXPECT_EQ(1, s_params.nMoves);
    CSeq* pOther = CSeq::Create();
    m_pSeq->CopySettingsTo(pOther);
    EXPECT_EQ(480, pOther->GetNowTicks());
    EXPECT_EQ(1, s_params.nMoves);
    CSeq::Destroy(pOther);
    // The lookup is global and would go on serving this test's counter to later songs.
    SetDocParamCollectionLookup(nullptr);
}

TEST_F(Seq, SwappedSettingsChangePlacesWithTheirNowTimes)
{
    CSeq* pOther = CSeq::Create();
    m_pSeq->SetInfoText(CSeq::Author, "А");
    pOther->SetInfoText(CSeq::Author, "Б");
    m_pSeq->SetNowTicks(100);
    pOther->SetNowTicks(200);
    // Texts and now times must both cross over; a one-way copy would leave the two songs alike.
    m_pSeq->SwapSettings(pOther);
    EXPECT_EQ(CString("Б"), m_pSeq->GetInfoText(CSeq::Author));
    EXPECT_EQ(CString("А"), pOther->GetInfoText(CSeq::Author));
    EXPECT_EQ(200, m_pSeq->GetNowTicks());
    EXPECT_EQ(100, pOther->GetNowTicks());
    CSeq::Destroy(pOther);
}

TEST_F(Seq, GoToStartChoosesBetweenLoopStartAndZero)
{
    // With rewind on, the first call goes to the loop start at 1920, and a call made when already
    // there goes on to 0. With rewind off the loop start is ignored, although it is set in that
    // case too.
    const struct
    {
        const char* szName;
        LONG bRewind;
        int nNow;
        int nExpected;
    } cases[] = {
        {"rewind, elsewhere", 1, 5000, 1920},
        {"rewind, already at loop start", 1, 1920, 0},
        {"no rewind, no loop", 0, 5000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        LoopInfo* pLoop = m_pSeq->GetLoopRecord();
        pLoop->bRewindToStart = c.bRewind;
        pLoop->nStart = CXTime::TicksToUTicks(1920);
        m_pSeq->SetNowTicks(c.nNow);
        m_pSeq->GoToStart();
        EXPECT_EQ(c.nExpected, m_pSeq->GetNowTicks());
    }
    // While playing, GoToStart does nothing. The last case left rewind off, so a call that did act
    // would have gone to 0.
    m_hooks.m_transport.m_bPlaying = true;
    m_pSeq->SetNowTicks(5000);
    m_pSeq->GoToStart();
    EXPECT_EQ(5000, m_pSeq->GetNowTicks());
}

// Loop and record filter reach the driver only for the play sequence; the bridge always.
TEST_F(Seq, LoopAndFilterReachTheDriverOfThePlaySequence)
{
    CSeq* pOther = CSeq::Create();
    // Set explicitly, so that the outcome does not depend on what creating a second song does to
    // the play sequence.
    m_hooks.m_transport.m_pPlaySeq = m_pSeq;
    LoopInfo loop;
    loop.bStopAtEnd = loop.bContinuous = 1;
    loop.nStart = CXTime::TicksToUTicks(960);
    loop.nEnd = CXTime::TicksToUTicks(3840);
    RecordFilter filter;
    // Only the channel mask is changed; the filter byte keeps its default 0x5B, which is what the
    // driver is then expected to receive.
    filter.nChannelMask = 0x0003;
    for (CSeq* pSeq : {m_pSeq, pOther}) {
        SCOPED_TRACE(pSeq == m_pSeq ? "play sequence" : "other sequence");
        // Both logs are emptied on each pass, so calls made for the first song are not counted for
        // the second.
        m_hooks.m_transport.m_core.m_calls.clear();
        g_hooks.lines.clear();
        pSeq->SetLoopInfo(loop);
        pSeq->SetRecordFilter(filter);
        EXPECT_EQ(CXTime::TicksToUTicks(960), pSeq->GetLoopRecord()->nStart);
        EXPECT_EQ(0x0003, pSeq->GetRecordFilterRecord().nChannelMask);
        EXPECT_EQ((std::vector<std::string>{"loop range 960"}), g_hooks.lines);
        // The driver is given whole ticks, 960 and 3840, although the loop record stores finer
        // units.
        const std::vector<CSeqCoreCall> expected = {{"SetLoop", {1, 960, 3840}},
                                                    {"SetRecordFilter", {0x5B, 0x0003}}};
        EXPECT_EQ(pSeq == m_pSeq ? expected : std::vector<CSeqCoreCall>(),
                  m_hooks.m_transport.m_core.m_calls);
    }
    CSeq::Destroy(pOther);
}

// Sync settings are always stored; the engine applies them only for the play sequence.
TEST_F(Seq, SyncSettingsReachTheEngineForThePlaySequence)
{
    // A lambda without captures can reach this list only if it is static. It is therefore cleared
    // at the start, as it outlives a single run of the test.
    static std::vector<CSeq*> s_applied;
    s_applied.clear();
    SetApplySyncSettingsHandler([](CSeq* pSeq) { s_applied.push_back(pSeq); });
    CSeq* pOther = CSeq::Create();
    m_hooks.m_transport.m_pPlaySeq = m_pSeq;
    SyncSettings sync = m_pSeq->GetSyncSettingsRecord();
    sync.aField[7] = 1;
    for (CSeq* pSeq : {m_pSeq, pOther}) {
        SCOPED_TRACE(pSeq == m_pSeq ? "play sequence" : "other sequence");
        s_applied.clear();
        pSeq->SetSyncSettings(sync);
        EXPECT_EQ(1, pSeq->GetSyncSettingsRecord().aField[7]);
        // The record was stored for both songs, but the handler is called for the play sequence
        // alone.
        EXPECT_EQ(pSeq == m_pSeq ? std::vector<CSeq*>{m_pSeq} : std::vector<CSeq*>(), s_applied);
    }
    SetApplySyncSettingsHandler(nullptr);
    CSeq::Destroy(pOther);
}

TEST_F(Seq, ThePlayingSongRefusesClockChangesAndDestruction)
{
    m_hooks.m_transport.m_bPlaying = true;
    // The call returns the requested clock even though it was refused, so the clock in force has
    // to be read with GetClock.
    EXPECT_EQ(CSeq::kClockMidi, m_pSeq->SetClock(CSeq::kClockMidi));
    EXPECT_EQ(CSeq::kClockInternal, m_pSeq->GetClock());
    // Refused while playing: the bridge is still counted, so m_pSeq stays valid for the calls
    // below.
    CSeq::Destroy(m_pSeq);
    EXPECT_EQ(1, g_hooks.nBridges);
    m_hooks.m_transport.m_bPlaying = false;
    CSeq::Destroy(m_pSeq);
    // Keeps the fixture's destructor from destroying the song a second time.
    m_pSeq = nullptr;
    EXPECT_EQ(0, g_hooks.nBridges);
    // Destroying the play sequence also clears the transport's pointer to it.
    EXPECT_EQ(nullptr, m_hooks.m_transport.m_pPlaySeq);
}

// With H hardware outputs and synths on H, H+1 and H+2, removing the one on H+1 closes the gap.
TEST_F(Seq, RemovingASoftSynthMovesTheTracksAboveItDown)
{
    // Soft synths take the ports after the hardware outputs, in the order they were added, so the
    // second one sits on nH + 1.
    const int nH = m_hooks.m_transport.m_nHardwareOuts;
    CFakeSynth synths[3];
    for (CFakeSynth& synth : synths)
        ASSERT_EQ(S_OK, m_pSeq->OnSoftSynthAdded("Синт", &synth, GUID_NULL));
    EXPECT_EQ(nH + 1, m_pSeq->FindSoftSynthPort(&synths[1]));
    EXPECT_EQ(reinterpret_cast<IInstrument*>(m_pSeq->GetSoftSynthOutput(2)),
              GetPortInstrument(nH + 2, 0));

    // Ports from the removed one upward go down by one: the track on nH + 1 lands on nH and the
    // one on nH + 2 on nH + 1. Hardware port 1, the synth before the gap and the negative port
    // stay as they are.
    const int ports[] = {1, nH, nH + 1, nH + 2, -3};
    const int expected[] = {1, nH, nH, nH + 1, -3};
    for (int i = 0; i < 5; ++i)
        CTrack::Create(m_pSeq, i, ports[i]);
    m_pSeq->OnSoftSynthRemoved(&synths[1]);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i], m_pSeq->GetTrack(i)->GetProps().GetPort());
    }
    EXPECT_EQ(2, m_pSeq->GetSoftSynthCount());
    // A synth that is no longer in the song has port -1.
    EXPECT_EQ(-1, m_pSeq->FindSoftSynthPort(&synths[1]));
}

TEST_F(Seq, ACloneIsACompleteCopy)
{
    CFakeSynth synth;
    m_pSeq->OnSoftSynthAdded("Синт", &synth, GUID_NULL);
    // Solo is set on one track to see that the clone's count of soloed tracks matches its tracks.
    CTrack::Create(m_pSeq, 1)->GetProps().SetSolo(TRUE);
    CTrack::Create(m_pSeq, 8);
    m_pSeq->SetInfoText(CSeq::Subtitle, "Вторая");

    CSeq* pCopy = m_pSeq->Clone();
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(2, pCopy->GetTrackDict().GetCount());
    // Track numbers are kept with their gap: 8 stays 8 and is not moved up to 2.
    EXPECT_NE(nullptr, pCopy->GetTrack(8));
    EXPECT_EQ(1, pCopy->GetSoloCount());
    EXPECT_EQ(CString("Вторая"), pCopy->GetInfoText(CSeq::Subtitle));
    EXPECT_EQ(1, pCopy->GetSoftSynthCount());
    // The automation host is shared between the song and its clone, while the clone gets a time
    // server of its own.
    EXPECT_EQ(m_pSeq->GetMidiAutomationHost(), pCopy->GetMidiAutomationHost());
    EXPECT_NE(m_pSeq->GetTimeServer(), pCopy->GetTimeServer());
    // Unlike a newly created song, a clone does not take over as play sequence.
    EXPECT_EQ(m_pSeq, m_hooks.m_transport.m_pPlaySeq);
    CSeq::Destroy(pCopy);
}

TEST_F(Seq, AFailedCloneLeavesNothingBehind)
{
    CFakeSynth synth;
    m_pSeq->OnSoftSynthAdded("Синт", &synth, GUID_NULL);
    CTrack::Create(m_pSeq, 1);
    // Taken after the synth and the track exist, so that any difference later comes from the
    // failed clone.
    const int nBridges = g_hooks.nBridges, nSets = g_hooks.nSets, nOutputs = g_hooks.nOutputs;

    const struct
    {
        const char* szName;
        // Points to the flag in the hook log that makes one step fail, which lets a single loop
        // cover three places where cloning can stop.
        bool CHookLog::*pFail;
    } cases[] = {
        {"bridge", &CHookLog::bFailBridge},
        {"automation set", &CHookLog::bFailSet},
        {"soft-synth output", &CHookLog::bFailOutput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        g_hooks.*c.pFail = true;
        EXPECT_EQ(nullptr, m_pSeq->Clone());
        // Lowered again at once, so that the next case fails at its own step and not at this one.
        g_hooks.*c.pFail = false;
        EXPECT_EQ(nBridges, g_hooks.nBridges);
        EXPECT_EQ(nSets, g_hooks.nSets);
        EXPECT_EQ(nOutputs, g_hooks.nOutputs);
        // The host is shared, so a failed clone must not have made another or let go of this one.
        EXPECT_EQ(1, g_hooks.nHosts);
        EXPECT_EQ(m_pSeq, m_hooks.m_transport.m_pPlaySeq);
    }
}

// Banks are the song's own data: a copy gets copies of them and each song frees its own, with no
// engine there (the sanitizer build sees a leak otherwise).
TEST_F(Seq, ASongCopiesAndFreesItsOwnBanks)
{
    const std::vector<BYTE> message = {0xF0, 0x41, 0x10, 0x42, 0xF7};
    for (int nNumber : {2, 5}) {
        CSysxBank* pBank = CSysxBank::Create(m_pSeq, m_pSeq->GetSysxBanks(), nNumber);
        ASSERT_NE(nullptr, pBank);
        ASSERT_TRUE(pBank->AppendData(message.data(), static_cast<DWORD>(message.size())));
        // The flag is set on bank 5 alone, the one examined in the copy, so it must have been
        // carried over and not left at FALSE.
        pBank->SetAutoSend(nNumber == 5);
    }

    CSeq* pCopy = m_pSeq->Clone();
    ASSERT_NE(nullptr, pCopy);
    ASSERT_EQ(2, pCopy->GetSysxBanks().GetCount());
    CSysxBank* pOriginal = nullptr;
    CSysxBank* pCopied = nullptr;
    ASSERT_TRUE(m_pSeq->GetSysxBanks().Lookup(5, &pOriginal));
    ASSERT_TRUE(pCopy->GetSysxBanks().Lookup(5, &pCopied));
    EXPECT_NE(pOriginal, pCopied);
    // The copied bank must name the copy as its owner, not the song it came from.
    EXPECT_EQ(pCopy, pCopied->GetOwner());
    EXPECT_TRUE(pCopied->GetAutoSend());

    EXPECT_EQ(message, std::vector<BYTE>(pCopied->GetData(), pCopied->GetData() + pCopied->GetSize()));

    CSeq::Destroy(pCopy);
    // Read again after the copy is gone: had the two banks shared their data, it would be freed by
    // now.
    EXPECT_EQ(message, std::vector<BYTE>(pOriginal->GetData(), pOriginal->GetData() + pOriginal->GetSize()));
}

// A new song that cannot be finished does not stay the play sequence.
TEST_F(Seq, AFailedCreationLeavesNothingBehind)
{
    const struct
    {
        const char* szName;
        bool CHookLog::*pFail;
    } cases[] = {
        {"bridge", &CHookLog::bFailBridge},
        {"MIDI automation host", &CHookLog::bFailHost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        // Cleared so that the new song could become the play sequence, which lets the last check
        // see whether the failed song is still registered.
        m_hooks.m_transport.m_pPlaySeq = nullptr;
        g_hooks.*c.pFail = true;
        EXPECT_EQ(nullptr, CSeq::Create());
        g_hooks.*c.pFail = false;
        // The one bridge and the one host left are those of the fixture's song.
        EXPECT_EQ(1, g_hooks.nBridges);
        EXPECT_EQ(1, g_hooks.nHosts);
        EXPECT_EQ(nullptr, m_hooks.m_transport.m_pPlaySeq);
    }
}

TEST_F(Seq, ResendingReachesTracksOnThePortAndTheHost)
{
    CTrack::Create(m_pSeq, 1, 2);
    CTrack::Create(m_pSeq, 2, 1);
    CTrack::Create(m_pSeq, 3, -2);
    // Port 2 reaches the one track on it. Port -1 stands for all output ports and reaches the
    // tracks on 1 and 2, but not the one on -2. No track is on 7, yet the host resends in every
    // case, after the tracks.
    const struct
    {
        int nPort;
        int nSets;
    } cases[] = {{2, 1}, {-1, 2}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nPort);
        g_hooks.lines.clear();
        m_pSeq->ResendParamValues(c.nPort);
        std::vector<std::string> expected(c.nSets, "set resend");
        expected.push_back("host resend");
        EXPECT_EQ(expected, g_hooks.lines);
    }
}

class CFakeChain final : public CUnknownImpl<IFxChain>
{
public:
    int GetCount() override { return 0; }
    HRESULT OnTrackNumberChanged(int nTrack) override
    {
        // Keeps the history of numbers, so both the first announcement and a later change can be
        // checked.
        m_numbers.push_back(nTrack);
        return S_OK;
    }
    HRESULT Insert(int, const CFxInfo*) override { return E_FAIL; }
    BOOL GetInfo(int, CFxInfo*) override { return FALSE; }
    BOOL GetUnknown(int, IUnknown**) override { return FALSE; }
    std::vector<int> m_numbers;
};

class CFakeInsert final : public CUnknownImpl<IFxInsert>
{
public:
    IFxChain* GetChain() override { return &m_chain; }
    int GetValue() override { return 0; }
    void SetValue(int) override {}
    // Held by value, so a chain pointer obtained from the insert is good only as long as the
    // insert lives.
    CFakeChain m_chain;
};

// Without plug-in hosting a MIDI track has no insert; with it the insert is told its track when
// made and follows the track.
TEST_F(Seq, MidiEffectInsertsFollowTheirTrack)
{
    CTrack* pTrack = CTrack::Create(m_pSeq, 1, 0);
    // Even a call that asks for the insert to be made fails while no factory is installed.
    EXPECT_FALSE(m_pSeq->FindMidiFxInsert(1, nullptr, nullptr, TRUE));

    CMidiFxFactory::Install(
        [](CSeq*, IFxInsert** pp) -> HRESULT {
            *pp = new CFakeInsert;
            return S_OK;
        },
        [](CSeq*, IUnknown** pp) -> HRESULT {
            *pp = new CFakeSynth;
            return S_OK;
        });
    IFxInsert* pInsert = nullptr;
    IFxChain* pChain = nullptr;
    ASSERT_TRUE(pTrack->GetProps().GetMidiFxInsert(&pInsert, &pChain, TRUE, nullptr));
    ASSERT_EQ(S_OK, pTrack->SetNumber(5));
    // 1 was reported when the insert was made and 5 when the track was renumbered.
    EXPECT_EQ((std::vector<int>{1, 5}), static_cast<CFakeChain*>(pChain)->m_numbers);
    // The insert is found by the track's present number, so the old number finds nothing.
    EXPECT_FALSE(m_pSeq->FindMidiFxInsert(1, nullptr, nullptr, FALSE));
    EXPECT_TRUE(m_pSeq->FindMidiFxInsert(5, nullptr, nullptr, FALSE));
    // Gives back the test's own reference before the track is deleted.
    pInsert->Release();
    CTrack::Delete(pTrack);
    EXPECT_FALSE(m_pSeq->FindMidiFxInsert(5, nullptr, nullptr, FALSE));
    // The factory is global, so it is removed again to leave later tests without plug-in hosting.
    CMidiFxFactory::Install(nullptr, nullptr);
}

TEST_F(Seq, SoundFontNamesAreKeptPerBank)
{
    CString strName;
    EXPECT_FALSE(m_pSeq->GetSoundFontForBank(3, strName));
    EXPECT_TRUE(m_pSeq->SetSoundFontForBank(3, "piano.sf2"));
    // A second name for the same bank replaces the first.
    EXPECT_TRUE(m_pSeq->SetSoundFontForBank(3, "organ.sf2"));
    ASSERT_TRUE(m_pSeq->GetSoundFontForBank(3, strName));
    EXPECT_EQ(CString("organ.sf2"), strName);
    m_pSeq->RemoveSoundFontForBank(3);
    EXPECT_FALSE(m_pSeq->GetSoundFontForBank(3, strName));
}

}  // namespace
