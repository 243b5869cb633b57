/*
 * Drags clips out of the clips pane and takes clips, song data and desktop files dropped on it.
 * StartClipDrag has the pane's own drop target measure the selection, then runs the drag with a
 * data source that renders its formats on request. OnDragEnter must come first at the receiving
 * pane: it sets the source pane, the files flag and the acceptable flag that the later calls read.
 * OnDragOver moves the outline, and OnDropEx picks a move within the project, a paste or a file
 * import. The effect it returns tells StartClipDrag whether to delete the dragged clips.
 */
#include "trackview/ui/ClipsViewDragDrop.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/AudioFileImport.h"
#include "commands/AudioFileToTrack.h"
#include "commands/Copy.h"
#include "commands/CutOrDelete.h"
#include "commands/DragDrop.h"
#include "commands/Paste.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/DroppedFiles.h"
#include "shell/SeqClipboard.h"
#include "shell/ui/FileCommands.h"
#include "trackview/ClipsDropPayload.h"
#include "trackview/ui/ClipsPaneFrame.h"
#include "trackview/ui/ClipsView.h"
#include "trackview/ui/XTimeRulerView.h"

namespace {

// Clipboard formats are matched by name, so both ends of a drag must register exactly these
// strings. OnDragEnter looks for them and DropSong reads them.
constexpr const char* kWorkFormatName = "CF_ZENTRICK_40";
constexpr const char* kMidiFormatName = "Standard MIDI File";
// A plain MIDI file for other programs, without the range they would misread.
constexpr const char* kPlainMidiFormatName = "audio/midi";

// Registering a name again gives the same id, so this can be called at each use. Zero means the
// registration failed.
UINT FormatOf(const char* pszName)
{
    return RegisterClipboardFormat(pszName);
}

// Takes over the block: its bytes are copied out and it is freed here, so the caller must not
// touch the handle again. A null handle, as for a format that is not there, gives an empty vector.
std::vector<BYTE> TakeBlock(HGLOBAL hBlock)
{
    std::vector<BYTE> bytes;
    if (!hBlock)
        return bytes;
    if (const auto* p = static_cast<const BYTE*>(GlobalLock(hBlock))) {
        bytes.assign(p, p + GlobalSize(hBlock));
        GlobalUnlock(hBlock);
    }
    GlobalFree(hBlock);
    return bytes;
}

// Wraps plain ticks in a time on the song's own time server. It serves for positions and, in
// DropOnOwnPane, for a signed distance.
CXTime UTicksOn(CSeq* pSeq, LONGLONG nUTicks)
{
    CXTime time(pSeq->GetTimeServer(), 0);
    time.SetUTicks(nUTicks);
    return time;
}

} // namespace

void RegisterClipsDropResources()
{
    // AfxMessageBox is given only the ids of these texts, so they must be registered before a drop
    // is refused.
    static const CStringResource kStrings[] = {
        {IDS_CLIPS_ONE_FILE_AT_A_TIME, "Can accept only one file at a time."},
        {IDS_CLIPS_DROP_DATA_REFUSED,
         "The dragged data cannot be dropped: it is damaged or its time range is not valid."},
    };
    GetResources().RegisterStrings("trackview-drop", kStrings);
}

// The format carries a pane id that means something only inside this process, so the process id is
// part of the name. Process 4660 registers a name ending in "ProcessID=1234", and another running
// instance gets a different format that is not mistaken for a local pane. The static keeps the id
// after the first call.
UINT GetClipsViewFormat()
{
    static const UINT s_cf = [] {
        char szName[64];
        std::snprintf(szName, sizeof szName, "Zentrick 7.0 ClipsView ProcessID=%x", static_cast<unsigned>(getpid()));
        return RegisterClipboardFormat(szName);
    }();
    return s_cf;
}

// --- Data source ---------------------------------------------------------------------------------

