/*
 * Edits the loop data, window and slice markers of one audio clip as undoable commands. The public
 * functions put the values of their edit in a record and pass it to RunLoopRemix, which runs a
 * CCmdLoopRemix and files it in the document's undo list. The command duplicates the clip in
 * Prepare and lets DoIt change that duplicate according to the kind, with a CPauseEngine guard
 * held around running, undoing and redoing. The toggle and pitch shift functions near the end
 * repeat such edits over the selected audio clips, so each edited clip gets an undo entry of its
 * own.
 */
#include "commands/LoopRemix.h"

#include <cmath>
#include <new>
#include <vector>

#include "commands/resources.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoData.h"
#include "editing/UndoList.h"
#include "foundation/ResString.h"
#include "model/Clip.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "platform/base/MessageBox.h"

namespace {

// Looping and stretching slice at these divisions and sensitivities when they start.
constexpr int kLoopingResolution = 4;
constexpr int kStretchingResolution = 0;
constexpr int kStartSensitivity = 90;
// Used in place of kStartSensitivity when the properties turn looping on; stretching turned on
// there still starts at 90.
constexpr int kPropertiesLoopingSensitivity = 80;
// What a clip's measured span may give for looping to start from the document's command.
constexpr DWORD kMinLoopBeats = 1;
// Both ends of the beat and tempo ranges are allowed: 256 beats pass and 257 do not.
constexpr DWORD kMaxLoopBeats = 256;
constexpr double kMinLoopTempo = 10.0;
constexpr double kMaxLoopTempo = 250.0;

// The three loop states kept in two flags: looping (stretch and loop flags) and stretching
// (loop flag alone).
bool IsLooping(CStream* pStream)
{
    return pStream->IsLoopStretched() != FALSE;
}

bool IsStretching(CStream* pStream)
{
    // The two modes exclude each other: a clip with the stretch flag counts as looping, whatever
    // its loop flag says.
    return pStream->IsLoopEnabled() && !pStream->IsLoopStretched();
}

// The argument must not be null; callers test it, or know from the clip's flags that it loops.
void StopLooping(CStreamLoopRemix* pRemix)
{
    pRemix->DisableStretch();
}

// Ends either mode.
void StopStretching(CStream* pStream)
{
    CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
    if (!pRemix)
        return;
    // The modes end through different calls, so the current one is looked up first; a clip in
    // neither mode takes the DisableLoop path.
    if (IsLooping(pStream))
        pRemix->DisableStretch();
    else
        pRemix->DisableLoop();
}

void Reslice(CStreamLoopRemix* pRemix, int nResolution, int nSensitivity)
{
    // Both settings are stored before the rebuild, so that the new slices follow them.
    pRemix->m_nSliceDivision = nResolution;
    pRemix->m_nSensitivity = nSensitivity;
    pRemix->GetMarkers().RebuildSlices();
}

// The shared start of both modes: the audio cut to the window, the loop data made with no
// transients; null when the data cannot be made.
CStreamLoopRemix* PrepareLoop(CStream* pStream)
{
    // The trim comes before the loop data, and it stays in place even when null is returned.
    pStream->ApplyClipTrim();
    CStreamLoopRemix* pRemix = pStream->EnsureLoopRemix();
    if (pRemix)
        pRemix->m_transients.clear();
    return pRemix;
}

// The audio events take the loop settings again, so that playback follows them.
void RebuildLoop(CStream* pStream)
{
    if (CStreamLoopRemix* pRemix = pStream->GetLoopRemix())
        pRemix->ApplyToAudioEvents();
}

// The record holds times as plain tick counts while the stream's setters take a CXTime; this makes
// one on the clip's own time base.
CXTime UTicks(CStream* pStream, LONGLONG nUTicks)
{
    CXTime time(pStream->GetTimeBase(), 0);
    time.SetUTicks(nUTicks);
    return time;
}

// Picks the text shown for the edit. Crop and length share one name, and kinds without their own,
// such as beats, tempo or slicing, get the general properties name.
UINT NameOf(ELoopRemixKind kind)
{
    switch (kind) {
    case ELoopRemixKind::kAddMarker: return IDS_ADD_SLICE_MARKER_NAME;
    case ELoopRemixKind::kEraseMarker: return IDS_ERASE_SLICE_MARKER_NAME;
    case ELoopRemixKind::kDisableMarker: return IDS_DISABLE_SLICE_MARKER_NAME;
    case ELoopRemixKind::kEnableMarker: return IDS_ENABLE_SLICE_MARKER_NAME;
    case ELoopRemixKind::kMoveMarker: return IDS_MOVE_SLICE_MARKER_NAME;
    case ELoopRemixKind::kResetMarkers: return IDS_DEFAULT_AUTO_MARKERS_NAME;
    case ELoopRemixKind::kCrop:
    case ELoopRemixKind::kLength: return IDS_CROP_CLIP_NAME;
    case ELoopRemixKind::kLooping: return IDS_CLIP_LOOPING_NAME;
    case ELoopRemixKind::kStretching: return IDS_CLIP_STRETCHING_NAME;
    case ELoopRemixKind::kFollowPitch: return IDS_CLIP_TRANSPOSING_NAME;
    default: return IDS_TESSIK_PROPERTIES_NAME;
    }
}

// Runs the edit and files it; with bFollowUp the clip alone is selected afterwards.
BOOL RunLoopRemix(CStream* pStream, ELoopRemixKind kind, const CLoopRemixRecord& record, CBaseDocument* pDoc,
                  bool bFollowUp)
{
    // A clip without audio events is turned away before a command is made, so nothing reaches the
    // undo list.
    if (!pStream || !pDoc || pStream->GetAudioEventCount() == 0)
        return FALSE;
    auto* pCommand = new (std::nothrow) CCmdLoopRemix(kind, record);
    if (!pCommand)
        return FALSE;
    // Until Add succeeds the command belongs to this function, so a failure at any of the three
    // steps deletes it. The order matters: a command that did not run to its end must not be
    // filed.
    if (!pCommand->Run(pStream, pDoc) || !pCommand->IsDone() || !pDoc->GetUndoList().Add(pCommand)) {
        delete pCommand;
        return FALSE;
    }
    if (bFollowUp) {
        // With another kind of selection the clip is not selected, but the change is still
        // announced.
        if (auto* pSelection = dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection())) {
            if (pSelection->HasSelection())
                pSelection->Clear();
            pSelection->SelectWholeStream(pStream);
        }
        pDoc->NotifySelectionChanged();
    }
    return TRUE;
}

