// The clips pane's clip commands: clip properties, the view options, split (with its dialog and
// at the now time), create clip, bounce to clips, unlink, and setting a clip's snap offset to
// the now time. Each runs the edit command over the document's selection; the undo list takes
// what is done.
#include "trackview/ui/ClipsView.h"

#include <new>

#include "commands/BounceToClips.h"
#include "commands/CreateClips.h"
#include "commands/SplitClips.h"
#include "commands/UnlinkClips.h"
#include "editing/BaseDocument.h"
#include "editing/Command.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/XTime.h"
#include "model/Clip.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "trackview/ClipProperties.h"
#include "trackview/ui/ClipPropSheet.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "trackview/ui/ClipsViewContextMenu.h"
#include "trackview/ui/TrackViewOptionsDlg.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/resources.h"

namespace {

// The clip commands run whether or not their items are enabled: a key reaches them without an
// update first.
template <class TCommand, bool... bArgs>
void RunSelectionCommand(CClipsView& view, UINT)
{
    // A document of another class makes the cast null, and a failed allocation makes the command
    // null; both go on to RunDocumentCommand untested. The template's flags become constructor
    // arguments, so RunSelectionCommand<CCmdSplitClips, true> builds CCmdSplitClips(true).
    RunDocumentCommand(dynamic_cast<CBaseDocument*>(view.GetDocument()), new (std::nothrow) TCommand(bArgs...));
}

// For items that act once and have no on or off state: the check is cleared whatever bEnable says.
void EnableClipState(CCmdUI& cmdUI, bool bEnable)
{
    cmdUI.Enable(bEnable);
    cmdUI.SetCheck(FALSE);
}

// Tool items are never greyed here, so a mode can be left as well as entered; the check mark alone
// tells which one is on.
void ShowToolState(CCmdUI& cmdUI, bool bCheck)
{
    cmdUI.Enable(TRUE);
    cmdUI.SetCheck(bCheck);
}

} // namespace

