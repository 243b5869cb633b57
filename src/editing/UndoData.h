#pragma once
// The undo data of an edit: before a change it copies everything the change will touch
// (tracks, streams, the tempo and meter maps, the markers) into a private duplicate song; the
// change is made on the copies, which one swap then exchanges with the originals. Undo and redo
// are the same swap again: after each swap the duplicate song holds the other version, and the
// objects of the song keep their identity throughout. The swap also keeps the document's
// selection in step, moves created tracks and streams in or out of the song, and tells the views
// what changed in a fixed order of hints: 17, 16, 6, 14, 2, 3, 1, 12.
// Thread: user-interface thread; the swap runs under the edit guard.
// Ownership: owns the duplicate song and the selection clones; borrows the song. Made by the
// selection (Create) and freed by its owner with Free.
#include <map>

#include "foundation/Dict.h"
#include "foundation/Set.h"
#include "platform/base/Types.h"
#include "editing/Selection.h"

class CBaseDocument;
class CSeq;
class CStream;
class CTrack;

class CDuperSwapper final : public ISelectionAdviseSink
{
public:
    // Undo data for pSeq with a clone of pSelection; null, with nothing left, on failure.
    static CDuperSwapper* Create(CSeq* pSeq, CSelection* pSelection);
    // Null does nothing.
    static void Free(CDuperSwapper* pUndoData);

    // Each hands out the duplicate (made once) and answers 1; 0 on failure, leaving what was
    // already entered.
    BOOL DuplicateTrack(int nTrack, CTrack** ppDuplicate);
    BOOL DuplicateStream(CStream* pStream, CStream** ppDuplicate);
    // The stream and every stream of the same song sharing its events.
    BOOL DuplicateLinkedStreams(CStream* pStream, CStream** ppDuplicate);
    // Gives the duplicate song tempo and meter maps of its own, for commands that change them.
    BOOL DuplicateTimeServer();
    BOOL DuplicateMarkers();
    // Every track, and every envelope stream bound to a parameter other than a clip's.
    BOOL DuplicateAllTracksAndEnvelopes();
    // Every stream that holds audio events.
    BOOL DuplicateAudioStreams();

    // The command deleted or replaced a duplicate, which must not be swapped in.
    void UnmapTrack(CTrack* pDuplicate);
    void UnmapStream(CStream* pDuplicate);
    // The command made pTrack / pStream in the song; undo takes it out, redo puts it back.
    void AddCreatedTrack(CTrack* pTrack);
    void AddCreatedStream(CStream* pStream);
    // pStream, made by the command, is no longer the undo data's to move (the command deleted it).
    void ForgetCreatedStream(CStream* pStream);

    // Exchanges the duplicates with the originals and sends the hints. bKeepSelection 1 leaves
    // the user's selection as it is (the first swap); 0 exchanges it with the clone's.
    void Swap(BOOL bKeepSelection);

    // Deletes pSelection's clone.
    void OnSelectionDestroyed(CSelection* pSelection) override;

    CSeq* GetDuplicateSeq() const { return m_pDupSeq; }
    // The song's stream that pDuplicate stands for; null for any other stream.
    CStream* GetOriginalStream(CStream* pDuplicate) const;
    CSeq* GetOriginalSeq() const { return m_pSeq; }
    // The clone of pSelection on the duplicate song; null when it has none.
    CSelection* GetClone(CSelection* pSelection) const;
    // 0 makes the swaps silent.
    void SetNotify(BOOL bNotify) { m_bNotify = bNotify; }

private:
    CDuperSwapper() = default;
    ~CDuperSwapper();
    void SwapTracks(CBaseDocument* pDoc, CSet<int>& propsChanged, CSet<int>& eventsChanged);
    void SwapStreams(CBaseDocument* pDoc, CSet<int>& eventsChanged, BOOL bKeepSelection);
    void AddLinkedTrackNumbers(CStream* pStream, CSeq* pSeq, CSet<int>& numbers);
    void TellClonesReplaced(CStream* pOriginal, CStream* pDuplicate);

    CSeq* m_pDupSeq = nullptr;                         // owned
    CSeq* m_pSeq = nullptr;                            // borrowed
    CBaseDocument* m_pDoc = nullptr;                   // borrowed
    CDict<CSelection*, CSelection*> m_selections;   // original -> owned clone
    BOOL m_bChanged = FALSE;
    CDict<CTrack*, CTrack*> m_tracks;                  // original -> duplicate, null if created
    CDict<CStream*, CStream*> m_streams;               // original -> duplicate, null if created
    // A created stream out of the song: its place in its track's list when it left.
    std::map<CStream*, int> m_listPlaces;
    BOOL m_bTimeMaps = FALSE;
    BOOL m_bMarkers = FALSE;
    BOOL m_bNotify = TRUE;
};

// Binds the stream's envelope connection again when it belongs to the family whose target
// object is lost while the stream is out of the song.
void RebindEnvelopeIfUnbound(CStream* pStream);
