#include "midiviews/ui/EventView.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "commands/ui/TrackPickDlgs.h"
#include "audio/AudioEngineErrors.h"
#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "engine/Instrument.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "midiviews/EventCells.h"
#include "midiviews/EventViewData.h"
#include "midiviews/ui/EventListDialogs.h"
#include "midiviews/ui/EventViewFrames.h"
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
#include "platform/ui/CMenu.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/PrintPreview.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ColorTable.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/PropTime.h"
#include "uikit/Property.h"
#include "uikit/ui/ChordDialogHook.h"
#include "uikit/ui/PropEditCtrl.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/RecordIo.h"

namespace {

const GUID kEventViewGuid{0x14646781, 0xF781, 0x11CF, {0xB2, 0xA5, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}};

// The nine columns: header, width, width for a Japanese interface; starts computed from the
// widths in use.
struct CColumn
{
    UINT nHeaderId;
    int nWidth;
    int nJapaneseWidth;
};

constexpr CColumn kColumnTable[CEventView::kColumns] = {
    {IDS_EVENT_COLUMN_MARK, 2, 2},     {IDS_EVENT_COLUMN_TRACK, 5, 5},  {IDS_EVENT_COLUMN_HMSF, 12, 14},
    {IDS_EVENT_COLUMN_MBT, 13, 14},    {IDS_EVENT_COLUMN_CHANNEL, 4, 4}, {IDS_EVENT_COLUMN_KIND, 8, 14},
    {IDS_EVENT_COLUMN_DATA, 10, 20},   {IDS_EVENT_COLUMN_SECOND, 5, 5}, {IDS_EVENT_COLUMN_THIRD, 10, 10},
};

std::array<int, CEventView::kColumns> g_widths = {2, 5, 12, 13, 4, 8, 10, 5, 10};
std::array<int, CEventView::kColumns + 1> g_starts = {0, 3, 9, 22, 36, 41, 50, 61, 67, 78};

// The kinds the list tells apart, with their names and text colours; any other kind shows as
// key aftertouch.
struct CKindLook
{
    int nKind;
    UINT nNameId;
    int nColor;
};

constexpr CKindLook kKindLooks[] = {
    {CEvent::Note, 16724, 7},       {CEvent::KeyAft, 16725, 8},     {CEvent::Control, 16726, 9},
    {CEvent::Patch, 16727, 10},     {CEvent::ChanAft, 16728, 11},   {CEvent::Wheel, 16729, 12},
    {CEvent::SysxBank, 16730, 13},  {CEvent::Text, 16762, 14},      {CEvent::Lyric, 16836, 14},
    {CEvent::MciCmd, 16837, 14},    {CEvent::Audio, 16838, 14},     {CEvent::Expression, 16853, 14},
    {CEvent::Hairpin, 16854, 14},   {CEvent::Chord, 16855, 14},     {CEvent::SysxData, 16990, 13},
    {CEvent::Rpn, 16991, 9},        {CEvent::Nrpn, 16992, 9},       {CEvent::Shape, 18163, 9},
};

const CKindLook& LookOf(int nKind)
{
    for (const CKindLook& look : kKindLooks)
        if (look.nKind == nKind)
            return look;
    return kKindLooks[1];
}

// The kinds the toggle commands 33183 .. 33199 stand for, in command order; 33427 is shape.
constexpr int kKindCommandKinds[] = {
    CEvent::Note,     CEvent::KeyAft, CEvent::Control, CEvent::Patch,  CEvent::ChanAft, CEvent::Wheel,
    CEvent::Rpn,      CEvent::Nrpn,   CEvent::SysxBank, CEvent::SysxData, CEvent::Text, CEvent::Lyric,
    CEvent::MciCmd,   CEvent::Audio,  CEvent::Expression, CEvent::Hairpin, CEvent::Chord,
};

int KindOfCommand(UINT nID)
{
    if (nID == ID_EVENT_KIND_SHAPE)
        return CEvent::Shape;
    return kKindCommandKinds[nID - ID_EVENT_KIND_FIRST];
}

// In a key message's flags (the high word of its lParam): the key was down already, a repeat.
constexpr UINT kKeyWasDown = static_cast<UINT>(KF_REPEAT_BIT >> 16);

constexpr int kDefaultKey = 60;
constexpr int kDefaultVelocity = 100;
constexpr int kDefaultDuration = 960;

int ClientRows(int nHeight)
{
    return g_nFontLineHeight > 0 ? nHeight / g_nFontLineHeight : 0;
}

} // namespace

CEventView::CEventView() : CAppView(ID_VIEW_EVENT_LIST)
{
    const CRegKey app("", 0);
    const int nWindowEyes = app.GetInt("WindowEyes", 0);
    BOOL bListening = FALSE;
    SystemParametersInfo(SPI_GETSCREENREADER, 0, &bListening, 0);
    m_bScreenReader = app.GetInt("ScreenReader", nWindowEyes) != 0 || bListening;
}

CEventView::~CEventView() = default;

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

void CEventView::SetColumnWidths(BOOL bJapanese)
{
    g_starts[0] = 0;
    for (int c = 0; c < kColumns; ++c) {
        g_widths[c] = bJapanese ? kColumnTable[c].nJapaneseWidth : kColumnTable[c].nWidth;
        g_starts[c + 1] = g_starts[c] + g_widths[c] + 1;
    }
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
    if (m_shown.GetCount() == 1)
        strTracks.Format(LoadResString(nullptr, IDS_EVENT_ONE_TRACK), m_shown.GetAt(0)->GetNumber() + 1);
    else
        strTracks = LoadResString(nullptr, IDS_EVENT_SEVERAL_TRACKS);
    strCaption.Format("%s - %s - %s", strTitle.c_str(), LoadResString(nullptr, IDS_EVENT_LIST_CAPTION),
                      strTracks.c_str());
}

BOOL CEventView::GetTrackSet(int nKind, CTrackSet& tracks)
{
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
    for (int i = 0; i < m_shown.GetCount(); ++i)
        data.tracks.push_back(m_shown.GetAt(i)->GetNumber());
    const std::vector<BYTE> bytes = FormatEventViewData(data);
    return TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size())) ? TRUE : FALSE;
}

CFrameWnd* CEventView::GetFrame()
{
    return m_pPreviewHome ? m_pPreviewHome : CAppView::GetFrame();
}

CMDIChildWnd* CEventView::GetMDIChildFrame()
{
    return m_pPreviewHome ? dynamic_cast<CMDIChildWnd*>(m_pPreviewHome) : CAppView::GetMDIChildFrame();
}

