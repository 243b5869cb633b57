/*
 * Shows the events of a set of tracks as rows of a table, with a cursor row that follows the
 * song's now time. The tracks are held in m_shown and the rows in m_list; after a change to the
 * tracks, the kind filter or the events, the list is rebuilt first, and only then are the cursor
 * and top row placed and the window and scroll bars refreshed. Document changes arrive as hints in
 * OnUpdate, which picks the cheapest sufficient reaction, from nothing through a repaint to a full
 * rebuild or closing the view. Column widths are shared by all event views, while the scroll
 * position and first column belong to each view.
 */
#include "midiviews/ui/EventView.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "commands/ui/TrackPickDlgs.h"
#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "foundation/ResString.h"
#include "midiviews/EventCells.h"
#include "midiviews/EventViewData.h"
#include "midiviews/ui/EventListDialogs.h"
#include "midiviews/ui/EventViewFrames.h"
#include "midiviews/ui/EventViewColumns.h"
#include "midiviews/ui/EventViewHeader.h"
#include "midiviews/ui/resources.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/PropTime.h"
#include "uikit/Property.h"
#include "uikit/ui/ChordDialogHook.h"
#include "uikit/ui/PropEditCtrl.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/RecordIo.h"

namespace {

const GUID kEventViewGuid{0x14646781, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

// Both are counted in characters and shared by all views. A start is the previous start plus the
// previous width plus a gap of one: 0 + 2 + 1 = 3, then 3 + 5 + 1 = 9. SetColumnWidths replaces
// these values and keeps that relation.
std::array<int, CEventView::kColumns> g_widths = {2, 5, 12, 13, 4, 8, 10, 5, 10};
std::array<int, CEventView::kColumns + 1> g_starts = {0, 3, 9, 22, 36, 41, 50, 61, 67, 78};

// The kinds the toggle commands 33183 .. 33199 stand for, in command order; 33427 is shape.
constexpr int kKindCommandKinds[] = {
    CEvent::Note,     CEvent::KeyAft, CEvent::Control, CEvent::Patch,  CEvent::ChanAft, CEvent::Wheel,
    CEvent::Rpn,      CEvent::Nrpn,   CEvent::SysxBank, CEvent::SysxData, CEvent::Text, CEvent::Lyric,
    CEvent::MciCmd,   CEvent::Audio,  CEvent::Expression, CEvent::Hairpin, CEvent::Chord,
};

// There is no range check: nID must be the shape command or one of the consecutive commands the
// table covers. ID_EVENT_KIND_FIRST + 5 gives CEvent::Wheel. Shape is tested first because its ID
// lies outside that run.
int KindOfCommand(UINT nID)
{
    if (nID == ID_EVENT_KIND_SHAPE)
        return CEvent::Shape;
    return kKindCommandKinds[nID - ID_EVENT_KIND_FIRST];
}

int ClientRows(int nHeight)
{
    // Counts whole rows only: 205 pixels at a line height of 16 give 12. The test avoids a
    // division by zero while the font height is not yet known.
    return g_nFontLineHeight > 0 ? nHeight / g_nFontLineHeight : 0;
}

} // namespace

CEventView::CEventView() : CAppView(ID_VIEW_EVENT_LIST)
{
    const CRegKey app("", 0);
    const int nWindowEyes = app.GetInt("WindowEyes", 0);
    BOOL bListening = FALSE;
    SystemParametersInfo(SPI_GETSCREENREADER, 0, &bListening, 0);
    // WindowEyes serves only as the default for ScreenReader, so an explicit ScreenReader value
    // takes precedence over it. The system's screen reader flag turns the mode on even when both
    // settings are 0.
    m_bScreenReader = app.GetInt("ScreenReader", nWindowEyes) != 0 || bListening;
}

CEventView::~CEventView() = default;

// Out-of-range requests are clamped here, so callers may simply step by one. The header is a
// window of its own and has to be repainted separately to stay aligned with the columns.
void CEventView::SetFirstColumn(int nFirst)
{
    nFirst = std::clamp(nFirst, 0, kColumns - 1);
    if (nFirst == m_nFirstColumn)
        return;
    m_nFirstColumn = nFirst;
    Invalidate();
    UpdateScrollBars();
    if (m_pHeader && m_pHeader->m_hWnd)
        m_pHeader->Invalidate();
}

// The widths count average characters of the list font, which are narrower than its letters:
// the kind column grows until the widest kind name shows whole, and the first value column
// until as many average letters fit as it counts characters, so that names of that length
// ("Modulation") show whole there.
static int ColumnWidthToShow(int nTableWidth, int cxText)
{
    // Rounds up to whole characters: a text of 100 pixels at an average width of 7 needs (100 + 6)
    // / 7 = 15, so a table width of 13 becomes 15. The average width must not be 0, which
    // SetColumnWidths checks before it calls the helpers.
    return std::max(nTableWidth, (cxText + g_nFontAveCharWidth - 1) / g_nFontAveCharWidth);
}

static int KindColumnWidth(CDC& dc, int nTableWidth)
{
    int cxWidest = 0;
    // Measures the loaded strings, so the width follows the names as translated, in the font the
    // caller has selected into dc.
    for (int nRow = 0; nRow < kEventDisplayRows; ++nRow)
        cxWidest = std::max(cxWidest, dc.GetTextExtent(LoadResString(nullptr, GetEventDisplayInfo(nRow).nNameId)).cx);
    return ColumnWidthToShow(nTableWidth, cxWidest);
}

static int FirstValueColumnWidth(CDC& dc, int nTableWidth)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr int nLetters = sizeof kLetters - 1;
    const int cxLetters = dc.GetTextExtent(kLetters).cx;
    // The product is formed before the division to keep the fraction. With 52 letters measuring
    // 416 pixels and a table width of 10, this gives (4160 + 51) / 52 = 80 pixels, which at an
    // average width of 7 becomes 12 characters.
    return ColumnWidthToShow(nTableWidth, (cxLetters * nTableWidth + nLetters - 1) / nLetters);
}

