/*
 * Connects commands to the dialogs that ask for their options. InstallCommandDialogs registers a
 * runner under each command id; the runner gets the command and the selection, shows its dialog
 * modally and returns TRUE when the user confirms, FALSE otherwise. Some runners build the dialog
 * on options fetched from a getter and just report the result, others copy the confirmed values
 * into the command after OK, so that a cancelled dialog leaves those values alone. Several runners
 * cast the command without a check and must therefore be registered under the id of a class that
 * fits the cast.
 */
#include "commands/ui/CommandDialogs.h"

#include <vector>

#include "automation/ui/EnvelopeCtl.h"
#include "automation/ui/FadeEnvelopeDlg.h"
#include "commands/ApplyEffects.h"
#include "commands/AudEqualisers.h"
#include "commands/AudFades.h"
#include "commands/AudJoinEvents.h"
#include "commands/AudExtractTiming.h"
#include "commands/AudPitchDetect.h"
#include "commands/AudRemoveSilence.h"
#include "commands/CommandOptions.h"
#include "commands/Copy.h"
#include "commands/CutOrDelete.h"
#include "commands/FitToTime.h"
#include "commands/GrooveQuantize.h"
#include "commands/InsertControllers.h"
#include "commands/InsertTime.h"
#include "commands/Length.h"
#include "commands/Paste.h"
#include "commands/Quantize.h"
#include "commands/Slide.h"
#include "commands/SplitClips.h"
#include "commands/Transpose.h"
#include "commands/MidiToShapes.h"
#include "commands/UnlinkClips.h"
#include "commands/VelocityScale.h"
#include "commands/ui/AudioCommandDlgs.h"
#include "commands/ui/ProcessingPages.h"
#include "commands/ui/EditCopyDlg.h"
#include "commands/ui/EditCutDlg.h"
#include "commands/ui/EditPasteDlg.h"
#include "commands/ui/EditQuantizeDlg.h"
#include "commands/ui/EditSlideDlg.h"
#include "commands/ui/FitToTimeDlg.h"
#include "commands/ui/GrooveQuantizeDlg.h"
#include "commands/ui/InsertTimeDlg.h"
#include "commands/ui/LengthDlg.h"
#include "commands/ui/ScaleVelocityDlg.h"
#include "commands/ui/SeriesOfControllersDlg.h"
#include "commands/ui/SplitClipsDlg.h"
#include "commands/ui/UnlinkClipsDlg.h"
#include "editing/BaseDocument.h"
#include "editing/ui/MidiMessageDialogs.h"
#include "commands/ui/TrackCommandDlgs.h"
#include "commands/ui/TransposeDlg.h"
#include "editing/Selection.h"
#include "shell/SeqClipboard.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "uikit/ui/PresetAuditionPropertySheet.h"