BOOL CEventView::LoadViewData(CFile* pFile, REFGUID, DWORD cbData, BOOL)
{
    if (cbData < CEventViewData::kFixedBytes || (cbData - CEventViewData::kFixedBytes) % 4 != 0)
        return FALSE;
    std::vector<BYTE> bytes(cbData);
    CEventViewData data;
    if (!ReadRecordBytes(pFile, bytes.data(), cbData) || !ParseEventViewData(bytes.data(), bytes.size(), data))
        return FALSE;
    WINDOWPLACEMENT placement;
    if (WindowPlacementFromBytes(data.placement.data(), data.placement.size(), placement))
        RestoreFramePlacement(placement);
    CSeq* pSeq = GetSeq();
    std::vector<int> existing;
    for (const int nTrack : data.tracks)
        if (pSeq && pSeq->GetTrack(nTrack))
            existing.push_back(nTrack);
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
        if (!m_toolBar.CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
            !m_toolBar.LoadToolBar(IDR_EVENT_TOOLBAR) || !m_pHeader->Create(pFrame))
            return -1;
        // The pick-tracks button has an arrow of its own for the previous/next tracks menu.
        m_toolBar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
        const int nPick = m_toolBar.CommandToIndex(ID_EVENT_PICK_TRACKS);
        m_toolBar.SetButtonStyle(nPick, m_toolBar.GetButtonStyle(nPick) | TBBS_DROPDOWN);
        pFrame->RecalcLayout();
    }
    for (UINT nID = ID_EVENT_KIND_FIRST; nID < ID_EVENT_KIND_FIRST + std::size(kKindCommandKinds); ++nID) {
        AddCommand(nID, [this, nID] { ToggleKindShown(KindOfCommand(nID), TRUE); });
        AddUpdateCommandUI(nID, [this, nID](CCmdUI* pCmdUI) {
            pCmdUI->Enable(TRUE);
            const BOOL bShown = m_list.IsKindShown(KindOfCommand(nID));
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
    FirstFill();
    CView::OnInitialUpdate();
}

void CEventView::FirstFill()
{
    m_nTopRow = 0;
    m_nCursorRow = 0;
    CTrackSet offered;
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
    m_nCursorRow = std::clamp(m_nCursorRow, 0, m_list.GetCount());
}

void CEventView::FullRebuild()
{
    RebuildAt(0);
    Reanchor(FALSE);
    Invalidate();
    UpdateScrollBars();
}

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
    info.nMax = m_list.GetCount() + 1;
    info.nPage = static_cast<UINT>(std::max(PageRows(), 0));
    info.nPos = std::clamp(m_nTopRow, 0, info.nMax);
    SetScrollInfo(SB_VERT, &info, TRUE);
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
    m_nCursorRow = m_list.RebuildAt(nNow);
    Reanchor(FALSE);
    Invalidate();
    UpdateScrollBars();
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->OnUpdateFrameTitle(TRUE);
}

void CEventView::ShowNeighbourTracks(int nStep)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    std::vector<int> tracks;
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
    CPickTracksDlg dlg(pSeq->GetTrackDict().GetCount(), &chosen, this);
    if (dlg.DoModal() == IDOK) {
        std::vector<int> tracks;
        for (int i = 0; i < chosen.GetCount(); ++i) {
            const int nTrack = chosen.GetAt(i);
            CTrack* pTrack = pSeq->GetTrack(nTrack);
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
    SetFocus();
}

void CEventView::SetKindShown(int nKind, BOOL bShow, BOOL bRedraw)
{
    m_list.SetKindShown(nKind, bShow);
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
    m_nTopRow = 0;
    Invalidate();
    UpdateScrollBars();
}

BOOL CEventView::IsShownTrack(int nTrack)
{
    return nTrack == -1 || m_shown.Lookup(nTrack);
}

void CEventView::CloseView()
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->PostMessage(WM_CLOSE, 0, 0);
}

void CEventView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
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
        if (pTrack && m_shown.Lookup(pTrack->GetNumber()) && pTrack->GetStreamArray().GetCount() == 1)
            CloseView();
        break;
    }
    case kHintTrackDeleted:
        if (m_shown.Lookup(nObject))
            CloseView();
        break;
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

void CEventView::FollowNowTime(int nTicks)
{
    const int nCount = m_list.GetCount();
    if (nCount == 0)
        return;
    const int nTarget = m_list.SeekTime(nTicks);
    CStream* pStream = nullptr;
    int nIndex = 0;
    if (!m_list.GetAt(std::min(m_nCursorRow, nCount - 1), &pStream, &nIndex))
        return;
    int nReference = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nReference);
    const bool bEndRow = m_nCursorRow >= nCount;
    if (!((nReference != nTicks && nTarget != m_nCursorRow) || (bEndRow && nReference == 0)))
        return;
    const int nPage = PageRows() - 1;
    const bool bFollow = GetCapture() != this && (GetKeyState(VK_SCROLL) & 1) == 0;
    const auto isVisible = [&](int nRow) { return m_nTopRow <= nRow && nRow < m_nTopRow + nPage; };
    CFrameWnd* pFrame = GetParentFrame();
    WINDOWPLACEMENT placement;
    const bool bMinimised = pFrame && pFrame->GetWindowPlacement(&placement) && placement.showCmd == SW_SHOWMINIMIZED;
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
    CClientDC dc(this);
    if (isVisible(m_nCursorRow))
        DrawCursor(&dc);
    if (bFollow && isVisible(m_nCursorRow) && isVisible(nTarget) && nTarget > m_nCursorRow &&
        nTarget - m_nTopRow > nPage / 2 && m_nTopRow < nCount - nPage + 1)
        ScrollRows(nTarget - m_nCursorRow);
    m_nCursorRow = nTarget;
    if (isVisible(m_nCursorRow))
        DrawCursor(&dc);
}

CRect CEventView::CursorRect() const
{
    const int chw = g_nFontAveCharWidth;
    const int rh = g_nFontLineHeight;
    const int x = chw * (g_starts[m_nCursorColumn] - g_starts[m_nFirstColumn]);
    const int y = rh * (m_nCursorRow - m_nTopRow);
    return CRect(x - 1, y - 1, x + chw * (g_widths[m_nCursorColumn] + 1), y + rh);
}

void CEventView::DrawCursor(CDC* pDC)
{
    if (!m_bCursorVisible || m_nCursorColumn < m_nFirstColumn)
        return;
    for (const CRect& rc : CursorFocusRects(CursorRect(), m_bScreenReader))
        pDC->DrawFocusRect(&rc);
}

std::vector<CRect> CEventView::CursorFocusRects(const CRect& rcCell, BOOL bScreenReader)
{
    CRect rc(rcCell);
    if (bScreenReader) {
        rc.DeflateRect(1, 2, 1, 1);
        return {rc};
    }
    rc.InflateRect(1, 1);
    return {rcCell, rc};
}

void CEventView::ScrollRows(int nRows)
{
    const int nTop = std::clamp(m_nTopRow + nRows, 0, std::max(m_list.GetCount() + 1 - std::max(PageRows() - 1, 0), 0));
    if (nTop == m_nTopRow)
        return;
    m_nTopRow = nTop;
    Invalidate();
    UpdateScrollBars();
}

