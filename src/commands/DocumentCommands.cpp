/*
 * Ties command ids to the code that runs them and the rule that enables them. A constant table
 * gives, per row, a first and last id, a handler that may be null, and an update function that
 * fills in enabling, check mark or text. Many handlers create a command object and hand it to the
 * document's runner; the selection handlers change the selection directly and then tell the views.
 * Song and selection are looked up from the context on each call, and the predicates near the end
 * are shared by the update functions. Select-by-time and script files work only after their hooks
 * have been set.
 */
#include "commands/DocumentCommands.h"

#include <algorithm>

#include "audio/AudEventSniffer.h"
#include "automation/Z9Device.h"
#include "commands/ApplyEffects.h"
#include "commands/AudEqualisers.h"
#include "commands/AudFades.h"
#include "commands/AudJoinEvents.h"
#include "commands/AudLevelCommands.h"
#include "commands/AudMixdown.h"
#include "commands/AudExtractTiming.h"
#include "commands/AudPitchDetect.h"
#include "commands/AudRemoveSilence.h"
#include "commands/AudioDataRewrite.h"
#include "commands/AudioFileToTrack.h"
#include "commands/BounceToClips.h"
#include "commands/Copy.h"
#include "commands/CreateClips.h"
#include "commands/CutOrDelete.h"
#include "commands/DragDrop.h"
#include "commands/FitImprovisation.h"
#include "commands/FitToTime.h"
#include "commands/GrooveQuantize.h"
#include "commands/InsertControllers.h"
#include "commands/InsertTime.h"
#include "commands/Length.h"
#include "commands/LoopRemix.h"
#include "commands/MidiToShapes.h"
#include "commands/Paste.h"
#include "commands/Quantize.h"
#include "commands/Retrograde.h"
#include "commands/SharedHelpers.h"
#include "commands/Slide.h"
#include "commands/SplitClips.h"
#include "commands/TrackClone.h"
#include "commands/TrackProperties.h"
#include "commands/TrackRenumbering.h"
#include "commands/TrackSort.h"
#include "commands/TrackSwitches.h"
#include "commands/Transpose.h"
#include "commands/UnlinkClips.h"
#include "commands/VelocityScale.h"
#include "editing/ApplyTrimming.h"
#include "editing/BaseDocument.h"
#include "editing/Command.h"
#include "editing/GoToSearch.h"
#include "editing/SearchReplace.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "engine/PatchCache.h"
#include "foundation/XTime.h"
#include "model/DocParams.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "plugins/SoundFontBanks.h"
#include "shell/SeqClipboard.h"
#include "uikit/PropSamples.h"

namespace {

// The hardware mixer's clock: it can be chosen, but no timer plays it, so a song set to it
// does not start.
constexpr int kClockQarvex = 4;

// Null until SetSelectByTimePresenter is called; until then OnSelectByTime returns without
// touching the selection.
SelectByTimePresenter g_pfnSelectByTime = nullptr;
// Null until SetScriptFileRunner is called; until then the menu command does nothing and
// RunNamedScriptFile answers FALSE.
ScriptFileRunner g_pfnRunScriptFile = nullptr;

// Null without a document, and possibly with one, so callers test the result. A non-null selection
// also proves that context.pDoc is set, which several handlers rely on afterwards.
CSelection* SelectionOf(const CDocCommandContext& context)
{
    return context.pDoc ? context.pDoc->GetCommandSelection() : nullptr;
}

// Null when there is no document, no selection, or a selection of another class: dynamic_cast
// passes a null pointer through and gives null on a type mismatch. One test in the caller
// therefore covers all three cases.
CTrkEvtSelection* TrackSelectionOf(const CDocCommandContext& context)
{
    return dynamic_cast<CTrkEvtSelection*>(SelectionOf(context));
}

// As with SelectionOf, a non-null song proves that the document is set, so handlers that have
// tested the song use context.pDoc without a second test.
CSeq* SeqOf(const CDocCommandContext& context)
{
    return context.pDoc ? context.pDoc->GetSeq() : nullptr;
}

// A negative port marks an audio track. An archived track answers false here whatever its port, so
// it falls on the non-audio side in AreNonAudioTracksConcerned.
bool IsAudioTrack(CTrack* pTrack)
{
    return pTrack->GetProps().GetPort() < 0 && !pTrack->GetProps().IsArchived();
}

// The handler pattern: the command runs through the document's runner.
template <class TCommand>
void RunCommand(CDocCommandContext& context, UINT)
{
    // A new command object is made for each run and the pointer is not touched here after the
    // call; from then on it is the runner's concern.
    if (context.pDoc)
        RunDocumentCommand(context.pDoc, new TCommand());
}

// Automated parameters take their values at the now time after an undo or redo moved data
// under them.
void RefreshAutomationAtNow(CSeq* pSeq)
{
    // SeqOf gives null when the document has no song, and OnUndo and OnRedo pass its result
    // straight in.
    if (!pSeq)
        return;
    IDocParamCollection* pParams = GetDocParamCollection(pSeq->GetAudDocument());
    if (!pParams)
        return;
    // The same instant is passed twice, because the now time itself stays where it is and only the
    // data beneath it has changed.
    const LONGLONG rtNow = pSeq->GetNowTime().GetRefTime();
    pParams->OnNowMoved(rtNow, rtNow);
    // The collection came with a reference that is ours, so it is given back once the call is
    // done.
    pParams->Release();
}

void OnSplitClipsAtNow(CDocCommandContext& context, UINT)
{
    // The argument true is what sets this apart from the plain split row, which builds the same
    // command class with its default constructor.
    if (context.pDoc)
        RunDocumentCommand(context.pDoc, new CCmdSplitClips(true));
}

void OnRunScriptFile(CDocCommandContext& context, UINT)
{
    // The menu has no file name to offer, so the runner gets null; RunNamedScriptFile is the way
    // in for callers that have a name.
    if (context.pDoc && g_pfnRunScriptFile)
        g_pfnRunScriptFile(context.pDoc, nullptr);
}

// The number -1 stands in place of a single track's number. The document is not tested here:
// OnTrackProperty has already returned when there is none.
void NotifyAllTracks(CDocCommandContext& context, int nHint)
{
    context.pDoc->NotifyViews(nullptr, nHint, CBaseDocument::NumberHint(-1));
}

// A track property command on the concerned tracks, starting from its fixed value (the dialog
// never shows the tracks' own values); the views hear nHint afterwards whether or not the
// command ran.
template <class TCommand, int nStart, int nHint>
void OnTrackProperty(CDocCommandContext& context, UINT)
{
    if (!context.pDoc)
        return;
    auto* pCommand = new TCommand(-1);
    // The start value must be in place before the command runs, because the run is what shows the
    // dialog. Channel, bank and patch start from -1 in the table, the other properties from 0.
    pCommand->SetValue(nStart);
    RunDocumentCommand(context.pDoc, pCommand);
    // A hint of 0 means no notification from here. The Time+ row uses it, and so does
    // OnTrackOffset, which sends its own notification for each track.
    if (nHint != 0)
        NotifyAllTracks(context, nHint);
}

// Key+ and Vel+ change what the outputs play: every track's settings go to the engine again,
// also after a cancelled dialog, so that the outputs never lag behind the tracks.
template <class TCommand>
void OnTrackOffset(CDocCommandContext& context, UINT nId)
{
    // Runs the command with start value 0 and hint 0, so the views are not told twice. The null
    // tests come afterwards because OnTrackProperty makes its own document test.
    OnTrackProperty<TCommand, 0, 0>(context, nId);
    if (!context.pDoc || !context.pTracks)
        return;
    // Goes through the whole track list, not just the tracks the command concerned, because the
    // command does not report which ones it changed.
    for (int i = 0; i < context.pTracks->GetCount(); ++i) {
        CTrack* pTrack = context.pTracks->GetAt(i);
        SendTrackPatch(pTrack);
        // One notification per track, carrying the track's own number instead of the loop index. A
        // song with three tracks sends three.
        context.pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackProps,
                                  CBaseDocument::NumberHint(pTrack->GetNumber()));
    }
}

