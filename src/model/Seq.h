#pragma once
// A sequence (song): the root of the song tree, holding its tracks by number and the time
// server that every time value of the song converts through. This holds what tracks and
// streams need of their sequence; the playback engine attaches the audio bridge.
// Thread: user-interface thread, under the edit guard that pauses playback.
// Ownership: owns its tracks and one reference to its time server; not its audio bridge.
#include "foundation/Dict.h"
#include "model/BaseSeqCont.h"
#include "model/LoopInfo.h"
#include "platform/base/Types.h"

struct ISeqAudBridge;
class CTrack;
struct ITimeServer;

class CSeq : public CXContainer<CTrack>
{
public:
    // A new empty song on a new time server, or null when memory fails.
    static CSeq* Create();
    static void Destroy(CSeq* pSeq);

    ITimeServer* GetTimeServer() const { return m_pServer; }
    CDict<int, CTrack*>& GetTrackDict() { return m_tracks; }
    CTypedCollection<CTrack*>* GetChildren() override { return &m_tracks; }
    CTrack* GetTrack(int nNumber) const;
    // How many streams of track nTrack carry the clip id guid; 0 when there is no such track.
    int CountStreamsWithClipGuid(int nTrack, const GUID& guid) const;

    // Null for a song without audio engine.
    ISeqAudBridge* GetAudBridge() const { return m_pAudBridge; }
    void SetAudBridge(ISeqAudBridge* pBridge) { m_pAudBridge = pBridge; }

    // A sequence has no parent and always starts at zero.
    CBaseSeqCont* GetParent() const override { return nullptr; }
    void SetParent(CBaseSeqCont*) override {}
    BOOL IsDetached() const override { return TRUE; }

    // Counts of the tracks with solo, record arm and the user's mute, kept by the track
    // operations: a nonzero argument adds one, zero takes one away.
    void ChangeSoloCount(int nUp) { m_nSoloCount += nUp ? 1 : -1; }
    void ChangeArmedCount(int nUp) { m_nArmedCount += nUp ? 1 : -1; }
    void ChangeMutedCount(int nUp) { m_nMutedCount += nUp ? 1 : -1; }
    BOOL IsSoloActive() const { return m_nSoloCount != 0; }
    // The loop record: the looping switches and range; all zero for a new sequence.
    LoopInfo* GetLoopRecord() { return &m_loop; }

private:
    explicit CSeq(ITimeServer* pServer);
    ~CSeq() override;

    ITimeServer* m_pServer;   // one reference
    CDict<int, CTrack*> m_tracks;   // owned, by number
    ISeqAudBridge* m_pAudBridge = nullptr;
    int m_nSoloCount = 0;
    int m_nArmedCount = 0;
    int m_nMutedCount = 0;
    LoopInfo m_loop;
};
