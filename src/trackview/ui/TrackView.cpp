/*
 * Runs the pane that shows one strip per track. Strips are built from the sequence's track
 * dictionary and a saved record, and document hints arriving in OnUpdate then add, drop, renumber
 * or repaint them. Clicks, drags and keys on the strips change the document's selection, current
 * track or track order, and those changes return as hints. Two strip lists underlie most methods:
 * the full one, with hidden strips, and the visible one, whose indices serve as rows for scrolling
 * and dragging. Changing a strip's visibility calls for rebuilding the visible list before
 * anything reads rows from it.
 */
#include "trackview/ui/TrackView.h"

#include <algorithm>
#include <map>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/Selection.h"
#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "engine/VirtualBus.h"
#include "foundation/XTime.h"
#include "instruments/Instruments.h"
#include "model/InstrumentLink.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "model/Track.h"
#include "platform/base/CMemFile.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WinDefs.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "trackview/StripGeometry.h"
#include "trackview/TrackViewState.h"
#include "trackview/ui/TVAudioTrackStrip.h"
#include "trackview/ui/TVMidiTrackStrip.h"
#include "trackview/ui/TVTrackStrip.h"
#include "trackview/ui/TrackPropsCommand.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/PruneMenuItems.h"
#include "uikit/ui/TimeRulerBase.h"

namespace {

// The same bits as MK_CONTROL and MK_SHIFT in the flags of a mouse message.
constexpr UINT kClickCtrlFlag = 8;
constexpr UINT kClickShiftFlag = 4;

// The hint pointer carries a number, not an object, and must not be dereferenced. The narrowing
// keeps negative values, so -1 arrives as -1, which several hints use for "all tracks".
int HintTrackNumber(CObject* pHint)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(pHint));
}

}  // namespace

CTrackView::CTrackView()
{
    // A held key repeats its command. m_bLassoKey lets only the first one through, so the lasso is
    // switched on once, and OnKeyUp clears the flag when Z is released.
    AddCommand(ID_TV_START_LASSO, [this] {
        if (m_bLassoKey)
            return;
        m_bLassoKey = TRUE;
        if (auto* pClips = dynamic_cast<CClipsView*>(m_pClips))
            pClips->SetZoomLassoHeld(true);
        if (CTrackViewFrame* pFrame = GetFrame()) {
            pFrame->GetButton(ID_TV_LASSO).SetCheck(1);
            // Posted, not sent: the frame handles the tool change after this command has returned.
            pFrame->PostMessage(WM_COMMAND, ID_TV_LASSO, 0);
        }
    });
    // Both ways, as 33326 and 33327 zoom both ways.
    AddCommand(ID_TV_UNDO_ZOOM, [this] {
        CTrackViewFrame* pFrame = GetFrame();
        if (!pFrame)
            return;
        if (CXTimeRulerView* pRuler = pFrame->GetRuler())
            pRuler->ZoomBack();
        pFrame->UndoZoomStep();
    });
    // The lambdas below hold postToFrame by value, because this local is gone when the constructor
    // returns while the commands live on. The frame is looked up at the time of the command, and
    // without one nothing is posted.
    const auto postToFrame = [this](std::initializer_list<UINT> ids) {
        if (CTrackViewFrame* pFrame = GetFrame())
            for (UINT nID : ids)
                pFrame->PostMessage(WM_COMMAND, nID, 0);
    };
    AddCommand(ID_TV_ZOOM_IN_BOTH, [postToFrame] { postToFrame({ID_TV_ZOOM_IN_VERT, ID_RULER_ZOOM_IN}); });
    AddCommand(ID_TV_ZOOM_OUT_BOTH, [postToFrame] { postToFrame({ID_TV_ZOOM_OUT_VERT, ID_RULER_ZOOM_OUT}); });
    AddCommand(ID_TV_TOGGLE_SNAP, [postToFrame] { postToFrame({ID_TV_SNAP}); });
    // Scrolls the ruler so that its now time is in the centre; without a frame or a ruler the
    // command does nothing.
    AddCommand(ID_TV_CENTRE_NOW, [this] {
        if (CTrackViewFrame* pFrame = GetFrame())
            if (CXTimeRulerView* pRuler = pFrame->GetRuler())
                pRuler->CenterOnTime(pRuler->GetNow());
    });
    // The track commands.
    AddCommand(ID_STRIP_DELETE_TRACK, [this] { DeleteSelectedTracks(); });
    AddUpdateCommandUI(ID_STRIP_DELETE_TRACK,
                       [this](CCmdUI* pCmdUI) { pCmdUI->Enable(GetTrackOperations().CanDeleteTracks()); });
    AddCommand(ID_STRIP_HIDE, [this] { HideSelectedTracks(); });
    AddUpdateCommandUI(ID_STRIP_HIDE, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(GetTrackOperations().CanHideTracks()); });
    // The pane's insertions come after the last track; a strip's menu inserts at its strip.
    AddCommand(ID_STRIP_INSERT_AUDIO_TRACK,
               [this] { InsertAudioTrack(GetTrackOperations().GetNumberAfterLastTrack(), -1); });
    AddCommand(ID_STRIP_INSERT_MIDI_TRACK,
               [this] { InsertMidiTrack(GetTrackOperations().GetNumberAfterLastTrack(), 0); });
    for (UINT nID : {ID_STRIP_INSERT_AUDIO_TRACK, ID_STRIP_INSERT_MIDI_TRACK})
        AddUpdateCommandUI(nID, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(GetTrackOperations().CanInsertTrack()); });
    // A strip's double click and its menu ask for the current track's properties here.
    AddCommand(ID_STRIP_TRACK_PROPERTIES, [this] { EditTrackProperties(GetDoc(), this, this); });
    AddUpdateCommandUI(ID_STRIP_TRACK_PROPERTIES,
                       [this](CCmdUI* pCmdUI) { pCmdUI->Enable(CanEditTrackProperties(GetDoc())); });
}

CTrackView::~CTrackView() = default;