// The switch is a template argument, so that each instance is a plain function with the signature
// the table needs and no extra data has to travel with the row.
template <ETrackSwitch which>
void OnToggleTracks(CDocCommandContext& context, UINT)
{
    if (context.pDoc)
        ToggleSelectedTracks(context.pDoc, which);
}

void OnCloneTrack(CDocCommandContext& context, UINT)
{
    // What is cloned is the document's current track, not the selected ones; UpdateCloneTrack
    // enables the item by the same current item.
    if (context.pDoc)
        CloneCurrentTrack(context.pDoc);
}

// Asks for an audio file and imports it at the now time into the current track (0 when there
// is none).
void OnImportAudioFile(CDocCommandContext& context, UINT)
{
    CSeq* pSeq = SeqOf(context);
    // A song implies a document, so pDoc needs no test of its own. The max turns a current item of
    // -1 into track 0, while a current item of 3 stays 3.
    if (pSeq)
        ImportAudioFileToTrack(context.pDoc, std::max(context.pDoc->GetCurrentItem(), 0), pSeq->GetNowTime(), nullptr);
}

// Rewrites the song's audio at its own depth, without the parts of files no event shows.
void OnCompactAudio(CDocCommandContext& context, UINT)
{
    if (CSeq* pSeq = SeqOf(context))
        RewriteSongAudio(context.pDoc, pSeq->GetBitDepth(), FALSE);
}

void OnSortTracks(CDocCommandContext& context, UINT)
{
    if (context.pDoc)
        SortTracks(context.pDoc);
}

void OnUndo(CDocCommandContext& context, UINT)
{
    if (!context.pDoc)
        return;
    context.pDoc->GetUndoList().Undo();
    // Has to follow the undo: the parameters must read the restored data, and before the call they
    // would pick up the values that are about to be replaced.
    RefreshAutomationAtNow(SeqOf(context));
}

void OnRedo(CDocCommandContext& context, UINT)
{
    if (!context.pDoc)
        return;
    context.pDoc->GetUndoList().Redo();
    // Same order as in OnUndo: first the data, then the parameter values at the now time.
    RefreshAutomationAtNow(SeqOf(context));
}

void OnHistory(CDocCommandContext& context, UINT)
{
    if (context.pDoc)
        context.pDoc->GetUndoList().ShowHistory();
}

void OnPaste(CDocCommandContext& context, UINT)
{
    RunPasteCommand(context.pDoc);
}

void UpdateUndo(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // A document is a precondition here, as in the other update functions that use the undo list.
    CUndoList& undo = context.pDoc->GetUndoList();
    update.bEnable = undo.CanUndo() && IsNotRecording(context);
    // The text is supplied even when the item is disabled, so the menu shows the undo list's
    // current wording in both states.
    update.bSetText = true;
    update.strText = undo.GetUndoText();
}

void UpdateRedo(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CUndoList& undo = context.pDoc->GetUndoList();
    update.bEnable = undo.CanRedo() && IsNotRecording(context);
    update.bSetText = true;
    update.strText = undo.GetRedoText();
}

void UpdateHistory(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CUndoList& undo = context.pDoc->GetUndoList();
    // Either direction is enough. After everything has been undone CanUndo is false, but the
    // history can still be shown because redo steps remain.
    update.bEnable = (undo.CanUndo() || undo.CanRedo()) && IsNotRecording(context);
}

void UpdateCopy(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSelection* pSelection = SelectionOf(context);
    // The selection is tested before OffersCopyMaterial receives it. Copy is stricter than Cut and
    // Delete, whose rows ask only that nothing is being recorded.
    update.bEnable = IsNotRecording(context) && pSelection && OffersCopyMaterial(pSelection);
}

void UpdatePaste(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // Depends on the transport and the clipboard alone; neither a selection nor its contents
    // matter for pasting.
    update.bEnable = IsNotRecording(context) && GetSeqClipboard().CanPaste();
}

void UpdateNotRecording(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // The looser of the two common rules: commands under it stay available during playback as long
    // as nothing is being recorded.
    update.bEnable = IsNotRecording(context);
}

void UpdateNotPlaying(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // The stricter common rule, for commands that must wait until the transport stands still. It
    // looks at any playback, including that of another project.
    update.bEnable = IsNotPlaying(context);
}

// The device's wizards configure the device as they go: without it they have nothing to do.
void UpdateDeviceWizard(CDocCommandContext& context, CDocCommandUpdate& update)
{
    update.bEnable = IsNotPlaying(context) && IsZ9DeviceReady();
}

// The song's filter graph, with a reference the caller releases; null when the engine has
// none to offer.
IAudFilterGraph* UsableFilterGraph(const CDocCommandContext& context)
{
    // Each step depends on the one before: no document gives no song, no song gives no audio
    // document, and any of these ends in null without the engine being asked.
    CSeq* pSeq = SeqOf(context);
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (!pAudio || FAILED(pAudio->GetFilterGraph(&pGraph)))
        return nullptr;
    // The reference obtained by GetFilterGraph passes to the caller, which has to release it on
    // every path where the result is not null.
    return pGraph;
}

// The mixdown needs the engine's off-line render, the song's filter graph, and audio to mix:
// audio data or a soft synth of the graph.
void UpdateMixdown(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // Set first, so that the early returns below leave the item disabled.
    update.bEnable = FALSE;
    if (!IsNotPlaying(context) || !CAudChannels::IsOfflineMixdownSupported())
        return;
    // Asked for only after the cheaper tests, and from here on there is a reference to give back.
    IAudFilterGraph* pGraph = UsableFilterGraph(context);
    if (!pGraph)
        return;
    // SeqOf cannot be null at this point, since a graph was obtained through the song. The
    // comparison is with S_OK exactly: another success code such as S_FALSE does not count as a
    // soft synth being there.
    update.bEnable = SeqOf(context)->HasAudioData() || pGraph->GetStatus() == S_OK;
    // Comes after GetStatus, the last use of the graph. The returns above hold no reference, so
    // this single release is enough.
    pGraph->Release();
}

// Importing audio builds the new track's part of the song's filter graph.
void UpdateImportAudio(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // While something plays the graph is not requested at all, and the null that results disables
    // the item just as a missing graph does.
    IAudFilterGraph* pGraph = IsNotPlaying(context) ? UsableFilterGraph(context) : nullptr;
    update.bEnable = pGraph != nullptr;
    // The graph was wanted only to see that it exists; its reference is returned at once.
    if (pGraph)
        pGraph->Release();
}

// The clock source of the song (CSeq's kinds); it cannot change while the song plays.
template <int nKind>
void OnSetClock(CDocCommandContext& context, UINT)
{
    CSeq* pSeq = SeqOf(context);
    // The rule is tested here as well as in UpdateClock, so a call that arrives without a fresh
    // update still cannot change the clock of a song that is playing. Playback of another project
    // does not stand in the way.
    if (!pSeq || !IsNotPlayingThisProject(context))
        return;
    pSeq->SetClock(nKind);
    // The clock is set directly on the song, not through a command object, so the document has to
    // be marked as changed by hand.
    context.pDoc->SetModifiedFlag(TRUE);
}

