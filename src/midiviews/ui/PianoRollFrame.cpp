/*
 * Builds and runs the piano roll's window contents for an owner frame: a tool bar with controller
 * boxes, and two nested splitters, the outer holding the inner one beside the track list, the
 * inner holding ruler, notes and controllers with their labels. CreateFrame makes the bars, then
 * the panes. Track changes go into m_tracks first, and the panes are told and repainted
 * afterwards. Vertical zoom lives in m_nZoom and horizontal zoom in the ruler, with the faders
 * kept in step. Commands are offered to the pane concerned before the frame's own table, and
 * MakeState and ApplyState carry the view's settings to and from a file.
 */
#include "midiviews/ui/PianoRollFrame.h"

#include <algorithm>

#include "commands/ui/TrackPickDlgs.h"
#include "editing/BaseDocument.h"
#include "foundation/ResString.h"
#include "midiviews/NoteGeometry.h"
#include "midiviews/PianoRollState.h"
#include "midiviews/ui/ControllerView.h"
#include "midiviews/ui/NoteTools.h"
#include "midiviews/ui/PianoRollKeyboard.h"
#include "midiviews/ui/PianoRollTrackList.h"
#include "shell/ui/EmptyPaneView.h"
#include "midiviews/ui/PianoRollView.h"
#include "midiviews/ui/ValueTools.h"
#include "midiviews/ui/resources.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/CFile.h"
#include "platform/base/CFileException.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/MDIHost.h"
#include "uikit/ColorTable.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/TimeRulerView.h"
#include "uikit/ui/ToolBarButtonMenu.h"
#include "uikit/ui/resources.h"

namespace {

constexpr COLORREF kMaskedTrackColor = RGB(0xC0, 0xC0, 0xC0);
// Widths count average characters, so the layout follows the font: with characters 7 pixels wide
// the track list starts 140 pixels wide, the notes 700 and the keyboard 105.
constexpr int kTrackListWidthChars = 20;
constexpr int kNotesWidthChars = 100;
constexpr int kKeyboardWidthChars = 15;
constexpr int kPianoRollMaxZoom = 400;
// The controller row when shown: 128 value rows inside its borders.
constexpr int kControllerRows = 128;

// Must stay in the order of the tool types from kToolSelect to kToolLine: ToolCommand indexes it
// by type and ToolTypeOf turns a position back into a type.
const UINT kToolCommands[] = {ID_PR_TOOL_SELECT, ID_PR_TOOL_DRAW, ID_PR_TOOL_ERASE, ID_PR_TOOL_SCRUB, ID_PR_TOOL_LINE};

// A type outside the range yields the Select command, which keeps the table index within bounds.
UINT ToolCommand(int nType)
{
    return nType >= kToolSelect && nType <= kToolLine ? kToolCommands[nType - kToolSelect] : ID_PR_TOOL_SELECT;
}

// The tool type of a tool command; kToolSelect for any other id.
int ToolTypeOf(UINT nID)
{
    const auto* pCommand = std::find(std::begin(kToolCommands), std::end(kToolCommands), nID);
    return pCommand == std::end(kToolCommands) ? kToolSelect : kToolSelect + static_cast<int>(pCommand - kToolCommands);
}

// At least 1, so that widths derived from it do not collapse to zero when the font has not been
// measured.
int AveCharWidth()
{
    return std::max(1, g_nFontAveCharWidth);
}

// The high bit of GetKeyState tells that the key is down; the low bit is a toggle and is masked
// out.
bool IsShiftDown()
{
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

}  // namespace

// --- The frame part --------------------------------------------------------------------------

CPianoRollViewFrame::CPianoRollViewFrame(CFrameWnd& owner)
    : CAppView(ID_VIEW_PIANO_ROLL), m_pOwner(&owner),
      m_horzFader(1.0f, static_cast<float>(kPianoRollMaxZoom), 1.0f, static_cast<float>(kPianoRollMaxZoom), 10.0f,
                  10.0f, FALSE, TRUE, "Zoom", "", TRUE, kNoColor, GetSysColor(COLOR_BTNSHADOW), FALSE, FALSE, FALSE,
                  TRUE, 0.0f, 4, TRUE, RGB(0, 0, 0), FALSE),
      m_vertFader(12.0f, 2.0f, 12.0f, 2.0f, 2.0f, 2.0f, FALSE, FALSE, "Zoom", "", TRUE, kNoColor,
                  GetSysColor(COLOR_BTNSHADOW), FALSE, FALSE, FALSE, TRUE, 0.0f, 4, TRUE, RGB(0, 0, 0), FALSE)
{
    // The ends are labelled from the faders' own limits because the two run opposite ways:
    // horizontally 400 is closest, while vertically 2 is closest and 12 furthest out.
    for (CZoomFader* pFader : {&m_horzFader, &m_vertFader})
    {
        pFader->SetMarkCount(2);
        pFader->SetMark(0, "Out", pFader->GetMin(), 0);
        pFader->SetMark(1, "In", pFader->GetMax(), 0);
    }
}

CPianoRollViewFrame::~CPianoRollViewFrame() = default;

CSeq* CPianoRollViewFrame::GetSeq() const
{
    CBaseDocument* pDoc = GetBaseDocument();
    return pDoc ? pDoc->GetSeq() : nullptr;
}

// The document is asked of the owner each time instead of being kept, so callers must expect null:
// without an owner, without an active document, or with one of another class.
CBaseDocument* CPianoRollViewFrame::GetBaseDocument() const
{
    return m_pOwner ? dynamic_cast<CBaseDocument*>(m_pOwner->GetActiveDocument()) : nullptr;
}

// The pane getters down to GetInfoPane test the splitter's window first, since they can be called
// before the panes are created. They return null then, and callers check for it. Inner rows are 0
// for the ruler, 1 for the notes and 2 for the controllers; column 0 holds what stands to their
// left.
CTimeRulerView* CPianoRollViewFrame::GetTimeRuler() const
{
    return m_inner.m_hWnd ? dynamic_cast<CTimeRulerView*>(m_inner.GetPane(0, 1)) : nullptr;
}

CPianoRollView* CPianoRollViewFrame::GetNoteView() const
{
    return m_inner.m_hWnd ? dynamic_cast<CPianoRollView*>(m_inner.GetPane(1, 1)) : nullptr;
}

CView* CPianoRollViewFrame::GetKeyboardView() const
{
    return m_inner.m_hWnd ? dynamic_cast<CView*>(m_inner.GetPane(1, 0)) : nullptr;
}

CPianoRollTrackListView* CPianoRollViewFrame::GetTrackListView() const
{
    return m_outer.m_hWnd ? dynamic_cast<CPianoRollTrackListView*>(m_outer.GetPane(0, 1)) : nullptr;
}

CControllerView* CPianoRollViewFrame::GetControllerView() const
{
    return m_inner.m_hWnd ? dynamic_cast<CControllerView*>(m_inner.GetPane(2, 1)) : nullptr;
}

CView* CPianoRollViewFrame::GetInfoPane() const
{
    return m_inner.m_hWnd ? dynamic_cast<CView*>(m_inner.GetPane(0, 0)) : nullptr;
}

COLORREF CPianoRollViewFrame::GetTrackDrawColor(int nTrack) const
{
    return m_tracks.IsMasked(nTrack) ? kMaskedTrackColor : GetTrackColor(nTrack);
}

// Both editing panes have to hear of a new current track. The caller repaints afterwards, as this
// passes the news on without invalidating anything itself.
void CPianoRollViewFrame::OnCurrentTrackChanged()
{
    if (CPianoRollView* pNotes = GetNoteView())
        pNotes->OnCurrentTrackChanged();
    if (CControllerView* pValues = GetControllerView())
        pValues->OnCurrentTrackChanged();
}

// Repaints what depends on the tracks or the pitch rows: notes, controller values, the two label
// panes in rows 1 and 2 of column 0, and the refilled track list. The ruler row is left out.
void CPianoRollViewFrame::RefreshPanes()
{
    if (CPianoRollView* pNotes = GetNoteView())
        pNotes->Invalidate();
    if (CControllerView* pValues = GetControllerView())
        pValues->Invalidate();
    for (int row = 1; row < 3 && m_inner.m_hWnd; ++row)
        if (CWnd* pPane = m_inner.GetPane(row, 0))
            pPane->Invalidate();
    if (CPianoRollTrackListView* pList = GetTrackListView())
        pList->FillTrackList();
}

// When SetCurrent returns false nothing is told or repainted. Otherwise the panes learn of the new
// track before they are invalidated, so that they paint with it.
void CPianoRollViewFrame::SetCurrentTrack(int nTrack)
{
    if (!m_tracks.SetCurrent(nTrack))
        return;
    OnCurrentTrackChanged();
    RefreshPanes();
}

void CPianoRollViewFrame::SetTrackShown(int nTrack, bool bShown)
{
    if (m_tracks.SetShown(nTrack, bShown))
        RefreshPanes();
}

void CPianoRollViewFrame::SetTrackMasked(int nTrack, bool bMasked)
{
    if (m_tracks.SetMasked(nTrack, bMasked))
        RefreshPanes();
}

// With bMasks the three commands act on the masks instead of on which tracks are shown:
// ID_PR_ALL_TRACKS then calls MaskAll(true), ID_PR_NO_TRACKS calls MaskAll(false), and
// ID_PR_INVERT_TRACKS flips each mask.
void CPianoRollViewFrame::SetEveryTrack(UINT nID, bool bMasks)
{
    if (nID == ID_PR_INVERT_TRACKS)
        bMasks ? m_tracks.InvertMasked() : m_tracks.InvertShown();
    else if (bMasks)
        m_tracks.MaskAll(nID == ID_PR_ALL_TRACKS);
    else
        m_tracks.ShowAll(nID == ID_PR_ALL_TRACKS);
    RefreshPanes();
}

void CPianoRollViewFrame::MoveTrackInList(int nFrom, int nTo)
{
    if (m_tracks.Move(nFrom, nTo))
        RefreshPanes();
}

// Returns FALSE when m_tracks refuses the removal, and the frame is then asked to close. The close
// is posted rather than sent, so the frame outlives this call and its caller can finish.
BOOL CPianoRollViewFrame::RemoveTrack(int nTrack)
{
    const int nCurrent = m_tracks.GetCurrent();
    if (m_tracks.Remove(nTrack))
    {
        // Removing the current track can make another one current, which the panes must learn
        // before the repaint.
        if (nCurrent != m_tracks.GetCurrent())
            OnCurrentTrackChanged();
        RefreshPanes();
        return TRUE;
    }
    // A piano roll without tracks closes itself.
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->PostMessage(WM_CLOSE);
    return FALSE;
}

// The caption names the current track by number, so renumbering has to refresh it as well as the
// panes.
void CPianoRollViewFrame::RenumberTracks(const std::vector<int>& table)
{
    m_tracks.Renumber(table);
    RefreshCaption();
    RefreshPanes();
}

void CPianoRollViewFrame::ShiftTracks(int nStep)
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    // The predicate lets ShiftedTracks ask which numbers have a track. The result is a new list,
    // so m_tracks stays untouched until ListTracks takes it over.
    const std::vector<int> shifted = ShiftedTracks(m_tracks.GetList(), nStep, pSeq->GetTrackDict().GetCount(),
                                                   [pSeq](int nTrack) { return pSeq->GetTrack(nTrack) != nullptr; });
    // Nothing left to show keeps the tracks as they were.
    if (!shifted.empty())
        ListTracks(shifted);
}

