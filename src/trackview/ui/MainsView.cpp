/*
 * Runs the pane that stacks one strip per main and aux bus. Strips are made from the project's
 * audio document, then given the state, order and meter settings of a saved block if there is one.
 * They are numbered in two ways, among all strips and among the shown ones, and
 * StripIndexOfShownRow leads from the second to the first. Scrolling, hiding and moving strips end
 * in RecalcStripLayout, which places the strip windows and repaints the bus data pane beside them.
 * A strip drag goes from armed to dragging and ends in an undoable move command.
 */
#include "trackview/ui/MainsView.h"

#include <algorithm>
#include <mutex>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "editing/UndoList.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/base/CFileException.h"
#include "platform/base/CMemFile.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "trackview/BusPaneState.h"
#include "trackview/BusStripRules.h"
#include "trackview/StripGeometry.h"
#include "trackview/StripState.h"
#include "trackview/ui/CmdMoveStrip.h"
#include "trackview/ui/TVBusStrips.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/resources.h"

namespace {

unsigned g_nNextSerial = 1;

// The key joins the bus kind and number, so main bus 0 and aux bus 0 stay apart. Saving writes
// this key and FindStripByKey finds the strip by it, whatever the order of the strips.
DWORD BusKeyOf(const CTVStripBase* pStrip)
{
    return BusKey::Make(pStrip->GetKind() == CTVStripBase::kAuxBus, pStrip->GetObjectNumber());
}

}  // namespace

