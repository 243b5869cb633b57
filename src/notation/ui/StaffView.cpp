/*
 * Shows chosen tracks of a sequence as staves and brings together commands, keys, mouse, scrolling
 * and document hints. Mouse gestures go to the current tool, which calls back for the selection,
 * scrolling and the position field, while the palette and the snap grid supply the values it works
 * with. m_tracks must match the rows last given to SetupStaffRows, and the layout needs both rows
 * and fonts before it can place measures. Most changes therefore take the same path: change the
 * state, call Relayout, and call Repaint only if that succeeded. Settings kept in the staff
 * document reach open staff views as posted messages that end in OnStaffSettingsChanged.
 */
#include "notation/ui/StaffView.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "commands/CutOrDelete.h"
#include "commands/ui/NotePropsDlgs.h"
#include "commands/ui/TrackPickDlgs.h"
#include "editing/BaseDocument.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/ResString.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/StaffDocs.h"
#include "notation/StaffTemplates.h"
#include "notation/resources.h"
#include "notation/ui/ChordPropsDlg.h"
#include "notation/ui/StaffDrawing.h"
#include "notation/ui/StaffLayoutDlg.h"
#include "notation/ui/StaffMarkDlgs.h"
#include "notation/ui/StaffPrintState.h"
#include "notation/ui/StaffTimeRuler.h"
#include "notation/ui/StaffTool.h"
#include "notation/ui/StaffViewFrame.h"
#include "notation/ui/resources.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Cursor.h"
#include "plugins/PlugInManagers.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/DocumentFrames.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/PropPitch.h"
#include "uikit/PropTime.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/PlugInMenus.h"
#include "uikit/ui/PruneMenuItems.h"

namespace {

// Vertical scrolling counts units of 8 pixels.
constexpr int kRowUnit = 8;
// The horizontal bar counts measures, at least this many.
constexpr int kMinMeasureRange = 128;
// Insert defaults: a quarter note, velocity 100.
constexpr int kQuarterTicks = CStaffDoc::kTicksPerQuarter;

bool IsKeyDown(int nKey)
{
    // The high bit tells that the key is held; the low bit only flips with each press and is
    // masked out.
    return (GetKeyState(nKey) & 0x8000) != 0;
}

}  // namespace

CView* CStaffView::CreateObject()
{
    return new CStaffView;
}

CStaffView::CStaffView() = default;

// The layout was built on the staff document and the fonts, so it is released before the view
// gives up its registration.
CStaffView::~CStaffView()
{
    m_fonts.DeleteFonts();
    m_pLayout.reset();
    UnregisterStaffView(this);
}

CStaffDoc* CStaffView::GetStaffDoc()
{
    return LookupStaffDoc(this);
}

// Null when there is no document or it is of another kind; GetSeq and the other accessors pass
// that null on, so callers test for it.
CBaseDocument* CStaffView::GetBaseDocument() const
{
    return dynamic_cast<CBaseDocument*>(GetDocument());
}

CSeq* CStaffView::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

// Null when the frame is not a staff frame, which is why each caller checks before updating the
// bars.
CStaffViewFrame* CStaffView::GetStaffFrame() const
{
    // While a preview shows, the view stands in the main window for it.
    CFrameWnd* pFrame = m_preview.GetHome() ? m_preview.GetHome() : GetParentFrame();
    return dynamic_cast<CStaffViewFrame*>(pFrame);
}

BOOL CStaffView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_VSCROLL | WS_HSCROLL;
    return CView::PreCreateWindow(cs);
}

// Builds the view in order of dependence: staff document, layout, snap grid, scroll bars, fonts,
// tool, commands. Returning -1 makes the window creation fail.
int CStaffView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CStaffDoc* pStaffDoc = RegisterStaffView(dynamic_cast<CZentrickDoc*>(GetDocument()), this);
    if (!pStaffDoc) {
        AfxMessageBox(IDS_STAFF_OUT_OF_MEMORY);
        return -1;
    }
    m_pLayout = std::make_unique<CStaffLayout>(*pStaffDoc);
    m_pLayout->SetHost(this);
    m_pLayout->SetMetrics(&m_fonts);
    m_nPointSize = pStaffDoc->m_nPointSizeDisplay;
    // A stored size outside the limits falls back to the default, not to the nearest limit.
    if (m_nPointSize < kMinPointSize || m_nPointSize > kMaxPointSize)
        m_nPointSize = CStaffDoc::kDefaultPointSize;
    // The view opens on the measure that holds the now time.
    if (CSeq* pSeq = GetSeq(); pSeq && pSeq->GetMeterMap()) {
        const CMeterMap* pMeters = pSeq->GetMeterMap();
        // Beat 1, tick 0 of the measure, so the view starts on a bar line even when the now time
        // is in mid-measure.
        m_pLayout->SetViewStartTime(pMeters->MbtToTicks(pMeters->MeasureAtTick(pSeq->GetNowTicks()), 1, 0));
    }
    m_snap.SetDocument(GetBaseDocument());
    // The grid steps by the note value the palette starts on, as after choosing it.
    m_snap.SetResolution(m_palette.StepOfValue());
    m_snap.SetEnabled(TRUE);
    m_bSnapOn = TRUE;
    UpdateHorizontalBar();
    UpdateVerticalBar();
    RebuildFonts();
    m_pTool = CreateStaffTool(m_nTool);
    AddCommands();
    return 0;
}

// Registers each command with its handler and, where its state can change, with an update handler
// for enabling and check marks. The lambdas capture this, so they are valid only as long as the
// view.
void CStaffView::AddCommands()
{
    // Shift jumps straight to the smallest or largest size.
    AddCommand(ID_STAFF_ZOOM_OUT, [this] { SetPointSize(IsKeyDown(VK_SHIFT) ? kMinPointSize : m_nPointSize - 1); });
    AddCommand(ID_STAFF_ZOOM_IN, [this] { SetPointSize(IsKeyDown(VK_SHIFT) ? kMaxPointSize : m_nPointSize + 1); });
    // Disabling at the limits matters, as SetPointSize turns a size beyond them into the default
    // one instead of stopping there.
    AddUpdateCommandUI(ID_STAFF_ZOOM_OUT, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(m_nPointSize > kMinPointSize); });
    AddUpdateCommandUI(ID_STAFF_ZOOM_IN, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(m_nPointSize < kMaxPointSize); });
    // Shift opens the grid settings instead of toggling, unless N is held as well.
    AddCommand(ID_STAFF_SNAP, [this] { ToggleSnap(IsKeyDown(VK_SHIFT) && !IsKeyDown('N'), nullptr); });
    AddUpdateCommandUI(ID_STAFF_SNAP, [this](CCmdUI* pCmdUI) {
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(m_snap.IsEnabled() ? 1 : 0);
    });
    AddCommand(ID_STAFF_SNAP_PROPERTIES, [this] {
        m_snap.EditSettings(-1, -1, nullptr, nullptr);
        // Opening the properties turns the grid on, whatever came of the dialog.
        m_snap.SetEnabled(TRUE);
    });
    for (UINT nID : {ID_STAFF_FULL_LENGTH, ID_STAFF_TRIM_LENGTH}) {
        AddCommand(nID, [this, nID] {
            CStaffDoc* pStaffDoc = GetStaffDoc();
            if (!pStaffDoc)
                return;
            // A reference, so one handler can flip and save whichever flag belongs to its command.
            BOOL& bFlag = nID == ID_STAFF_FULL_LENGTH ? pStaffDoc->m_bDurationFill : pStaffDoc->m_bDurationTrim;
            bFlag = !bFlag;
            pStaffDoc->SaveSettings();
            // Posted to the staff views in general, this one included, so the relayout happens in
            // OnStaffSettingsChanged and not here.
            PostToStaffViews(nID == ID_STAFF_FULL_LENGTH ? WM_STAFF_FILL_CHANGED : WM_STAFF_TRIM_CHANGED, 0, 0);
        });
        AddUpdateCommandUI(nID, [this, nID](CCmdUI* pCmdUI) {
            CStaffDoc* pStaffDoc = GetStaffDoc();
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(pStaffDoc && (nID == ID_STAFF_FULL_LENGTH ? pStaffDoc->m_bDurationFill
                                                                       : pStaffDoc->m_bDurationTrim)
                                 ? 1
                                 : 0);
        });
    }
    AddPaletteCommands();
    const std::pair<UINT, int> kToolCommands[] = {{ID_STAFF_TOOL_SELECT, kToolSelect},
                                                  {ID_STAFF_TOOL_DRAW, kToolDraw},
                                                  {ID_STAFF_TOOL_ERASE, kToolErase},
                                                  {ID_STAFF_TOOL_SCRUB, kToolScrub}};
    for (const auto& [nID, nTool] : kToolCommands) {
        // The tool number is captured through an initialiser because a structured binding cannot
        // be captured directly before C++20.
        AddCommand(nID, [this, nTool = nTool] { SetTool(nTool); });
        AddUpdateCommandUI(nID, [this, nTool = nTool](CCmdUI* pCmdUI) {
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(m_nTool == nTool ? 1 : 0);
        });
    }
    AddCommand(ID_STAFF_PRINT_CONFIG, [this] { OnPrintConfig(); });
    AddUpdateCommandUI(ID_STAFF_PRINT_CONFIG, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    AddCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(); });
    AddCommand(ID_FILE_PRINT_PREVIEW, [this] { PrintPreview(); });
    // A PDF file stands in for a printer where there is none, so printing needs only staves.
    for (UINT nID : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        AddUpdateCommandUI(nID, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(!IsAppPlaying() && !m_tracks.empty()); });
    AddCommand(ID_STAFF_LAYOUT, [this] { OpenLayoutDialog(); });
    AddUpdateCommandUI(ID_STAFF_LAYOUT, [](CCmdUI* pCmdUI) { pCmdUI->Enable(!IsAppPlaying()); });
    AddCommand(ID_STAFF_PICK_TRACKS, [this] { PickTracks(); });
    AddUpdateCommandUI(ID_STAFF_PICK_TRACKS, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    AddCommand(ID_STAFF_PREVIOUS_TRACKS, [this] { ShowAdjacentTracks(-1); });
    AddCommand(ID_STAFF_NEXT_TRACKS, [this] { ShowAdjacentTracks(1); });
    // The tablature commands have no place in this view.
    for (UINT nID : {33279u, 33313u, 33344u, 33345u})
        AddUpdateCommandUI(nID, [](CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); });
}

