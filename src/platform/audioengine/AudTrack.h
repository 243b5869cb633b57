#pragma once
// One audio track of the engine: the audio events placed on it at sample positions, kept in
// the order they sound, and the track's mixer state (name, input and output channel, arm,
// solo, mute, archive, trim, aux sends, interleave).
// Thread: document thread only. Refers to its events without owning them (each belongs to an
// event of the sequence); holds a reference on each event's clip while the event is placed.
#include <array>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Unknown.h"

class CAudEvent;

class CAudTrack
{
public:
    // The number of aux sends a track has.
    static constexpr int kSendCount = 16;

    CAudTrack() = default;
    ~CAudTrack();
    CAudTrack(const CAudTrack&) = delete;
    CAudTrack& operator=(const CAudTrack&) = delete;

    // Places pEvent at sample nSample with the clip it belongs to (may be null) and the value
    // the clip reports for the engine. *pnSlot, when given, receives the index the event took.
    // FALSE for a null event.
    BOOL Add(LONGLONG nSample, CAudEvent* pEvent, IUnknown* pClip, int* pnSlot, DWORD dwClipValue);
    // Takes the event placed at nSample from the track; FALSE when it is not there.
    BOOL Remove(LONGLONG nSample, CAudEvent* pEvent, IUnknown* pClip);
    void RemoveAll();
    // Restores the sounding order after events' offsets or anchors changed: by the sample
    // each event sounds from, equal ones in the order they were placed.
    void Sort();

    int GetEventCount() const { return static_cast<int>(m_events.size()); }
    CAudEvent* GetEvent(int nIndex) const { return m_events[nIndex].pEvent; }
    LONGLONG GetEventSample(int nIndex) const { return m_events[nIndex].nSample; }
    // The id of the clip the event belongs to (IAudClip), read once as the event was placed,
    // so that the mix asks no clip on the audio thread; null when the event has no clip or its
    // clip tells no id. A clip's id does not change while its events are placed.
    const GUID* GetEventClipId(int nIndex) const
    {
        return m_events[nIndex].bClipId ? &m_events[nIndex].clipId : nullptr;
    }
    // The sample after the last event's end; 0 for an empty track.
    LONGLONG GetLength() const;

