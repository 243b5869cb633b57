/*
 * Carries out a drag of the selected material as one undoable step, and keeps the options that
 * steer such drags. A drag first maps each source track to a destination and checks the target,
 * then copies or cuts to the sequence clipboard and pastes from it. The cut and the paste are
 * gathered in the composite of a CCmdDragDrop, which goes to the document's undo list at the end,
 * so one undo reverses both. The options live in one shared object that is loaded from the
 * settings before the first drag and again before a sheet is shown.
 */
#include "commands/DragDrop.h"

#include <algorithm>

#include "commands/Copy.h"
#include "commands/CutOrDelete.h"
#include "commands/Paste.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "model/EventBuffer.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/SettingsKey.h"
#include "shell/SeqClipboard.h"

namespace {

constexpr const char* kDragDropKey = "DragDrop";

bool g_bReloadDragDrop = true;
// The linked clips choice as last loaded, kept so that ApplyDragDropOptions can restore it.
BOOL g_bRememberedLinkedClips = FALSE;
DragDropOptionsSheet g_pfnSheet = nullptr;

// The track numbers of every stream that shares events with a stream of pTrack in its song.
void AddSharingTracks(CTrack* pTrack, CSet<int>& tracks, CSet<int>* pMissing, CSeq* pSeq)
{
    for (int i = 0; i < pTrack->GetStreamArray().GetCount(); ++i) {
        CStream* pStream = pTrack->GetStreamArray().GetAt(i);
        // Added inside the loop, so a track without streams contributes nothing, not even its own
        // number.
        tracks.Add(pTrack->GetNumber());
        CStream::Imp* pBuffer = pStream->GetEventBuffer();
        for (int j = 0; pBuffer && j < pBuffer->GetSharerCount(); ++j) {
            CStream* pSharer = pBuffer->GetSharer(j);
            // Sharers in another song, or on no track, have no track here that needs a redraw.
            if (pSharer->GetSeq() != pSeq || !pSharer->GetTrack())
                continue;
            const int nNumber = pSharer->GetTrack()->GetNumber();
            tracks.Add(nNumber);
            // pMissing collects the numbers for which the song has no track at this moment.
            if (pMissing && !pSeq->GetTrack(nNumber))
                pMissing->Add(nNumber);
        }
    }
}

}  // namespace

CDragDropProps& GetDragDropOptions()
{
    static CDragDropProps options;
    return options;
}

void StoreDragDropOptions(bool bWrite)
{
    CDragDropProps& options = GetDragDropOptions();
    if (bWrite) {
        CRegKey key(kDragDropKey, 1);
        key.SetInt("DropBehavior", static_cast<int>(options.dropBehavior.Get()));
        key.SetInt("MeasureAlign", options.measureAlign.Get());
        key.SetInt("AskEveryTime", options.askEveryTime.Get());
        key.SetInt("LinkedClipsWhenPossible", options.linkedClips.Get());
        return;
    }
    CRegKey key(kDragDropKey, 0);
    // The clamp keeps the cast within the range 0 to 2: a stored 7 becomes 2 and a stored -3
    // becomes 0.
    options.dropBehavior.Set(static_cast<EPasteExisting>(std::clamp(key.GetInt("DropBehavior", 0), 0, 2)));
    options.measureAlign.Set(key.GetInt("MeasureAlign", 1));
    options.askEveryTime.Set(key.GetInt("AskEveryTime", 1));
    options.linkedClips.Set(key.GetInt("LinkedClipsWhenPossible", 0));
}

void LoadDragDropOptions()
{
    StoreDragDropOptions(false);
    g_bReloadDragDrop = false;
    g_bRememberedLinkedClips = GetDragDropOptions().linkedClips.Get();
}

void ApplyDragDropOptions(int nMode, BOOL bTransposing)
{
    // Mode 0 is a move, 1 a copy and 2 the options command. Linked clips matter only to an
    // untransposed copy, so after a move or a transposing drag the loaded choice is put back
    // before everything is written.
    if (bTransposing || nMode == 0)
        GetDragDropOptions().linkedClips.Set(g_bRememberedLinkedClips);
    StoreDragDropOptions(true);
}