// Chooses the first set of tracks, sets up their rows and lays them out. Tracks offered by the
// track view win over the document's current track.
void CStaffView::OnInitialUpdate()
{
    CTrackSet offered;
    if (CBaseDocument* pDoc = GetBaseDocument())
        ForwardToTrackView(pDoc, 1, offered);
    CSeq* pSeq = GetSeq();
    // Without a track view to ask, the document's current track.
    if (offered.empty() && pSeq) {
        // A sequence is reached only through the document, so GetBaseDocument() cannot be null
        // here.
        const int nCurrent = GetBaseDocument()->GetCurrentItem();
        if (pSeq->GetTrack(nCurrent))
            offered.insert(nCurrent);
    }
    std::vector<int> tracks(offered.begin(), offered.end());
    // m_tracks takes the list only when the rows were set up, so the two never disagree; an empty
    // list makes OnDraw paint a blank page.
    if (pSeq && m_pLayout->SetupStaffRows(pSeq, tracks))
        m_tracks = tracks;
    else
        m_tracks.clear();
    CView::OnInitialUpdate();
    // The base call leads to OnUpdate, which may refuse the meters and set m_bClosing.
    if (m_bClosing || (!m_tracks.empty() && !Relayout()))
        return;
    if (!m_palette.GetButton())
        m_palette.ChooseMode(EStaffPaletteEntry::Quarter);
    // Until now OnSize skipped its relayout, since the rows were not set up.
    m_bInitialUpdateDone = true;
}

void CStaffView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    if (nType == SIZE_MINIMIZED || !m_bInitialUpdateDone)
        return;
    if (Relayout())
        Invalidate();
}

// The measure holding the view's start time, or 1 without a sequence or meter map. Hit tests and
// layout count from it.
int CStaffView::StartMeasure() const
{
    CSeq* pSeq = GetSeq();
    return pSeq && pSeq->GetMeterMap() ? pSeq->GetMeterMap()->MeasureAtTick(m_pLayout->GetViewStartTime()) : 1;
}

// Hands the current size, scroll position, snap step and playing state to the layout, then places
// the measures. OnUpdate passes a track number to limit the work to one track, or -1.
BOOL CStaffView::Relayout(int nTrack)
{
    // With no tracks or fonts there is nothing to place, which counts as success once a layout
    // exists, so callers still repaint.
    if (!m_pLayout || m_tracks.empty() || !m_fonts.HasFonts())
        return m_pLayout != nullptr;
    CRect rc;
    GetClientRect(&rc);
    m_pLayout->SetClientSize(rc.Width(), rc.Height());
    m_pLayout->SetScrollY(m_nScrollY);
    m_pLayout->SetSnapStep(GetSnapStep());
    m_pLayout->SetPlaying(IsAppPlaying());
    // Only a result of -2 is treated as failure; callers then skip the repaint.
    if (m_pLayout->LayoutMeasures(nTrack, StartMeasure(), rc.Width(), nullptr) == -2)
        return FALSE;
    UpdateVerticalBar();
    return TRUE;
}

// Marks the view and its frame's bars and ruler for painting without laying anything out, so a
// changed layout needs Relayout first.
void CStaffView::Repaint()
{
    Invalidate();
    if (CStaffViewFrame* pFrame = GetStaffFrame()) {
        pFrame->GetMainBar().Invalidate();
        pFrame->GetPaletteBar().Invalidate();
        if (CStaffTimeRulerWnd* pRuler = pFrame->GetRuler())
            pRuler->Invalidate();
    }
}

void CStaffView::OnDraw(CDC* pDC)
{
    // Set while the layout dialog is open, when the rows may be changing.
    if (m_bPaintSuppressed)
        return;
    // The now line is forgotten on painting, so OnNowTime does not invert its old place again; on
    // freshly painted pixels that would draw a line instead of removing one.
    m_xNowLine = CStaffLayout::kNotShown;
    CRect rc;
    GetClientRect(&rc);
    CStaffDrawing drawing(*m_pLayout, m_fonts);
    CSeq* pSeq = GetSeq();
    if (pSeq && pSeq->GetMeterMap()) {
        const int nLastMeasure = pSeq->GetMeterMap()->MeasureAtTick(pSeq->GetLastEventTick());
        // The last shown measure is the start plus the slots less one: from measure 5 with 4 slots
        // it is 8, so a piece whose last measure is 8 or earlier ends in this window.
        drawing.SetEndsScore(StartMeasure() + m_pLayout->GetShownSlotCount() - 1 >= nLastMeasure);
    }
    if (m_tracks.empty()) {
        pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    } else {
        m_pLayout->SetPlaying(IsAppPlaying());
        drawing.Render(*pDC, rc, m_nNow);
    }
    if (CStaffViewFrame* pFrame = GetStaffFrame()) {
        pFrame->ShowDuration(GetInsertDuration());
        pFrame->ShowSnapStep(GetSnapStep());
    }
    // From the first paint on, the position field tells where the pointer is.
    if (!pDC->IsPrinting()) {
        CPoint pointer;
        GetCursorPos(&pointer);
        ScreenToClient(&pointer);
        ShowPointerPosition(pointer);
    }
}

// --- Tracks ----------------------------------------------------------------------------------

bool CStaffView::IsShown(int nTrack) const
{
    return std::find(m_tracks.begin(), m_tracks.end(), nTrack) != m_tracks.end();
}

void CStaffView::RetitleFrame()
{
    if (CStaffViewFrame* pFrame = GetStaffFrame())
        pFrame->RetitleFrame();
}

// Replaces the shown tracks with the given ones, in ascending order and without duplicates, and
// scrolls to the top. On failure the view is left with no tracks.
BOOL CStaffView::ShowTracks(std::vector<int> tracks)
{
    CSeq* pSeq = GetSeq();
    std::sort(tracks.begin(), tracks.end());
    tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());
    if (!pSeq || !m_pLayout->SetupStaffRows(pSeq, tracks)) {
        m_tracks.clear();
        return FALSE;
    }
    m_tracks = tracks;
    Relayout();
    RetitleFrame();
    m_nScrollPos = 0;
    // SB_TOP is carried out even when the position is already 0, which recomputes the first row
    // and the pixel offset for the new rows.
    ScrollRows(SB_TOP, 0);
    Repaint();
    return TRUE;
}