CSeq* CTrackView::GetSeq() const
{
    CBaseDocument* pDoc = GetDoc();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

// Null while the pane is not inside a track view frame, so callers test the result each time
// instead of keeping it.
CTrackViewFrame* CTrackView::GetFrame() const
{
    return dynamic_cast<CTrackViewFrame*>(GetParentTrackViewFrame(const_cast<CTrackView*>(this)));
}

// Without a document the result is -1, a number that a track's strip does not have, so comparisons
// with strips simply fail.
int CTrackView::GetCurrentTrack() const
{
    CBaseDocument* pDoc = GetDoc();
    return pDoc ? pDoc->GetCurrentItem() : -1;
}

// Built on first use and built anew when the pane's document has changed. The old object is
// destroyed then, so a caller should use the reference at once and not store it.
CTrackOperations& CTrackView::GetTrackOperations()
{
    if (!m_pOperations || m_pOperationsDoc != GetDoc()) {
        m_pOperations = std::make_unique<CTrackOperations>(GetDoc());
        m_pOperationsDoc = GetDoc();
    }
    return *m_pOperations;
}

// Strips ------------------------------------------------------------------------------------

CTVTrackStrip* CTrackView::FindStrip(int nTrack) const
{
    // Looks through hidden strips too. Callers that need a strip on screen test IsVisibleStrip
    // themselves.
    for (int i = 0; i < GetStripCount(true); ++i) {
        CTVStripBase* pStrip = GetStrip(i, true);
        if (pStrip->GetObjectNumber() == nTrack)
            return dynamic_cast<CTVTrackStrip*>(pStrip);
    }
    return nullptr;
}

// Makes the strip that suits the track's kind and puts it in the strip list, which holds it until
// RemoveStrip deletes it. Returns null for the reserved number, a missing track or a pane without
// a window. It does not look for a strip that already has this number, so OnUpdate asks FindStrip
// first.
CTVTrackStrip* CTrackView::CreateStrip(int nTrack, CTrack* pTrack)
{
    if (nTrack == kReservedTrack || !pTrack || !GetSafeHwnd())
        return nullptr;
    // Held until the return, over creation, setup and adding to the list. The mutex is recursive,
    // so a call below may take it again on this thread.
    std::lock_guard<std::recursive_mutex> lock(GetLock());
    CTVTrackStrip* pStrip = nullptr;
    if (pTrack->IsMidiSide())
        pStrip = new CTVMidiTrackStrip(this, nTrack);
    else
        pStrip = new CTVAudioTrackStrip(this, nTrack);
    // The strip is not in the list yet, so nobody else would delete it after a failed creation.
    if (!pStrip->CreateStrip()) {
        delete pStrip;
        return nullptr;
    }
    pStrip->SetSize(100, StripSize::kHeaderHeight);
    // MIDI strips take no meter settings. Other kinds start with the pane's present ones, so a
    // track inserted later looks like the strips that were told of each change by the setters.
    if (pStrip->GetKind() != CTVStripBase::kMidiTrack) {
        pStrip->SetMeterStyle(m_meters.nPlayOptions);
        pStrip->SetMeterMode(m_meters.nPlayMode);
        pStrip->SetMeterRange(m_meters.nPlayRange);
        pStrip->SetRecordMeterStyle(m_meters.nRecordOptions);
        pStrip->SetRecordMeterMode(m_meters.nRecordMode);
        pStrip->SetRecordMeterRange(m_meters.nRecordRange);
    }
    AddStrip(nTrack, pStrip);
    // RestoreStrips adds many strips in a row and rebuilds the visible list once at its end; a
    // single new strip has to do it here.
    if (!m_bRestoringStrips)
        RebuildVisibleStrips();
    if (nTrack == GetCurrentTrack())
        TellStripsCurrent();
    return pStrip;
}

void CTrackView::CreateStrips(CMemFile* pStates)
{
    RestoreStrips(pStates);
}

// Works in a fixed order: the record's head with the meter settings, a strip for each track, the
// strips' own states, and last the envelope option. With a null or empty stream the strips simply
// keep their defaults.
void CTrackView::RestoreStrips(CMemFile* pStates)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    int nVersion = 0;
    CTrackStripsMeters meters;
    // ReadHead runs only on a stream that has content. It leaves the stream behind the head, where
    // the strip count is read further down.
    const bool bHasData = pStates && pStates->GetLength() > 0 && TrackStripsRecord::ReadHead(pStates, nVersion, meters);
    if (bHasData) {
        // Has to come before the strips are made, since CreateStrip copies m_meters into each
        // audio strip.
        m_meters = meters;
        SetMetersOn(meters.bPlayOn);
    }
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    CRect rcClient;
    GetClientRect(&rcClient);
    int nCreated = 0;
    m_bRestoringStrips = true;
    for (int i = 0; i < tracks.GetCount(); ++i) {
        int nTrack = 0;
        CTrack* pTrack = nullptr;
        CTVTrackStrip* pStrip = tracks.GetEntryAt(i, nTrack, pTrack) ? CreateStrip(nTrack, pTrack) : nullptr;
        if (!pStrip)
            continue;
        ++nCreated;
        // A scale above 0 sets the height as that many thirty-seconds of the pane, rounded to the
        // nearest pixel. A pane 660 high with scale 1 gives 20.625, plus 0.5 is 21.125, so 21
        // pixels. Otherwise the strip keeps the size from CreateStrip.
        if (m_dStripHeightScale > 0) {
            SIZE size;
            pStrip->GetSize(&size);
            pStrip->SetSize(size.cx, static_cast<int>(rcClient.Height() * 0.03125 * m_dStripHeightScale + 0.5));
        }
    }
    // Cleared before anything else can add a strip, or later calls of CreateStrip would leave the
    // visible list stale.
    m_bRestoringStrips = false;
    RebuildVisibleStrips();
    // The strips' own records apply only when they were saved for exactly these strips.
    int nCount = 0;
    // The order of the tests matters: the count is taken from the stream only for a version that
    // has one. Data mode 1 also keeps the body, but there only the head and the closing option are
    // used, and the strips stay as just built.
    if (bHasData && nVersion > 1 && TrackStripsRecord::ReadInt(pStates, nCount) && m_nDataMode == 0 &&
        nCount == nCreated && nCount > 0) {
        // Each entry is a track number followed by that strip's state. An entry that cannot be
        // matched or loaded ends the loop, because the start of the next one is then unknown.
        // Strips loaded before it keep their states.
        for (int i = 0; i < nCount; ++i) {
            int nTrack = 0;
            CTVTrackStrip* pStrip = TrackStripsRecord::ReadInt(pStates, nTrack) ? FindStrip(nTrack) : nullptr;
            if (!pStrip || !pStrip->LoadState(pStates))
                break;
        }
    }
    // The document's linear-envelope option closes the body, wherever the strips' records end.
    int nLinear = 1;
    CBaseDocument* pDoc = GetDoc();
    const ULONGLONG nBody = pStates ? pStates->GetLength() : 0;
    // The option is the last four bytes, found from the end so that a broken-off loop above does
    // not matter. The shortest body that can hold it is the head, a four-byte count and the option
    // itself, hence the 8; in a shorter one the last four bytes would be something else.
    if (bHasData && nVersion >= 3 && pDoc && nBody >= TrackStripsRecord::kHeadBytes + 8) {
        pStates->Seek(static_cast<LONGLONG>(nBody) - 4, CFile::begin);
        if (TrackStripsRecord::ReadInt(pStates, nLinear))
            pDoc->SetLinearEnvelopes(nLinear);
    }
    RebuildVisibleStrips();
    if (CTVTrackStrip* pCurrent = FindStrip(GetCurrentTrack()))
        SetActiveStrip(pCurrent);
}

void CTrackView::InitStrips()
{
    RebuildStrips();
    // The parameters are brought in line with the stored values.
    if (CSeq* pSeq = GetSeq()) {
        CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i) {
            CTrack* pTrack = tracks.GetAt(i);
            pTrack->GetProps().GetVolume();
            pTrack->GetProps().GetPan();
        }
    }
    Relayout();
}

// Takes the strip out of the list first, so that no loop over the list meets a strip whose window
// is gone. A number without a strip is ignored, which RenumberStrips relies on.
void CTrackView::RemoveStrip(int nTrack)
{
    CTVTrackStrip* pStrip = FindStrip(nTrack);
    if (!pStrip)
        return;
    DetachStrip(pStrip);
    pStrip->DestroyWindow();
    delete pStrip;
}

// Moves the strips from nFrom on by nShift numbers, up or down. They are gathered before any is
// detached, because detaching changes the list the loop is indexing.
void CTrackView::RenumberStrips(int nFrom, int nShift)
{
    std::vector<CTVTrackStrip*> moved;
    for (int i = 0; i < GetStripCount(true); ++i)
        if (GetStrip(i, true)->GetObjectNumber() >= nFrom)
            moved.push_back(static_cast<CTVTrackStrip*>(GetStrip(i, true)));
    // All of them leave the list before any gets its new number. With strips 3 and 4 and a shift
    // of 1, strip 3 becomes 4; were the old 4 still listed, RemoveStrip(4) below would delete a
    // strip that is only waiting to become 5.
    for (CTVTrackStrip* pStrip : moved)
        DetachStrip(pStrip);
    for (CTVTrackStrip* pStrip : moved) {
        const int nNew = pStrip->GetObjectNumber() + nShift;
        // A strip still standing at the new number shows a track that is gone.
        RemoveStrip(nNew);
        pStrip->SetObjectNumber(nNew);
        AddStrip(nNew, pStrip);
    }
    Relayout();
}

