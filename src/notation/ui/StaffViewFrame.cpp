/*
 * Gives a staff view's window, MDI child or floating, its bars, fields and ruler, and carries
 * values between them and the view. Creation runs in a fixed order: the song is checked, the base
 * window makes the view, and the bars are then filled from that view. Afterwards the fader, the
 * resolution box and the duration field change the view or the project's staff settings, while the
 * Show methods write values back into the fields. The view's state is saved and loaded as one
 * record, to which the frame adds the window placement. The factory at the end describes this kind
 * of view to the framework.
 */
#include "notation/ui/StaffViewFrame.h"

#include <algorithm>
#include <vector>

#include "editing/BaseDocument.h"
#include "foundation/ui/MappedBitmap.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/StaffViewData.h"
#include "notation/ui/StaffTimeRuler.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/resources.h"
#include "platform/base/CFile.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/WindowPlacement.h"
#include "shell/ui/MDIHost.h"
#include "uikit/ui/AppFrame.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/RecordIo.h"
#include "uikit/ui/ToolBarButtonMenu.h"

namespace {

// Places on the bars: the zoom fader, the snap step and the resolution box on the main bar,
// the duration and the position fields on the palette.
constexpr int kFaderIndex = 6;
constexpr int kSnapStepIndex = 11;
constexpr int kResolutionIndex = 16;
constexpr int kDurationIndex = 10;
constexpr int kPositionIndex = 18;
constexpr int kFaderWidth = 60;
// The position field's widest text as the view writes it (time, two blanks, pitch, key number).
constexpr const char* kWidestPosition = "18:08:888  G#8 (127)";

// At least 1, so that widths computed as multiples of it stay positive even when the font metric
// is 0.
int AveCharWidth()
{
    return std::max(1, g_nFontAveCharWidth);
}

// The width of pszText in the dialog font, the font the bars' fields show their text in; a
// field narrower than its text wraps it and shows only its first part.
int TextWidth(CWnd& wnd, const char* pszText)
{
    CClientDC dc(&wnd);
    CFont* pOldFont = dc.SelectObject(&g_fontDialog);
    const int cx = dc.GetTextExtent(pszText, static_cast<int>(std::char_traits<char>::length(pszText))).cx;
    // The shared dialog font must not stay selected in a DC that is about to be released.
    dc.SelectObject(pOldFont);
    return cx;
}

// A control in place of a separator of the bar, vertically centred.
CRect PlaceOnBar(CToolBar& bar, int nIndex, UINT nID, int cx, int cy)
{
    // The item gets its new width first, because GetItemRect must report the place after the
    // widening. The control is then centred on the item: one 20 high on an item 24 high starts 2
    // pixels below the item's top, and one higher than the item starts at its top.
    bar.SetButtonInfo(nIndex, nID, TBBS_SEPARATOR, cx);
    CRect rc;
    bar.GetItemRect(nIndex, &rc);
    const int y = rc.top + std::max(0, (rc.Height() - cy) / 2);
    return CRect(rc.left, y, rc.left + cx, y + cy);
}

// The song of the document being opened, from the frame's creation context.
CSeq* ContextSeq(LPCREATESTRUCT lpCreateStruct)
{
    // While the window is being created there is no view to ask, so the song comes from the
    // creation context. The result is null without a context, or when its document is not a
    // CBaseDocument.
    const auto* pContext = static_cast<const CCreateContext*>(lpCreateStruct->lpCreateParams);
    auto* pDoc = pContext ? dynamic_cast<CBaseDocument*>(pContext->m_pCurrentDoc) : nullptr;
    return pDoc ? pDoc->GetSeq() : nullptr;
}

// The layout cannot hold the song's meters: the message, and no view opens.
bool RefusesSong(LPCREATESTRUCT lpCreateStruct)
{
    CSeq* pSeq = ContextSeq(lpCreateStruct);
    // Without a song there is nothing to measure, and creation goes on.
    if (!pSeq || !HasMeterTooLongForStaff(*pSeq))
        return false;
    AfxMessageBox(IDS_STAFF_METER_TOO_LONG);
    return true;
}

}  // namespace

