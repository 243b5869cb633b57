/*
 * Puts tool bar controls around the loop view: edits for beats, tempo and pitch, a key list and
 * two slicing sliders. UpdateControls copies the clip's values into the controls, and the handlers
 * send what the user enters back through the view's Apply operations. The m_nLast and m_dLast
 * members hold the values last shown or chosen; they restore a refused entry and supply the other
 * half of a paired setting. The bars need their slots reserved before the controls are created,
 * because each control takes its rectangle from its slot.
 */
#include "views/ui/LoopConstrViewFrame.h"

#include <cstdlib>
#include <iterator>

#include "foundation/ResString.h"
#include "model/Stream.h"
#include "model/StreamLoopRemix.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "uikit/ui/BaseApp.h"
#include "views/LoopConstrRules.h"
#include "views/ui/LoopConstrView.h"

namespace {

// The position in this table is the key number stored in the remix: 0 is A, 3 is C, 11 is G#. The
// list box is filled in the same order without sorting, so its selection index can be used as the
// key directly.
constexpr const char* kKeyNames[] = {"A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};

// The labels: their ids, slots on the property bar (the slicing bar's two after), texts.
struct CLoopLabel
{
    UINT nID;
    int nSlot;
    bool bSlicing;
    UINT nTextId;
    // The slot's width is fixed once while the text may change later, so a slider label is
    // measured with this text rather than the one it starts with.
    UINT nSizingId;   // the longest text the label shows
};
constexpr UINT IDS_LOOP_BEATS_LABEL = 18325;
constexpr UINT IDS_LOOP_BPM_LABEL = 18326;
constexpr UINT IDS_LOOP_KEY_LABEL = 18327;
constexpr UINT IDS_LOOP_PITCH_LABEL = 18328;
constexpr UINT IDS_LOOP_NO_SLICES = 17443;
constexpr UINT IDS_LOOP_QUARTER_SLICES = 17444;
constexpr UINT IDS_LOOP_DETECTION_NONE = 17445;
constexpr UINT IDS_LOOP_DETECTION_FULL = 17446;
constexpr UINT IDS_LOOP_DETECTION = 17453;
// The order matters: m_labels uses the same indices, and UpdateSliderLabel writes to entries 4 and
// 5 by number. A row inserted before the slicing rows would send the slider texts to the wrong
// labels.
constexpr CLoopLabel kLabels[] = {
    {33596, 1, false, IDS_LOOP_BEATS_LABEL, IDS_LOOP_BEATS_LABEL},
    {33597, 5, false, IDS_LOOP_BPM_LABEL, IDS_LOOP_BPM_LABEL},
    {33598, 9, false, IDS_LOOP_KEY_LABEL, IDS_LOOP_KEY_LABEL},
    {33599, 11, false, IDS_LOOP_PITCH_LABEL, IDS_LOOP_PITCH_LABEL},
    {IDC_LOOP_SLICES_LABEL, 4, true, IDS_LOOP_NO_SLICES, IDS_LOOP_QUARTER_SLICES},
    {IDC_LOOP_TRANSIENTS_LABEL, 6, true, IDS_LOOP_DETECTION_NONE, IDS_LOOP_DETECTION_FULL},
};

// Measures on a screen device context, since the labels have no windows yet when the slots are
// sized. The old font goes back in before the context is destroyed.
int TextWidth(UINT nTextId)
{
    CClientDC dc(nullptr);
    CFont* pOld = dc.SelectObject(&g_fontDialog);
    const int cx = dc.GetTextExtent(CString(LoadResString(nullptr, nTextId))).cx;
    dc.SelectObject(pOld);
    return cx;
}

} // namespace

// --- the controls ------------------------------------------------------------------------------

void CLCVToolBar::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    // The framework passes the sending control as a CScrollBar pointer even when it is a slider,
    // so the pointer is first taken back to CWnd and its real class tested.
    if (auto* pSlider = dynamic_cast<CSliderCtrl*>(reinterpret_cast<CWnd*>(pScrollBar)))
        m_frame.OnSliderMoved(pSlider);
}