namespace {

// The page is built on the result of GetQuantizeOptions(), so no copy into the command follows OK.
// The sheet takes the preset key, the command and the document, which is null when there is no
// selection.
BOOL RunQuantizeOptions(CCommand* pCommand, CSelection* pSelection)
{
    const GUID key = GetQuantizePresetKey();
    CPresetAuditionPropertySheet sheet(pSelection ? pSelection->GetDocument() : nullptr, &key, pCommand, nullptr,
                                       GetAppMainFrame());
    CEditQuantizeDlg page(GetQuantizeOptions());
    // The sheet is given a pointer to the page, so the page must live until DoModal has returned.
    sheet.AddPage(&page);
    return sheet.DoModal() == IDOK;
}

// Follows the same path as RunQuantizeOptions with a preset key of its own. The page also gets the
// command itself, so pCommand must be a CCmdGrooveQuantize.
BOOL RunGrooveQuantizeOptions(CCommand* pCommand, CSelection* pSelection)
{
    const GUID key = GetGrooveQuantizePresetKey();
    CPresetAuditionPropertySheet sheet(pSelection ? pSelection->GetDocument() : nullptr, &key, pCommand, nullptr,
                                       GetAppMainFrame());
    CEditGrooveQuantizeDlg page(GetGrooveQuantizeOptions(), static_cast<CCmdGrooveQuantize*>(pCommand));
    sheet.AddPage(&page);
    return sheet.DoModal() == IDOK;
}

BOOL RunVelocityScaleOptions(CCommand* pCommand, CSelection*)
{
    // Kept for the whole run: the values confirmed last are offered next time.
    static CScaleVelocityDlg s_dialog;
    if (s_dialog.DoModal() != IDOK)
        return FALSE;
    // The dialog keeps its values for the next run, so they are copied one by one into this
    // command's options. A newly added option needs its own line here, or the user's choice would
    // not reach the command.
    CVelocityScaleOptions& options = static_cast<CCmdVelocityScale*>(pCommand)->GetOptions();
    const CVelocityScaleOptions& values = s_dialog.GetValues();
    options.start.Assign(values.start);
    options.end.Assign(values.end);
    options.percent.Assign(values.percent);
    return TRUE;
}

BOOL RunLengthOptions(CCommand* pCommand, CSelection*)
{
    // Kept for the whole run: the values confirmed last are offered next time.
    static CLengthDlg s_dialog;
    if (s_dialog.DoModal() != IDOK)
        return FALSE;
    CLengthOptions& options = static_cast<CCmdLength*>(pCommand)->GetOptions();
    const CLengthOptions& values = s_dialog.GetValues();
    // The copy comes after the test for IDOK; on Cancel the command's four options stay as they
    // were.
    options.percentage.Assign(values.percentage);
    options.startTimes.Assign(values.startTimes);
    options.durations.Assign(values.durations);
    options.stretchAudio.Assign(values.stretchAudio);
    return TRUE;
}

BOOL RunFitToTimeOptions(CCommand* pCommand, CSelection* pSelection)
{
    // Needs a selection: its from and thru times, rounded to whole ticks, give the dialog the
    // present range, and the dialog also learns whether looped clips are selected.
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    CFitToTimeDlg dialog(pSelection->GetSeq(), from.GetRoundedTicks(), thru.GetRoundedTicks(),
                         pSelection->HasSelectedLoopClips(), GetAppMainFrame());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    CFitToTimeOptions& options = static_cast<CCmdFitToTime*>(pCommand)->GetOptions();
    // The dialog holds the new end as a time; the command takes it in whole ticks, the same unit
    // in which the range was handed to the dialog.
    options.newEnd.Set(dialog.GetNewEnd().Get().GetRoundedTicks());
    options.fitEventTimes.Set(dialog.GetEventTimes());
    options.stretchAudio.Set(dialog.GetStretchAudio());
    return TRUE;
}

BOOL RunTransposeOptions(CCommand* pCommand, CSelection*)
{
    // Kept for the whole run: the values confirmed last are offered next time.
    static CTransposeDlg s_dialog;
    auto* pTranspose = static_cast<CCmdTranspose*>(pCommand);
    // The dialog outlives the command, so before each showing it is told whether the present
    // selection holds audio. Without this it would go by the selection of the previous run.
    s_dialog.SetSelectionHasAudio(pTranspose->SelectionHasAudio());
    if (s_dialog.DoModal() != IDOK)
        return FALSE;
    CTransposeOptions& options = pTranspose->GetOptions();
    const CTransposeOptions& values = s_dialog.GetValues();
    options.amount.Assign(values.amount);
    options.diatonic.Assign(values.diatonic);
    options.transposeAudio.Assign(values.transposeAudio);
    return TRUE;
}

// The options come from GetSlideOptions(); the command is asked whether events and whether markers
// are selected, and the dialog gets both answers.
BOOL RunSlideOptions(CCommand* pCommand, CSelection*)
{
    auto* pSlide = static_cast<CCmdSlide*>(pCommand);
    CEditSlideDlg dialog(GetSlideOptions(), pSlide->SelectionHasEvents(), pSlide->SelectionHasMarkers(),
                         GetAppMainFrame());
    return dialog.DoModal() == IDOK;
}

// The command is not used: the options come from GetSplitClipsOptions(), and the selection, which
// must not be null, supplies the song and whether clip envelope events are selected.
BOOL RunSplitClipsOptions(CCommand*, CSelection* pSelection)
{
    CSplitClipsDlg dialog(GetSplitClipsOptions(), pSelection->GetSeq(), pSelection->HasSelectedClipEnvelopeEvents(),
                          GetAppMainFrame());
    return dialog.DoModal() == IDOK;
}

BOOL RunInsertTimeOptions(CCommand* pCommand, CSelection* pSelection)
{
    // The dialog receives what the command's GetOptions() returns, so no copying step follows OK.
    CInsertTimeDlg dialog(static_cast<CCmdInsertTime*>(pCommand)->GetOptions(), pSelection->GetSeq(),
                          GetAppMainFrame());
    return dialog.DoModal() == IDOK;
}

BOOL RunUnlinkClipsOptions(CCommand* pCommand, CSelection*)
{
    // Kept for the whole run: the method confirmed last is offered next time.
    static CUnlinkClipsDlg s_dialog;
    if (s_dialog.DoModal() != IDOK)
        return FALSE;
    static_cast<CCmdUnlinkClips*>(pCommand)->GetMethod().Set(s_dialog.GetMethod());
    return TRUE;
}

BOOL RunMidiToShapesOptions(CCommand* pCommand, CSelection* pSelection)
{
    CBaseDocument* pDoc = pSelection->GetDocument();
    // The document may be null here; the dialog then starts from item 0 instead of the document's
    // current item.
    CMidiToShapesDialog dialog(GetAppMainFrame(), pDoc, pDoc ? pDoc->GetCurrentItem() : 0);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    static_cast<CCmdMidiToShapes*>(pCommand)->SetOptions(dialog.GetType(), dialog.GetValue(), dialog.GetChannel());
    return TRUE;
}

BOOL RunInsertControllersOptions(CCommand*, CSelection* pSelection)
{
    CSeriesOfControllersDlg dialog(GetInsertControllersOptions(), pSelection, GetAppMainFrame());
    return dialog.DoModal() == IDOK;
}

BOOL RunCopyOptions(CCommand* pCommand, CSelection*)
{
    CEditCopyDlg dialog(GetCopyOptions(), static_cast<CCmdCopy*>(pCommand)->GetMaterial(), GetAppMainFrame());
    return dialog.DoModal() == IDOK;
}

// Serves both cut and delete, which is why the cast goes to their common class CCmdCutOrDelete and
// not to either command.
BOOL RunCutOrDeleteOptions(CCommand* pCommand, CSelection*)
{
    CEditCutDlg dialog(GetCutOrDeleteOptions(), *static_cast<CCmdCutOrDelete*>(pCommand), GetAppMainFrame());
    return dialog.DoModal() == IDOK;
}

BOOL RunPasteOptions(CCommand*, CSelection* pSelection)
{
    // One dialog for the run: it keeps its place and the options between pastes.
    static CEditPasteDlg s_dialog(GetPasteProps());
    CSeq* pSeq = pSelection ? pSelection->GetSeq() : nullptr;
    // The dialog is kept between pastes, so it has to be prepared before each showing with the
    // present song and the clipboard's present material. Without a selection the song is passed as
    // null.
    s_dialog.Prepare(pSeq, CPasteMaterial::Of(GetSeqClipboard(), pSeq));
    return s_dialog.DoModal() == IDOK;
}

// The fade dialog over a curve control loaded with the remembered shape; OK hands the command
// the chosen kind and the drawn points.
BOOL RunFadeCurveOptions(CCommand* pCommand, CSelection*)
{
    // The curve is declared before the dialog because the dialog works on it through a pointer.
    // After OK the two halves of the answer come from different places: the points from the curve,
    // the kind from the dialog.
    auto* pFade = static_cast<CCmdAudFadeCurve*>(pCommand);
    CEnvelopeCtl curve(0, CCmdAudFadeCurve::kCurveExtent, FALSE, pFade->IsCrossfade());
    curve.LoadStockFade(pFade->GetFadeKind());
    CFadeEnvelopeDlg dialog(&curve, pFade->GetFadeKind(), pFade->IsCrossfade(), GetAppMainFrame());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    std::vector<POINT> points;
    // The points are copied out in index order, since the curve ends with this function.
    for (int i = 0; i < curve.GetPointCount(); ++i)
        points.push_back(curve.GetPoint(i));
    pFade->SetCurve(points, dialog.GetKind());
    return TRUE;
}

// The join's question when the events overlap: mixed (0) or one part at a time (1).
BOOL RunCombineAudioOptions(CCommand* pCommand, CSelection*)
{
    CCombineAudioDlg dialog(GetAppMainFrame());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // Choice 0 means mix, so the comparison gives TRUE for 0 and FALSE for 1.
    static_cast<CCmdAudJoinEvents*>(pCommand)->SetMixOverlaps(dialog.m_choice.Get() == 0);
    return TRUE;
}

// The apply-effects dialogs: the box tells the command whether to empty the chains afterwards.
template <class TDialog, class TCommand>
BOOL RunApplyEffectsOptions(CCommand* pCommand, CSelection*)
{
    // TDialog must have m_removeFromInserts, and TCommand must have GetRemoveEffects and
    // SetRemoveEffects. The cast is unchecked, so TCommand has to be the class whose id the runner
    // is registered under.
    auto* pApply = static_cast<TCommand*>(pCommand);
    TDialog dialog(GetAppMainFrame());
    // The command's present setting replaces the checked state the dialog class starts with; the
    // box is written back after OK alone.
    dialog.m_removeFromInserts.Set(pApply->GetRemoveEffects());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    pApply->SetRemoveEffects(dialog.m_removeFromInserts.Get());
    return TRUE;
}

// A processing command's page alone in its preset and audition sheet.
template <class TPage, class TOptions>
BOOL RunProcessingPage(CCommand* pCommand, CSelection* pSelection, TOptions& options)
{
    // The preset key comes from the command itself, which lets one body serve several pages.
    // Callers name just TPage, as TOptions follows from the argument, and TPage needs a
    // constructor that takes those options.
    const GUID key = pCommand->GetPresetCategory();
    CPresetAuditionPropertySheet sheet(pSelection ? pSelection->GetDocument() : nullptr, &key, pCommand, nullptr,
                                       GetAppMainFrame());
    TPage page(options);
    sheet.AddPage(&page);
    return sheet.DoModal() == IDOK;
}

BOOL RunRemoveSilenceOptions(CCommand* pCommand, CSelection* pSelection)
{
    // The options come from a static function of the command class, so they do not depend on which
    // command object is running.
    return RunProcessingPage<CRemoveSilenceDlg>(pCommand, pSelection, CCmdAudRemSilence::GetOptions());
}

BOOL RunExtractTimingOptions(CCommand* pCommand, CSelection* pSelection)
{
    return RunProcessingPage<CExtractTimingPropPage>(pCommand, pSelection, CCmdAudExtractTiming::GetOptions());
}

BOOL RunPitchDetectOptions(CCommand* pCommand, CSelection* pSelection)
{
    return RunProcessingPage<CDetectPitchDlg>(pCommand, pSelection, CCmdAudPitchDetect::GetOptions());
}

BOOL RunGraphicEqOptions(CCommand* pCommand, CSelection* pSelection)
{
    // The page and the options must belong to the same command: a page that cannot be built from
    // these options fails to compile.
    return RunProcessingPage<CGraphicEQPropPage>(pCommand, pSelection, CCmdAudGraphEq::GetOptions());
}

}  // namespace