void CPianoRollViewFrame::PickTracks()
{
    CSeq* pSeq = GetSeq();
    if (!pSeq)
        return;
    // The set goes into the dialog holding the present list and comes out holding the choice, so
    // the dialog opens with the listed tracks picked.
    CSet<int> chosen;
    for (int nTrack : m_tracks.GetList())
        chosen.Add(nTrack);
    CPickTracksDlg dlg(pSeq->GetTrackDict().GetCount(), &chosen, m_pOwner);
    // A dialog confirmed with no track leaves the list as it was.
    if (dlg.DoModal() != IDOK || chosen.GetCount() == 0)
        return;
    std::vector<int> picked;
    for (int i = 0; i < chosen.GetCount(); ++i)
        picked.push_back(chosen.GetAt(i));
    ListTracks(picked);
}

// Needs a song and a list that is not empty, because front() is taken below; ShiftTracks and
// PickTracks check both before calling. The first track of the new list becomes the current one.
void CPianoRollViewFrame::ListTracks(const std::vector<int>& tracks)
{
    CSeq* pSeq = GetSeq();
    m_tracks.Clear();
    for (int nTrack : tracks)
    {
        // A missing track or clip is made, with the warning when it cannot be.
        FindOrCreateClipAt(pSeq, nTrack, 0, TRUE, TRUE, nullptr);
        m_tracks.Append(nTrack);
    }
    m_tracks.SetCurrent(tracks.front());
    OnCurrentTrackChanged();
    RefreshPanes();
    RefreshCaption();
}

// CreatePanes passes false for bRefresh, because the tracks must be known before the panes exist.
// ShowSelectedTracks passes true and has the panes follow. A null document leaves the list as it
// is.
void CPianoRollViewFrame::InitTracksFromDocument(CBaseDocument* pDoc, bool bRefresh)
{
    if (!pDoc)
        return;
    CTrackSet tracks;
    // Until the track view reports its selection, the document's current track stands in.
    if (!ForwardToTrackView(pDoc, 1, tracks) || tracks.empty())
    {
        const int nCurrent = pDoc->GetCurrentItem();
        if (pDoc->GetSeq() && pDoc->GetSeq()->GetTrack(nCurrent))
            tracks.insert(nCurrent);
    }
    m_tracks.InitFrom(tracks, pDoc->GetCurrentItem());
    if (!bRefresh)
        return;
    // The note pane is told of the new current track before it scrolls to the notes, and the
    // repaint comes after both.
    OnCurrentTrackChanged();
    if (CPianoRollView* pNotes = GetNoteView())
        pNotes->ScrollToNotes();
    RefreshPanes();
}

void CPianoRollViewFrame::ShowSelectedTracks()
{
    InitTracksFromDocument(GetBaseDocument(), true);
}

// The text is handed over as the pane's window text, and the pane is then invalidated so that the
// new text gets painted.
void CPianoRollViewFrame::SetInfoText(const char* pszText)
{
    if (CView* pInfo = GetInfoPane())
    {
        pInfo->SetWindowText(pszText);
        pInfo->Invalidate();
    }
}

// --- Vertical zoom ---------------------------------------------------------------------------

void CPianoRollViewFrame::SetTopPitch(int nTop)
{
    if (CPianoRollView* pNotes = GetNoteView())
        pNotes->ScrollToTopPitch(nTop);
    RefreshPanes();
}

// Keeps the view steady through a zoom: TopAfterZoom works out the new top pitch from the old one,
// the pane's height and both row heights. The fader is not moved here; the zoom commands set it
// afterwards, and the fader's own command has no need to.
void CPianoRollViewFrame::SetVerticalZoom(int nZoom)
{
    CPianoRollView* pNotes = GetNoteView();
    // Has to come before m_nZoom changes, since the history step records the zoom and top pitch
    // being left.
    PushZoomHistory();
    CRect rc(0, 0, 0, 0);
    if (pNotes)
        pNotes->GetClientRect(&rc);
    const int L = std::max(8, g_nFontLineHeight);
    // The old row height must be taken before m_nZoom is overwritten on the next line. The font
    // height of at least 8 matches the one CreatePanes uses.
    const int hOld = NoteHeight(L, m_nZoom);
    m_nZoom = nZoom;
    if (pNotes)
        SetTopPitch(TopAfterZoom(pNotes->GetTopPitch(), rc.Height(), hOld, NoteHeight(L, m_nZoom)));
}

