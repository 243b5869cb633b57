/*
 * Imports an audio file into two temporary events and places them in the song as one undo step.
 * ImportAudioFileToTrack settles the track number, reads the file, then pauses the engine and lets
 * PlaceEvents fill existing tracks or insert new ones. The changes gather in one composite, whose
 * ownership passes to the undo list at the end.
 */
#include "commands/AudioFileToTrack.h"

#include <new>
#include <string>

#include "audio/AudioFileImport.h"
#include "commands/MessageBoxes.h"
#include "commands/TrackProperties.h"
#include "commands/TrackInsertion.h"
#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoEventNames.h"
#include "editing/UndoList.h"
#include "editing/UndoStreamActions.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"

namespace {

constexpr int kImportVolume = 101;
constexpr int kPanLeft = 0;
constexpr int kPanCentre = 64;
constexpr int kPanRight = 127;

// An audio track that can take a new clip: one that exists, plays audio and is not archived.
bool IsOpenAudioTrack(const CSeq* pSeq, int n)
{
    CTrack* pTrack = pSeq->GetTrack(n);
    return pTrack && pTrack->GetProps().GetPort() < 0 && !pTrack->GetProps().IsArchived();
}

void ShowOutOfMemory()
{
    MessageBoxDefault(LoadResString(nullptr, IDS_COMMAND_OUT_OF_MEMORY), MB_ICONEXCLAMATION);
}

// Puts the imported events into the song inside one composite; FALSE when the composite is
// gone (AddAudioClipToTrack deleted it after a failure).
BOOL PlaceEvents(CBaseDocument* pDoc, CUndoComposite* pComposite, int nTrack, const CXTime& time,
                 const CEvent& left, const CEvent& right, const std::string& strBase)
{
    CSeq* pSeq = pDoc->GetSeq();
    const CAudEvent* pLeft = left.GetAudEvent();
    const CAudEvent* pRight = right.GetAudEvent();
    // The right event starts empty, so a length above zero means the import filled it and a second
    // track is needed.
    const bool bStereo = pRight->GetDuration() > 0;
    if (IsOpenAudioTrack(pSeq, nTrack) && (!bStereo || IsOpenAudioTrack(pSeq, nTrack + 1))) {
        CStream* pClip = nullptr;
        // After a failure the composite no longer exists, so neither this function nor its caller
        // may touch it.
        if (!AddAudioClipToTrack(&pClip, pSeq->GetTrack(nTrack), pComposite, left))
            return FALSE;
        return !bStereo || AddAudioClipToTrack(&pClip, pSeq->GetTrack(nTrack + 1), pComposite, right);
    }
    if (pLeft->GetDuration() > 0)
        InsertAudioTrackWithClip(pDoc, pComposite, nTrack, (bStereo ? strBase + "(L)" : strBase).c_str(), -1,
                                 kImportVolume, bStereo ? kPanLeft : kPanCentre, pLeft, time);
    if (bStereo)
        InsertAudioTrackWithClip(pDoc, pComposite, nTrack + 1, (strBase + "(R)").c_str(), -1, kImportVolume,
                                 kPanRight, pRight, time);
    return TRUE;
}

} // namespace

bool ImportAudioFileToTrack(CBaseDocument* pDoc, int nTrack, const CXTime& time, const char* pszPath)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return false;
    // With 8 tracks a request for track 20 becomes 7. Without tracks nLast is -1, and the check
    // for negative numbers then makes it 0.
    const int nLast = pSeq->GetTrackDict().GetCount() - 1;
    if (nTrack >= nLast)
        nTrack = nLast;
    if (nTrack < 0)
        nTrack = 0;

    CAudEvent* pEmpty = CAudEvent::Create();
    if (!pEmpty) {
        ShowOutOfMemory();
        return false;
    }
    CEvent left;
    CEvent right;
    left.InitAudio(pEmpty);
    right.InitAudio(pEmpty);
    // Both events were set up from the same empty audio, and this function's own pointer is given
    // up once they have it.
    CAudEvent::Destroy(pEmpty);
    left.SetTime(time);
    right.SetTime(time);
    CString strPath(pszPath);
    if (!ImportAudioFile(pSeq, &left, &right, &strPath))
        return false;
    if (left.GetAudEvent()->GetDuration() <= 0 && right.GetAudEvent()->GetDuration() <= 0)
        return false;

    // Created after the import, so choosing and reading the file happen before the pause; it lasts
    // until the function returns.
    CPauseEngine guard(pSeq);
    auto* pComposite = new (std::nothrow) CUndoComposite(IDS_INSERT_EVENT);
    if (!pComposite) {
        ShowOutOfMemory();
        return false;
    }
    if (!PlaceEvents(pDoc, pComposite, nTrack, time, left, right, AudioFileBaseName(strPath.c_str())))
        return false;
    if (!pDoc->GetUndoList().Add(pComposite)) {
        // The list did not take the composite, so it is still owned here: its changes are taken
        // back first, then it is deleted.
        pComposite->Rollback();
        delete pComposite;
        ShowOutOfMemory();
        return false;
    }
    SwitchStoppedSongToAudioClock(pDoc);
    return true;
}
