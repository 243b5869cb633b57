/*
 * Holds a track's routing, state and level settings and carries changes on to the audio bridge,
 * the automation set and the playback engine. The bridge's change notices go out after the field
 * is stored, because they hand over only *this, and only while the owner has a sequence. Volume
 * and pan live in automation parameters fetched through the owner; a cached value of 0 or more
 * waits here for a parameter that does not exist yet, and -1 marks the cache as empty. Live notes
 * and controllers leave only while the track's sequence is the transport's play sequence.
 */
#include "model/TrackProps.h"

#include <cmath>
#include <utility>

#include "model/Event.h"
#include "model/InstrumentLink.h"
#include "model/LoadingSeq.h"
#include "model/Seq.h"
#include "model/ISeqAudBridge.h"
#include "model/ITrackAutomationSet.h"
#include "model/TrackEngineLink.h"
#include "model/TrackPropsOwner.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AutomationParam.h"
#include "platform/seqdriver/ISeqCore.h"

namespace
{
// Parameter and owner class of the track parameters whose automation state the user switches
// for the whole track.
constexpr GUID kTrackParamsStateId = {0xB7BDD966, 0x001C, 0x11D4,
                                      {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};

bool IsOffsetInRange(int nOffset)
{
    return nOffset >= -127 && nOffset <= 127;
}

// The flag a parameter's value is set with: -1 while the transport plays.
LONG SetValueFlag()
{
    ITrackEngineLink* pLink = GetTrackEngineLink();
    return pLink && pLink->IsPlaying() ? -1 : 0;
}

// Null unless pSeq is the sequence the transport holds, so that editing another open song makes no
// sound. The transport need not be running.
ISeqCore* LiveSeqCore(CSeq* pSeq)
{
    ITrackEngineLink* pLink = GetTrackEngineLink();
    if (!pLink || !pSeq || pLink->GetPlaySequence() != pSeq)
        return nullptr;
    return pLink->GetSeqCore();
}
}  // namespace

// The owner is only stored, not called: a CTrack holds this block as a member, so it is still
// under construction here.
CTrackProps::CTrackProps(ITrackPropsOwner* pOwner, int nPort) : m_nPort(nPort), m_pOwner(pOwner)
{
    for (int i = 0; i < kSendCount; ++i) {
        m_sendLevels[i] = 0;
        m_sendPans[i] = 64;
    }
}

// Writes the fields directly, so neither bridge, engine nor automation set hears of the copy.
// Flags, solo, both arms, the sends and the held levels stay as they are in other. The cached
// levels carry over only values still waiting for a parameter; a level already in a parameter
// shows here as -1 and has to be copied by other means.
void CTrackProps::CopyTo(CTrackProps& other) const
{
    other.m_nPort = m_nPort;
    other.m_nChannel = m_nChannel;
    other.m_nTimeOffset = m_nTimeOffset;
    other.m_bArchived = m_bArchived;
    other.m_nInterleave = m_nInterleave;
    other.m_fCachedVolume = m_fCachedVolume;
    other.m_fCachedPan = m_fCachedPan;
    other.m_nKeyOffset = m_nKeyOffset;
    other.m_nVelocityOffset = m_nVelocityOffset;
    other.m_dVolumeTrim = m_dVolumeTrim;
    other.m_nBankSelMethod = m_nBankSelMethod;
    other.m_nBank = m_nBank;
    other.m_nPatch = m_nPatch;
    other.m_nAudioInput = m_nAudioInput;
    other.m_dwInputMask = m_dwInputMask;
}

int CTrackProps::GetTrackNumber() const
{
    return m_pOwner->GetTrackNumber();
}

bool CTrackProps::IsPlaySequence() const
{
    ITrackEngineLink* pLink = GetTrackEngineLink();
    CSeq* pSeq = m_pOwner->GetSeq();
    return pLink && pSeq && pLink->GetPlaySequence() == pSeq;
}

void CTrackProps::SendTrackState()
{
    ITrackEngineLink* pLink = GetTrackEngineLink();
    if (pLink && m_pOwner->GetSeq())
        pLink->SendTrackState(m_pOwner->GetSeq(), GetTrackNumber());
}

// Routing ----------------------------------------------------------------------------------

void CTrackProps::SetPort(int nPort)
{
    // The automation set needs no sequence to be told, unlike the bridge below.
    if (ITrackAutomationSet* pSet = m_pOwner->GetAutomationSet())
        pSet->SetPort(nPort);
    m_nPort = nPort;
    if (m_pOwner->GetSeq())
        if (ISeqAudBridge* pBridge = m_pOwner->GetAudBridge())
            pBridge->OnPortChanged(*this);
    // Tested after the new port is stored, so it is the new side that counts: a track that becomes
    // or stays audio loses its time offset. SetTimeOffset takes a reference, hence the named zero.
    if (IsAudioTrack()) {
        int nZero = 0;
        SetTimeOffset(nZero);
    }
    // The method is looked up by port and channel together, so a change of either makes the stored
    // one stale.
    ResolveBankSelMethod();
}

void CTrackProps::SetChannel(int nChannel)
{
    m_nChannel = nChannel;
    ResolveBankSelMethod();
}

void CTrackProps::ResolveBankSelMethod()
{
    m_nBankSelMethod = GetPortBankSelMethod(m_nPort, m_nChannel);
}

void CTrackProps::SetTimeOffset(int& nTicks)
{
    m_nTimeOffset = nTicks;
    if (m_pOwner->GetSeq())
        if (ISeqAudBridge* pBridge = m_pOwner->GetAudBridge())
            pBridge->OnTimeOffsetChanged(*this);
}

void CTrackProps::SetInstrument(int nMethod)
{
    m_nBankSelMethod = nMethod;
    // The method is also entered for the port and channel, where other tracks can find it. A track
    // on the same pair keeps its own stored copy until ResolveBankSelMethod runs for it.
    SetPortBankSelMethod(m_nPort, m_nChannel, nMethod);
    SendBankAndPatch();
}

void CTrackProps::SetBank(int nBank)
{
    m_nBank = nBank;
    SendBankAndPatch();
}

void CTrackProps::SetPatch(int nPatch)
{
    m_nPatch = nPatch;
    SendBankAndPatch();
}

// Sends the stored bank and patch together, also when only one of them changed. Nothing goes out
// for patch -1 (none chosen), while a song is loading, or when the track's sequence is not the
// play sequence; the stored values remain either way.
void CTrackProps::SendBankAndPatch()
{
    if (m_nPatch == -1 || GetLoadingSeq() || !IsPlaySequence())
        return;
    CEvent event;
    event.InitChannelEvent(CEvent::Patch, m_nBank, m_nPatch);
    event.SetBankSelMethod(m_nBankSelMethod);
    // The link needs no null test: IsPlaySequence returned true only with a link installed, and
    // links change on this same thread.
    GetTrackEngineLink()->SendEventToTrackOutput(m_pOwner->GetSeq(), GetTrackNumber(), event);
}

IInstrument* CTrackProps::GetInstrument()
{
    return GetPortInstrument(m_nPort, m_nChannel);
}

// Audio tracks get their insert from the bridge under the track number, and pSeq is ignored for
// them. MIDI tracks and the bus pseudo-track, whatever its port, get theirs from pSeq, or from the
// owner's sequence when pSeq is null. Both results are cleared first, so an early 0 leaves no
// stale pointers with the caller.
BOOL CTrackProps::GetMidiFxInsert(IFxInsert** ppInsert, IFxChain** ppChain, BOOL bCreate,
                                  CSeq* pSeq)
{
    *ppInsert = nullptr;
    *ppChain = nullptr;
    if (IsAudioTrack() && !m_pOwner->IsBusTrack()) {
        ISeqAudBridge* pBridge = m_pOwner->GetSeq() ? m_pOwner->GetAudBridge() : nullptr;
        return pBridge && pBridge->GetFxInsert(GetTrackNumber(), bCreate, ppInsert, ppChain);
    }
    if (!pSeq)
        pSeq = m_pOwner->GetSeq();
    return pSeq && pSeq->FindMidiFxInsert(GetTrackNumber(), ppInsert, ppChain, bCreate);
}

// State ------------------------------------------------------------------------------------

void CTrackProps::SetArchived(BOOL bArchived)
{
    // Reduced to 0 or 1, because the automation set is handed this very value.
    m_bArchived = bArchived ? 1 : 0;
    if (m_pOwner->GetSeq())
        if (ISeqAudBridge* pBridge = m_pOwner->GetAudBridge())
            pBridge->OnArchiveChanged(*this);
    if (ITrackAutomationSet* pSet = m_pOwner->GetAutomationSet())
        pSet->SetArchived(m_bArchived);
}

void CTrackProps::SetSolo(BOOL bSolo)
{
    const BOOL bOld = m_bSolo;
    // Reduced to 0 or 1 so that the comparison with the old value below finds real changes only:
    // setting 5 on a track already soloed must not count it a second time.
    m_bSolo = bSolo ? 1 : 0;
    CSeq* pSeq = m_pOwner->GetSeq();
    // Without a sequence there is no solo count to keep and nobody to tell; the flag alone is
    // stored.
    if (!pSeq)
        return;
    if (m_bSolo != bOld)
        m_pOwner->ChangeSoloCount(m_bSolo ? 1 : -1);
    if (ISeqAudBridge* pBridge = m_pOwner->GetAudBridge())
        pBridge->OnSoloChanged(*this);
    // One track's solo changes every other track's solo-muted bit.
    if (ITrackEngineLink* pLink = GetTrackEngineLink())
        pLink->SendAllTrackStates(pSeq);
}

// True when some track of the sequence is soloed and this one is not. A track without a sequence
// is never muted this way.
bool CTrackProps::IsMutedBySolo()
{
    return m_pOwner->GetSeq() && m_pOwner->IsSoloActive() && !m_bSolo;
}

HRESULT CTrackProps::SetFlags(int nSet, int nClear)
{
    const int nOld = m_nFlags;
    // Clearing comes last, so a bit given in both nSet and nClear ends up clear. With flags 1,
    // nSet 2 and nClear 3 the result is 0.
    m_nFlags = (m_nFlags | nSet) & ~nClear;
    // The solo-muted bit is derived, so whatever the caller passed for it is overwritten here.
    m_nFlags = IsMutedBySolo() ? (m_nFlags | kSoloMuted) : (m_nFlags & ~kSoloMuted);

    HRESULT hr = S_OK;
    // Runs whenever the caller names the bit, even if it does not change, so the parameter is
    // brought into line again. The result is E_FAIL without a parameter, yet the flags stay
    // changed and the notices below still go out.
    if ((nSet | nClear) & kMuteParam) {
        hr = E_FAIL;
        if (IAutomationParam* pParam = m_pOwner->GetParam(ETrackParam::Mute)) {
            pParam->BeginEdit();
            hr = pParam->SetValue(0, (m_nFlags & kMuteParam) ? 1.0 : 0.0);
            pParam->EndEdit();
        }
    }

    if (CSeq* pSeq = m_pOwner->GetSeq()) {
        if (ISeqAudBridge* pBridge = m_pOwner->GetAudBridge())
            pBridge->OnFlagsChanged(*this);
        if (ITrackEngineLink* pLink = GetTrackEngineLink())
            pLink->SendTrackState(pSeq, GetTrackNumber());
        // The muted count follows kMute alone; the mute parameter and the solo-muted bit do not
        // enter it. Comparing with the old flags keeps a repeated call from counting twice.
        if ((nOld ^ m_nFlags) & kMute)
            m_pOwner->ChangeMutedCount((m_nFlags & kMute) ? 1 : -1);
    }
    return hr;
}

// Brings the solo-muted bit up to date in the stored flags before returning them, but never asks
// the mute parameter. The result therefore lacks kMuteParam even when it is stored.
int CTrackProps::GetFlagsBesideMuteParam()
{
    m_nFlags = IsMutedBySolo() ? (m_nFlags | kSoloMuted) : (m_nFlags & ~kSoloMuted);
    return m_nFlags & ~kMuteParam;
}

int CTrackProps::GetFlags()
{
    // Called for its side effect, the refreshed solo-muted bit; the result is dropped because the
    // parameter bit is added separately.
    GetFlagsBesideMuteParam();
    const LONGLONG rtNow = m_pOwner->GetSeq() ? m_pOwner->GetNowRefTime() : 0;
    // The stored bit is replaced by the parameter's value at the present time, so mute automation
    // shows up here without a call of SetFlags. Values above 0.5 count as on, a failed read as
    // off, and a missing parameter as on.
    m_nFlags = IsMuteParamOnAt(rtNow) ? (m_nFlags | kMuteParam) : (m_nFlags & ~kMuteParam);
    return m_nFlags;
}

bool CTrackProps::IsMuteParamOnAt(LONGLONG rtTime)
{
    IAutomationParam* pParam = m_pOwner->GetParam(ETrackParam::Mute);
    if (!pParam)
        return true;
    double dValue = 0.0;
    return SUCCEEDED(pParam->GetValueAt(rtTime, &dValue)) && dValue > 0.5;
}

void CTrackProps::SetAutomationArm(BOOL bArm)
{
    if (!m_pOwner->IsBusTrack())
        m_bAutomationArm = bArm ? TRUE : FALSE;
}

void CTrackProps::SetRecordArm(BOOL bArm)
{
    const BOOL bOld = m_bArm;
    BOOL bNew = bArm ? 1 : 0;
    // Either kind of input will do: a MIDI input mask or an audio input other than -1.
    const bool bHasInput = m_dwInputMask != 0 || m_nAudioInput != -1;
    // An armed track needs something to record, so arming one without an input picks a default
    // first. When no audio input fits, the request turns into disarming.
    if (bNew && !bHasInput) {
        if (!IsAudioTrack()) {
            SetInputMask(kAnyInput, 0);
        } else {
            // A hard-left track records the left input, hard right the right one, anything
            // between a third input that only larger devices have.
            const int nPan = static_cast<int>(GetPan() * 127 + 0.501);
            // The pan is scaled to 0..127 and rounded first: 0.0 gives 0.501, cut to 0, so input
            // 0; 1.0 gives 127.501, cut to 127, so input 1; the centre 0.5 gives 64.001, cut to
            // 64, so input 2.
            const int nInput = nPan == 127 ? 1 : nPan == 0 ? 0 : 2;
            if (nInput < CAudChannels::GetInputCount())
                SetAudioInput(nInput);
            else
                bNew = 0;
        }
    }
    m_bArm = bNew;
    if (IsAudioTrack() && m_pOwner->GetSeq())
        if (ISeqAudBridge* pBridge = m_pOwner->GetAudBridge())
            pBridge->OnArmChanged(*this);
    // The count moves only when the arm really changed, and it uses the final value, which may
    // differ from the one asked for.
    if (m_bArm != bOld && m_pOwner->GetSeq())
        m_pOwner->ChangeArmedCount(m_bArm ? 1 : -1);
    SendTrackState();
}

void CTrackProps::SetAudioInput(int nInput)
{
    // "None" needs no look at the device.
    if (nInput >= 0 && nInput >= CAudChannels::GetInputCount())
        return;
    m_nAudioInput = nInput;
    // Losing the last input disarms the track. The call cannot come back here, since SetRecordArm
    // looks for a default input only when arming.
    if (nInput == -1 && m_dwInputMask == 0)
        SetRecordArm(0);
    if (m_pOwner->GetSeq())
        if (ISeqAudBridge* pBridge = m_pOwner->GetAudBridge())
            pBridge->OnAudioInputChanged(*this);
}

void CTrackProps::SetInputMask(DWORD dwSet, DWORD dwClear)
{
    // Clearing comes first, so a bit given in both ends up set, the reverse of SetFlags. Mask 3
    // with dwSet 4 and dwClear 1 becomes 6.
    m_dwInputMask = dwSet | (m_dwInputMask & ~dwClear);
    if (m_nAudioInput == -1 && m_dwInputMask == 0)
        SetRecordArm(0);
}

// Levels -----------------------------------------------------------------------------------

double CTrackProps::GetVolume()
{
    return GetLevel(ETrackParam::MidiVolume, ETrackParam::AudioVolume, m_fCachedVolume);
}

void CTrackProps::SetVolume(double dValue)
{
    SetLevel(ETrackParam::MidiVolume, ETrackParam::AudioVolume, m_fCachedVolume, dValue);
}

double CTrackProps::GetPan()
{
    return GetLevel(ETrackParam::MidiPan, ETrackParam::AudioPan, m_fCachedPan);
}

void CTrackProps::SetPan(double dValue)
{
    SetLevel(ETrackParam::MidiPan, ETrackParam::AudioPan, m_fCachedPan, dValue);
}

// Compares the parameter objects themselves, not their values. Both volume and pan must exist and
// be the same object in the two tracks; one shared level alone is not enough.
bool CTrackProps::SharesLevelsWith(CTrackProps& other)
{
    IAutomationParam* pVolume = LevelParam(ETrackParam::MidiVolume, ETrackParam::AudioVolume);
    IAutomationParam* pPan = LevelParam(ETrackParam::MidiPan, ETrackParam::AudioPan);
    return pVolume && pPan && pVolume == other.LevelParam(ETrackParam::MidiVolume, ETrackParam::AudioVolume) &&
           pPan == other.LevelParam(ETrackParam::MidiPan, ETrackParam::AudioPan);
}

// Remembers the levels of a track whose parameters this one shares, since writing this track's
// levels would overwrite them. It has to run before that write. When nothing is shared, levels
// held earlier stay untouched.
void CTrackProps::HoldLevelsOf(CTrackProps& original)
{
    if (SharesLevelsWith(original))
        m_heldLevels = original.TakeLevels();
}

// The held levels may sit in either of the two tracks, so either may be the one called. The first
// call on sharing tracks only marks the record and leaves the parameters alone; from the second
// call on, the held and the current levels change places each time.
void CTrackProps::SwapHeldLevels(CTrackProps& other)
{
    CTrackProps& holder = other.m_heldLevels ? other : *this;
    if (!holder.m_heldLevels || !SharesLevelsWith(other) || !std::exchange(holder.m_heldLevels->bSwapped, true))
        return;
    // The current levels must be taken before the held ones are written, as both use the same
    // parameters and they would otherwise be lost.
    const CHeldLevels now = TakeLevels();
    PutLevelsBack(*holder.m_heldLevels);
    holder.m_heldLevels = now;
    // The assignment replaced the whole record, mark included; without setting it again the next
    // swap would be taken for the first and do nothing.
    holder.m_heldLevels->bSwapped = true;
}

CTrackProps::CHeldLevels CTrackProps::TakeLevels()
{
    CHeldLevels levels;
    const auto take = [](IAutomationParam* pParam, CHeldLevel& level) {
        if (!pParam)
            return;
        // Only S_OK counts as a value. Another success code, such as S_FALSE, leaves the level
        // marked as having none, which PutLevelsBack respects.
        level.bHasValue = pParam->GetValue(&level.dValue) == S_OK;
        pParam->GetState(&level.nState);
    };
    take(LevelParam(ETrackParam::MidiVolume, ETrackParam::AudioVolume), levels.volume);
    take(LevelParam(ETrackParam::MidiPan, ETrackParam::AudioPan), levels.pan);
    return levels;
}

// Writes to the parameters directly and not through SetLevel, which would turn an open level into
// a fixed one.
void CTrackProps::PutLevelsBack(const CHeldLevels& levels)
{
    const auto putBack = [nFlag = SetValueFlag()](IAutomationParam* pParam, const CHeldLevel& level) {
        if (!pParam)
            return;
        // A parameter that had no value keeps the one it has now; its state says it is not the
        // track's.
        if (level.bHasValue)
            pParam->SetValue(nFlag, level.dValue);
        pParam->SetState(level.nState);
    };
    putBack(LevelParam(ETrackParam::MidiVolume, ETrackParam::AudioVolume), levels.volume);
    putBack(LevelParam(ETrackParam::MidiPan, ETrackParam::AudioPan), levels.pan);
}

// MIDI tracks and the bus pseudo-track keep their levels in MIDI controller parameters.
IAutomationParam* CTrackProps::LevelParam(ETrackParam midiParam, ETrackParam audioParam)
{
    return m_pOwner->GetParam(!IsAudioTrack() || m_pOwner->IsBusTrack() ? midiParam : audioParam);
}

// A waiting cached value is first offered to the parameter through SetLevel. If 0.5 was set before
// the parameter existed, the first read after it appears writes 0.5 to it and empties the cache;
// while there is still none, 0.5 itself is returned. With neither cache nor parameter the result
// is 0.
double CTrackProps::GetLevel(ETrackParam midiParam, ETrackParam audioParam, float& fCached)
{
    double dResult = 0.0;
    if (fCached >= 0.0f) {
        dResult = fCached;
        SetLevel(midiParam, audioParam, fCached, fCached);
    }
    IAutomationParam* pParam = LevelParam(midiParam, audioParam);
    if (pParam)
        pParam->GetValue(&dResult);
    return dResult;
}

void CTrackProps::SetLevel(ETrackParam midiParam, ETrackParam audioParam, float& fCached,
                           double dValue)
{
    // Values outside 0..1 are ignored, not clamped, and the old level stays. The bus
    // pseudo-track's levels cannot be set this way at all.
    if (m_pOwner->IsBusTrack() || dValue < 0.0 || dValue > 1.0)
        return;
    IAutomationParam* pParam = LevelParam(midiParam, audioParam);
    if (!pParam) {
        // Kept until GetLevel finds a parameter to move it into.
        fCached = static_cast<float>(dValue);
        return;
    }
    pParam->SetValue(SetValueFlag(), dValue);
    // A level set is the track's own, also on a parameter that held none.
    pParam->SetState(kLevelFixed);
    // An empty cache keeps GetLevel from writing this value again over later automation or edits.
    // GetLevel passes the cache as both fCached and dValue; dValue is a copy, so the reset does
    // not disturb it.
    fCached = -1.0f;
}

bool CTrackProps::IsVolumeParamStateClear()
{
    return IsLevelParamStateClear(ETrackParam::MidiVolume, ETrackParam::AudioVolume);
}

HRESULT CTrackProps::SetVolumeParamState(LONG nState)
{
    return SetLevelParamState(ETrackParam::MidiVolume, ETrackParam::AudioVolume, nState);
}

bool CTrackProps::IsPanParamStateClear()
{
    return IsLevelParamStateClear(ETrackParam::MidiPan, ETrackParam::AudioPan);
}

HRESULT CTrackProps::SetPanParamState(LONG nState)
{
    return SetLevelParamState(ETrackParam::MidiPan, ETrackParam::AudioPan, nState);
}

void CTrackProps::ClearVolume()
{
    ClearLevel(ETrackParam::MidiVolume, ETrackParam::AudioVolume, m_fCachedVolume);
}

void CTrackProps::ClearPan()
{
    ClearLevel(ETrackParam::MidiPan, ETrackParam::AudioPan, m_fCachedPan);
}

void CTrackProps::ClearLevel(ETrackParam midiParam, ETrackParam audioParam, float& fCached)
{
    // The cache must go too: a value left in it would be written by the next GetLevel, which would
    // make the level fixed again.
    fCached = -1.0f;
    SetLevelParamState(midiParam, audioParam, kLevelOpen);
}

bool CTrackProps::IsLevelParamStateClear(ETrackParam midiParam, ETrackParam audioParam)
{
    IAutomationParam* pParam = LevelParam(midiParam, audioParam);
    LONG nState = -1;
    // "Clear" means the state kLevelFixed. A missing parameter or a failed read gives false.
    return pParam && SUCCEEDED(pParam->GetState(&nState)) && nState == kLevelFixed;
}

bool CTrackProps::IsVolumeGiven()
{
    // Once the parameter exists its state decides; before that, a waiting cached value counts as
    // given.
    if (LevelParam(ETrackParam::MidiVolume, ETrackParam::AudioVolume))
        return IsVolumeParamStateClear();
    return m_fCachedVolume >= 0.0f;
}

bool CTrackProps::IsPanGiven()
{
    if (LevelParam(ETrackParam::MidiPan, ETrackParam::AudioPan))
        return IsPanParamStateClear();
    return m_fCachedPan >= 0.0f;
}

HRESULT CTrackProps::SetLevelParamState(ETrackParam midiParam, ETrackParam audioParam, LONG nState)
{
    IAutomationParam* pParam = LevelParam(midiParam, audioParam);
    return pParam ? pParam->SetState(nState) : E_FAIL;
}

void CTrackProps::SetKeyOffset(int nOffset)
{
    if (!IsOffsetInRange(nOffset))
        return;
    m_nKeyOffset = nOffset;
    SendTrackState();
}

void CTrackProps::SetVelocityOffset(int nOffset)
{
    if (!IsOffsetInRange(nOffset))
        return;
    m_nVelocityOffset = nOffset;
    SendTrackState();
}

int CTrackProps::GetOffsetAt(ETrackParam param, LONGLONG rtTime)
{
    IAutomationParam* pParam = m_pOwner->GetParam(param);
    double dValue = 0.0;
    if (!pParam || FAILED(pParam->GetValueAt(rtTime, &dValue)))
        return 0;
    // Maps the parameter's 0..1 onto -127..127. 0.0 gives 0 - 127 = -127; 0.5 gives 127.5, cut to
    // 127, so 0; 1.0 gives 254.5, cut to 254, so 127.
    return static_cast<int>(std::trunc(dValue * 254 + 0.5)) - 127;
}

int CTrackProps::GetKeyOffsetAt(LONGLONG rtTime)
{
    return GetOffsetAt(ETrackParam::KeyOffset, rtTime);
}

int CTrackProps::GetVelocityOffsetAt(LONGLONG rtTime)
{
    return GetOffsetAt(ETrackParam::VelocityOffset, rtTime);
}

int CTrackProps::GetKeyOffsetNow()
{
    return GetKeyOffsetAt(m_pOwner->GetSeq() ? m_pOwner->GetNowRefTime() : 0);
}

int CTrackProps::GetVelocityOffsetNow()
{
    return GetVelocityOffsetAt(m_pOwner->GetSeq() ? m_pOwner->GetNowRefTime() : 0);
}

void CTrackProps::SetVolumeTrim(double dTrim)
{
    m_dVolumeTrim = dTrim;
    if (m_pOwner->GetSeq())
        if (ISeqAudBridge* pBridge = m_pOwner->GetAudBridge())
            pBridge->OnVolumeTrimChanged(*this);
}

// Audio tracks -----------------------------------------------------------------------------

BOOL CTrackProps::SetInterleave(int nMode)
{
    // The engine's track is asked first, so a mode it refuses is not stored. Without an engine
    // track the mode is stored unasked.
    if (CAudTrack* pAudTrack = m_pOwner->GetAudTrack())
        if (!pAudTrack->SetUserInterleaveMode(nMode, TRUE))
            return FALSE;
    m_nInterleave = nMode;
    return TRUE;
}

void CTrackProps::SetAuxSendEnabled(int nSend, BOOL bEnabled)
{
    if (!IsAudioTrack() || !m_pOwner->GetSeq())
        return;
    // The switch is kept by the bridge and not in this block; without a bridge the call has no
    // effect and IsAuxSendEnabled returns 0.
    if (ISeqAudBridge* pBridge = m_pOwner->GetAudBridge())
        pBridge->SetAuxSendEnabled(*this, nSend, bEnabled != 0);
}

BOOL CTrackProps::IsAuxSendEnabled(int nSend)
{
    if (!IsAudioTrack() || !m_pOwner->GetSeq())
        return FALSE;
    ISeqAudBridge* pBridge = m_pOwner->GetAudBridge();
    return pBridge && pBridge->IsAuxSendEnabled(*this, nSend);
}

void CTrackProps::SetPostFaderSend(int nSend, BOOL bPost)
{
    if (!IsAudioTrack())
        return;
    // This setting lives in the engine's track alone, so without one it is not remembered.
    if (CAudTrack* pAudTrack = m_pOwner->GetAudTrack())
        pAudTrack->SetPostFaderSend(nSend, bPost);
}

BOOL CTrackProps::IsPostFaderSend(int nSend)
{
    if (!IsAudioTrack())
        return FALSE;
    CAudTrack* pAudTrack = m_pOwner->GetAudTrack();
    return pAudTrack ? pAudTrack->GetPostFaderSend(nSend) : FALSE;
}

// Automation state -------------------------------------------------------------------------

void CTrackProps::SetParamsState(LONG nState)
{
    // The bus pseudo-track is left out here and in IsAnyParamStateOff.
    if (!m_pOwner->IsBusTrack() && m_pOwner->GetSeq())
        m_pOwner->SetTrackParamsState(kTrackParamsStateId, nState);
}

BOOL CTrackProps::IsAnyParamStateOff()
{
    if (m_pOwner->IsBusTrack() || !m_pOwner->GetSeq())
        return FALSE;
    return m_pOwner->IsAnyTrackParamStateOff(kTrackParamsStateId);
}

// Live output ------------------------------------------------------------------------------

void CTrackProps::SendLiveNote(int nValue, int nChannel, int nKey)
{
    // Goes straight to the driver under the track's number and stores nothing. Without a driver,
    // or for a song that is not the play sequence, the note is dropped silently; the other live
    // sends below work the same way.
    if (ISeqCore* pCore = LiveSeqCore(m_pOwner->GetSeq()))
        pCore->SendTrackNote(GetTrackNumber(), nValue, nChannel, nKey);
}

void CTrackProps::SendLiveKeyAftertouch(int nValue, int nChannel, int nKey)
{
    if (ISeqCore* pCore = LiveSeqCore(m_pOwner->GetSeq()))
        pCore->SendTrackKeyAftertouch(GetTrackNumber(), nValue, nChannel, nKey);
}

void CTrackProps::SendLiveController(int nValue, int nChannel, int nNumber)
{
    if (ISeqCore* pCore = LiveSeqCore(m_pOwner->GetSeq()))
        pCore->SendTrackController(GetTrackNumber(), nValue, nChannel, nNumber);
}

void CTrackProps::SendLiveRpn(int nValue, int nChannel, int nNumber)
{
    if (ISeqCore* pCore = LiveSeqCore(m_pOwner->GetSeq()))
        pCore->SendTrackRpn(GetTrackNumber(), nValue, nChannel, nNumber);
}

void CTrackProps::SendLiveNrpn(int nValue, int nChannel, int nNumber)
{
    if (ISeqCore* pCore = LiveSeqCore(m_pOwner->GetSeq()))
        pCore->SendTrackNrpn(GetTrackNumber(), nValue, nChannel, nNumber);
}

void CTrackProps::SendLiveChannelAftertouch(int nValue, int nChannel)
{
    if (ISeqCore* pCore = LiveSeqCore(m_pOwner->GetSeq()))
        pCore->SendTrackChannelAftertouch(GetTrackNumber(), nValue, nChannel);
}

void CTrackProps::SendLiveWheel(int nValue, int nChannel)
{
    if (ISeqCore* pCore = LiveSeqCore(m_pOwner->GetSeq()))
        pCore->SendTrackWheel(GetTrackNumber(), nValue, nChannel);
}