template <int nKind>
void UpdateClock(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSeq* pSeq = SeqOf(context);
    update.bEnable = IsNotPlayingThisProject(context);
    // The conditional covers the whole && expression, so a missing song gives 0 instead of a
    // check. Since the rows compare the same value with different kinds, at most one of the clock
    // items is checked.
    update.nCheck = pSeq && pSeq->GetClock() == nKind ? 1 : 0;
}

// The metronome's switches and count-in unit: words of the song's metronome record, so they
// are saved with the project.
template <LONG MetronomeInfo::*pWord>
void OnFlipMetronome(CDocCommandContext& context, UINT)
{
    // The template argument is a pointer to a member of the metronome record, so one function body
    // serves all the switches and each table row names the word it flips.
    if (CSeq* pSeq = SeqOf(context)) {
        // Must be a reference: a copy would be flipped and lost, and the song's record would stay
        // as it was.
        LONG& nWord = pSeq->GetMetronome().*pWord;
        // Any value other than 0 counts as on. A stored 1 or 5 both become 0, and 0 becomes 1, so
        // after the first flip the word is 0 or 1.
        nWord = nWord ? 0 : 1;
        context.pDoc->SetModifiedFlag(TRUE);
    }
}

template <LONG MetronomeInfo::*pWord>
void UpdateMetronomeSwitch(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSeq* pSeq = SeqOf(context);
    update.bEnable = IsNotPlaying(context);
    // Tests for non-zero, matching OnFlipMetronome's idea of on, so the check mark and the next
    // flip agree.
    update.nCheck = pSeq && pSeq->GetMetronome().*pWord ? 1 : 0;
}

template <LONG nUnit>
void OnCountInUnit(CDocCommandContext& context, UINT)
{
    if (CSeq* pSeq = SeqOf(context)) {
        // Sets a fixed unit instead of flipping, so choosing the same item twice leaves the same
        // unit. The table uses 0 for measures and 1 for beats.
        pSeq->GetMetronome().nCountInUnit = nUnit;
        context.pDoc->SetModifiedFlag(TRUE);
    }
}

template <LONG nUnit>
void UpdateCountInUnit(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSeq* pSeq = SeqOf(context);
    update.bEnable = IsNotPlaying(context);
    // Compares with the row's own unit, which makes the two count-in items behave like a pair of
    // radio buttons.
    update.nCheck = pSeq && pSeq->GetMetronome().nCountInUnit == nUnit ? 1 : 0;
}

// Only outputs that keep instruments loaded can take the song's patches.
void UpdatePatchCache(CDocCommandContext&, CDocCommandUpdate& update)
{
    // Neither the document nor the transport is consulted: the answer rests on the output ports
    // alone.
    update.bEnable = AnyPortCachesPatches();
}

void OnDragDropOptions(CDocCommandContext&, UINT)
{
    // The options belong to no particular document, so the context is not used and the row is
    // enabled at all times.
    RunDragDropOptionsCommand();
}

// The audio part of a bounce is a mixdown: only where the engine can mix down off line.
void UpdateBounceToClips(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // AreEventsSelected already includes the recording test. Unlike UpdateMixdown this rule
    // neither asks for a stopped transport nor looks at the song's filter graph.
    update.bEnable = AreEventsSelected(context) && CAudChannels::IsOfflineMixdownSupported();
}

void OnBounceToClips(CDocCommandContext& context, UINT)
{
    if (context.pDoc)
        BounceToClips(context.pDoc);
}

void UpdateToggleTessikLooping(CDocCommandContext& context, CDocCommandUpdate& update)
{
    update.bEnable = HasSelectedAudioClip(context.pDoc);
}

void OnToggleTessikLooping(CDocCommandContext& context, UINT)
{
    ToggleTessikClipLooping(context.pDoc);
}

void OnShiftTessikPitch(CDocCommandContext& context, UINT nId)
{
    // Both pitch commands share one table row, and the id that was invoked tells them apart: the
    // raise id raises, the other lowers. The row's range runs from raise to lower, so the two ids
    // must stay in that order with nothing foreign between them.
    ShiftTessikClipPitch(context.pDoc, nId == ID_TESSIK_RAISE_PITCH);
}

void OnExportAudio(CDocCommandContext& context, UINT)
{
    CSelection* pSelection = SelectionOf(context);
    // The selection is only a precondition here; the command is not given it by this function.
    if (!context.pDoc || !pSelection)
        return;
    auto* pCommand = new CCmdAudBounceToFile;
    // Has to be set before the run, so that the export starts from the song's own depth: a 24-bit
    // song offers 24 bits.
    pCommand->m_options.nBitDepth = SeqOf(context)->GetBitDepth();
    RunDocumentCommand(context.pDoc, pCommand);
}

void OnBounceToTracks(CDocCommandContext& context, UINT)
{
    // Needs a selection just as the export does, but leaves the command's options at their
    // defaults.
    if (context.pDoc && SelectionOf(context))
        RunDocumentCommand(context.pDoc, new CCmdAudBounceToTrack);
}

// The SoundFont banks need a matched SoundFont device.
void UpdateSoundFonts(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // The value 0xFFFF is the answer for no matched device, so any other id enables the item.
    update.bEnable = IsNotPlaying(context) && SoundFontDeviceId() != 0xFFFF;
}

void UpdateEventsSelected(CDocCommandContext& context, CDocCommandUpdate& update)
{
    update.bEnable = AreEventsSelected(context);
}

// Looping clips follow the song's tempo by themselves and cannot be scaled.
void UpdateEventsSelectedWithoutLoops(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSelection* pSelection = SelectionOf(context);
    // The order of the operands matters: AreEventsSelected is true only when there is a selection,
    // so pSelection is known to be non-null when the second half is evaluated.
    update.bEnable = AreEventsSelected(context) && !pSelection->HasSelectedLoopClips();
}

// The table registers this command by the menu constant while the class carries its own id. If
// either number is changed alone, the build stops here.
static_assert(CCmdBounceToClips::kCommandId == ID_EDIT_BOUNCE_TO_CLIPS);
// The same guard for the audio commands registered by their menu constants. Extract timing and
// pitch detection are absent because their rows use kCommandId itself, so nothing can drift apart.
static_assert(CCmdAudJoinEvents::kCommandId == ID_EDIT_AUDIO_JOIN && CCmdAudFade::kCommandId == ID_EDIT_AUDIO_FADE
              && CCmdAudXFade::kCommandId == ID_EDIT_AUDIO_CROSSFADE
              && CCmdAudRemSilence::kCommandId == ID_EDIT_AUDIO_REMOVE_SILENCE
              && CCmdAudGraphEq::kCommandId == ID_EDIT_AUDIO_GRAPHIC_EQ
              && CCmdAudParamEq::kCommandId == ID_EDIT_AUDIO_PARAMETRIC_EQ
              && CCmdAudLouder::kCommandId == ID_EDIT_AUDIO_LOUDER && CCmdAudSofter::kCommandId == ID_EDIT_AUDIO_SOFTER
              && CCmdAudNormalize::kCommandId == ID_EDIT_AUDIO_NORMALIZE
              && CCmdAudReverse::kCommandId == ID_EDIT_AUDIO_REVERSE);

