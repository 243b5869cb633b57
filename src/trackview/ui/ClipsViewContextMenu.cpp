// The clips pane's context menu and its envelope commands: the menu of the row under the
// pointer with the plug-in lists and the envelope popup of its track, the envelope popup's
// commands (show, hide or create an envelope), the MIDI envelope, the current track's volume
// and pan envelopes, and showing or hiding every envelope.
#include "trackview/ui/ClipsViewContextMenu.h"

#include <climits>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "editing/BaseDocument.h"
#include "editing/MidiEnvelopeCreation.h"
#include "editing/TrkEvtSelection.h"
#include "editing/ui/MidiMessageDialogs.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/resources/MenuResources.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMenu.h"
#include "plugins/PlugInManagers.h"
#include "shell/EditCommandIds.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/TrackViewEnvelopeCommands.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/PlugInMenus.h"
#include "uikit/ui/PruneMenuItems.h"

namespace {

// Envelope streams are not clips to select: the hit test passes their kind by.
constexpr int kHitAllButKind = 1;
constexpr int kAudioClipKind = 1;
constexpr int kMidiClipKind = 0;
// The menu's commands that other parts of the program answer.
constexpr UINT ID_SET_SNAP_OFFSET_TO_NOW = 33619;

// An audio track sends to an audio bus and is not archived; every other track is a MIDI track
// here.
bool IsAudioTrack(CTrack* pTrack)
{
    return pTrack->GetProps().GetPort() < 0 && !pTrack->GetProps().IsArchived();
}

// The clip id of the last stream of pTrack holding the time whose kind suits the track (audio
// for an audio track, MIDI for a MIDI track); the null id when none does.
GUID ClipIdAtTime(CTrack* pTrack, LONGLONG nUTicks)
{
    CXTime time(pTrack->GetSeq()->GetTimeServer(), 0);
    time.SetUTicks(nUTicks);
    const int nKind = IsAudioTrack(pTrack) ? kAudioClipKind : kMidiClipKind;
    GUID clipId = GUID_NULL;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        if (pStream->GetKind() == nKind && pStream->IsTimeInClip(time))
            clipId = pStream->GetClipGuid();
    }
    return clipId;
}

}   // namespace

void RegisterClipsContextMenuResources()
{
    GetResources().RegisterMenu(
        "trackview", IDR_CLIPS_CONTEXT_MENU,
        {MenuPopup("", {MenuItem("AUDIO PLUGIN ROOT", ID_CLIPS_AUDIO_PLUGIN_ROOT),
                        MenuItem("MIDI PLUGIN ROOT", ID_CLIPS_MIDI_PLUGIN_ROOT), MenuSeparator(),
                        MenuItem("Вырезать...", ID_EDIT_CUT), MenuItem("Копировать...", ID_EDIT_COPY),
                        MenuItem("Вставить...", ID_EDIT_PASTE), MenuItem("Удалить...", ID_EDIT_DELETE),
                        MenuSeparator(), MenuItem("Огибающие", ID_CLIPS_ENVELOPES_MENU), MenuSeparator(),
                        MenuItem("Разбить...", ID_EDIT_SPLIT_CLIPS), MenuItem("Отвязать...", ID_EDIT_UNLINK_CLIPS),
                        MenuItem("Выбрать всех братьев", ID_SELECT_LINKED_CLIPS),
                        MenuItem("Отражение в клип(ы)", ID_EDIT_BOUNCE_TO_CLIPS),
                        MenuItem("Установить офсет привязки к этому моменту", ID_SET_SNAP_OFFSET_TO_NOW),
                        MenuSeparator(), MenuItem("Свойства клипа...", ID_TV_CLIP_PROPERTIES),
                        MenuItem("Опции перетаскивания...", ID_DRAG_DROP_OPTIONS),
                        MenuItem("Опции вида...", ID_CLIPS_VIEW_OPTIONS)})});
}