void CPianoRollViewFrame::ZoomToPitchRange(int nTop, int nLowestVisible, int nHigh, int nLow)
{
    // An empty visible range would make the division below divide by zero.
    if (nTop == nLowestVisible)
        return;
    PushZoomHistory();
    // Scales the zoom by the wanted span over the visible one, a smaller zoom being closer. With
    // pitches 80 to 40 visible at zoom 8 and 70 to 50 wanted, 20 / 40 * 8 gives 4, which
    // ZoomFromFaderValue turns into a zoom.
    m_nZoom = ZoomFromFaderValue(static_cast<double>(nHigh - nLow) / (nTop - nLowestVisible) * m_nZoom);
    SetTopPitch(nHigh);
}

void CPianoRollViewFrame::CenterOnPitch(int nPitch)
{
    CPianoRollView* pNotes = GetNoteView();
    if (!pNotes)
        return;
    CRect rc;
    pNotes->GetClientRect(&rc);
    // Uses the note pane's own row height and client height, so without a note pane there is
    // nothing to centre in.
    SetTopPitch(TopCenteredOn(nPitch, rc.Height(), pNotes->NoteHeight()));
}

void CPianoRollViewFrame::PushZoomHistory()
{
    const CPianoRollView* pNotes = GetNoteView();
    // The newest step goes to the front, where PopZoomHistory takes it. Without a note pane 127,
    // the highest MIDI pitch, serves as the top.
    m_history.insert(m_history.begin(), CZoomHistoryStep{pNotes ? pNotes->GetTopPitch() : 127, m_nZoom});
}

// Goes back one zoom step. It sets m_nZoom itself instead of calling SetVerticalZoom, which would
// push a new step and keep the history from ever running down.
void CPianoRollViewFrame::PopZoomHistory()
{
    if (m_history.empty())
        return;
    const CZoomHistoryStep step = m_history.front();
    // The step was copied above because erasing it destroys the element.
    m_history.erase(m_history.begin());
    m_nZoom = step.nZoom;
    m_vertFader.SetValue(static_cast<float>(m_nZoom), FALSE);
    SetTopPitch(step.nTopPitch);
}

// --- Tools and panes -----------------------------------------------------------------------

int CPianoRollViewFrame::GetToolType()
{
    // The checked tool bar button is the record of the current tool. With no tool bar, or with no
    // tool button checked, the answer is Select.
    for (int nType = kToolSelect; nType <= kToolLine; ++nType)
    {
        const int nIndex = m_toolBar.m_hWnd ? m_toolBar.CommandToIndex(ToolCommand(nType)) : -1;
        if (nIndex >= 0 && (m_toolBar.GetButtonStyle(nIndex) & TBBS_CHECKED))
            return nType;
    }
    return kToolSelect;
}

// Gives the note and controller panes each their own tool for the same type. A type out of range,
// as a saved state might hold, becomes Select. The panes get their tools even when there is no
// tool bar to show the choice.
void CPianoRollViewFrame::SelectTool(int nType)
{
    if (nType < kToolSelect || nType > kToolLine)
        nType = kToolSelect;
    if (CPianoRollView* pNotes = GetNoteView())
        pNotes->SetTool(CreateNoteTool(nType));
    if (CControllerView* pValues = GetControllerView())
        pValues->SetTool(CreateValueTool(nType));
    if (!m_toolBar.m_hWnd)
        return;
    for (int n = kToolSelect; n <= kToolLine; ++n)
    {
        const int nIndex = m_toolBar.CommandToIndex(ToolCommand(n));
        if (nIndex < 0)
            continue;
        // The checked bit is cleared from each tool button and set again for the chosen one alone,
        // since GetToolType takes the first checked button it meets.
        const UINT nStyle = m_toolBar.GetButtonStyle(nIndex) & ~TBBS_CHECKED;
        m_toolBar.SetButtonStyle(nIndex, n == nType ? nStyle | TBBS_CHECKED : nStyle);
    }
}

void CPianoRollViewFrame::ToggleLasso()
{
    CPianoRollView* pNotes = GetNoteView();
    if (!pNotes)
        return;
    // Leaving lasso zoom also drops the latch and brings back the tool that was in use before. The
    // cursor is set at once, so the change shows without a mouse move.
    if (pNotes->IsLassoZoom())
    {
        pNotes->SetLassoZoom(false);
        m_bLassoLatched = false;
        m_lasso.SetCheck(FALSE);
        SelectTool(m_nSavedTool);
        if (pNotes->GetTool())
            pNotes->GetTool()->SetCursor();
        return;
    }
    // Must be read before SelectTool, which moves the check mark GetToolType looks at; read
    // afterwards it would say Select, and the user's tool would be lost.
    m_nSavedTool = GetToolType();
    SelectTool(kToolSelect);
    pNotes->SetLassoZoom(true);
    m_lasso.SetCheck(TRUE);
}

void CPianoRollViewFrame::EditSnapSettingsAt(POINT at)
{
    CTimeRulerView* pRuler = GetTimeRuler();
    // Snapping is turned on here when EditSettings reports success, so a cancelled dialog leaves
    // it as it was.
    if (pRuler && pRuler->GetSnapGrid().EditSettings(-1, -1, pRuler->GetMoveMode(), &at))
        pRuler->GetSnapGrid().SetEnabled(TRUE);
}

// A right click on the Snap button opens the snap settings just below that button; right clicks
// elsewhere go on to the base tool bar.
void CPianoRollToolBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    const int nSnap = CommandToIndex(ID_RULER_SNAP);
    if (nSnap < 0 || HitTest(point) != nSnap)
    {
        CToolBar::OnRButtonUp(nFlags, point);
        return;
    }
    CRect rc;
    GetItemRect(nSnap, &rc);
    // The item rectangle is in the tool bar's client coordinates, while the settings are placed by
    // a screen position.
    ClientToScreen(&rc);
    m_frame.EditSnapSettingsAt(POINT{rc.left, rc.bottom});
}

BOOL CPianoRollViewFrame::OnBarNotify(LPARAM lParam, LRESULT* pResult)
{
    return ShowToolBarButtonMenu(lParam, ID_PR_PICK_TRACKS, IDR_EVENT_TRACKS_MENU, m_pOwner, pResult);
}

// Hands the focus on to the note pane, which must have it for TranslateKeys to run the piano
// roll's accelerators.
void CPianoRollViewFrame::BeforeFocus()
{
    CPianoRollView* pNotes = GetNoteView();
    if (!pNotes)
        return;
    m_pOwner->SetActiveView(pNotes);
    pNotes->SetFocus();
}

void CPianoRollViewFrame::SizeFrame(UINT, int cx, int cy, const std::function<void()>& sizeBase)
{
    // Comes before sizeBase because DistributeResize sets the splitter sizes without laying
    // anything out.
    DistributeResize(cx, cy);
    sizeBase();
}

void CPianoRollViewFrame::DistributeResize(int cx, int cy)
{
    // A minimised window's empty client area is no size to lay the panes out for; the first
    // size the panes are laid out at is the one changes count from.
    if (cx <= 0 || cy <= 0 || !m_outer.m_hWnd || !m_inner.m_hWnd)
        return;
    // The note pane absorbs the whole change, while the track list and the controllers keep their
    // sizes. If the client width grows from 800 to 900 and the notes column was 600, it becomes
    // 700. Shrinking stops at 0.
    const CSize sizeOld = m_sizeClient;
    m_sizeClient = CSize(cx, cy);
    if (sizeOld.cx <= 0 || sizeOld.cy <= 0)
        return;
    int cxNotes = 0;
    int cxMin = 0;
    m_outer.GetColumnInfo(0, cxNotes, cxMin);
    m_outer.SetColumnInfo(0, std::max(0, cxNotes + cx - sizeOld.cx), cxMin);
    int cyNotes = 0;
    int cyMin = 0;
    m_inner.GetRowInfo(1, cyNotes, cyMin);
    m_inner.SetRowInfo(1, std::max(0, cyNotes + cy - sizeOld.cy), cyMin);
}