// Moves every shown track number by nStep and drops those that lead to no track: from tracks 3 and
// 4 with a step of 1, and no track 5, only 4 is shown.
void CStaffView::ShowAdjacentTracks(int nStep)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    // The bus pseudo-track and the numbers past it are no tracks to show.
    const auto isTrack = [pSeq](int nTrack) {
        return nTrack >= 0 && nTrack < CTrack::kBusTrackNumber && pSeq->GetTrack(nTrack);
    };
    std::vector<int> moved;
    for (int nTrack : m_tracks)
        if (isTrack(nTrack + nStep))
            moved.push_back(nTrack + nStep);
    // When nothing is left the view wraps around: going back shows the last track, going forward
    // track 0.
    if (moved.empty()) {
        int nLast = 0;
        // The highest number is searched for, since the order of the dictionary need not follow
        // the track numbers.
        for (int i = 0; i < pSeq->GetTrackDict().GetCount(); ++i)
            if (isTrack(pSeq->GetTrackDict().GetAt(i)->GetNumber()))
                nLast = std::max(nLast, pSeq->GetTrackDict().GetAt(i)->GetNumber());
        if (!isTrack(nStep < 0 ? nLast : 0))
            return;
        moved.push_back(nStep < 0 ? nLast : 0);
    }
    ShowTracks(moved);
}

void CStaffView::PickTracks()
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    // The dialog starts from the shown tracks and writes the user's choice into the same set.
    CSet<int> chosen;
    for (int nTrack : m_tracks)
        chosen.Add(nTrack);
    CPickTracksDlg dlg(pSeq->GetTrackDict().GetCount(), &chosen, this);
    if (dlg.DoModal() != IDOK)
        return;
    std::vector<int> picked;
    // A chosen track for which no clip comes back is left out.
    for (int i = 0; i < chosen.GetCount(); ++i)
        if (FindOrCreateClipAt(pSeq, chosen.GetAt(i), 0, TRUE, TRUE, nullptr))
            picked.push_back(chosen.GetAt(i));
    ShowTracks(picked);
}

// --- Zoom and snap ---------------------------------------------------------------------------

void CStaffView::RebuildFonts()
{
    // The old fonts go first, even when there is no staff document to make new ones from; Relayout
    // does no placing while there are no fonts.
    m_fonts.DeleteFonts();
    CStaffDoc* pStaffDoc = GetStaffDoc();
    if (!pStaffDoc)
        return;
    CClientDC dc(this);
    m_fonts.CreateFonts(dc, m_nPointSize, *pStaffDoc);
}

// Edits the three display settings through the dialog. Nothing is written to the staff document
// unless it ends with OK, but the view is laid out again in either case.
void CStaffView::OpenLayoutDialog()
{
    CStaffDoc* pStaffDoc = GetStaffDoc();
    if (!pStaffDoc || IsAppPlaying())
        return;
    CStaffLayoutDlg dlg(*this, GetParentFrame());
    dlg.m_bBeamRests.Set(pStaffDoc->m_bBeamRests);
    dlg.m_bPedalEvents.Set(pStaffDoc->m_bShowPedalEvents);
    dlg.m_bChordGrids.Set(pStaffDoc->m_bShowChordGrids);
    // A modal dialog keeps dispatching messages, so paint requests would otherwise reach OnDraw
    // while the dialog is at work.
    m_bPaintSuppressed = true;
    const INT_PTR nResult = dlg.DoModal();
    m_bPaintSuppressed = false;
    if (nResult == IDOK) {
        // Compared as truth values and before the assignments below, which would make both sides
        // equal.
        const bool bPedalChanged = (pStaffDoc->m_bShowPedalEvents != 0) != (dlg.m_bPedalEvents.Get() != 0);
        pStaffDoc->m_bBeamRests = dlg.m_bBeamRests.Get();
        pStaffDoc->m_bShowPedalEvents = dlg.m_bPedalEvents.Get();
        pStaffDoc->m_bShowChordGrids = dlg.m_bChordGrids.Get();
        pStaffDoc->SaveSettings();
        if (bPedalChanged)
            PostToStaffViews(WM_STAFF_PEDALS_CHANGED, 0, 0);
        ScrollRows(SB_TOP, 0);
        // No sender is named, so this view gets the hint too; -1 stands for all tracks, as in
        // OnUpdate.
        if (CDocument* pDoc = GetDocument())
            pDoc->UpdateAllViews(nullptr, CBaseDocument::kHintTrackEvents,
                                 reinterpret_cast<CObject*>(static_cast<intptr_t>(-1)));
    }
    // The rows may have changed either way.
    if (Relayout())
        Repaint();
}

// Sets the size, stores it as the display size and refreshes the zoom control. The fonts must be
// rebuilt before Relayout, because the layout takes its measurements from them.
void CStaffView::SetPointSize(int nPointSize)
{
    if (nPointSize < kMinPointSize || nPointSize > kMaxPointSize)
        nPointSize = CStaffDoc::kDefaultPointSize;
    m_nPointSize = nPointSize;
    if (CStaffDoc* pStaffDoc = GetStaffDoc()) {
        pStaffDoc->SetDisplayPointSize(nPointSize);
        pStaffDoc->SaveSettings();
    }
    RebuildFonts();
    if (CStaffViewFrame* pFrame = GetStaffFrame())
        pFrame->GetZoomFader().SetValue(static_cast<float>(nPointSize), FALSE);
    if (Relayout())
        Repaint();
}

// The grid step in ticks, or 0 for no snapping. Both the view's own switch and the grid's must be
// on; tools test the result with "> 0".
int CStaffView::GetSnapStep() const
{
    return m_bSnapOn && m_snap.IsEnabled() ? std::max(0, m_snap.GetResolution()) : 0;
}

// Either flips snapping or, with bSettings, opens the grid settings at pAt. Cancelling the
// settings leaves everything as it was, while accepting them also turns snapping on.
void CStaffView::ToggleSnap(bool bSettings, const POINT* pAt)
{
    if (!bSettings) {
        m_bSnapOn = !m_bSnapOn;
        m_snap.SetEnabled(m_bSnapOn);
    } else {
        if (!m_snap.EditSettings(4, -1, nullptr, pAt))
            return;
        // The staff grid steps at most a quarter note.
        const int nQuarter = GetStaffDoc() ? GetStaffDoc()->m_nTicksPerQuarter : kQuarterTicks;
        // A coarser choice is cut back: if a quarter has 480 ticks, a half note's 960 becomes 480.
        if (m_snap.GetResolution() > nQuarter)
            m_snap.SetResolution(nQuarter);
        m_bSnapOn = TRUE;
        m_snap.SetEnabled(TRUE);
    }
    // The layout and the frame hold their own copies of the step, so both are told.
    m_pLayout->SetSnapStep(GetSnapStep());
    if (CStaffViewFrame* pFrame = GetStaffFrame())
        pFrame->ShowSnapStep(GetSnapStep());
}

void CStaffView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // An MDI child showing this view is already its project's window.
    CStaffViewFrame* pFrame = GetStaffFrame();
    if (bActivate && pActivateView == this && pFrame && pFrame->m_pFrame && pFrame->m_pFrame->IsFloating())
        ActivateDocumentFrame(GetDocument());
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CStaffView::SetInsertDuration(int nTicks)
{
    m_palette.Values().nDuration = nTicks;
    if (CStaffViewFrame* pFrame = GetStaffFrame())
        pFrame->ShowDuration(nTicks);
}

// --- Palette ---------------------------------------------------------------------------------