void CEventView::MoveCursor(int nRow, int nColumn)
{
    nRow = std::clamp(nRow, 0, m_list.GetCount());
    nColumn = std::clamp(nColumn, 0, kColumns - 1);
    if (nRow == m_nCursorRow && nColumn == m_nCursorColumn)
        return;
    {
        CClientDC dc(this);
        DrawCursor(&dc);
        m_nCursorRow = nRow;
        m_nCursorColumn = nColumn;
        DrawCursor(&dc);
    }
    CSeq* pSeq = GetSeq();
    const int nCount = m_list.GetCount();
    if (IsPlaying() || !pSeq || nCount == 0)
        return;
    CStream* pStream = nullptr;
    int nIndex = 0;
    if (m_list.GetAt(std::min(m_nCursorRow, nCount - 1), &pStream, &nIndex)) {
        int nTicks = 0;
        CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
        pSeq->SetNowTicks(nTicks);
        if (CBaseDocument* pDoc = GetBaseDocument())
            pDoc->NotifyViews(this, kHintNowTime, CBaseDocument::NumberHint(nTicks));
    }
}

void CEventView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (GetCapture()) {
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const int nCount = m_list.GetCount();
    const int nPage = std::max(PageRows(), 1);
    const bool bOffPage = m_nCursorRow < m_nTopRow || m_nCursorRow >= m_nTopRow + nPage;
    const bool bRowKey = nChar == VK_UP || nChar == VK_DOWN || nChar == VK_PRIOR || nChar == VK_NEXT ||
                         nChar == VK_HOME || nChar == VK_END;
    if (bRowKey && IsPlaying())
        return;
    if (bRowKey && bOffPage) {
        Reanchor(FALSE);
        Invalidate();
        UpdateScrollBars();
        return;
    }
    int nRow = m_nCursorRow;
    int nColumn = m_nCursorColumn;
    switch (nChar) {
    case VK_UP:
        if (nRow == 0)
            return;
        if (nRow - m_nTopRow < 2 && m_nTopRow > 0)
            ScrollRows(-1);
        --nRow;
        break;
    case VK_DOWN:
        if (nRow >= nCount)
            return;
        if (nRow + 1 >= m_nTopRow + nPage)
            ScrollRows(1);
        ++nRow;
        break;
    case VK_PRIOR:
        if (m_nTopRow >= nPage) {
            ScrollRows(-(nPage - 1));
            nRow = std::max(nRow - (nPage - 1), 0);
        } else {
            ScrollRows(-m_nTopRow);
            nRow = 0;
        }
        break;
    case VK_NEXT:
        if (m_nTopRow < nCount - nPage) {
            ScrollRows(nPage - 1);
            nRow = std::min(nRow + nPage - 1, nCount);
        } else {
            nRow = nCount;
            m_nCursorRow = std::min(m_nCursorRow, nCount);
            ScrollRows(nCount + 1);
        }
        break;
    case VK_HOME:
        ScrollRows(-m_nTopRow);
        nRow = 0;
        break;
    case VK_END:
        ScrollRows(nCount + 1);
        nRow = nCount;
        break;
    case VK_LEFT:
        if (nColumn == 0)
            return;
        --nColumn;
        if (nColumn < m_nFirstColumn)
            SetFirstColumn(nColumn);
        break;
    case VK_RIGHT: {
        if (nColumn >= kColumns - 1)
            return;
        ++nColumn;
        CRect rc;
        GetClientRect(&rc);
        const int nChars = g_nFontAveCharWidth > 0 ? rc.Width() / g_nFontAveCharWidth : 0;
        if (g_starts[nColumn] + g_widths[nColumn] - g_starts[m_nFirstColumn] > nChars)
            SetFirstColumn(m_nFirstColumn + 1);
        break;
    }
    case VK_SPACE:
        // The first press only, not the key's repeats.
        if (GetKeyState(VK_SHIFT) < 0 && (nFlags & kKeyWasDown) == 0 && AuditionCursorEvent(FALSE))
            m_bAudition = 1;
        return;
    case VK_TAB:
        if (IsPlaying())
            return;
        nColumn = std::clamp(nColumn + (GetKeyState(VK_SHIFT) < 0 ? -1 : 1), 0, kColumns - 1);
        break;
    case VK_ADD:
    case VK_SUBTRACT:
        if (!IsPlaying())
            EditCell(nChar == VK_ADD ? '+' : '-', 0);
        return;
    case VK_OEM_PLUS:
    case VK_OEM_MINUS:
        if (!IsPlaying())
            EditCell('\r', nChar == VK_OEM_PLUS ? '+' : '-');
        return;
    case VK_INSERT:
        InsertEvent();
        return;
    case VK_DELETE:
        DeleteEvent();
        return;
    default:
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const int nOldRow = m_nCursorRow;
    MoveCursor(nRow, nColumn);
    // Shift held: the rows between the old cursor and the new one are selected.
    if (GetKeyState(VK_SHIFT) < 0 && nOldRow != m_nCursorRow && m_list.GetCount() > 0) {
        const int nLast = m_list.GetCount() - 1;
        for (int r = std::min(std::min(nOldRow, m_nCursorRow), nLast); r <= std::min(std::max(nOldRow, m_nCursorRow), nLast); ++r)
            if (!IsRowSelected(r))
                SetRowSelected(r, TRUE);
        AnnounceSelection();
    }
}

void CEventView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_bAudition && nChar == VK_SPACE) {
        AuditionCursorEvent(TRUE);
        MoveCursor(m_nCursorRow + 1, m_nCursorColumn);
        return;
    }
    if (m_bAudition && nChar == VK_SHIFT) {
        m_bAudition = 0;
        MoveCursor(m_nCursorRow - 1, m_nCursorColumn);
        return;
    }
    CView::OnKeyUp(nChar, nRepCnt, nFlags);
}

BOOL CEventView::AuditionCursorEvent(BOOL bNoteOff)
{
    CStream* pStream = nullptr;
    int nIndex = 0;
    if (!m_list.GetAt(m_nCursorRow, &pStream, &nIndex) || !pStream->GetTrack()) {
        if (!bNoteOff)
            MessageBeep(0xFFFFFFFF);
        return FALSE;
    }
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    if (bNoteOff) {
        if (event.GetKind() != CEvent::Note)
            return TRUE;
        event.SetVelocity(0);
    }
    SendEventToTrackOutput(pStream->GetTrack(), event, 0, 0);
    return TRUE;
}