bool CClipsView::IsEnvelopeCommand(UINT nID)
{
    return (nID >= ID_CLIPS_FIRST_ENVELOPE && nID <= ID_CLIPS_LAST_ENVELOPE) || nID == ID_CLIPS_MIDI_ENVELOPE ||
           nID == ID_CLIPS_SHOW_VOLUME_ENVELOPE || nID == ID_CLIPS_SHOW_PAN_ENVELOPE ||
           nID == ID_CLIPS_SHOW_ALL_ENVELOPES || nID == ID_CLIPS_HIDE_ALL_ENVELOPES;
}

CTrack* CClipsView::GetContextMenuTrackObject() const
{
    CSeq* pSeq = GetSeq();
    return pSeq && m_nMenuTrack >= 0 ? pSeq->GetTrack(m_nMenuTrack) : nullptr;
}

void CClipsView::OnContextMenu(CWnd*, CPoint point)
{
    CSeq* pSeq = GetSeq();
    if (CWnd::GetCapture() || !pSeq)
        return;
    CPoint client = point;
    ScreenToClient(&client);
    const int nRow = RowAtPaneY(client.y);
    if (nRow < 0 || nRow >= GetRowCount())
        return;

    // A right click on a clip that is not selected selects it alone, as a press would.
    int nHitRow = -1;
    CStream* pClip = nullptr;
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    if (pSelection && HitTestClip(client.x, client.y, nHitRow, pClip, FALSE, CStream::kClassShape, kHitAllButKind) && pClip &&
        !pSelection->IsStreamSelected(pClip)) {
        if (pSelection->HasSelection())
            ClearSelection();
        SelectClipWithEnvelopes(pClip, true);
        InvalidateSelectionOnRows();
        AnnounceSelection();
    }

    CMenu menu;
    if (!menu.LoadMenu(IDR_CLIPS_CONTEXT_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    CMenu envelopes;
    if (!pPopup || !envelopes.CreatePopupMenu())
        return;
    BuildPlugInMenu(*CAudioPlugInManager::GetInstance(), *pPopup, false);
    BuildPlugInMenu(*CMidiPlugInManager::GetInstance(), *pPopup, false);
    PruneMenuItems(pPopup->GetSafeHmenu());

    CTrack* pTrack = GetTrackAt(nRow);
    m_nMenuTrack = pTrack ? pTrack->GetNumber() : -1;
    if (pTrack) {
        m_pEnvelopeMenu = std::make_unique<CEnvelopeManager>(pSeq);
        const GUID clipId = ClipIdAtTime(pTrack, TimeAtX(client.x));
        CEnvelopeMenus menus;
        if (SUCCEEDED(m_pEnvelopeMenu->BuildTrackMenu(pTrack, !IsAudioTrack(pTrack), clipId, ID_CLIPS_FIRST_ENVELOPE,
                                                      menus))) {
            FillEnvelopePopup(envelopes, menus);
            CString strText;
            // The item keeps its text and opens the envelope popup, which the menu then owns.
            if (pPopup->GetMenuString(ID_CLIPS_ENVELOPES_MENU, strText, MF_BYCOMMAND) >= 0 &&
                pPopup->ModifyMenu(ID_CLIPS_ENVELOPES_MENU, MF_BYCOMMAND | MF_POPUP,
                                   reinterpret_cast<UINT_PTR>(envelopes.GetSafeHmenu()), strText))
                envelopes.Detach();
        }
    }
    // The chosen command reaches the main window, which routes it as any menu command.
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, AfxGetMainWnd());
}

void CClipsView::UpdateEnvelopeCommand(CCmdUI& cmdUI)
{
    CTrack* pTrack = GetContextMenuTrackObject();
    cmdUI.Enable(cmdUI.m_nID != ID_CLIPS_MIDI_ENVELOPE || (pTrack && !IsAudioTrack(pTrack)));
}

void CClipsView::OnEnvelopeMenuCommand(UINT nID)
{
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    if (!pDoc || !m_pEnvelopeMenu)
        return;
    CTrack* pTrack = GetContextMenuTrackObject();
    const EEnvelopePopupResult result = RunEnvelopePopupCommand(
        pDoc, *m_pEnvelopeMenu, nID, pTrack, [&](const CEnvelopeInfo& choice, BOOL bShow) {
            ShowEnvelope(pTrack, choice.paramId, choice.nParamNumber, choice.targetInstance, bShow);
        });
    CPlugInEntry entry;
    if (result == EEnvelopePopupResult::kPlugIn && m_pEnvelopeMenu->GetEnvelopeInfo(nID, entry))
        InvalidateRow(TrackNumberToRow(entry.nTargetIndex));
    else if (result == EEnvelopePopupResult::kEnvelope)
        FinishEnvelopeCommand(pTrack);
}

void CClipsView::OnMidiEnvelope()
{
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    CTrack* pTrack = GetContextMenuTrackObject();
    if (!pDoc || !pTrack || IsAudioTrack(pTrack))
        return;
    CMidiEnvelopeDialog dlg(this, pDoc, pTrack->GetNumber());
    if (dlg.DoModal() != IDOK)
        return;
    if (CreateMidiEnvelope(pDoc, pTrack, {dlg.GetType(), dlg.GetValue(), dlg.GetChannel()}))
        InvalidateRow(TrackNumberToRow(pTrack->GetNumber()));
}

void CClipsView::ShowCurrentTrackEnvelope(bool bPan)
{
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CTrack* pTrack = pSeq ? pSeq->GetTrack(pDoc->GetCurrentItem()) : nullptr;
    if (!pTrack)
        return;
    const CEnvelopeInfo choice = TrackEnvelopeChoice(pTrack, bPan);
    ShowEnvelope(pTrack, choice.paramId, choice.nParamNumber, GUID_NULL, TRUE);
    FinishEnvelopeCommand(pTrack);
}

void CClipsView::ShowAllEnvelopes(BOOL bShow)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    CTrkEvtSelection* pSelection = GetTrkEvtSelection();
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int t = 0; t < tracks.GetCount(); ++t) {
        CWArray<CStream*>& streams = tracks.GetAt(t)->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            CStream* pStream = streams.GetAt(i);
            if (pStream->GetKind() != CStream::kClassShape)
                continue;
            pStream->SetEnvelopeShown(bShow);
            if (!bShow && pSelection && pSelection->IsStreamSelected(pStream))
                pSelection->DeselectStream(pStream);
        }
    }
    // The cached nodes follow the selection, so envelopes shown again show no stale marks.
    m_shapes.MarkSelectedNodes(pSelection, 0, INT_MAX);
    Invalidate(TRUE);
    if (auto* pFrame = dynamic_cast<IClipsPaneFrame*>(GetParentFrame()))
        pFrame->OnAllEnvelopesShown(bShow);
}

void CClipsView::ShowEnvelope(CTrack* pTrack, REFGUID paramId, int nIndex, REFGUID instance, BOOL bShow)
{
    if (!bShow) {
        CStream* pStream = FindEnvelopeStream(pTrack, paramId, nIndex, &instance);
        CTrkEvtSelection* pSelection = GetTrkEvtSelection();
        if (pStream && pSelection)
            pSelection->DeselectStream(pStream);
        if (CShapeCache* pShape = m_shapes.FindShownShape(pTrack->GetNumber(), paramId, nIndex))
            pShape->ClearNodeMarks();
    }
    CEnvelopeManager(GetSeq()).SetEnvelopeColor(bShow, pTrack, paramId, nIndex, GUID_NULL, EnvelopeTargets::kNoIndex,
                                                instance, GUID_NULL);
}

void CClipsView::FinishEnvelopeCommand(CTrack* pTrack)
{
    if (pTrack)
        InvalidateRow(TrackNumberToRow(pTrack->GetNumber()));
    if (CTrkEvtSelection* pSelection = GetTrkEvtSelection())
        pSelection->Clear();
    if (auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument()))
        pDoc->NotifyViews(nullptr, CBaseDocument::kHintSelectionChanged, nullptr);
}