namespace {

// Ties a command to its palette entry and to the status text shown when it is chosen.
struct CPaletteCommand
{
    UINT nID;
    EStaffPaletteEntry entry;
    UINT nStatusText;
};
// The note value rows count up from ID_STAFF_NOTE_WHOLE, so those six command numbers must stay
// consecutive and in this order, from whole to thirty-second.
constexpr CPaletteCommand kPaletteCommands[] = {
    {ID_STAFF_NOTE_WHOLE, EStaffPaletteEntry::Whole, IDS_STAFF_DRAW_NOTES},
    {ID_STAFF_NOTE_WHOLE + 1, EStaffPaletteEntry::Half, IDS_STAFF_DRAW_NOTES},
    {ID_STAFF_NOTE_WHOLE + 2, EStaffPaletteEntry::Quarter, IDS_STAFF_DRAW_NOTES},
    {ID_STAFF_NOTE_WHOLE + 3, EStaffPaletteEntry::Eighth, IDS_STAFF_DRAW_NOTES},
    {ID_STAFF_NOTE_WHOLE + 4, EStaffPaletteEntry::Sixteenth, IDS_STAFF_DRAW_NOTES},
    {ID_STAFF_NOTE_WHOLE + 5, EStaffPaletteEntry::ThirtySecond, IDS_STAFF_DRAW_NOTES},
    {ID_STAFF_LYRIC, EStaffPaletteEntry::Lyric, IDS_STAFF_DRAW_LYRICS},
    {ID_STAFF_CHORD, EStaffPaletteEntry::Chord, IDS_STAFF_DRAW_CHORDS},
    {ID_STAFF_EXPRESSION, EStaffPaletteEntry::Dynamic, IDS_STAFF_DRAW_EXPRESSIONS},
    {ID_STAFF_HAIRPIN, EStaffPaletteEntry::Hairpin, IDS_STAFF_DRAW_HAIRPINS},
    {ID_STAFF_PEDAL, EStaffPaletteEntry::Pedal, IDS_STAFF_DRAW_PEDALS},
};

void ShowStatusString(UINT nID)
{
    // Passed through "%s" so that a percent sign in the text is not taken as a format.
    SetStatusText("%s", LoadResString(nullptr, nID));
}

}  // namespace

// Registers one command for each table row, then dotted and triplet, which modify the current note
// value instead of replacing it.
void CStaffView::AddPaletteCommands()
{
    for (const CPaletteCommand& command : kPaletteCommands) {
        const EStaffPaletteEntry entry = command.entry;
        const UINT nText = command.nStatusText;
        AddCommand(command.nID, [this, entry, nText] {
            OnPaletteCommand(entry);
            ShowStatusString(nText);
        });
        AddUpdateCommandUI(command.nID, [this, entry](CCmdUI* pCmdUI) {
            const CStaffDoc* pStaffDoc = GetStaffDoc();
            const int nResolution = pStaffDoc ? pStaffDoc->m_nResolutionShift : CStaffDoc::kDefaultResolution;
            bool bEnable = CStaffPalette::IsNoteValueEnabled(entry, nResolution);
            // Pedal marks can be drawn only while they are displayed, so this replaces the note
            // value test.
            if (entry == EStaffPaletteEntry::Pedal)
                bEnable = pStaffDoc && pStaffDoc->m_bShowPedalEvents;
            pCmdUI->Enable(bEnable);
            pCmdUI->SetCheck(m_palette.IsCurrent(entry) ? 1 : 0);
        });
    }
    AddCommand(ID_STAFF_DOTTED, [this] {
        // The snap grid is passed along because it may follow the note value. The displays are
        // refreshed next, then the tool, so that a running gesture sees the final values.
        m_palette.ToggleDotted(m_snap);
        ShowPaletteValues();
        RefreshTool();
        ShowStatusString(IDS_STAFF_DRAW_NOTES);
    });
    AddCommand(ID_STAFF_TRIPLET, [this] {
        m_palette.ToggleTriplet(m_snap);
        ShowPaletteValues();
        RefreshTool();
        ShowStatusString(IDS_STAFF_DRAW_NOTES);
    });
    // The handlers keep a copy of this lambda, as they run long after this function has returned,
    // and it reads the document afresh on each call.
    const auto resolution = [this] {
        const CStaffDoc* pStaffDoc = GetStaffDoc();
        return pStaffDoc ? static_cast<int>(pStaffDoc->m_nResolutionShift) : CStaffDoc::kDefaultResolution;
    };
    AddUpdateCommandUI(ID_STAFF_DOTTED, [this, resolution](CCmdUI* pCmdUI) {
        pCmdUI->Enable(m_palette.IsDottedEnabled(resolution()));
        pCmdUI->SetCheck(m_palette.Values().bDotted ? 1 : 0);
    });
    AddUpdateCommandUI(ID_STAFF_TRIPLET, [this, resolution](CCmdUI* pCmdUI) {
        pCmdUI->Enable(m_palette.IsTripletEnabled(resolution()));
        pCmdUI->SetCheck(m_palette.Values().nDivisor == 48 ? 1 : 0);
    });
}

void CStaffView::OnPaletteCommand(EStaffPaletteEntry entry)
{
    // Relies on the order of the enumeration: the note values come first and end with
    // ThirtySecond.
    const bool bNoteValue = entry <= EStaffPaletteEntry::ThirtySecond;
    if (bNoteValue)
        m_palette.ChooseNoteValue(entry, m_snap);
    else
        m_palette.ChooseMode(entry);
    ShowPaletteValues();
    // A mode keeps the note value; a new value changes what a drag in progress would insert.
    if (bNoteValue)
        RefreshTool();
}

void CStaffView::ApplyNoteValue()
{
    m_palette.ApplyNoteValue(m_snap);
    ShowPaletteValues();
    RefreshTool();
    ShowStatusString(IDS_STAFF_DRAW_NOTES);
}

void CStaffView::AdoptNoteSettings(int nMode, const StaffHitInfo& info)
{
    // The tool taking the values over is in its own gesture, which a refresh would re-enter.
    m_palette.AdoptNoteSettings(nMode, info, m_pLayout.get(), m_snap);
    ShowPaletteValues();
}

// Lets the tool pick up changed palette values in the middle of a gesture. It must not be called
// from a tool's own gesture; AdoptNoteSettings leaves it out for that reason.
void CStaffView::RefreshTool()
{
    if (m_pTool)
        m_pTool->Refresh(this);
}

// Copies the palette's event kind and the snap step to the layout, which hit tests with them, and
// shows the values in the frame. It has to follow every palette change.
void CStaffView::ShowPaletteValues()
{
    m_pLayout->SetInsertKind(m_palette.GetEventKind());
    m_pLayout->SetSnapStep(GetSnapStep());
    if (CStaffViewFrame* pFrame = GetStaffFrame()) {
        pFrame->ShowDuration(GetInsertDuration());
        pFrame->ShowSnapStep(GetSnapStep());
    }
}

// Starts the tool's gesture, but only when there are tracks, since the tool hit tests the staff
// rows.
void CStaffView::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_palette.ClearChosenExplicitly();
    CView::OnLButtonDown(nFlags, point);
    if (m_pTool && !m_tracks.empty())
        m_pTool->OnButtonDown(this, nFlags, point.x, point.y);
}

void CStaffView::OnLButtonUp(UINT nFlags, CPoint point)
{
    CView::OnLButtonUp(nFlags, point);
    if (!m_pTool)
        return;
    if (!m_tracks.empty())
        m_pTool->OnButtonUp(this, nFlags, point.x, point.y);
    // Comes after the tool's release, which may still read the mode, and runs even when no tracks
    // are shown.
    m_pTool->ClearAltMode();
}

void CStaffView::OnRButtonDown(UINT nFlags, CPoint point)
{
    CView::OnRButtonDown(nFlags, point);
    // Pressed during a left-button gesture, the right button switches the tool to its alternate
    // mode. OnRButtonUp ignores the matching release.
    if (m_pTool && (nFlags & MK_LBUTTON) && GetCapture() == this)
        m_pTool->SetAltMode();
}

void CStaffView::OnTimer(UINT_PTR nIDEvent)
{
    if (m_pTool)
        m_pTool->OnTimer(this, nIDEvent);
}

void CStaffView::OnCaptureChanged(CWnd* pWnd)
{
    CView::OnCaptureChanged(pWnd);
    // A capture taken away ends the gesture, so no note is left sounding.
    if (m_pTool && pWnd != this)
        m_pTool->OnCancel(this);
}

void CStaffView::OnDestroy()
{
    // Cancelled before the base call, while the window still exists for the tool to draw in and
    // release its capture.
    if (m_pTool)
        m_pTool->OnCancel(this);
    CView::OnDestroy();
}

// Ends the old tool's gesture before the tool is replaced, as the new one knows nothing of its
// timer, capture or frames.
void CStaffView::SetTool(int nTool)
{
    if (m_pTool)
        m_pTool->OnCancel(this);
    m_nTool = nTool;
    m_pTool = CreateStaffTool(nTool);
    RefreshTool();
}

// Null when the document's command selection is of another kind, so the tools check it on each
// use.
CTrkEvtSelection* CStaffView::GetEventSelection() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? dynamic_cast<CTrkEvtSelection*>(pDoc->GetCommandSelection()) : nullptr;
}