CClipsViewDataSource::CClipsViewDataSource(CClipsView& pane) : m_pane(pane)
{
    // The data carries this id instead of a pointer; ReadDragGeometry turns it back into the pane
    // with FindLocalObject.
    m_nPaneId = static_cast<DWORD>(AddLocalObject(&pane));
    // The formats are only promised here. OnRenderFileData makes the bytes when a target asks, so
    // a drag within one project need not render the song. A format that failed to register is left
    // out.
    for (const UINT cf : {GetClipsViewFormat(), GetSongClipFormat(kSongClipWork), GetSongClipFormat(kSongClipMidi),
                          FormatOf(kPlainMidiFormatName)})
        if (cf)
            DelayRenderFileData(static_cast<CLIPFORMAT>(cf));
}

// Runs the copy command, which fills the song clipboard that OnRenderFileData writes from. Tempo,
// meter, key and marker changes are switched off so that only the dragged material travels; linked
// clips follow the drag and drop options.
bool CClipsViewDataSource::CopySelection()
{
    CSelection* pSelection = m_pane.GetSelection();
    if (!pSelection)
        return false;
    CCmdCopyProps options;
    options.tempoChanges.Set(FALSE);
    options.meterKeyChanges.Set(FALSE);
    options.markers.Set(FALSE);
    options.linkedClips.Set(GetDragDropOptions().linkedClips.Get());
    CCmdCopy copy;
    copy.SetMaterialOptions(options);
    return copy.Execute(pSelection) != FALSE;
}

BOOL CClipsViewDataSource::OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile)
{
    const UINT cf = lpFormatEtc->cfFormat;
    // Answered before any copying, because OnDragEnter asks for the pane id while the drag is
    // still under way.
    if (cf == GetClipsViewFormat()) {
        BYTE bytes[ClipsDropPayload::kPaneIdBytes];
        ClipsDropPayload::WritePaneId(m_nPaneId, bytes);
        pFile->Write(bytes, sizeof bytes);
        return TRUE;
    }
    const UINT cfMidi = GetSongClipFormat(kSongClipMidi);
    const bool bPlain = cf == FormatOf(kPlainMidiFormatName);
    // CopySelection stands last in the test, so an unknown format is refused without running the
    // copy and replacing the clipboard's content.
    if (!cf || (cf != GetSongClipFormat(kSongClipWork) && cf != cfMidi && !bPlain) || !CopySelection())
        return FALSE;
    CSeqClipboard& clipboard = GetSeqClipboard();
    if (!bPlain)
        return clipboard.WriteForFormat(cf, pFile);
    CMemFile file;
    // The length test keeps the subtraction below from wrapping round to a huge size when the file
    // is shorter than the range.
    if (!clipboard.WriteForFormat(cfMidi, &file) || file.GetLength() < CSeqClipboard::kRangeBytes)
        return FALSE;
    // The range sits at the end of the MIDI data, so the plain file is everything before it. If
    // the range took 16 bytes, a 1016-byte file would leave 1000.
    std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()) - CSeqClipboard::kRangeBytes);
    // Writing left the position at the end of the file, where a read would return nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return TRUE;
}

// --- Drag start ------------------------------------------------------------------------------------

CClipsDropTarget::CClipsDropTarget(CClipsView& pane) : m_pane(pane), m_drag(pane)
{
}

// Records the selection's time span and row span and the pressed point, from which the outline is
// later placed. StartClipDrag calls it before the data source exists, since OnDragEnter may read
// this geometry at once.
void CClipsDropTarget::BeginDrag(CPoint point, bool bShift)
{
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(m_pane.GetSelection());
    CXTimeRulerView* pRuler = m_pane.GetTimeRuler();
    if (!pSelection || !pRuler)
        return;
    CXTime from;
    CXTime thru;
    pSelection->GetFrom(from);
    pSelection->GetThru(thru);
    // The limits start crossed over, so the first selected stream sets both, and limits still
    // crossed after the loop mean that no row held one.
    int nFirst = INT_MAX;
    int nLast = INT_MIN;
    for (int nRow = 0; nRow < m_pane.GetRowCount(); ++nRow) {
        CTrack* pTrack = m_pane.GetTrackAt(nRow);
        CWArray<CStream*>* pStreams = pTrack ? &pTrack->GetStreamArray() : nullptr;
        for (int i = 0; pStreams && i < pStreams->GetCount(); ++i)
            if (pSelection->IsStreamSelected(pStreams->GetAt(i))) {
                nFirst = std::min(nFirst, nRow);
                nLast = std::max(nLast, nRow);
            }
    }
    // Falls back to the row under the press. RowAtPaneY can be negative, hence the lower limit of
    // 0.
    if (nFirst > nLast)
        nFirst = nLast = std::max(m_pane.RowAtPaneY(point.y), 0);
    const bool bKeepSnapOffset = !bShift && *pRuler->GetMoveMode() == 0 && pRuler->GetSnapGrid().IsEnabled();
    m_drag.Begin(from.GetTicks(), thru.GetTicks(), nFirst, nLast, point.x, point.y, bKeepSnapOffset);
    // Pending painting is done before an outline appears. Painting over it later would spoil the
    // second drawing that takes it away.
    m_pane.UpdateWindow();
}