// --- Bars and fields ------------------------------------------------------------------------

void CNonFloatingToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // HitTest is negative off the buttons. In MFC a press there starts dragging the bar, so it is
    // dropped here and the bar stays docked.
    if (HitTest(point) >= 0)
        CToolBar::OnLButtonDown(nFlags, point);
}

// In MFC a double click off the buttons switches a bar between docked and floating, so it is
// dropped like the single press.
void CNonFloatingToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (HitTest(point) >= 0)
        CToolBar::OnLButtonDblClk(nFlags, point);
}

// A right click on the snap button opens the snap settings just below it; other clicks take the
// normal way. The test for a negative nSnap is needed because HitTest also gives a negative value
// off the buttons, and the two could otherwise compare equal.
void CStaffMainBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    const int nSnap = CommandToIndex(ID_STAFF_SNAP);
    CStaffView* pView = m_frame.GetStaffView();
    if (nSnap < 0 || HitTest(point) != nSnap || !pView) {
        CNonFloatingToolBar::OnRButtonUp(nFlags, point);
        return;
    }
    CRect rc;
    GetItemRect(nSnap, &rc);
    // ToggleSnap takes its point in screen coordinates, while GetItemRect answers in those of the
    // bar.
    ClientToScreen(&rc);
    const POINT at{rc.left, rc.bottom};
    pView->ToggleSnap(true, &at);
}

BOOL CResolutionComboBox::CreateBox(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, rect, pParentWnd, nID))
        return FALSE;
    // The item's index is the resolution shift itself, 0 to 3, which ShowResolution and
    // OnResolutionChosen rely on. The box is not sorted, so the four pictures must have
    // consecutive ids in that order. The strings stay empty because DrawItem finds the picture
    // through the item data.
    for (UINT nBitmap = IDB_STAFF_NOTE04; nBitmap < IDB_STAFF_NOTE04 + 4; ++nBitmap)
        SetItemData(AddString(""), nBitmap);
    return TRUE;
}

void CResolutionComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // Windows passes the item -1 when there is nothing to draw, such as a box without a selection;
    // it has no item data to load a picture from.
    if (lpDrawItemStruct->CtlID != IDC_STAFF_RESOLUTION || lpDrawItemStruct->itemID == static_cast<UINT>(-1))
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rc(lpDrawItemStruct->rcItem);
    const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // The picture's black takes the text colour, its silver the background.
    const int nText = bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
    const int nBack = bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
    CBitmap bitmap;
    // When the picture cannot be loaded, Attach fails and the item shows only its background.
    // Otherwise the CBitmap owns the handle and deletes it at the end of the call.
    if (bitmap.Attach(LoadMappedBitmap(nullptr, static_cast<UINT>(lpDrawItemStruct->itemData), FALSE, nText,
                                       COLOR_BTNSHADOW, nBack, nBack))) {
        BITMAP info{};
        bitmap.GetBitmap(&info);
        CDC memDC;
        memDC.CreateCompatibleDC(pDC);
        CBitmap* pOld = memDC.SelectObject(&bitmap);
        // Centred in the item: a picture 16 wide in an item 40 wide starts 12 pixels from the
        // left.
        pDC->BitBlt(rc.left + (rc.Width() - info.bmWidth) / 2, rc.top + (rc.Height() - info.bmHeight) / 2,
                    info.bmWidth, info.bmHeight, &memDC, 0, 0, SRCCOPY);
        memDC.SelectObject(pOld);
    }
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rc);
}