CMainsView::CMainsView() : m_nSerial(g_nNextSerial++)
{
    // This is the default; a saved block read in CreateStrips replaces it.
    SetMeterLocation(kPostFader);
    // N and Shift+N (the track view's keys) switch the frame's snap, as in the track strips pane.
    AddCommand(CTrackView::ID_TV_TOGGLE_SNAP, [this] {
        if (CWnd* pFrame = GetParentFrame())
            pFrame->PostMessage(WM_COMMAND, ID_TV_SNAP, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    });
    // The strip hid itself: the pane closes the gap.
    AddCommand(ID_STRIP_HIDE, [this] {
        RebuildVisibleStrips();
        UpdateStripScrollBar();
        RecalcStripLayout(false, 0, false);
    });
}

CMainsView::~CMainsView() = default;

// Turns a handle into a live pane or nullptr. The pointer is compared with the existing panes
// before it is used, and the serial tells a new pane at a reused address from the old one: a
// handle with serial 3 does not match a pane made there later with serial 4.
CMainsView* CMainsView::FromHandle(const CHandle& handle)
{
    for (CTVBaseView* pPane : GetAllPanes())
        if (pPane == handle.pPane) {
            auto* pMains = dynamic_cast<CMainsView*>(pPane);
            return pMains && pMains->m_nSerial == handle.nSerial ? pMains : nullptr;
        }
    return nullptr;
}

// Strips -------------------------------------------------------------------------------------

void CMainsView::OnInitialUpdate()
{
    CTVBaseView::OnInitialUpdate();
    RebuildStrips(TRUE);
}

// Throws away the strips and makes them anew. They count as not ready until the end, which keeps
// the meters stopped and lets the layout arrange each strip's controls. The meters stop before the
// strips are deleted, and a full rebuild holds the connections across the deletion and the
// remaking.
void CMainsView::RebuildStrips(BOOL bFull)
{
    SetStripsReady(false);
    UpdateMeterRefresh(false);
    if (bFull)
        HoldStripConnections();
    DeleteAllStrips();
    MakeStrips();
    if (bFull)
        ReleaseHeldConnections();
    RebuildVisibleStrips();
    RecalcStripLayout(false, 0, false);
    SetActiveStrip(nullptr);
    ActivateVisibleStrip(0);
    if (CScrollBar* pBar = GetScrollBarCtrl(SB_HORZ))
        pBar->SetScrollRange(0, 500, FALSE);
    UpdateStripScrollBar();
    // If the transport is already running when the strips are made, the timer has to be started
    // here.
    if (IsTransportPlaying() || IsTransportRecording())
        SetTimer(kTimerTransport, kTransportTimerMs);
    SetStripsReady(true);
}

// Makes one strip as wide as the pane and at its natural height, and adds it at position nKey. It
// returns nullptr if no strip was made; the callers then leave their counter alone, so the
// positions have no gaps.
CTVBusStrip* CMainsView::CreateBusStripOf(bool bAux, int nBus, int nKey)
{
    std::lock_guard<std::recursive_mutex> lock(GetLock());
    CTVBusStrip* pStrip = CreateBusStrip(this, bAux, nBus);
    if (!pStrip)
        return nullptr;
    pStrip->SetMeterShown(GetMetersOn() != 0, false);
    CRect rcClient;
    GetClientRect(&rcClient);
    pStrip->SetSize(rcClient.Width(), pStrip->GetNaturalSize().cy, StripSize::kRestored);
    AddStrip(nKey, pStrip);
    return pStrip;
}

// Makes the strips in three steps: read the saved block, create a strip per bus, then restore each
// strip's state and order. Only the part of the stream after its current position is read.
void CMainsView::CreateStrips(CMemFile* pStates)
{
    std::vector<BYTE> block;
    if (pStates && pStates->GetLength() > pStates->GetPosition()) {
        block.resize(static_cast<size_t>(pStates->GetLength() - pStates->GetPosition()));
        pStates->Read(block.data(), static_cast<UINT>(block.size()));
    }
    CBusPaneBlock saved;
    const bool bSaved = saved.Parse(block.data(), block.size()) != FALSE;
    // The meter settings come before the strips, because CreateBusStripOf reads GetMetersOn for
    // each new one. They are kept even if there is no audio document and so no strips.
    if (bSaved) {
        const CBusPaneMeters& meters = saved.GetMeters();
        SetMetersOn(meters.bOn);
        SetMeterMode(meters.nMode);
        SetMeterRange(meters.nRange);
        SetMeterLocation(meters.nLocation);
        SetMeterStyle(meters.nStyle);
    }
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CAudDocument* pAud = pSeq ? pSeq->GetAudDocument() : nullptr;
    if (!pAud)
        return;
    // One counter runs through both kinds: with two main buses, and loops for aux buses 0 and 2
    // only, the aux strips land at positions 2 and 3.
    int nKey = 0;
    for (int i = 0; i < pAud->GetVirtualBusCount(); ++i)
        if (CreateBusStripOf(false, i, nKey))
            ++nKey;
    IFxFactory* pFactory = nullptr;
    if (AudGetFxFactory(&pFactory) && pFactory) {
        const int nAux = pFactory->GetAuxBusCount();
        // The factory is needed only for the count, so its reference is given back at once.
        pFactory->Release();
        // A bus whose loop the project lacks has nothing for a strip to show.
        for (int i = 0; i < nAux; ++i)
            if (pAud->GetFxLoop(i)) {
                CTVBusStrip* pStrip = CreateBusStripOf(true, i, nKey);
                if (!pStrip)
                    continue;
                ++nKey;
                if (!bSaved)
                    pStrip->SetName(AuxBusDefaultName(i));
            }
    }
    if (!bSaved)
        return;
    // The first callback finds the present position of a saved bus, or -1 if the project no longer
    // has it; the second loads that strip's state. The result lists positions in their saved
    // order, and an empty one leaves the strips as they were made.
    const std::vector<int> order = ApplyBusPaneEntries(
        saved.GetEntries(), GetStripCount(true),
        [this](DWORD nKey) {
            CTVBusStrip* pStrip = FindStripByKey(nKey);
            return pStrip ? IndexOfStrip(pStrip, false) : -1;
        },
        [this](int nPosition, const BYTE* pState, UINT nBytes) {
            // The strip reads its entry alone, so it cannot run into the next one.
            std::vector<BYTE> own(pState, pState + nBytes);
            CMemFile entry(own.empty() ? nullptr : own.data(), static_cast<UINT>(own.size()));
            GetStrip(nPosition, true)->LoadState(&entry);
            // The bytes belong to the vector, so the file lets go of them before both are
            // destroyed.
            entry.Detach();
        });
    if (order.empty())
        return;
    // The pointers are gathered before any strip is detached, because the positions in the list
    // hold only while all the strips are in place.
    std::vector<CTVStripBase*> strips;
    for (int nPosition : order)
        strips.push_back(GetStrip(nPosition, true));
    for (CTVStripBase* pStrip : strips)
        DetachStrip(pStrip);
    for (size_t i = 0; i < strips.size(); ++i)
        AddStrip(static_cast<int>(i), strips[i]);
}

// Hidden strips are counted too.
int CMainsView::CountMainStrips() const
{
    int nCount = 0;
    for (int i = 0; i < GetStripCount(true); ++i)
        nCount += GetStrip(i, true)->GetKind() == CTVStripBase::kMainBus ? 1 : 0;
    return nCount;
}

int CMainsView::CountAuxStrips() const
{
    int nCount = 0;
    for (int i = 0; i < GetStripCount(true); ++i)
        nCount += GetStrip(i, true)->GetKind() == CTVStripBase::kAuxBus ? 1 : 0;
    return nCount;
}

// With strips A, B and C and B hidden, row 1 is C and gives index 2; row 2 lies past the end and
// gives the full count, 3. Mind the flags: true asks GetStrip and GetStripCount for all strips,
// while IndexOfStrip takes false for the same numbering.
int CMainsView::StripIndexOfShownRow(int n) const
{
    CTVStripBase* pStrip = GetStrip(n, false);
    return pStrip ? IndexOfStrip(pStrip, false) : GetStripCount(true);
}

CTVBusStrip* CMainsView::FindStripByKey(DWORD nKey) const
{
    for (int i = 0; i < GetStripCount(true); ++i)
        if (BusKeyOf(GetStrip(i, true)) == nKey)
            return dynamic_cast<CTVBusStrip*>(GetStrip(i, true));
    return nullptr;
}

// Moves a strip so that it ends at index nTo: it is taken out first and then put in, so moving 0
// to 2 turns A B C D into B C A D, and moving 2 to 0 turns it back. An index out of range changes
// nothing.
void CMainsView::MoveStrip(int nFrom, int nTo)
{
    const int nCount = GetStripCount(true);
    if (nFrom < 0 || nTo < 0 || nFrom >= nCount || nTo >= nCount)
        return;
    {
        // The lock covers the time when strips are detached and the list is incomplete; it is
        // given up before the layout runs.
        std::lock_guard<std::recursive_mutex> lock(GetLock());
        std::vector<CTVStripBase*> strips;
        for (int i = 0; i < nCount; ++i)
            strips.push_back(GetStrip(i, true));
        CTVStripBase* pMoved = strips[static_cast<size_t>(nFrom)];
        strips.erase(strips.begin() + nFrom);
        strips.insert(strips.begin() + nTo, pMoved);
        for (CTVStripBase* pStrip : strips)
            DetachStrip(pStrip);
        for (int i = 0; i < nCount; ++i)
            AddStrip(i, strips[static_cast<size_t>(i)]);
    }
    RebuildVisibleStrips();
    RecalcStripLayout(false, 0, true);
}

// Runs the move and puts it on the undo list. The action gets the pane's handle instead of a
// pointer, since it can stay on the list after the pane is gone.
BOOL CMainsView::RunMoveStripCommand(CMainsView* pPane, int nFrom, int nTo)
{
    CBaseDocument* pDoc = pPane ? pPane->GetBaseDocument() : nullptr;
    if (!pDoc)
        return FALSE;
    auto* pMove = new CCmdMoveStrip(pPane->GetHandle(), pDoc->GetSeq(), nFrom, nTo);
    // Only a move that worked goes on the list; a failed one is still owned here and is deleted.
    if (!pMove->Redo()) {
        delete pMove;
        return FALSE;
    }
    // The list takes the action (and always keeps it).
    return pDoc->GetUndoList().Add(pMove);
}

// Saved block --------------------------------------------------------------------------------

void CMainsView::LoadPaneState(CFile* pFile, int)
{
    std::vector<BYTE> block;
    if (CBusPaneBlock::ReadFromFile(pFile, block) != CBusPaneBlock::kTaken)
        return;
    // The old contents are dropped only once a block has been read in full, and the stream is
    // rewound because CreateStrips reads from the current position.
    CMemFile& stream = GetStateStream();
    stream.SetLength(0);
    stream.Write(block.data(), static_cast<UINT>(block.size()));
    stream.SeekToBegin();
}

// Writes the meter settings and each strip's state under its bus key, hidden strips included, in
// the order they stand. The writers capture strip pointers, so they may run only while the strips
// exist.
void CMainsView::SavePaneState(CFile* pFile)
{
    CBusPaneMeters meters{GetMetersOn(), GetMeterMode(), GetMeterRange(), GetMeterLocation(), GetMeterStyle()};
    std::vector<CBusPaneStripWriter> strips;
    for (int i = 0; i < GetStripCount(true); ++i) {
        CTVStripBase* pStrip = GetStrip(i, true);
        strips.push_back({BusKeyOf(pStrip), [pStrip](CFile* pState) {
                              try {
                                  pStrip->SaveState(pState);
                                  return true;
                              } catch (CFileException* pError) {
                                  // An MFC exception caught by pointer has to be deleted by the
                                  // catcher. Returning false reports this one strip as failed
                                  // without letting the exception out of the writer.
                                  pError->Delete();
                                  return false;
                              }
                          }});
    }
    WriteBusPaneBlock(pFile, meters, strips);
    // A saved pane keeps no RMS metering.
    SetMeterMode(static_cast<int>(PromotePendingBit(static_cast<unsigned>(GetMeterMode()))));
}

// Layout and scrolling -----------------------------------------------------------------------

void CMainsView::RecalcStripLayout(bool, int, bool bFocusPending)
{
    // Places the windows of the visible strips one below the other, starting with the first shown
    // one at the top of the strip area. Strips below the pane's lower edge are placed as well.
    if (GetStripCount(true) == 0)
        return;
    RebuildVisibleStrips();
    const int nShown = GetStripCount(false);
    // Hiding strips can leave the first row past the end: with first row 4 and only three strips
    // left, it becomes 2. The inner max keeps the bounds in order when none is shown.
    SetFirstShown(std::clamp(GetFirstShown(), 0, std::max(nShown - 1, 0)));
    const RECT& rcArea = GetStripArea();
    const int nTop = StripIndexOfShownRow(GetFirstShown());
    int y = rcArea.top;
    for (int i = 0; i < GetStripCount(true); ++i) {
        CTVStripBase* pStrip = GetStrip(i, true);
        // The controls are arranged only while the pane is being rebuilt; later layouts just move
        // the windows.
        if (!AreStripsReady())
            pStrip->ArrangeControls();
        if (!pStrip->IsVisibleStrip())
            continue;
        SIZE size;
        pStrip->GetSize(&size);
        // A strip scrolled off the top loses its window but still counts as a visible strip,
        // unlike one the user has hidden, which is skipped above.
        if (i < nTop) {
            pStrip->ShowWindow(SW_HIDE);
            continue;
        }
        pStrip->MoveWindow(rcArea.left, y, rcArea.right - rcArea.left, size.cy, TRUE);
        // SW_SHOWNA shows the window without activating it, so a layout does not pull the focus to
        // a strip.
        pStrip->ShowWindow(SW_SHOWNA);
        y += size.cy;
    }
    RedrawBusPanes();
    if (bFocusPending && GetRememberedStrip()) {
        CTVStripBase* pPending = GetRememberedStrip();
        // The remembered strip is cleared before the layout runs again, and that second run passes
        // false, so the call cannot repeat itself. It also updates the scroll bar, hence the early
        // return.
        SetRememberedStrip(nullptr);
        ScrollStripIntoView(pPending, false);
        RecalcStripLayout(false, 0, false);
        return;
    }
    UpdateStripScrollBar();
}

// The data pane draws its bands from this pane's strips, so both have to be repainted together. It
// needs no erasing, as its OnDraw fills the background itself.
void CMainsView::RedrawBusPanes()
{
    Invalidate();
    if (auto* pFrame = dynamic_cast<CTrackViewFrame*>(GetParentFrame()))
        if (CView* pData = pFrame->GetPane(2, 1))
            pData->Invalidate(FALSE);
}

void CMainsView::UpdateStripScrollBar()
{
    CScrollBar* pBar = GetScrollBarCtrl(SB_VERT);
    if (!pBar)
        return;
    // One scroll unit is one shown strip: five strips give the range 0 to 4. With none shown the
    // range is 0 to 0.
    const int nMax = std::max(GetStripCount(false) - 1, 0);
    SetFirstShown(std::clamp(GetFirstShown(), 0, nMax));
    SCROLLINFO si{};
    si.fMask = SIF_RANGE | SIF_POS;
    si.nMin = 0;
    si.nMax = nMax;
    si.nPos = GetFirstShown();
    pBar->SetScrollInfo(&si, TRUE);
}

// Returns FALSE if there is nowhere to scroll, which callers use to tell whether the rows moved.
// With bDoScroll off it only answers whether a scroll is possible.
BOOL CMainsView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    const int nNew = ScrolledFirstShown(nScrollCode, nPos);
    if (nNew < 0)
        return FALSE;
    if (!bDoScroll)
        return TRUE;
    SetFirstShown(nNew);
    RecalcStripLayout(false, 0, false);
    Invalidate(TRUE);
    UpdateWindow();
    // Scrolling by hand gives up the strip waiting to be brought into view, so a later layout does
    // not jump back to it.
    SetRememberedStrip(nullptr);
    UpdateStripScrollBar();
    return TRUE;
}