// Callers pass -1 for the index or time that their kind of edit does not read.
BOOL RunMarkerEdit(CStream* pStream, ELoopRemixKind kind, int nIndex, LONGLONG nTime, CBaseDocument* pDoc)
{
    CLoopRemixRecord record;
    record.nMarkerIndex = nIndex;
    record.nTime = nTime;
    return RunLoopRemix(pStream, kind, record, pDoc, true);
}

// The audio clips the selection holds and counts as selected, in its order; taken before any
// is edited, since each edit swaps clips in and out of the song.
std::vector<CStream*> SelectedAudioClips(CBaseDocument* pDoc)
{
    std::vector<CStream*> clips;
    // Without a document, or with another kind of selection, the list comes back empty, so callers
    // need no test of their own.
    auto* pSelection = pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
    for (int i = 0; pSelection && i < pSelection->GetEvtSelCount(); ++i) {
        CStream* pStream = pSelection->GetSelectedStream(i);
        if (pStream->GetAudioEventCount() > 0 && pSelection->IsStreamSelected(pStream))
            clips.push_back(pStream);
    }
    return clips;
}

}  // namespace

CCmdLoopRemix::CCmdLoopRemix(ELoopRemixKind kind, const CLoopRemixRecord& record) : m_kind(kind), m_record(record)
{
}

CString CCmdLoopRemix::GetName()
{
    return LoadResString(nullptr, NameOf(m_kind));
}

