/*
 * Reads and changes one on/off property on a group of tracks; HasFlag and SetFlag map a switch to
 * its property. The menu path counts the current track as well as those selected by number and
 * brings them all to one common state. The script path takes only those selected by number, can
 * flip each by itself, and notifies the views only after a change.
 */
#include "commands/TrackSwitches.h"

#include <algorithm>
#include <vector>

#include "commands/TrackProperties.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "model/Seq.h"
#include "model/Track.h"

namespace {

// The tracks selected by number in the document's selection, ascending.
std::vector<CTrack*> TracksSelectedByNumber(CBaseDocument* pDoc)
{
    std::vector<CTrack*> tracks;
    for (int nTrack : GetTracksSelectedByNumber(pDoc->GetCommandSelection()))
        tracks.push_back(pDoc->GetSeq()->GetTrack(nTrack));
    return tracks;
}

// The tracks a switch counts: those selected by number and the current track, once each.
std::vector<CTrack*> CountedTracks(CBaseDocument* pDoc, ETrackSwitch which)
{
    std::vector<CTrack*> tracks;
    if (!pDoc || !pDoc->GetSeq())
        return tracks;
    CDict<int, CTrack*>& all = pDoc->GetSeq()->GetTrackDict();
    std::vector<CTrack*> selected = TracksSelectedByNumber(pDoc);
    // Walking the song's tracks rather than the selection lists a track once even when it is both
    // current and selected.
    for (int i = 0; i < all.GetCount(); ++i) {
        CTrack* pTrack = all.GetAt(i);
        const bool bCounts = pTrack->GetNumber() == pDoc->GetCurrentItem()
                             || std::find(selected.begin(), selected.end(), pTrack) != selected.end();
        if (bCounts && !(which == ETrackSwitch::kAutomationArm && pTrack->IsBusTrack()))
            tracks.push_back(pTrack);
    }
    return tracks;
}

// Callers compare the result with another BOOL by !=, so the mute bit is reduced to 0 or 1 instead
// of being returned as it is.
BOOL HasFlag(CTrack* pTrack, ETrackSwitch which)
{
    CTrackProps& props = pTrack->GetProps();
    switch (which) {
    case ETrackSwitch::kMute: return (props.GetFlags() & CTrackProps::kMute) != 0;
    case ETrackSwitch::kArchive: return props.IsArchived();
    case ETrackSwitch::kSolo: return props.IsSolo();
    case ETrackSwitch::kRecordArm: return props.GetRecordArm();
    case ETrackSwitch::kAutomationArm: return props.IsAutomationArmed();
    }
    return FALSE;
}

void SetFlag(CTrack* pTrack, ETrackSwitch which, BOOL bOn)
{
    CTrackProps& props = pTrack->GetProps();
    switch (which) {
    case ETrackSwitch::kMute: pTrack->SetMute(bOn); break;
    case ETrackSwitch::kArchive: props.SetArchived(bOn); break;
    case ETrackSwitch::kSolo: props.SetSolo(bOn); break;
    case ETrackSwitch::kRecordArm: props.SetRecordArm(bOn); break;
    case ETrackSwitch::kAutomationArm: props.SetAutomationArm(bOn); break;
    }
}

BOOL SetFlagOfSelectedTracks(CBaseDocument* pDoc, ETrackSwitch which, int nValue)
{
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    if (!pSelection || !pSelection->HasSelection())
        return FALSE;
    BOOL bChanged = FALSE;
    for (CTrack* pTrack : TracksSelectedByNumber(pDoc)) {
        const BOOL bNow = HasFlag(pTrack, which);
        // For one track on and one off, -1 gives off and on, 0 gives on and on, and 1 gives off
        // and off.
        const BOOL bNew = nValue == -1 ? !bNow : nValue == 0;
        if (bNew != bNow) {
            SetFlag(pTrack, which, bNew);
            bChanged = TRUE;
        }
    }
    if (bChanged)
        pDoc->NotifyViews(nullptr, CBaseDocument::kHintRedraw, CBaseDocument::NumberHint(-1));
    return bChanged;
}

}  // namespace

BOOL AreSelectedTracksSet(CBaseDocument* pDoc, ETrackSwitch which)
{
    const std::vector<CTrack*> tracks = CountedTracks(pDoc, which);
    // Without this the loop below would report TRUE for no tracks.
    if (tracks.empty())
        return FALSE;
    for (CTrack* pTrack : tracks)
        if (!HasFlag(pTrack, which))
            return FALSE;
    return TRUE;
}

void ToggleSelectedTracks(CBaseDocument* pDoc, ETrackSwitch which)
{
    // Fixed before the loop, since each SetFlag can change the answer. With one muted and one
    // unmuted track it is TRUE and both end muted; the next call finds both set and clears them.
    const BOOL bOn = !AreSelectedTracksSet(pDoc, which);
    const std::vector<CTrack*> tracks = CountedTracks(pDoc, which);
    for (CTrack* pTrack : tracks) {
        // Has to be taken before SetFlag overwrites the old state.
        const BOOL bChanged = HasFlag(pTrack, which) != bOn;
        SetFlag(pTrack, which, bOn);
        if (which == ETrackSwitch::kArchive && bChanged)
            pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps,
                              CBaseDocument::NumberHint(pTrack->GetNumber()));
    }
    // One hint covers all tracks here, sent even when no flag changed. The null test is needed
    // because a null pDoc reaches this line with an empty list.
    if (which != ETrackSwitch::kArchive && pDoc)
        pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps, CBaseDocument::NumberHint(-1));
}

BOOL CanToggleSelectedTracks(CBaseDocument* pDoc, ETrackSwitch which)
{
    if (!pDoc || !CanRunTrackCommand(pDoc->GetCommandSelection()))
        return FALSE;
    // Mute and solo stay available during playback; the other switches go on to the transport
    // test.
    if (which == ETrackSwitch::kMute || which == ETrackSwitch::kSolo)
        return TRUE;
    IEditTransport* pTransport = GetEditTransport();
    return !(pTransport && pTransport->IsPlaying());
}

BOOL SetSoloOfSelectedTracks(CBaseDocument* pDoc, int nValue)
{
    return SetFlagOfSelectedTracks(pDoc, ETrackSwitch::kSolo, nValue);
}

BOOL SetArmOfSelectedTracks(CBaseDocument* pDoc, int nValue)
{
    return SetFlagOfSelectedTracks(pDoc, ETrackSwitch::kRecordArm, nValue);
}