// The distance is in strips, not pixels. It is neither limited nor laid out here, so a
// RecalcStripLayout has to follow.
BOOL CMainsView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    if (bDoScroll)
        SetFirstShown(GetFirstShown() + sizeScroll.cy);
    return TRUE;
}

void CMainsView::ScrollToRow(int nRow)
{
    OnScrollBy(CSize(0, nRow - GetFirstShown()), TRUE);
    // The layout holds the row within the shown strips.
    RecalcStripLayout(false, 0, false);
}

void CMainsView::ScrollToActiveStrip()
{
    // A missing or hidden active strip has no shown row, and nothing scrolls.
    const int nIndex = IndexOfStrip(GetActiveStrip(), true);
    if (nIndex >= 0)
        ScrollToRow(GetCenteringIndex(nIndex));
}

void CMainsView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos, TRUE);
}

void CMainsView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos, TRUE);
}

// Keys, focus, drawing and hints -------------------------------------------------------------

void CMainsView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CTVStripBase* pActive = GetActiveStrip();
    if (pActive && pActive->OnStripKeyDown(nChar, nRepCnt, nFlags))
        return;
    // While a strip drag holds the capture, Escape and Delete cancel it and the other keys are
    // swallowed, so that paging cannot move the strips under the drag.
    if (GetCapture() == this) {
        if (nChar == VK_ESCAPE || nChar == VK_DELETE) {
            CancelDrag();
            CTVBaseView::OnKeyDown(nChar, nRepCnt, nFlags);
        }
        return;
    }
    switch (nChar) {
    case VK_PRIOR:
    case VK_NEXT:
        ScrollPageKeepingFocus(nChar == VK_NEXT);
        break;
    case VK_HOME:
        OnScroll(MAKEWORD(0xFF, SB_TOP), 0, TRUE);
        break;
    case VK_END:
        OnScroll(MAKEWORD(0xFF, SB_BOTTOM), 0, TRUE);
        break;
    default:
        CTVBaseView::OnKeyDown(nChar, nRepCnt, nFlags);
        break;
    }
}