BOOL CCmdLoopRemix::Undo()
{
    // The guard is built before the undo and lasts until return, so it also covers the rebuild
    // below.
    CPauseEngine guard(m_pStream ? m_pStream->GetSeq() : nullptr);
    const BOOL bUndone = CCommand::Undo();
    // The audio events take the loop settings again only after the clip's data has really been put
    // back; a failed undo leaves them alone.
    if (bUndone && m_pStream)
        RebuildLoop(m_pStream);
    return bUndone;
}

BOOL CCmdLoopRemix::Redo()
{
    // Same order as in Undo: guard, step, then the rebuild under the guard.
    CPauseEngine guard(m_pStream ? m_pStream->GetSeq() : nullptr);
    const BOOL bRedone = CCommand::Redo();
    if (bRedone && m_pStream)
        RebuildLoop(m_pStream);
    return bRedone;
}

BOOL CCmdLoopRemix::Run(CStream* pStream, CBaseDocument* pDoc)
{
    // Kept in the command, since Prepare duplicates this clip and Undo and Redo rebuild its loop
    // later.
    m_pStream = pStream;
    if (!pStream || !pDoc)
        return FALSE;
    CPauseEngine guard(pDoc->GetSeq());
    // The selection is passed on because Execute takes one; this class's Prepare and DoIt ignore
    // it and work on the stored clip.
    return Execute(pDoc->GetCommandSelection());
}

BOOL CCmdLoopRemix::Prepare(CSelection*, CDuperSwapper* pUndoData)
{
    // The clips linked to this one are duplicated with it; m_pDuplicate receives the one that DoIt
    // edits. A failure here fails the command.
    return m_pStream && pUndoData->DuplicateLinkedStreams(m_pStream, &m_pDuplicate);
}

void CCmdLoopRemix::DoMarkers(CStreamLoopRemix* pRemix)
{
    // An index outside the list changes no marker; the slices are recomputed all the same.
    CStreamLoopRemix::CLoopMarkerManager& markers = pRemix->GetMarkers();
    const int nIndex = m_record.nMarkerIndex;
    switch (m_kind) {
    case ELoopRemixKind::kAddMarker:
        markers.AddMarker(CStreamLoopRemix::kUserMarker, m_record.nTime, FALSE, FALSE, -1);
        break;
    case ELoopRemixKind::kEraseMarker: markers.RemoveMarker(nIndex); break;
    case ELoopRemixKind::kDisableMarker: markers.SetMarkerDisabled(nIndex, TRUE); break;
    case ELoopRemixKind::kEnableMarker: markers.SetMarkerDisabled(nIndex, FALSE); break;
    case ELoopRemixKind::kMoveMarker: markers.MoveMarker(nIndex, m_record.nTime); break;
    // DoIt sends only marker kinds here, so this branch serves kResetMarkers alone.
    default: markers.PurgeEdits(); break;
    }
    markers.RebuildSlices();
}

// Turns looping on or off. Turning it on goes in a fixed order: end stretching, trim, measure,
// enable, slice, then bring the fades in line.
void CCmdLoopRemix::SetLooping(CStream* pStream)
{
    if (!m_record.bLooping) {
        // A clip without loop data has nothing to stop, but its fades are still synced below.
        if (CStreamLoopRemix* pRemix = pStream->GetLoopRemix())
            StopLooping(pRemix);
        pStream->SyncFadesFromClip(true);
        return;
    }
    // Stretching is ended first, because the two modes share the loop flag and a clip can be in
    // only one.
    if (IsStretching(pStream))
        StopStretching(pStream);
    CStreamLoopRemix* pRemix = PrepareLoop(pStream);
    if (!pRemix)
        return;
    // Fills the record's beats and tempo from the clip as it is after the trim, so the values the
    // caller left there do not count. EnableStretch then uses the measured beats.
    pStream->ComputeLoopSpan(m_record.nBeats, m_record.dSourceTempo, 0);
    pRemix->EnableStretch(m_record.nBeats);
    Reslice(pRemix, kLoopingResolution, kStartSensitivity);
    pStream->SyncFadesFromClip(true);
}