// A width above 0 means the track list is shown. Its space is traded with the notes so the total
// stays the same: 700 + 140 becomes 840 + 0 on hiding, and with 7-pixel characters 840 + 0 becomes
// 700 + 140 on showing.
void CPianoRollViewFrame::ToggleTrackPane()
{
    int cxNotes = 0;
    int cxTracks = 0;
    int cxMin = 0;
    m_outer.GetColumnInfo(0, cxNotes, cxMin);
    m_outer.GetColumnInfo(1, cxTracks, cxMin);
    const int cxNew = cxTracks > 0 ? 0 : kTrackListWidthChars * AveCharWidth();
    m_outer.SetColumnInfo(0, std::max(0, cxNotes + cxTracks - cxNew), 0);
    m_outer.SetColumnInfo(1, cxNew, 0);
    m_outer.RecalcLayout();
}

// Trades height between notes and controllers the same way. With a border of 1 pixel the shown row
// is 2 + 128 = 130 high, so notes of 400 shrink to 270 and get the 130 back on hiding.
void CPianoRollViewFrame::ToggleControllerPane()
{
    int cyNotes = 0;
    int cyControllers = 0;
    int cyMin = 0;
    m_inner.GetRowInfo(1, cyNotes, cyMin);
    m_inner.GetRowInfo(2, cyControllers, cyMin);
    const int cyNew = cyControllers > 0 ? 0 : 2 * GetSystemMetrics(SM_CYBORDER) + kControllerRows;
    m_inner.SetRowInfo(1, std::max(0, cyNotes + cyControllers - cyNew), cyMin);
    m_inner.SetRowInfo(2, cyNew, cyMin);
    m_inner.RecalcLayout();
}

// Makes the tool bar and its three controller boxes; FALSE makes CreateFrame fail. The track list
// is not filled yet, as CreatePanes does that later, so the number box is given GetCurrentRef()
// instead of a track number.
BOOL CPianoRollViewFrame::CreateBars(CCreateContext* pContext)
{
    m_hAccel = LoadAccelerators(IDR_PIANO_ROLL);
    if (!m_toolBar.CreateEx(m_pOwner, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP) ||
        !m_toolBar.LoadToolBar(IDR_PIANO_ROLL))
        return FALSE;
    m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_FLYBY | CBRS_TOOLTIPS);
    // The Pick Tracks button has an arrow of its own for the previous/next tracks menu.
    m_toolBar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    const int nPick = m_toolBar.CommandToIndex(ID_PR_PICK_TRACKS);
    m_toolBar.SetButtonStyle(nPick, m_toolBar.GetButtonStyle(nPick) | TBBS_DROPDOWN);
    // The separator after the tools holds the controller boxes, in average character widths
    // and wider for a Japanese interface; the kind and channel boxes also show their widest
    // entry whole, whatever the language's texts.
    const int a = AveCharWidth();
    // The box widths below are meant for Japanese; other languages take 4 characters off each.
    // With 7-pixel characters the kind box is then at least 12 * 7 = 84 pixels, the number box 25
    // * 7 = 175 and the channel box at least 13 * 7 = 91.
    const int d = GetInterfaceLanguageCode() == kLanguageJapanese ? 0 : -4;
    const int cxKind = std::max((d + 16) * a, ComboBoxWidthForText(CControllerTypeComboBox::WidestKindWidth(&g_fontDialog)));
    const int cxNumber = (d + 29) * a;
    const int cxChannel = std::max((d + 17) * a, ComboBoxWidthForText(CControllerChannelComboBox::WidestChannelWidth(&g_fontDialog)));
    CRect rcButton;
    m_toolBar.GetItemRect(0, &rcButton);
    // The separator is made wide enough for the three boxes, with two button widths left free at
    // its right end. Its rectangle is read after this, and the boxes are placed from its left
    // edge.
    m_toolBar.SetButtonInfo(5, IDC_PR_CONTROLLER_KIND, TBBS_SEPARATOR, cxKind + cxNumber + cxChannel + 2 * rcButton.Width());
    CRect rc;
    m_toolBar.GetItemRect(5, &rc);
    // A combo box's creation height includes its dropped list, so the bottom edge leaves room for
    // 18 note rows of list.
    const int cyDrop = rc.top + 18 * NoteHeight(std::max(8, g_nFontLineHeight), m_nZoom);
    // The number box names the numbers from the current track's instrument.
    m_pNumberBox = std::make_unique<CControllerComboBox>(
        pContext ? dynamic_cast<CBaseDocument*>(pContext->m_pCurrentDoc) : nullptr, m_tracks.GetCurrentRef());
    struct
    {
        CComboBox* pBox;
        int cx;
        DWORD dwStyle;
        int nID;
    } boxes[] = {{&m_kindBox, cxKind, CBS_DROPDOWNLIST | WS_VSCROLL, IDC_PR_CONTROLLER_KIND},
                 {m_pNumberBox.get(), cxNumber, CBS_DROPDOWN | WS_VSCROLL, IDC_PR_CONTROLLER_NUMBER},
                 {&m_channelBox, cxChannel, CBS_DROPDOWNLIST, IDC_PR_CONTROLLER_CHANNEL}};
    int x = rc.left;
    for (const auto& box : boxes)
    {
        if (!box.pBox->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | box.dwStyle, CRect(x, rc.top, x + box.cx, cyDrop),
                              &m_toolBar, static_cast<UINT>(box.nID)))
            return FALSE;
        box.pBox->SetFont(&g_fontDialog);
        x += box.cx;
    }
    return TRUE;
}

