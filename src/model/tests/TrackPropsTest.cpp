/*
 * Checks the property block of a single track by calling its setters and comparing what the fakes
 * around it recorded. A fake track owns the block and answers its questions about number, kind,
 * parameters and sequence, while solo, mute and arm counts land in a fake sequence that several
 * tracks can share. Notifications end up as text in a logging bridge, and engine traffic as
 * numbers in a fake engine. The engine, instrument and loading links are global, so the fixture
 * sets the engine one before each test and clears all three afterwards.
 */
#include "model/TrackProps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeSeqAudBridge.h"
#include "FakeSeqCore.h"
#include "FakeTrackAutomationSet.h"
#include "model/Event.h"
#include "model/InstrumentLink.h"
#include "model/LoadingSeq.h"
#include "model/ITrackAutomationSet.h"
#include "model/TrackEngineLink.h"
#include "model/TrackPropsOwner.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AutomationParam.h"

namespace
{
// Parameter whose value the tests may also change directly through m_dValue. Edits and sets are
// logged in the order they come, while reads leave no log line, so a test may read a level without
// disturbing the log it is about to compare.
class CLoggingParam final : public CUnknownImpl<IAutomationParam>
{
public:
    explicit CLoggingParam(double dValue) : m_dValue(dValue) {}
    HRESULT BeginEdit() override { m_log.push_back("begin"); return S_OK; }
    HRESULT EndEdit() override { m_log.push_back("end"); return S_OK; }
    HRESULT SetValue(LONG nFlag, double dValue) override
    {
        // Logs the flag but not the value: the flag differs between stopped and playing, and the
        // value can be checked on its own in m_dValue.
        m_log.push_back("set " + std::to_string(nFlag));
        m_dValue = dValue;
        return S_OK;
    }
    HRESULT GetValue(double* pValue) override { *pValue = m_dValue; return S_OK; }
    HRESULT GetValueAt(LONGLONG rtTime, double* pValue) override
    {
        // Keeps the time of the latest timed read. It starts at -1, so a time found here proves
        // that GetValueAt was used and not GetValue.
        m_rtAsked = rtTime;
        *pValue = m_dValue;
        return S_OK;
    }
    HRESULT GetState(LONG* pnState) override { *pnState = m_nState; return S_OK; }
    // Returns S_FALSE on purpose: a caller that hands this result on can be told apart from one
    // that reports a plain S_OK of its own.
    HRESULT SetState(LONG nState) override { m_nState = nState; return S_FALSE; }

    double m_dValue;
    LONG m_nState = 0;
    LONGLONG m_rtAsked = -1;
    std::vector<std::string> m_log;
};

// Turns each notification into a line such as "solo #2", the number being the one the track has at
// that moment. All tracks of one sequence write to the same log, so the order across tracks can be
// compared too.
struct CPropsLoggingBridge : CNullSeqAudBridge
{
    void OnPortChanged(CTrackProps& p) override { Log("port", p); }
    void OnTimeOffsetChanged(CTrackProps& p) override { Log("offset", p); }
    void OnArchiveChanged(CTrackProps& p) override { Log("archive", p); }
    void OnSoloChanged(CTrackProps& p) override { Log("solo", p); }
    void OnFlagsChanged(CTrackProps& p) override { Log("flags", p); }
    void OnArmChanged(CTrackProps& p) override { Log("arm", p); }
    void OnAudioInputChanged(CTrackProps& p) override { Log("input", p); }
    void OnVolumeTrimChanged(CTrackProps& p) override { Log("trim", p); }
    void SetAuxSendEnabled(CTrackProps& p, int nSend, bool b) override
    {
        Log("aux " + std::to_string(nSend) + (b ? " on" : " off"), p);
    }
    // True for send 3 alone. A true answer for 3 and a false one for 4 show that the index is
    // passed on, and a false answer for 3 shows that the bridge was not asked.
    bool IsAuxSendEnabled(CTrackProps&, int nSend) override { return nSend == 3; }