void CEventView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (IsPlaying()) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    SetFocus();
    const int chw = g_nFontAveCharWidth;
    const int rh = g_nFontLineHeight;
    if (chw <= 0 || rh <= 0 || point.x < 0 || point.y < 0)
        return;
    const int nCount = m_list.GetCount();
    const int nRow = RowAt(point.y);
    if (nFlags & MK_SHIFT) {
        if (nRow >= nCount || m_nCursorRow >= nCount) {
            MessageBeep(0xFFFFFFFF);
            return;
        }
        if (CSelection* pSelection = GetBaseDocument() ? GetBaseDocument()->GetCommandSelection() : nullptr)
            pSelection->Clear();
        for (int r = std::min(nRow, m_nCursorRow); r <= std::max(nRow, m_nCursorRow); ++r)
            SetRowSelected(r, TRUE);
        Invalidate();
        AnnounceSelection();
        return;
    }
    if (m_nFirstColumn == 0 && point.x < chw * g_starts[1]) {
        if (nRow >= nCount) {
            MessageBeep(0xFFFFFFFF);
            return;
        }
        m_bMarkSelect = IsRowSelected(nRow) ? 0 : 1;
        SetRowSelected(nRow, m_bMarkSelect);
        m_nMarkAnchor = nRow;
        m_nMouseMode = 2;
        SetCapture();
        AnnounceSelection();
        return;
    }
    const int nChar = point.x / chw + g_starts[m_nFirstColumn];
    if (nChar >= g_starts[kColumns] || nRow > nCount)
        return;
    int nColumn = m_nFirstColumn;
    while (nColumn < kColumns - 1 && nChar >= g_starts[nColumn + 1])
        ++nColumn;
    MoveCursor(nRow, nColumn);
    // Ctrl: the event sounds while the button stays down.
    if (nFlags & MK_CONTROL) {
        if (AuditionCursorEvent(FALSE)) {
            m_nMouseMode = 3;
            SetCapture();
        }
        return;
    }
    // A cell drag: each pointer move up or down nudges the cell a step. Where the platform lets
    // the pointer be put back, it is kept in the cell; elsewhere the steps follow its relative
    // motion wherever it goes (a confined pointer would stop at the cell's edge).
    m_nMouseMode = 1;
    m_nLastDragY = point.y;
    SetCapture();
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    if (SetCursorPos(ptScreen.x, ptScreen.y)) {
        CRect rcCell = CursorRect();
        ClientToScreen(&rcCell);
        ClipCursor(&rcCell);
    }
}

void CEventView::OnRButtonDown(UINT nFlags, CPoint point)
{
    CMenu menu;
    if ((nFlags & MK_LBUTTON) || !menu.LoadMenu(IDR_EVENT_CONTEXT))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    CCmdUI::UpdateMenu(pPopup, this, FALSE);
    CPoint screen(point);
    ClientToScreen(&screen);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CEventView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nMouseMode == 1 && GetCapture() == this) {
        if (m_nLastDragY >= 0 && point.y != m_nLastDragY) {
            const bool bLarge = (nFlags & MK_RBUTTON) != 0;
            const bool bUp = point.y < m_nLastDragY;
            m_nLastDragY = point.y;
            EditCell(bUp ? (bLarge ? ']' : '+') : (bLarge ? '[' : '-'), 0);
            // Back to the cell's right edge at the new height, so that dragging goes on stepping.
            CPoint edge(CursorRect().right - 2, point.y);
            ClientToScreen(&edge);
            SetCursorPos(edge.x, edge.y);
        }
        return;
    }
    if (m_nMouseMode != 2 || GetCapture() != this) {
        CView::OnMouseMove(nFlags, point);
        return;
    }
    const int nLast = m_list.GetCount() - 1;
    if (nLast < 0)
        return;
    // Beyond the top or bottom edge the list scrolls a line and the drag reaches the edge row.
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nTopBefore = m_nTopRow;
    if (point.y < 0)
        ScrollRows(-1);
    else if (point.y >= rcClient.bottom)
        ScrollRows(1);
    if (m_nTopRow != nTopBefore)
        SetTimer(kTimerMarkScroll, kMarkScrollDelayMs);
    const int nRow = std::clamp(RowAt(std::clamp(point.y, 0, std::max(rcClient.bottom - 1, 0))), 0, nLast);
    bool bChanged = false;
    for (int r = std::min(nRow, m_nMarkAnchor); r <= std::max(nRow, m_nMarkAnchor); ++r)
        if (IsRowSelected(r) != m_bMarkSelect)
            bChanged = SetRowSelected(r, m_bMarkSelect) || bChanged;
    if (bChanged)
        AnnounceSelection();
}

void CEventView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerMarkScroll) {
        CView::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kTimerMarkScroll);
    if (m_nMouseMode != 2 || GetCapture() != this)
        return;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    OnMouseMove(MK_LBUTTON, CPoint(pt));
}

void CEventView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_nMouseMode == 2)
        KillTimer(kTimerMarkScroll);
    if (m_nMouseMode != 0) {
        if (m_nMouseMode == 1)
            EndCellDrag();
        else if (m_nMouseMode == 3)
            AuditionCursorEvent(TRUE);
        m_nMouseMode = 0;
        if (GetCapture() == this)
            ReleaseCapture();
        return;
    }
    CView::OnLButtonUp(nFlags, point);
}

void CEventView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (GetCapture()) {
        CView::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    if (nChar == '\n') {
        if (m_nCursorRow < m_list.GetCount()) {
            SetRowSelected(m_nCursorRow, !IsRowSelected(m_nCursorRow));
            AnnounceSelection();
        }
        return;
    }
    if (IsPlaying())
        return;
    switch (nChar) {
    case '\t':   // moved as a key (OnKeyDown), which the cell editor also posts
        return;
    case '\r':
        EditCell('\r', 0);
        return;
    case '[':
    case ']':
        EditCell(static_cast<int>(nChar), 0);
        return;
    case ' ':
    case '-':
    case '=':
    case '+':
    case '_':
        return;
    default:
        if (GetKeyState(VK_CONTROL) >= 0 && nChar != 27 && nChar != '\b' && m_nCursorColumn != kKindColumn)
            EditCell('\r', static_cast<int>(nChar));
        else
            MessageBeep(0xFFFFFFFF);
        return;
    }
}

int CEventView::RowAt(int y) const
{
    return g_nFontLineHeight > 0 ? y / g_nFontLineHeight + m_nTopRow : m_nTopRow;
}

BOOL CEventView::IsRowSelected(int nRow)
{
    CStream* pStream = nullptr;
    int nIndex = 0;
    CSelection* pSelection = GetBaseDocument() ? GetBaseDocument()->GetCommandSelection() : nullptr;
    return pSelection && m_list.GetAt(nRow, &pStream, &nIndex) &&
           pSelection->IsEventSelectedInRange(pStream, nIndex, nullptr, nullptr);
}

BOOL CEventView::SetRowSelected(int nRow, BOOL bSelect)
{
    CStream* pStream = nullptr;
    int nIndex = 0;
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(GetBaseDocument() ? GetBaseDocument()->GetCommandSelection() : nullptr);
    if (!pSelection || !m_list.GetAt(nRow, &pStream, &nIndex))
        return FALSE;
    return bSelect ? pSelection->SelectEvent(pStream, nIndex) : pSelection->DeselectEvent(pStream, nIndex);
}