bool CClipsView::StartClipDrag(CPoint point)
{
    // The drag starts once the pointer leaves a small square around the press; until then,
    // and while recording, the press stays a click.
    const CPoint press = m_clickPress.point;
    // Both distances must be small for the press to stay a click. With a drag width and height of
    // 4, a move of 3 pixels each way does nothing, while 4 in either direction starts the drag.
    if (CWnd::GetCapture() != this || IsRecording() ||
        (std::abs(point.x - press.x) < GetSystemMetrics(SM_CXDRAG) &&
         std::abs(point.y - press.y) < GetSystemMetrics(SM_CYDRAG)))
        return false;
    // Uses the point and keys of the press, not of this move, so the outline keeps its place
    // relative to where the clips were grabbed.
    m_pDropTarget->BeginDrag(press, (m_clickPress.nFlags & MK_SHIFT) != 0);
    // Stays at none when the drag is cancelled or refused; the press is then finished as a plain
    // click.
    DROPEFFECT effect = DROPEFFECT_NONE;
    {
        // The inner block destroys the data source before the selection it renders from can be
        // deleted.
        CClipsViewDataSource source(*this);
        effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    }
    // A move went to another window or program: the clips leave this project. A drop on this
    // pane answers copy, its own step having moved them already.
    if (effect == DROPEFFECT_MOVE)
        RunDeleteCommand(GetSelection(), FALSE);
    else if (effect == DROPEFFECT_NONE)
        FinishClipClick();
    CancelMode();
    return true;
}

// --- Drop target -----------------------------------------------------------------------------------

CClipsView* CClipsDropTarget::ReadDragGeometry(COleDataObject* pDataObject)
{
    // Data from elsewhere lacks this format, so the vector is empty and no pane is found. An id of
    // 0 stands for no pane.
    const std::vector<BYTE> bytes = TakeBlock(pDataObject->GetGlobalData(static_cast<CLIPFORMAT>(GetClipsViewFormat())));
    const DWORD nId = ClipsDropPayload::ReadPaneId(bytes.data(), bytes.size());
    CClipsView* pSource = nId ? FindLocalObject<CClipsView>(nId) : nullptr;
    if (!pSource || !pSource->GetDropTarget()) {
        // The target outlives a drag, so the outline size of an earlier one must not be used for
        // data that brings none.
        m_drag.ClearGeometry();
        return nullptr;
    }
    // When the pane is its own source, BeginDrag has already filled the geometry. Another pane's
    // is copied, so the outline has the right size here too.
    if (pSource != &m_pane)
        m_drag.SetGeometry(pSource->GetDropTarget()->GetDrag().GetGeometry());
    return pSource;
}

