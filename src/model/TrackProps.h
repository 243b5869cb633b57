#pragma once
// The property block of a track: output port and channel, time shift, inputs, mute, solo,
// arm and archive state, volume, pan, key and velocity offsets, volume trim, bank and patch,
// audio interleave and aux sends. Everything outside the track reads and changes these only
// here, and each setter keeps the rest in step: the sequence's solo, arm and mute counts, the
// audio bridge, the automation set and, while the song plays, the engine's live state.
// Thread: user-interface thread. Lives inside its track; does not own the owner.
#include <optional>

#include "platform/base/Types.h"

class CSeq;
enum class ETrackParam;
struct IAutomationParam;
struct IFxChain;
struct IFxInsert;
struct IInstrument;
struct ITrackPropsOwner;

class CTrackProps
{
public:
    // Flag bits.
    static constexpr int kMute = 0x01;          // the user's mute, counted by the sequence
    static constexpr int kMuteParam = 0x02;     // mirrors the mute parameter
    static constexpr int kSoloMuted = 0x04;     // another track is soloed
    static constexpr int kBeingRecorded = 0x08; // a record pass writes over the track
    static constexpr int kScrubMuted = 0x10;    // silenced while another track is scrubbed
    // Input mask bit: any MIDI input (channels are bits 0-15).
    static constexpr DWORD kAnyInput = 0x80000000u;
    static constexpr int kSendCount = 16;

    CTrackProps(ITrackPropsOwner* pOwner, int nPort);
    CTrackProps(const CTrackProps&) = delete;
    CTrackProps& operator=(const CTrackProps&) = delete;

    // Copies the routing, levels, offsets, bank and inputs as raw values, without telling
    // anyone. Solo, arm, flags, sends and the owner stay; the track applies those itself.
    void CopyTo(CTrackProps& other) const;

    int GetTrackNumber() const;

    // Routing. Ports 0 and above are MIDI ports, below 0 audio tracks (a track that gets one
    // loses its time shift).
    int GetPort() const { return m_nPort; }
    void SetPort(int nPort);
    int GetChannel() const { return m_nChannel; }       // 0..15, -1 none
    void SetChannel(int nChannel);
    int GetTimeOffset() const { return m_nTimeOffset; }  // ticks
    void SetTimeOffset(int& nTicks);
    int GetBankSelMethod() const { return m_nBankSelMethod; }
    // Stores the method and records it for the port and channel, then sends bank and patch.
    void SetInstrument(int nMethod);
    int GetBank() const { return m_nBank; }              // -1 none
    void SetBank(int nBank);
    int GetPatch() const { return m_nPatch; }            // -1 none
    void SetPatch(int nPatch);
    // The instrument of the port and channel; not counted, null when none.
    IInstrument* GetInstrument();
    // The track's effect insert with a reference added, and its chain without: an audio
    // track's from the audio bridge, a MIDI track's (the bus track's too) from pSeq, or the
    // track's sequence when pSeq is null. bCreate makes a missing insert. 1, or 0 with both
    // outputs null.
    BOOL GetMidiFxInsert(IFxInsert** ppInsert, IFxChain** ppChain, BOOL bCreate, CSeq* pSeq);

    // State.
    BOOL IsArchived() const { return m_bArchived; }
    void SetArchived(BOOL bArchived);
    BOOL IsSolo() const { return m_bSolo; }
    void SetSolo(BOOL bSolo);
    bool IsMutedBySolo();
    // Returns the mute parameter's result when bit kMuteParam is named in either mask (E_FAIL
    // without parameter), else S_OK.
    HRESULT SetFlags(int nSet, int nClear);
    // The flag byte with the solo and mute-parameter bits brought up to date.
    int GetFlags();
    // The flag byte without the mute-parameter bit, which it neither looks up nor changes: a
    // track being made must not make the song's deferred parameters for a bit it ignores.
    int GetFlagsBesideMuteParam();
    bool IsMuteParamOnAt(LONGLONG rtTime);
    BOOL GetRecordArm() const { return m_bArm; }
    void SetRecordArm(BOOL bArm);
    // Armed for automation recording; the bus pseudo-track never is (its setter does nothing).
    BOOL IsAutomationArmed() const { return m_bAutomationArm; }
    void SetAutomationArm(BOOL bArm);
    int GetAudioInput() const { return m_nAudioInput; }  // -1 none
    // An input the audio engine does not have is ignored.
    void SetAudioInput(int nInput);
    DWORD GetInputMask() const { return m_dwInputMask; }
    void SetInputMask(DWORD dwSet, DWORD dwClear);

    // Levels, 0..1; values outside are ignored. A level set while the track has no parameter
    // waits in the block until one exists.
    double GetVolume();
    void SetVolume(double dValue);
    double GetPan();
    void SetPan(double dValue);
    // Whether a volume or pan waits in the block; asking finds no parameter.
    bool HasWaitingLevels() const { return m_fCachedVolume >= 0.0f || m_fCachedPan >= 0.0f; }
    // The states of the volume and pan parameters, one set for the file readers, the track
    // record and playback: fixed, the level is the track's own value; open, the track has no
    // level of its own (its parameter's envelope, if any, drives it).
    static constexpr LONG kLevelFixed = 0;
    static constexpr LONG kLevelOpen = 1;
    bool IsVolumeParamStateClear();
    HRESULT SetVolumeParamState(LONG nState);
    bool IsPanParamStateClear();
    HRESULT SetPanParamState(LONG nState);
    // The track keeps no level of its own: files and playback leave the device's level alone.
    void ClearVolume();
    void ClearPan();
    // Offsets outside -127..127 are ignored.
    int GetKeyOffset() const { return m_nKeyOffset; }
    void SetKeyOffset(int nOffset);
    int GetVelocityOffset() const { return m_nVelocityOffset; }
    void SetVelocityOffset(int nOffset);
    // The offsets the engine plays, from the offset parameters; 0 without parameter.
    int GetKeyOffsetAt(LONGLONG rtTime);
    int GetVelocityOffsetAt(LONGLONG rtTime);
    int GetKeyOffsetNow();
    int GetVelocityOffsetNow();
    double GetVolumeTrim() const { return m_dVolumeTrim; }
    void SetVolumeTrim(double dTrim);

