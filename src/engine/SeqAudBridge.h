#pragma once
// Keeps a sequence's audio document in step with its tracks and audio events. The document
// holds one engine track per audio track, keyed by the sequence track's number, with the
// audio events placed at sample positions; the sequence holds the same events in musical
// time. Every change of a track's properties or of a stream's audio events arrives here and
// becomes the matching engine call; whole engine tracks are built again when times change.
// Thread: user-interface thread, under the edit guard that pauses playback.
// Ownership: the sequence owns the bridge and the document; the bridge owns neither.
// Installation: InstallSeqAudBridge makes every sequence built afterwards get one.
#include "foundation/Collection.h"
#include "model/ISeqAudBridge.h"
#include "platform/base/Types.h"

class CAudTrack;
class CSeq;
template <ContainerItem T>
class CWList;

class CSeqAudBridge final : public ISeqAudBridge
{
public:
    // The bridge of pSeq and the audio document pSeq already holds; null without a document
    // or when memory runs out.
    static CSeqAudBridge* Create(CSeq* pSeq);

    // The engine track of pTrack's number, made and given the track's name, mute, trim, solo,
    // archive and output bus when it was absent. False only when it cannot be made;
    // *ppAudTrack (may be null) receives it either way.
    bool BindTrack(CTrack* pTrack, CAudTrack** ppAudTrack);

    // Audio recording ended: every armed track of the sequence gets, for each event its
    // audio input recorded, a new stream holding it; the new streams are appended to
    // recorded. With bDiscard the recorded events are thrown away and no stream is made.
    void TakeRecordedAudio(CWList<CStream*>& recorded, BOOL bDiscard);
    // The transport plays this sequence (bFlag passes through), or none.
    void SetPlayDocument(BOOL bFlag);
    void ClearPlayDocument();
    // After a work file was read: every engine track sorts its events.
    void FixUpAfterLoad();

    // ISeqAudBridge
    bool AddAudioEvent(CStream* pStream, CEvent* pEvent) override;
    void RemoveAudioEvent(CStream* pStream, CEvent* pEvent) override;
    void RemoveStreamAudioEvents(CStream* pStream) override;
    void RebuildAudioTracks() override;
    void AddStreamAudioEvents(CStream* pStream) override;
    void SortTrackOfStream(CStream* pStream) override;
    CAudDocument* GetAudDocument() override { return m_pDoc; }
    void Delete() override;
    void OnPortChanged(CTrackProps& props) override;
    void OnTimeOffsetChanged(CTrackProps& props) override;
    void OnArchiveChanged(CTrackProps& props) override;
    void OnSoloChanged(CTrackProps& props) override;
    void OnFlagsChanged(CTrackProps& props) override;
    void OnArmChanged(CTrackProps& props) override;
    void OnAudioInputChanged(CTrackProps& props) override;
    void OnVolumeTrimChanged(CTrackProps& props) override;
    void SetAuxSendEnabled(CTrackProps& props, int nSend, bool bEnabled) override;
    bool IsAuxSendEnabled(CTrackProps& props, int nSend) override;
    void AddTrack(CTrack* pTrack) override;
    void RemoveTrack(CTrack* pTrack) override;
    void RenumberTrack(int nOld, int nNew) override;
    void MoveTrack(int nTrack, ISeqAudBridge* pOther) override;
    void CopyTrackProps(CTrack* pSource, CTrack* pTarget) override;
    void SwapTrackProps(CTrack* pA, CTrack* pB) override;
    bool HasAudio() override;
    void RebindTracks() override;
    void SetLoopRange(const LoopInfo& loop) override;
    bool GetFxInsert(int nTrack, BOOL bCreate, IFxInsert** ppInsert, IFxChain** ppChain) override;
    bool GetFxLoop(int nIndex, IFxLoop** ppLoop, IFxChain** ppChain) override;
    bool GetFxMaster(int nIndex, IFxMaster** ppMaster, IFxChain** ppChain) override;

private:
    CSeqAudBridge(CSeq* pSeq, CAudDocument* pDoc) : m_pSeq(pSeq), m_pDoc(pDoc) {}
    ~CSeqAudBridge() = default;

    // The engine track of nTrack, or null; never makes one.
    CAudTrack* LookUp(int nTrack) const;
    // The sequence's track whose property block props is; null when it has none.
    CTrack* TrackOf(CTrackProps& props) const;
    // Looked up, or bound when the track plays to an audio bus (negative port).
    CAudTrack* LookUpOrBindAudio(CTrackProps& props);
    LONG UTicksToSamples(LONGLONG nUTicks) const;
    // Empties pAudTrack, sorts pTrack's streams and places every audio event of them on
    // pAudTrack again.
    void RebuildAudioTrack(CTrack* pTrack, CAudTrack* pAudTrack);

    CSeq* m_pSeq;
    CAudDocument* m_pDoc;
};

// Installs the factory through which every sequence built from now on gets a CSeqAudBridge.
void InstallSeqAudBridge();