// Rewrites the widths for every open event view, not just one. Measuring uses the bold list font,
// which must be selected before the two helpers run and is taken out of the device context again
// at the end.
void CEventView::SetColumnWidths(BOOL bJapanese)
{
    CClientDC dc(nullptr);
    CFont* pOldFont = dc.SelectObject(&g_fontBold);
    g_starts[0] = 0;
    for (int c = 0; c < kColumns; ++c) {
        g_widths[c] = bJapanese ? kEventColumns[c].nJapaneseWidth : kEventColumns[c].nWidth;
        // While the font's average width is unknown (0), the table's widths stay as they are.
        if (g_nFontAveCharWidth > 0 && c == kKindColumn)
            g_widths[c] = KindColumnWidth(dc, g_widths[c]);
        else if (g_nFontAveCharWidth > 0 && c == kFirstValueColumn)
            g_widths[c] = FirstValueColumnWidth(dc, g_widths[c]);
        // The extra 1 is the gap between columns. The last pass fills g_starts[kColumns], the end
        // of the table, which is why that array has one entry more.
        g_starts[c + 1] = g_starts[c] + g_widths[c] + 1;
    }
    dc.SelectObject(pOldFont);
}

int CEventView::GetColumnStart(int nColumn)
{
    return g_starts[nColumn];
}

int CEventView::GetColumnWidth(int nColumn)
{
    return g_widths[nColumn];
}

CBaseAppViewFactory* CEventView::GetFactory()
{
    return &GetEventViewFactory();
}

UINT CEventView::GetOpenCommandId()
{
    return ID_VIEW_EVENT_LIST;
}

CBaseDocument* CEventView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CEventView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

void CEventView::GetCaption(CString& strCaption)
{
    const CString strTitle = GetDocument() ? GetDocument()->GetTitle() : CString();
    CString strTracks;
    // Track numbers count from 0 and are shown from 1. An empty set takes the text for several
    // tracks.
    if (m_shown.GetCount() == 1)
        strTracks.Format(LoadResString(nullptr, IDS_EVENT_ONE_TRACK), m_shown.GetAt(0)->GetNumber() + 1);
    else
        strTracks = LoadResString(nullptr, IDS_EVENT_SEVERAL_TRACKS);
    strCaption.Format("%s - %s - %s", strTitle.c_str(), LoadResString(nullptr, IDS_EVENT_LIST_CAPTION),
                      strTracks.c_str());
}