// Windows asks for the size of a fixed owner-drawn box while the box is being created, before
// CreateBox has added an item. The picture therefore comes from a constant id and not from item
// data. If it cannot be loaded, the size Windows proposed stays.
void CResolutionComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Every item as large as the thirty-second note's picture.
    CBitmap bitmap;
    BITMAP info{};
    if (!bitmap.Attach(LoadMappedBitmap(nullptr, IDB_STAFF_NOTE04 + 3, FALSE, COLOR_WINDOWTEXT, COLOR_BTNSHADOW,
                                        COLOR_WINDOW, COLOR_WINDOW)) ||
        !bitmap.GetBitmap(&info))
        return;
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(info.bmWidth);
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(info.bmHeight);
}

CDurationEdit::CDurationEdit(CProperty* pProp, CStaffViewFrame& frame) : CPropEditCtrl(pProp, FALSE), m_frame(frame) {}

CSeq* CDurationEdit::GetContextSeq() const
{
    return m_frame.GetSeq();
}

// The flag must be set before the focus moves: moving it runs OnKillFocus at once, and the frame
// then decides whether to take the text.
void CDurationEdit::Leave(bool bAccept)
{
    m_bAccepted = bAccept;
    m_frame.FocusView();
}

void CDurationEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    int nStart = 0;
    int nEnd = 0;
    // Left and Right leave the field only when the caret already stands at that end with nothing
    // selected. In "1:000", Right leaves with the caret at 5; with the whole text selected (0 to
    // 5) the key goes to the edit control, which drops the selection.
    GetSel(nStart, nEnd);
    CString strText;
    GetWindowText(strText);
    switch (nChar) {
    case VK_RETURN:
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
        Leave(true);
        return;
    case VK_ESCAPE:
        Leave(false);
        return;
    case VK_LEFT:
        if (nStart == 0 && nEnd == 0) {
            Leave(true);
            return;
        }
        break;
    case VK_RIGHT:
        if (nStart == strText.GetLength() && nEnd == nStart) {
            Leave(true);
            return;
        }
        break;
    default:
        break;
    }
    CPropEditCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDurationEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The leaving keys' characters are not typed.
    if (nChar == '\t' || nChar == '\n' || nChar == '\r' || nChar == ' ' || nChar == 0x1B)
        return;
    // A blank is dropped above too, although OnKeyDown does not treat it as a leaving key.
    CPropEditCtrl::OnChar(nChar, nRepCnt, nFlags);
}

void CDurationEdit::OnSetFocus(CWnd* pOldWnd)
{
    CPropEditCtrl::OnSetFocus(pOldWnd);
    // A later loss of the focus by a click takes the text; Esc is the way to cancel.
    m_bAccepted = true;
    m_frame.OnDurationFocus(true);
}

void CDurationEdit::OnKillFocus(CWnd* pNewWnd)
{
    // The base class finishes first, since the frame then reads the field's text and writes it
    // anew.
    CPropEditCtrl::OnKillFocus(pNewWnd);
    m_frame.OnDurationFocus(false);
}

// --- The frame part --------------------------------------------------------------------------

CStaffViewFrame::CStaffViewFrame(CFrameWnd& owner)
    : CAppView(ID_VIEW_STAFF), m_pOwner(&owner), m_durationField(&m_duration, *this),
      m_zoomFader(static_cast<float>(CStaffView::kMinPointSize), static_cast<float>(CStaffView::kMaxPointSize),
                  static_cast<float>(CStaffView::kMinPointSize), static_cast<float>(CStaffView::kMaxPointSize),
                  static_cast<float>(CStaffDoc::kDefaultPointSize), static_cast<float>(CStaffDoc::kDefaultPointSize),
                  FALSE, TRUE, "Zoom", "", TRUE, kNoColor, GetSysColor(COLOR_BTNSHADOW), FALSE, FALSE, FALSE, TRUE,
                  0.0f, 4, TRUE, GetSysColor(COLOR_BTNTEXT), FALSE)
{
    // The count comes first, as the marks are then set by index. They label the two ends of the
    // range, the smallest and the largest point size.
    m_zoomFader.SetMarkCount(2);
    m_zoomFader.SetMark(0, "Out", m_zoomFader.GetMin(), 0);
    m_zoomFader.SetMark(1, "In", m_zoomFader.GetMax(), 0);
}