// Each row holds a first and last id, the action and the update handler; a single command repeats
// its id. SetMode takes scrub first, envelope second, and the tool rows work out both from the
// present state, so turning one tool on drops the other. With scrub on and envelope off, the
// envelope tool calls SetMode(false, true); with envelope on and scrub off, the scrub tool calls
// SetMode(true, false).
std::span<const CWindowCommand<CClipsView>> CClipsView::CommandRows()
{
    using CRow = CWindowCommand<CClipsView>;
    // Static, so that the row lambdas can call it without a capture. Capturing nothing and taking
    // the view as an argument, they let one table serve every clips view. A missing selection
    // counts as no events.
    static constexpr auto bEvents = [](CClipsView& view) {
        CTrkEvtSelection* pSelection = view.GetTrkEvtSelection();
        return pSelection && pSelection->HasSelectedEvents();
    };
    // The update handler shared by the envelope rows; UpdateEnvelopeCommand tells them apart by
    // the id inside cmdUI.
    const auto envelopeState = [](CClipsView& view, CCmdUI& cmdUI) { view.UpdateEnvelopeCommand(cmdUI); };
    // The named envelope commands come before the range of the envelope menu's items.
    static const CRow s_rows[] = {
        {ID_TV_ENVELOPE_TOOL, ID_TV_ENVELOPE_TOOL,
         [](CClipsView& view, UINT) { view.SetMode(view.IsScrubMode() && view.IsEnvelopeMode(), !view.IsEnvelopeMode()); },
         [](CClipsView& view, CCmdUI& cmdUI) { ShowToolState(cmdUI, view.IsEnvelopeMode()); }},
        {ID_TV_SCRUB_TOOL, ID_TV_SCRUB_TOOL,
         [](CClipsView& view, UINT) { view.SetMode(!view.IsScrubMode(), view.IsEnvelopeMode() && view.IsScrubMode()); },
         [](CClipsView& view, CCmdUI& cmdUI) { ShowToolState(cmdUI, view.IsScrubMode()); }},
        {ID_TV_SELECT_TOOL, ID_TV_SELECT_TOOL, [](CClipsView& view, UINT) { view.SetMode(false, false); },
         [](CClipsView& view, CCmdUI& cmdUI) { ShowToolState(cmdUI, !view.IsScrubMode() && !view.IsEnvelopeMode()); }},
        {ID_TV_LASSO, ID_TV_LASSO, [](CClipsView& view, UINT) { view.SetZoomLasso(!view.IsZoomLasso()); },
         [](CClipsView& view, CCmdUI& cmdUI) { ShowToolState(cmdUI, view.IsZoomLasso()); }},
        {ID_CLIPS_MIDI_ENVELOPE, ID_CLIPS_MIDI_ENVELOPE, [](CClipsView& view, UINT) { view.OnMidiEnvelope(); },
         envelopeState},
        {ID_CLIPS_SHOW_VOLUME_ENVELOPE, ID_CLIPS_SHOW_VOLUME_ENVELOPE,
         [](CClipsView& view, UINT) { view.ShowCurrentTrackEnvelope(false); }, envelopeState},
        {ID_CLIPS_SHOW_PAN_ENVELOPE, ID_CLIPS_SHOW_PAN_ENVELOPE,
         [](CClipsView& view, UINT) { view.ShowCurrentTrackEnvelope(true); }, envelopeState},
        {ID_CLIPS_SHOW_ALL_ENVELOPES, ID_CLIPS_SHOW_ALL_ENVELOPES,
         [](CClipsView& view, UINT) { view.ShowAllEnvelopes(TRUE); }, envelopeState},
        {ID_CLIPS_HIDE_ALL_ENVELOPES, ID_CLIPS_HIDE_ALL_ENVELOPES,
         [](CClipsView& view, UINT) { view.ShowAllEnvelopes(FALSE); }, envelopeState},
        {ID_CLIPS_FIRST_ENVELOPE, ID_CLIPS_LAST_ENVELOPE,
         [](CClipsView& view, UINT nID) { view.OnEnvelopeMenuCommand(nID); }, envelopeState},
        {ID_TV_CLIP_PROPERTIES, ID_TV_CLIP_PROPERTIES,
         [](CClipsView& view, UINT) { RunClipPropertiesCommand(view.GetTrkEvtSelection(), ShowClipPropSheet); },
         [](CClipsView& view, CCmdUI& cmdUI) { EnableClipState(cmdUI, bEvents(view)); }},
        {ID_CLIPS_VIEW_OPTIONS, ID_CLIPS_VIEW_OPTIONS, [](CClipsView& view, UINT) { view.RunViewOptions(); },
         [](CClipsView&, CCmdUI& cmdUI) { EnableClipState(cmdUI, true); }},
        {ID_EDIT_SPLIT_CLIPS, ID_EDIT_SPLIT_CLIPS, RunSelectionCommand<CCmdSplitClips, false>,
         [](CClipsView& view, CCmdUI& cmdUI) { EnableClipState(cmdUI, bEvents(view)); }},
        {ID_EDIT_SPLIT_CLIPS_AT_NOW, ID_EDIT_SPLIT_CLIPS_AT_NOW, RunSelectionCommand<CCmdSplitClips, true>,
         [](CClipsView& view, CCmdUI& cmdUI) { EnableClipState(cmdUI, bEvents(view)); }},
        {ID_EDIT_CREATE_CLIPS, ID_EDIT_CREATE_CLIPS, RunSelectionCommand<CCmdCreateClips>,
         [](CClipsView& view, CCmdUI& cmdUI) { EnableClipState(cmdUI, bEvents(view)); }},
        {ID_EDIT_BOUNCE_TO_CLIPS, ID_EDIT_BOUNCE_TO_CLIPS,
         [](CClipsView& view, UINT) { BounceToClips(dynamic_cast<CBaseDocument*>(view.GetDocument())); },
         [](CClipsView& view, CCmdUI& cmdUI) { EnableClipState(cmdUI, bEvents(view)); }},
        {ID_EDIT_UNLINK_CLIPS, ID_EDIT_UNLINK_CLIPS, RunSelectionCommand<CCmdUnlinkClips>,
         [](CClipsView& view, CCmdUI& cmdUI) {
             // Unlink asks for more than selected events: a linked stream must be among them, and
             // the item stays grey while recording. The null test comes before the call on the
             // selection.
             CTrkEvtSelection* pSelection = view.GetTrkEvtSelection();
             EnableClipState(cmdUI, !view.IsRecording() && pSelection && pSelection->HasLinkedStreamSelected());
         }},
        {ID_CLIPS_SNAP_OFFSET_TO_NOW, ID_CLIPS_SNAP_OFFSET_TO_NOW, [](CClipsView& view, UINT) { view.SetSnapOffsetToNow(); },
         [](CClipsView& view, CCmdUI& cmdUI) {
             // The snap offset is set on audio clips only, so a selection of MIDI clips alone
             // leaves the item grey.
             CTrkEvtSelection* pSelection = view.GetTrkEvtSelection();
             EnableClipState(cmdUI, pSelection && pSelection->HasSelectedAudioEvents());
         }},
    };
    // The span points into the static array, so it stays valid after the return and later calls
    // give the same rows.
    return s_rows;
}

