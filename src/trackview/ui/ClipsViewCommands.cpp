// The clips pane's clip commands: clip properties, the view options, split (with its dialog and
// at the now time), create clip, bounce to clips, unlink, and setting a clip's snap offset to
// the now time. Each runs the edit command over the document's selection; the undo list takes
// what is done.
#include "trackview/ui/ClipsView.h"

#include <functional>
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
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "trackview/ClipProperties.h"
#include "trackview/ui/ClipPropSheet.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "trackview/ui/TrackViewOptionsDlg.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/resources.h"

namespace {

// A command the pane runs through the document's runner.
template <class TCommand, class... TArgs>
std::function<void()> DocumentCommand(CBaseDocument* pDoc, TArgs... args)
{
    return [pDoc, args...] { RunDocumentCommand(pDoc, new (std::nothrow) TCommand(args...)); };
}

} // namespace

bool CClipsView::FindClipCommand(UINT nID, bool& bEnable, std::function<void()>& run)
{
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    const bool bEvents = pSelection && pSelection->HasSelectedEvents();
    switch (nID) {
    case ID_TV_CLIP_PROPERTIES:
        bEnable = bEvents;
        run = [pSelection] { RunClipPropertiesCommand(pSelection, ShowClipPropSheet); };
        return true;
    case ID_CLIPS_VIEW_OPTIONS:
        bEnable = true;
        run = [this] { RunViewOptions(); };
        return true;
    case ID_EDIT_SPLIT_CLIPS:
        bEnable = bEvents;
        run = DocumentCommand<CCmdSplitClips>(pDoc, false);
        return true;
    case ID_EDIT_SPLIT_CLIPS_AT_NOW:
        bEnable = bEvents;
        run = DocumentCommand<CCmdSplitClips>(pDoc, true);
        return true;
    case ID_EDIT_CREATE_CLIPS:
        bEnable = bEvents;
        run = DocumentCommand<CCmdCreateClips>(pDoc);
        return true;
    case ID_EDIT_BOUNCE_TO_CLIPS:
        bEnable = bEvents;
        run = [pDoc] { BounceToClips(pDoc); };
        return true;
    case ID_EDIT_UNLINK_CLIPS:
        bEnable = !IsRecording() && pSelection && pSelection->HasLinkedStreamSelected();
        run = DocumentCommand<CCmdUnlinkClips>(pDoc);
        return true;
    case ID_CLIPS_SNAP_OFFSET_TO_NOW:
        bEnable = pSelection && pSelection->HasSelectedAudioEvents();
        run = [this] { SetSnapOffsetToNow(); };
        return true;
    default:
        return false;
    }
}

void CClipsView::RunViewOptions()
{
    CFrameWnd* pParentFrame = GetParentFrame();
    auto* pFrame = dynamic_cast<IClipsPaneFrame*>(pParentFrame);
    if (!pFrame)
        return;
    CClipsViewOptions options{m_settings.bDrawClipNames, m_settings.bDrawClipContents, m_settings.bAudioAsDb,
                              m_settings.nAudioViewer, m_settings.nMidiViewer};
    if (!RunTrackViewOptionsDialog(*pFrame, options, pParentFrame))
        return;
    m_settings.bDrawClipNames = options.bDrawClipNames;
    m_settings.bDrawClipContents = options.bDrawClipContents;
    if (options.bAudioAsDb != m_settings.bAudioAsDb) {
        m_settings.bAudioAsDb = options.bAudioAsDb;
        pFrame->RepaintTrackStripsNow();
    }
    m_settings.nAudioViewer = options.nAudioViewer;
    m_settings.nMidiViewer = options.nMidiViewer;
    Invalidate(TRUE);
    pFrame->InvalidateBusData();
}

void CClipsView::SetSnapOffsetToNow()
{
    CSeq* pSeq = GetSeq();
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    if (!pSeq || !pSelection)
        return;
    CXTime now(pSeq->GetTimeBase(), 0);
    now.SetUTicks(m_pTimeRuler ? m_pTimeRuler->GetNow() : pSeq->GetNowTime().GetTicks());
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CWArray<CStream*>& streams = tracks.GetAt(i)->GetStreamArray();
        for (int j = 0; j < streams.GetCount(); ++j) {
            CStream* pStream = streams.GetAt(j);
            if (pStream->GetKind() != CStream::kClassAudio || !pSelection->IsStreamSelected(pStream))
                continue;
            const CXTime start = pStream->GetClipStart();
            if (now.GetTicks() < start.GetTicks() || now.GetTicks() >= pStream->GetClipEnd().GetTicks())
                continue;
            const ClipPtr pClip{pStream->GetClip()};
            if (!pClip)
                return;
            pClip->SetAnchorOffset(now.GetSamples(nullptr, 0) - start.GetSamples(nullptr, 0));
            InvalidateClip(pStream);
            // Not undoable, yet the project must still ask to be saved.
            if (auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument()))
                pDoc->SetModifiedFlag(TRUE);
            return;
        }
    }
}