void CMainsView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Unlike a key press, a release goes to both the strip and the base class.
    if (CTVStripBase* pActive = GetActiveStrip())
        pActive->OnStripKeyUp(nChar, nRepCnt, nFlags);
    CTVBaseView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CMainsView::OnSetFocus(CWnd* pOldWnd)
{
    CTVBaseView::OnSetFocus(pOldWnd);
    if (auto* pFrame = dynamic_cast<CTrackViewFrame*>(GetParentFrame()))
        pFrame->SetFocusedPane(2, 0);
}

void CMainsView::OnDraw(CDC* pDC)
{
    CTVBaseView::OnDraw(pDC);
    DrawLineUnderLastStrip(pDC);
}

void CMainsView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    CTVBaseView::OnUpdate(pSender, lHint, pHint);
    // The hint is compared as a number and not followed: -1 marks a change to all tracks, not an
    // object.
    const bool bAllTracks = reinterpret_cast<intptr_t>(pHint) == -1;
    if ((lHint == kHintTrackEvents && bAllTracks) || lHint == kHintRedraw)
        Invalidate(TRUE);
}

void CMainsView::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case kTimerTransport:
        break;
    case kTimerOneShot:
        KillTimer(kTimerOneShot);
        break;
    case kTimerDragScroll:
        // Each scroll step needs a new timer. The posted move goes through OnMouseMove, which sets
        // the timer again only if the pane really scrolled, so the chain ends at the first or last
        // strip.
        KillTimer(kTimerDragScroll);
        // The pointer may rest outside the pane: a move where it is now scrolls again.
        if (GetCapture() == this && m_nDragState == kDragging) {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(&pt);
            PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        }
        break;
    default:
        CTVBaseView::OnTimer(nIDEvent);
        break;
    }
}