// Whether a track the selection counts as selected, an audio track (bAudio) or a MIDI one, has
// an effect in its chain.
bool HasSelectedTrackWithEffects(const CDocCommandContext& context, bool bAudio)
{
    CSelection* pSelection = SelectionOf(context);
    if (!pSelection || !context.pTracks)
        return false;
    for (int i = 0; i < context.pTracks->GetCount(); ++i) {
        CTrack* pTrack = context.pTracks->GetAt(i);
        // The first comparison picks the kind: port -1 with bAudio true matches, and so does port
        // 2 with bAudio false. Archived tracks are not left out, unlike in IsAudioTrack. The
        // effect chain is looked at last, only for selected tracks of the right kind.
        if ((pTrack->GetProps().GetPort() < 0) == bAudio && pSelection->IsTrackSelected(pTrack->GetNumber(), FALSE)
            && GetTrackEffects(pTrack))
            return true;
    }
    return false;
}

void UpdateApplyAudioFx(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSelection* pSelection = SelectionOf(context);
    // Two things must come together: selected audio events to work on, and an effect on a selected
    // audio track. The selection's null test stands before the calls made on it.
    update.bEnable = IsNotPlaying(context) && pSelection && !pSelection->IsEventSelectionEmpty()
                     && pSelection->HasSelectedAudioEvents() && HasSelectedTrackWithEffects(context, true);
}

void UpdateApplyMidiFx(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // Asks only for a selected MIDI track with effects. Selected events are not required, which is
    // where it differs from the audio rule.
    update.bEnable = IsNotPlaying(context) && HasSelectedTrackWithEffects(context, false);
}

// Ties these two classes to their menu constants in the same way as the assertions above.
static_assert(CCmdApplyAudioFx::kCommandId == ID_EDIT_APPLY_AUDIO_FX && CCmdApplyMidiFx::kCommandId == ID_EDIT_APPLY_MIDI_FX);

// The audio commands: not while recording, and only over selected audio events.
void UpdateAudioEventsSelected(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSelection* pSelection = SelectionOf(context);
    update.bEnable = IsNotRecording(context) && pSelection && CAudEventSniffer::HasAudio(pSelection, nullptr);
}

void UpdateSlide(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSelection* pSelection = SelectionOf(context);
    // A range that holds markers but no events is enough, since Slide can move markers by
    // themselves.
    update.bEnable = IsNotRecording(context) && pSelection
                     && (pSelection->HasSelectedEvents() || pSelection->HasMarkerInRange());
}

void UpdateMidiToShapes(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSelection* pSelection = SelectionOf(context);
    // Either a selected track that is not audio or selected MIDI events will do, so the command
    // can be reached from a track selection without events.
    update.bEnable = IsNotRecording(context) && pSelection
                     && (pSelection->HasNonAudioTracks() || pSelection->HasSelectedMidiEvents());
}

void UpdateTracksConcerned(CDocCommandContext& context, CDocCommandUpdate& update)
{
    update.bEnable = AreTracksConcerned(context);
}

void UpdateNonAudioTracksConcerned(CDocCommandContext& context, CDocCommandUpdate& update)
{
    update.bEnable = AreNonAudioTracksConcerned(context);
}

template <ETrackSwitch which>
void UpdateToggleTracks(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // Enabling and check mark are asked separately, so an item that cannot be toggled at the
    // moment still shows the state of its tracks.
    update.bEnable = CanToggleSelectedTracks(context.pDoc, which);
    update.nCheck = AreSelectedTracksSet(context.pDoc, which) ? 1 : 0;
}

void UpdateInputs(CDocCommandContext& context, CDocCommandUpdate& update)
{
    // Needs at least one track in the list, but no selection.
    update.bEnable = IsNotPlaying(context) && context.pTracks && context.pTracks->GetCount() >= 1;
}

void UpdateCloneTrack(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSeq* pSeq = SeqOf(context);
    // Evaluation runs from left to right: a song proves that there is a document, so
    // GetCurrentItem is reached only with a valid pointer. The current item must name a track that
    // exists.
    update.bEnable = IsNotRecording(context) && pSeq && pSeq->GetTrack(context.pDoc->GetCurrentItem());
}

void UpdateWipeTracks(CDocCommandContext& context, CDocCommandUpdate& update)
{
    update.bEnable = CanWipeTracks(SelectionOf(context));
}

void UpdateSortTracks(CDocCommandContext& context, CDocCommandUpdate& update)
{
    update.bEnable = CanSortTracks(context.pDoc);
}

void UpdateAlways(CDocCommandContext&, CDocCommandUpdate& update)
{
    // For commands that need no rule of their own. The selection handlers behind such rows make
    // their own null tests and return quietly when there is nothing to act on.
    update.bEnable = TRUE;
}

// The selection commands change the selection directly and then tell the views.
void NotifySelection(CDocCommandContext& context)
{
    // Callers come here only after finding a selection, which came from the document, so pDoc is
    // known to be set.
    context.pDoc->NotifySelectionChanged();
}

void SelectAll(CDocCommandContext& context)
{
    CTrkEvtSelection* pSelection = TrackSelectionOf(context);
    if (!pSelection || !context.pTracks)
        return;
    // Clearing first keeps leftovers of the earlier selection out of the new one. The views are
    // told once, after both steps.
    pSelection->Clear();
    pSelection->SelectAllTracks(*context.pTracks);
    NotifySelection(context);
}

void SelectNone(CDocCommandContext& context)
{
    // Clearing works on the base class, so any kind of selection will do, whereas SelectAll needs
    // the track and event selection.
    CSelection* pSelection = SelectionOf(context);
    if (!pSelection)
        return;
    pSelection->Clear();
    NotifySelection(context);
}

void OnSelectAll(CDocCommandContext& context, UINT)
{
    SelectAll(context);
}

void OnSelectNone(CDocCommandContext& context, UINT)
{
    SelectNone(context);
}

// All tracks selected means every number from 0 to the track count less one.
void OnSelectAllOrNone(CDocCommandContext& context, UINT)
{
    CSelection* pSelection = SelectionOf(context);
    if (!pSelection || !context.pTracks)
        return;
    const int nTracks = context.pTracks->GetCount();
    // Starts as true, so a song without tracks counts as fully selected and the command clears.
    bool bAll = true;
    // Stops at the first gap. With three tracks of which 0 and 2 are selected, the loop ends at 1
    // and everything becomes selected; invoked again, all three are found and the selection is
    // cleared.
    for (int i = 0; i < nTracks && bAll; ++i)
        bAll = pSelection->ContainsTrack(i);
    if (bAll)
        SelectNone(context);
    else
        SelectAll(context);
}

void OnGoToSearch(CDocCommandContext& context, UINT)
{
    GoToSearch(context.pDoc);
}

void OnSearchNext(CDocCommandContext& context, UINT)
{
    SearchNext(context.pDoc);
}

void OnSelectByFilter(CDocCommandContext& context, UINT)
{
    if (CSelection* pSelection = SelectionOf(context))
        pSelection->SelectByFilter();
}

void UpdateSelectByFilter(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSelection* pSelection = SelectionOf(context);
    // The filter narrows a selection that exists, so an empty one leaves nothing to do.
    update.bEnable = pSelection && !pSelection->IsEventSelectionEmpty();
}