// The counterpart of SetLooping. It measures in the same way but hands the source tempo, not the
// beat count, to the loop data.
void CCmdLoopRemix::SetStretching(CStream* pStream)
{
    if (!m_record.bStretching) {
        StopStretching(pStream);
        pStream->SyncFadesFromClip(true);
        return;
    }
    // Looping must end before the loop flag alone can stand for stretching.
    if (IsLooping(pStream))
        StopLooping(pStream->GetLoopRemix());
    CStreamLoopRemix* pRemix = PrepareLoop(pStream);
    if (!pRemix)
        return;
    // The last argument is 1 here and 0 for looping; the measured tempo goes into the record for
    // EnableLoop.
    pStream->ComputeLoopSpan(m_record.nBeats, m_record.dSourceTempo, 1);
    pRemix->EnableLoop(m_record.dSourceTempo);
    Reslice(pRemix, kStretchingResolution, kStartSensitivity);
    pStream->SyncFadesFromClip(true);
}

// Brings the clip to the state the record describes: first the old mode ends, then the wanted one
// starts, then the loop settings are stored, and last come the name, color and window.
// bModeChanged and bRescaled remember whether an earlier step set the clip's length, which decides
// if the record's length is used.
void CCmdLoopRemix::ApplyAllProperties(CStream* pStream)
{
    bool bModeChanged = false;
    // A clip that loops already passes these tests untouched when the record has both flags set,
    // since looping stands for both flags.
    if (!m_record.bLooping && IsLooping(pStream)) {
        StopLooping(pStream->GetLoopRemix());
        bModeChanged = true;
    } else if (!m_record.bStretching && (IsLooping(pStream) || IsStretching(pStream))) {
        StopStretching(pStream);
        bModeChanged = true;
    } else if (m_record.bLooping && IsStretching(pStream)) {
        StopStretching(pStream);
        bModeChanged = true;
    }
    // Looping is tested before stretching, so a record with both flags set starts looping.
    if (m_record.bLooping && !IsLooping(pStream)) {
        if (CStreamLoopRemix* pRemix = PrepareLoop(pStream)) {
            // The beats come from the record here, not from a new measurement as in SetLooping.
            pRemix->EnableStretch(m_record.nBeats);
            Reslice(pRemix, kLoopingResolution, kPropertiesLoopingSensitivity);
        }
        bModeChanged = true;
    } else if (m_record.bStretching && !IsLooping(pStream) && !IsStretching(pStream)) {
        if (CStreamLoopRemix* pRemix = PrepareLoop(pStream)) {
            pRemix->EnableLoop(m_record.dSourceTempo);
            Reslice(pRemix, kStretchingResolution, kStartSensitivity);
        }
        bModeChanged = true;
    }
    bool bRescaled = false;
    CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
    // Pitch, beats and tempo are stored only while a mode is on; otherwise the record's values for
    // them are passed over.
    if (pRemix && (IsLooping(pStream) || IsStretching(pStream))) {
        pRemix->m_bTransposable = m_record.bFollowPitch;
        pRemix->m_nRefPitch = m_record.nRefPitch;
        // A mode started just above already took the record's beats, so SetBeats is for a clip
        // that was looping before and whose count differs: 8 against 8 leaves the length to the
        // record.
        if (pRemix->m_nBeats != m_record.nBeats && !bModeChanged && IsLooping(pStream)) {
            pRemix->SetBeats(m_record.nBeats, m_record.dSourceTempo);
            bRescaled = true;
        }
        // The same rule for stretching, with the tempo in place of the beats.
        if (pRemix->m_dOrigBPM != m_record.dSourceTempo && !bModeChanged && IsStretching(pStream)) {
            pRemix->SetOrigBPM(m_record.dSourceTempo);
            bRescaled = true;
        }
        pRemix->m_dPitchRatio = m_record.dPitch;
        // Rebuilt once, after all the settings are stored.
        pRemix->GetMarkers().RebuildSlices();
    }
    pStream->SetName(m_record.strName);
    pStream->SetClipColor(m_record.color);
    // Applied in either case, unlike the length and anchor below.
    pStream->SetOwnStart(UTicks(pStream, m_record.nWindowStart));
    // A new mode or tempo gave the clip its own length: the record's would undo it.
    if (!bModeChanged && !bRescaled) {
        pStream->SetLength(UTicks(pStream, m_record.nLength));
        // GetClip hands out a reference that must be given back with Release, and it may return
        // null.
        if (IClip* pClip = pStream->GetClip()) {
            pClip->SetAnchorOffset(m_record.nClipValue);
            pClip->Release();
        }
    }
    pStream->SyncFadesFromClip(true);
}

