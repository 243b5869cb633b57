/*
 * Plays the wave files selected in the list through a fixed set of preview slots, each pairing a
 * channel of the project's filter graph with the path last assigned to it. SetPreviewBus has to
 * open the channels first: a slot whose channel number is not negative is never started. From then
 * on a selection is matched against the slots, missing files are loaded, unselected slots are held
 * and idle active channels are started. Stopping keeps the paths, so playing the same selection
 * again reads nothing from disk. The slots, the previewed count and the clock noted at the start
 * are the state that the play, stop and follow paths share.
 */
#include "views/ui/ExplorerView.h"

#include <algorithm>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "views/ui/ExplorerViewFrame.h"

namespace {

// File names are told apart by letter case here: only the same path is the same file. An empty
// path never matches.
bool SamePath(const CString& a, const CString& b)
{
    return !a.IsEmpty() && a == b;
}

// Releases the filter graph's reference when the scope ends.
struct CGraphRef
{
    // Exactly one of these may hold a given reference; a copy would release it a second time.
    IAudFilterGraph* pGraph;
    ~CGraphRef()
    {
        if (pGraph)
            pGraph->Release();
    }
};

} // namespace

CSeq* CExplorerView::GetSeq() const
{
    auto* pDoc = dynamic_cast<CBaseDocument*>(GetDocument());
    return pDoc ? pDoc->GetSeq() : nullptr;
}

// A non-null result carries a reference that the caller must release, which the callers do through
// CGraphRef. Null covers a missing document, sequence or audio document as well as a failed query.
IAudFilterGraph* CExplorerView::GetFilterGraph() const
{
    CSeq* pSeq = GetSeq();
    CAudDocument* pAudio = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (!pAudio || FAILED(pAudio->GetFilterGraph(&pGraph)))
        return nullptr;
    return pGraph;
}

int CExplorerView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | LVS_REPORT | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS;
    // The 10 by 10 size is only a placeholder, since OnSize stretches the list over the whole
    // pane.
    if (!m_list.Create(dwStyle, CRect(0, 0, 10, 10), this, IDC_EXPLORER_LIST))
        return -1;
    m_list.SetListStyle(kListDetails);
    // Previews and playback share the audio clock: an internally clocked project switches to
    // it, unless it is recording.
    CSeq* pSeq = GetSeq();
    if (pSeq && !IsTransportRecording() && pSeq->GetClock() == CSeq::kClockInternal) {
        CPauseEngine guard(pSeq);
        pSeq->SetClock(CSeq::kClockAudio);
        if (CDocument* pDoc = GetDocument())
            pDoc->SetModifiedFlag(TRUE);
    }
    return 0;
}

void CExplorerView::OnDestroy()
{
    // The channels are closed while the document can still be reached through the view. The guard
    // is declared after the reference, so it ends first and the graph is released last.
    if (IAudFilterGraph* pGraph = GetFilterGraph()) {
        CGraphRef ref{pGraph};
        CPauseEngine guard(GetSeq());
        CloseChannels(pGraph);
    }
    CView::OnDestroy();
}

void CExplorerView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A size message can arrive before OnCreate has made the list window.
    if (m_list.m_hWnd)
        m_list.MoveWindow(0, 0, cx, cy);
}

void CExplorerView::OnUpdate(CView*, LPARAM lHint, CObject*)
{
    if (lHint == kHintFileDrop)
        StopIfPreviewing();
}

BOOL CExplorerView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && pHeader->idFrom == IDC_EXPLORER_LIST && m_list.OnListNotify(pHeader, pResult))
        return TRUE;
    return CView::OnNotify(wParam, lParam, pResult);
}

// --- the preview channels ----------------------------------------------------------------------

void CExplorerView::CloseChannels(IAudFilterGraph* pGraph)
{
    for (CPreviewSlot& slot : m_slots) {
        if (slot.nChannel < 0)
            pGraph->ClosePreviewChannel(slot.nChannel);
        // Besides marking the channel closed with 0, this forgets the path, so the next assignment
        // loads the file into the new channel instead of taking it as already there.
        slot = CPreviewSlot();
    }
}