// Nothing is committed here directly: losing the focus makes the edit send EN_KILLFOCUS, which
// OnControlCommand turns into CommitEdit.
void CToolbarEdit::EndEdit()
{
    m_focusTarget.SetFocus();
}

void CToolbarEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A character that ends the edit is not passed on, so it never reaches the text.
    if (IsToolbarEditCharEnd(nChar)) {
        EndEdit();
        return;
    }
    CPropEditCtrl::OnChar(nChar, nRepCnt, nFlags);
}

void CToolbarEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The selection and text length are part of the decision, so they are read before the base
    // class can change them by handling the key.
    int nStart = 0;
    int nEnd = 0;
    GetSel(nStart, nEnd);
    if (IsToolbarEditKeyEnd(nChar, nStart, nEnd, GetWindowTextLength())) {
        EndEdit();
        return;
    }
    CPropEditCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

// The base class finishes the drag first; then the release turns the previewed setting into a
// command.
void CToolBarSlider::OnLButtonUp(UINT nFlags, CPoint point)
{
    CSliderCtrl::OnLButtonUp(nFlags, point);
    m_frame.OnSliderReleased();
}

// --- the frame part ----------------------------------------------------------------------------

CLoopConstrViewFrame::CLoopConstrViewFrame(CFrameWnd& frame) : m_frame(frame) {}

CLoopConstrViewFrame::~CLoopConstrViewFrame() = default;

// Looks the view up afresh at each call instead of keeping a pointer. The result is null when the
// first pane is absent or of another class, so callers must test it.
CLoopConstrView* CLoopConstrViewFrame::GetView() const
{
    return dynamic_cast<CLoopConstrView*>(m_frame.GetDlgItem(AFX_IDW_PANE_FIRST));
}

// Turns bar buttons into separators, for which the last argument is a width in pixels, leaving
// gaps for the controls. With an average character width of 6, the beats edit gets 42 pixels and
// the tempo edit 66. It must run after the bars are loaded and before PlaceOf is asked for these
// ids.
void CLoopConstrViewFrame::ReserveSlots()
{
    const int a = g_nFontAveCharWidth;
    const struct
    {
        bool bSlicing;
        int nSlot;
        UINT nID;
        int nWidth;
    } kControls[] = {
        {false, 2, IDC_LOOP_BEATS, 7 * a},    {false, 6, IDC_LOOP_TEMPO, 11 * a},  {false, 10, IDC_LOOP_KEY_NOTE, 10 * a},
        {false, 12, IDC_LOOP_COARSE, 7 * a},  {false, 13, IDC_LOOP_FINE, 11 * a},  {true, 5, IDC_LOOP_SLICES, 25 * a},
        {true, 7, IDC_LOOP_TRANSIENTS, 25 * a},
    };
    for (const auto& control : kControls)
        (control.bSlicing ? m_slicingBar : m_propertyBar).SetButtonInfo(control.nSlot, control.nID, TBBS_SEPARATOR, control.nWidth);
    for (const CLoopLabel& label : kLabels)
        (label.bSlicing ? m_slicingBar : m_propertyBar)
            .SetButtonInfo(label.nSlot, label.nID, TBBS_SEPARATOR, TextWidth(label.nSizingId) + 4);
}

// Finds the slot by the id ReserveSlots gave it. The rectangle is in the bar's own coordinates, as
// a child window of the bar needs.
CRect CLoopConstrViewFrame::PlaceOf(CToolBar& bar, UINT nID)
{
    CRect rc;
    bar.GetItemRect(bar.CommandToIndex(nID), &rc);
    return rc;
}