// Adopts the focused view's tracks, sets the range and tells the views.
void SetRange(CDocCommandContext& context, CTrkEvtSelection* pSelection, const CXTime& from, const CXTime& thru,
              bool bAdopt)
{
    // The from-now, thru-now, loop and punch handlers pass false when the range would be empty, so
    // that an empty range does not change which tracks are selected. By time, from start and to
    // end adopt the tracks in every case.
    if (bAdopt)
        pSelection->SelectTracksOfFocusedView();
    pSelection->SelectInTimeRange(from, thru);
    NotifySelection(context);
}

void OnSelectByTime(CDocCommandContext& context, UINT)
{
    CTrkEvtSelection* pSelection = TrackSelectionOf(context);
    if (!pSelection || !g_pfnSelectByTime)
        return;
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    // The dialog edits these two properties, which start from the present range; the selection
    // itself is not touched while it is open.
    CPropXTime fromProp(from, nullptr, nullptr);
    CPropXTime thruProp(thru, nullptr, nullptr);
    // A false answer from the presenter ends the command here, with range and tracks as they were.
    if (!g_pfnSelectByTime(SeqOf(context), &fromProp, &thruProp))
        return;
    SetRange(context, pSelection, fromProp.Get(), thruProp.Get(), true);
}

void OnFromNow(CDocCommandContext& context, UINT)
{
    CTrkEvtSelection* pSelection = TrackSelectionOf(context);
    if (!pSelection)
        return;
    const CXTime now = SeqOf(context)->GetNowTime();
    CXTime thru;
    pSelection->GetThru(thru);
    // Keeps the range from running backwards. With a range of 1920 to 3840 and now at 2400 the
    // result is 2400 to 3840; with now at 4800 thru is pulled along and the range is empty at
    // 4800.
    if (now.IsAfter(thru))
        thru = now;
    // The last argument is false exactly when from and thru coincide, so in the 4800 case above
    // the tracks stay as selected.
    SetRange(context, pSelection, now, thru, !now.IsEqual(thru));
}

void OnThruNow(CDocCommandContext& context, UINT)
{
    CTrkEvtSelection* pSelection = TrackSelectionOf(context);
    if (!pSelection)
        return;
    const CXTime now = SeqOf(context)->GetNowTime();
    CXTime from;
    pSelection->GetFrom(from);
    // The mirror of OnFromNow: here from gives way. A range of 1920 to 3840 with now at 2880
    // becomes 1920 to 2880; with now at 960 it becomes empty at 960.
    if (now.IsBefore(from))
        from = now;
    SetRange(context, pSelection, from, now, !from.IsEqual(now));
}

void OnFromStart(CDocCommandContext& context, UINT)
{
    CTrkEvtSelection* pSelection = TrackSelectionOf(context);
    if (!pSelection)
        return;
    CXTime thru;
    pSelection->GetThru(thru);
    // Tick 0 in the song's own time base. No ordering test is made, because the start of the song
    // is the earliest position the range can begin at.
    SetRange(context, pSelection, CXTime(SeqOf(context)->GetTimeBase(), 0), thru, true);
}

void OnThruEnd(CDocCommandContext& context, UINT)
{
    CTrkEvtSelection* pSelection = TrackSelectionOf(context);
    if (!pSelection)
        return;
    CSeq* pSeq = SeqOf(context);
    const CXTime end(pSeq->GetTimeBase(), pSeq->GetEndTicks(FALSE));
    CXTime from;
    pSelection->GetFrom(from);
    // A range that begins beyond the end of the song is drawn back: from at 9600 in a song ending
    // at 7680 gives an empty range at 7680.
    if (end.IsBefore(from))
        from = end;
    SetRange(context, pSelection, from, end, true);
}

void OnSelectLoopRegion(CDocCommandContext& context, UINT)
{
    CTrkEvtSelection* pSelection = TrackSelectionOf(context);
    if (!pSelection)
        return;
    CSeq* pSeq = SeqOf(context);
    const LoopInfo& loop = *pSeq->GetLoopRecord();
    // The time is first built with the song's time base and then given its position, since the
    // loop record holds bare numbers without a time base.
    CXTime from(pSeq->GetTimeBase(), 0);
    from.SetUTicks(loop.nStart);
    CXTime thru(pSeq->GetTimeBase(), 0);
    thru.SetUTicks(loop.nEnd);
    // A loop whose end lies before its start gives an empty range at the start. Start 3840 and end
    // 1920 become 3840 to 3840, and then no tracks are adopted.
    if (from.IsAfter(thru))
        thru = from;
    SetRange(context, pSelection, from, thru, !from.IsEqual(thru));
}

// The audio document's punch points, which keep the sample positions exactly.
void OnSelectPunchRegion(CDocCommandContext& context, UINT)
{
    CTrkEvtSelection* pSelection = TrackSelectionOf(context);
    CSeq* pSeq = SeqOf(context);
    const CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    // One test after all three lookups: without a song there is no audio document, so pSeq needs
    // no test of its own.
    if (!pSelection || !pAudio)
        return;
    const LONG nIn = pAudio->GetPunchInSamples();
    // Keeps out from lying before in. Punch points of 44100 and 22050 samples give 44100 twice,
    // hence an empty range, and the comparison in the last call then leaves the tracks alone.
    const LONG nOut = std::max(nIn, pAudio->GetPunchOutSamples());
    CXTime from(pSeq->GetTimeBase(), 0);
    from.SetSamples(nIn, 0);
    CXTime thru(pSeq->GetTimeBase(), 0);
    thru.SetSamples(nOut, 0);
    SetRange(context, pSelection, from, thru, nIn != nOut);
}

void OnSelectLinkedClips(CDocCommandContext& context, UINT)
{
    CSelection* pSelection = SelectionOf(context);
    if (!pSelection)
        return;
    // The selection is changed in place, so the views have to be told separately afterwards.
    pSelection->SelectLinkedClips();
    NotifySelection(context);
}

void UpdateUnlinkClips(CDocCommandContext& context, CDocCommandUpdate& update)
{
    update.bEnable = IsNotRecording(context) && CanUnlinkClips(SelectionOf(context));
}

void UpdateSelectLinkedClips(CDocCommandContext& context, CDocCommandUpdate& update)
{
    CSelection* pSelection = SelectionOf(context);
    // The selected clips must all belong to one linked group; a selection without events leaves
    // the item disabled.
    update.bEnable = pSelection && pSelection->IsSingleLinkedGroup() && !pSelection->IsEventSelectionEmpty();
}

// The selection starts afresh, so that no clip stays selected without its envelopes or with
// them against the new setting.
void OnToggleEnvelopesWithClips(CDocCommandContext& context, UINT)
{
    CBaseDocument* pDoc = context.pDoc;
    if (!pDoc)
        return;
    // Turns any non-zero setting into 0 and 0 into 1. The setting is kept by the document, so it
    // applies to this document alone.
    pDoc->SetSelectEnvelopesWithClips(pDoc->GetSelectEnvelopesWithClips() ? 0 : 1);
    if (CSelection* pSelection = SelectionOf(context))
        pSelection->Clear();
    // Sent even when there was no selection to clear.
    pDoc->NotifyViews(nullptr, CBaseDocument::kHintSelectionChanged, nullptr);
}

void UpdateEnvelopesWithClips(CDocCommandContext& context, CDocCommandUpdate& update)
{
    update.bEnable = TRUE;
    update.nCheck = context.pDoc->GetSelectEnvelopesWithClips() ? 1 : 0;
}