// Called by the tools once they have altered the selection: redraws it on the staves, then in the
// ruler, and tells the document last.
void CStaffView::OnSelectionChanged()
{
    {
        CClientDC dc(this);
        // Sets the layout origin; the braces release the device context before other windows are
        // told of the change.
        PrepareLayoutDC(dc);
        CStaffDrawing(*m_pLayout, m_fonts).UpdateNowTime(dc, m_nNow, m_nNow, true, false);
    }
    if (CStaffViewFrame* pFrame = GetStaffFrame())
        if (CStaffTimeRulerWnd* pRuler = pFrame->GetRuler())
            pRuler->Invalidate();
    if (CBaseDocument* pDoc = GetBaseDocument())
        pDoc->NotifySelectionChanged();
}

// Carries out pending paints at once instead of waiting for the message queue, so inverted
// feedback can be drawn on top of them.
void CStaffView::UpdateWithRuler()
{
    UpdateWindow();
    if (CStaffViewFrame* pFrame = GetStaffFrame())
        if (CStaffTimeRulerWnd* pRuler = pFrame->GetRuler())
            pRuler->UpdateWindow();
}

void CStaffView::FailAndClose()
{
    WarningBoxById(IDS_STAFF_OUT_OF_MEMORY);
    // Posted: the tool that failed is still running inside this view's handlers.
    CloseFrame(true);
}

void CStaffView::PrepareLayoutDC(CDC& dc) const
{
    // Lets drawing use layout coordinates: with a horizontal scroll of 300, x 500 lands on client
    // pixel 200.
    dc.SetWindowOrg(m_pLayout->GetScrollX(), m_nScrollY);
}

void CStaffView::SetScrubbing(bool bScrubbing)
{
    // When scrubbing ends the layout still counts as playing if the application is.
    m_pLayout->SetPlaying(bScrubbing || IsAppPlaying());
}

// --- Scrolling -------------------------------------------------------------------------------

void CStaffView::UpdateHorizontalBar()
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !pSeq->GetMeterMap() || !m_pLayout)
        return;
    const int nCurrent = StartMeasure();
    const int nLast = pSeq->GetMeterMap()->MeasureAtTick(pSeq->GetLastEventTick());
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 1;
    // The current measure is included so the thumb always has a place: a piece of 40 measures
    // viewed at measure 200 gives a range up to 200, and viewed at measure 10 up to 128.
    info.nMax = std::max({kMinMeasureRange, nLast, nCurrent});
    info.nPos = nCurrent;
    SetScrollInfo(SB_HORZ, &info, TRUE);
}

// Moves the start and the scroll bar only; the caller has to follow with Relayout and Repaint.
void CStaffView::SetViewStart(int nTick)
{
    m_pLayout->SetViewStartTime(nTick);
    UpdateHorizontalBar();
}

// Moves the view's start by beats for the line codes and by measures for the page codes. nPos is a
// measure number and counts only for SB_THUMBTRACK.
void CStaffView::ScrollMeasures(int nCode, int nPos)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !pSeq->GetMeterMap())
        return;
    const CMeterMap& meters = *pSeq->GetMeterMap();
    const int nStart = m_pLayout->GetViewStartTime();
    int nNew = nStart;
    switch (nCode) {
    case SB_LINELEFT:
        nNew = meters.PrevBeatStart(nStart);
        break;
    case SB_LINERIGHT:
        nNew = meters.NextBeatStart(nStart);
        break;
    case SB_PAGELEFT:
        nNew = meters.PrevMeasureStart(nStart);
        break;
    case SB_PAGERIGHT:
        nNew = meters.NextMeasureStart(nStart);
        break;
    case SB_THUMBTRACK:
        // Measures count from 1, so a lower thumb position is raised to it.
        nNew = meters.MbtToTicks(std::max(1, nPos), 1, 0);
        break;
    case SB_TOP:
        nNew = 0;
        break;
    case SB_BOTTOM:
        nNew = meters.MbtToTicks(meters.MeasureAtTick(pSeq->GetLastEventTick()), 1, 0);
        break;
    default:
        return;
    }
    // At either end of the piece a step may lead nowhere, and the layout work is skipped.
    if (nNew == nStart)
        return;
    SetViewStart(nNew);
    if (Relayout())
        Repaint();
}

// The scroll position, in units of 8 pixels, at which row nRow comes to the top. It is taken from
// the bottom of the row above, so nRow may equal the row count.
int CStaffView::RowStartPosition(int nRow) const
{
    if (nRow <= 0)
        return 0;
    const CStaffRow& row = m_pLayout->GetRow(nRow - 1);
    const int nBottom = row.y + 4 * m_fonts.GetLineGap() + row.nSpaceBelow;
    // Always the next whole unit past the bottom: with y 100, a line gap of 8 and 20 below, the
    // bottom is 152 and the result 20, which is pixel 160.
    return nBottom / kRowUnit + 1;
}

// One unit short of the full height, so something stays visible: 800 pixels give 99. An empty
// layout gives 0, not -1.
int CStaffView::MaxRowPosition() const
{
    return std::max(0, m_pLayout->GetTotalHeight() / kRowUnit - 1);
}

void CStaffView::UpdateVerticalBar()
{
    if (!m_pLayout)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMin = 0;
    info.nMax = m_pLayout->GetTotalHeight() / kRowUnit;
    info.nPos = m_nScrollPos;
    SetScrollInfo(SB_VERT, &info, TRUE);
}

// Sets the vertical position and everything derived from it: the pixel offset, the layout's copy
// and the first visible row. Page codes move by whole rows, line codes by one unit.
void CStaffView::ScrollRows(int nCode, int nPos)
{
    const int nMax = MaxRowPosition();
    const int nRows = m_pLayout->GetRowCount();
    int nNew = m_nScrollPos;
    switch (nCode) {
    case SB_LINEUP:
        nNew = std::max(0, m_nScrollPos - 1);
        break;
    case SB_LINEDOWN:
        nNew = std::min(nMax, m_nScrollPos + 1);
        break;
    case SB_PAGEUP:
        // From the first two rows the start of the page is simply the top.
        nNew = m_nFirstRow <= 1 ? 0 : RowStartPosition(m_nFirstRow - 1);
        break;
    case SB_PAGEDOWN:
        nNew = m_nFirstRow + 1 < nRows ? RowStartPosition(m_nFirstRow + 1) : nMax;
        break;
    case SB_THUMBTRACK:
        nNew = nPos;
        break;
    case SB_TOP:
        nNew = 0;
        break;
    case SB_BOTTOM:
        nNew = nMax;
        break;
    default:
        return;
    }
    // SB_TOP goes on even without a change, because ShowTracks and the layout dialog use it to
    // recompute the first row after the rows were replaced.
    if (nNew == m_nScrollPos && nCode != SB_TOP)
        return;
    m_nScrollPos = nNew;
    m_nScrollY = kRowUnit * nNew;
    m_pLayout->SetScrollY(m_nScrollY);
    // The first row whose bottom reaches the top of the window, the last when none does.
    m_nFirstRow = std::max(0, nRows - 1);
    for (int r = 0; r < nRows; ++r) {
        // The start of the next row marks the end of this one: if row 1 starts at unit 20, row 0
        // is the first row up to offset 159 and row 1 from 160 on.
        if (RowStartPosition(r + 1) * kRowUnit > m_nScrollY) {
            m_nFirstRow = r;
            break;
        }
    }
    UpdateVerticalBar();
    Invalidate();
}

void CStaffView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    ScrollMeasures(static_cast<int>(nSBCode), static_cast<int>(nPos));
}

void CStaffView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    ScrollRows(static_cast<int>(nSBCode), static_cast<int>(nPos));
}

// The start time has already moved, so only the scroll bar and the picture have to follow.
void CStaffView::OnViewStartMoved(int, bool)
{
    UpdateHorizontalBar();
    Repaint();
}

bool CStaffView::SetCursorPos(int x, int y)
{
    CPoint point(x, y);
    ClientToScreen(&point);
    // The leading colons reach the system function, which takes screen coordinates; without them
    // the method would call itself.
    return ::SetCursorPos(point.x, point.y) != FALSE;
}

// --- Keys ------------------------------------------------------------------------------------