void CMainsView::OnDestroy()
{
    KillTimer(kTimerTransport);
    KillTimer(kTimerDragScroll);
    CTVBaseView::OnDestroy();
}

// Meters -------------------------------------------------------------------------------------

void CMainsView::ToggleMeters()
{
    // The refresh is stopped first because UpdateMeterRefresh does nothing for one already
    // registered; the call at the end then judges by the new setting.
    UpdateMeterRefresh(false);
    SetMetersOn(!GetMetersOn());
    for (int i = 0; i < GetStripCount(true); ++i)
        GetStrip(i, true)->SetMeterShown(GetMetersOn() != 0, true);
    UpdateMeterRefresh(GetMetersOn() != 0);
}

// Starts or stops the meter refresh. Whenever it does not run, the meters are reset, so they do
// not stand at their last level.
void CMainsView::UpdateMeterRefresh(bool bEnable)
{
    const auto resetMeters = [this] {
        for (int i = 0; i < GetStripCount(true); ++i)
            GetStrip(i, true)->ResetMeter();
    };
    if (!bEnable || !AreStripsReady()) {
        StopRefresh();
        resetMeters();
        return;
    }
    if (IsRefreshRegistered())
        return;
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CAudDocument* pAud = pSeq ? pSeq->GetAudDocument() : nullptr;
    IAudFilterGraph* pGraph = nullptr;
    if (pAud && FAILED(pAud->GetFilterGraph(&pGraph)))
        pGraph = nullptr;
    CBusMeterSources sources{};
    sources.bMetersOn = GetMetersOn() != 0;
    sources.bHasAudio = pGraph != nullptr;
    sources.bSoftSynth = pSeq && pSeq->GetSoftSynthCount() > 0;
    sources.bTransportRuns = IsTransportPlaying() || IsTransportRecording();
    if (pGraph) {
        // S_FALSE counts as success too, so each answer is compared with S_OK itself.
        sources.bStreaming = pGraph->IsStreaming(0) == S_OK;
        sources.bMeteredBuses = pGraph->HasMeteredBuses() == S_OK;
        sources.bMonitoring = pGraph->IsMonitoringInput() == S_OK;
        pGraph->Release();
    }
    if (ShouldRefreshBusMeters(sources))
        StartRefresh();
    else
        resetMeters();
}