void CExplorerView::SetPreviewBus(DWORD dwBus)
{
    // The bus is remembered even when there is no graph to open channels on.
    m_dwPreviewBus = dwBus;
    IAudFilterGraph* pGraph = GetFilterGraph();
    if (!pGraph)
        return;
    CGraphRef ref{pGraph};
    CPauseEngine guard(GetSeq());
    CloseChannels(pGraph);
    for (CPreviewSlot& slot : m_slots) {
        slot.strPath.Empty();
        int nChannel = 0;
        // A channel that fails to open leaves its slot at 0, and the start and stop loops pass
        // over it.
        if (SUCCEEDED(pGraph->OpenPreviewChannel(dwBus, &nChannel)))
            slot.nChannel = nChannel;
    }
}

int CExplorerView::LoadSlot(IAudFilterGraph* pGraph, CPreviewSlot& slot, const CString& strPath)
{
    // The path is recorded before the import, so an unreadable file still occupies its slot and is
    // not tried again on each selection change.
    slot.strPath = strPath;
    CSeq* pSeq = GetSeq();
    CAudEvent* pEvent = CAudEvent::Create();
    if (!pEvent)
        return -1;
    if (!AudImportAudioFile(strPath.c_str(), pSeq ? pSeq->GetSampleRate() : 0, pEvent)) {
        // Until SetPreviewEvents is called the event still belongs to this function, so a failed
        // import has to destroy it here.
        CAudEvent::Destroy(pEvent);
        return -1;
    }
    // The channel owns the event from here on.
    if (FAILED(pGraph->SetPreviewEvents(slot.nChannel, &pEvent, 1)))
        return -1;
    slot.bActive = true;
    return 0;
}

void CExplorerView::AssignPreviewChannels(IAudFilterGraph* pGraph, const std::vector<CString>& paths)
{
    std::vector<CString> remaining(paths);
    std::array<bool, kExplorerPreviewSlots> marked{};
    // Files already loaded stay where they are.
    for (size_t i = 0; i < m_slots.size(); ++i) {
        // Example: slots 0 and 1 hold A and B, and B and C are selected. B matches slot 1 and
        // leaves the remaining list, C goes to the empty slot 2, and slot 0 is held. A stays
        // loaded there, so selecting it again only releases the channel.
        const auto it = std::find_if(remaining.begin(), remaining.end(),
                                     [&](const CString& strPath) { return SamePath(m_slots[i].strPath, strPath); });
        if (it != remaining.end()) {
            marked[i] = true;
            // Each match uses up one entry, so whatever is left over still needs a slot.
            remaining.erase(it);
        }
    }
    const auto load = [&](size_t nSlot, const CString& strPath) {
        LoadSlot(pGraph, m_slots[nSlot], strPath);
        marked[nSlot] = true;
    };
    // New files go to empty slots first, then to slots whose files are no longer selected.
    remaining.erase(std::remove_if(remaining.begin(), remaining.end(), [](const CString& s) { return s.IsEmpty(); }),
                    remaining.end());
    auto next = remaining.begin();
    for (size_t i = 0; i < m_slots.size() && next != remaining.end(); ++i)
        if (m_slots[i].strPath.IsEmpty())
            load(i, *next++);
    for (size_t i = 0; i < m_slots.size() && next != remaining.end(); ++i)
        if (!marked[i])
            load(i, *next++);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        CPreviewSlot& slot = m_slots[i];
        if (!marked[i]) {
            pGraph->HoldPreviewChannel(slot.nChannel);
            slot.bActive = false;
        } else if (!slot.bActive) {
            // A file the engine could not read still counts as assigned; its channel stays silent.
            pGraph->ReleasePreviewChannel(slot.nChannel);
            slot.bActive = true;
        } else {
            pGraph->ReleasePreviewChannel(slot.nChannel);
        }
    }
}

void CExplorerView::StartActiveChannels(IAudFilterGraph* pGraph)
{
    // Only idle channels are started, so a file that stays selected plays on without jumping back
    // to its beginning.
    for (const CPreviewSlot& slot : m_slots)
        if (slot.bActive && slot.nChannel < 0 && pGraph->IsPreviewIdle(slot.nChannel) == S_OK)
            pGraph->StartPreview(slot.nChannel);
}

BOOL CExplorerView::PlaySelection()
{
    if (!m_list.m_hWnd || m_list.GetSelectedCount() == 0)
        return FALSE;
    IAudFilterGraph* pGraph = GetFilterGraph();
    if (!pGraph)
        return FALSE;
    CGraphRef ref{pGraph};
    std::vector<CString> paths;
    m_list.GetSelectedWavePaths(paths);
    AssignPreviewChannels(pGraph, paths);
    m_nPreviewed = static_cast<int>(std::min<size_t>(paths.size(), kExplorerPreviewSlots));
    // StopPreview decides by this noted clock, not by the one in force when it runs.
    m_nPreviewClock = CTransport::GetClockKind();
    if (IsTransportPlaying() && m_nPreviewClock != CSeq::kClockAudio) {
        CPauseEngine guard(GetSeq());
        StartActiveChannels(pGraph);
    } else {
        StartActiveChannels(pGraph);
    }
    return TRUE;
}