BOOL CEventView::GetTrackSet(int nKind, CTrackSet& tracks)
{
    // Kind 0 asks for the one track under the cursor. When the cursor row has no event, the first
    // shown track stands in; with no tracks at all the set stays empty and the result is still
    // TRUE.
    if (nKind == 0) {
        CStream* pStream = nullptr;
        if (m_list.GetAt(m_nCursorRow, &pStream, nullptr) && pStream->GetTrack())
            tracks.insert(pStream->GetTrack()->GetNumber());
        else if (m_shown.GetCount() > 0)
            tracks.insert(m_shown.GetAt(0)->GetNumber());
        return TRUE;
    }
    for (int i = 0; i < m_shown.GetCount(); ++i)
        tracks.insert(m_shown.GetAt(i)->GetNumber());
    return TRUE;
}

BOOL CEventView::SaveViewData(CFile* pFile)
{
    CEventViewData data;
    WINDOWPLACEMENT placement;
    GetFramePlacement(&placement);
    data.placement = WindowPlacementToBytes(placement);
    // Tracks are stored by number, not by pointer, so that LoadViewData can look them up in the
    // song again.
    for (int i = 0; i < m_shown.GetCount(); ++i)
        data.tracks.push_back(m_shown.GetAt(i)->GetNumber());
    const std::vector<BYTE> bytes = FormatEventViewData(data);
    return TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size())) ? TRUE : FALSE;
}

CFrameWnd* CEventView::GetFrame()
{
    // While the preview has a home frame, that frame is the answer instead of whichever one the
    // base class would find.
    return m_preview.GetHome() ? m_preview.GetHome() : CAppView::GetFrame();
}

CMDIChildWnd* CEventView::GetMDIChildFrame()
{
    return m_preview.GetHome() ? dynamic_cast<CMDIChildWnd*>(m_preview.GetHome()) : CAppView::GetMDIChildFrame();
}

BOOL CEventView::LoadViewData(CFile* pFile, REFGUID, DWORD cbData, BOOL)
{
    // The record is a fixed part followed by four bytes per track. The size is compared first
    // because the unsigned subtraction would wrap around for a shorter record.
    if (cbData < CEventViewData::kFixedBytes || (cbData - CEventViewData::kFixedBytes) % 4 != 0)
        return FALSE;
    std::vector<BYTE> bytes(cbData);
    CEventViewData data;
    if (!ReadRecordBytes(pFile, bytes.data(), cbData) || !ParseEventViewData(bytes.data(), bytes.size(), data))
        return FALSE;
    WINDOWPLACEMENT placement;
    // A placement that cannot be decoded is passed over; the tracks are still restored.
    if (WindowPlacementFromBytes(data.placement.data(), data.placement.size(), placement))
        RestoreFramePlacement(placement);
    CSeq* pSeq = GetSeq();
    std::vector<int> existing;
    for (const int nTrack : data.tracks)
        if (pSeq && pSeq->GetTrack(nTrack))
            existing.push_back(nTrack);
    // Tracks missing from the song were dropped above. If none is left there is nothing to show
    // and the view closes, but the record itself was read properly, so the result is TRUE.
    if (existing.empty()) {
        CloseView();
        return TRUE;
    }
    ShowTracks(existing);
    return TRUE;
}

BOOL CEventView::PreTranslateMessage(MSG* pMsg)
{
    // Plain keys only: letters with a modifier, digits and other characters reach the view.
    if (m_hAccel && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && GetKeyState(VK_CONTROL) >= 0 &&
        GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0 && TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    return CView::PreTranslateMessage(pMsg);
}

BOOL CEventView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_VSCROLL | WS_HSCROLL;
    return CView::PreCreateWindow(cs);
}