    void Log(const std::string& str, CTrackProps& p)
    {
        m_log.push_back(str + " #" + std::to_string(p.GetTrackNumber()));
    }
    std::vector<std::string> m_log;
};

// The sequence's side of the owner: counts, now time and bridge, shared by its tracks.
struct CFakeSeq
{
    int nSolo = 0, nMuted = 0, nArmed = 0;
    LONGLONG rtNow = 0;
    CPropsLoggingBridge* pBridge = nullptr;
    // The address serves purely as an identity to compare. There is no CSeq behind it, so nothing
    // may call a method or read a member through the result.
    CSeq* Id() { return reinterpret_cast<CSeq*>(this); }
};

struct CFakeAutomationSet : CNullTrackAutomationSet
{
    void SetPort(int nPort) override { m_log.push_back("port " + std::to_string(nPort)); }
    void SetArchived(int b) override { m_log.push_back("archived " + std::to_string(b)); }
    std::vector<std::string> m_log;
};

class CFakeTrack : public ITrackPropsOwner
{
public:
    CFakeTrack(CFakeSeq* pSeq, int nNumber, int nPort)
        : m_pSeq(pSeq), m_nNumber(nNumber), m_props(this, nPort)
    {
    }
    // Releases each parameter made by AddParam once and skips the empty slots. GetParam hands the
    // same pointers out without adding a reference, so its callers must not release them.
    ~CFakeTrack()
    {
        for (CLoggingParam*& p : m_params)
            if (p)
                p->Release();
    }
    int GetTrackNumber() override { return m_nNumber; }
    bool IsBusTrack() override { return m_bBus; }
    // Null stands for a track outside any sequence. The counting, solo, time and bridge methods
    // use m_pSeq directly, so the block has to learn here that there is no sequence before it
    // calls one of them.
    CSeq* GetSeq() override { return m_pSeq ? m_pSeq->Id() : nullptr; }
    IAutomationParam* GetParam(ETrackParam param) override { return m_params[int(param)]; }
    CAudTrack* GetAudTrack() override { return m_pAudTrack; }
    ITrackAutomationSet* GetAutomationSet() override { return &m_automation; }
    void ChangeSoloCount(int n) override { m_pSeq->nSolo += n; }
    void ChangeMutedCount(int n) override { m_pSeq->nMuted += n; }
    void ChangeArmedCount(int n) override { m_pSeq->nArmed += n; }
    bool IsSoloActive() override { return m_pSeq->nSolo > 0; }
    LONGLONG GetNowRefTime() override { return m_pSeq->rtNow; }
    ISeqAudBridge* GetAudBridge() override { return m_pSeq->pBridge; }
    HRESULT SetTrackParamsState(const GUID&, LONG nState) override
    {
        m_nParamsState = nState;
        return S_OK;
    }
    // Answers TRUE in every case, so a FALSE from the block means that it decided without asking
    // its owner.
    BOOL IsAnyTrackParamStateOff(const GUID&) override { return TRUE; }

    // Fills the slot without telling the block, which finds the parameter at its next GetParam.
    // Call it once for each slot: a second call would overwrite the pointer that the destructor
    // has to release.
    CLoggingParam* AddParam(ETrackParam param, double dValue)
    {
        return m_params[int(param)] = new CLoggingParam(dValue);
    }

    CFakeSeq* m_pSeq;
    int m_nNumber;
    bool m_bBus = false;
    // Indexed by the integer value of ETrackParam, which must stay below 7. A null slot means that
    // the track has no such parameter, the state in which each track starts.
    CLoggingParam* m_params[7] = {};
    CAudTrack* m_pAudTrack = nullptr;
    CFakeAutomationSet m_automation;
    LONG m_nParamsState = -1;
    // Declared last so that the slots, the number and the automation set are already initialized
    // when the block's constructor receives its owner.
    CTrackProps m_props;
};

class CFakeEngine : public ITrackEngineLink
{
public:
    CSeq* GetPlaySequence() override { return m_pPlaySeq; }
    int SetPlaySequence(CSeq* pSeq, int) override
    {
        m_pPlaySeq = pSeq;
        return 1;
    }
    bool IsPlaying() override { return m_bPlaying; }
    ISeqCore* GetSeqCore() override { return &m_core; }
    void SendTrackState(CSeq*, int nTrack) override { m_states.push_back(nTrack); }
    void SendAllTrackStates(CSeq*) override { ++m_nAllStates; }
    void SendEventToTrackOutput(CSeq*, int nTrack, const CEvent& event) override
    {
        // One row per event in the order track, bank, patch, bank selection method, so {4, 2, 5,
        // 0} is bank 2 and patch 5 on track 4 with method 0.
        m_sent.push_back({nTrack, event.GetBank(), event.GetPatch(), event.GetBankSelMethod()});
    }
    int GetHardwareOutPortCount() override { return 0; }