CStaffViewFrame::~CStaffViewFrame() = default;

CSeq* CStaffViewFrame::GetSeq() const
{
    // CreateBars sets m_pView. Until then the song is that of the owner window's active document,
    // or null when there is none.
    if (m_pView)
        return m_pView->GetSeq();
    auto* pDoc = m_pOwner ? dynamic_cast<CBaseDocument*>(m_pOwner->GetActiveDocument()) : nullptr;
    return pDoc ? pDoc->GetSeq() : nullptr;
}

// Builds the bars with their controls, docks them and adds the ruler. FALSE at any step makes
// CreateFrame return -1, which ends the creation of the window. The view is looked up first
// because the zoom, the resolution, the duration and the ruler all take their start from it.
BOOL CStaffViewFrame::CreateBars()
{
    m_pView = dynamic_cast<CStaffView*>(m_pOwner->GetDlgItem(AFX_IDW_PANE_FIRST));
    if (!m_pView)
        return FALSE;
    // The frame has to allow docking before a bar can be docked to it.
    m_pOwner->EnableDocking(CBRS_ALIGN_ANY);
    m_hAccel = LoadAccelerators(IDR_STAFF_VIEW);
    if (!m_mainBar.CreateEx(m_pOwner, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
        !m_mainBar.LoadToolBar(IDR_STAFF_VIEW))
        return FALSE;
    // With this style a drop-down button gets an arrow of its own; pressing it sends a
    // notification, which OnBarNotify answers with the tracks menu.
    m_mainBar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    const int nPick = m_mainBar.CommandToIndex(ID_STAFF_PICK_TRACKS);
    m_mainBar.SetButtonStyle(nPick, m_mainBar.GetButtonStyle(nPick) | TBBS_DROPDOWN);
    CRect rcButton;
    m_mainBar.GetItemRect(0, &rcButton);
    const int cyField = rcButton.Height();
    if (!m_zoomFader.Create(nullptr, "", WS_CHILD | WS_VISIBLE,
                            PlaceOnBar(m_mainBar, kFaderIndex, IDC_STAFF_ZOOM_FADER, kFaderWidth, cyField), &m_mainBar,
                            IDC_STAFF_ZOOM_FADER) ||
        !m_snapStepField.Create("0:000", WS_CHILD | WS_VISIBLE | SS_CENTER,
                                PlaceOnBar(m_mainBar, kSnapStepIndex, IDC_STAFF_SNAP_STEP, TextWidth(m_mainBar, "0:000"), cyField),
                                &m_mainBar, IDC_STAFF_SNAP_STEP))
        return FALSE;
    m_snapStepField.SetFont(&g_fontDialog);
    // The fader is a child of the bar, but its value is handled in RouteCommand, so the frame
    // window is made its owner.
    m_zoomFader.SetOwner(m_pOwner);
    m_zoomFader.SetValue(static_cast<float>(m_pView->GetPointSize()), FALSE);
    CRect rcBox = PlaceOnBar(m_mainBar, kResolutionIndex, IDC_STAFF_RESOLUTION, 6 * AveCharWidth(), cyField);
    // The height given to a drop-down box at creation includes its opened list. With fields 22
    // high the rectangle becomes 132 high, while the closed box keeps its own height.
    rcBox.bottom = rcBox.top + 6 * cyField;
    if (!m_resolutionBox.CreateBox(rcBox, &m_mainBar, IDC_STAFF_RESOLUTION))
        return FALSE;
    ShowResolution();
    if (!CreatePalette())
        return FALSE;
    m_mainBar.EnableDocking(CBRS_ALIGN_TOP);
    m_paletteBar.EnableDocking(CBRS_ALIGN_TOP);
    m_pOwner->DockControlBar(&m_mainBar, AFX_IDW_DOCKBAR_TOP);
    // The palette's place is computed from the main bar's, so the main bar must be docked by now.
    PlacePaletteBar();
    m_pRuler = std::make_unique<CStaffTimeRulerWnd>(*m_pView);
    if (!m_pRuler->CreateRuler(m_pOwner, IDW_STAFF_TIME_RULER))
        return FALSE;
    m_pOwner->RecalcLayout();
    // Only after the layout has made room for the bars and the ruler does the view have the height
    // its scroll range depends on.
    m_pView->ScrollRows(SB_TOP, 0);
    return TRUE;
}

// Makes the second bar with the duration and position fields. It has an id of its own because the
// main bar keeps the default toolbar id, and a frame tells its bars apart by id.
BOOL CStaffViewFrame::CreatePalette()
{
    if (!m_paletteBar.CreateEx(m_pOwner, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                               CRect(0, 0, 0, 0), IDW_STAFF_PALETTE_BAR) ||
        !m_paletteBar.LoadToolBar(IDR_STAFF_PALETTE))
        return FALSE;
    CRect rcButton;
    m_paletteBar.GetItemRect(0, &rcButton);
    const int cyField = rcButton.Height();
    // An edit control needs more room than its bare text: with a text 30 wide and characters 6
    // wide on average, the field is 38 wide.
    const int cxDuration = TextWidth(m_paletteBar, "0:000") + AveCharWidth() + 2;
    if (!m_durationField.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_CENTER,
                                PlaceOnBar(m_paletteBar, kDurationIndex, IDC_STAFF_DURATION, cxDuration, cyField),
                                &m_paletteBar, IDC_STAFF_DURATION) ||
        !m_positionField.Create("18:888 G#8 (88)", WS_CHILD | WS_VISIBLE,
                                PlaceOnBar(m_paletteBar, kPositionIndex, IDC_STAFF_POSITION,
                                           TextWidth(m_paletteBar, kWidestPosition), cyField),
                                &m_paletteBar, IDC_STAFF_POSITION))
        return FALSE;
    m_durationField.SetFont(&g_fontDialog);
    m_positionField.SetFont(&g_fontDialog);
    ShowDuration(m_pView->GetInsertDuration());
    return TRUE;
}