// Builds the panes from the outside in: the outer splitter, its track list, the inner splitter in
// the remaining cell, then the six inner panes and the controls beside the scroll bars. FALSE at
// any step makes CreateFrame fail.
BOOL CPianoRollViewFrame::CreatePanes(CCreateContext* pContext)
{
    InitTracksFromDocument(pContext ? dynamic_cast<CBaseDocument*>(pContext->m_pCurrentDoc) : nullptr, false);
    const int a = AveCharWidth();
    const int h = NoteHeight(std::max(8, g_nFontLineHeight), m_nZoom);
    if (!m_outer.CreateStatic(m_pOwner, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_outer.CreateView(0, 1, [] { return new CPianoRollTrackListView; }, CSize(kTrackListWidthChars * a, 1), pContext))
        return FALSE;
    // A nested splitter must carry the id of the cell it fills, since the outer splitter finds its
    // panes by id.
    if (!m_inner.CreateStatic(&m_outer, 3, 2, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                              static_cast<UINT>(m_outer.IdFromRowCol(0, 0))))
        return FALSE;
    m_outer.SetColumnInfo(0, kNotesWidthChars * a, 0);
    m_outer.SetColumnInfo(1, kTrackListWidthChars * a, 0);
    // Row heights count note rows. With rows 12 pixels high the ruler asks for 24 and the notes
    // for 12000, more than a window offers, so they take the space that is left; the controllers
    // start at 0, hidden until their button is pressed.
    struct
    {
        std::function<CView*()> left;
        std::function<CView*()> right;
        int nHeights;
    } rows[] = {
        {[] { return new CEmptyPaneView; }, &CTimeRulerView::CreateObject, 2},
        {&CPianoRollLabelView::CreateObject, &CPianoRollView::CreateObject, 1000},
        {&CControllerLabelView::CreateObject, &CControllerView::CreateObject, 0},
    };
    for (int row = 0; row < 3; ++row)
    {
        if (!m_inner.CreateView(row, 0, rows[row].left, CSize(1, 2 * h), pContext) ||
            !m_inner.CreateView(row, 1, rows[row].right, CSize(1, 2 * h), pContext))
            return FALSE;
        m_inner.SetRowInfo(row, rows[row].nHeights * h, 2 * h);
    }
    // These buttons are children of the inner splitter because they sit beside its scroll bars.
    // They start with empty rectangles, and OnRecalcLayout puts them in place.
    const struct
    {
        CChkBit* pButton;
        UINT nID;
        UINT nBitmap;
    } buttons[] = {{&m_horzIn, ID_RULER_ZOOM_IN, IDB_VIEW_ZOOM_IN},       {&m_horzOut, ID_RULER_ZOOM_OUT, IDB_VIEW_ZOOM_OUT},
                   {&m_lasso, ID_PR_LASSO, IDB_VIEW_LASSO},               {&m_vertIn, ID_PR_ZOOM_IN_VERT, IDB_VIEW_ZOOM_IN},
                   {&m_vertOut, ID_PR_ZOOM_OUT_VERT, IDB_VIEW_ZOOM_OUT}, {&m_controllerPane, ID_PR_CONTROLLER_PANE, IDB_PR_CONTROLLER_PANE}};
    for (const auto& button : buttons)
    {
        if (!button.pButton->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_inner, button.nID, button.nBitmap))
            return FALSE;
        // The splitter is the parent but the frame is the owner, so that the buttons' commands
        // reach RouteCommand.
        button.pButton->SetOwner(m_pOwner);
    }
    // Holding a zoom button keeps zooming. The lasso and controller buttons are toggles, which
    // would flip back and forth if they repeated.
    for (CChkBit* pRepeating : {&m_horzIn, &m_horzOut, &m_vertIn, &m_vertOut})
        pRepeating->SetAutoRepeat(TRUE);
    if (!m_vertFader.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_inner, ID_PR_VERT_FADER) ||
        !m_horzFader.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_inner, kRulerZoomFaderId))
        return FALSE;
    if (!m_tips.Create(m_pOwner))
        return FALSE;
    for (const auto& button : buttons)
        m_tips.AddToolFromString(button.pButton, button.nID);
    m_tips.AddToolFromString(&m_vertFader, ID_PR_VERT_FADER);
    m_tips.AddToolFromString(&m_horzFader, kRulerZoomFaderId);
    m_vertFader.SetOwner(m_pOwner);
    m_horzFader.SetOwner(m_pOwner);
    m_vertFader.SetValue(static_cast<float>(m_nZoom), FALSE);
    m_inner.SetColumnInfo(0, kKeyboardWidthChars * a, 2 * a);
    m_inner.RecalcLayout();
    m_outer.RecalcLayout();
    if (CTimeRulerView* pRuler = GetTimeRuler())
    {
        // The ruler gets the same upper limit as the horizontal fader, so that either can show
        // what the other is set to.
        pRuler->SetMaxZoom(kPianoRollMaxZoom);
        m_horzFader.SetValue(static_cast<float>(pRuler->GetZoom()), FALSE);
    }
    // The panes are laid out at the frame's normal size, which later size changes count from;
    // a frame opened maximised is laid out once more at its normal size before it is
    // maximised, and counts from there.
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement requires the length to be filled in beforehand.
    placement.length = sizeof(placement);
    if (m_pOwner->GetWindowPlacement(&placement) && placement.showCmd != SW_SHOWMAXIMIZED) {
        CRect rcClient;
        m_pOwner->GetClientRect(&rcClient);
        m_sizeClient = rcClient.Size();
    }
    m_pOwner->SetActiveView(GetNoteView());
    return TRUE;
}

// Makes room at the ends of the inner splitter's shared scroll bars for the zoom, lasso and
// controller buttons. Each bar is shortened from the rectangle it has at this moment, so the
// splitter must have placed its bars before this runs.
void CPianoRollViewFrame::OnRecalcLayout(CSplitterWndEx* pSplitter)
{
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    const int b = GetSystemMetrics(SM_CYHSCROLL);
    const CRect rcNone(0, 0, 0, 0);
    // The vertical bar of the note row: lasso, zoom out, fader and zoom in below it.
    if (CScrollBar* pBar = pSplitter->GetSharedScrollBar(SB_VERT, 1, 1))
    {
        CRect rc;
        pBar->GetWindowRect(&rc);
        pSplitter->ScreenToClient(&rc);
        if (rc.Height() < 3 * w + 8)
        {
            // An empty rectangle takes the controls out of sight but keeps their windows, so a
            // later layout with more room can place them again.
            for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_lasso, &m_vertOut, &m_vertFader, &m_vertIn})
                pWnd->MoveWindow(&rcNone);
        }
        else
        {
            // With w = 17 and a bar from 100 to 400, the bottom becomes 400 - 59 = 341 and the bar
            // ends at 324. Lasso then takes 324 to 341, zoom out 341 to 358, the fader 358 to 366
            // and zoom in 366 to 383.
            rc.bottom -= 4 * w + 8 - w;
            pBar->MoveWindow(CRect(rc.left, rc.top, rc.right, rc.bottom - w));
            int y = rc.bottom - w;
            for (const auto& [pWnd, cy] : std::initializer_list<std::pair<CWnd*, int>>{
                     {&m_lasso, w}, {&m_vertOut, w}, {&m_vertFader, 8}, {&m_vertIn, w}})
            {
                pWnd->MoveWindow(CRect(rc.left, y, rc.left + w, y + cy));
                y += cy;
            }
        }
    }
    // Under the keyboard: the controller pane button at the bar's right end.
    if (CScrollBar* pBar = pSplitter->GetSharedScrollBar(SB_HORZ, 2, 0))
    {
        CRect rc;
        pBar->GetWindowRect(&rc);
        pSplitter->ScreenToClient(&rc);
        pBar->MoveWindow(CRect(rc.left, rc.top, rc.right - b, rc.bottom));
        m_controllerPane.MoveWindow(CRect(rc.right - b, rc.top, rc.right, rc.top + b));
    }
    // Under the notes: zoom out, fader and zoom in at the bar's right end.
    if (CScrollBar* pBar = pSplitter->GetSharedScrollBar(SB_HORZ, 2, 1))
    {
        CRect rc;
        pBar->GetWindowRect(&rc);
        pSplitter->ScreenToClient(&rc);
        if (rc.Width() < 2 * b + 8)
        {
            for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_horzOut, &m_horzFader, &m_horzIn})
                pWnd->MoveWindow(&rcNone);
        }
        else
        {
            // With b = 17 and a bar ending at 600, x0 is 600 - 42 = 558: zoom out takes 558 to
            // 575, the fader 575 to 583 and zoom in 583 to 600.
            const int x0 = rc.right - (2 * b + 8);
            pBar->MoveWindow(CRect(rc.left, rc.top, x0, rc.bottom));
            m_horzOut.MoveWindow(CRect(x0, rc.top, x0 + b, rc.top + b));
            m_horzFader.MoveWindow(CRect(x0 + b, rc.top, x0 + b + 8, rc.top + b));
            m_horzIn.MoveWindow(CRect(x0 + b + 8, rc.top, x0 + 2 * b + 8, rc.top + b));
        }
    }
}

// --- Commands --------------------------------------------------------------------------------