// Renumbers the strips by a table that gives the new number at the index of the old one. As in
// RenumberStrips, they are all detached first, so two tracks that swap places never share a number
// in the list.
void CTrackView::ReorderStrips(const WORD* pTable)
{
    if (!pTable)
        return;
    std::vector<CTVTrackStrip*> strips;
    for (int i = 0; i < GetStripCount(true); ++i)
        strips.push_back(static_cast<CTVTrackStrip*>(GetStrip(i, true)));
    for (CTVTrackStrip* pStrip : strips)
        DetachStrip(pStrip);
    for (CTVTrackStrip* pStrip : strips) {
        const int nOld = pStrip->GetObjectNumber();
        // The table is read at indices 0 to kReservedTrack inclusive, so it needs kReservedTrack +
        // 1 entries. A strip with a number outside that range keeps it. With pTable[2] equal to 5,
        // strip 2 becomes strip 5.
        const int nNew = nOld >= 0 && nOld <= kReservedTrack ? pTable[nOld] : nOld;
        pStrip->SetObjectNumber(nNew);
        AddStrip(nNew, pStrip);
    }
    // The selected and current marks belong to track numbers, not to strips, so both are worked
    // out again for the new numbers.
    MarkSelectedStrips();
    TellStripsCurrent();
    Relayout();
}

void CTrackView::RefreshTrackStrip(int nTrack)
{
    CSeq* pSeq = GetSeq();
    if (pSeq && !pSeq->GetTrack(nTrack))
        SelectTrack(nTrack, FALSE);
    if (CTVTrackStrip* pStrip = FindStrip(nTrack))
        pStrip->Invalidate();
}

// Copies the selection from the document into the strips. SelectTrack leaves the strips alone;
// they get their marks here, when the selection hint arrives.
void CTrackView::MarkSelectedStrips()
{
    for (int i = 0; i < GetStripCount(true); ++i) {
        CTVStripBase* pStrip = GetStrip(i, true);
        pStrip->SetSelected(IsTrackSelected(pStrip->GetObjectNumber()) != FALSE);
        pStrip->Invalidate();
    }
}

// Current track -------------------------------------------------------------------------------

void CTrackView::TellStripsCurrent()
{
    const int nCurrent = GetCurrentTrack();
    for (int i = 0; i < GetStripCount(true); ++i) {
        CTVStripBase* pStrip = GetStrip(i, true);
        pStrip->SetCurrent(pStrip->GetObjectNumber() == nCurrent);
    }
}

// The document is told only of a real change, but the strips are marked in either case. The
// current-track hint in OnUpdate marks strips without calling this method, so the two do not call
// each other in a circle.
void CTrackView::SetCurrentTrack(int nTrack)
{
    CBaseDocument* pDoc = GetDoc();
    if (pDoc && nTrack != pDoc->GetCurrentItem())
        pDoc->SetCurrentItem(nTrack, TRUE);
    TellStripsCurrent();
}

// Leaves the current track alone when the strip of nFrom is visible. Otherwise it takes the
// nearest visible track below nFrom, else the nearest above, else 0. With 1, 3 and 6 visible, 4
// leads to 3 and 0 leads to 1. nFrom may be a track that no longer exists.
void CTrackView::MakeCurrentTrackValid(int nFrom)
{
    CTVTrackStrip* pStrip = FindStrip(nFrom);
    if (pStrip && pStrip->IsVisibleStrip())
        return;
    int nBelow = -1;
    int nAbove = -1;
    // nBelow is overwritten until the last match, nAbove keeps the first. That gives the nearest
    // neighbours only while visible strips stand in rising track order.
    for (int i = 0; i < GetStripCount(false); ++i) {
        const int nTrack = GetStrip(i, false)->GetObjectNumber();
        if (nTrack < nFrom)
            nBelow = nTrack;
        else if (nTrack > nFrom && nAbove < 0)
            nAbove = nTrack;
    }
    const int nNew = nBelow >= 0 ? nBelow : nAbove >= 0 ? nAbove : 0;
    SetCurrentTrack(nNew);
    if (CTVTrackStrip* pNew = FindStrip(nNew))
        if (pNew->IsVisibleStrip())
            SetActiveStrip(pNew);
}

void CTrackView::MakeCurrentTrack(CTVStripBase* pStrip)
{
    if (pStrip && pStrip->GetObjectNumber() != GetCurrentTrack())
        SetCurrentTrack(pStrip->GetObjectNumber());
}

// A right click on a selected track keeps the selection, so that the menu can act on the whole of
// it. On an unselected track the old selection goes, and the clicked track becomes current without
// being selected.
void CTrackView::OnStripRightButton(CTVStripBase* pStrip)
{
    CBaseDocument* pDoc = GetDoc();
    if (!pStrip || !pDoc)
        return;
    const int nTrack = pStrip->GetObjectNumber();
    if (!IsTrackSelected(nTrack)) {
        ClearSelectionKeepingRange();
        pDoc->NotifySelectionChanged();
    }
    SetCurrentTrack(nTrack);
}

// Selection ---------------------------------------------------------------------------------

void CTrackView::SelectTrack(int nTrack, BOOL bOn)
{
    // Ignores numbers without a track. It sends no notice, so a caller can change many tracks and
    // then call NotifySelectionChanged once.
    CBaseDocument* pDoc = GetDoc();
    CSeq* pSeq = GetSeq();
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    if (pSelection && pSeq && pSeq->GetTrack(nTrack))
        pSelection->SelectTrack(nTrack, bOn);
}

BOOL CTrackView::IsTrackSelected(int nTrack)
{
    CBaseDocument* pDoc = GetDoc();
    CSeq* pSeq = GetSeq();
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    return pSelection && pSeq && pSeq->GetTrack(nTrack) && pSelection->IsTrackSelected(nTrack, FALSE);
}

// The time range is read first because clearing the selection drops it as well. Equal ends mean an
// empty range, which is not put back.
void CTrackView::ClearSelectionKeepingRange()
{
    CBaseDocument* pDoc = GetDoc();
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    if (!pSelection)
        return;
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    pSelection->Clear();
    if (!from.IsEqual(thru))
        pSelection->SetRange(from, thru, FALSE);
}

// Ctrl toggles the track, Shift adds it, and a plain click selects it alone; with both keys Ctrl
// wins. The resulting m_bSelectOn is what a following drag applies to the strips it passes, as
// long as m_bClickDrag is set. EndDrag clears that flag.
void CTrackView::ClickStrip(CTVStripBase* pStrip, UINT nKeyFlags)
{
    CBaseDocument* pDoc = GetDoc();
    if (!pStrip || !pDoc)
        return;
    m_bClickDrag = TRUE;
    const int nTrack = pStrip->GetObjectNumber();
    if (nKeyFlags & kClickCtrlFlag) {
        m_bSelectOn = !IsTrackSelected(nTrack);
        SelectTrack(nTrack, m_bSelectOn);
    } else if (nKeyFlags & kClickShiftFlag) {
        m_bSelectOn = TRUE;
        SelectTrack(nTrack, TRUE);
    } else {
        // A plain click on the one selected track deselects it. With only 2 selected, a click on 2
        // leaves nothing selected; with 2 and 5 selected, the same click leaves 2.
        bool bOnlySelected = IsTrackSelected(nTrack) != FALSE;
        for (int i = 0; i < GetStripCount(true) && bOnlySelected; ++i) {
            const int nOther = GetStrip(i, true)->GetObjectNumber();
            if (nOther != nTrack && IsTrackSelected(nOther))
                bOnlySelected = false;
        }
        ClearSelectionKeepingRange();
        // Stays on even when the click has just deselected the track, so a drag from here selects
        // the strips it passes.
        m_bSelectOn = TRUE;
        if (!bOnlySelected)
            SelectTrack(nTrack, TRUE);
    }
    pDoc->NotifySelectionChanged();
}