void CEventView::AnnounceSelection()
{
    CRect rc;
    GetClientRect(&rc);
    rc.right = (g_widths[0] + 1) * g_nFontAveCharWidth;
    InvalidateRect(&rc);
    if (CBaseDocument* pDoc = GetBaseDocument())
        pDoc->NotifySelectionChanged();
}

void CEventView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const int nPage = std::max(PageRows(), 1);
    switch (nSBCode) {
    case SB_LINEUP: ScrollRows(-1); break;
    case SB_LINEDOWN: ScrollRows(1); break;
    case SB_PAGEUP: ScrollRows(-(nPage - 1)); break;
    case SB_PAGEDOWN: ScrollRows(nPage - 1); break;
    case SB_THUMBTRACK: ScrollRows(static_cast<int>(nPos) - m_nTopRow); break;
    default: break;
    }
}

void CEventView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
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

BOOL CEventView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetAppColor(kColorWindowBackground));
    return TRUE;
}

BOOL CEventView::GetCellText(CStream* pStream, int nIndex, int nColumn, CString& strText, BOOL& bRight)
{
    BOOL bClipped = FALSE;
    return GetCellText(pStream, nIndex, nColumn, strText, bRight, bClipped);
}

BOOL CEventView::GetCellText(CStream* pStream, int nIndex, int nColumn, CString& strText, BOOL& bRight,
                             BOOL& bClipped)
{
    CEventCell cell = FormatEventCell(pStream, nIndex, nColumn, m_list.IsShowingAll());
    strText = cell.strText;
    bRight = cell.bRight;
    bClipped = cell.bClipped;
    return strText.IsEmpty() ? FALSE : TRUE;
}

void CEventView::OnDraw(CDC* pDC)
{
    const int chw = g_nFontAveCharWidth;
    const int rh = g_nFontLineHeight;
    if (chw <= 0 || rh <= 0)
        return;
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    const int nFirst = std::max(0, rcClip.top / rh + m_nTopRow - 1);
    const int nLast = std::min(m_list.GetCount(), m_nTopRow + rcClip.bottom / rh + 1);
    const COLORREF crBack = GetAppColor(kColorWindowBackground);
    CPen pen(PS_SOLID, 0, RGB(GetRValue(crBack) * 8 / 10, GetGValue(crBack) * 8 / 10, GetBValue(crBack) * 8 / 10));
    CPen* pOldPen = pDC->SelectObject(&pen);
    CFont* pOldFont = pDC->SelectObject(&g_fontBold);
    pDC->SetBkColor(crBack);
    pDC->SetTextColor(GetAppColor(kColorWindowText));
    CSelection* pSelection = GetBaseDocument() ? GetBaseDocument()->GetCommandSelection() : nullptr;
    for (int nRow = nFirst; nRow < nLast; ++nRow) {
        CStream* pStream = nullptr;
        int nIndex = 0;
        if (!m_list.GetAt(nRow, &pStream, &nIndex))
            break;
        const int y = rh * (nRow - m_nTopRow);
        if (m_nFirstColumn == 0 && pSelection && pSelection->IsEventSelectedInRange(pStream, nIndex, nullptr, nullptr))
            pDC->FillSolidRect(0, y, (g_widths[0] + 1) * chw, rh, RGB(0, 0, 0));
        pDC->SetBkColor(crBack);
        pDC->SetTextColor(GetAppColor(LookOf(pStream->GetChild(nIndex)->GetKind()).nColor));
        for (int c = m_nFirstColumn; c < kColumns; ++c) {
            CString strText;
            BOOL bRight = TRUE;
            BOOL bClipped = FALSE;
            if (!GetCellText(pStream, nIndex, c, strText, bRight, bClipped))
                continue;
            const int nLeft = chw * (g_starts[c] - g_starts[m_nFirstColumn]) + chw / 2;
            const int nRight = nLeft + chw * g_widths[c];
            pDC->SetTextAlign(bRight ? TA_RIGHT | TA_TOP : TA_LEFT | TA_TOP);
            if (bClipped && !bRight) {
                const CRect rcCell(nLeft, y, nRight, y + rh);
                pDC->ExtTextOut(nLeft, y, ETO_CLIPPED, &rcCell, strText, static_cast<UINT>(strText.GetLength()));
            } else {
                pDC->TextOut(bRight ? nRight : nLeft, y, strText);
            }
        }
        pDC->MoveTo(rcClip.left, y + rh - 1);
        pDC->LineTo(rcClip.right, y + rh - 1);
    }
    pDC->SelectObject(pOldFont);
    pDC->SelectObject(pOldPen);
    DrawCursor(pDC);
}

CTrack* CEventView::FirstShownTrack()
{
    return m_shown.GetCount() > 0 ? m_shown.GetAt(0) : nullptr;
}

void CEventView::InsertEvent()
{
    CTrack* pFirst = FirstShownTrack();
    CSeq* pSeq = GetSeq();
    if (!pFirst || !pSeq)
        return;
    const int nNow = pSeq->GetNowTicks();
    const int nCount = m_list.GetCount();
    CStream* pStream = nullptr;
    int nIndex = 0;
    CEvent event;
    if (m_nCursorRow < nCount) {
        m_list.GetAt(m_nCursorRow, &pStream, &nIndex);
        pStream->GetEventAbs(event, nIndex);
    } else if (nCount > 0) {
        m_list.GetAt(nCount - 1, &pStream, &nIndex);
        pStream->GetEventAbs(event, nIndex);
        event.SetTime(CXTime(pStream->GetTimeBase(), nNow));
        // At the now time's place, so that the clip stays in time order.
        nIndex = pStream->FindEventAtTick(nNow, FALSE);
    } else {
        event.SetKind(CEvent::Note, nNow);
        event.SetKey(kDefaultKey);
        event.SetVelocity(kDefaultVelocity);
        event.SetDuration(kDefaultDuration);
        event.SetChannel(0);
        CWArray<CStream*> streams;
        pFirst->FindStreamsAt(CXTime(pFirst->GetTimeBase(), nNow), streams, 1, -1);
        pStream = streams.GetCount() > 0 ? streams.GetAt(0) : nullptr;
        if (!pStream) {
            pStream = CStream::Create(pFirst, 0, TRUE);
            if (pStream)
                pStream->SetStart(CXTime(pFirst->GetTimeBase(), nNow));
        }
        nIndex = pStream ? pStream->FindEventAtTick(nNow, FALSE) : 0;
    }
    if (event.GetKind() == CEvent::Shape) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    if (!pStream || !UndoableInsertEvent(pStream, nIndex, event, this)) {
        AfxMessageBox(LoadResString(nullptr, IDS_EVENT_OUT_OF_MEMORY), MB_OK);
        return;
    }
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    RebuildAt(nTicks);
    Invalidate();
    UpdateScrollBars();
}