    CSeq* m_pPlaySeq = nullptr;
    bool m_bPlaying = false;
    CFakeSeqCore m_core;
    std::vector<int> m_states;
    int m_nAllStates = 0;
    std::vector<std::vector<int>> m_sent;
};

struct CFakeInstruments : IInstrumentLink
{
    int GetPortBankSelMethod(int nPort, int nChannel) override
    {
        // Only port 2 together with channel 9 gives 3. A lookup that passes just one of the two
        // correctly gets 1, which makes a lost argument visible.
        return nPort == 2 && nChannel == 9 ? 3 : 1;
    }
    void SetPortBankSelMethod(int nPort, int nChannel, int nMethod) override
    {
        m_set = {nPort, nChannel, nMethod};
    }
    IInstrument* GetPortChannelInstrument(int, int) override { return nullptr; }
    std::vector<int> m_set;
};

class TrackProps : public ::testing::Test
{
protected:
    TrackProps()
    {
        m_seq.pBridge = &m_bridge;
        SetTrackEngineLink(&m_engine);
    }
    ~TrackProps() override
    {
        // The links outlive the fixture. Left set, they would lead the next test to an engine, an
        // instrument link or a sequence that no longer exists.
        SetTrackEngineLink(nullptr);
        SetInstrumentLink(nullptr);
        SetLoadingSeq(nullptr);
    }

    CPropsLoggingBridge m_bridge;
    CFakeSeq m_seq;
    CFakeEngine m_engine;
};

TEST_F(TrackProps, NewBlockHasNothingChosen)
{
    CFakeTrack track(&m_seq, 1, 0);
    CTrackProps& props = track.m_props;
    EXPECT_EQ(-1, props.GetChannel());
    EXPECT_EQ(-1, props.GetBank());
    EXPECT_EQ(-1, props.GetPatch());
    EXPECT_EQ(-1, props.GetAudioInput());
    EXPECT_EQ(0.5, props.GetVolumeTrim());
    EXPECT_EQ(0, props.GetTimeOffset());
    EXPECT_EQ(0u, props.GetInputMask());
    for (int i = 0; i < CTrackProps::kSendCount; ++i) {
        // Levels start at 0 but pans at 64, so a check that expects zeros throughout would be
        // wrong for the sends.
        EXPECT_EQ(0, props.GetSendLevel(i));
        EXPECT_EQ(64, props.GetSendPan(i));
    }
    // With neither a parameter nor a value set earlier, both levels read as 0.0; there is no -1
    // here as there is for channel, bank and patch.
    EXPECT_EQ(0.0, props.GetVolume());
    EXPECT_EQ(0.0, props.GetPan());
}

TEST_F(TrackProps, CopyToTakesRawValuesButNotStateOrSends)
{
    // The source has no sequence, so its own solo and arm change no count and log nothing. A count
    // or bridge line found after the copy could therefore only come from CopyTo.
    CFakeTrack from(nullptr, 1, 3);
    CTrackProps& a = from.m_props;
    a.SetChannel(4);
    int nTicks = 120;
    a.SetTimeOffset(nTicks);
    a.SetBank(2);
    a.SetPatch(7);
    a.SetKeyOffset(-5);
    a.SetVelocityOffset(9);
    a.SetVolumeTrim(0.7);
    a.SetVolume(0.25);
    a.SetArchived(TRUE);
    a.SetSolo(TRUE);
    a.SetInputMask(0x3, 0);
    a.SetRecordArm(TRUE);
    a.SetSendLevel(2, 99);

    CFakeTrack to(&m_seq, 2, 0);
    // The copy writes the values without notifying anyone. Solo and arm are counted by the
    // sequence, so they stay behind; copied this way, they would leave a soloed track in a
    // sequence whose count is 0. The input mask 0x3 does come along, yet the target is not armed.
    a.CopyTo(to.m_props);
    const CTrackProps& b = to.m_props;
    EXPECT_EQ(3, b.GetPort());
    EXPECT_EQ(4, b.GetChannel());
    EXPECT_EQ(120, b.GetTimeOffset());
    EXPECT_EQ(2, b.GetBank());
    EXPECT_EQ(7, b.GetPatch());
    EXPECT_EQ(-5, b.GetKeyOffset());
    EXPECT_EQ(9, b.GetVelocityOffset());
    EXPECT_EQ(0.7, b.GetVolumeTrim());
    EXPECT_TRUE(b.IsArchived());
    EXPECT_EQ(0x3u, b.GetInputMask());
    EXPECT_FALSE(b.IsSolo());
    EXPECT_FALSE(b.GetRecordArm());
    EXPECT_EQ(0, b.GetSendLevel(2));
    EXPECT_FLOAT_EQ(0.25f, static_cast<float>(to.m_props.GetVolume()));
    EXPECT_TRUE(m_bridge.m_log.empty());
    EXPECT_EQ(0, m_seq.nSolo + m_seq.nArmed);
}

TEST_F(TrackProps, OffsetsOutsideTheRangeAreIgnored)
{
    struct CCase { int nOffset; int nStored; };
    // Each case starts from a stored 3. The limits -127 and 127 are taken, while 128, -128 and
    // 1000 leave the 3 in place instead of being clamped to the limit.
    const CCase kCases[] = {{128, 3}, {-128, 3}, {127, 127}, {-127, -127}, {0, 0}, {1000, 3}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nOffset);
        CFakeTrack track(&m_seq, 5, 0);
        track.m_props.SetKeyOffset(3);
        track.m_props.SetVelocityOffset(3);
        // The two calls that stored the 3 also sent track states, so the list is emptied before
        // the calls under test.
        m_engine.m_states.clear();
        track.m_props.SetKeyOffset(c.nOffset);
        track.m_props.SetVelocityOffset(c.nOffset);
        EXPECT_EQ(c.nStored, track.m_props.GetKeyOffset());
        EXPECT_EQ(c.nStored, track.m_props.GetVelocityOffset());
        // Works because no case uses 3 as its offset: equal numbers can only mean that the value
        // was taken. Each setter then sends the state of track 5 once, hence {5, 5}, and a refused
        // value sends nothing.
        const bool bTaken = c.nOffset == c.nStored;
        EXPECT_EQ((bTaken ? std::vector<int>{5, 5} : std::vector<int>{}), m_engine.m_states);
    }
}