// Each row holds the first and last id, the handler and the update function; a single command
// repeats its id, while 32933 to 32936 share one row. A null handler means that only the enabling
// rule lives here, so whoever runs a row must test the handler first. Handlers that need a fixed
// value get it as a template argument.
const CDocumentCommand kDocumentCommands[] = {
    {ID_EDIT_UNDO, ID_EDIT_UNDO, OnUndo, UpdateUndo},
    {ID_EDIT_REDO, ID_EDIT_REDO, OnRedo, UpdateRedo},
    {ID_EDIT_HISTORY, ID_EDIT_HISTORY, OnHistory, UpdateHistory},
    {ID_EDIT_CUT, ID_EDIT_CUT, RunCommand<CCmdCut>, UpdateNotRecording},
    {ID_EDIT_COPY, ID_EDIT_COPY, RunCommand<CCmdCopy>, UpdateCopy},
    {ID_EDIT_PASTE, ID_EDIT_PASTE, OnPaste, UpdatePaste},
    {ID_EDIT_DELETE, ID_EDIT_DELETE, RunCommand<CCmdDelete>, UpdateNotRecording},
    {ID_EDIT_APPLY_TRIMMING, ID_EDIT_APPLY_TRIMMING, RunCommand<CCmdApplyTrimming>, UpdateEventsSelected},
    {ID_EDIT_SLIDE, ID_EDIT_SLIDE, RunCommand<CCmdSlide>, UpdateSlide},
    {ID_EDIT_QUANTIZE, ID_EDIT_QUANTIZE, RunCommand<CCmdQuantize>, UpdateEventsSelected},
    {ID_EDIT_GROOVE_QUANTIZE, ID_EDIT_GROOVE_QUANTIZE, RunCommand<CCmdGrooveQuantize>, UpdateEventsSelected},
    {ID_EDIT_INTERPOLATE, ID_EDIT_INTERPOLATE, RunCommand<CCmdInterpolate>, UpdateEventsSelected},
    {ID_EDIT_LENGTH, ID_EDIT_LENGTH, RunCommand<CCmdLength>, UpdateEventsSelectedWithoutLoops},
    {ID_EDIT_RETROGRADE, ID_EDIT_RETROGRADE, RunCommand<CCmdRetrograde>, UpdateEventsSelected},
    {ID_EDIT_TRANSPOSE, ID_EDIT_TRANSPOSE, RunCommand<CCmdTranspose>, UpdateEventsSelected},
    {ID_EDIT_VELOCITY_SCALE, ID_EDIT_VELOCITY_SCALE, RunCommand<CCmdVelocityScale>, UpdateEventsSelected},
    {ID_EDIT_FIT_TO_TIME, ID_EDIT_FIT_TO_TIME, RunCommand<CCmdFitToTime>, UpdateEventsSelected},
    {ID_EDIT_FIT_IMPROVISATION, ID_EDIT_FIT_IMPROVISATION, RunCommand<CCmdFitImprovisation>, UpdateEventsSelected},
    {ID_EDIT_RUN_SCRIPT_FILE, ID_EDIT_RUN_SCRIPT_FILE, OnRunScriptFile, UpdateNotRecording},
    {ID_EDIT_MIDI_TO_SHAPES, ID_EDIT_MIDI_TO_SHAPES, RunCommand<CCmdMidiToShapes>, UpdateMidiToShapes},
    {ID_EDIT_CREATE_CLIPS, ID_EDIT_CREATE_CLIPS, RunCommand<CCmdCreateClips>, UpdateEventsSelected},
    {ID_EDIT_SPLIT_CLIPS, ID_EDIT_SPLIT_CLIPS, RunCommand<CCmdSplitClips>, UpdateEventsSelected},
    {ID_EDIT_SPLIT_CLIPS_AT_NOW, ID_EDIT_SPLIT_CLIPS_AT_NOW, OnSplitClipsAtNow, UpdateEventsSelected},
    {ID_EDIT_UNLINK_CLIPS, ID_EDIT_UNLINK_CLIPS, RunCommand<CCmdUnlinkClips>, UpdateUnlinkClips},
    {ID_EDIT_BOUNCE_TO_CLIPS, ID_EDIT_BOUNCE_TO_CLIPS, OnBounceToClips, UpdateBounceToClips},
    {ID_TESSIK_TOGGLE_LOOPING, ID_TESSIK_TOGGLE_LOOPING, OnToggleTessikLooping, UpdateToggleTessikLooping},
    {ID_TESSIK_RAISE_PITCH, ID_TESSIK_LOWER_PITCH, OnShiftTessikPitch, UpdateAlways},
    {ID_EDIT_AUDIO_JOIN, ID_EDIT_AUDIO_JOIN, RunCommand<CCmdAudJoinEvents>, UpdateAudioEventsSelected},
    {ID_EDIT_APPLY_AUDIO_FX, ID_EDIT_APPLY_AUDIO_FX, RunCommand<CCmdApplyAudioFx>, UpdateApplyAudioFx},
    {ID_EDIT_APPLY_MIDI_FX, ID_EDIT_APPLY_MIDI_FX, RunCommand<CCmdApplyMidiFx>, UpdateApplyMidiFx},
    {ID_EDIT_AUDIO_REMOVE_SILENCE, ID_EDIT_AUDIO_REMOVE_SILENCE, RunCommand<CCmdAudRemSilence>,
     UpdateAudioEventsSelected},
    // Audio to MIDI and extract timing have no menu item: key bindings and tool bars reach them.
    {CCmdAudExtractTiming::kCommandId, CCmdAudExtractTiming::kCommandId, RunCommand<CCmdAudExtractTiming>,
     UpdateAudioEventsSelected},
    {CCmdAudPitchDetect::kCommandId, CCmdAudPitchDetect::kCommandId, RunCommand<CCmdAudPitchDetect>,
     UpdateAudioEventsSelected},
    {ID_EDIT_AUDIO_GRAPHIC_EQ, ID_EDIT_AUDIO_GRAPHIC_EQ, RunCommand<CCmdAudGraphEq>, UpdateAudioEventsSelected},
    {ID_EDIT_AUDIO_PARAMETRIC_EQ, ID_EDIT_AUDIO_PARAMETRIC_EQ, RunCommand<CCmdAudParamEq>, UpdateAudioEventsSelected},
    {ID_EDIT_AUDIO_FADE, ID_EDIT_AUDIO_FADE, RunCommand<CCmdAudFade>, UpdateAudioEventsSelected},
    {ID_EDIT_AUDIO_CROSSFADE, ID_EDIT_AUDIO_CROSSFADE, RunCommand<CCmdAudXFade>, UpdateAudioEventsSelected},
    {ID_EDIT_AUDIO_LOUDER, ID_EDIT_AUDIO_LOUDER, RunCommand<CCmdAudLouder>, UpdateAudioEventsSelected},
    {ID_EDIT_AUDIO_SOFTER, ID_EDIT_AUDIO_SOFTER, RunCommand<CCmdAudSofter>, UpdateAudioEventsSelected},
    {ID_EDIT_AUDIO_NORMALIZE, ID_EDIT_AUDIO_NORMALIZE, RunCommand<CCmdAudNormalize>, UpdateAudioEventsSelected},
    {ID_EDIT_AUDIO_REVERSE, ID_EDIT_AUDIO_REVERSE, RunCommand<CCmdAudReverse>, UpdateAudioEventsSelected},
    {ID_SELECT_ALL, ID_SELECT_ALL, OnSelectAll, UpdateAlways},
    {ID_SELECT_NONE, ID_SELECT_NONE, OnSelectNone, UpdateAlways},
    {ID_SELECT_ALL_OR_NONE, ID_SELECT_ALL_OR_NONE, OnSelectAllOrNone, UpdateAlways},
    {ID_SELECT_BY_FILTER, ID_SELECT_BY_FILTER, OnSelectByFilter, UpdateSelectByFilter},
    {ID_SELECT_BY_TIME, ID_SELECT_BY_TIME, OnSelectByTime, UpdateAlways},
    {ID_SELECT_FROM_NOW, ID_SELECT_FROM_NOW, OnFromNow, UpdateAlways},
    {ID_SELECT_THRU_NOW, ID_SELECT_THRU_NOW, OnThruNow, UpdateAlways},
    {ID_SELECT_FROM_START, ID_SELECT_FROM_START, OnFromStart, UpdateAlways},
    {ID_SELECT_THRU_END, ID_SELECT_THRU_END, OnThruEnd, UpdateAlways},
    {ID_SELECT_ENVELOPES_WITH_CLIPS, ID_SELECT_ENVELOPES_WITH_CLIPS, OnToggleEnvelopesWithClips,
     UpdateEnvelopesWithClips},
    {ID_SELECT_LINKED_CLIPS, ID_SELECT_LINKED_CLIPS, OnSelectLinkedClips, UpdateSelectLinkedClips},
    {ID_SELECT_LOOP_REGION, ID_SELECT_LOOP_REGION, OnSelectLoopRegion, UpdateAlways},
    {ID_SELECT_PUNCH_REGIONS, ID_SELECT_PUNCH_REGIONS, OnSelectPunchRegion, UpdateAlways},
    {ID_TRACK_NAME, ID_TRACK_NAME, OnTrackProperty<CCmdTrackName, 0, CBaseDocument::kHintTrackName>,
     UpdateTracksConcerned},
    {ID_TRACK_PORT, ID_TRACK_PORT, OnTrackProperty<CCmdTrackPort, 0, CBaseDocument::kHintTrackOutput>,
     UpdateTracksConcerned},
    // The inputs dialog is a window of its own: the windows enter its handler.
    {ID_TRACK_INPUTS, ID_TRACK_INPUTS, nullptr, UpdateInputs},
    {ID_TRACK_CHANNEL, ID_TRACK_CHANNEL, OnTrackProperty<CCmdTrackChan, -1, CBaseDocument::kHintTrackOutput>,
     UpdateNonAudioTracksConcerned},
    {ID_TRACK_KEY_PLUS, ID_TRACK_KEY_PLUS, OnTrackOffset<CCmdTrackKeyPlus>, UpdateNonAudioTracksConcerned},
    {ID_TRACK_VEL_PLUS, ID_TRACK_VEL_PLUS, OnTrackOffset<CCmdTrackVelPlus>, UpdateNonAudioTracksConcerned},
    {ID_TRACK_TIME_PLUS, ID_TRACK_TIME_PLUS, OnTrackProperty<CCmdTrackTimePlus, 0, 0>, UpdateNonAudioTracksConcerned},
    {ID_TRACK_BANK, ID_TRACK_BANK, OnTrackProperty<CCmdTrackBank, -1, CBaseDocument::kHintTrackBank>,
     UpdateNonAudioTracksConcerned},
    {ID_TRACK_PATCH, ID_TRACK_PATCH, OnTrackProperty<CCmdTrackPatch, -1, CBaseDocument::kHintTrackPatch>,
     UpdateNonAudioTracksConcerned},
    {ID_TRACK_VOLUME, ID_TRACK_VOLUME, OnTrackProperty<CCmdTrackVolume, 0, CBaseDocument::kHintTrackVolPan>,
     UpdateTracksConcerned},
    {ID_TRACK_PAN, ID_TRACK_PAN, OnTrackProperty<CCmdTrackPan, 0, CBaseDocument::kHintTrackVolPan>,
     UpdateTracksConcerned},
    {ID_TRACK_STATUS, ID_TRACK_STATUS, RunCommand<CCmdTrackMute>, UpdateTracksConcerned},
    {ID_TRACK_MUTE, ID_TRACK_MUTE, OnToggleTracks<ETrackSwitch::kMute>, UpdateToggleTracks<ETrackSwitch::kMute>},
    {ID_TRACK_ARCHIVE, ID_TRACK_ARCHIVE, OnToggleTracks<ETrackSwitch::kArchive>,
     UpdateToggleTracks<ETrackSwitch::kArchive>},
    {ID_TRACK_SOLO, ID_TRACK_SOLO, OnToggleTracks<ETrackSwitch::kSolo>, UpdateToggleTracks<ETrackSwitch::kSolo>},
    {ID_TRACK_ARM, ID_TRACK_ARM, OnToggleTracks<ETrackSwitch::kRecordArm>,
     UpdateToggleTracks<ETrackSwitch::kRecordArm>},
    {ID_TRACK_AUTOMATION_ARM, ID_TRACK_AUTOMATION_ARM, OnToggleTracks<ETrackSwitch::kAutomationArm>,
     UpdateToggleTracks<ETrackSwitch::kAutomationArm>},
    {ID_TRACK_CLONE, ID_TRACK_CLONE, OnCloneTrack, UpdateCloneTrack},
    {ID_TRACK_WIPE, ID_TRACK_WIPE, RunCommand<CCmdTrackWipe>, UpdateWipeTracks},
    {ID_TRACK_SORT, ID_TRACK_SORT, OnSortTracks, UpdateSortTracks},
    // Commands of other subsystems that share the two common rules; their issues add the
    // handlers.
    {ID_COMPACT_AUDIO, ID_COMPACT_AUDIO, OnCompactAudio, UpdateNotPlaying},
    {ID_SOUND_FONTS, ID_SOUND_FONTS, nullptr, UpdateSoundFonts},
    {ID_INSERT_BANK_PATCH, ID_INSERT_BANK_PATCH, nullptr, UpdateNotPlaying},
    {ID_INSERT_AUDIO_FILE, ID_INSERT_AUDIO_FILE, OnImportAudioFile, UpdateImportAudio},
    {32894, 32894, nullptr, UpdateNotPlaying},
    {32898, 32898, nullptr, UpdateNotPlaying},
    {32899, 32899, nullptr, UpdateNotPlaying},
    {ID_GO_TO_SEARCH, ID_GO_TO_SEARCH, OnGoToSearch, UpdateNotPlaying},
    {ID_SEARCH_NEXT, ID_SEARCH_NEXT, OnSearchNext, UpdateNotPlaying},
    {32914, 32914, nullptr, UpdateNotPlaying},
    {ID_INSERT_TIME, ID_INSERT_TIME, RunCommand<CCmdInsertTime>, UpdateNotPlaying},
    {ID_FILE_EXPORT_AUDIO, ID_FILE_EXPORT_AUDIO, OnExportAudio, UpdateMixdown},
    {ID_EDIT_BOUNCE_TO_TRACKS, ID_EDIT_BOUNCE_TO_TRACKS, OnBounceToTracks, UpdateMixdown},
    {33149, 33149, nullptr, UpdateNotPlaying},
    {ID_CHANGE_AUDIO_BIT_DEPTH, ID_CHANGE_AUDIO_BIT_DEPTH, nullptr, UpdateNotPlaying},
    {33416, 33416, nullptr, UpdateDeviceWizard},
    {33417, 33417, nullptr, UpdateDeviceWizard},
    {33418, 33418, nullptr, UpdateDeviceWizard},
    // The windows enter the handlers of the patch cache (a status text and a warning box) and
    // of the hardware consoles (a view).
    {ID_HARDWARE_CONSOLE_FIRST, ID_HARDWARE_CONSOLE_LAST, nullptr, UpdateNotPlaying},
    {ID_UPDATE_PATCH_CACHE, ID_UPDATE_PATCH_CACHE, nullptr, UpdatePatchCache},
    {ID_DRAG_DROP_OPTIONS, ID_DRAG_DROP_OPTIONS, OnDragDropOptions, UpdateAlways},
    {ID_CLOCK_INTERNAL, ID_CLOCK_INTERNAL, OnSetClock<CSeq::kClockInternal>, UpdateClock<CSeq::kClockInternal>},
    {ID_CLOCK_MIDI, ID_CLOCK_MIDI, OnSetClock<CSeq::kClockMidi>, UpdateClock<CSeq::kClockMidi>},
    {ID_CLOCK_SMPTE, ID_CLOCK_SMPTE, OnSetClock<CSeq::kClockSmpte>, UpdateClock<CSeq::kClockSmpte>},
    {ID_CLOCK_AUDIO, ID_CLOCK_AUDIO, OnSetClock<CSeq::kClockAudio>, UpdateClock<CSeq::kClockAudio>},
    {ID_CLOCK_QARVEX, ID_CLOCK_QARVEX, OnSetClock<kClockQarvex>, UpdateClock<kClockQarvex>},
    {ID_METRONOME_DURING_PLAYBACK, ID_METRONOME_DURING_PLAYBACK, OnFlipMetronome<&MetronomeInfo::bDuringPlayback>,
     UpdateMetronomeSwitch<&MetronomeInfo::bDuringPlayback>},
    {ID_METRONOME_DURING_RECORD, ID_METRONOME_DURING_RECORD, OnFlipMetronome<&MetronomeInfo::bDuringRecording>,
     UpdateMetronomeSwitch<&MetronomeInfo::bDuringRecording>},
    {ID_METRONOME_ACCENT_FIRST_BEAT, ID_METRONOME_ACCENT_FIRST_BEAT, OnFlipMetronome<&MetronomeInfo::bAccentFirstBeat>,
     UpdateMetronomeSwitch<&MetronomeInfo::bAccentFirstBeat>},
    {ID_METRONOME_PC_SPEAKER, ID_METRONOME_PC_SPEAKER, OnFlipMetronome<&MetronomeInfo::bPcSpeaker>,
     UpdateMetronomeSwitch<&MetronomeInfo::bPcSpeaker>},
    {ID_METRONOME_MIDI_NOTE, ID_METRONOME_MIDI_NOTE, OnFlipMetronome<&MetronomeInfo::bMidiNote>,
     UpdateMetronomeSwitch<&MetronomeInfo::bMidiNote>},
    {ID_COUNT_IN_MEASURES, ID_COUNT_IN_MEASURES, OnCountInUnit<0>, UpdateCountInUnit<0>},
    {ID_COUNT_IN_BEATS, ID_COUNT_IN_BEATS, OnCountInUnit<1>, UpdateCountInUnit<1>},
    // Items of the main frame (colours, MIDI and audio devices, instruments, initialization
    // files, the Z-9 wizard...) and the staff view's layout (33020), which share the rule.
    {32881, 32881, nullptr, UpdateNotPlaying},
    {32933, 32936, nullptr, UpdateNotPlaying},
    {32966, 32967, nullptr, UpdateNotPlaying},
    {33015, 33015, nullptr, UpdateNotPlaying},
    {33020, 33020, nullptr, UpdateNotPlaying},
    {33419, 33419, nullptr, UpdateDeviceWizard},
    {32893, 32893, nullptr, UpdateNotRecording},
    {ID_INSERT_CONTROLLERS, ID_INSERT_CONTROLLERS, RunCommand<CCmdInsertControllers>, UpdateNotRecording},
    {33276, 33276, nullptr, UpdateNotRecording},
};

} // namespace