// Puts the palette right of the main bar, or on the next row when it does not fit. It runs at
// creation and after each resize except minimizing, so the palette moves back up once the window
// is wide enough.
void CStaffViewFrame::PlacePaletteBar()
{
    if (!m_paletteBar.m_hWnd || !m_mainBar.m_hWnd)
        return;
    // Brings the main bar's rectangle up to date before anything is measured from it.
    m_pOwner->RecalcLayout();
    CRect rcMain;
    m_mainBar.GetWindowRect(&rcMain);
    const CSize size = m_paletteBar.CalcFixedLayout(FALSE, TRUE);
    CRect rcClient;
    m_pOwner->GetClientRect(&rcClient);
    m_pOwner->ClientToScreen(&rcClient);
    // All rectangles are in screen coordinates. The wanted place overlaps the main bar by 2
    // pixels. Example with the client area from 0 to 600, the main bar ending at 400 and a palette
    // 300 wide: 398 to 698 is too far right, so it becomes 2 to 302, one row down.
    CRect rcWanted(rcMain.right - 2, rcMain.top, rcMain.right - 2 + size.cx, rcMain.top + size.cy);
    // Too wide: at x = 2 on a row of its own below the main bar's.
    if (rcWanted.right > rcClient.right)
        rcWanted.OffsetRect(rcClient.left + 2 - rcWanted.left, std::max(size.cy - 2, rcMain.Height()));
    CRect rcNow;
    m_paletteBar.GetWindowRect(&rcNow);
    // A resize mostly leaves the palette where it belongs; docking it again would only cost
    // another layout.
    if (rcNow == rcWanted && m_paletteBar.GetDockBarID() == AFX_IDW_DOCKBAR_TOP)
        return;
    m_pOwner->DockControlBar(&m_paletteBar, AFX_IDW_DOCKBAR_TOP, &rcWanted);
    m_pOwner->RecalcLayout();
}