TEST_F(TrackProps, VolumeWaitsForItsParameter)
{
    CFakeTrack track(&m_seq, 1, 0);
    CTrackProps& props = track.m_props;
    props.SetVolume(0.8);
    // Values outside 0 to 1 are dropped rather than clamped, so the 0.8 set before them remains
    // the waiting value.
    props.SetVolume(1.5);
    props.SetVolume(-0.1);
    EXPECT_FLOAT_EQ(0.8f, static_cast<float>(props.GetVolume()));

    CLoggingParam* pParam = track.AddParam(ETrackParam::MidiVolume, 0.1);
    // This read is what delivers the waiting value: the parameter appeared with 0.1, and GetVolume
    // first writes 0.8 into it, logged as "set 0". Later calls do not write it again, as the next
    // comparison of the log shows.
    EXPECT_FLOAT_EQ(0.8f, static_cast<float>(props.GetVolume()));
    EXPECT_EQ(std::vector<std::string>{"set 0"}, pParam->m_log);

    // While the engine plays, the same setter passes flag -1 instead of 0.
    m_engine.m_bPlaying = true;
    props.SetVolume(0.3);
    EXPECT_EQ((std::vector<std::string>{"set 0", "set -1"}), pParam->m_log);
    EXPECT_DOUBLE_EQ(0.3, props.GetVolume());
}

TEST_F(TrackProps, LevelsPickTheParameterOfTheTrackKind)
{
    CFakeTrack audio(&m_seq, 1, -1);
    // A decoy: a negative port makes this an audio track, so SetPan must pass over the MIDI pan
    // although it exists and holds 0.9.
    audio.AddParam(ETrackParam::MidiPan, 0.9);
    CLoggingParam* pAudioPan = audio.AddParam(ETrackParam::AudioPan, 0.2);
    audio.m_props.SetPan(0.6);
    EXPECT_DOUBLE_EQ(0.6, pAudioPan->m_dValue);
    EXPECT_DOUBLE_EQ(0.6, audio.m_props.GetPan());

    CFakeTrack bus(&m_seq, 2, -1);
    bus.m_bBus = true;
    CLoggingParam* pMidiVolume = bus.AddParam(ETrackParam::MidiVolume, 0.4);
    // The bus track reads its volume from the MIDI parameter, but this call does not write to it:
    // 0.4 stays and the log remains empty.
    bus.m_props.SetVolume(0.9);
    EXPECT_DOUBLE_EQ(0.4, bus.m_props.GetVolume());
    EXPECT_TRUE(pMidiVolume->m_log.empty());
    EXPECT_TRUE(bus.m_props.IsVolumeParamStateClear());
    // S_FALSE is the fake parameter's own answer, passed through. Pan has no parameter here, so
    // setting its state fails with E_FAIL, and its state does not count as clear either.
    EXPECT_EQ(S_FALSE, bus.m_props.SetVolumeParamState(1));
    EXPECT_FALSE(bus.m_props.IsVolumeParamStateClear());
    EXPECT_EQ(E_FAIL, bus.m_props.SetPanParamState(1));
    EXPECT_FALSE(bus.m_props.IsPanParamStateClear());
}