void CTrackView::ToggleSelectAll()
{
    CBaseDocument* pDoc = GetDoc();
    if (!pDoc)
        return;
    // The direction comes from the pane's own flag, not from what is selected at the moment, and
    // hidden strips' tracks are included.
    m_bSelectAllOn = !m_bSelectAllOn;
    for (int i = 0; i < GetStripCount(true); ++i)
        SelectTrack(GetStrip(i, true)->GetObjectNumber(), m_bSelectAllOn);
    pDoc->NotifySelectionChanged();
}

// Adds to the caller's set without emptying it first. The result tells whether the set holds
// anything at the end, so a set passed in with entries gives TRUE as long as there is a sequence.
BOOL CTrackView::CollectFocusTracks(BOOL bWithSelection, std::set<int>& tracks)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return FALSE;
    // Only existing tracks count: looking at tracks never makes one.
    const int nCurrent = GetCurrentTrack();
    if (pSeq->GetTrack(nCurrent))
        tracks.insert(nCurrent);
    if (bWithSelection)
        CollectAllTracks(tracks, [this](int nTrack) { return IsTrackSelected(nTrack) != FALSE; });
    return !tracks.empty();
}

// Ports from 0 up are hardware ports, and negative ones stand for the sequence's virtual buses.
// For a port that does not exist the result is FALSE and strText is left as it was.
BOOL CTrackView::FormatPortName(int nPort, int nChannel, CString& strText)
{
    CSeq* pSeq = GetSeq();
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    const int nBus = nPort < 0 ? PortToVirtualBus(nPort) : -1;
    const bool bKnown = nPort >= 0 ? GetHardwareOutPort(nPort) != nullptr
                                   : pAudio && nBus >= 0 && nBus < pAudio->GetVirtualBusCount();
    if (!bKnown)
        return FALSE;
    CString strName = GetOutPortName(nPort, pSeq);
    // The default instrument counts as none.
    if (nPort >= 0 && nChannel >= 0)
        if (IInstrument* pInstrument = GetPortChannelInstrument(nPort, nChannel);
            pInstrument && pInstrument != GetDefaultInstrument())
            strName = pInstrument->GetName();
    // Port numbers start at 0 in the code and at 1 in the text: hardware port 0 gives "1-" and the
    // name.
    strText.Format("%d-%s", nPort + 1, static_cast<const char*>(strName));
    return TRUE;
}

// FALSE means that the document has no track pane to ask. TRUE says nothing about the set, which
// can still be empty.
BOOL CTrackView::CollectSearchTracks(CBaseDocument* pDoc, std::set<int>& tracks)
{
    auto* pProject = dynamic_cast<CZentrickDoc*>(pDoc);
    auto* pPane = pProject ? dynamic_cast<CTrackView*>(pProject->GetTrackView()) : nullptr;
    if (!pPane)
        return FALSE;
    pPane->CollectFocusTracks(TRUE, tracks);
    return TRUE;
}

// Walks the sequence's tracks, not the strips, so it also finds tracks that have no strip yet; the
// track events hint needs that. An empty keep accepts each track, and the reserved one is left out
// in any case.
void CTrackView::CollectAllTracks(std::set<int>& tracks, const std::function<bool(int)>& keep)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    CDict<int, CTrack*>& all = pSeq->GetTrackDict();
    for (int i = 0; i < all.GetCount(); ++i) {
        int nTrack = 0;
        CTrack* pTrack = nullptr;
        if (all.GetEntryAt(i, nTrack, pTrack) && nTrack != kReservedTrack && (!keep || keep(nTrack)))
            tracks.insert(nTrack);
    }
}

// Metering ----------------------------------------------------------------------------------

void CTrackView::UpdateMetering(bool bOn)
{
    // Asking for metering is a request: the refresh starts only if some meter has something to
    // show. While the refresh runs, a further request returns here without testing the conditions
    // again. Code that has changed a condition therefore calls with false first and then with
    // true.
    if (bOn && IsRefreshRegistered())
        return;
    // Stopped, nothing moves the playback meters: the stop has reset them, and a refresh would
    // only keep two threads waking for nothing.
    const bool bPlaybackMoves = IsTransportPlaying() || IsTransportRecording();
    // Record meters need an open BeginRecordMetering and their switch. Playback meters need their
    // switch, a moving transport and a running engine; the engine is asked last because that means
    // fetching the filter graph.
    const bool bWanted = bOn && AreStripsReady() &&
                         ((m_nRecordMetering > 0 && m_meters.bRecordOn) ||
                          (GetMetersOn() && bPlaybackMoves && IsAudioEngineRunning()));
    if (bWanted)
        StartRefresh();
    else
        StopRefresh();
}

// Without a document, an audio document or a graph the engine counts as stopped.
bool CTrackView::IsAudioEngineRunning() const
{
    CBaseDocument* pDoc = GetDoc();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (!pAudio || FAILED(pAudio->GetFilterGraph(&pGraph)) || !pGraph)
        return false;
    const bool bRunning = pGraph->GetState() == S_OK;
    // GetFilterGraph hands out a reference of its own, which has to be given back on this path.
    pGraph->Release();
    return bRunning;
}

// Calls are counted, so overlapping users of the record meters can each begin and end on their
// own.
void CTrackView::BeginRecordMetering()
{
    ++m_nRecordMetering;
    UpdateMetering(true);
}

void CTrackView::EndRecordMetering()
{
    // The count stops at 0 even if an end has no matching begin. The refresh is stopped only after
    // the last end, and not while the playback meters are switched on.
    if (m_nRecordMetering > 0)
        --m_nRecordMetering;
    if (m_nRecordMetering == 0 && !GetMetersOn())
        UpdateMetering(false);
}

// The refresh is stopped before the switch changes; otherwise UpdateMetering would find it running
// and return before looking at the new state. ToggleRecordMeters goes the same way.
void CTrackView::TogglePlaybackMeters()
{
    UpdateMetering(false);
    SetMetersOn(!GetMetersOn());
    m_meters.bPlayOn = GetMetersOn();
    if (m_meters.bRecordOn || m_meters.bPlayOn)
        UpdateMetering(true);
}

void CTrackView::TurnRecordMetersOn()
{
    if (!m_meters.bRecordOn)
        ToggleRecordMeters();
}

void CTrackView::ToggleRecordMeters()
{
    UpdateMetering(false);
    m_meters.bRecordOn = !m_meters.bRecordOn;
    if (m_meters.bRecordOn || GetMetersOn())
        UpdateMetering(true);
}

// Only audio track strips are reached, hidden ones included. Strips of other kinds are passed
// over.
void CTrackView::ForEachAudioTrackStrip(void (CTVTrackStrip::*pfnSet)(int), int nValue)
{
    for (int i = 0; i < GetStripCount(true); ++i) {
        auto* pStrip = dynamic_cast<CTVTrackStrip*>(GetStrip(i, true));
        if (pStrip && pStrip->GetKind() == CTVStripBase::kAudioTrack)
            (pStrip->*pfnSet)(nValue);
    }
}

// The value is stored as well as handed out: strips made later get it from m_meters in
// CreateStrip, and SaveStripData writes it. The other meter setters follow the same pattern, those
// for playback through the base class.
void CTrackView::SetRecordMeterOptions(int nOptions)
{
    m_meters.nRecordOptions = nOptions;
    ForEachAudioTrackStrip(&CTVTrackStrip::SetRecordMeterStyle, nOptions);
}

void CTrackView::SetRecordMeterMode(int nMode)
{
    m_meters.nRecordMode = nMode;
    ForEachAudioTrackStrip(&CTVTrackStrip::SetRecordMeterMode, nMode);
}