// The dialog edits a copy of the settings. They are written back only after it is accepted, so a
// cancelled dialog changes nothing and repaints nothing.
void CClipsView::RunViewOptions()
{
    CFrameWnd* pParentFrame = GetParentFrame();
    // The same parent is needed twice: as the clips pane frame for its repaint calls, and as the
    // dialog's parent window. In any other kind of frame the command does nothing.
    auto* pFrame = dynamic_cast<IClipsPaneFrame*>(pParentFrame);
    if (!pFrame)
        return;
    CClipsViewOptions options{m_settings.bDrawClipNames, m_settings.bDrawClipContents, m_settings.bAudioAsDb,
                              m_settings.nAudioViewer, m_settings.nMidiViewer};
    if (!RunTrackViewOptionsDialog(*pFrame, options, pParentFrame))
        return;
    m_settings.bDrawClipNames = options.bDrawClipNames;
    m_settings.bDrawClipContents = options.bDrawClipContents;
    // Compared before it is assigned, since afterwards the two would be equal and the change lost.
    // The track strips are repainted only when this option really changed.
    if (options.bAudioAsDb != m_settings.bAudioAsDb) {
        m_settings.bAudioAsDb = options.bAudioAsDb;
        pFrame->RepaintTrackStripsNow();
    }
    m_settings.nAudioViewer = options.nAudioViewer;
    m_settings.nMidiViewer = options.nMidiViewer;
    // The pane is redrawn after any accepted dialog, with no test for which option differs.
    Invalidate(TRUE);
    pFrame->InvalidateBusData();
}

// Walks the tracks in dictionary order and sets the offset of the first selected audio clip that
// holds the now time. One call changes at most one clip, even when several selected clips overlap
// that time.
void CClipsView::SetSnapOffsetToNow()
{
    CSeq* pSeq = GetSeq();
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    if (!pSeq || !pSelection)
        return;
    // Built on the song's time base, which the conversion from ticks to samples further down
    // relies on.
    CXTime now(pSeq->GetTimeBase(), 0);
    // The ruler's now time is preferred; the song's own is used when the pane has no ruler.
    now.SetUTicks(m_pTimeRuler ? m_pTimeRuler->GetNow() : pSeq->GetNowTime().GetTicks());
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CWArray<CStream*>& streams = tracks.GetAt(i)->GetStreamArray();
        for (int j = 0; j < streams.GetCount(); ++j) {
            CStream* pStream = streams.GetAt(j);
            // The selection may also hold MIDI clips and envelopes, so the kind is tested as well.
            if (pStream->GetKind() != CStream::kClassAudio || !pSelection->IsStreamSelected(pStream))
                continue;
            const CXTime start = pStream->GetClipStart();
            // The start belongs to the clip and the end does not: for a clip from 1000 to 5000
            // ticks, 1000 is accepted and 5000 is passed over.
            if (now.GetTicks() < start.GetTicks() || now.GetTicks() >= pStream->GetClipEnd().GetTicks())
                continue;
            // A matching stream without a clip ends the search; later streams are not tried.
            const ClipPtr pClip{pStream->GetClip()};
            if (!pClip)
                return;
            // The offset counts samples from the clip's start. Both times are converted before
            // subtracting, because the samples in a tick depend on the tempo. A now time at sample
            // 132300 and a start at 88200 give 44100; a now time right at the start gives 0.
            pClip->SetAnchorOffset(now.GetSamples(nullptr, 0) - start.GetSamples(nullptr, 0));
            InvalidateClip(pStream);
            // Not undoable, yet the project must still ask to be saved.
            if (auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument()))
                pDoc->SetModifiedFlag(TRUE);
            // Leaves both loops, which is what keeps the command to a single clip.
            return;
        }
    }
}