int CLoopConstrViewFrame::CreateFrame(LPCREATESTRUCT, const std::function<int()>& createBase)
{
    // A result of -1 at any stage makes the creation of the frame window fail.
    if (createBase() == -1)
        return -1;
    m_hAccel = LoadAccelerators(IDR_LOOP_PROPERTIES);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
    if (!m_propertyBar.CreateEx(&m_frame, TBSTYLE_FLAT, dwStyle) || !m_propertyBar.LoadToolBar(IDR_LOOP_PROPERTIES)
        || !m_slicingBar.CreateEx(&m_frame, TBSTYLE_FLAT, dwStyle) || !m_slicingBar.LoadToolBar(IDR_LOOP_SLICING))
        return -1;
    ReserveSlots();
    if (!CreatePropertyControls() || !CreateSlicingControls())
        return -1;
    // Lays the frame out again now that the bars exist, so that the view gets the room they leave.
    m_frame.RecalcLayout();
    if (CLoopConstrView* pView = GetView())
        pView->SetPreviewBus(m_dwPreviewBus);
    UpdateControls();
    return 0;
}

// Also creates the labels of both bars, the slicing bar's included, so they are there before the
// first slider position is shown.
BOOL CLoopConstrViewFrame::CreatePropertyControls()
{
    struct CEditSlot
    {
        std::unique_ptr<CToolbarEdit>* ppEdit;
        CProperty* pProp;
        UINT nID;
    };
    const CEditSlot edits[] = {{&m_pBeatsEdit, &m_beats, IDC_LOOP_BEATS},
                               {&m_pTempoEdit, &m_tempo, IDC_LOOP_TEMPO},
                               {&m_pCoarseEdit, &m_coarse, IDC_LOOP_COARSE},
                               {&m_pFineEdit, &m_fine, IDC_LOOP_FINE}};
    for (const CEditSlot& slot : edits) {
        const CRect rc = PlaceOf(m_propertyBar, slot.nID);
        *slot.ppEdit = std::make_unique<CToolbarEdit>(slot.pProp, m_frame);
        CToolbarEdit& edit = **slot.ppEdit;
        if (!edit.CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL, rc,
                           &m_propertyBar, slot.nID))
            return FALSE;
        edit.SetFont(&g_fontDialog);
        edit.CreateSpin(TRUE);
    }
    const CRect rcKey = PlaceOf(m_propertyBar, IDC_LOOP_KEY_NOTE);
    // For a drop-down list the height includes the opened list, not just the closed box: at a line
    // height of 13 it is 234 pixels.
    if (!m_keyNote.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                          CRect(rcKey.left, rcKey.top, rcKey.right, rcKey.top + 18 * g_nFontLineHeight), &m_propertyBar,
                          IDC_LOOP_KEY_NOTE))
        return FALSE;
    m_keyNote.SetFont(&g_fontDialog);
    for (int i = 0; i < static_cast<int>(std::size(kKeyNames)); ++i)
        m_keyNote.SetItemData(m_keyNote.AddString(kKeyNames[i]), static_cast<DWORD_PTR>(i));
    m_keyNote.SetCurSel(0);
    for (size_t i = 0; i < std::size(kLabels); ++i) {
        const CLoopLabel& label = kLabels[i];
        CToolBar& bar = label.bSlicing ? static_cast<CToolBar&>(m_slicingBar) : m_propertyBar;
        const CRect rc = PlaceOf(bar, label.nID);
        if (!m_labels[i].Create(LoadResString(nullptr, label.nTextId), WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_CENTERIMAGE,
                                rc, &bar, label.nID))
            return FALSE;
        m_labels[i].SetFont(&g_fontDialog);
    }
    return TRUE;
}