// Leaves the field alone while the user types in it, and when it already shows this value.
// WriteDuration below writes in either case.
void CStaffViewFrame::ShowDuration(int nTicks)
{
    if (nTicks != m_nShownDuration && CWnd::GetFocus() != &m_durationField)
        WriteDuration(nTicks);
}

void CStaffViewFrame::WriteDuration(int nTicks)
{
    if (!m_durationField.m_hWnd)
        return;
    m_nShownDuration = nTicks;
    m_duration.Set(nTicks);
    CString strText;
    m_duration.Format(strText, GetSeq());
    m_durationField.SetWindowText(strText);
    m_durationField.Invalidate();
}

void CStaffViewFrame::ShowSnapStep(int nTicks)
{
    if (!m_snapStepField.m_hWnd)
        return;
    CString strText;
    // A step of 0 means that snap is off and leaves the field blank. Equal text is not written
    // again, which spares a repaint.
    if (nTicks > 0) {
        CPropDur step(nTicks);
        step.Format(strText, GetSeq());
    }
    CString strOld;
    m_snapStepField.GetWindowText(strOld);
    if (strOld == strText)
        return;
    m_snapStepField.SetWindowText(strText);
    m_snapStepField.Invalidate();
}

void CStaffViewFrame::ShowPosition(const char* pszText)
{
    if (!m_positionField.m_hWnd)
        return;
    m_positionField.SetWindowText(pszText);
    m_positionField.Invalidate();
}

CString CStaffViewFrame::GetReadoutText() const
{
    CString strText;
    if (m_positionField.m_hWnd)
        m_positionField.GetWindowText(strText);
    return strText;
}

void CStaffViewFrame::ShowResolution()
{
    CStaffDoc* pStaffDoc = m_pView ? m_pView->GetStaffDoc() : nullptr;
    // SetCurSel sends no CBN_SELCHANGE, so showing the setting does not come back as a user's
    // choice through OnResolutionChosen.
    if (m_resolutionBox.m_hWnd && pStaffDoc && m_resolutionBox.GetCurSel() != pStaffDoc->m_nResolutionShift)
        m_resolutionBox.SetCurSel(pStaffDoc->m_nResolutionShift);
}

void CStaffViewFrame::OnResolutionChosen()
{
    CStaffDoc* pStaffDoc = m_pView ? m_pView->GetStaffDoc() : nullptr;
    const int nChosen = m_resolutionBox.GetCurSel();
    // A negative index means that nothing is selected. Choosing the current resolution again
    // neither saves nor lays out anything.
    if (!pStaffDoc || nChosen < 0 || nChosen == pStaffDoc->m_nResolutionShift)
        return;
    // The setting is stored before the message is posted, so a view that handles it reads the new
    // resolution. The message goes to every staff view, this one included.
    pStaffDoc->SetResolution(nChosen);
    pStaffDoc->SaveSettings();
    PostToStaffViews(WM_STAFF_RESOLUTION_CHANGED, 0, 0);
}

void CStaffViewFrame::FocusView()
{
    if (m_pView && m_pView->m_hWnd)
        m_pView->SetFocus();
}

void CStaffViewFrame::OnDurationFocus(bool bGained)
{
    // While the field has the focus, TranslateKeys lets all keys through, so that typing in it
    // does not set off the view's commands.
    m_bKeysPutAside = bGained;
    if (bGained || !m_pView)
        return;
    CString strText;
    m_durationField.GetWindowText(strText);
    CPropDur parsed(m_pView->GetInsertDuration());
    // After Esc, or when the text cannot be parsed, the view keeps its duration.
    if (m_durationField.IsAccepted() && parsed.Parse(strText.c_str(), GetSeq())) {
        m_duration.Set(parsed.Get());
        m_pView->SetInsertDuration(parsed.Get());
    }
    // The field shows the view's duration, taken or kept.
    WriteDuration(m_pView->GetInsertDuration());
}