int CEventView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetFrame(dynamic_cast<CBaseAppFrame*>(GetParentFrame()));
    SetColumnWidths(GetInterfaceLanguageCode() == kLanguageJapanese);
    m_hAccel = LoadAccelerators(IDR_EVENT_LIST);
    if (CFrameWnd* pFrame = GetParentFrame()) {
        m_pHeader = std::make_unique<CEventViewHeader>(*this);
        // A failure of any bar returns -1, which makes the creation of the view's window fail as
        // well.
        if (!m_toolBar.CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
            !m_toolBar.LoadToolBar(IDR_EVENT_TOOLBAR) || !m_pHeader->Create(pFrame))
            return -1;
        // The pick-tracks button has an arrow of its own for the previous/next tracks menu.
        m_toolBar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
        const int nPick = m_toolBar.CommandToIndex(ID_EVENT_PICK_TRACKS);
        m_toolBar.SetButtonStyle(nPick, m_toolBar.GetButtonStyle(nPick) | TBBS_DROPDOWN);
        // The frame has to lay itself out again to make room for the new tool bar and header.
        pFrame->RecalcLayout();
    }
    for (UINT nID = ID_EVENT_KIND_FIRST; nID < ID_EVENT_KIND_FIRST + std::size(kKindCommandKinds); ++nID) {
        // nID is captured by value, so each handler keeps its own command after the loop has moved
        // on.
        AddCommand(nID, [this, nID] { ToggleKindShown(KindOfCommand(nID), TRUE); });
        AddUpdateCommandUI(nID, [this, nID](CCmdUI* pCmdUI) {
            pCmdUI->Enable(TRUE);
            const BOOL bShown = m_list.IsKindShown(KindOfCommand(nID));
            // A menu item is checked when its kind is shown, but a tool bar button, which has no
            // m_pMenu, is pressed when its kind is hidden. The comparison relies on IsKindShown
            // returning exactly TRUE or FALSE.
            pCmdUI->SetCheck(bShown == (pCmdUI->m_pMenu != nullptr) ? 1 : 0);
        });
    }
    AddCommand(ID_EVENT_KIND_SHAPE, [this] { ToggleKindShown(CEvent::Shape, TRUE); });
    AddUpdateCommandUI(ID_EVENT_KIND_SHAPE, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_list.IsKindShown(CEvent::Shape) == (pCmdUI->m_pMenu != nullptr) ? 1 : 0);
    });
    AddCommand(ID_EVENT_SHOW_ALL, [this] {
        m_list.SetShowAll(!m_list.IsShowingAll());
        // The row numbers mean something else after the filter changes, so the list is rebuilt
        // before the top row is reset and the scroll range recomputed.
        RebuildAt(GetSeq() ? GetSeq()->GetNowTicks() : 0);
        m_nTopRow = 0;
        Invalidate();
        UpdateScrollBars();
    });
    AddUpdateCommandUI(ID_EVENT_SHOW_ALL, [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_list.IsShowingAll() ? 1 : 0); });
    AddCommand(ID_EVENT_MANAGER, [this] {
        CEventListManagerDlg dlg(this, this);
        dlg.DoModal();
        Invalidate();
        SetFocus();
    });
    AddCommand(ID_EVENT_PICK_TRACKS, [this] { PickTracks(); });
    AddCommand(ID_EVENT_INSERT, [this] { InsertEvent(); });
    AddCommand(ID_EVENT_DELETE, [this] { DeleteEvent(); });
    AddCommand(ID_EVENT_PRINT_FONT, [this] { ChoosePrintFont(); });
    AddCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_PREVIEW, [this] { PreviewInMainFrame(); });
    // One condition serves all three print commands: there must be rows to print and the
    // application must not be playing.
    const auto printable = [this](CCmdUI* pCmdUI) { pCmdUI->Enable(!IsAppPlaying() && m_list.GetCount() > 0); };
    AddUpdateCommandUI(ID_FILE_PRINT, printable);
    AddUpdateCommandUI(ID_FILE_PRINT_DIRECT, printable);
    AddUpdateCommandUI(ID_FILE_PRINT_PREVIEW, printable);
    AddCommand(ID_EVENT_PREVIOUS_TRACKS, [this] { ShowNeighbourTracks(-1); });
    AddCommand(ID_EVENT_NEXT_TRACKS, [this] { ShowNeighbourTracks(1); });
    return 0;
}