void CStaffView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Keys that are handled return without the base call. While a tool has the capture, Escape
    // cancels it and Delete goes to it, and the left and right arrows are refused with a beep.
    const bool bCtrl = IsKeyDown(VK_CONTROL);
    const bool bCaptured = GetCapture() == this;
    switch (nChar) {
    case VK_ESCAPE:
        if (!bCaptured)
            MessageBeep(MB_OK);
        else if (m_pTool)
            m_pTool->OnCancel(this);
        return;
    case VK_CONTROL:
        if (m_pTool)
            m_pTool->OnCtrlKey(this, true);
        return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: {
        const int nCode = nChar == VK_PRIOR  ? SB_PAGEUP
                          : nChar == VK_NEXT ? SB_PAGEDOWN
                          : nChar == VK_HOME ? SB_TOP
                                             : SB_BOTTOM;
        // SB_PAGEUP and SB_PAGELEFT share their codes, as do the others.
        if (bCtrl)
            ScrollMeasures(nCode, 0);
        else
            ScrollRows(nCode, 0);
        return;
    }
    case VK_LEFT:
    case VK_RIGHT:
        if (bCaptured)
            MessageBeep(MB_OK);
        else
            ScrollMeasures(nChar == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        return;
    case VK_UP:
    case VK_DOWN:
        ScrollRows(nChar == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0);
        return;
    case VK_DELETE:
        // During a drag the tool deletes what it drags; a recording is never edited under it.
        if (bCaptured && m_pTool)
            m_pTool->OnButtonUp(this, CStaffTool::kDeleteFlags, 0, 0);
        else if (!bCaptured && !IsAppRecording())
            if (CBaseDocument* pDoc = GetBaseDocument(); pDoc && pDoc->GetCommandSelection())
                RunDeleteCommand(pDoc->GetCommandSelection(), TRUE);
        return;
    default:
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CStaffView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The tool is told so that the cursor changes back from copy to move.
    if (nChar == VK_CONTROL && m_pTool)
        m_pTool->OnCtrlKey(this, false);
    CView::OnKeyUp(nChar, nRepCnt, nFlags);
}

// --- The right button ------------------------------------------------------------------------

void CStaffView::OnRButtonUp(UINT nFlags, CPoint point)
{
    CView::OnRButtonUp(nFlags, point);
    // A right button pressed during a drag switched the tool's mode; it edits nothing.
    if (GetCapture() == this || (nFlags & MK_LBUTTON))
        return;
    StaffHitInfo info{};
    // Without tracks there is no hit test, and Nothing leads to the context menu like any other
    // place without an event.
    switch (m_tracks.empty() ? Nothing : m_pLayout->HitTest(StartMeasure(), point.x, point.y, info, true, false, false)) {
    case NoteHead:
        EditNote(info);
        return;
    case TiedNoteHead:
        WarningBoxById(IDS_STAFF_TIED_HEAD);
        return;
    case Pedal:
        EditPedal(info);
        return;
    case Lyric:
    case Expression:
        EditMarkText(info);
        return;
    case Hairpin:
        EditHairpin(info);
        return;
    case Chord: {
        // The dialog works on a copy; the event in the stream changes only through
        // ReplaceHitEvent.
        CEvent edited = info.event;
        if (EditChordProperties(edited, info.pTrack, this)) {
            ReplaceHitEvent(info, edited);
            // Kept as the latest chord in the shared templates, but only after an accepted edit.
            GetStaffTemplates().lastChord = edited;
        }
        return;
    }
    default:
        ShowContextMenu(point);
        return;
    }
}

void CStaffView::EditNote(const StaffHitInfo& info)
{
    CSeq* pSeq = GetSeq();
    const CMeterMap* pMeters = pSeq ? pSeq->GetMeterMap() : nullptr;
    const int nTime = info.event.GetTickTime();
    // The key signature in force at the note's time, for spelling its pitch. Percussion rows have
    // none and use 0.
    const int nKey = pMeters && !m_pLayout->IsPercussionRow(info.nRow)
                         ? pMeters->GetEntry(pMeters->IndexAtTick(nTime)).nKey
                         : 0;
    CNotePropsDlg dlg(pSeq, info.event, nKey, this);
    if (dlg.DoModal() != IDOK)
        return;
    // Starts from the old event, so whatever the dialog does not offer is carried over.
    CEvent edited = info.event;
    edited.SetTimeFromTickValue(dlg.m_time.GetValue());
    edited.SetKey(dlg.m_pitch.GetNote());
    edited.SetEnharmonic(dlg.m_pitch.GetSpelling());
    edited.SetVelocity(dlg.m_velocity.Get());
    edited.SetDuration(dlg.m_duration.Get());
    // The dialog counts channels from 1 and the event from 0, so channel 10 is stored as 9.
    edited.SetChannel(dlg.m_channel.Get() - 1);
    ReplaceHitEvent(info, edited);
}

void CStaffView::EditPedal(const StaffHitInfo& info)
{
    CPedalPropsDlg dlg(GetSeq(), this);
    dlg.m_time.Set(info.event.GetTickTime());
    dlg.m_channel.Set(info.event.GetChannel() + 1);
    dlg.m_value.Set(info.event.GetControlValue());
    if (dlg.DoModal() != IDOK)
        return;
    CEvent edited = info.event;
    edited.SetTimeFromTickValue(dlg.m_time.GetValue());
    edited.SetChannel(dlg.m_channel.Get() - 1);
    edited.SetControlValue(dlg.m_value.Get(), FALSE);
    ReplaceHitEvent(info, edited);
    // Only a pedal press is remembered as the template; editing a release leaves the previous one
    // in place.
    if (IsPedalDown(edited.GetControlValue()))
        GetStaffTemplates().lastPedal = edited;
    // The palette takes over the channel of the edited pedal.
    m_palette.Values().nChannel = static_cast<BYTE>(edited.GetChannel());
}

void CStaffView::EditMarkText(const StaffHitInfo& info)
{
    // Serves both lyrics and expressions; the first argument tells the dialog which of the two it
    // has.
    CMarkTextPropsDlg dlg(info.event.GetKind() == CEvent::Lyric, GetSeq(), info.event, this);
    if (dlg.DoModal() != IDOK)
        return;
    CEvent edited = info.event;
    dlg.Apply(edited);
    ReplaceHitEvent(info, edited);
}

void CStaffView::EditHairpin(const StaffHitInfo& info)
{
    CHairpinPropsDlg dlg(GetSeq(), info.event, this);
    if (dlg.DoModal() != IDOK)
        return;
    CEvent edited = info.event;
    dlg.Apply(edited);
    ReplaceHitEvent(info, edited);
    // The accepted hairpin becomes the template for later ones.
    GetStaffTemplates().lastHairpin = edited;
}

// Finds a stream to hold an event at nTime. If none can be found or made there, the track's first
// stream serves, and null remains only when the track has no streams at all or there is no track
// or sequence.
CStream* CStaffView::StreamForTime(CTrack* pTrack, int nTime) const
{
    CSeq* pSeq = GetSeq();
    if (!pTrack || !pSeq)
        return nullptr;
    if (CStream* pStream = pTrack->GetOrCreateStreamAt(CXTime(pSeq->GetTimeBase(), nTime), 0))
        return pStream;
    return pTrack->GetStreamArray().GetCount() > 0 ? pTrack->GetStreamArray().GetAt(0) : nullptr;
}

// Puts the edited event in place of the one that was hit, moving it to another stream if its new
// time calls for that. On failure the view warns and closes, and the result is FALSE.
BOOL CStaffView::ReplaceHitEvent(const StaffHitInfo& info, const CEvent& edited)
{
    CStream* pOld = info.note.pStream;
    CSeq* pSeq = GetSeq();
    // The clip covering the new time, else the event's own.
    CStream* pNew = info.pTrack && pSeq
                        ? info.pTrack->GetOrCreateStreamAt(CXTime(pSeq->GetTimeBase(), edited.GetTickTime()), 0)
                        : nullptr;
    if (!pNew)
        pNew = pOld;
    if (!pOld || !pNew || !m_pLayout->ReplaceEvent(pOld, info.note.nEventIndex, pNew, edited, this)) {
        FailAndClose();
        return FALSE;
    }
    return TRUE;
}

void CStaffView::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // Coordinates of -1, -1 mean the menu was asked for from the keyboard; the mouse is handled in
    // OnRButtonUp.
    if (pWnd == this && point.x == -1 && point.y == -1 && GetCapture() != this)
        ShowContextMenu(KeyboardMenuPoint());
}