void CEventView::DeleteEvent()
{
    CStream* pStream = nullptr;
    int nIndex = 0;
    if (!m_list.GetAt(m_nCursorRow, &pStream, &nIndex)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    CBaseDocument* pDoc = GetBaseDocument();
    if (!UndoableRemoveEvent(pStream, nIndex, pDoc ? pDoc->GetCommandSelection() : nullptr)) {
        AfxMessageBox(LoadResString(nullptr, IDS_EVENT_OUT_OF_MEMORY), MB_OK);
        return;
    }
    RebuildAt(GetSeq() ? GetSeq()->GetNowTicks() : 0);
    Invalidate();
    UpdateScrollBars();
}

// --- cell editing -------------------------------------------------------------------------------

void CEventView::EditCell(int nCommand, int chFirst)
{
    CStream* pStream = nullptr;
    int nIndex = 0;
    if (!m_list.GetAt(m_nCursorRow, &pStream, &nIndex)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    CCellEditPlan plan = PlanCellEdit(pStream, event, nTicks, m_nCursorColumn);
    switch (plan.nAction) {
    case ECellEdit::kTrack:
        if (nCommand == '\r')
            MessageBeep(0xFFFFFFFF);
        else
            MoveEventToNeighbourTrack(pStream, nIndex, event, nCommand == '+' || nCommand == ']' ? 1 : -1);
        return;
    case ECellEdit::kKind:
        ChangeEventKind(pStream, nIndex, event);
        return;
    case ECellEdit::kFlipHairpin:
        event.SetCrescendo(!event.IsCrescendo());
        break;
    case ECellEdit::kValue:
        if (!RunCellEditor(nCommand, chFirst, plan.pValue.get()) ||
            !StoreCellValue(*plan.pValue, m_nCursorColumn, pStream, event))
            return;
        break;
    case ECellEdit::kChord:
        if (!RunChordDialog(event, pStream->GetTrack(), this))
            return;
        break;
    default:
        // The audio cells open a view the program does not have yet.
        MessageBeep(0xFFFFFFFF);
        return;
    }
    const int nColumn = m_nCursorColumn;
    int nNewIndex = nIndex;
    if (!CommitEvent(pStream, nIndex, pStream, event, &nNewIndex))
        return;
    if (nColumn == 2 || nColumn == 3) {
        int nNewTicks = 0;
        CBaseSeqCont::GetEventWithTicks(pStream, nNewIndex, &nNewTicks);
        if (CSeq* pSeq = GetSeq())
            pSeq->SetNowTicks(nNewTicks);
        FollowEditedEvent(pStream, nNewIndex);
    } else {
        CRect rc = CursorRect();
        rc.InflateRect(1, 1);
        InvalidateRect(&rc);
    }
}

BOOL CEventView::RunCellEditor(int nCommand, int chFirst, CProperty* pValue)
{
    BOOL bChanged = FALSE;
    if (nCommand != '\r') {
        if (pValue->IsText()) {
            MessageBeep(0xFFFFFFFF);
            return FALSE;
        }
        pValue->Nudge(nCommand, GetSeq());
        bChanged = TRUE;
    } else {
        const int chw = g_nFontAveCharWidth;
        const int rh = g_nFontLineHeight;
        CRect rc;
        GetClientRect(&rc);
        const int nLeft = chw * (g_starts[m_nCursorColumn] - g_starts[m_nFirstColumn]);
        const int nTop = rh * (m_nCursorRow - m_nTopRow);
        // Text reaches to the view's right edge; numbers get the cell and one character more.
        const CRect rcCell(nLeft, nTop, pValue->IsText() ? rc.right : nLeft + chw * (g_widths[m_nCursorColumn] + 1),
                           nTop + rh);
        CCellPropEditCtrl edit(GetBaseDocument(), pValue);
        {
            CClientDC dc(this);
            DrawCursor(&dc);
        }
        m_bCursorVisible = 0;
        bChanged = edit.TrackEdit(this, rcCell, WS_BORDER | ES_AUTOHSCROLL, chFirst,
                                  pValue->IsNumeric() && !pValue->IsText() ? CCellPropEditCtrl::kSpinInside
                                                                           : CCellPropEditCtrl::kNoSpin,
                                  &g_fontBold, 0);
        m_bCursorVisible = 1;
        Invalidate();
        const int nEndKey = edit.GetEndKey();
        if (bChanged && (nEndKey == VK_TAB || nEndKey == VK_LEFT || nEndKey == VK_RIGHT || nEndKey == VK_UP ||
                         nEndKey == VK_DOWN))
            PostMessage(WM_KEYDOWN, static_cast<WPARAM>(nEndKey), 0);
    }
    if (bChanged && GetDocument())
        GetDocument()->SetModifiedFlag(TRUE);
    return bChanged;
}

BOOL CEventView::CommitEvent(CStream* pOldStream, int nOldIndex, CStream* pNewStream, const CEvent& event,
                             int* pNewIndex)
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    const BOOL bWasSelected = pSelection && pSelection->IsEventSelectedInRange(pOldStream, nOldIndex, nullptr, nullptr);
    const BOOL bWasShown = m_list.IsKindShown(pOldStream->GetChild(nOldIndex)->GetKind());
    if (!UndoableModifyEvent(pOldStream, nOldIndex, pNewStream, event, this, FALSE, pNewIndex, nullptr)) {
        AfxMessageBox(LoadResString(nullptr, IDS_EVENT_OUT_OF_MEMORY), MB_OK);
        return FALSE;
    }
    auto* pEvents = dynamic_cast<CTrkEvtSelection*>(pSelection);
    if (bWasSelected && pEvents && !pEvents->IsEventSelectedInRange(pNewStream, *pNewIndex, nullptr, nullptr))
        pEvents->SelectEvent(pNewStream, *pNewIndex);
    if (bWasShown != m_list.IsKindShown(event.GetKind())) {
        CSeq* pSeq = GetSeq();
        m_nCursorRow = m_list.RebuildAt(pSeq ? pSeq->GetNowTicks() : 0);
        Reanchor(FALSE);
        Invalidate();
        UpdateScrollBars();
    }
    return TRUE;
}

void CEventView::FollowEditedEvent(CStream* pStream, int nIndex)
{
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    m_list.RebuildAt(nTicks);
    const int nRow = m_list.RowOf(pStream, nIndex);
    if (nRow >= 0 && nRow != m_nCursorRow) {
        m_nCursorRow = nRow;
        const int nPage = PageRows();
        if (m_nCursorRow < m_nTopRow || m_nCursorRow >= m_nTopRow + nPage - 1)
            Reanchor(FALSE);
    }
    Invalidate();
    UpdateScrollBars();
    if (CBaseDocument* pDoc = GetBaseDocument()) {
        pDoc->NotifyViews(this, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(-1));
        pDoc->NotifyViews(this, kHintNowTime, CBaseDocument::NumberHint(GetSeq() ? GetSeq()->GetNowTicks() : 0));
    }
}

void CEventView::MoveEventToNeighbourTrack(CStream* pStream, int nIndex, CEvent& event, int nStep)
{
    const int nShown = m_shown.GetCount();
    if (nShown < 2) {
        AfxMessageBox(LoadResString(nullptr, IDS_EVENT_ONE_TRACK_SHOWN), MB_OK | MB_ICONWARNING);
        return;
    }
    int nAt = 0;
    while (nAt < nShown && m_shown.GetAt(nAt) != pStream->GetTrack())
        ++nAt;
    CTrack* pTrack = m_shown.GetAt(((nAt + nStep) % nShown + nShown) % nShown);
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    const CXTime time(pTrack->GetTimeBase(), nTicks);
    CWArray<CStream*> streams;
    pTrack->FindStreamsAt(time, streams, 1, -1);
    CStream* pTarget = streams.GetCount() > 0 ? streams.GetAt(0) : nullptr;
    if (!pTarget) {
        pTarget = CStream::Create(pTrack, 0, TRUE);
        if (pTarget)
            pTarget->SetStart(time);
    }
    int nNewIndex = 0;
    if (pTarget && CommitEvent(pStream, nIndex, pTarget, event, &nNewIndex))
        FollowEditedEvent(pTarget, nNewIndex);
    else if (!pTarget)
        AfxMessageBox(LoadResString(nullptr, IDS_EVENT_OUT_OF_MEMORY), MB_OK);
}

void CEventView::ChangeEventKind(CStream* pStream, int nIndex, CEvent& event)
{
    CTrack* pTrack = pStream->GetTrack();
    const BOOL bAudioAllowed = pTrack && pTrack->GetProps().GetPort() < 0 && !pTrack->GetProps().IsArchived();
    CEventKindDlg dlg(event.GetKind(), bAudioAllowed, this);
    if (dlg.DoModal() != IDOK)
        return;
    const int nKind = dlg.GetKind();
    if (nKind == event.GetKind())
        return;
    event.ChangeKind(nKind, pStream->GetTimeBase());
    if (nKind == CEvent::Audio && !ImportAudioInto(event))
        return;
    if (nKind == CEvent::Patch) {
        IInstrument* pInstrument =
            pTrack ? GetPortInstrument(pTrack->GetProps().GetPort(), event.GetChannel()) : nullptr;
        event.SetBankSelMethod(pInstrument ? pInstrument->GetBankSelMethod() : IInstrument::BankSelNormal);
        event.SetBank(-1);
    }
    int nNewIndex = nIndex;
    if (CommitEvent(pStream, nIndex, pStream, event, &nNewIndex))
        Invalidate();
}

BOOL CEventView::ImportAudioInto(CEvent& event)
{
    CSeq* pSeq = GetSeq();
    CAudEvent* pAudio = event.GetAudEvent();
    if (!pSeq || !pAudio)
        return FALSE;
    // The filter's fields are separated by '^' in the string, by '|' for the dialog.
    std::string strFilter = LoadResString(nullptr, IDS_EVENT_AUDIO_FILTER);
    std::replace(strFilter.begin(), strFilter.end(), '^', '|');
    strFilter += "||";
    CFileDialog dlg(TRUE, LoadResString(nullptr, IDS_EVENT_AUDIO_EXTENSION), nullptr,
                    OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, strFilter.c_str(), this);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    if (!AudImportAudioFile(dlg.GetPathName().c_str(), pSeq->GetSampleRate(), pAudio)) {
        ReportAudioEngineError();
        return FALSE;
    }
    // An internal clock gives way to the audio clock, which the audio now in the song needs.
    if (!IsPlaying() && pSeq->GetClock() == CSeq::kClockInternal) {
        pSeq->SetClock(CSeq::kClockAudio);
        if (GetDocument())
            GetDocument()->SetModifiedFlag(TRUE);
    }
    return TRUE;
}

void CEventView::EndCellDrag()
{
    m_nMouseMode = 0;
    m_nLastDragY = -1;
    ClipCursor(nullptr);
}

void CEventView::OnCaptureChanged(CWnd* pWnd)
{
    if (m_nMouseMode == 1)
        EndCellDrag();
    CView::OnCaptureChanged(pWnd);
}

void CEventView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsPlaying()) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    if ((nFlags & MK_CONTROL) || (m_nFirstColumn == 0 && point.x < g_nFontAveCharWidth * g_starts[1]))
        return;
    OnLButtonDown(nFlags, point);
    if (m_nMouseMode == 1 && GetCapture() == this)
        ReleaseCapture();
    EditCell('\r', 0);
}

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
    return WriteFileAtomically(strPath, text) ? TRUE : FALSE;
}