BOOL CCmdLoopRemix::DoIt(CSelection*)
{
    CStream* pStream = m_pDuplicate;
    // Edits go to the duplicate that Prepare made; without one there is nothing to change and the
    // command fails.
    if (!pStream)
        return FALSE;
    // Read once for the kinds that need existing loop data. The looping, stretching and properties
    // edits look it up for themselves, since they may create it.
    CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
    switch (m_kind) {
    case ELoopRemixKind::kAddMarker:
    case ELoopRemixKind::kEraseMarker:
    case ELoopRemixKind::kDisableMarker:
    case ELoopRemixKind::kEnableMarker:
    case ELoopRemixKind::kMoveMarker:
    case ELoopRemixKind::kResetMarkers:
        // A marker edit on a clip without loop data changes nothing, yet the command still counts
        // as done.
        if (pRemix)
            DoMarkers(pRemix);
        break;
    case ELoopRemixKind::kCrop:
        // For a crop the record's nTime holds the new offset, not a marker time.
        pStream->SetOffset(UTicks(pStream, m_record.nTime));
        pStream->SetLength(UTicks(pStream, m_record.nLength));
        break;
    case ELoopRemixKind::kLength:
        pStream->SetLength(UTicks(pStream, m_record.nLength));
        break;
    case ELoopRemixKind::kLooping:
        SetLooping(pStream);
        break;
    case ELoopRemixKind::kStretching:
        SetStretching(pStream);
        break;
    case ELoopRemixKind::kAllProperties:
        ApplyAllProperties(pStream);
        break;
    default:
        // The remaining kinds only alter loop data that exists; they do not create it.
        if (!pRemix)
            break;
        if (m_kind == ELoopRemixKind::kFollowPitch)
            pRemix->m_bTransposable = m_record.bFollowPitch;
        else if (m_kind == ELoopRemixKind::kBeats)
            pRemix->SetBeats(m_record.nBeats, m_record.dSourceTempo);
        else if (m_kind == ELoopRemixKind::kRootPitch)
            pRemix->m_nRefPitch = m_record.nRefPitch;
        else if (m_kind == ELoopRemixKind::kTempo)
            pRemix->SetOrigBPM(m_record.dSourceTempo);
        else if (m_kind == ELoopRemixKind::kPitch)
            pRemix->m_dPitchRatio = m_record.dPitch;
        // Slicing stores and rebuilds in one step. Follow pitch, root pitch and pitch were written
        // straight into members, so the audio events must be given the settings again; beats and
        // tempo went through setters and get no rebuild here.
        if (m_kind == ELoopRemixKind::kSlicing)
            Reslice(pRemix, m_record.nSliceResolution, m_record.nSensitivity);
        else if (m_kind == ELoopRemixKind::kFollowPitch || m_kind == ELoopRemixKind::kRootPitch ||
                 m_kind == ELoopRemixKind::kPitch)
            RebuildLoop(pStream);
        break;
    }
    return TRUE;
}

BOOL AddTessikSliceMarker(CStream* pStream, LONGLONG nTime, CBaseDocument* pDoc)
{
    // A new marker has no index yet, so only the time counts.
    return RunMarkerEdit(pStream, ELoopRemixKind::kAddMarker, -1, nTime, pDoc);
}

BOOL EraseTessikSliceMarker(CStream* pStream, int nIndex, CBaseDocument* pDoc)
{
    return RunMarkerEdit(pStream, ELoopRemixKind::kEraseMarker, nIndex, -1, pDoc);
}