// The span refers to the constant array itself, which lives as long as the program, so callers may
// keep it and nothing is copied.
std::span<const CDocumentCommand> GetDocumentCommands()
{
    return kDocumentCommands;
}

const CDocumentCommand* FindDocumentCommand(UINT nId)
{
    // The row found belongs to the constant table: it is not to be freed or changed. As a row may
    // cover several ids, the id invoked has to be passed on to the handler.
    return FindCommandRow(GetDocumentCommands(), nId);
}

bool IsNotRecording(const CDocCommandContext& context)
{
    return !context.transport.bRecording;
}

bool IsNotPlaying(const CDocCommandContext& context)
{
    return !context.transport.bPlaying;
}

bool IsNotPlayingThisProject(const CDocCommandContext& context)
{
    // Playback counts only when the playing song is this document's own. While project A plays,
    // the clock of project B can still be changed, but not that of A.
    return !context.transport.bPlaying || context.transport.pPlaySeq != SeqOf(context);
}

bool AreEventsSelected(const CDocCommandContext& context)
{
    CSelection* pSelection = SelectionOf(context);
    // True implies a non-null selection, which UpdateEventsSelectedWithoutLoops depends on; keep
    // that when changing this test.
    return IsNotRecording(context) && pSelection && pSelection->HasSelectedEvents();
}