// Chooses the place for a menu opened from the keyboard: the start of the selection if it covers
// any time, else the now line, else the left edge, at the top of the first visible row.
CPoint CStaffView::KeyboardMenuPoint() const
{
    CRect rc;
    GetClientRect(&rc);
    int x = CStaffLayout::kNotShown;
    if (CTrkEvtSelection* pSelection = GetEventSelection(); pSelection && !m_tracks.empty()) {
        CXTime from;
        CXTime thru;
        pSelection->GetFrom(from);
        pSelection->GetThru(thru);
        // An empty selection has equal ends and gives no useful place.
        if (from.GetRoundedTicks() < thru.GetRoundedTicks())
            x = m_pLayout->TimeToX(from.GetRoundedTicks(), false, nullptr, nullptr);
    }
    // Both sources are layout coordinates, so the horizontal scroll is taken off.
    if (x != CStaffLayout::kNotShown)
        x -= m_pLayout->GetScrollX();
    else
        x = m_xNowLine != CStaffLayout::kNotShown ? m_xNowLine - m_pLayout->GetScrollX() : rc.left;
    int y = rc.top;
    if (!m_tracks.empty() && m_nFirstRow < m_pLayout->GetRowCount())
        y = m_pLayout->BandMetrics(m_nFirstRow).nUpperEdge - m_nScrollY;
    // A selection scrolled out of view would put the menu outside the window, so the point is held
    // inside it.
    return CPoint(std::clamp(x, static_cast<int>(rc.left), static_cast<int>(rc.right) - 1),
                  std::clamp(y, static_cast<int>(rc.top), static_cast<int>(rc.bottom) - 1));
}

void CStaffView::ShowContextMenu(CPoint point)
{
    CMenu menu;
    CWnd* pMain = AfxGetMainWnd();
    if (!pMain || !menu.LoadMenu(IDR_STAFF_CONTEXT_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (const CMidiPlugInManager* pManager = CMidiPlugInManager::GetInstance())
        BuildPlugInMenu(*pManager, *pPopup, false);
    // Runs after the plug-in entries were added, so that it sees the finished menu.
    PruneMenuItems(pPopup->GetSafeHmenu());
    ClientToScreen(&point);
    // Chosen commands are sent to the main window, not to this view.
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, pMain);
}

// --- The position field ----------------------------------------------------------------------

void CStaffView::OnMouseMove(UINT nFlags, CPoint point)
{
    CView::OnMouseMove(nFlags, point);
    if (m_tracks.empty())
        return;
    // The tool shows the position itself, because during a drag it is the place of the dragged
    // event and not of the pointer.
    if (m_pTool)
        m_pTool->OnMouseMove(this, nFlags, point.x, point.y);
    else
        ShowPointerPosition(point);
}

// Shows the time and, over a staff position, the pitch under the pointer. The bands give a time
// only, and anywhere else the view's start time is shown.
void CStaffView::ShowPointerPosition(CPoint point)
{
    if (m_tracks.empty())
        return;
    StaffHitInfo info{};
    int nTime = m_pLayout->GetViewStartTime();
    int nKey = -1;
    switch (m_pLayout->HitTest(StartMeasure(), point.x, point.y, info, false, false, GetSnapStep() > 0)) {
    case StaffPosition:
        nTime = info.event.GetTickTime();
        nKey = info.event.GetKey();
        break;
    case LyricSlot:
    case ChordBand:
    case ExpressionBand:
    case HairpinBand:
    case PedalBand:
    case OutOfRange:
        nTime = info.event.GetTickTime();
        break;
    default:
        break;
    }
    ShowPosition(nTime, nKey, info.nRow, info.pTrack);
}

// Writes a time, and a pitch if nKey is not negative, to the frame's position field.
void CStaffView::ShowPosition(int nTime, int nKey, int nRow, CTrack* pTrack)
{
    CStaffViewFrame* pFrame = GetStaffFrame();
    CSeq* pSeq = GetSeq();
    // Mouse moves arrive far more often than the values change, so an unchanged pair is not
    // formatted again.
    if (!pFrame || !pSeq || (nTime == m_nShownTime && nKey == m_nShownKey))
        return;
    m_nShownTime = nTime;
    m_nShownKey = nKey;
    CString strTime;
    CPropTime(nTime, 0, INT_MAX).Format(strTime, pSeq);
    if (nKey < 0) {
        pFrame->ShowPosition(strTime);
        return;
    }
    // Spelled in the key in force as the row reads it.
    const CMeterMap* pMeters = pSeq->GetMeterMap();
    const int nKeySig =
        pMeters ? m_pLayout->KeyOfRow(pTrack, nRow, pMeters->GetEntry(pMeters->IndexAtTick(nTime)).nKey) : 0;
    CString strPitch;
    CPropPitch(nKey, nKeySig).Format(strPitch, pSeq);
    CString strText;
    strText.Format("%s  %s (%d)", strTime.c_str(), strPitch.c_str(), nKey);
    pFrame->ShowPosition(strText);
}

// --- Updates ---------------------------------------------------------------------------------

void CStaffView::CloseFrame(bool bPost)
{
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame || !pFrame->m_hWnd)
        return;
    m_pLayout->SetClosing(true);
    if (bPost)
        pFrame->PostMessage(WM_CLOSE);
    else
        pFrame->SendMessage(WM_CLOSE);
}

// Tells the user and closes the view when a meter is too long to be shown; true means the caller
// must stop.
bool CStaffView::RefuseLongMeters(bool bPost)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq || !HasMeterTooLongForStaff(*pSeq))
        return false;
    AfxMessageBox(IDS_STAFF_METER_TOO_LONG);
    // Set before closing, since a sent close may already have destroyed the view on return.
    // OnInitialUpdate reads it to stop early.
    m_bClosing = true;
    CloseFrame(bPost);
    return true;
}

void CStaffView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    if (!m_pLayout)
        return;
    // Most hints pass a number in the pointer argument: a track, a tick or a packed pair. The
    // stream and remapping cases below read the pointer itself instead.
    const auto nObject = static_cast<int>(reinterpret_cast<intptr_t>(pHint));
    switch (lHint) {
    case 0:
    case 3:
        // Hint 0 also comes from the initial update, which goes on using the view afterwards, so
        // there the close is posted.
        if (RefuseLongMeters(lHint == 0))
            return;
        if (Relayout())
            Repaint();
        break;
    case 1:
    case 12:
    case 24:
        Repaint();
        break;
    case 4:
    case 6:
    case 20:
    case 26:
        if (Relayout())
            Repaint();
        break;
    case 5:
    case 11:
    case 14:
        // -1 concerns all tracks; a change to a track that is not shown needs no work.
        if (nObject != -1 && !IsShown(nObject))
            break;
        // Hint 14 lays out just the named track, the other two lay out everything.
        if (Relayout(lHint == 14 ? nObject : -1))
            Repaint();
        if (lHint == 5 && m_tracks.size() == 1)
            RetitleFrame();
        break;
    case kHintNowTime:
        OnNowTime(nObject);
        break;
    case 15:
        if (CStaffViewFrame* pFrame = GetStaffFrame()) {
            pFrame->ShowDuration(GetInsertDuration());
            pFrame->ShowSnapStep(GetSnapStep());
        }
        break;
    case CBaseDocument::kHintStreamRemoved: {
        auto* pStream = reinterpret_cast<CStream*>(pHint);
        CTrack* pTrack = pStream ? pStream->GetTrack() : nullptr;
        // The stream is still in the array when the hint arrives, so a count of 1 means that the
        // track is losing its last one.
        if (pTrack && IsShown(pTrack->GetNumber()) && pTrack->GetStreamArray().GetCount() == 1)
            CloseFrame(false);
        break;
    }
    case CBaseDocument::kHintTrackRemoved:
        if (nObject == -1 || IsShown(nObject))
            CloseFrame(false);
        break;
    case CBaseDocument::kHintTracksShifted: {
        // The low 16 bits hold the first track affected and the high 16 bits a signed shift.
        const int nFirst = nObject & 0xFFFF;
        // The cast to short restores the sign: 0xFFFF0005 means that tracks from 5 on move by -1,
        // so a shown track 7 becomes 6.
        const int nShift = static_cast<short>((nObject >> 16) & 0xFFFF);
        for (int& nTrack : m_tracks)
            if (nTrack >= nFirst)
                nTrack += nShift;
        RetitleFrame();
        break;
    }
    case CBaseDocument::kHintTracksRemapped: {
        const auto* pTable = reinterpret_cast<const WORD*>(pHint);
        if (!pTable)
            break;
        // The table is indexed by the old number and holds the new one; numbers outside 0 to 2047
        // are left as they are.
        for (int& nTrack : m_tracks)
            if (nTrack >= 0 && nTrack < 2048)
                nTrack = pTable[nTrack];
        if (m_tracks.size() == 1)
            RetitleFrame();
        break;
    }
    case 25:
        // The layout measures with the fonts, so these come before Relayout.
        RebuildFonts();
        if (Relayout())
            Repaint();
        break;
    default:
        break;
    }
}