void SetDragDropOptionsSheet(DragDropOptionsSheet pfnSheet)
{
    g_pfnSheet = pfnSheet;
}

// Reloads the options so that the sheet starts from the stored values. FALSE, on Cancel or when no
// sheet is installed, makes PerformDragDrop give up the drag before it edits anything.
BOOL AskDragDropOptions(BOOL bCopy, BOOL bTransposing)
{
    LoadDragDropOptions();
    const int nMode = bCopy ? 1 : 0;
    // The sheet's Cancel puts back what it showed.
    if (!g_pfnSheet || !g_pfnSheet(nMode, bTransposing))
        return FALSE;
    ApplyDragDropOptions(nMode, bTransposing);
    return TRUE;
}

void RunDragDropOptionsCommand()
{
    LoadDragDropOptions();
    // Mode 2 with no transposing lets an edited linked clips choice through to the settings.
    if (g_pfnSheet && g_pfnSheet(2, FALSE))
        ApplyDragDropOptions(2, FALSE);
}

CCmdDragDrop::CCmdDragDrop(CBaseDocument* pDoc, BOOL bCopy)
    : m_pDoc(pDoc), m_pComposite(std::make_unique<CUndoComposite>(bCopy ? IDS_DRAG_COPY : IDS_DRAG_MOVE))
{
}

CCmdDragDrop::~CCmdDragDrop() = default;

CString CCmdDragDrop::GetName()
{
    return m_pComposite->GetName();
}

BOOL CCmdDragDrop::IsDone()
{
    return m_pComposite->IsDone();
}

BOOL CCmdDragDrop::IsUndone()
{
    return m_pComposite->IsUndone();
}

void CCmdDragDrop::NotifyTracks(bool bUndone)
{
    for (int i = 0; i < m_affected.GetCount(); ++i) {
        const int nTrack = m_affected.GetAt(i);
        // Undoing takes away the tracks that the drag created, so views are told of a removal for
        // these and of changed events for the rest. After a redo every affected track counts as
        // changed.
        const bool bRemoved = bUndone && m_newTracks.Contains(nTrack);
        m_pDoc->NotifyViews(nullptr, bRemoved ? CBaseDocument::kHintTrackRemoved : CBaseDocument::kHintTrackEvents,
                            CBaseDocument::NumberHint(nTrack));
    }
    m_pDoc->NotifySelectionChanged();
}

BOOL CCmdDragDrop::Undo()
{
    // The guard spans both the composite's undo and the notifications, which are sent only if the
    // undo succeeded.
    CPauseEngine guard(m_pDoc->GetSeq());
    if (!m_pComposite->Undo())
        return FALSE;
    NotifyTracks(true);
    return TRUE;
}

BOOL CCmdDragDrop::Redo()
{
    CPauseEngine guard(m_pDoc->GetSeq());
    if (!m_pComposite->Redo())
        return FALSE;
    NotifyTracks(false);
    return TRUE;
}