BOOL CPianoRollViewFrame::RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The ruler takes snapping and the horizontal zoom, the note pane the durations.
    CWnd* pTarget = nullptr;
    if (nID == ID_RULER_SNAP || nID == ID_RULER_ZOOM_IN || nID == ID_RULER_ZOOM_OUT)
        pTarget = GetTimeRuler();
    else if (nID >= kNoteWholeCmd && nID <= kNoteTripletCmd)
        pTarget = GetNoteView();
    else if (nID >= IDC_PR_CONTROLLER_KIND && nID <= IDC_PR_CONTROLLER_CHANNEL)
        pTarget = GetControllerView();
    // A command its pane does not handle is not lost: it goes on to the frame's own rows below.
    if (pTarget && pTarget->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // A double-click on the Lasso button latches lasso zoom.
    if (nID == ID_PR_LASSO && nCode == kCtrlNotifyDoubleClicked) {
        // A handler info pointer means the framework is asking who would handle the command, so
        // the target is named and nothing is carried out.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = m_pOwner;
            return TRUE;
        }
        // ToggleLasso is called when lasso zoom is off, and skipped when it is on because it would
        // end it. Either way lasso zoom is on afterwards and latched.
        CPianoRollView* pNotes = GetNoteView();
        if (pNotes && !pNotes->IsLassoZoom())
            ToggleLasso();
        m_bLassoLatched = pNotes != nullptr;
        return TRUE;
    }
    // A zoom fader's moves run its command.
    const int nRowCode = nCode == static_cast<int>(kZoomNotifyValue) ? CN_COMMAND : nCode;
    return RouteToCommandRows(CommandRows(), *this, m_pOwner, nID, nRowCode, pExtra, pHandlerInfo);
}

// Each row gives a first and last command id, what to do and, where needed, how to update the
// button or menu item. The lambdas capture nothing, so one static table can serve every piano
// roll, with the frame passed in at each call.
std::span<const CWindowCommand<CPianoRollViewFrame>> CPianoRollViewFrame::CommandRows()
{
    using CFrame = CPianoRollViewFrame;
    const auto selectTool = [](CFrame& frame, UINT nID) { frame.SelectTool(ToolTypeOf(nID)); };
    const auto updateTool = [](CFrame& frame, CCmdUI& cmdUI) {
        // The tools are greyed without an editable current track, yet the check mark still shows
        // which one is chosen.
        cmdUI.Enable(frame.HasEditableCurrentTrack());
        cmdUI.SetCheck(frame.GetToolType() == ToolTypeOf(cmdUI.m_nID));
    };
    const auto enable = [](CFrame&, CCmdUI& cmdUI) { cmdUI.Enable(TRUE); };
    // Shift is read when the command runs and turns it from showing tracks to masking them.
    const auto setEveryTrack = [](CFrame& frame, UINT nID) { frame.SetEveryTrack(nID, IsShiftDown()); };
    static const CWindowCommand<CFrame> s_rows[] = {
        {ID_PR_TOOL_SELECT, ID_PR_TOOL_SELECT, selectTool, updateTool},
        {ID_PR_TOOL_SCRUB, ID_PR_TOOL_LINE, selectTool, updateTool},
        {ID_PR_ZOOM_IN_VERT, ID_PR_ZOOM_IN_VERT,
         [](CFrame& frame, UINT) {
             // Zoom numbers fall as the view gets closer, and 2 is the closest. SetVerticalZoom
             // does not move the fader, so it is brought in line afterwards.
             if (frame.m_nZoom < 3)
                 return;
             frame.SetVerticalZoom(ZoomInVertically(frame.m_nZoom, IsShiftDown()));
             frame.m_vertFader.SetValue(static_cast<float>(frame.m_nZoom), FALSE);
         },
         [](CFrame& frame, CCmdUI& cmdUI) { cmdUI.Enable(frame.m_nZoom > 2); }},
        {ID_PR_ZOOM_OUT_VERT, ID_PR_ZOOM_OUT_VERT,
         [](CFrame& frame, UINT) {
             const CPianoRollView* pNotes = frame.GetNoteView();
             // 12 is the furthest out. The note pane must exist and have a usable row height
             // before zooming out.
             if (frame.m_nZoom > 11 || !pNotes || pNotes->NoteHeight() <= 0)
                 return;
             frame.SetVerticalZoom(ZoomOutVertically(frame.m_nZoom, IsShiftDown()));
             frame.m_vertFader.SetValue(static_cast<float>(frame.m_nZoom), FALSE);
         },
         [](CFrame& frame, CCmdUI& cmdUI) { cmdUI.Enable(frame.m_nZoom < 12); }},
        {ID_PR_VERT_FADER, ID_PR_VERT_FADER,
         [](CFrame& frame, UINT) {
             const int nZoom = ZoomFromFaderValue(frame.m_vertFader.GetValue());
             // Several fader positions can give the same zoom. Skipping those keeps a drag from
             // pushing a history step for each small move.
             if (nZoom != frame.m_nZoom)
                 frame.SetVerticalZoom(nZoom);
         },
         nullptr},
        {kRulerZoomFaderId, kRulerZoomFaderId,
         [](CFrame& frame, UINT) {
             // The horizontal zoom belongs to the ruler and is a whole number, so a fader value of
             // 10.7 sets 10.
             if (CTimeRulerView* pRuler = frame.GetTimeRuler())
                 pRuler->SetZoom(static_cast<int>(frame.m_horzFader.GetValue()));
         },
         nullptr},
        {ID_PR_PICK_TRACKS, ID_PR_PICK_TRACKS, [](CFrame& frame, UINT) { frame.PickTracks(); }, enable},
        {ID_PR_ALL_TRACKS, ID_PR_NO_TRACKS, setEveryTrack, enable},
        {ID_PR_INVERT_TRACKS, ID_PR_INVERT_TRACKS, setEveryTrack, enable},
        {ID_EVENT_PREVIOUS_TRACKS, ID_EVENT_NEXT_TRACKS,
         [](CFrame& frame, UINT nID) { frame.ShiftTracks(nID == ID_EVENT_NEXT_TRACKS ? 1 : -1); }, nullptr},
        {ID_PR_LASSO, ID_PR_LASSO, [](CFrame& frame, UINT) { frame.ToggleLasso(); }, nullptr},
        {ID_PR_TRACK_PANE, ID_PR_TRACK_PANE, [](CFrame& frame, UINT) { frame.ToggleTrackPane(); },
         [](CFrame& frame, CCmdUI& cmdUI) {
             int cx = 0;
             int cxMin = 0;
             // The width of the column is itself the record of whether the track list is shown, as
             // in ToggleTrackPane.
             frame.m_outer.GetColumnInfo(1, cx, cxMin);
             cmdUI.SetCheck(cx > 0);
         }},
        {ID_PR_CONTROLLER_PANE, ID_PR_CONTROLLER_PANE, [](CFrame& frame, UINT) { frame.ToggleControllerPane(); },
         [](CFrame& frame, CCmdUI& cmdUI) {
             int cy = 0;
             int cyMin = 0;
             frame.m_inner.GetRowInfo(2, cy, cyMin);
             cmdUI.SetCheck(cy > 0);
         }},
        {ID_SNAP_PROPERTIES, ID_SNAP_PROPERTIES,
         [](CFrame& frame, UINT) {
             if (CTimeRulerView* pRuler = frame.GetTimeRuler()) {
                 pRuler->GetSnapGrid().EditSettings(-1, -1, pRuler->GetMoveMode(), nullptr);
                 // Snapping is on afterwards, confirmed or not.
                 pRuler->GetSnapGrid().SetEnabled(TRUE);
             }
         },
         nullptr},
    };
    return s_rows;
}

// Climbs from the window to its parents, because with a typed number the focus is in the combo
// box's inner edit field and not in the box itself. Without a box the answer is false.
bool CPianoRollViewFrame::IsInNumberBox(CWnd* pWnd) const
{
    for (; pWnd && m_pNumberBox; pWnd = pWnd->GetParent())
        if (pWnd == m_pNumberBox.get())
            return true;
    return false;
}