void CTrackView::SetRecordMeterRange(int nDB)
{
    m_meters.nRecordRange = nDB;
    ForEachAudioTrackStrip(&CTVTrackStrip::SetRecordMeterRange, nDB);
}

void CTrackView::SetPlaybackMeterOptions(int nOptions)
{
    m_meters.nPlayOptions = nOptions;
    SetMeterStyle(nOptions);
}

void CTrackView::SetPlaybackMeterMode(int nMode)
{
    m_meters.nPlayMode = nMode;
    SetMeterMode(nMode);
}

void CTrackView::SetPlaybackMeterRange(int nDB)
{
    m_meters.nPlayRange = nDB;
    SetMeterRange(nDB);
}

void CTrackView::SetPlaybackMeterTap(int nTap)
{
    m_meters.nPlayTap = nTap;
    SetMeterLocation(nTap);
}

void CTrackView::OnTimer(UINT_PTR nIDEvent)
{
    // Runs once per start. The move posted below reaches OnMouseMove, which scrolls by one strip
    // and starts the timer again while the pointer is still outside, so scrolling goes on until
    // the button is released or the pointer returns.
    if (nIDEvent == kTimerDragScroll) {
        KillTimer(kTimerDragScroll);
        // The pointer may rest outside: a move where it is now scrolls again.
        if (GetCapture() == this && m_bClickDrag && GetKeyState(VK_LBUTTON) < 0) {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(&pt);
            PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        }
        return;
    }
    if (nIDEvent != kTimerStartMetering) {
        CTVBaseView::OnTimer(nIDEvent);
        return;
    }
    // A single delayed start, set up in OnInitialUpdate; UpdateMetering decides whether metering
    // is wanted by then.
    KillTimer(kTimerStartMetering);
    UpdateMetering(true);
}

// Saved record ------------------------------------------------------------------------------

BOOL CTrackView::LoadStripData(CFile* pFile, int nMode)
{
    // Modes 0 and 1 keep the record's body for RestoreStrips. In other modes a record of ours is
    // read only to get past it, and the state stream is left untouched.
    const bool bKeep = nMode == 0 || nMode == 1;
    std::vector<BYTE> body;
    const auto result = TrackStripsRecord::ReadBlock(pFile, bKeep, body);
    if (result == TrackStripsRecord::kTaken && !bKeep)
        return TRUE;
    // Without a record of ours, or with a damaged one, the next build makes default strips.
    CMemFile& stream = GetStateStream();
    // Emptied even when there is nothing to write, so that an earlier body cannot be applied to
    // this document. RestoreStrips takes an empty stream as "no data".
    stream.SetLength(0);
    stream.SeekToBegin();
    if (!body.empty())
        stream.Write(body.data(), static_cast<UINT>(body.size()));
    // RestoreStrips reads from the present position, so the stream has to stand at its beginning.
    stream.SeekToBegin();
    m_nDataMode = nMode;
    return TRUE;
}

// Writes what RestoreStrips reads, in the same order: the head with the meters, the strip count, a
// number and a state per strip, and the envelope option. The record is finished in memory and then
// goes to pFile in one write.
void CTrackView::SaveStripData(CFile* pFile)
{
    CMemFile record;
    CTrackStripsMeters meters = m_meters;
    meters.bPlayOn = GetMetersOn();
    const ULONGLONG nStart = TrackStripsRecord::BeginRecord(&record, meters);
    TrackStripsRecord::WriteInt(&record, GetStripCount(true));
    for (int i = 0; i < GetStripCount(true); ++i) {
        CTVStripBase* pStrip = GetStrip(i, true);
        TrackStripsRecord::WriteInt(&record, pStrip->GetObjectNumber());
        pStrip->SaveState(&record);
    }
    CBaseDocument* pDoc = GetDoc();
    // Must remain the last value of the body, because RestoreStrips looks for it in the final four
    // bytes. Without a document 1 is written, the value RestoreStrips also starts from.
    TrackStripsRecord::WriteInt(&record, pDoc ? pDoc->GetLinearEnvelopes() : 1);
    TrackStripsRecord::EndRecord(&record, nStart);
    const UINT nLength = static_cast<UINT>(record.GetLength());
    std::vector<BYTE> bytes(nLength);
    record.SeekToBegin();
    record.Read(bytes.data(), nLength);
    pFile->Write(bytes.data(), nLength);
}

// Layout and scrolling ----------------------------------------------------------------------

void CTrackView::RecalcStripLayout(bool bInvalidateCompanion, int nFromY, bool bRestoreRemembered)
{
    // Stacks the strips in the area from the first shown one downwards and parks those above it
    // out of sight. The visible list is rebuilt first, since the count, the first shown index and
    // the current track below all depend on it.
    RebuildVisibleStrips();
    const int nVisible = GetStripCount(false);
    if (GetStripCount(true) == 0) {
        Invalidate();
        if (bInvalidateCompanion && m_pClips && m_pClips->GetSafeHwnd())
            m_pClips->Invalidate(FALSE);
        UpdateStripScrollBar();
        return;
    }
    // With no visible strip the upper limit is max(-1, 0), so the range stays valid and the index
    // becomes 0.
    SetFirstShown(std::clamp(GetFirstShown(), 0, std::max(nVisible - 1, 0)));
    const RECT& rcArea = GetStripArea();
    const int cx = rcArea.right - rcArea.left;
    CTVStripBase* pTop = GetStrip(GetFirstShown(), false);
    // The loop below counts in the full list, so the top strip's index in that list is needed. The
    // flag of IndexOfStrip works the other way round from GetStrip's: false gives the index in the
    // full list, true the row among visible strips.
    const int nTopIndex = IndexOfStrip(pTop, false);
    int y = rcArea.top;
    for (int i = 0; i < GetStripCount(true); ++i) {
        CTVStripBase* pStrip = GetStrip(i, true);
        if (!AreStripsReady())
            pStrip->ArrangeControls();
        if (!pStrip->IsVisibleStrip()) {
            // A hidden strip's track leaves the selection.
            if (pStrip->IsSelected())
                SelectTrack(pStrip->GetObjectNumber(), FALSE);
            continue;
        }
        SIZE size;
        pStrip->GetSize(&size);
        if (i < nTopIndex || nTopIndex < 0) {
            // Placed exactly its own height above the pane, with its lower edge at 0, and not
            // repainted.
            pStrip->MoveWindow(0, -size.cy, cx, size.cy, FALSE);
            continue;
        }
        // A shown strip in the area moves out of it; a hidden one (a new strip, not placed yet)
        // shows nothing there and is placed when the area reaches it, so that a song of many
        // tracks does not move and show every strip below the area.
        bool bMeets = false;
        if (pStrip->GetStyle() & WS_VISIBLE) {
            CRect rcNow;
            pStrip->GetWindowRect(&rcNow);
            ScreenToClient(&rcNow);
            bMeets = rcNow.bottom > rcArea.top && rcNow.top < rcArea.bottom;
        }
        if (y < rcArea.bottom || bMeets) {
            pStrip->MoveWindow(rcArea.left, y, cx, size.cy, TRUE);
            pStrip->ShowWindow(SW_SHOW);
        }
        // Counts for strips that were not moved as well, so that the ones after them are judged by
        // their proper place.
        y += size.cy;
    }
    // Hiding may have taken the current track off the screen; a visible neighbour then takes over.
    MakeCurrentTrackValid(GetCurrentTrack());
    Invalidate();
    if (bInvalidateCompanion && m_pClips && m_pClips->GetSafeHwnd()) {
        CRect rc;
        m_pClips->GetClientRect(&rc);
        rc.top = std::max(static_cast<int>(rc.top), nFromY);
        m_pClips->InvalidateRect(&rc, FALSE);
    }
    // Brings the remembered strip back into view. It is forgotten before the nested call, which
    // also passes false, so the layout runs at most once more. That second run is needed because
    // ScrollToRow only changes the first shown index and moves no window.
    if (bRestoreRemembered && GetRememberedStrip()) {
        const int nIndex = IndexOfStrip(GetRememberedStrip(), true);
        SetRememberedStrip(nullptr);
        if (nIndex >= 0)
            ScrollToRow(nIndex);
        RecalcStripLayout(true, 0, false);
        return;
    }
    UpdateStripScrollBar();
}