BOOL CLoopConstrViewFrame::CreateSlicingControls()
{
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_BOTH | TBS_NOTICKS;
    const CRect rcSlices = PlaceOf(m_slicingBar, IDC_LOOP_SLICES);
    const CRect rcTransients = PlaceOf(m_slicingBar, IDC_LOOP_TRANSIENTS);
    if (!m_slices.Create(dwStyle, rcSlices, &m_slicingBar, IDC_LOOP_SLICES)
        || !m_transients.Create(dwStyle, rcTransients, &m_slicingBar, IDC_LOOP_TRANSIENTS))
        return FALSE;
    m_slices.SetRange(0, 7);
    m_slices.SetLineSize(1);
    m_slices.SetPageSize(1);
    // A page step of 10 crosses the sensitivity range in ten steps, while an arrow key moves it by
    // 1.
    m_transients.SetRange(0, 100);
    m_transients.SetLineSize(1);
    m_transients.SetPageSize(10);
    return TRUE;
}

// Tries the property bar, then the slicing bar. A bar without a window is skipped, and the result
// is null when neither has the control.
CWnd* CLoopConstrViewFrame::GetControl(UINT nID)
{
    CWnd* pControl = m_propertyBar.m_hWnd ? m_propertyBar.GetDlgItem(static_cast<int>(nID)) : nullptr;
    return pControl || !m_slicingBar.m_hWnd ? pControl : m_slicingBar.GetDlgItem(static_cast<int>(nID));
}

// Formats through the property, so a typed number is redisplayed in the same form as one read from
// the clip. The value is remembered so that a later refused entry can return to it.
void CLoopConstrViewFrame::ShowInt(CToolbarEdit& edit, CPropInt& prop, int& nLast, int nValue)
{
    prop.Set(nValue);
    CString text;
    prop.Format(text, nullptr);
    edit.SetWindowText(text);
    nLast = nValue;
}

// The remembered value is the one given, not the formatted text, so passing it on later loses no
// digits to the display.
void CLoopConstrViewFrame::ShowDouble(CToolbarEdit& edit, CPropDouble& prop, double& dLast, double dValue)
{
    prop.Set(dValue);
    CString text;
    prop.Format(text, nullptr);
    edit.SetWindowText(text);
    dLast = dValue;
}

// Setting the position from code sends no scroll message, so the label has to be updated here, and
// no marker preview is started.
void CLoopConstrViewFrame::SetSlider(CToolBarSlider& slider, int& nLast, int nPos)
{
    slider.SetPos(nPos);
    nLast = nPos;
    UpdateSliderLabel(slider.GetDlgCtrlID(), nPos);
}

void CLoopConstrViewFrame::UpdateSliderLabel(UINT nSlider, int nPos)
{
    CString text;
    CStatic* pLabel = nullptr;
    if (nSlider == IDC_LOOP_SLICES) {
        // A position without a text id leaves the label empty.
        const UINT nTextId = BasicSlicesLabelId(nPos);
        text = nTextId ? CString(LoadResString(nullptr, nTextId)) : CString();
        pLabel = &m_labels[4];
    } else {
        text.Format(LoadResString(nullptr, IDS_LOOP_DETECTION), nPos);
        pLabel = &m_labels[5];
    }
    if (pLabel->m_hWnd)
        pLabel->SetWindowText(text);
}