void CStaffViewFrame::RetitleFrame()
{
    if (m_pOwner && m_pOwner->m_hWnd)
        m_pOwner->OnUpdateFrameTitle(TRUE);
}

// Handles the notifications of the controls on the bars. TRUE ends the routing; FALSE lets the
// owner window pass the command on.
BOOL CStaffViewFrame::RouteCommand(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // These calls only ask who handles a command or what state it has; nothing may be carried out
    // for them.
    if (pHandlerInfo || nCode == CN_UPDATE_COMMAND_UI)
        return FALSE;
    if (nID == IDC_STAFF_ZOOM_FADER && nCode == static_cast<int>(kZoomNotifyValue)) {
        // The fader's value is cut to whole points, so 26.9 becomes 26.
        if (m_pView)
            m_pView->SetPointSize(static_cast<int>(m_zoomFader.GetValue()));
        return TRUE;
    }
    if (nID == IDC_STAFF_RESOLUTION && nCode == CBN_SELCHANGE) {
        OnResolutionChosen();
        return TRUE;
    }
    if (nID == IDC_STAFF_RESOLUTION && nCode == CBN_CLOSEUP) {
        // Once the list closes, the keys go back to the view. If the list closed because the user
        // clicked into another window, the focus is already there and must not be taken away.
        if (CWnd::GetFocus() == &m_resolutionBox)
            FocusView();
        return TRUE;
    }
    return FALSE;
}

// TRUE means the key became a command for the owner window and must not be dispatched again.
// Messages outside the keyboard range are not looked up.
BOOL CStaffViewFrame::TranslateKeys(MSG* pMsg)
{
    if (!m_hAccel || m_bKeysPutAside || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    return TranslateAccelerator(m_pOwner->m_hWnd, m_hAccel, pMsg);
}

BOOL CStaffViewFrame::OnBarNotify(LPARAM lParam, LRESULT* pResult)
{
    return ShowToolBarButtonMenu(lParam, ID_STAFF_PICK_TRACKS, IDR_STAFF_TRACKS_MENU, m_pView ? m_pOwner : nullptr,
                                 pResult);
}

// --- The view framework ----------------------------------------------------------------------

CBaseAppViewFactory* CStaffViewFrame::GetFactory()
{
    return &GetStaffViewFactory();
}

UINT CStaffViewFrame::GetOpenCommandId()
{
    return ID_VIEW_STAFF;
}

void CStaffViewFrame::GetCaption(CString& strCaption)
{
    CDocument* pDoc = m_pOwner ? m_pOwner->GetActiveDocument() : nullptr;
    CString strTracks;
    CSeq* pSeq = GetSeq();
    // The track is named only when exactly one is shown and the song still has it; otherwise the
    // general text is used.
    CTrack* pTrack = m_pView && m_pView->GetShownTracks().size() == 1 && pSeq
                         ? pSeq->GetTrack(m_pView->GetShownTracks().front())
                         : nullptr;
    // Track numbers count from 0 and are shown from 1. The resource text must take a number and
    // then a string, in that order.
    if (pTrack)
        strTracks.Format(LoadResString(nullptr, IDS_STAFF_ONE_TRACK), pTrack->GetNumber() + 1,
                         pTrack->GetName().c_str());
    else
        strTracks = LoadResString(nullptr, IDS_STAFF_SEVERAL_TRACKS);
    strCaption.Format("%s - %s - %s", pDoc ? pDoc->GetTitle().c_str() : "",
                      LoadResString(nullptr, IDS_STAFF_CAPTION), strTracks.c_str());
}

// Kind 0 asks for a single track and gets the lowest one shown, since the view keeps its tracks in
// ascending order; any other kind gets them all. With tracks 2, 5 and 7 shown, kind 0 adds only 2.
// Without a view the set is left as it came.
BOOL CStaffViewFrame::GetTrackSet(int nKind, CTrackSet& tracks)
{
    if (!m_pView)
        return TRUE;
    for (int nTrack : m_pView->GetShownTracks()) {
        tracks.insert(nTrack);
        if (nKind == 0)
            break;
    }
    return TRUE;
}

BOOL CStaffViewFrame::SaveViewData(CFile* pFile)
{
    if (!m_pView)
        return FALSE;
    CStaffViewData data = m_pView->MakeViewData();
    WINDOWPLACEMENT placement;
    GetFramePlacement(&placement);
    // The view fills in everything but the placement, which belongs to the frame window and has to
    // be added before the record is formatted.
    data.placement = WindowPlacementToBytes(placement);
    const std::vector<BYTE> bytes = FormatStaffViewData(data);
    return TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size())) ? TRUE : FALSE;
}