// Only sets sizes; moving the strips to fit is left to a later layout. pExcept is the strip to
// leave alone.
void CTrackView::ApplySizeToSelected(int cx, int cy, CTVStripBase* pExcept)
{
    for (int i = 0; i < GetStripCount(true); ++i) {
        CTVStripBase* pStrip = GetStrip(i, true);
        if (pStrip != pExcept && IsTrackSelected(pStrip->GetObjectNumber()))
            pStrip->SetSize(cx, cy);
    }
}

void CTrackView::ShowStrips(const std::vector<CShowEntry>& entries)
{
    bool bChanged = false;
    // The top track is noted before any change, so that the same strip can stay on top. Each strip
    // above it that appears or vanishes moves the first shown index by one: at index 4, hiding two
    // strips above gives 2. Without a visible strip the number is -1, and no strip counts as
    // above.
    const int nTopTrack = GetStrip(GetFirstShown(), false) ? GetStrip(GetFirstShown(), false)->GetObjectNumber() : -1;
    for (const CShowEntry& entry : entries) {
        CTVStripBase* pStrip = entry.pStrip;
        if (!pStrip || entry.bShow == static_cast<bool>(pStrip->IsVisibleStrip()))
            continue;
        if (pStrip->GetObjectNumber() < nTopTrack)
            SetFirstShown(std::max(GetFirstShown() + (entry.bShow ? 1 : -1), 0));
        if (!entry.bShow)
            SelectTrack(pStrip->GetObjectNumber(), FALSE);
        pStrip->SetVisible(entry.bShow, false);
        bChanged = true;
    }
    if (!bChanged)
        return;
    // The loop changed visibility without touching the visible list. It has to be current before
    // the first visible strip is fetched and before MakeCurrentTrackValid walks it.
    RebuildVisibleStrips();
    if (CTVStripBase* pFirst = GetStrip(0, false))
        SetActiveStrip(pFirst);
    MakeCurrentTrackValid(GetCurrentTrack());
    UpdateStripScrollBar();
    Relayout();
}

// Scrolls no further than needed. A row above the first shown one becomes the first; for a row
// further down the page is moved so that the row ends it, and the max leaves the position alone if
// it is already in view. The strips themselves move only with the next layout.
void CTrackView::ScrollToRow(int nVisibleIndex)
{
    const int nCount = GetStripCount(false);
    if (nCount == 0)
        return;
    const int nIndex = std::clamp(nVisibleIndex, 0, nCount - 1);
    if (nIndex < GetFirstShown())
        SetFirstShown(nIndex);
    else if (GetStripCount(false) > 0)
        SetFirstShown(std::max(GetFirstShown(), GetPageUpIndex(nIndex + 1)));
    if (m_pClips && m_pClips->GetSafeHwnd())
        m_pClips->Invalidate(FALSE);
}

void CTrackView::ScrollToActiveStrip()
{
    // The current track's strip near the middle of the pane.
    CTVTrackStrip* pStrip = FindStrip(GetCurrentTrack());
    // A hidden or missing strip has no row, and the position then stays as it is.
    const int nIndex = IndexOfStrip(pStrip, true);
    if (nIndex >= 0)
        SetFirstShown(GetCenteringIndex(nIndex));
}

// The scroll bar counts strips, not pixels. Ten visible strips give the range 0 to 9, and with a
// page of 1 the last strip can be scrolled to the top.
void CTrackView::UpdateStripScrollBar()
{
    CScrollBar* pBar = GetScrollBarCtrl(SB_VERT);
    if (!pBar)
        return;
    const int nMax = std::max(GetStripCount(false) - 1, 0);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = nMax;
    si.nPage = 1;
    si.nPos = std::clamp(GetFirstShown(), 0, nMax);
    pBar->SetScrollInfo(&si, TRUE);
}

// The index is clamped, so callers may pass one step too far, or -1 from an empty pane. A scroll
// also drops the remembered strip, or a later layout could jump back to it. UpdateWindow paints at
// once, so the strips keep up while a drag goes on.
void CTrackView::SetTopStrip(int nTop)
{
    const int nNew = std::clamp(nTop, 0, std::max(GetStripCount(false) - 1, 0));
    if (nNew == GetFirstShown())
        return;
    SetFirstShown(nNew);
    SetRememberedStrip(nullptr);
    Relayout();
    UpdateWindow();
}

BOOL CTrackView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // A negative result means that there is nothing to scroll. With bDoScroll off, the call only
    // tells whether scrolling would be possible.
    const int nNew = ScrolledFirstShown(nScrollCode, nPos);
    if (nNew < 0)
        return FALSE;
    if (bDoScroll)
        SetTopStrip(nNew);
    return TRUE;
}

void CTrackView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // OnScroll expects the vertical code in the high byte; 0xFF in the low byte stands for no
    // horizontal scrolling.
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos, TRUE);
}

// ITrackRows --------------------------------------------------------------------------------

int CTrackView::GetRowHeight(int nRow) const
{
    CTVStripBase* pStrip = GetStrip(nRow, false);
    if (!pStrip)
        return 0;
    SIZE size;
    pStrip->GetSize(&size);
    return size.cy;
}

// Unlike SetTopStrip, this lays out the strips without repainting the clips pane and leaves the
// remembered strip set.
void CTrackView::SetScrollPos(int nPos)
{
    SetFirstShown(std::clamp(nPos, 0, std::max(GetStripCount(false) - 1, 0)));
    RecalcStripLayout(false, 0, false);
}

int CTrackView::GetPageScrollPos(bool bDown) const
{
    return bDown ? GetPageDownIndex(GetFirstShown()) : GetPageUpIndex(GetFirstShown());
}

// Measured from the top of row 0, whatever the scroll position. The row count as nRow gives the
// height of all rows together.
int CTrackView::RowToFrameY(int nRow) const
{
    int y = 0;
    for (int i = 0; i < nRow && i < GetRowCount(); ++i)
        y += GetRowHeight(i);
    return y;
}

// The reverse of RowToFrameY. With rows 40 and 60 high, 39 is in row 0, 40 in row 1, and 100 gives
// 2, the row count, for "below the last row". A negative y falls into row 0 if there is one.
int CTrackView::RowAtFrameY(int y) const
{
    int nBottom = 0;
    for (int i = 0; i < GetRowCount(); ++i) {
        nBottom += GetRowHeight(i);
        if (y < nBottom)
            return i;
    }
    return GetRowCount();
}

int CTrackView::RowToTrackNumber(int nRow) const
{
    CTVStripBase* pStrip = GetStrip(nRow, false);
    return pStrip ? pStrip->GetObjectNumber() : -1;
}

// Only visible strips have rows, so a hidden track gives -1 just as an unknown one does.
int CTrackView::TrackNumberToRow(int nNumber) const
{
    for (int i = 0; i < GetRowCount(); ++i)
        if (GetStrip(i, false)->GetObjectNumber() == nNumber)
            return i;
    return -1;
}

int CTrackView::GetVerticalZoom() const
{
    CTrackViewFrame* pFrame = GetFrame();
    return pFrame ? pFrame->GetVerticalZoom() : CTrackViewState().nVertZoom;
}

// Mouse -------------------------------------------------------------------------------------