// Moves the now line to nTick. If the tick is out of view the view scrolls to it and is repainted;
// otherwise only the line is erased and redrawn by inversion.
void CStaffView::OnNowTime(int nTick)
{
    m_nNow = nTick;
    int nSlot = 0;
    const int x = m_pLayout->TimeToX(nTick, false, &nSlot, nullptr);
    const bool bPlaying = IsAppPlaying();
    // While playing, reaching the end of the shown slots already counts as out of view: with 4
    // slots, slot 4 scrolls and slot 3 does not. Slots 0 and 1 never do, or a window with a single
    // slot would keep scrolling.
    const bool bOffScreen =
        x == CStaffLayout::kNotShown || (bPlaying && nSlot > 1 && nSlot >= m_pLayout->GetShownSlotCount());
    // The low bit is the toggle state, so this is Scroll Lock being on and not the key being held.
    const bool bScrollLock = (GetKeyState(VK_SCROLL) & 1) != 0;
    // A gesture in progress or Scroll Lock keeps the view where it is.
    if (bOffScreen && GetCapture() != this && !bScrollLock) {
        SetViewStart(nTick);
        m_xNowLine = CStaffLayout::kNotShown;
        if (Relayout())
            Repaint();
        return;
    }
    CRect rc;
    GetClientRect(&rc);
    CClientDC dc(this);
    dc.SetWindowOrg(m_pLayout->GetScrollX(), m_nScrollY);
    const int nOldMode = dc.SetROP2(R2_NOT);
    // The first pass removes the old line and the second draws the new one, skipping whichever is
    // not shown. If both are at the same x the two inversions cancel and the line stays.
    for (int xLine : {m_xNowLine, bOffScreen ? CStaffLayout::kNotShown : x}) {
        if (xLine == CStaffLayout::kNotShown)
            continue;
        dc.MoveTo(xLine, m_nScrollY + rc.top);
        dc.LineTo(xLine, m_nScrollY + rc.bottom);
    }
    dc.SetROP2(nOldMode);
    m_xNowLine = bOffScreen ? CStaffLayout::kNotShown : x;
}

// Handles the messages sent by PostToStaffViews. A new resolution also changes which note values
// are allowed, so the palette adapts before the layout is done again.
void CStaffView::OnStaffSettingsChanged(UINT nMessage)
{
    if (nMessage == WM_STAFF_RESOLUTION_CHANGED) {
        if (CStaffViewFrame* pFrame = GetStaffFrame())
            pFrame->ShowResolution();
        if (const CStaffDoc* pStaffDoc = GetStaffDoc()) {
            m_palette.OnResolutionChanged(pStaffDoc->m_nResolutionShift, m_snap);
            ShowPaletteValues();
            RefreshTool();
        }
    } else if (CStaffViewFrame* pFrame = GetStaffFrame()) {
        pFrame->GetMainBar().Invalidate();
    }
    if (Relayout())
        Repaint();
}

LRESULT CStaffView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_STAFF_NOW_TIME: {
        // The transport moved the time: what sounds differently between the two is drawn again.
        CClientDC dc(this);
        dc.SetWindowOrg(m_pLayout->GetScrollX(), m_nScrollY);
        CStaffDrawing drawing(*m_pLayout, m_fonts);
        const int nTime = static_cast<int>(lParam);
        // A nonzero wParam swaps the two times, so the span runs from the new time to m_nNow.
        // m_nNow itself is updated only in OnNowTime.
        drawing.UpdateNowTime(dc, wParam ? nTime : m_nNow, wParam ? m_nNow : nTime, false, false);
        return 0;
    }
    case WM_CANCELMODE:
        // The system is ending modal states such as mouse capture, so the gesture is cancelled
        // first.
        if (m_pTool)
            m_pTool->OnCancel(this);
        return CView::WindowProc(message, wParam, lParam);
    case WM_STAFF_RESOLUTION_CHANGED:
    case WM_STAFF_PEDALS_CHANGED:
    case WM_STAFF_FILL_CHANGED:
    case WM_STAFF_TRIM_CHANGED:
        OnStaffSettingsChanged(message);
        return 0;
    default:
        return CView::WindowProc(message, wParam, lParam);
    }
}

// --- Saved state -----------------------------------------------------------------------------

CStaffViewData CStaffView::MakeViewData()
{
    // Collects what ApplyViewData restores. Without a staff document the fill and trim flags are 0
    // and the resolution is the default.
    CStaffViewData data;
    CStaffDoc* pStaffDoc = GetStaffDoc();
    data.nSnapOn = m_bSnapOn ? 1 : 0;
    data.nDurationFill = pStaffDoc && pStaffDoc->m_bDurationFill ? 1 : 0;
    data.nDurationTrim = pStaffDoc && pStaffDoc->m_bDurationTrim ? 1 : 0;
    data.nResolution = pStaffDoc ? pStaffDoc->m_nResolutionShift : CStaffDoc::kDefaultResolution;
    data.nFirstRow = m_nFirstRow;
    data.nPointSize = m_nPointSize;
    data.nTool = m_nTool;
    data.tracks = m_tracks;
    return data;
}

// Restores a saved state; with bKeepTracks the shown tracks stay and only the snap switch, size,
// tool and position are taken over. FALSE means the rows or the layout could not be set up, and
// the rest is then not applied.
BOOL CStaffView::ApplyViewData(const CStaffViewData& data, BOOL bKeepTracks)
{
    m_bSnapOn = data.nSnapOn != 0;
    m_snap.SetEnabled(m_bSnapOn);
    // Data marked as older leaves the current size alone, and further down starts at row 0.
    if (!data.bOlder) {
        if (data.nPointSize != m_nPointSize)
            SetPointSize(data.nPointSize);
    }
    if (!bKeepTracks) {
        CSeq* pSeq = GetSeq();
        std::vector<int> tracks;
        // Tracks that no longer exist are dropped.
        for (int nTrack : data.tracks)
            if (pSeq && pSeq->GetTrack(nTrack))
                tracks.push_back(nTrack);
        // The old slots are freed before the rows they were laid out for are replaced.
        m_pLayout->FreeAllSlots();
        std::sort(tracks.begin(), tracks.end());
        if (!pSeq || !m_pLayout->SetupStaffRows(pSeq, tracks))
            return FALSE;
        m_tracks = tracks;
        if (!Relayout())
            return FALSE;
        RetitleFrame();
    }
    // A tool number outside the known range becomes the draw tool.
    SetTool(data.nTool >= kToolSelect && data.nTool <= kToolScrub ? data.nTool : kToolDraw);
    // The stored first row comes back in view (scrolling to the top would drop it).
    const int nRow = data.bOlder ? 0 : std::clamp(data.nFirstRow, 0, std::max(0, m_pLayout->GetRowCount() - 1));
    // No real position equals -1, so ScrollRows cannot take the new one for unchanged and skip the
    // first row and offset.
    m_nScrollPos = -1;
    // Limited here, because ScrollRows uses a thumb position as it is given.
    ScrollRows(SB_THUMBTRACK, std::min(RowStartPosition(nRow), MaxRowPosition()));
    Repaint();
    return TRUE;
}

// --- Posting to every staff view -------------------------------------------------------------

void PostToStaffViews(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // Floating frames too, so that no staff view keeps showing stale settings.
    for (CBaseAppView* pView : GetAppViews())
        if (auto* pFrame = dynamic_cast<CStaffViewFrame*>(pView))
            if (CStaffView* pStaff = pFrame->GetStaffView(); pStaff && pStaff->m_hWnd)
                pStaff->PostMessage(nMessage, wParam, lParam);
}
