/*
 * Finds the document's current track, lets the user edit a copy of its properties in a modal
 * dialog and applies them on OK; a missing document, song or track yields null and ends the
 * command.
 */
#include "trackview/ui/TrackPropsCommand.h"

#include "commands/ui/TrackPropsDlg.h"
#include "editing/BaseDocument.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "trackview/TrackOperations.h"

namespace {

CTrack* CurrentTrack(CBaseDocument* pDoc)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    return pSeq ? pSeq->GetTrack(pDoc->GetCurrentItem()) : nullptr;
}

}  // namespace

BOOL CanEditTrackProperties(CBaseDocument* pDoc)
{
    return CurrentTrack(pDoc) != nullptr;
}

BOOL EditTrackProperties(CBaseDocument* pDoc, CView* pSender, CWnd* pParent)
{
    CTrack* pTrack = CurrentTrack(pDoc);
    if (!pTrack)
        return FALSE;
    CTrackPropsValues values = ReadTrackPropsValues(pTrack);
    CTrackPropsDlg dialog(pDoc, pTrack, values, pParent);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // Cancelling returns before this, so the track stays untouched.
    CTrackOperations(pDoc).ApplyTrackProps(pTrack, values, pSender);
    return TRUE;
}