// Reads a record as SaveViewData writes it. The chunk's GUID must be one of the staff view's and
// is also passed to the parser along with the bytes.
BOOL CStaffViewFrame::LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL bFromLayout)
{
    if (!m_pView || !IsStaffViewGuid(chunkGuid))
        return FALSE;
    std::vector<BYTE> bytes(cbData);
    CStaffViewData data;
    if (!ReadRecordBytes(pFile, bytes.data(), cbData) ||
        !ParseStaffViewData(chunkGuid, bytes.data(), bytes.size(), data))
        return FALSE;
    WINDOWPLACEMENT placement;
    // A placement that cannot be decoded is skipped, and the rest of the record still applies.
    if (WindowPlacementFromBytes(data.placement.data(), data.placement.size(), placement))
        RestoreFramePlacement(placement);
    if (!m_pView->ApplyViewData(data, bFromLayout))
        return FALSE;
    // The record may have brought another point size, which the fader has to follow.
    m_zoomFader.SetValue(static_cast<float>(m_pView->GetPointSize()), FALSE);
    return TRUE;
}

// The order matters: a refused song stops here before the base class creates anything, and
// CreateBars needs the view that createBase makes. A result of -1 tells Windows to give up the
// window.
int CStaffViewFrame::CreateFrame(LPCREATESTRUCT lpCreateStruct, const std::function<int()>& createBase)
{
    if (RefusesSong(lpCreateStruct) || createBase() == -1)
        return -1;
    return CreateBars() ? 0 : -1;
}

void CStaffViewFrame::SizeFrame(UINT nType, int, int, const std::function<void()>& sizeBase)
{
    // The base class lays out the frame first, and the palette is then placed by the new client
    // width. A minimized window has no width to go by.
    sizeBase();
    if (nType != SIZE_MINIMIZED)
        PlacePaletteBar();
}

// --- The view kind -----------------------------------------------------------------------------

CStaffViewFactory::CStaffViewFactory()
    : CViewKind({.guid = kStaffViewGuid,
                 .hostId = kMDIHostId,
                 .pfnNewView = &CStaffView::CreateObject,
                 .pfnFrame = &NewFrame<CStaffViewMDIFrame>,
                 .pfnFloatingFrame = &NewFrame<CStaffViewFloatingFrame>,
                 .nIconId = IDI_STAFF_VIEW,
                 .nNameId = IDS_STAFF_VIEW_NAME,
                 .nHelpId = IDR_STAFF_VIEW,
                 .bOnePerDocument = FALSE,
                 .pfnMatchesGUID = [](REFGUID guid, DWORD) -> BOOL { return IsStaffViewGuid(guid); }})
{
}

BOOL CStaffViewFactory::Initialize()
{
    // Both heights follow the dialog font, with a line counted as at least 8 pixels. A line of 16
    // gives 24 and 20; one of 13 gives 19 and 16, as the divisions round down.
    const int h = std::max(8, g_nFontLineHeight);
    m_nTimeArea = 3 * h / 2;
    m_nMarkerStrip = 5 * h / 4;
    return TRUE;
}

CStaffViewFactory& GetStaffViewFactory()
{
    // Made on the first call and kept until the program ends, so the heights set by Initialize are
    // the same for all who ask through this function.
    static CStaffViewFactory s_factory;
    return s_factory;
}