void CEventView::OnInitialUpdate()
{
    // The rows have to exist before the base class sends its first update. An update with hint 0
    // ends in FullRebuild, which keeps the cursor row found here.
    FirstFill();
    CView::OnInitialUpdate();
}

void CEventView::FirstFill()
{
    m_nTopRow = 0;
    m_nCursorRow = 0;
    CTrackSet offered;
    // Asks the track view which tracks to show; the numbers come back in offered, which stays
    // empty when nobody answers.
    if (CBaseDocument* pDoc = GetBaseDocument())
        ForwardToTrackView(pDoc, 0, offered);
    CSeq* pSeq = GetSeq();
    // Without a track view to ask, the song's first track.
    if (offered.empty() && pSeq && pSeq->GetTrackDict().GetCount() > 0)
        offered.insert(pSeq->GetTrackDict().GetAt(0)->GetNumber());
    m_shown.RemoveAll();
    for (const int nTrack : offered)
        if (CTrack* pTrack = pSeq ? pSeq->GetTrack(nTrack) : nullptr)
            m_shown.Insert(nTrack, pTrack);
    const int nNow = pSeq ? pSeq->GetNowTicks() : 0;
    // The order matters: FollowNowTime searches the rows that RebuildAt makes, and Reanchor places
    // the top row from the cursor that FollowNowTime has set.
    RebuildAt(nNow);
    FollowNowTime(nNow);
    Reanchor(FALSE);
    UpdateScrollBars();
}

void CEventView::OnDestroy()
{
    CView::OnDestroy();
}

BOOL CEventView::IsPlaying() const
{
    return CTransport::IsPlaying() ? TRUE : FALSE;
}

int CEventView::PageRows() const
{
    CRect rc;
    GetClientRect(&rc);
    return ClientRows(rc.Height());
}

void CEventView::RebuildAt(int nTicks)
{
    m_list.RebuildAt(nTicks);
    // GetCount() itself is a valid cursor position: it is the end row after the last event. An
    // empty list therefore leaves the cursor at 0.
    m_nCursorRow = std::clamp(m_nCursorRow, 0, m_list.GetCount());
}

// The cursor is kept by row number, not by event, so after a change further up it may stand on a
// different event.
void CEventView::FullRebuild()
{
    RebuildAt(0);
    Reanchor(FALSE);
    Invalidate();
    UpdateScrollBars();
}

// Picks the top row from the cursor row. For a page of 20 and cursor row 50, the centred case
// gives 50 - 9 + 1 = 42 and the other 50 - 20 + 2 = 32, which puts the cursor on the last row but
// one. A cursor within the first half page, or the first page when not centred, gives top row 0.
void CEventView::Reanchor(BOOL bCentred)
{
    const int nPage = PageRows();
    if (nPage <= 0) {
        m_nTopRow = 0;
        return;
    }
    if (bCentred) {
        const int nHalf = (nPage - 1) / 2;
        m_nTopRow = m_nCursorRow > nHalf ? m_nCursorRow - nHalf + 1 : 0;
    } else {
        m_nTopRow = m_nCursorRow > nPage - 1 ? m_nCursorRow - nPage + 2 : 0;
    }
}

void CEventView::UpdateScrollBars()
{
    if (!m_hWnd)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range runs past the events so that the end row can be reached. With 100 events and a
    // page of 20, the thumb stops at 101 - 19 = 82, which shows rows 82 to 101, and the end row is
    // 100.
    info.nMax = m_list.GetCount() + 1;
    info.nPage = static_cast<UINT>(std::max(PageRows(), 0));
    info.nPos = std::clamp(m_nTopRow, 0, info.nMax);
    SetScrollInfo(SB_VERT, &info, TRUE);
    // The same structure is reused for the horizontal bar, where the position is simply the index
    // of the first column.
    info.nMax = kColumns;
    info.nPage = 0;
    info.nPos = m_nFirstColumn;
    SetScrollInfo(SB_HORZ, &info, TRUE);
}