    // Audio tracks. SetInterleave returns 0, keeping the old mode, when the engine refuses.
    int GetInterleave() const { return m_nInterleave; }
    BOOL SetInterleave(int nMode);
    void SetAuxSendEnabled(int nSend, BOOL bEnabled);
    BOOL IsAuxSendEnabled(int nSend);
    void SetPostFaderSend(int nSend, BOOL bPost);
    BOOL IsPostFaderSend(int nSend);
    // Send levels and pans as older work files stored them; nSend 0..kSendCount-1.
    short GetSendLevel(int nSend) const { return m_sendLevels[nSend]; }
    void SetSendLevel(int nSend, short nLevel) { m_sendLevels[nSend] = nLevel; }
    short GetSendPan(int nSend) const { return m_sendPans[nSend]; }
    void SetSendPan(int nSend, short nPan) { m_sendPans[nSend] = nPan; }

    // Automation state of the track's parameters; the bus pseudo-track has none.
    void SetParamsState(LONG nState);
    BOOL IsAnyParamStateOff();

    // Sent at once through the driver, track number first, only while the track's sequence
    // is the one the transport plays. nChannel -1 is the track's.
    void SendLiveNote(int nValue, int nChannel, int nKey);
    void SendLiveKeyAftertouch(int nValue, int nChannel, int nKey);
    void SendLiveController(int nValue, int nChannel, int nNumber);
    void SendLiveRpn(int nValue, int nChannel, int nNumber);
    void SendLiveNrpn(int nValue, int nChannel, int nNumber);
    void SendLiveChannelAftertouch(int nValue, int nChannel);
    void SendLiveWheel(int nValue, int nChannel);

    // Whether the track has a level of its own: a level parameter in the fixed state or,
    // without parameter, a value waiting in the block.
    bool IsVolumeGiven();
    bool IsPanGiven();
    // Whether other's volume and pan are this track's own parameters: a track of a copy of the
    // song (which shares the song's automation) has its original's.
    bool SharesLevelsWith(CTrackProps& other);
    // An undo copy shares its original's level parameters, so swapping the two blocks moves no
    // level. The copy holds the parameters' values and states as they were when it was made
    // (HoldLevelsOf, called on the copy): the original's levels. A command then changes the
    // copy, and with it the shared parameters, and the first swap brings the copy into the song,
    // where the parameters show it already; the copy, now holding the original's block, keeps
    // the original's levels. Each later swap (undo, redo) exchanges the held levels with the
    // parameters': a level of the track's own or none comes back as it was. SwapHeldLevels is
    // called before the blocks swap; both do nothing without shared levels.
    void HoldLevelsOf(CTrackProps& original);
    void SwapHeldLevels(CTrackProps& other);
    // Takes the bank select method of the track's port and channel again from the instrument
    // assignments; called when they change (a port or channel change resolves it by itself).
    void ResolveBankSelMethod();

private:
    bool IsAudioTrack() const { return m_nPort < 0; }
    bool IsPlaySequence() const;
    void SendBankAndPatch();
    void SendTrackState();
    IAutomationParam* LevelParam(ETrackParam midiParam, ETrackParam audioParam);
    double GetLevel(ETrackParam midiParam, ETrackParam audioParam, float& fCached);
    void SetLevel(ETrackParam midiParam, ETrackParam audioParam, float& fCached, double dValue);
    bool IsLevelParamStateClear(ETrackParam midiParam, ETrackParam audioParam);
    HRESULT SetLevelParamState(ETrackParam midiParam, ETrackParam audioParam, LONG nState);
    void ClearLevel(ETrackParam midiParam, ETrackParam audioParam, float& fCached);
    int GetOffsetAt(ETrackParam param, LONGLONG rtTime);
    // A level parameter's value (when it has one) and state, as HoldLevelsOf keeps them.
    struct CHeldLevel
    {
        bool bHasValue = false;
        double dValue = 0.0;
        LONG nState = kLevelOpen;
    };
    struct CHeldLevels
    {
        CHeldLevel volume;
        CHeldLevel pan;
        bool bSwapped = false;   // until the first swap the parameters show the copy's levels
    };
    // Null parameters give and take nothing.
    CHeldLevels TakeLevels();
    void PutLevelsBack(const CHeldLevels& levels);

    int m_nPort;
    int m_nChannel = -1;
    int m_nTimeOffset = 0;
    BOOL m_bArchived = FALSE;
    BOOL m_bSolo = FALSE;
    int m_nInterleave = 0;
    BOOL m_bArm = FALSE;
    BOOL m_bAutomationArm = FALSE;
    int m_nFlags = 0;
    float m_fCachedVolume = -1.0f;      // -1 none
    float m_fCachedPan = -1.0f;
    int m_nKeyOffset = 0;
    int m_nVelocityOffset = 0;
    double m_dVolumeTrim = 0.5;
    int m_nBankSelMethod = 0;
    int m_nBank = -1;
    int m_nPatch = -1;
    int m_nAudioInput = -1;
    DWORD m_dwInputMask = 0;
    short m_sendLevels[kSendCount];
    short m_sendPans[kSendCount];
    ITrackPropsOwner* m_pOwner;
    std::optional<CHeldLevels> m_heldLevels;   // an undo copy's, see HoldLevelsOf
};