int CTrackView::StripIndexAt(CPoint point) const
{
    // Returns a visible index, but also -1 above the first shown strip and the strip count below
    // the last one. Strips scrolled off the top are skipped because their windows are parked above
    // the pane. Callers clamp the result or let GetStrip return null for it.
    const int nCount = GetStripCount(false);
    for (int i = 0; i < nCount; ++i) {
        CTVStripBase* pStrip = GetStrip(i, false);
        if (i < GetFirstShown())
            continue;
        CRect rc;
        pStrip->GetWindowRect(&rc);
        ScreenToClient(&rc);
        if (point.y < rc.top)
            return i == GetFirstShown() ? -1 : i - 1;
        if (point.y < rc.bottom)
            return i;
    }
    return nCount;
}

// Only grabs the strip; OnMouseMove starts the move once the pointer has gone past the threshold,
// so a mere click reorders nothing. The point arrives in the strip's coordinates and is turned
// into the pane's, because the capture makes later moves arrive in those.
BOOL CTrackView::BeginStripDrag(CTVStripBase* pStrip, int x, int y)
{
    if (!pStrip)
        return FALSE;
    m_nDragMode = kDragGrabbed;
    POINT pt{x, y};
    pStrip->ClientToScreen(&pt);
    ScreenToClient(&pt);
    m_ptDragStart = pt;
    m_nDragSource = IndexOfStrip(pStrip, true);
    SetCapture();
    return TRUE;
}

BOOL CTrackView::BeginNumberBoxDrag(CTVStripBase* pStrip, int, int)
{
    // Starts a selecting drag, not a reordering one. Whether it selects or deselects was settled
    // in ClickStrip by m_bSelectOn.
    m_nDragMode = kDragNone;
    m_bClickDrag = TRUE;
    m_nLastDragIndex = IndexOfStrip(pStrip, true);
    SetCapture();
    return TRUE;
}

void CTrackView::SelectPassedStrips(int nIndex)
{
    CBaseDocument* pDoc = GetDoc();
    if (!pDoc || nIndex < GetFirstShown() || nIndex >= GetStripCount(false))
        return;
    bool bChanged = false;
    // From 2 to 5 the loop handles 3, 4 and 5; from 5 to 2 it handles 4, 3 and 2. The strip where
    // the last move ended is left out, and an unchanged index gives no round at all.
    const int nStep = nIndex >= m_nLastDragIndex ? 1 : -1;
    // Every strip passed since the last move, also those the pointer skipped.
    for (int i = m_nLastDragIndex + nStep; m_nLastDragIndex >= 0 && i != nIndex + nStep; i += nStep) {
        const int nTrack = GetStrip(i, false)->GetObjectNumber();
        // Only tracks that really change are touched, so moving over strips already in the wanted
        // state sends no notice.
        if ((IsTrackSelected(nTrack) != FALSE) != static_cast<bool>(m_bSelectOn)) {
            SelectTrack(nTrack, m_bSelectOn);
            bChanged = true;
        }
    }
    m_nLastDragIndex = nIndex;
    if (bChanged)
        pDoc->NotifySelectionChanged();
}

void CTrackView::OnMouseMove(UINT nFlags, CPoint point)
{
    // Without the capture, or while a strip's border is dragged, the mouse belongs to the base
    // class.
    if (GetCapture() != this || IsBorderDragging()) {
        CTVBaseView::OnMouseMove(nFlags, point);
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    if (m_nDragMode == kDragGrabbed) {
        if (!IsPastStripDragThreshold(m_ptDragStart, point))
            return;
        m_nDragMode = kDragMoving;
    }
    if (m_nDragMode == kDragMoving) {
        // Outside the pane each move scrolls by one strip. This happens before the hit test, which
        // reads the strips' windows in their new places.
        if (point.y < rc.top)
            SetTopStrip(GetFirstShown() - 1);
        else if (point.y >= rc.bottom)
            SetTopStrip(GetFirstShown() + 1);
        // The mark moves only when the target changes. Outside the strips the index has no strip,
        // so the old mark goes and no new one appears.
        const int nTarget = StripIndexAt(point);
        if (nTarget != m_nDragTarget) {
            if (CTVStripBase* pOld = GetStrip(m_nDragTarget, false))
                pOld->SetMarked(false);
            if (CTVStripBase* pNew = GetStrip(nTarget, false))
                pNew->SetMarked(true);
            m_nDragTarget = nTarget;
        }
        return;
    }
    if (!m_bClickDrag)
        return;
    // A selecting drag scrolls when the pointer leaves the pane, and again after a while when it
    // stays there.
    if (point.y < rc.top || point.y >= rc.bottom) {
        SetTopStrip(GetFirstShown() + (point.y < rc.top ? -1 : 1));
        SetTimer(kTimerDragScroll, kDragScrollDelayMs);
    }
    SelectPassedStrips(std::clamp(StripIndexAt(point), GetFirstShown(), GetStripCount(false) - 1));
}

void CTrackView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    if (pWnd != this)
        return;
    // The point (-1, -1) means that the menu was called from the keyboard; it then opens at the
    // pane's upper left corner.
    if (point.x == -1 && point.y == -1) {
        point = CPoint(0, 0);
        ClientToScreen(&point);
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_TRACK_CONTEXT_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    CFrameWnd* pFrame = GetParentFrame();
    if (!pPopup || !pFrame)
        return;
    PruneMenuItems(pPopup->GetSafeHmenu());
    // The frame routes the Track commands to the project, as from its menu bar.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, pFrame);
}

void CTrackView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (IsBorderDragging() || GetCapture() != this) {
        CTVBaseView::OnLButtonUp(nFlags, point);
        return;
    }
    // Copied before EndDrag resets the drag. The drag is over, with its mark and the capture gone,
    // before MoveTrack can cause strips to be renumbered.
    const int nMode = m_nDragMode;
    const int nSource = m_nDragSource;
    EndDrag();
    if (nMode != kDragMoving)
        return;
    // Found anew from the point of release. A drop above or below the strips has no target strip,
    // and the tracks stay in place.
    const int nTarget = StripIndexAt(point);
    CTVStripBase* pFrom = GetStrip(nSource, false);
    CTVStripBase* pTo = GetStrip(nTarget, false);
    if (nTarget != nSource && pFrom && pTo)
        GetTrackOperations().MoveTrack(pFrom->GetObjectNumber(), pTo->GetObjectNumber());
}

// Serves both a finished and a cancelled drag. The state is reset before the capture is released,
// so anything that the release sets off finds no drag.
void CTrackView::EndDrag()
{
    if (CTVStripBase* pMarked = GetStrip(m_nDragTarget, false))
        pMarked->SetMarked(false);
    m_nDragTarget = -1;
    m_nDragMode = kDragNone;
    m_bClickDrag = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
}

// Keys --------------------------------------------------------------------------------------

void CTrackView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The active strip sees the key first, and a key it takes goes no further.
    CTVStripBase* pActive = GetActiveStrip();
    if (pActive && pActive->OnStripKeyDown(nChar, nRepCnt, nFlags))
        return;
    // During a drag Escape and Delete cancel it, and other keys are swallowed, so that the strips
    // cannot be scrolled or edited under the pointer.
    if (GetCapture() == this) {
        if (nChar == VK_ESCAPE || nChar == VK_DELETE)
            EndDrag();
        return;
    }
    switch (nChar) {
    case VK_NEXT:
    case VK_PRIOR:
        ScrollPageKeepingFocus(nChar == VK_NEXT);
        break;
    case VK_HOME:
        SetTopStrip(0);
        break;
    case VK_END:
        SetTopStrip(GetStripCount(false) - 1);
        break;
    case VK_INSERT:
        if (!IsTransportRecording())
            GetTrackOperations().InsertTrackOfCurrentKind();
        break;
    case VK_DELETE: {
        CBaseDocument* pDoc = GetDoc();
        CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
        // Delete goes to the frame as an edit command only if the selection touches at least one
        // track with a strip, hidden ones included, and nothing is being recorded.
        bool bTouches = false;
        for (int i = 0; pSelection && i < GetStripCount(true) && !bTouches; ++i)
            bTouches = pSelection->ContainsTrack(GetStrip(i, true)->GetObjectNumber()) != FALSE;
        if (bTouches && !IsTransportRecording())
            if (CWnd* pFrame = GetParentFrame())
                pFrame->SendMessage(WM_COMMAND, ID_EDIT_DELETE, 0);
        break;
    }
    default:
        CTVBaseView::OnKeyDown(nChar, nRepCnt, nFlags);
        break;
    }
}