// Strip drag ---------------------------------------------------------------------------------

std::vector<int> CMainsView::ShownHeights() const
{
    // Includes the shown strips scrolled off the top, because ShownRowAtY gets the first shown row
    // beside these heights.
    std::vector<int> heights;
    for (int i = 0; i < GetStripCount(false); ++i) {
        SIZE size;
        GetStrip(i, false)->GetSize(&size);
        heights.push_back(size.cy);
    }
    return heights;
}

int CMainsView::ShownRowAtPaneY(int y) const
{
    return ShownRowAtY(ShownHeights(), GetFirstShown(), y - GetStripArea().top);
}

int CMainsView::StripIndexAtY(int y) const
{
    const int nRow = ShownRowAtPaneY(y);
    // A y below the last strip gives an index past the end of all strips: with 6 strips, 4 of them
    // shown, row 4 gives 6 + 4 - 4 = 6. MarkDropTarget then marks none.
    return nRow < GetStripCount(false) ? StripIndexOfShownRow(nRow) : GetStripCount(true) + nRow - GetStripCount(false);
}

// Only arms the drag; OnMouseMove starts it once the pointer has passed the threshold, so a plain
// click moves nothing. The press comes in the strip's coordinates and is kept in the pane's.
BOOL CMainsView::BeginStripDrag(CTVStripBase* pStrip, int x, int y)
{
    if (!pStrip)
        return FALSE;
    POINT pt{x, y};
    pStrip->ClientToScreen(&pt);
    ScreenToClient(&pt);
    m_ptPress = pt;
    m_nDragState = kDragArmed;
    SetCapture();
    return TRUE;
}