void CLoopConstrViewFrame::UpdateControls()
{
    // Updates can be asked for before the controls are created; the beats edit, which is made
    // first, stands for them.
    if (!m_pBeatsEdit || !m_pBeatsEdit->m_hWnd)
        return;
    CLoopConstrView* pView = GetView();
    CStream* pClip = pView ? pView->GetClip() : nullptr;
    // Only a looping clip supplies remix values. A clip that does not loop gets estimated beats
    // and tempo below, and without a clip everything shows zero.
    CStreamLoopRemix* pRemix = pClip && pClip->IsLoopEnabled() ? pClip->GetLoopRemix() : nullptr;
    int nBeats = 0;
    double dTempo = 0.0;
    int nKey = 0;
    int nCoarse = 0;
    double dFine = 0.0;
    int nSlices = 0;
    int nTransients = 0;
    if (pRemix) {
        nBeats = static_cast<int>(pRemix->m_nBeats);
        dTempo = pRemix->m_dOrigBPM;
        nKey = pRemix->m_nRefPitch;
        nCoarse = pRemix->GetTransposeSemitones();
        dFine = pRemix->GetTransposeCents();
        nSlices = pRemix->m_nSliceDivision;
        nTransients = pRemix->m_nSensitivity;
    } else if (pClip) {
        DWORD nEstimate = 0;
        pClip->ComputeLoopSpan(nEstimate, dTempo, 0);
        nBeats = static_cast<int>(nEstimate);
    }
    ShowInt(*m_pBeatsEdit, m_beats, m_nLastBeats, nBeats);
    ShowDouble(*m_pTempoEdit, m_tempo, m_dLastTempo, dTempo);
    ShowInt(*m_pCoarseEdit, m_coarse, m_nLastCoarse, nCoarse);
    ShowDouble(*m_pFineEdit, m_fine, m_dLastFine, dFine);
    // A key outside 0 to 11 is shown as 0, which is A, so the list always has a selection.
    m_nKeyNote = nKey >= 0 && nKey < 12 ? nKey : 0;
    m_keyNote.SetCurSel(m_nKeyNote);
    SetSlider(m_slices, m_nLastSlices, nSlices);
    SetSlider(m_transients, m_nLastTransients, nTransients);
    const bool bStretched = pClip && pClip->IsLoopStretched();
    const bool bFollow = pRemix && pRemix->m_bTransposable;
    // Beats and tempo are never editable together: a stretched clip is set by its beat count, a
    // looping one that is not stretched by its original tempo.
    m_pBeatsEdit->EnableWindow(bStretched);
    m_pTempoEdit->EnableWindow(pRemix && !bStretched);
    m_pCoarseEdit->EnableWindow(pRemix != nullptr);
    m_pFineEdit->EnableWindow(pRemix != nullptr);
    m_keyNote.EnableWindow(bFollow);
}

void CLoopConstrViewFrame::CommitEdit(UINT nID)
{
    CLoopConstrView* pView = GetView();
    CWnd* pEdit = GetControl(nID);
    if (!pView || !pEdit)
        return;
    CString text;
    pEdit->GetWindowText(text);
    switch (nID) {
    case IDC_LOOP_BEATS: {
        const int nBeats = std::atoi(text.c_str());
        // The view is asked first, and its answer selects the number to show. If 8 was shown and
        // the view refuses an entry of 500, the edit returns to 8.
        ShowInt(*m_pBeatsEdit, m_beats, m_nLastBeats, pView->ApplyBeats(nBeats) ? nBeats : m_nLastBeats);
        break;
    }
    case IDC_LOOP_TEMPO: {
        const double dTempo = std::atof(text.c_str());
        ShowDouble(*m_pTempoEdit, m_tempo, m_dLastTempo, pView->ApplyOriginalTempo(dTempo) ? dTempo : m_dLastTempo);
        break;
    }
    case IDC_LOOP_COARSE:
    case IDC_LOOP_FINE: {
        // Pitch is applied as a pair, so the part not being edited comes from its last shown
        // value. With 3 and 12.5 shown, typing 5 in the coarse edit applies 5 and 12.5.
        const int nCoarse = nID == IDC_LOOP_COARSE ? std::atoi(text.c_str()) : m_nLastCoarse;
        const double dFine = nID == IDC_LOOP_FINE ? std::atof(text.c_str()) : m_dLastFine;
        pView->ApplyPitch(nCoarse, dFine);
        // The result of ApplyPitch is not needed: reading the clip again shows the new pitch or
        // brings back the old one.
        UpdateControls();
        break;
    }
    default: return;
    }
}