void CTrackView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CTVStripBase* pActive = GetActiveStrip();
    if (pActive && pActive->OnStripKeyUp(nChar, nRepCnt, nFlags))
        return;
    // The counterpart of ID_TV_START_LASSO. Without the flag the key goes to the base class, so
    // releasing a Z that started no lasso has no effect here.
    if ((nChar == 'Z' || nChar == 'z') && m_bLassoKey) {
        m_bLassoKey = FALSE;
        if (auto* pClips = dynamic_cast<CClipsView*>(m_pClips))
            pClips->SetZoomLassoHeld(false);
        if (CTrackViewFrame* pFrame = GetFrame()) {
            pFrame->GetButton(ID_TV_LASSO).SetCheck(0);
            pFrame->PostMessage(WM_COMMAND, ID_TV_LASSO, 0);
        }
        return;
    }
    CTVBaseView::OnKeyUp(nChar, nRepCnt, nFlags);
}

// Track operations --------------------------------------------------------------------------

BOOL CTrackView::InsertAudioTrack(int nTrack, int nPort)
{
    return !IsTransportRecording() && GetTrackOperations().InsertAudioTrack(nTrack, nPort);
}

BOOL CTrackView::InsertMidiTrack(int nTrack, int nPort)
{
    return !IsTransportRecording() && GetTrackOperations().InsertMidiTrack(nTrack, nPort);
}

void CTrackView::DeleteSelectedTracks()
{
    // The current track may be among the deleted ones; the neighbour is looked for only if
    // something was deleted.
    if (GetTrackOperations().DeleteSelectedTracks())
        MakeCurrentTrackValid(GetCurrentTrack());
}

void CTrackView::HideSelectedTracks()
{
    // The strips to hide are gathered first and handed over together, so ShowStrips rebuilds the
    // list and lays out the pane once.
    std::vector<CShowEntry> entries;
    for (int i = 0; i < GetStripCount(true); ++i) {
        CTVStripBase* pStrip = GetStrip(i, true);
        if (GetTrackOperations().IsHiddenByHideTracks(pStrip->GetObjectNumber()))
            entries.push_back({pStrip, false});
    }
    ShowStrips(entries);
}

// Framework ---------------------------------------------------------------------------------

void CTrackView::OnInitialUpdate()
{
    CTVBaseView::OnInitialUpdate();
    if ((m_nRecordMetering > 0 && m_meters.bRecordOn) || GetMetersOn())
        SetTimer(kTimerStartMetering, kStartMeteringDelayMs);
    InitStrips();
}

void CTrackView::OnDestroy()
{
    KillTimer(kTimerStartMetering);
    CTVBaseView::OnDestroy();
}

void CTrackView::OnDraw(CDC* pDC)
{
    CTVBaseView::OnDraw(pDC);
    DrawLineUnderLastStrip(pDC);
}

void CTrackView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // Hints arrive after the document has changed, and here the strips catch up. The base class
    // gets them first, except the output hint, which is handled wholly below because metering has
    // to pause around it.
    if (lHint != EProjectHint::kHintTrackOutput)
        CTVBaseView::OnUpdate(pSender, lHint, pHint);
    const int nNumber = HintTrackNumber(pHint);
    switch (lHint) {
    case EProjectHint::kHintTrackProps:
        if (nNumber == -1) {
            SendHintToStrips(EProjectHint::kHintTrackProps);
        } else {
            if (CTVTrackStrip* pStrip = FindStrip(nNumber))
                pStrip->OnUpdateHint(EProjectHint::kHintTrackProps);
            RefreshTrackStrip(nNumber);
        }
        break;
    case EProjectHint::kHintTrackOutput:
        // The strips change their output while the record meters are at rest. The later
        // UpdateMetering(true) starts the refresh again if it is still wanted.
        if (m_nRecordMetering > 0 && m_meters.bRecordOn)
            UpdateMetering(false);
        SendHintToStrips(EProjectHint::kHintTrackOutput);
        UpdateMetering(true);
        break;
    case 8:
    case 9:
    case 20:
        RefreshTrackStrip(nNumber);
        SendHintToStrips(static_cast<int>(lHint));
        break;
    case EProjectHint::kHintSelection:
        MarkSelectedStrips();
        break;
    case EProjectHint::kHintTrackEvents: {
        CSeq* pSeq = GetSeq();
        if (nNumber == kReservedTrack || !pSeq)
            break;
        // Two cases change the layout: a hidden strip whose track is selected is shown, and a
        // track without a strip gets one. A single layout at the end covers them all.
        bool bChanged = false;
        std::set<int> numbers;
        if (nNumber == -1)
            CollectAllTracks(numbers);
        else
            numbers.insert(nNumber);
        for (int nTrack : numbers) {
            CTVTrackStrip* pStrip = FindStrip(nTrack);
            if (pStrip && !pStrip->IsVisibleStrip() && IsTrackSelected(nTrack)) {
                pStrip->SetVisible(true, false);
                bChanged = true;
            } else if (!pStrip && CreateStrip(nTrack, pSeq->GetTrack(nTrack))) {
                bChanged = true;
            }
        }
        if (bChanged)
            Relayout();
        break;
    }
    case EProjectHint::kHintTrackDeleted:
        // The comparison is made while the strip still stands. The strip then goes first, or
        // MakeCurrentTrackValid would find it visible and keep the deleted track current. With 2,
        // 3 and 4 shown, deleting 3 makes 2 current.
        if (nNumber == GetCurrentTrack()) {
            RemoveStrip(nNumber);
            MakeCurrentTrackValid(nNumber);
        } else {
            RemoveStrip(nNumber);
        }
        Relayout();
        break;
    case EProjectHint::kHintTracksShifted:
        // Two signed 16-bit values are packed in one number: the first track in the low half, the
        // shift in the high half. 0xFFFF0004 means from track 4 on, shift -1; without the int16_t
        // cast the shift would read as 65535.
        RenumberStrips(static_cast<int16_t>(nNumber & 0xFFFF), static_cast<int16_t>(nNumber >> 16 & 0xFFFF));
        break;
    case EProjectHint::kHintTracksRemapped:
        // Here the hint really is a pointer, to the table of new numbers, and nNumber has no
        // meaning.
        ReorderStrips(reinterpret_cast<const WORD*>(pHint));
        break;
    case EProjectHint::kHintCurrentTrack: {
        // The new track's number is in the bits above the low 16, so 0x00030000 means track 3. A
        // negative value names no track and is ignored.
        const int nNew = static_cast<int>(reinterpret_cast<intptr_t>(pHint) >> 16);
        if (nNew < 0)
            break;
        CSeq* pSeq = GetSeq();
        // An existing strip only needs the marks brought up to date. A new one is marked in
        // CreateStrip if its track is current, and then needs a layout to get its place.
        if (FindStrip(nNew)) {
            TellStripsCurrent();
        } else if (pSeq && CreateStrip(nNew, pSeq->GetTrack(nNew))) {
            Relayout();
        }
        break;
    }
    case EProjectHint::kHintInstruments:
        SendHintToStrips(EProjectHint::kHintInstruments);
        MarkSelectedStrips();
        break;
    default:
        break;
    }
}