bool AreTracksConcerned(const CDocCommandContext& context)
{
    if (!IsNotRecording(context) || !context.pDoc)
        return false;
    CSelection* pSelection = SelectionOf(context);
    // Any selection is enough by itself; the current track is considered only when nothing is
    // selected.
    if (pSelection && pSelection->HasSelection())
        return true;
    CSeq* pSeq = SeqOf(context);
    // Without a selection the current item stands in for it, provided that it names a track that
    // exists.
    return pSeq && pSeq->GetTrack(context.pDoc->GetCurrentItem()) != nullptr;
}

bool AreNonAudioTracksConcerned(const CDocCommandContext& context)
{
    if (!AreTracksConcerned(context))
        return false;
    CSelection* pSelection = SelectionOf(context);
    // When something is selected, the selection alone decides: with only audio tracks selected the
    // answer is false, even if the song has MIDI tracks elsewhere.
    if (pSelection && pSelection->HasSelection())
        return pSelection->HasNonAudioTracks();
    if (!context.pTracks)
        return false;
    // Without a selection, one track in the list that IsAudioTrack rejects is enough; an empty
    // list gives false.
    for (int i = 0; i < context.pTracks->GetCount(); ++i) {
        if (!IsAudioTrack(context.pTracks->GetAt(i)))
            return true;
    }
    return false;
}

// Replaces whatever was set before. Passing null switches the command off again, because
// OnSelectByTime tests the pointer on each call.
void SetSelectByTimePresenter(SelectByTimePresenter pfnPresenter)
{
    g_pfnSelectByTime = pfnPresenter;
}

// Serves both the menu command and RunNamedScriptFile, which test the pointer each time, so null
// withdraws the runner.
void SetScriptFileRunner(ScriptFileRunner pfnRunner)
{
    g_pfnRunScriptFile = pfnRunner;
}

// TRUE means that a runner was there and was called, not that the script succeeded: the runner's
// outcome is not looked at.
BOOL RunNamedScriptFile(CBaseDocument* pDoc, const char* pszName)
{
    if (!g_pfnRunScriptFile)
        return FALSE;
    g_pfnRunScriptFile(pDoc, pszName);
    return TRUE;
}