TEST_F(TrackProps, SoloOfOneTrackMutesTheOthersBySolo)
{
    CFakeTrack t1(&m_seq, 1, 0), t2(&m_seq, 2, 0), t3(&m_seq, 3, 0);
    t2.m_props.SetSolo(TRUE);
    // Soloing a track twice counts it once, yet both calls notify the bridge and resend all track
    // states, which gives 2 and two log lines.
    t2.m_props.SetSolo(TRUE);
    EXPECT_EQ(1, m_seq.nSolo);
    EXPECT_EQ(2, m_engine.m_nAllStates);
    EXPECT_EQ((std::vector<std::string>{"solo #2", "solo #2"}), m_bridge.m_log);
    // This flag follows from the sequence: it is on for a track that is not soloed while the solo
    // count is above 0. It therefore appears on tracks 1 and 3 without a call on them, and goes
    // when track 2 drops its solo.
    EXPECT_TRUE(t1.m_props.GetFlags() & CTrackProps::kSoloMuted);
    EXPECT_FALSE(t2.m_props.GetFlags() & CTrackProps::kSoloMuted);
    EXPECT_TRUE(t3.m_props.GetFlags() & CTrackProps::kSoloMuted);
    t2.m_props.SetSolo(FALSE);
    EXPECT_EQ(0, m_seq.nSolo);
    EXPECT_FALSE(t1.m_props.GetFlags() & CTrackProps::kSoloMuted);

    // Without a sequence the track keeps its own solo flag but reaches neither count nor engine.
    // The 3 below is made up of the three earlier calls on track 2.
    CFakeTrack loose(nullptr, 4, 0);
    loose.m_props.SetSolo(TRUE);
    EXPECT_TRUE(loose.m_props.IsSolo());
    EXPECT_EQ(3, m_engine.m_nAllStates);
    EXPECT_EQ(0, m_seq.nSolo);
}

TEST_F(TrackProps, MuteBitIsCountedAndMuteParamMirrored)
{
    CFakeTrack track(&m_seq, 6, 0);
    CTrackProps& props = track.m_props;
    EXPECT_EQ(S_OK, props.SetFlags(CTrackProps::kMute, 0));
    // The first argument holds the bits to set, the second those to clear. The mute bit is already
    // on, so the count stays at 1, although the track state is sent again.
    EXPECT_EQ(S_OK, props.SetFlags(CTrackProps::kMute | CTrackProps::kScrubMuted, 0));
    EXPECT_EQ(1, m_seq.nMuted);
    EXPECT_EQ((std::vector<int>{6, 6}), m_engine.m_states);
    EXPECT_EQ(E_FAIL, props.SetFlags(CTrackProps::kMuteParam, 0));
    // Without a mute parameter the bit reads as set.
    EXPECT_EQ(CTrackProps::kMute | CTrackProps::kMuteParam | CTrackProps::kScrubMuted,
              props.GetFlags());

    CLoggingParam* pMute = track.AddParam(ETrackParam::Mute, 1.0);
    // Clearing both bits does two separate things: the parameter receives 0.0 inside a begin and
    // end pair, and the track leaves the muted count. The scrub bit is not named and stays on.
    EXPECT_EQ(S_OK, props.SetFlags(0, CTrackProps::kMuteParam | CTrackProps::kMute));
    EXPECT_EQ((std::vector<std::string>{"begin", "set 0", "end"}), pMute->m_log);
    EXPECT_EQ(0.0, pMute->m_dValue);
    EXPECT_EQ(0, m_seq.nMuted);
    m_seq.rtNow = 12345;
    // Changed behind the block's back to show that the parameter bit is read afresh on each call,
    // from the value at the owner's current time, and that 0.7 reads as muted.
    pMute->m_dValue = 0.7;
    EXPECT_EQ(CTrackProps::kMuteParam | CTrackProps::kScrubMuted, props.GetFlags());
    EXPECT_EQ(12345, pMute->m_rtAsked);
}