DROPEFFECT CClipsDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    // Everything left from the previous drag is reset before the first early return, so a drop
    // after a refused entry finds nothing acceptable.
    m_pSource = nullptr;
    m_bFiles = false;
    m_drag.bAcceptable = false;
    m_drag.nFeedbackTime = CClipsDrag::kNoTime;
    m_drag.nFeedbackRow = CClipsDrag::kNoRow;
    CXTimeRulerView* pRuler = m_pane.GetTimeRuler();
    if (!pRuler)
        return DROPEFFECT_NONE;
    CTrack* pTrack = m_pane.GetTrackAtY(point.y);
    // The snap points are built for the track under the pointer, with -1 when there is none;
    // OnDragOver then follows the pointer to other tracks.
    pRuler->GetSnapGrid().BuildPoints(pTrack ? pTrack->GetNumber() : -1);
    const bool bClips = pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(GetClipsViewFormat())) ||
                        pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(FormatOf(kMidiFormatName))) ||
                        pDataObject->IsDataAvailable(static_cast<CLIPFORMAT>(FormatOf(kWorkFormatName)));
    if (!bClips) {
        // Files from the desktop are dropped where the pointer is; they show no outline.
        m_bFiles = pDataObject->IsDataAvailable(CF_HDROP) != FALSE;
        return m_bFiles ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    m_drag.bAcceptable = true;
    m_pSource = ReadDragGeometry(pDataObject);
    // Clips keep their sample positions only between songs of one rate.
    CSeq* pSourceSeq = m_pSource ? m_pSource->GetSeq() : nullptr;
    // The rates can be compared only when the source is a pane of this process. Clearing the flag
    // also makes OnDragOver and OnDropEx refuse the clips.
    if (pSourceSeq && m_pane.GetSeq() && pSourceSeq->GetSampleRate() != m_pane.GetSeq()->GetSampleRate()) {
        m_drag.bAcceptable = false;
        return DROPEFFECT_NONE;
    }
    // Brings the receiving song's window to the front and paints it at once, before the first
    // outline is drawn on it.
    if (auto* pChild = dynamic_cast<CMDIChildWnd*>(m_pane.GetParentFrame())) {
        CMDIFrameWnd* pMdi = pChild->GetMDIFrame();
        if (pMdi && pMdi->MDIGetActive() != pChild) {
            pChild->MDIActivate();
            m_pane.UpdateWindow();
        }
    }
    // The entry counts as a first move, which draws the outline and chooses the effect.
    return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

bool CClipsDropTarget::KeepsTime(DWORD dwKeyState) const
{
    // Data from another program has no time of its own to keep.
    return (dwKeyState & MK_SHIFT) && m_pSource;
}

// Drawing twice at the same place removes the outline, so the time and row must not change between
// the two calls.
void CClipsDropTarget::DrawFeedback()
{
    m_pane.DrawDragFeedback(m_drag.FeedbackRect(m_drag.nFeedbackTime, m_drag.nFeedbackRow));
}

DROPEFFECT CClipsDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD dwKeyState, CPoint point)
{
    // Kept for OnDropEx, which is not told the key state.
    m_dwKeyState = dwKeyState;
    CXTimeRulerView* pRuler = m_pane.GetTimeRuler();
    if (!pRuler)
        return DROPEFFECT_NONE;
    if (CTrack* pTrack = m_pane.GetTrackAtY(point.y))
        pRuler->GetSnapGrid().OnTrackChanged(pTrack->GetNumber());
    if (m_bFiles)
        return DROPEFFECT_COPY;
    if (!m_drag.bAcceptable)
        return DROPEFFECT_NONE;
    const LONGLONG t = m_drag.StartTimeAt(point.x);
    if (auto* pFrame = dynamic_cast<IClipsPaneFrame*>(m_pane.GetParentFrame()))
        pFrame->ShowTimeInStatusBar(m_pane.UTicksToSamples(t));
    const int nRow = m_drag.RowAt(point.y);
    const DROPEFFECT effect = (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    // The outline is redrawn only when something moved or none is showing.
    if (t != m_drag.nFeedbackTime || nRow != m_drag.nFeedbackRow || !m_drag.dwFeedbackShown) {
        // The old outline is removed while the fields still hold its position; only then are they
        // changed.
        if (m_drag.dwFeedbackShown)
            DrawFeedback();
        // The effect is never zero here, so it also serves as the mark that an outline is on the
        // pane.
        m_drag.dwFeedbackShown = effect;
        // With Shift clips from a pane keep their time and only change rows.
        if (!KeepsTime(dwKeyState))
            m_drag.nFeedbackTime = t;
        else if (m_drag.nFeedbackTime == CClipsDrag::kNoTime)
            m_drag.nFeedbackTime = m_drag.GetGeometry().span.nStart;
        m_drag.nFeedbackRow = nRow;
        DrawFeedback();
    }
    return effect;
}

// Also called by OnDropEx and OnDragScroll. Once the mark is cleared, another call draws nothing,
// which matters because a second drawing would bring the outline back.
void CClipsDropTarget::OnDragLeave(CWnd*)
{
    if (m_drag.dwFeedbackShown)
        DrawFeedback();
    m_drag.dwFeedbackShown = 0;
}

DROPEFFECT CClipsDropTarget::OnDragScroll(CWnd*, DWORD dwKeyState, CPoint point)
{
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(m_pane.GetParent());
    if (!m_pane.GetTimeRuler() || !pSplitter)
        return DROPEFFECT_NONE;
    const int nInset = CClipsView::GetDragScrollInset();
    CRect rc;
    m_pane.GetClientRect(&rc);
    const bool bLeft = point.x < rc.left + nInset;
    const bool bRight = point.x >= rc.right - nInset;
    // Shift holds the clips at their time, so the pane does not scroll sideways under them.
    if ((dwKeyState & MK_SHIFT) && (bLeft || bRight))
        return DROPEFFECT_NONE;
    // 0xFF means no scrolling along that axis. With an inset of 10 and a client width of 400, x
    // from 0 to 9 scrolls left and x from 390 scrolls right.
    const BYTE nHorz = bLeft ? SB_LINEUP : bRight ? SB_LINEDOWN : 0xFF;
    const BYTE nVert = point.y < rc.top + nInset ? SB_LINEUP : point.y >= rc.bottom - nInset ? SB_LINEDOWN : 0xFF;
    // Passing FALSE only asks whether the pane could scroll, so the outline is left alone at the
    // end of the range.
    if ((nHorz == 0xFF && nVert == 0xFF) || !pSplitter->DoScroll(&m_pane, MAKEWORD(nHorz, nVert), FALSE))
        return DROPEFFECT_NONE;
    // The outline would scroll with the pixels: it goes first and is drawn again at the next
    // move that does not scroll.
    OnDragLeave(&m_pane);
    pSplitter->DoScroll(&m_pane, MAKEWORD(nHorz, nVert), TRUE);
    return DROPEFFECT_SCROLL | ((dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
}

DROPEFFECT CClipsDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT,
                                      CPoint point)
{
    // The outline goes first, before the time and row are recomputed below and before the edit
    // repaints the pane.
    OnDragLeave(pWnd);
    if (!m_pane.GetTimeRuler())
        return DROPEFFECT_NONE;
    if (m_bFiles)
        return DropFiles(pDataObject, point);
    // The effect must be exactly copy or move; a combination of the two is refused.
    if (!m_drag.bAcceptable || (dropDefault != DROPEFFECT_COPY && dropDefault != DROPEFFECT_MOVE))
        return DROPEFFECT_NONE;
    // The drop time comes from the final pointer position, unless Shift holds the clips and a time
    // is already known.
    if (!KeepsTime(m_dwKeyState) || m_drag.nFeedbackTime == CClipsDrag::kNoTime)
        m_drag.nFeedbackTime = m_drag.StartTimeAt(point.x);
    m_drag.nFeedbackRow = m_drag.RowAt(point.y);
    // Clips of this project never go through a paste: a move would paste them, select what it
    // pasted and have the source delete that selection, leaving the clips where they were.
    if (m_pSource && m_pSource->GetDocument() == m_pane.GetDocument())
        return DropOnOwnPane(dropDefault == DROPEFFECT_COPY);
    return DropSong(pDataObject, dropDefault);
}

// Rows past the last one count on from the number of tracks, one number for each row. With 5
// tracks on 5 rows, row 5 gives 5 and row 7 gives 5 + 2 = 7. Without a song the answer is 0.
int CClipsDropTarget::TrackNumberOfRow(int nRow) const
{
    const int nNumber = m_pane.RowToTrackNumber(nRow);
    if (nNumber >= 0)
        return nNumber;
    CSeq* pSeq = m_pane.GetSeq();
    return pSeq ? pSeq->GetTrackDict().GetCount() + std::max(nRow - m_pane.GetRowCount(), 0) : 0;
}

// Also serves a second pane on the same document, since OnDropEx compares documents and not panes.
DROPEFFECT CClipsDropTarget::DropOnOwnPane(bool bCopy)
{
    CSelection* pSelection = m_pane.GetSelection();
    CSeq* pSeq = m_pane.GetSeq();
    if (!pSelection || !pSeq)
        return DROPEFFECT_NONE;
    CXTime from;
    pSelection->GetFrom(from);
    LONGLONG dt = 0;
    int nRows = 0;
    // Turns the drop position into a distance in time and rows from the selection's start. When it
    // yields no drop, the answer is none and StartClipDrag finishes the press as a click.
    if (!m_drag.OwnDropOffsets(m_drag.nFeedbackTime, m_drag.nFeedbackRow, from.GetTicks(),
                               *m_pane.GetTimeRuler()->GetMoveMode(), dt, nRows))
        return DROPEFFECT_NONE;
    // Only tracks that have a row in this pane are listed, keyed by track number.
    CDict<int, CTrack*> tracks;
    for (int nRow = 0; nRow < m_pane.GetRowCount(); ++nRow)
        if (CTrack* pTrack = m_pane.GetTrackAt(nRow))
            tracks.SetAt(pTrack->GetNumber(), pTrack);
    CDragDropRequest request;
    request.pSelection = pSelection;
    request.pTrackList = &tracks;
    request.timeOffset = UTicksOn(pSeq, dt);
    request.nTrackOffset = nRows;
    request.nFlags = bCopy ? static_cast<UINT>(kDragCopy) : 0u;
    request.bAllowNewTracks = TRUE;
    if (!PerformDragDrop(request))
        return DROPEFFECT_NONE;
    // Copy, so that the drag source deletes nothing: the step moved the clips already.
    return DROPEFFECT_COPY;
}

DROPEFFECT CClipsDropTarget::DropSong(COleDataObject* pDataObject, DROPEFFECT dropDefault)
{
    auto* pDoc = dynamic_cast<CBaseDocument*>(m_pane.GetDocument());
    CSeq* pSeq = m_pane.GetSeq();
    if (!pDoc || !pSeq)
        return DROPEFFECT_NONE;
    // The program's own format is preferred; the MIDI file is read only when that one brings no
    // bytes.
    std::vector<BYTE> bytes = TakeBlock(pDataObject->GetGlobalData(static_cast<CLIPFORMAT>(FormatOf(kWorkFormatName))));
    if (bytes.empty())
        bytes = TakeBlock(pDataObject->GetGlobalData(static_cast<CLIPFORMAT>(FormatOf(kMidiFormatName))));
    if (bytes.empty())
        return DROPEFFECT_NONE;
    CSeqClipboard& clipboard = GetSeqClipboard();
    // The dropped song is read into the song clipboard, replacing what was there, and is pasted
    // from it below. Data that does not read correctly is reported before the project is touched.
    if (ClipsDropPayload::ReadSong(clipboard, pSeq, bytes.data(), bytes.size()) != ClipsDropPayload::ESong::kRead) {
        AfxMessageBox(IDS_CLIPS_DROP_DATA_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return DROPEFFECT_NONE;
    }
    if (!clipboard.CanPaste() || !clipboard.m_pSeq || clipboard.m_pSeq->GetTrackDict().GetCount() < 1)
        return DROPEFFECT_NONE;
    LoadDragDropOptions();
    const CDragDropProps& dragOptions = GetDragDropOptions();
    if (dragOptions.askEveryTime.Get() && !AskDragDropOptions(dropDefault == DROPEFFECT_COPY, FALSE))
        return DROPEFFECT_NONE;
    CPasteOptions options;
    options.start = UTicksOn(pSeq, m_drag.nFeedbackTime);
    // Any row below the last counts as the first free one: with 5 rows, a drop on row 9 is taken
    // as row 5.
    options.nDestTrack = TrackNumberOfRow(std::min(m_drag.nFeedbackRow, m_pane.GetRowCount()));
    options.existing = dragOptions.dropBehavior.Get();
    options.interval = GetTimeRangeLength(clipboard);
    options.bAutoCrossfade = GetAutoCrossfade();
    auto pPaste = std::make_unique<CCmdPaste>(pSeq, options, false, nullptr);
    // The command is still owned here, so a paste that fails or does nothing is deleted and leaves
    // no undo step.
    if (!pPaste->RunNoDialog(m_pane.GetSelection()) || !pPaste->IsDone())
        return DROPEFFECT_NONE;
    // Ownership passes to the undo list. Returning the drop effect afterwards lets a move from
    // another project delete its clips there.
    pDoc->GetUndoList().Add(pPaste.release());
    return dropDefault;
}

DROPEFFECT CClipsDropTarget::DropFiles(COleDataObject* pDataObject, CPoint point)
{
    auto* pDoc = dynamic_cast<CBaseDocument*>(m_pane.GetDocument());
    CSeq* pSeq = m_pane.GetSeq();
    // Taken before the checks, so the block is freed even when there is no document or song.
    const std::vector<BYTE> block = TakeBlock(pDataObject->GetGlobalData(CF_HDROP));
    const std::vector<CString> paths = ParseDroppedFileNames(block.data(), block.size());
    if (!pDoc || !pSeq || paths.empty())
        return DROPEFFECT_NONE;
    const auto nAudio = std::count_if(paths.begin(), paths.end(), [](const CString& strPath) {
        const int nDot = FindFileExtension(strPath.c_str());
        return nDot >= 0 && IsImportableAudioExtension(strPath.c_str() + nDot) != FALSE;
    });
    const auto nOther = static_cast<std::ptrdiff_t>(paths.size()) - nAudio;
    // Any number of audio files may be dropped together, or one other file alone. Three audio
    // files pass; two others, or one audio file with one other, are refused.
    if (nOther > 1 || (nOther > 0 && nAudio > 0)) {
        AfxMessageBox(IDS_CLIPS_ONE_FILE_AT_A_TIME, MB_OK | MB_ICONEXCLAMATION);
        return DROPEFFECT_NONE;
    }
    // A point left of the song's start is raised to 0 before it is snapped.
    const LONGLONG nTime = m_pane.GetTimeRuler()->GetSnapGrid().SnapUTicks(std::max<LONGLONG>(m_pane.TimeAtX(point.x), 0));
    // The upper limit is the row count itself, not one less, so a drop below the last row reaches
    // a new track.
    const int nRow = std::clamp(m_pane.RowAtPaneY(point.y), 0, m_pane.GetRowCount());
    IEditTransport* pTransport = GetEditTransport();
    // Remembers that playback was running and is stopped for the edit, so that it can be started
    // again.
    const bool bStopped = pTransport && pTransport->IsPlaying();
    if (bStopped)
        pTransport->Stop(0);
    bool bDropped = false;
    if (nAudio > 0) {
        // The files go on successive rows at the same time: three files dropped on row 2 take rows
        // 2, 3 and 4. One that fails does not stop the others.
        for (std::size_t i = 0; i < paths.size(); ++i) {
            pDoc->NotifyViews(nullptr, kHintAudioFileDrop, CBaseDocument::NumberHint(bStopped ? 1 : 0));
            if (ImportAudioFileToTrack(pDoc, TrackNumberOfRow(nRow + static_cast<int>(i)), UTicksOn(pSeq, nTime),
                                       paths[i].c_str()))
                bDropped = true;
        }
    } else if (ReadSongIntoClipboard(pSeq, paths.front().c_str())) {
        CPasteOptions options;
        options.start = UTicksOn(pSeq, nTime);
        options.nDestTrack = TrackNumberOfRow(nRow);
        options.interval = GetTimeRangeLength(GetSeqClipboard());
        // The outcome of the paste is read from the undo list: a changed count means that a step
        // was added.
        const int nSteps = pDoc->GetUndoList().GetCount();
        RunDocumentCommand(pDoc, new CCmdPaste(pSeq, options, false, nullptr));
        bDropped = pDoc->GetUndoList().GetCount() != nSteps;
    }
    if (bStopped && bDropped)
        pTransport->Play(0, 0);
    // Copy and never move, so the program the files came from does not remove them.
    return bDropped ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// The base class must create the window before the drop target can be registered on it. A failure
// of either returns -1, which cancels the creation, so StartClipDrag can rely on the drop target
// being there.
int CClipsView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pDropTarget = std::make_unique<CClipsDropTarget>(*this);
    return m_pDropTarget->Register(this) ? 0 : -1;
}