// --- printing ----------------------------------------------------------------------------------

void CEventView::PreviewInMainFrame()
{
    auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* pHome = GetParentFrame();
    if (!pMain || !pHome || pHome == pMain || m_pPreviewHome)
        return;
    auto pInfo = std::make_unique<CPrintInfo>();
    pInfo->m_bPreview = TRUE;
    if (!OnPreparePrinting(pInfo.get()))
        return;
    // The preview takes the place of the view, and the view that of the main window's pane.
    m_pPreviewHome = pHome;
    CView* pMainActiveView = pMain->GetActiveView();
    m_hMainActiveView = pMainActiveView ? pMainActiveView->m_hWnd : nullptr;
    m_pMainPane = pMain->GetDlgItem(AFX_IDW_PANE_FIRST);
    if (m_pMainPane) {
        m_pMainPane->SetDlgCtrlID(AFX_IDW_PANE_SAVE);
        m_pMainPane->ShowWindow(SW_HIDE);
    }
    SetParent(pMain);
    auto* pPreview = new CPreviewView(this, std::move(pInfo));
    if (!pPreview->Start()) {
        ReturnFromMainFrame();
        AfxMessageBox(LoadResString(nullptr, AFX_IDP_COMMAND_FAILURE), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Closing the project or either frame now would destroy the main window with the view, or
    // leave the view without the frame it returns to.
    CModalLoop loop;
    loop.AddBusyOwner(GetDocument());
    loop.AddBusyOwner(pHome);
    loop.AddBusyOwner(pMain);
    m_pPreviewLoop = &loop;
    loop.Run();
    m_pPreviewLoop = nullptr;
    // The program quits while the preview shows.
    if (m_pPreviewHome)
        pPreview->Close();
}

void CEventView::ReturnFromMainFrame()
{
    CFrameWnd* pHome = m_pPreviewHome;
    if (!pHome)
        return;
    m_pPreviewHome = nullptr;
    if (m_pPreviewLoop)
        m_pPreviewLoop->End(0);
    CWnd* pMain = GetParent();
    SetParent(pHome);
    ShowWindow(SW_SHOW);
    if (m_pMainPane) {
        m_pMainPane->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
        m_pMainPane->ShowWindow(SW_SHOW);
        m_pMainPane = nullptr;
    }
    if (auto* pMainFrame = dynamic_cast<CFrameWnd*>(pMain)) {
        pMainFrame->SetActiveView(dynamic_cast<CView*>(CWnd::FromHandle(m_hMainActiveView)), FALSE);
        pMainFrame->RecalcLayout();
    }
    m_hMainActiveView = nullptr;
    pHome->SetActiveView(this);
    pHome->RecalcLayout();
}

void CEventView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView)
{
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
    ReturnFromMainFrame();
}

BOOL CEventView::OnPreparePrinting(CPrintInfo* pInfo)
{
    m_nLastPage = -1;
    return DoPreparePrinting(pInfo);
}

BOOL CEventView::MakePrintFont(CDC* pDC)
{
    if (!m_bPrintFontChosen) {
        m_lfPrint = LOGFONT();
        std::strncpy(m_lfPrint.lfFaceName, LoadResString(nullptr, IDS_EVENT_PRINT_FACE), LF_FACESIZE - 1);
        m_lfPrint.lfWeight = FW_NORMAL;
        m_lfPrint.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        m_lfPrint.lfCharSet = GetInterfaceCharSet();
    }
    m_fontPrint.DeleteObject();
    LOGFONT lf = m_lfPrint;
    lf.lfHeight = -MulDiv(m_nPrintPointSize, pDC->GetDeviceCaps(LOGPIXELSY), 72);
    return m_fontPrint.CreateFontIndirect(&lf);
}

void CEventView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (!MakePrintFont(pDC))
        pInfo->m_bContinuePrinting = FALSE;
}