BOOL PerformDragDrop(const CDragDropRequest& request)
{
    CSelection* pSelection = request.pSelection;
    CBaseDocument* pDoc = pSelection ? pSelection->GetDocument() : nullptr;
    if (!pDoc)
        return FALSE;
    if (g_bReloadDragDrop)
        LoadDragDropOptions();
    // A reference to the shared object, so whatever the sheet changes just below is what the rest
    // of the drag uses.
    const CDragDropProps& options = GetDragDropOptions();
    const BOOL bCopy = (request.nFlags & kDragCopy) != 0;
    const BOOL bEventLevel = (request.nFlags & kDragEventLevel) != 0;
    if (!(request.nFlags & kDragNoAsk) && options.askEveryTime.Get() &&
        !AskDragDropOptions(bCopy, request.nTranspose != 0))
        return FALSE;

    CSeq* pSeq = pDoc->GetSeq();
    auto pDrag = std::make_unique<CCmdDragDrop>(pDoc, bCopy);
    CPauseEngine guard(pSeq);
    auto* pTrkSelection = dynamic_cast<CTrkEvtSelection*>(pSelection);
    // The edges are read before any edit, so that the range can be shifted from its original place
    // after the paste.
    if (pTrkSelection)
        pTrkSelection->GetRangeEdges(pDrag->m_fromBase, pDrag->m_fromOffset, pDrag->m_thruBase, pDrag->m_thruOffset);

    // Where each dragged track goes: by the list, or by the offset, tracks past the last
    // becoming consecutive new ones.
    CDict<int, CTrack*>& songTracks = pSeq->GetTrackDict();
    CDict<int, CTrack*>& sources = request.pTrackList ? *request.pTrackList : songTracks;
    int nNextNew = songTracks.GetCount();
    int nFirstDest = -1;
    bool bFirst = true;
    bool bInRange = true;
    // k is the position j shifted by the offset. It advances for skipped tracks too, so the gaps
    // between the dragged tracks are kept in the list.
    int k = request.nTrackOffset;
    for (int j = 0; j < sources.GetCount(); ++j, ++k) {
        int nSource = 0;
        CTrack* pSource = nullptr;
        sources.GetEntryAt(j, nSource, pSource);
        if (!pSource || !pSelection->ContainsTrack(nSource))
            continue;
        int nDest = 0;
        if (request.pTrackList) {
            // k only grows, so only the first dragged track can land above the list. nFirstDest is
            // then still -1 and the drag is refused below.
            if (k < 0)
                break;
            if (k < request.pTrackList->GetCount()) {
                CTrack* pListed = nullptr;
                request.pTrackList->GetEntryAt(k, nDest, pListed);
            } else if (request.bAllowNewTracks) {
                nDest = nNextNew++;
            } else {
                break;
            }
        } else {
            // With 5 tracks and an offset of 3, source 1 goes to 4, while 3 and 4 would reach 6
            // and 7 but become the new tracks 5 and 6. A negative result is raised to 0.
            nDest = nSource + request.nTrackOffset;
            if (nDest >= nNextNew)
                nDest = nNextNew++;
            else if (nDest <= 0)
                nDest = 0;
        }
        if (bFirst)
            nFirstDest = nDest;
        bFirst = false;
        // Every destination must be an ordinary track, not only the first.
        if (nDest < 0 || nDest > CCmdPasteImp::kLastTrack)
            bInRange = false;
        pDrag->m_affected.Add(nDest);
        if (!bCopy)
            pDrag->m_affected.Add(nSource);
        if (!pSeq->GetTrack(nDest))
            pDrag->m_newTracks.Add(nDest);
        // A move cuts events that linked streams on other tracks may share, so those tracks change
        // as well.
        if (!bCopy)
            AddSharingTracks(pSource, pDrag->m_affected, nullptr, pSeq);
        // Pasting into existing clips can alter events that the destination's streams share with
        // other tracks.
        if (!(request.nFlags & kDragNewClips)) {
            if (CTrack* pDest = pSeq->GetTrack(nDest))
                AddSharingTracks(pDest, pDrag->m_affected, &pDrag->m_newTracks, pSeq);
        }
        pDrag->m_trackMap.SetAt(nSource, nDest);
    }
    // Nothing has been edited up to here, so a refusal needs no rollback.
    if (nFirstDest < 0 || !bInRange)
        return FALSE;

    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    CXTime newStart = CXTime::Add(from, request.timeOffset);
    newStart.ConvertToMusical();
    CXTime length = CXTime::Subtract(thru, from);
    const bool bAlign = options.dropBehavior.Get() != EPasteExisting::kBlend && options.measureAlign.Get();
    if (bAlign)
        length = AlignIntervalToMeasures(pSeq, newStart, length);
    // Only an event-level drag may begin before time zero.
    if (!bEventLevel && newStart.IsNegative())
        return FALSE;

    // The drag's step: the cut (for a move), then the paste with its slide or wipe.
    const auto Fail = [&pDrag] {
        // Reverses the steps already in the composite, such as the cut when the paste fails.
        pDrag->m_pComposite->Rollback();
        return FALSE;
    };
    // The record of this drag's clipboard clips serves its own paste only: a later paste from a
    // clipboard filled otherwise must not take its streams or clips for this drag's.
    struct CDragCopiesScope
    {
        ~CDragCopiesScope() { ClearDragCopies(); }
    } const dragCopiesScope;
    if (bCopy) {
        CCmdCopy copy;
        CCmdCopyProps copyOptions;
        copyOptions.tempoChanges.Set(FALSE);
        copyOptions.meterKeyChanges.Set(FALSE);
        copyOptions.markers.Set(FALSE);
        // Linked clips share their events, so a transposed copy gets its own.
        copyOptions.linkedClips.Set(options.linkedClips.Get() && request.nTranspose == 0);
        copy.SetMaterialOptions(copyOptions);
        if (!copy.CopyForDrag(pSelection, request.pTrackList, bEventLevel))
            return Fail();
    } else {
        auto pCut = std::make_unique<CCmdCut>();
        CCmdCutOrDeleteProps cutOptions;
        cutOptions.tempoChanges.Set(FALSE);
        cutOptions.meterKeyChanges.Set(FALSE);
        cutOptions.markers.Set(FALSE);
        cutOptions.shiftToMeasures.Set(FALSE);
        pCut->SetOptions(cutOptions);
        if (!pCut->CutForDrag(pSelection, request.pTrackList, bEventLevel) || !pCut->IsDone() ||
            !pDrag->m_pComposite->Add(pCut.get()))
            return Fail();
        // The composite owns the cut once Add has succeeded; until then the unique_ptr frees it on
        // failure.
        pCut.release();
    }
    if (GetSeqClipboard().CanPaste()) {
        CPasteOptions paste;
        paste.start = newStart;
        // The first destination only anchors the paste; m_trackMap, passed along below, gives the
        // target of each source.
        paste.nDestTrack = nFirstDest;
        paste.existing = options.dropBehavior.Get();
        paste.nRepetitions = 1;
        paste.bAlignToMeasures = bAlign;
        paste.interval = length;
        paste.method = (request.nFlags & kDragNewClips) ? EPasteMethod::kNewClips : EPasteMethod::kExistingClips;
        paste.bTempos = false;
        paste.bMeters = false;
        paste.bMarkers = false;
        paste.bChromatic = (request.nFlags & kDragChromatic) != 0;
        paste.nTranspose = request.nTranspose;
        paste.bLinkRepetitions = true;
        paste.bAutoCrossfade = GetAutoCrossfade();
        paste.bEventLevel = bEventLevel;
        paste.bKeepClipLinks = true;
        auto pPaste = std::make_unique<CCmdPaste>(pSeq, paste, false, &pDrag->m_trackMap);
        if (!pPaste->RunNoDialog(pSelection) || !pDrag->m_pComposite->Add(pPaste.get()))
            return Fail();
        pPaste.release();
        if (pTrkSelection) {
            // The selected range follows the material by the same time offset.
            pTrkSelection->SetRangeEdges(CXTime::Add(pDrag->m_fromBase, request.timeOffset), pDrag->m_fromOffset,
                                         CXTime::Add(pDrag->m_thruBase, request.timeOffset), pDrag->m_thruOffset);
        }
    }

    CCmdDragDrop* pDone = pDrag.release();
    // pDrag has already let go of the object, so a refusal by the list must be rolled back and
    // deleted by hand.
    if (!pDoc->GetUndoList().Add(pDone)) {
        pDone->m_pComposite->Rollback();
        delete pDone;
        return FALSE;
    }
    for (int i = 0; i < pDone->m_affected.GetCount(); ++i)
        pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(pDone->m_affected.GetAt(i)));
    pDoc->NotifySelectionChanged();
    for (int i = 0; i < pDone->m_trackMap.GetCount(); ++i) {
        int nSource = 0;
        int nDest = 0;
        pDone->m_trackMap.GetEntryAt(i, nSource, nDest);
        CTrack* pSource = pSeq->GetTrack(nSource);
        CTrack* pDest = pSeq->GetTrack(nDest);
        // Tracks are looked up again by number, as new ones exist only after the paste. Only those
        // take over the source's properties; existing destinations keep their own.
        if (pSource && pDest && pDone->m_newTracks.Contains(nDest)) {
            pSource->CopyPropertiesTo(pDest);
            pSource->CopyParamStatesTo(pDest);
        }
    }
    return TRUE;
}