    // Renders the track's events (summed where they overlap, kMixdownMix; or one at a time,
    // each giving way where the next begins, kMixdownOneAtATime) from nFrom to nThru as they
    // play, without the track's mixer settings, and appends the result to pInto as a new
    // source. FALSE for a null event or an empty range.
    static constexpr int kMixdownMix = 0;
    static constexpr int kMixdownOneAtATime = 1;
    BOOL Mixdown(CAudEvent* pInto, LONGLONG nFrom, LONGLONG nThru, int nMode) const;

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& strName) { m_strName = strName; }
    double GetTrimDB() const { return m_dTrimDB; }
    void SetTrimDB(double dDB) { m_dTrimDB = dDB; }
    BOOL GetSolo() const { return m_bSolo; }
    void SetSolo(BOOL b) { m_bSolo = b; }
    BOOL GetMute() const { return m_bMute; }
    void SetMute(BOOL b) { m_bMute = b; }
    BOOL GetArchive() const { return m_bArchive; }
    void SetArchive(BOOL b) { m_bArchive = b; }
    BOOL GetArm() const { return m_bArm; }
    void SetArm(BOOL b) { m_bArm = b; }
    // Channels are engine input and virtual-bus numbers; -1 for none.
    int GetInputChannel() const { return m_nInputChannel; }
    void SetInputChannel(int nChannel) { m_nInputChannel = nChannel; }
    int GetOutputChannel() const { return m_nOutputChannel; }
    void SetOutputChannel(int nChannel) { m_nOutputChannel = nChannel; }

    // Aux sends: a send outside 0..kSendCount-1 is ignored and reads as FALSE.
    void SetUseAuxBus(int nSend, BOOL bUse);
    BOOL GetUseAuxBus(int nSend) const
    {
        return nSend >= 0 && nSend < kSendCount ? m_useAuxBus[nSend] : FALSE;
    }
    void SetPostFaderSend(int nSend, BOOL bPost);
    BOOL GetPostFaderSend(int nSend) const;

    // The polarity: TRUE plays the track as recorded, FALSE inverted (every sample negated
    // before effects and fader).
    BOOL GetPhase() const { return m_bPhase; }
    void SetPhase(BOOL bNormal) { m_bPhase = bNormal ? TRUE : FALSE; }

    // The interleave the user chose: 0 automatic (stereo when any event is stereo), 1 mono,
    // 2 stereo. FALSE, and nothing changes, for any other mode. bRecalc is the caller's request
    // to apply it at once; this engine always does.
    BOOL SetUserInterleaveMode(int nMode, BOOL bRecalc);
    int GetUserInterleaveMode() const { return m_nUserInterleave; }
    // The interleave the track plays with: 1 mono, 2 stereo.
    int GetPlaybackInterleave() const { return m_nPlaybackInterleave; }
    int GetPlaybackInterleaveMode() const { return GetPlaybackInterleave(); }

    // Copies every property above (not the events) to pTarget. bAll is the caller's request
    // for all of them; this engine has no partial copy. FALSE for a null target.
    BOOL CopyPropsTo(CAudTrack* pTarget, BOOL bAll) const;

    // Mixer levels: the volume as a linear gain (1 unity), the pan from 0 hard left through 0.5
    // centre to 1 hard right, and each aux send's linear gain and pan. Values outside their
    // range (a negative gain, a pan outside 0..1, a send outside 0..kSendCount-1) are ignored.
    double GetVolume() const { return m_dVolume; }
    void SetVolume(double dGain);
    double GetPan() const { return m_dPan; }
    void SetPan(double dPan);
    double GetSendLevel(int nSend) const;
    void SetSendLevel(int nSend, double dGain);
    double GetSendPan(int nSend) const;
    void SetSendPan(int nSend, double dPan);

    // Two settings a song file keeps for each track and gives back; this engine plays nothing
    // differently for them. Value A is 0 and value B 1 until set.
    DWORD GetValueA() const { return m_dwValueA; }
    void SetValueA(DWORD dwValue) { m_dwValueA = dwValue; }
    DWORD GetValueB() const { return m_dwValueB; }
    void SetValueB(DWORD dwValue) { m_dwValueB = dwValue; }

private:
    struct CPlacedEvent
    {
        LONGLONG nSample;
        CAudEvent* pEvent;
        IUnknown* pClip;            // one reference held
        DWORD dwClipValue;
        GUID clipId = GUID_NULL;
        bool bClipId = false;
    };
    static LONGLONG SoundingStart(const CPlacedEvent& placed);
    void RecalcInterleave();

    std::vector<CPlacedEvent> m_events;     // sorted by SoundingStart
    CString m_strName;
    double m_dTrimDB = 0.0;
    BOOL m_bSolo = FALSE;
    BOOL m_bMute = FALSE;
    BOOL m_bArchive = FALSE;
    BOOL m_bArm = FALSE;
    BOOL m_bPhase = TRUE;
    int m_nInputChannel = -1;
    int m_nOutputChannel = -1;
    std::array<BOOL, kSendCount> m_useAuxBus{};
    std::array<BOOL, kSendCount> m_postFaderSend{};
    int m_nUserInterleave = 0;
    int m_nPlaybackInterleave = 1;
    // Mixer levels.
    double m_dVolume = 1.0;
    double m_dPan = 0.5;
    std::array<double, kSendCount> m_sendLevel{};
    std::array<double, kSendCount> m_sendPan = MakeCentredPans();
    // Kept for song files.
    DWORD m_dwValueA = 0;
    DWORD m_dwValueB = 1;

    static std::array<double, kSendCount> MakeCentredPans();
};