BOOL CExplorerView::StopPreview()
{
    IAudFilterGraph* pGraph = GetFilterGraph();
    if (!pGraph)
        return FALSE;
    CGraphRef ref{pGraph};
    const auto stop = [&] {
        for (CPreviewSlot& slot : m_slots) {
            // Clearing the flag makes IsPreviewIdle skip the slot and the next assignment release
            // its channel again. The path is left in place, so that assignment finds the file
            // loaded.
            slot.bActive = false;
            if (slot.nChannel < 0) {
                pGraph->HoldPreviewChannel(slot.nChannel);
                pGraph->StopPreview(slot.nChannel);
            }
        }
        m_nPreviewed = 0;
    };
    if (m_nPreviewClock == CSeq::kClockAudio) {
        stop();
    } else {
        CPauseEngine guard(GetSeq());
        stop();
    }
    return TRUE;
}

BOOL CExplorerView::IsPreviewIdle() const
{
    IAudFilterGraph* pGraph = GetFilterGraph();
    if (!pGraph)
        return TRUE;
    CGraphRef ref{pGraph};
    // Only S_FALSE counts as still playing; an error code from the graph is taken as idle.
    return std::none_of(m_slots.begin(), m_slots.end(), [&](const CPreviewSlot& slot) {
        return slot.bActive && slot.nChannel < 0 && pGraph->IsPreviewIdle(slot.nChannel) == S_FALSE;
    });
}

bool CExplorerView::IsSelectionLoaded(const std::vector<CString>& paths) const
{
    // The previewed count stops at the number of slots. With 20 files selected, 20 never equals
    // 16, so the selection always counts as changed, though files already in slots are still not
    // read again.
    if (static_cast<int>(paths.size()) != m_nPreviewed)
        return false;
    return std::all_of(paths.begin(), paths.end(), [&](const CString& strPath) {
        return std::any_of(m_slots.begin(), m_slots.end(),
                           [&](const CPreviewSlot& slot) { return slot.bActive && SamePath(slot.strPath, strPath); });
    });
}

// Does nothing when the settled selection is already loaded. Otherwise a change stops a preview
// without auto-preview, starts one with auto-preview when none runs, and swaps files within a
// running one.
void CExplorerView::FollowSelection(const std::vector<CString>& paths)
{
    if (!m_pFrame)
        return;
    const bool bPreviewing = m_pFrame->IsPreviewing();
    const bool bAuto = m_pFrame->IsAutoPreview();
    if ((!bPreviewing && !bAuto) || IsSelectionLoaded(paths))
        return;
    // Here a preview must be running, because the check above has returned when both flags are
    // off.
    if (!bAuto) {
        SendFrameCommand(ID_EXPLORER_STOP);
        return;
    }
    if (!bPreviewing) {
        SendFrameCommand(ID_EXPLORER_PLAY);
        return;
    }
    IAudFilterGraph* pGraph = GetFilterGraph();
    if (!pGraph)
        return;
    CGraphRef ref{pGraph};
    {
        // The inner block ends the pause before the Stop command below is sent.
        CPauseEngine guard(GetSeq());
        AssignPreviewChannels(pGraph, paths);
        m_nPreviewed = static_cast<int>(std::min<size_t>(paths.size(), kExplorerPreviewSlots));
        StartActiveChannels(pGraph);
    }
    // An empty selection has held every slot by now; the command lets the frame end its preview as
    // well.
    if (paths.empty())
        SendFrameCommand(ID_EXPLORER_STOP);
}

void CExplorerView::StopIfPreviewing()
{
    if (m_pFrame && (m_pFrame->IsPreviewing() || m_pFrame->IsAutoPreview()))
        SendFrameCommand(ID_EXPLORER_STOP);
}

void CExplorerView::SendFrameCommand(UINT nID)
{
    // SendMessage returns only after the command has been handled, so slots and flags may have
    // changed when the caller continues.
    if (m_pFrame)
        m_pFrame->GetOwner().SendMessage(WM_COMMAND, nID, 0);
}