BOOL CLoopConstrViewFrame::OnControlCommand(WPARAM wParam, LPARAM)
{
    const UINT nID = LOWORD(wParam);
    const WORD nCode = HIWORD(wParam);
    if (nCode == EN_KILLFOCUS && (nID == IDC_LOOP_BEATS || nID == IDC_LOOP_TEMPO || nID == IDC_LOOP_COARSE
                                  || nID == IDC_LOOP_FINE)) {
        CommitEdit(nID);
        return TRUE;
    }
    // The list sends this notification for the user's choice, not for SetCurSel, so UpdateControls
    // does not cause a command.
    if (nID == IDC_LOOP_KEY_NOTE && nCode == CBN_SELCHANGE) {
        const int nSel = m_keyNote.GetCurSel();
        if (nSel >= 0) {
            m_nKeyNote = nSel;
            if (CLoopConstrView* pView = GetView())
                pView->ApplyKeyNote(nSel);
        }
        return TRUE;
    }
    return FALSE;
}

// Runs repeatedly during a drag, so it only records the position and previews the markers; the
// clip changes in OnSliderReleased.
void CLoopConstrViewFrame::OnSliderMoved(CSliderCtrl* pSlider)
{
    const int nPos = pSlider->GetPos();
    const UINT nID = pSlider->GetDlgCtrlID();
    UpdateSliderLabel(nID, nPos);
    CLoopConstrView* pView = GetView();
    if (nID == IDC_LOOP_SLICES) {
        m_nLastSlices = nPos;
        if (pView)
            pView->PreviewBasicSlices(nPos);
    } else if (nID == IDC_LOOP_TRANSIENTS) {
        m_nLastTransients = nPos;
        if (pView)
            pView->PreviewTransients(nPos);
    }
}

// Both settings go out in one call whichever slider was released. With the slices at 3 and the
// sensitivity left at 40, the view gets 3 and 40.
void CLoopConstrViewFrame::OnSliderReleased()
{
    m_slices.SetPos(m_nLastSlices);
    m_transients.SetPos(m_nLastTransients);
    if (CLoopConstrView* pView = GetView())
        pView->ApplySlicing(m_nLastSlices, m_nLastTransients);
}

// Offers the command to the view; FALSE, also when there is no view, tells the caller it was not
// handled.
BOOL CLoopConstrViewFrame::RouteCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CLoopConstrView* pView = GetView();
    return pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Only raises the minimum already set, so a larger one stays. A row unit of 18 gives at least 90
// pixels of width, and 126 of height plus the ruler and both bars.
BOOL CLoopConstrViewFrame::ClampTrackingSize(MINMAXINFO* pMMI)
{
    const int nRowUnit = CLoopConstrView::GetRowUnit();
    const auto barHeight = [](CToolBar& bar) {
        CRect rc;
        if (bar.m_hWnd)
            bar.GetWindowRect(&rc);
        return rc.Height();
    };
    pMMI->ptMinTrackSize.x = std::max<LONG>(pMMI->ptMinTrackSize.x, 5 * nRowUnit);
    pMMI->ptMinTrackSize.y = std::max<LONG>(pMMI->ptMinTrackSize.y, 7 * nRowUnit + CLoopConstrView::GetRulerHeight()
                                                                        + barHeight(m_propertyBar) + barHeight(m_slicingBar));
    return TRUE;
}

// A matching key is sent to the frame as a command and reported as used up; without a loaded table
// no key is taken.
BOOL CLoopConstrViewFrame::TranslateKeys(MSG* pMsg)
{
    return m_hAccel && TranslateAccelerator(m_frame.m_hWnd, m_hAccel, pMsg);
}

// The cast goes sideways, from the frame window to the frame part joined with it in one object. It
// gives null for a null window, one without a parent frame, or a frame of another kind.
CLoopConstrViewFrame* FindLoopConstrViewFrame(CWnd* pWnd)
{
    return dynamic_cast<CLoopConstrViewFrame*>(pWnd ? pWnd->GetParentFrame() : nullptr);
}