BOOL CPianoRollViewFrame::TranslateKeys(MSG* pMsg)
{
    // While the list is dropped down, Enter and Escape are left to the combo box, which uses them
    // to close it.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) &&
        IsInNumberBox(CWnd::GetFocus()) && !m_pNumberBox->GetDroppedState())
    {
        // Enter takes the typed number, Escape gives the box its shown number back.
        if (CControllerView* pValues = GetControllerView())
            pValues->SendMessage(WM_COMMAND, pMsg->wParam == VK_RETURN ? IDOK : IDCANCEL);
        return TRUE;
    }
    if (!m_hAccel || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    CWnd* pFocus = CWnd::GetFocus();
    CPianoRollView* pNotes = GetNoteView();
    // Accelerators run while the note pane has the focus, so keys typed into the number box or
    // used in the track list are not taken for commands.
    if (!pFocus || pFocus != pNotes)
        return FALSE;
    return TranslateAccelerator(m_pOwner->m_hWnd, m_hAccel, pMsg);
}

// --- The view framework -------------------------------------------------------------------

CBaseAppViewFactory* CPianoRollViewFrame::GetFactory()
{
    return &GetPianoRollViewFactory();
}

UINT CPianoRollViewFrame::GetOpenCommandId()
{
    return ID_VIEW_PIANO_ROLL;
}

void CPianoRollViewFrame::RefreshCaption()
{
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->OnUpdateFrameTitle(TRUE);
}

// The document title comes first. The view name and track part follow when there is a current
// track; a list of one names that track, and a longer one gets the text for several.
void CPianoRollViewFrame::GetCaption(CString& strCaption)
{
    CDocument* pDoc = m_pOwner ? m_pOwner->GetActiveDocument() : nullptr;
    strCaption = pDoc ? pDoc->GetTitle() : CString();
    strCaption += " - ";
    CSeq* pSeq = GetSeq();
    CTrack* pTrack = pSeq ? pSeq->GetTrack(m_tracks.GetCurrent()) : nullptr;
    if (!pTrack)
        return;
    strCaption += LoadResString(nullptr, IDS_PR_CAPTION);
    strCaption += " - ";
    if (m_tracks.GetList().size() == 1)
    {
        CString strTrack;
        // Track numbers count from 0 inside and from 1 on screen, so track 2 reads as 3.
        strTrack.Format(LoadResString(nullptr, IDS_PR_ONE_TRACK), m_tracks.GetCurrent() + 1,
                        pTrack->GetName().c_str());
        strCaption += strTrack;
    }
    else
    {
        strCaption += LoadResString(nullptr, IDS_EVENT_SEVERAL_TRACKS);
    }
}

// Kind 0 asks for the current track and any other kind for the whole list. Tracks are added to the
// caller's set without clearing it, and TRUE is returned even when there is no current track to
// add.
BOOL CPianoRollViewFrame::GetTrackSet(int nKind, CTrackSet& tracks)
{
    if (nKind == 0)
    {
        if (m_tracks.GetCurrent() >= 0)
            tracks.insert(m_tracks.GetCurrent());
    }
    else
    {
        tracks.insert(m_tracks.GetList().begin(), m_tracks.GetList().end());
    }
    return TRUE;
}

// Gathers what ApplyState restores. Parts that do not exist are skipped or given a default, such
// as zoom 10 without a ruler, so a state can be made from a frame without its panes.
CPianoRollState CPianoRollViewFrame::MakeState()
{
    CPianoRollState state;
    WINDOWPLACEMENT placement;
    GetFramePlacement(&placement);
    state.SetPlacement(WindowPlacementToBytes(placement).data());
    // Stays 0 when the splitter is missing, which is also the height of a hidden controller row.
    int cy = 0;
    int cyMin = 0;
    if (m_inner.m_hWnd)
        m_inner.GetRowInfo(2, cy, cyMin);
    state.Set(CPianoRollState::kControllerRowHeight, cy);
    CTimeRulerView* pRuler = GetTimeRuler();
    state.Set(CPianoRollState::kHorzZoom, pRuler ? pRuler->GetZoom() : 10);
    state.Set(CPianoRollState::kVertZoom, m_nZoom);
    state.Set(CPianoRollState::kToolType, GetToolType());
    if (CPianoRollView* pNotes = GetNoteView())
        pNotes->SaveViewState(state);
    if (CControllerView* pValues = GetControllerView())
        pValues->SaveSettings(state);
    if (pRuler)
    {
        CSnapGrid& snap = pRuler->GetSnapGrid();
        const bool bOn = snap.IsEnabled() != FALSE;
        state.Set(CPianoRollState::kSnapOn, bOn ? 1 : 0);
        // Snapping that is off is stored as resolution 1. ApplyState relies on this, as it decides
        // from the resolution alone whether to switch snapping on.
        state.Set(CPianoRollState::kSnapResolution, bOn ? snap.GetResolution() : 1);
        state.Set(CPianoRollState::kSnapMode, snap.GetMode());
        // The snap dialog's other two settings: the absolute step and the zero-crossing option.
        state.Set(CPianoRollState::kSnapValue2, bOn ? static_cast<int>(snap.GetAbsStep()) : 1);
        state.Set(CPianoRollState::kSnapValue3, bOn ? snap.GetZeroCrossing() : 0);
        state.Set(CPianoRollState::kSnapMovesToGrid, *pRuler->GetMoveMode());
    }
    int cx = 0;
    int cxMin = 0;
    if (m_outer.m_hWnd)
    {
        m_outer.GetColumnInfo(0, cx, cxMin);
        state.Set(CPianoRollState::kNotesWidth, cx);
        m_outer.GetColumnInfo(1, cx, cxMin);
        state.Set(CPianoRollState::kTrackListWidth, cx);
    }
    state.SetTracks(m_tracks.GetList());
    return state;
}

// The whole state is turned into bytes first and written in one go. A file error is reported as
// FALSE and not passed on; the exception arrives by pointer, so it must be deleted here.
BOOL CPianoRollViewFrame::SaveViewData(CFile* pFile)
{
    const std::vector<BYTE> bytes = MakeState().ToBytes();
    try
    {
        pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    catch (CFileException* pError)
    {
        pError->Delete();
        return FALSE;
    }
    return TRUE;
}

// The chunk is read and parsed completely before ApplyState touches the view, so an unknown id, a
// short read or bad contents leave the piano roll unchanged. Data from a layout keeps the tracks
// already listed.
BOOL CPianoRollViewFrame::LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout)
{
    if (!CPianoRollState::IsKnownGuid(chunkGuid))
        return FALSE;
    std::vector<BYTE> bytes(cbData);
    try
    {
        // An empty chunk skips the read and is left for FromBytes to judge. Fewer bytes than
        // announced count as failure.
        if (cbData && pFile->Read(bytes.data(), cbData) != cbData)
            return FALSE;
    }
    catch (CFileException* pError)
    {
        pError->Delete();
        return FALSE;
    }
    CPianoRollState state;
    if (!state.FromBytes(chunkGuid, bytes.data(), bytes.size()))
        return FALSE;
    return ApplyState(state, bFromLayout);
}