// A command with a new dialog needs a runner above and a line here, and the id must belong to a
// class that fits the runner's cast.
void InstallCommandDialogs()
{
    SetCommandOptionsRunner(CCmdCut::kCommandId, RunCutOrDeleteOptions);
    SetCommandOptionsRunner(CCmdDelete::kCommandId, RunCutOrDeleteOptions);
    SetCommandOptionsRunner(CCmdCopy::kCommandId, RunCopyOptions);
    SetCommandOptionsRunner(CCmdPaste::kCommandId, RunPasteOptions);
    SetCommandOptionsRunner(CCmdQuantize::kCommandId, RunQuantizeOptions);
    SetCommandOptionsRunner(CCmdGrooveQuantize::kCommandId, RunGrooveQuantizeOptions);
    SetCommandOptionsRunner(CCmdVelocityScale::kCommandId, RunVelocityScaleOptions);
    SetCommandOptionsRunner(CCmdSlide::kCommandId, RunSlideOptions);
    SetCommandOptionsRunner(CCmdTranspose::kCommandId, RunTransposeOptions);
    SetCommandOptionsRunner(CCmdLength::kCommandId, RunLengthOptions);
    SetCommandOptionsRunner(CCmdFitToTime::kCommandId, RunFitToTimeOptions);
    SetCommandOptionsRunner(CCmdSplitClips::kCommandId, RunSplitClipsOptions);
    SetCommandOptionsRunner(CCmdInsertTime::kCommandId, RunInsertTimeOptions);
    SetCommandOptionsRunner(CCmdUnlinkClips::kCommandId, RunUnlinkClipsOptions);
    SetCommandOptionsRunner(CCmdInsertControllers::kCommandId, RunInsertControllersOptions);
    SetCommandOptionsRunner(CCmdMidiToShapes::kCommandId, RunMidiToShapesOptions);
    // One runner serves the fade and the crossfade; it asks the command's IsCrossfade() for the
    // difference and hands the answer to both the curve and the dialog.
    SetCommandOptionsRunner(CCmdAudFade::kCommandId, RunFadeCurveOptions);
    SetCommandOptionsRunner(CCmdAudXFade::kCommandId, RunFadeCurveOptions);
    SetCommandOptionsRunner(CCmdAudJoinEvents::kCommandId, RunCombineAudioOptions);
    SetCommandOptionsRunner(CCmdAudRemSilence::kCommandId, RunRemoveSilenceOptions);
    SetCommandOptionsRunner(CCmdAudGraphEq::kCommandId, RunGraphicEqOptions);
    SetCommandOptionsRunner(CCmdAudPitchDetect::kCommandId, RunPitchDetectOptions);
    SetCommandOptionsRunner(CCmdAudExtractTiming::kCommandId, RunExtractTimingOptions);
    // The second template argument repeats the class that gives the id, because the runner casts
    // the command to it.
    SetCommandOptionsRunner(CCmdApplyAudioFx::kCommandId, RunApplyEffectsOptions<CApplyAudioFxDlg, CCmdApplyAudioFx>);
    SetCommandOptionsRunner(CCmdApplyMidiFx::kCommandId, RunApplyEffectsOptions<CApplyMidiFxDlg, CCmdApplyMidiFx>);
    // The track commands' dialogs are installed by a function of their own, so calling
    // InstallCommandDialogs sets up both groups.
    InstallTrackCommandDialogs();
}