void CEventView::ShowTracks(const std::vector<int>& tracks)
{
    CSeq* pSeq = GetSeq();
    m_shown.RemoveAll();
    for (const int nTrack : tracks)
        if (CTrack* pTrack = pSeq ? pSeq->GetTrack(nTrack) : nullptr)
            m_shown.Insert(nTrack, pTrack);
    const int nNow = pSeq ? pSeq->GetNowTicks() : 0;
    // Unlike RebuildAt of this class, this takes the row the list returns for the now time as the
    // cursor, since the old row number means nothing for a new set of tracks.
    m_nCursorRow = m_list.RebuildAt(nNow);
    Reanchor(FALSE);
    Invalidate();
    UpdateScrollBars();
    // The caption names the track, so it is renewed after the set has changed.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CEventView::ShowNeighbourTracks(int nStep)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    std::vector<int> tracks;
    // Shifts the whole set by nStep: tracks 2 and 5 become 3 and 6 for a step of 1. Those that do
    // not exist are dropped, so the set can shrink at either end of the song.
    for (int i = 0; i < m_shown.GetCount(); ++i)
        if (pSeq->GetTrack(m_shown.GetAt(i)->GetNumber() + nStep))
            tracks.push_back(m_shown.GetAt(i)->GetNumber() + nStep);
    if (tracks.empty()) {
        const int nFallback = nStep > 0 ? 0 : pSeq->GetTrackDict().GetCount() - 2;
        if (pSeq->GetTrack(nFallback))
            tracks.push_back(nFallback);
    }
    ShowTracks(tracks);
}

void CEventView::PickTracks()
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    CSet<int> chosen;
    for (int i = 0; i < m_shown.GetCount(); ++i)
        chosen.Add(m_shown.GetAt(i)->GetNumber());
    // The dialog edits chosen in place, so it holds the result after IDOK.
    CPickTracksDlg dlg(pSeq->GetTrackDict().GetCount(), &chosen, this);
    if (dlg.DoModal() == IDOK) {
        std::vector<int> tracks;
        for (int i = 0; i < chosen.GetCount(); ++i) {
            const int nTrack = chosen.GetAt(i);
            CTrack* pTrack = pSeq->GetTrack(nTrack);
            // Picking can change the song: a number without a track gets a new one, and a track
            // with no stream found at time 0 gets a stream there.
            if (!pTrack)
                pTrack = CTrack::Create(pSeq, nTrack);
            if (!pTrack)
                continue;
            CWArray<CStream*> atStart;
            if (!pTrack->FindStreamsAt(CXTime(pTrack->GetTimeBase(), 0), atStart, 1, -1))
                CStream::Create(pTrack, 0, TRUE);
            tracks.push_back(nTrack);
        }
        ShowTracks(tracks);
    }
    // Reached after a cancel as well, so the keyboard returns to the list either way.
    SetFocus();
}

void CEventView::SetKindShown(int nKind, BOOL bShow, BOOL bRedraw)
{
    m_list.SetKindShown(nKind, bShow);
    // Without bRedraw only the filter changes and the rows stay as they were, so a series of such
    // calls must end with one that redraws.
    if (!bRedraw)
        return;
    RebuildAt(GetSeq() ? GetSeq()->GetNowTicks() : 0);
    Invalidate();
    UpdateScrollBars();
}

void CEventView::ToggleKindShown(int nKind, BOOL bRedraw)
{
    m_list.ToggleKind(nKind);
    if (!bRedraw)
        return;
    RebuildAt(GetSeq() ? GetSeq()->GetNowTicks() : 0);
    // Starts again at the top, whereas SetKindShown leaves the top row alone.
    m_nTopRow = 0;
    Invalidate();
    UpdateScrollBars();
}

BOOL CEventView::IsShownTrack(int nTrack)
{
    // A track number of -1 in a hint stands for all tracks.
    return nTrack == -1 || m_shown.Lookup(nTrack);
}

void CEventView::CloseView()
{
    // Posted instead of sent, so that the frame closes only after the running call, such as
    // OnUpdate or LoadViewData, has returned and no longer needs the view.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->PostMessage(WM_CLOSE, 0, 0);
}