TEST_F(TrackProps, ArmingAnAudioTrackChoosesItsInputFromThePan)
{
    // The expected inputs rest on exactly two being present: pan 0.0 picks input 0 and pan 1.0
    // picks input 1. The centre belongs to neither, so the track refuses to arm and its input
    // stays at -1.
    ASSERT_EQ(2, CAudChannels::GetInputCount());
    struct CCase { const char* szName; double dPan; BOOL bArmed; int nInput; };
    const CCase kCases[] = {
        {"hard left", 0.0, TRUE, 0}, {"hard right", 1.0, TRUE, 1}, {"centre", 0.5, FALSE, -1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // A sequence of its own lets each case count from 0. Its bridge pointer is null, so arming
        // must also work without a bridge.
        CFakeSeq seq;
        CFakeTrack track(&seq, 8, -1);
        track.m_props.SetPan(c.dPan);
        track.m_props.SetRecordArm(TRUE);
        EXPECT_EQ(c.bArmed, track.m_props.GetRecordArm());
        EXPECT_EQ(c.nInput, track.m_props.GetAudioInput());
        EXPECT_EQ(c.bArmed ? 1 : 0, seq.nArmed);
    }
}

TEST_F(TrackProps, ArmingAMidiTrackWithoutInputListensToAnyInput)
{
    CFakeTrack track(&m_seq, 2, 0);
    CTrackProps& props = track.m_props;
    // The mask is 0 at this point, and an armed MIDI track needs something to listen to, so arming
    // fills in kAnyInput.
    props.SetRecordArm(TRUE);
    EXPECT_TRUE(props.GetRecordArm());
    EXPECT_EQ(CTrackProps::kAnyInput, props.GetInputMask());
    EXPECT_EQ(1, m_seq.nArmed);
    props.SetInputMask(0x5, 0);
    EXPECT_EQ(CTrackProps::kAnyInput | 0x5, props.GetInputMask());
    // Arming lasts only as long as the mask: clearing its last bits disarms the track and takes it
    // out of the count.
    props.SetInputMask(0, CTrackProps::kAnyInput | 0x5);
    EXPECT_FALSE(props.GetRecordArm());
    EXPECT_EQ(0, m_seq.nArmed);
}

TEST_F(TrackProps, AudioInputTheEngineLacksIsIgnored)
{
    CFakeTrack track(&m_seq, 3, -1);
    CTrackProps& props = track.m_props;
    props.SetAudioInput(1);
    // With two inputs the valid indexes are 0 and 1. Input 2 is dropped without a notification, so
    // the log below has no line for this call.
    props.SetAudioInput(2);
    EXPECT_EQ(1, props.GetAudioInput());
    props.SetRecordArm(TRUE);
    // Taking the input away disarms the track first and reports the input afterwards, which is why
    // the log ends with "arm #3" and then "input #3".
    props.SetAudioInput(-1);
    EXPECT_FALSE(props.GetRecordArm());
    EXPECT_EQ(0, m_seq.nArmed);
    EXPECT_EQ((std::vector<std::string>{"input #3", "arm #3", "arm #3", "input #3"}),
              m_bridge.m_log);
}

TEST_F(TrackProps, PatchIsSentOnlyToThePlayingSequence)
{
    CFakeSeq other;
    struct CCase { const char* szName; CSeq* pPlay; CSeq* pLoading; int nPatch; bool bSent; };
    const CCase kCases[] = {
        {"own sequence plays", m_seq.Id(), nullptr, 5, true},
        {"another plays", other.Id(), nullptr, 5, false},
        {"nothing plays", nullptr, nullptr, 5, false},
        {"while loading", m_seq.Id(), m_seq.Id(), 5, false},
        {"no patch", m_seq.Id(), nullptr, -1, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CFakeTrack track(&m_seq, 4, 0);
        m_engine.m_pPlaySeq = c.pPlay;
        SetLoadingSeq(c.pLoading);
        m_engine.m_sent.clear();
        // The patch is still -1 here, so setting the bank sends nothing. In the first case the
        // single row {4, 2, 5, 0} comes from SetPatch, with method 0 as no instrument link is
        // installed.
        track.m_props.SetBank(2);
        track.m_props.SetPatch(c.nPatch);
        EXPECT_EQ(c.nPatch, track.m_props.GetPatch());
        using CSent = std::vector<std::vector<int>>;
        EXPECT_EQ((c.bSent ? CSent{{4, 2, c.nPatch, 0}} : CSent{}), m_engine.m_sent);
    }
}

TEST_F(TrackProps, InstrumentMethodIsRecordedAndResolvedWithPortAndChannel)
{
    CFakeInstruments instruments;
    SetInstrumentLink(&instruments);
    CFakeTrack track(&m_seq, 1, 0);
    CTrackProps& props = track.m_props;
    props.SetPort(2);
    // No channel is chosen yet, so the link answers 1. Once channel 9 is set, port 2 and channel 9
    // together give 3.
    EXPECT_EQ(1, props.GetBankSelMethod());
    props.SetChannel(9);
    EXPECT_EQ(3, props.GetBankSelMethod());
    // Records method 2 for port 2 and channel 9 through the link. The fake would still answer 3
    // for that pair, so the 2 read back shows that the track's own choice comes first.
    props.SetInstrument(2);
    EXPECT_EQ(2, props.GetBankSelMethod());
    EXPECT_EQ((std::vector<int>{2, 9, 2}), instruments.m_set);
    EXPECT_EQ(std::vector<std::string>{"port 2"}, track.m_automation.m_log);
}

TEST_F(TrackProps, AnAudioPortClearsTheTimeOffset)
{
    CFakeTrack track(&m_seq, 7, 0);
    CTrackProps& props = track.m_props;
    int nTicks = 120;
    props.SetTimeOffset(nTicks);
    // A move to an audio port drops the 120 ticks, and going back to port 0 does not restore them.
    // The clearing is announced as an offset change of its own, so three calls produce four log
    // lines.
    props.SetPort(-1);
    EXPECT_EQ(0, props.GetTimeOffset());
    props.SetPort(0);
    EXPECT_EQ(0, props.GetTimeOffset());
    EXPECT_EQ((std::vector<std::string>{"offset #7", "port #7", "offset #7", "port #7"}),
              m_bridge.m_log);
}

TEST_F(TrackProps, ArchiveTrimAndSendsReachBridgeAndAutomation)
{
    CFakeTrack audio(&m_seq, 9, -2);
    // Any nonzero value is stored as 1, and the automation set is told 1 as well, not 5.
    audio.m_props.SetArchived(5);
    EXPECT_EQ(1, audio.m_props.IsArchived());
    audio.m_props.SetVolumeTrim(0.75);
    audio.m_props.SetAuxSendEnabled(3, TRUE);
    EXPECT_TRUE(audio.m_props.IsAuxSendEnabled(3));
    EXPECT_FALSE(audio.m_props.IsAuxSendEnabled(4));
    EXPECT_EQ(std::vector<std::string>{"archived 1"}, audio.m_automation.m_log);

    CFakeTrack midi(&m_seq, 10, 0);
    // A MIDI track has no aux sends: nothing is logged for track 10, and the answer is false even
    // though the bridge would say true for send 3.
    midi.m_props.SetAuxSendEnabled(3, TRUE);
    EXPECT_FALSE(midi.m_props.IsAuxSendEnabled(3));
    EXPECT_EQ((std::vector<std::string>{"archive #9", "trim #9", "aux 3 on #9"}), m_bridge.m_log);
}

TEST_F(TrackProps, InterleaveNeedsTheEnginesConsent)
{
    CAudTrack audTrack;
    CFakeTrack track(&m_seq, 1, -1);
    // Without an engine track there is nobody to object, so even 7 is stored. Once one is attached
    // it decides: 2 is accepted and reaches it, while 5 is refused and the earlier 2 stays.
    EXPECT_TRUE(track.m_props.SetInterleave(7));
    EXPECT_EQ(7, track.m_props.GetInterleave());
    track.m_pAudTrack = &audTrack;
    EXPECT_TRUE(track.m_props.SetInterleave(2));
    EXPECT_EQ(2, audTrack.GetUserInterleaveMode());
    EXPECT_FALSE(track.m_props.SetInterleave(5));
    EXPECT_EQ(2, track.m_props.GetInterleave());
    track.m_props.SetPostFaderSend(4, TRUE);
    EXPECT_TRUE(track.m_props.IsPostFaderSend(4));
}

TEST_F(TrackProps, OffsetParametersGiveThePlayedOffsets)
{
    struct CCase { double dValue; int nOffset; };
    // The results fit value * 254 - 127 with rounding: 0.75 gives 63.5 and so 64, and 0.5 gives
    // exactly 0.
    const CCase kCases[] = {{0.0, -127}, {1.0, 127}, {0.5, 0}, {0.75, 64}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.dValue);
        CFakeTrack track(&m_seq, 1, 0);
        EXPECT_EQ(0, track.m_props.GetKeyOffsetAt(0));
        track.AddParam(ETrackParam::KeyOffset, c.dValue);
        track.AddParam(ETrackParam::VelocityOffset, c.dValue);
        EXPECT_EQ(c.nOffset, track.m_props.GetKeyOffsetNow());
        EXPECT_EQ(c.nOffset, track.m_props.GetVelocityOffsetAt(99));
    }
}

TEST_F(TrackProps, ParamsStateSkipsTheBusTrack)
{
    CFakeTrack track(&m_seq, 1, 0);
    track.m_props.SetParamsState(1);
    EXPECT_EQ(1, track.m_nParamsState);
    EXPECT_TRUE(track.m_props.IsAnyParamStateOff());
    CFakeTrack bus(&m_seq, 2, 0);
    bus.m_bBus = true;
    bus.m_props.SetParamsState(1);
    // Still the initial -1, so the owner was never called for the bus track. Its FALSE below also
    // comes without asking, since the owner would answer TRUE.
    EXPECT_EQ(-1, bus.m_nParamsState);
    EXPECT_FALSE(bus.m_props.IsAnyParamStateOff());
}

TEST_F(TrackProps, LiveSendsReachTheDriverOnlyWhileTheSequencePlays)
{
    using FSend = std::function<void(CTrackProps&)>;
    // Pairs a send with the one driver call it must cause. The expected arguments begin with track
    // number 12, which the block adds in front of those it was given.
    struct CCase { const char* szName; FSend send; CSeqCoreCall call; };
    const CCase kCases[] = {
        {"note", [](CTrackProps& p) { p.SendLiveNote(100, -1, 60); },
         {"SendTrackNote", {12, 100, -1, 60}}},
        {"key aftertouch", [](CTrackProps& p) { p.SendLiveKeyAftertouch(5, 2, 61); },
         {"SendTrackKeyAftertouch", {12, 5, 2, 61}}},
        {"controller", [](CTrackProps& p) { p.SendLiveController(64, 3, 7); },
         {"SendTrackController", {12, 64, 3, 7}}},
        {"rpn", [](CTrackProps& p) { p.SendLiveRpn(300, 0, 2); },
         {"SendTrackRpn", {12, 300, 0, 2}}},
        {"nrpn", [](CTrackProps& p) { p.SendLiveNrpn(301, 1, 9); },
         {"SendTrackNrpn", {12, 301, 1, 9}}},
        {"channel aftertouch", [](CTrackProps& p) { p.SendLiveChannelAftertouch(33, 4); },
         {"SendTrackChannelAftertouch", {12, 33, 4}}},
        {"wheel", [](CTrackProps& p) { p.SendLiveWheel(8192, -1); },
         {"SendTrackWheel", {12, 8192, -1}}},
    };
    CFakeSeq other;
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CFakeTrack track(&m_seq, 12, 0);
        m_engine.m_core.m_calls.clear();
        // The two sends that must stay silent come first and the log is checked while still empty,
        // so the single call found later can only belong to the send made with the own sequence
        // playing.
        m_engine.m_pPlaySeq = other.Id();
        c.send(track.m_props);
        m_engine.m_pPlaySeq = nullptr;
        c.send(track.m_props);
        EXPECT_TRUE(m_engine.m_core.m_calls.empty());
        m_engine.m_pPlaySeq = m_seq.Id();
        c.send(track.m_props);
        EXPECT_EQ(std::vector<CSeqCoreCall>{c.call}, m_engine.m_core.m_calls);
    }
    // Without an engine there is nobody to send to.
    SetTrackEngineLink(nullptr);
    CFakeTrack track(&m_seq, 12, 0);
    // There is nothing to compare: the test passes if the call returns while the engine link is
    // null.
    track.m_props.SendLiveNote(1, 1, 1);
}

}  // namespace