BOOL DisableTessikSliceMarker(CStream* pStream, int nIndex, CBaseDocument* pDoc)
{
    return RunMarkerEdit(pStream, ELoopRemixKind::kDisableMarker, nIndex, -1, pDoc);
}

BOOL EnableTessikSliceMarker(CStream* pStream, int nIndex, CBaseDocument* pDoc)
{
    return RunMarkerEdit(pStream, ELoopRemixKind::kEnableMarker, nIndex, -1, pDoc);
}

BOOL MoveTessikSliceMarker(CStream* pStream, int nIndex, LONGLONG nTime, CBaseDocument* pDoc)
{
    return RunMarkerEdit(pStream, ELoopRemixKind::kMoveMarker, nIndex, nTime, pDoc);
}

BOOL ResetTessikSliceMarkers(CStream* pStream, CBaseDocument* pDoc)
{
    return RunMarkerEdit(pStream, ELoopRemixKind::kResetMarkers, -1, -1, pDoc);
}

BOOL CropTessikClip(CStream* pStream, LONGLONG nOffset, LONGLONG nLength, CBaseDocument* pDoc)
{
    CLoopRemixRecord record;
    // The offset travels in nTime, where the crop case of DoIt reads it.
    record.nTime = nOffset;
    record.nLength = nLength;
    return RunLoopRemix(pStream, ELoopRemixKind::kCrop, record, pDoc, true);
}

BOOL SetTessikClipLength(CStream* pStream, LONGLONG nLength, CBaseDocument* pDoc)
{
    CLoopRemixRecord record;
    record.nLength = nLength;
    return RunLoopRemix(pStream, ELoopRemixKind::kLength, record, pDoc, true);
}

// With bReselect FALSE the selection stays as it is, which lets ToggleTessikClipLooping edit
// several clips and select once at the end.
BOOL SetTessikClipLooping(CStream* pStream, BOOL bOn, CBaseDocument* pDoc, BOOL bReselect)
{
    // Beats and tempo stay unset, because SetLooping measures them itself.
    CLoopRemixRecord record;
    record.bLooping = bOn;
    return RunLoopRemix(pStream, ELoopRemixKind::kLooping, record, pDoc, bReselect != FALSE);
}

BOOL SetTessikClipStretching(CStream* pStream, BOOL bOn, CBaseDocument* pDoc)
{
    CLoopRemixRecord record;
    record.bStretching = bOn;
    return RunLoopRemix(pStream, ELoopRemixKind::kStretching, record, pDoc, true);
}

BOOL SetTessikClipFollowPitch(CStream* pStream, BOOL bFollow, CBaseDocument* pDoc)
{
    CLoopRemixRecord record;
    record.bFollowPitch = bFollow;
    // The selection is left alone here, as it is for root pitch and pitch.
    return RunLoopRemix(pStream, ELoopRemixKind::kFollowPitch, record, pDoc, false);
}

BOOL SetTessikClipBeats(CStream* pStream, DWORD nBeats, double dTempo, CBaseDocument* pDoc)
{
    CLoopRemixRecord record;
    // SetBeats takes the tempo along with the count, so both go into the record.
    record.nBeats = nBeats;
    record.dSourceTempo = dTempo;
    return RunLoopRemix(pStream, ELoopRemixKind::kBeats, record, pDoc, true);
}

BOOL SetTessikClipRootPitch(CStream* pStream, int nPitch, CBaseDocument* pDoc)
{
    CLoopRemixRecord record;
    record.nRefPitch = nPitch;
    return RunLoopRemix(pStream, ELoopRemixKind::kRootPitch, record, pDoc, false);
}

BOOL SetTessikClipTempo(CStream* pStream, double dTempo, CBaseDocument* pDoc)
{
    CLoopRemixRecord record;
    record.dSourceTempo = dTempo;
    return RunLoopRemix(pStream, ELoopRemixKind::kTempo, record, pDoc, true);
}

// dRatio is a factor and not a number of half steps: 2.0 is an octave up.
BOOL SetTessikClipPitch(CStream* pStream, double dRatio, CBaseDocument* pDoc)
{
    CLoopRemixRecord record;
    record.dPitch = dRatio;
    return RunLoopRemix(pStream, ELoopRemixKind::kPitch, record, pDoc, false);
}