void CEventView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    // For most hints pHint carries a plain number, a track or a time, and must not be
    // dereferenced; only kHintStreamRemoved passes a pointer.
    const auto nObject = static_cast<int>(reinterpret_cast<intptr_t>(pHint));
    switch (lHint) {
    case kHintTempoMap:
    case kHintMeterMap:
    case 4:
    case kHintSelection:
    case 25:
        Invalidate();
        break;
    case kHintTrackName:
        if (IsShownTrack(nObject))
            if (CFrameWnd* pFrame = GetParentFrame())
                pFrame->OnUpdateFrameTitle(TRUE);
        break;
    case kHintTrackOutput:
    case kHintTrackBank:
    case kHintTrackPatch:
    case kHintTrackOffsets:
    case kHintInstruments:
        if (IsShownTrack(nObject))
            Invalidate();
        break;
    case kHintNowTime:
        FollowNowTime(nObject);
        break;
    case kHintTrackEvents:
        if (IsShownTrack(nObject))
            FullRebuild();
        break;
    case kHintStreamRemoved: {
        auto* pStream = reinterpret_cast<CStream*>(pHint);
        CTrack* pTrack = pStream ? pStream->GetTrack() : nullptr;
        // A count of 1 means the stream is the only one its track has, so the view closes when it
        // goes.
        if (pTrack && m_shown.Lookup(pTrack->GetNumber()) && pTrack->GetStreamArray().GetCount() == 1)
            CloseView();
        break;
    }
    case kHintTrackDeleted:
        if (m_shown.Lookup(nObject))
            CloseView();
        break;
    // These are listed so that they do nothing; left out, they would fall into the default and
    // cost a full rebuild.
    case kHintTrackProps:
    case kHintTrackVolPan:
    case kHintTracksShifted:
    case kHintTracksRemapped:
    case 20:
    case kHintCurrentTrack:
    case kHintEffects:
    case kHintHardwareState:
    case kHintGraphRebuilding:
    case kHintGraphRebuilt:
        break;
    default:   // 0, 1, 15, 24, 26 and the codes above 29
        FullRebuild();
        break;
    }
}

// Moves the cursor to the row for nTicks, either by a jump with a full repaint or by redrawing
// just the cursor. It is called for each now time hint, so it returns early when nothing would
// change.
void CEventView::FollowNowTime(int nTicks)
{
    const int nCount = m_list.GetCount();
    if (nCount == 0)
        return;
    const int nTarget = m_list.SeekTime(nTicks);
    CStream* pStream = nullptr;
    int nIndex = 0;
    // The end row has no event of its own, so the last event supplies the time to compare with.
    if (!m_list.GetAt(std::min(m_nCursorRow, nCount - 1), &pStream, &nIndex))
        return;
    int nReference = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nReference);
    const bool bEndRow = m_nCursorRow >= nCount;
    // The cursor stays when its event already lies at nTicks. With several events at tick 480, it
    // is thus not pulled from the one it stands on to another of the same time. The second half
    // covers an end row whose last event lies at time 0.
    if (!((nReference != nTicks && nTarget != m_nCursorRow) || (bEndRow && nReference == 0)))
        return;
    const int nPage = PageRows() - 1;
    // Holding the mouse capture or switching Scroll Lock on stops the scrolling. The cursor row
    // itself can still move.
    const bool bFollow = GetCapture() != this && (GetKeyState(VK_SCROLL) & 1) == 0;
    const auto isVisible = [&](int nRow) { return m_nTopRow <= nRow && nRow < m_nTopRow + nPage; };
    CFrameWnd* pFrame = GetParentFrame();
    WINDOWPLACEMENT placement;
    const bool bMinimised = pFrame && pFrame->GetWindowPlacement(&placement) && placement.showCmd == SW_SHOWMINIMIZED;
    // A target outside the page is brought near the middle. When the frame is minimised, the
    // positions are still updated but the painting is left out.
    if (!isVisible(nTarget) && bFollow) {
        m_nCursorRow = nTarget;
        Reanchor(TRUE);
        if (!bMinimised) {
            Invalidate();
            UpdateScrollBars();
        }
        return;
    }
    if (bMinimised)
        return;
    // DrawCursor is given no row, so it has to run once while m_nCursorRow still names the old row
    // and again after it names the new one.
    CClientDC dc(this);
    if (isVisible(m_nCursorRow))
        DrawCursor(&dc);
    // Scrolls by as many rows as the cursor advances, so it keeps its place on the screen. With
    // nPage 20, top row 100, cursor 110 and target 112, the target is 12 rows down, more than half
    // a page, and the list moves by 2. The last test ends this once the final page is in view.
    if (bFollow && isVisible(m_nCursorRow) && isVisible(nTarget) && nTarget > m_nCursorRow &&
        nTarget - m_nTopRow > nPage / 2 && m_nTopRow < nCount - nPage + 1)
        ScrollRows(nTarget - m_nCursorRow);
    m_nCursorRow = nTarget;
    if (isVisible(m_nCursorRow))
        DrawCursor(&dc);
}