// Order matters: tracks first, then the frame's placement, zooms, tool and pane settings, then the
// splitter sizes, and scrolling last, when the sizes it depends on are settled. FALSE comes back
// when a saved track is missing, before anything has changed.
BOOL CPianoRollViewFrame::ApplyState(const CPianoRollState& state, BOOL bKeepTracks)
{
    CSeq* pSeq = GetSeq();
    if (!bKeepTracks)
    {
        // Every track must exist before anything changes.
        for (int nTrack : state.GetTracks())
            if (!pSeq || !pSeq->GetTrack(nTrack))
                return FALSE;
        m_tracks.Clear();
        for (int nTrack : state.GetTracks())
            m_tracks.Append(nTrack);
        if (!m_tracks.GetList().empty())
            m_tracks.SetCurrent(m_tracks.GetList().front());
        OnCurrentTrackChanged();
    }
    WINDOWPLACEMENT placement;
    // Comes before the splitter sizes are set, because resizing the frame runs DistributeResize,
    // which would alter them.
    if (WindowPlacementFromBytes(state.GetPlacement(), CPianoRollState::kPlacementBytes, placement))
        RestoreFramePlacement(placement);
    CTimeRulerView* pRuler = GetTimeRuler();
    if (pRuler && state.Get(CPianoRollState::kHorzZoom) > 0)
    {
        pRuler->SetZoom(state.Get(CPianoRollState::kHorzZoom));
        // The fader takes the zoom read back from the ruler, so it shows what the ruler made of
        // the saved value.
        m_horzFader.SetValue(static_cast<float>(pRuler->GetZoom()), FALSE);
    }
    const int nZoom = state.Get(CPianoRollState::kVertZoom);
    // Only a zoom listed in kPianoRollZooms is accepted; with any other number the present zoom
    // stays.
    if (std::find(std::begin(kPianoRollZooms), std::end(kPianoRollZooms), nZoom) != std::end(kPianoRollZooms))
    {
        m_nZoom = nZoom;
        m_vertFader.SetValue(static_cast<float>(nZoom), FALSE);
    }
    SelectTool(state.Get(CPianoRollState::kToolType));
    CPianoRollView* pNotes = GetNoteView();
    if (pNotes)
        pNotes->RestoreViewState(state, bKeepTracks != FALSE);
    if (CControllerView* pValues = GetControllerView())
        pValues->ApplySettings(state);
    if (pRuler)
    {
        CSnapGrid& snap = pRuler->GetSnapGrid();
        *pRuler->GetMoveMode() = state.Get(CPianoRollState::kSnapMovesToGrid);
        const int nResolution = state.Get(CPianoRollState::kSnapResolution);
        snap.SetResolution(nResolution);
        // Resolution 1 is what MakeState stores for snapping that is off. Larger values and -1
        // switch it on.
        snap.SetEnabled(nResolution > 1 || nResolution == -1);
        snap.SetMode(state.Get(CPianoRollState::kSnapMode));
        snap.SetAbsStep(state.Get(CPianoRollState::kSnapValue2));
        snap.SetZeroCrossing(state.Get(CPianoRollState::kSnapValue3));
    }
    if (m_inner.m_hWnd)
    {
        int cyNotes = 0;
        int cyMin = 0;
        m_inner.GetRowInfo(1, cyNotes, cyMin);
        const int cyControllers = std::max(0, state.Get(CPianoRollState::kControllerRowHeight));
        m_inner.SetRowInfo(1, std::max(0, cyNotes - cyControllers - 2), cyMin);
        m_inner.SetRowInfo(2, cyControllers, cyMin);
        m_inner.RecalcLayout();
    }
    if (m_outer.m_hWnd)
    {
        const int cxNotes = state.Get(CPianoRollState::kNotesWidth);
        const int cxTracks = state.Get(CPianoRollState::kTrackListWidth);
        // Both widths must be above 0 to be used. Otherwise, as when the list was hidden at
        // saving, the notes take both present columns: 700 + 140 becomes 840 + 0.
        if (cxNotes > 0 && cxTracks > 0)
        {
            m_outer.SetColumnInfo(0, cxNotes, 0);
            m_outer.SetColumnInfo(1, cxTracks, 0);
        }
        else
        {
            int cx0 = 0;
            int cx1 = 0;
            int cxMin = 0;
            m_outer.GetColumnInfo(0, cx0, cxMin);
            m_outer.GetColumnInfo(1, cx1, cxMin);
            m_outer.SetColumnInfo(0, cx0 + cx1, 0);
            m_outer.SetColumnInfo(1, 0, 0);
        }
        m_outer.RecalcLayout();
    }
    // Centres the view on the song's present position; the saved tracks, zoom and pane sizes are
    // in place by now.
    if (pRuler && pSeq)
        pRuler->CenterOnTime(pSeq->GetNowTicks());
    if (pNotes)
    {
        pNotes->ScrollToTopPitch(pNotes->ComputeCenterPitch());
        pNotes->UpdateVerticalScrollBar();
    }
    RefreshPanes();
    RefreshCaption();
    return TRUE;
}

// --- The frame hooks -----------------------------------------------------------------------

namespace {

// While the owner frame's creation runs, its context makes no single view: the panes come from
// the frame part.
class CViewlessCreate
{
public:
    // Swaps in a copy of the creation context whose new view is null and leaves the caller's
    // context untouched. Without a context there is nothing to swap.
    explicit CViewlessCreate(LPCREATESTRUCT lpCreateStruct)
        : m_lpCreateStruct(lpCreateStruct), m_pContext(static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams))
    {
        if (!m_pContext)
            return;
        m_noView = *m_pContext;
        m_noView.m_newView = nullptr;
        lpCreateStruct->lpCreateParams = &m_noView;
    }
    // Puts the original pointer back on every way out, including a failed creation; otherwise the
    // create structure would keep pointing into this destroyed object.
    ~CViewlessCreate() { m_lpCreateStruct->lpCreateParams = m_pContext; }
    // Not copyable: the create structure points at this object's m_noView, and a copy's destructor
    // would put the pointer back too early.
    CViewlessCreate(const CViewlessCreate&) = delete;
    CViewlessCreate& operator=(const CViewlessCreate&) = delete;
    CCreateContext* GetContext() const { return m_pContext; }

private:
    LPCREATESTRUCT m_lpCreateStruct;
    CCreateContext* m_pContext;
    CCreateContext m_noView;
};

}  // namespace

// createBase is the owner frame's own creation step. A return of -1 tells Windows to abandon the
// window, and each failure here returns it.
int CPianoRollViewFrame::CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase)
{
    CCreateContext* pContext = nullptr;
    {
        // The block ends the swap before the bars and panes are made, and they get the original
        // context, from which they take the document.
        const CViewlessCreate viewless(lpCreateStruct);
        pContext = viewless.GetContext();
        if (createBase() == -1)
            return -1;
    }
    if (!CreateBars(pContext) || !CreatePanes(pContext))
        return -1;
    // The frame sized itself before its bars were there: the panes go below the tool bar.
    m_pOwner->RecalcLayout();
    return 0;
}

// --- The view kind -----------------------------------------------------------------------------

CViewKind& GetPianoRollViewFactory()
{
    // Made on the first call and shared from then on. A document may have several piano rolls, and
    // the ids accepted here are the same ones LoadViewData accepts.
    static CViewKind s_kind({.guid = kPianoRollViewGuid,
                             .hostId = kMDIHostId,
                             .pfnNewView = &CPianoRollView::CreateObject,
                             .pfnFrame = &NewFrame<CPianoRollViewMDIFrame>,
                             .pfnFloatingFrame = &NewFrame<CPianoRollViewFloatingFrame>,
                             .nIconId = IDI_PIANO_ROLL,
                             .nNameId = IDS_PIANO_ROLL_NAME,
                             .nHelpId = IDR_PIANO_ROLL,
                             .bOnePerDocument = FALSE,
                             .pfnMatchesGUID = [](REFGUID guid, DWORD) -> BOOL {
                                 return CPianoRollState::IsKnownGuid(guid);
                             }});
    return s_kind;
}

// Null when no view has the focus or the focused one is of another kind, so callers must check.
CPianoRollViewFrame* GetActivePianoRoll()
{
    return dynamic_cast<CPianoRollViewFrame*>(GetFocusedAppView());
}

CString CPianoRollViewFrame::GetReadoutText() const
{
    CPianoRollView* pNotes = GetNoteView();
    return pNotes ? pNotes->GetTipText() : CString();
}