BOOL SetTessikClipSlicing(CStream* pStream, int nResolution, int nSensitivity, CBaseDocument* pDoc)
{
    CLoopRemixRecord record;
    record.nSliceResolution = nResolution;
    record.nSensitivity = nSensitivity;
    return RunLoopRemix(pStream, ELoopRemixKind::kSlicing, record, pDoc, true);
}

// The record must be filled completely, since its name, color and window start are written to the
// clip whatever else changed.
BOOL ApplyTessikClipProperties(CStream* pStream, const CLoopRemixRecord& record, CBaseDocument* pDoc)
{
    return RunLoopRemix(pStream, ELoopRemixKind::kAllProperties, record, pDoc, true);
}

void ToggleTessikClipLooping(CBaseDocument* pDoc)
{
    // The list is a copy taken up front, because every edit below can alter what the selection
    // holds.
    const std::vector<CStream*> clips = SelectedAudioClips(pDoc);
    for (CStream* pStream : clips) {
        // Each clip flips by its own state, so a mixed selection stays mixed, the other way round.
        if (IsLooping(pStream)) {
            SetTessikClipLooping(pStream, FALSE, pDoc, FALSE);
            continue;
        }
        DWORD nBeats = 0;
        double dTempo = 0.0;
        // A trial measurement into locals, so that a clip out of range is refused before any
        // command is made. SetLooping measures again on the duplicate.
        pStream->ComputeLoopSpan(nBeats, dTempo, 0);
        // A refused clip gets its message and the loop goes on with the next. The tempo is tested
        // only when the beats fit, so a clip causes at most one message.
        if (nBeats < kMinLoopBeats || nBeats > kMaxLoopBeats) {
            CString strText;
            strText.Format(LoadResString(nullptr, IDS_LOOP_BEATS_OUT_OF_RANGE), static_cast<long>(nBeats),
                           static_cast<int>(kMinLoopBeats), static_cast<int>(kMaxLoopBeats));
            AfxMessageBox(strText, MB_OK, 0);
        } else if (dTempo < kMinLoopTempo || dTempo > kMaxLoopTempo) {
            AfxMessageBox(LoadResString(nullptr, IDS_LOOP_TEMPO_OUT_OF_RANGE), MB_OK, 0);
        } else {
            SetTessikClipLooping(pStream, TRUE, pDoc, FALSE);
        }
    }
    // The empty test comes first and also covers a null document, which gives an empty list.
    auto* pSelection = clips.empty() ? nullptr : dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection());
    if (!pSelection)
        return;
    if (!pSelection->IsEventSelectionEmpty())
        pSelection->Clear();
    // Only the last clip of the list ends up selected, even when several were toggled.
    pSelection->SelectWholeStream(clips.back());
    pDoc->NotifySelectionChanged();
}

void ShiftTessikClipPitch(CBaseDocument* pDoc, bool bUp)
{
    // One equal-tempered half step, about 1.0595; twelve steps up take a ratio of 1.0 to 2.0.
    const double dHalfStep = std::pow(2.0, 1.0 / 12.0);
    for (CStream* pStream : SelectedAudioClips(pDoc)) {
        CStreamLoopRemix* pRemix = pStream->GetLoopRemix();
        // Clips that are only stretching are skipped along with those that have no loop data.
        if (!pRemix || !IsLooping(pStream))
            continue;
        // Up multiplies and down divides by the same factor, so a step up and a step down cancel
        // out apart from rounding.
        const double dRatio = bUp ? pRemix->m_dPitchRatio * dHalfStep : pRemix->m_dPitchRatio / dHalfStep;
        SetTessikClipPitch(pStream, dRatio, pDoc);
    }
}

// Uses the same test as the commands above, so it is true exactly when they have a clip to look
// at; a null document gives false.
bool HasSelectedAudioClip(CBaseDocument* pDoc)
{
    return !SelectedAudioClips(pDoc).empty();
}