void CEventView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const int nPage = std::max(PageRows(), 1);
    switch (nSBCode) {
    case SB_LINEUP: ScrollRows(-1); break;
    case SB_LINEDOWN: ScrollRows(1); break;
    // One row less than a page, so that one row of the old page stays visible for orientation.
    case SB_PAGEUP: ScrollRows(-(nPage - 1)); break;
    case SB_PAGEDOWN: ScrollRows(nPage - 1); break;
    // ScrollRows takes a distance, so the thumb's absolute position is turned into one.
    case SB_THUMBTRACK: ScrollRows(static_cast<int>(nPos) - m_nTopRow); break;
    default: break;
    }
}

BOOL CEventView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    constexpr int kRowsPerNotch = 3;
    // A positive delta means away from the user and scrolls up: 120 gives -3 rows. Multiplying
    // first lets part of a notch count, so a delta of 40 gives -1.
    ScrollRows(-zDelta * kRowsPerNotch / WHEEL_DELTA);
    return TRUE;
}

void CEventView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // A page moves by one column, just as a line does. The result may fall outside the columns
    // here because SetFirstColumn clamps it.
    int nFirst = m_nFirstColumn;
    switch (nSBCode) {
    case SB_LINELEFT:
    case SB_PAGELEFT: --nFirst; break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: ++nFirst; break;
    case SB_LEFT: nFirst = 0; break;
    case SB_RIGHT: nFirst = kColumns - 1; break;
    case SB_THUMBTRACK: nFirst = static_cast<int>(nPos); break;
    default: break;
    }
    SetFirstColumn(nFirst);
}

void CEventView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateScrollBars();
}

// Writes the rows as text, beginning at the first visible column, so columns scrolled off to the
// left are not included. An empty or null path selects a file in the configuration folder.
BOOL CEventView::Dump(const char* pszPath)
{
    std::string text = "Event View Dump:\r\n";
    for (int nRow = 0; nRow < m_list.GetCount(); ++nRow) {
        CStream* pStream = nullptr;
        int nIndex = 0;
        if (!m_list.GetAt(nRow, &pStream, &nIndex))
            break;
        for (int c = m_nFirstColumn; c < kColumns; ++c) {
            CString strText;
            BOOL bRight = TRUE;
            GetCellText(pStream, nIndex, c, strText, bRight);
            text += strText.c_str();
            text += ' ';
        }
        text += "\r\n";
    }
    const std::string strPath = pszPath && *pszPath ? MapWindowsPath(pszPath) : GetConfigFilePath("EventViewDump.txt");
    return WriteRegularFileAtomically(strPath, text) ? TRUE : FALSE;
}

// --- the kind ----------------------------------------------------------------------------------

CViewKind& GetEventViewFactory()
{
    // Built on the first call and shared from then on, so GetFactory returns the same object for
    // all views. With bOnePerDocument FALSE, one document can have several event lists, each with
    // its own tracks.
    static CViewKind s_kind({.guid = kEventViewGuid,
                             .hostId = kMDIHostId,
                             .pfnNewView = &NewView<CEventView>,
                             .pfnFrame = &NewFrame<CEventViewMDIFrame>,
                             .pfnFloatingFrame = &NewFrame<CEventViewFloatingFrame>,
                             .nIconId = IDI_EVENT_LIST,
                             .nNameId = IDS_EVENT_LIST_NAME,
                             .bOnePerDocument = FALSE});
    return s_kind;
}