void CMainsView::SetStripDragCursor()
{
    ::SetCursor(LoadCursor(nullptr, IDC_SIZENS));
}

// Marks the target and unmarks the rest, so -1 clears every mark.
void CMainsView::MarkDropTarget(int nTarget)
{
    for (int i = 0; i < GetStripCount(true); ++i)
        GetStrip(i, true)->SetMarked(i == nTarget);
}

// Brings the drag back to idle from any state. It forgets the source strip, so a caller that still
// needs it has to copy it first.
void CMainsView::CancelDrag()
{
    KillTimer(kTimerDragScroll);
    if (GetCapture() == this)
        ReleaseCapture();
    ClipCursor(nullptr);
    if (m_nDragState == kDragging)
        MarkDropTarget(-1);
    m_nDragState = kDragIdle;
    m_nDragSource = -1;
}

void CMainsView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (GetCapture() != this)
        return;
    if (m_nDragState == kDragIdle) {
        CTVBaseView::OnLButtonDown(nFlags, point);
        return;
    }
    // A second press during a drag cancels it.
    CancelDrag();
}

void CMainsView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsTransportPlaying())
        if (CZentrickApp* pApp = GetZentrickApp())
            pApp->ServiceTransport();
    if (m_nDragState == kDragArmed) {
        if (!IsPastStripDragThreshold(m_ptPress, point))
            return;
        // The strip grabbed, not the one the pointer has reached by then.
        m_nDragSource = StripIndexAtY(m_ptPress.y);
        if (m_nDragSource != -1)
            m_nDragState = kDragging;
    }
    if (m_nDragState == kDragging) {
        const RECT& rcArea = GetStripArea();
        // Past an edge the pane scrolls one strip and y is held at that edge, so the target is the
        // strip now standing there. It is looked up after the scroll, when the rows have already
        // moved.
        int y = point.y;
        bool bScrolled = false;
        if (y < 0) {
            bScrolled = OnScroll(MAKEWORD(0xFF, SB_LINEUP), 0, TRUE) != FALSE;
            y = 0;
        } else if (y > rcArea.bottom) {
            bScrolled = OnScroll(MAKEWORD(0xFF, SB_LINEDOWN), 0, TRUE) != FALSE;
            y = rcArea.bottom;
        }
        if (bScrolled)
            RedrawBusPanes();
        MarkDropTarget(StripIndexAtY(y));
        if (bScrolled)
            SetTimer(kTimerDragScroll, kDragDelayMs);
    }
    CTVBaseView::OnMouseMove(nFlags, point);
}

void CMainsView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() != this)
        return;
    if (m_nDragState == kDragIdle) {
        CTVBaseView::OnLButtonUp(nFlags, point);
        return;
    }
    // Both values are copied because CancelDrag resets them.
    const bool bDragging = m_nDragState == kDragging;
    const int nSource = m_nDragSource;
    CancelDrag();
    if (!bDragging || nSource < 0)
        return;
    // Positions among the shown strips become display positions: a drop past the last shown
    // strip goes to the last one.
    const int nLastShown = GetStripCount(false) - 1;
    int nTarget = StripIndexAtY(point.y);
    // With strips 0, 2 and 3 shown out of six, a drop on or below the last shown one gives target
    // 3 instead of an index past the end.
    if (nLastShown >= 0 && ShownRowAtPaneY(point.y) >= nLastShown)
        nTarget = StripIndexOfShownRow(nLastShown);
    // A drop back on its own place makes no command, so the undo list gets no empty step.
    if (nTarget == nSource || nTarget < 0 || nSource >= GetStripCount(true))
        return;
    RunMoveStripCommand(this, nSource, nTarget);
}