void CEventView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, nullptr);
    if (pInfo)
        pInfo->m_bContinuePrinting =
            m_fontPrint.m_hObject && (m_nLastPage < 0 || static_cast<int>(pInfo->m_nCurPage) <= m_nLastPage);
}

void CEventView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (PrintPages(pDC, pInfo->m_nCurPage)) {
        m_nLastPage = static_cast<int>(pInfo->m_nCurPage);
        pInfo->SetMaxPage(pInfo->m_nCurPage);
    }
}

BOOL CEventView::PrintPages(CDC* pDC, UINT nPage)
{
    auto* pProject = dynamic_cast<CZentrickDoc*>(GetDocument());
    const CString strTitle = pProject ? pProject->GetProjectTitle() : CString();
    const int nPageWidth = pDC->GetDeviceCaps(HORZRES);
    const int nPageHeight = pDC->GetDeviceCaps(VERTRES);
    const int m = pDC->GetDeviceCaps(LOGPIXELSY) / 2;
    CFont* pOldFont = pDC->SelectObject(&m_fontPrint);
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    const int p = tm.tmAveCharWidth;
    const int h = tm.tmHeight + tm.tmExternalLeading;
    const auto left = [&](int c) { return m + p * (g_starts[c] - g_starts[1]); };
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    const int nCount = m_list.GetCount();
    int nRow = 0;
    BOOL bLast = FALSE;
    for (UINT nOn = 1; nOn <= nPage && !bLast; ++nOn) {
        const bool bDraw = nOn == nPage;
        const int y0 = m + h + h / 2;
        if (bDraw) {
            CString strHeading;
            strHeading.Format(LoadResString(nullptr, IDS_EVENT_PRINT_HEADING), strTitle.c_str(), static_cast<int>(nOn));
            pDC->SetTextAlign(TA_CENTER | TA_TOP);
            pDC->TextOut(nPageWidth / 2, m, strHeading);
            pDC->SetTextAlign(TA_LEFT | TA_TOP);
            for (int c = 1; c < kColumns; ++c) {
                pDC->TextOut(left(c), y0, CString(LoadResString(nullptr, kColumnTable[c].nHeaderId)));
                if (c > 1)
                    FillRectPrinterAware(pDC, left(c) - p / 2, y0, left(c) - p / 2, nPageHeight - m);
            }
            FillRectPrinterAware(pDC, m, y0 + h + 1, nPageWidth - m, y0 + h + 1);
        }
        int y = y0 + h + h / 4;
        for (; nRow < nCount && y + 2 * h <= nPageHeight - m; ++nRow, y += h) {
            if (!bDraw)
                continue;
            CStream* pStream = nullptr;
            int nIndex = 0;
            if (!m_list.GetAt(nRow, &pStream, &nIndex))
                break;
            for (int c = 1; c < kColumns; ++c) {
                CString strText;
                BOOL bRight = TRUE;
                if (!GetCellText(pStream, nIndex, c, strText, bRight))
                    continue;
                pDC->SetTextAlign(bRight ? TA_RIGHT | TA_TOP : TA_LEFT | TA_TOP);
                pDC->TextOut(bRight ? left(c) + p * g_widths[c] : left(c), y, strText);
            }
        }
        bLast = nRow >= nCount && nOn == nPage;
    }
    pDC->SelectObject(pOldFont);
    return bLast;
}

void CEventView::OnEndPrinting(CDC*, CPrintInfo*)
{
    m_fontPrint.DeleteObject();
}

void CEventView::ChoosePrintFont()
{
    // The default printer's resolution turns sizes into heights, the screen's without one.
    CPrinterDC printer;
    CPrintDialog printDialog(FALSE, PD_ALLPAGES, this);
    const BOOL bPrinter = printDialog.GetDefaults() && printDialog.CreatePrinterDC(printer);
    CDC dcScreen;
    dcScreen.CreateCompatibleDC(nullptr);
    CDC* pDC = bPrinter ? static_cast<CDC*>(&printer) : &dcScreen;
    if (!m_bPrintFontChosen)
        MakePrintFont(pDC);
    LOGFONT lf = m_lfPrint;
    lf.lfHeight = -MulDiv(m_nPrintPointSize, pDC->GetDeviceCaps(LOGPIXELSY), 72);
    CFontDialog dlg(&lf,
                    CF_BOTH | CF_FIXEDPITCHONLY | CF_SCALABLEONLY | CF_FORCEFONTEXIST | CF_NOSIMULATIONS |
                        CF_NOVECTORFONTS | CF_WYSIWYG | CF_INITTOLOGFONTSTRUCT,
                    pDC, this);
    dlg.m_cf.iPointSize = m_nPrintPointSize * 10;
    if (dlg.DoModal() == IDOK) {
        const LOGFONT lfOld = m_lfPrint;
        const int nOldSize = m_nPrintPointSize;
        m_nPrintPointSize = std::max(dlg.GetSize() / 10, 1);
        m_lfPrint = dlg.m_lf;
        m_bPrintFontChosen = TRUE;
        // A font that cannot be made keeps the old description.
        if (!MakePrintFont(pDC)) {
            m_lfPrint = lfOld;
            m_nPrintPointSize = nOldSize;
        }
    }
    m_fontPrint.DeleteObject();
    SetFocus();
}

// --- the kind ----------------------------------------------------------------------------------

CViewKind& GetEventViewFactory()
{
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
