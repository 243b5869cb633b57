/*
 * Lets the user choose a snap mode, a duration and an absolute step, and hands the three back on
 * OK. OnInitDialog turns the mode and step into a checked choice, a unit row and an edit value;
 * OnCommand then keeps m_nMode in step with the clicks, and UpdateControls derives what is enabled
 * from m_nCheckedID and the unit list. Duration and step are read only in OnOK, which may refuse
 * and stay open. RunSnapDialog wraps this for the caller and copies results back after OK alone.
 */
#include "uikit/ui/SnapDlg.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "foundation/ui/DrawHelpers.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "platform/base/MessageQueue.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/resources.h"

namespace {

// The note values of the duration list; each row's resolution is CSnapGrid::kMeasure / divisor.
struct CDurationRow
{
    int nDivisor;
    UINT nNameID;
};

// Apart from the measure, a divisor is a thousand times the number of such notes in a whole note:
// 4000 for a quarter, 6000 for a quarter triplet. The measure has divisor 1, so its resolution is
// kMeasure itself, a thousand times that of a whole note. Rows are addressed by index through
// nFirstRow and nLastRow, so reordering them changes what callers get.
constexpr CDurationRow kDurationRows[] = {
    {1, IDS_SNAP_MEASURE},           {1000, IDS_SNAP_WHOLE},          {2000, IDS_SNAP_HALF},
    {3000, IDS_SNAP_HALF_TRIPLET},   {4000, IDS_SNAP_QUARTER},        {6000, IDS_SNAP_QUARTER_TRIPLET},
    {8000, IDS_SNAP_EIGHTH},         {12000, IDS_SNAP_EIGHTH_TRIPLET}, {16000, IDS_SNAP_SIXTEENTH},
    {24000, IDS_SNAP_SIXTEENTH_TRIPLET}, {32000, IDS_SNAP_THIRTY_SECOND},
    {48000, IDS_SNAP_THIRTY_SECOND_TRIPLET},
};
constexpr int kDurationRowCount = static_cast<int>(std::size(kDurationRows));

// These act as one exclusive group: CheckChoice sets them together, and OnCommand recognises a
// click on a choice by this list.
constexpr int kModeChoices[] = {IDC_SNAP_TIME, IDC_SNAP_EVENTS, IDC_SNAP_MARKERS, IDC_SNAP_CLIPS, IDC_SNAP_ABSOLUTE};

// Unit list rows.
constexpr int kUnitSamples = 0;
// The unit rows index both kUnitNames and kUnitEdits, so the three must keep the same order.
constexpr int kUnitFrames = 1;
constexpr int kUnitSeconds = 2;
constexpr UINT kUnitNames[] = {IDS_SNAP_UNIT_SAMPLES, IDS_SNAP_UNIT_FRAMES, IDS_SNAP_UNIT_SECONDS};
constexpr int kUnitEdits[] = {IDC_SNAP_SAMPLES, IDC_SNAP_FRAMES, IDC_SNAP_SECONDS};

// How much shorter the list and the window get without the move choice, in pixels.
constexpr int kListCutWithoutMove = 48;
constexpr int kWindowCutWithoutMove = 85;

// Posted to itself to move the shown dialog to the requested position.
constexpr UINT kPlaceMessage = WM_APP + 1;

// The largest typed grid step, in ticks.
constexpr int kMaxTypedTicks = 32767;

// 100-nanosecond units as samples of a time value: a time can be built in seconds only so.
constexpr int kRefTimeRate = 10000000;

int DurationResolution(int nRow)
{
    return CSnapGrid::kMeasure / kDurationRows[nRow].nDivisor;
}

// The absolute choice alone does not determine a mode; the caller supplies the one that belongs to
// the selected unit. The time choice falls to the default, the musical grid.
int ChoiceMode(int nID, int nAbsoluteMode)
{
    switch (nID) {
    case IDC_SNAP_EVENTS:
        return CSnapGrid::kModeEvents;
    case IDC_SNAP_MARKERS:
        return CSnapGrid::kModeMarkers;
    case IDC_SNAP_CLIPS:
        return CSnapGrid::kModeClips;
    case IDC_SNAP_ABSOLUTE:
        return nAbsoluteMode;
    default:
        return CSnapGrid::kModeMusical;
    }
}

} // namespace

// Row bounds are brought into the table of 12 rows: -1 and -1 give 0 to 11, and a first row of 20
// becomes 11. If the first row ends up after the last, no note value is listed.
CSnapDlg::CSnapDlg(int nResolution, BOOL bOfferNone, BOOL bOfferEvents, CWnd* pParent, int nFirstRow, int nLastRow,
                   int* pMoveFlag, const POINT* pPosition, int nMode, LONGLONG nAbsStep, CSeq* pSeq)
    : CGenDialog(IDD_SNAP, pParent)
    , m_nResolution(nResolution)
    , m_bOfferNone(bOfferNone)
    , m_bOfferEvents(bOfferEvents)
    , m_nFirstRow(nFirstRow < 0 ? 0 : std::min(nFirstRow, kDurationRowCount - 1))
    , m_nLastRow(nLastRow < 0 ? kDurationRowCount - 1 : std::min(nLastRow, kDurationRowCount - 1))
    , m_pMoveFlag(pMoveFlag)
    , m_pPosition(pPosition)
    , m_nMode(nMode)
    , m_nAbsStep(nAbsStep)
    , m_pSeq(pSeq)
{
    AddProperty(IDC_SNAP_SECONDS, &m_seconds);
    AddProperty(IDC_SNAP_SAMPLES, &m_samples);
    AddProperty(IDC_SNAP_FRAMES, &m_frames);
    AddProperty(IDC_SNAP_ZERO_CROSSING, &m_zeroCrossing);
}

// With a song resolution of 480, 960 internal ticks show as 480. The division drops the remainder,
// so 241 internal ticks show as 120. Without a song or time server the numbers pass unchanged.
int CSnapDlg::TicksToDisplay(int nTicks) const
{
    const int nDisplay = m_pSeq && m_pSeq->GetTimeServer() ? m_pSeq->GetTimeServer()->GetResolution() : CXTime::kTicksPerQuarter;
    return nTicks * nDisplay / CXTime::kTicksPerQuarter;
}

// The reverse, also in whole ticks: at a resolution of 480, 120 display ticks become 240. The
// product is formed in int, so the caller must bound the argument; OnOK does so.
int CSnapDlg::DisplayToTicks(int nTicks) const
{
    const int nDisplay = m_pSeq && m_pSeq->GetTimeServer() ? m_pSeq->GetTimeServer()->GetResolution() : CXTime::kTicksPerQuarter;
    return nTicks * CXTime::kTicksPerQuarter / nDisplay;
}

BOOL CSnapDlg::OnInitDialog()
{
    // The step goes into the edit of its mode's unit before the binding shows the values.
    ITimeServer* pServer = m_pSeq ? m_pSeq->GetTimeServer() : nullptr;
    // Frames are preselected for the frame mode and also for the modes without an absolute step.
    int nUnit = kUnitFrames;
    if (m_nMode == CSnapGrid::kModeSamples)
        nUnit = kUnitSamples;
    else if (m_nMode == CSnapGrid::kModeSeconds)
        nUnit = kUnitSeconds;
    // Without a time server the three edits keep their initial value of 1.
    if (pServer) {
        CXTime step(pServer, 0);
        // The step counts 100-nanosecond units, which are samples at a rate of 10,000,000 a
        // second: 5,000,000 becomes half a second. The clamps below repeat the ranges given to the
        // properties in the header.
        step.SetSamples(m_nAbsStep, kRefTimeRate);
        if (m_nMode == CSnapGrid::kModeSamples)
            m_samples.Set(std::clamp<int>(step.GetSamples(nullptr, 0), 0, 1000000));
        else if (m_nMode == CSnapGrid::kModeSeconds)
            m_seconds.Set(std::clamp(step.GetAbsolute(), 0.0, 1000.0));
        else if (m_nMode == CSnapGrid::kModeFrames && m_pSeq->GetTempoMap())
            m_frames.Set(std::clamp(m_pSeq->GetTempoMap()->RefTimeToFrames(m_nAbsStep), 0, 10000));
    }
    CGenDialog::OnInitDialog();

    for (UINT nNameID : kUnitNames)
        SendDlgItemMessage(IDC_SNAP_UNIT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadResString(nullptr, nNameID)));
    // Must be selected before UpdateControls runs, which reads this selection to decide which edit
    // to show.
    SendDlgItemMessage(IDC_SNAP_UNIT, CB_SETCURSEL, nUnit);
    switch (m_nMode) {
    case CSnapGrid::kModeSamples:
    case CSnapGrid::kModeSeconds:
    case CSnapGrid::kModeFrames:
        CheckChoice(IDC_SNAP_ABSOLUTE);
        break;
    case CSnapGrid::kModeMarkers:
        CheckChoice(IDC_SNAP_MARKERS);
        break;
    case CSnapGrid::kModeEvents:
        CheckChoice(IDC_SNAP_EVENTS);
        break;
    case CSnapGrid::kModeClips:
        CheckChoice(IDC_SNAP_CLIPS);
        break;
    default:
        CheckChoice(IDC_SNAP_TIME);
        break;
    }
    UpdateControls();

    int nSelected = -1;
    if (m_bOfferNone || m_bOfferEvents) {
        const UINT nPrefixID = m_bOfferNone ? IDS_SNAP_NONE : IDS_SNAP_EVENTS_ROW;
        SendDlgItemMessage(IDC_SNAP_DURATION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadResString(nullptr, nPrefixID)));
        m_nPrefixRows = 1;
        if (m_nResolution == (m_bOfferNone ? 0 : -1))
            nSelected = 0;
    }
    for (int nRow = m_nFirstRow; nRow <= m_nLastRow; ++nRow) {
        const auto nIndex = static_cast<int>(SendDlgItemMessage(IDC_SNAP_DURATION, CB_ADDSTRING, 0,
            reinterpret_cast<LPARAM>(LoadResString(nullptr, kDurationRows[nRow].nNameID))));
        // The index returned by the list is kept rather than nRow, as the two differ when there is
        // a prefix row or the first row is not 0.
        if (nSelected < 0 && DurationResolution(nRow) == m_nResolution)
            nSelected = nIndex;
    }
    if (nSelected >= 0) {
        SendDlgItemMessage(IDC_SNAP_DURATION, CB_SETCURSEL, nSelected);
    } else {
        // A resolution that matches no listed row is shown as a number in the song's ticks: 240
        // internal ticks read "120" at a resolution of 480.
        CString text;
        text.Format("%d", TicksToDisplay(m_nResolution));
        SetDlgItemText(IDC_SNAP_DURATION, text);
    }

    if (m_pMoveFlag) {
        GetDlgItem(IDC_SNAP_RESOLUTION_CAPTION)->ShowWindow(SW_HIDE);
        CheckDlgButton(IDC_SNAP_MOVE_TO, *m_pMoveFlag == 1 ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(IDC_SNAP_MOVE_BY, *m_pMoveFlag == 0 ? BST_CHECKED : BST_UNCHECKED);
        // A point mode keeps its move choices off and on "Перейти к", as a click on it would.
        UpdateControls();
    } else {
        LeaveOutMoveChoice();
    }
    // Placed once shown: only then does the window know the frame around it.
    if (m_pPosition)
        PostMessage(kPlaceMessage);
    // The focus is set here, so FALSE is returned to stop the dialog manager from moving it to the
    // first control. m_nCheckedID is already valid, since CheckChoice ran above.
    GotoDlgCtrl(GetDlgItem(m_pMoveFlag ? m_nCheckedID : IDC_SNAP_DURATION));
    return FALSE;
}

// Sets the marks and m_nCheckedID together, but neither m_nMode nor the enabled states; callers
// follow with UpdateControls where those matter.
void CSnapDlg::CheckChoice(int nID)
{
    for (int nChoice : kModeChoices)
        CheckDlgButton(nChoice, nChoice == nID ? BST_CHECKED : BST_UNCHECKED);
    m_nCheckedID = nID;
}

// Depends on the unit list being filled; with no selection the result is the frame mode.
int CSnapDlg::AbsoluteMode() const
{
    switch (static_cast<int>(SendDlgItemMessage(IDC_SNAP_UNIT, CB_GETCURSEL))) {
    case kUnitSamples:
        return CSnapGrid::kModeSamples;
    case kUnitSeconds:
        return CSnapGrid::kModeSeconds;
    default:
        return CSnapGrid::kModeFrames;
    }
}

// Can be called again at any time, as it computes the states afresh from m_nCheckedID and the unit
// list. Without a move flag it does nothing, because LeaveOutMoveChoice has hidden these controls
// and a further pass would show a unit edit again.
void CSnapDlg::UpdateControls()
{
    if (!m_pMoveFlag)
        return;
    const bool bAbsolute = m_nCheckedID == IDC_SNAP_ABSOLUTE;
    const bool bTime = m_nCheckedID == IDC_SNAP_TIME;
    GetDlgItem(IDC_SNAP_UNIT)->EnableWindow(bAbsolute);
    const auto nUnit = static_cast<int>(SendDlgItemMessage(IDC_SNAP_UNIT, CB_GETCURSEL));
    // Just the selected unit's edit is visible, even while another choice is checked; it is then
    // shown disabled.
    for (int nUnitRow = 0; nUnitRow < static_cast<int>(std::size(kUnitEdits)); ++nUnitRow) {
        CWnd* pEdit = GetDlgItem(kUnitEdits[nUnitRow]);
        pEdit->ShowWindow(nUnitRow == nUnit ? SW_SHOW : SW_HIDE);
        pEdit->EnableWindow(bAbsolute);
    }
    // The duration belongs to the time choice, while the move choice makes sense for both the time
    // and the absolute step.
    GetDlgItem(IDC_SNAP_DURATION)->EnableWindow(bTime);
    const bool bMoveChoice = bTime || bAbsolute;
    GetDlgItem(IDC_SNAP_MOVE_TO)->EnableWindow(bMoveChoice);
    GetDlgItem(IDC_SNAP_MOVE_BY)->EnableWindow(bMoveChoice);
    // Snapping to points always moves to them.
    if (!bMoveChoice) {
        CheckDlgButton(IDC_SNAP_MOVE_TO, BST_CHECKED);
        CheckDlgButton(IDC_SNAP_MOVE_BY, BST_UNCHECKED);
    }
}

// Reduces the dialog to the duration list. The requested mode is dropped for the musical one, so
// GetMode agrees with the only choice left, and the list and window shrink by fixed amounts.
void CSnapDlg::LeaveOutMoveChoice()
{
    for (int nID : {IDC_SNAP_MOVE_CAPTION, IDC_SNAP_MOVE_TO, IDC_SNAP_MOVE_BY})
        GetDlgItem(nID)->ShowWindow(SW_HIDE);
    CheckDlgButton(IDC_SNAP_MOVE_TO, BST_UNCHECKED);
    CheckDlgButton(IDC_SNAP_MOVE_BY, BST_UNCHECKED);
    m_nMode = CSnapGrid::kModeMusical;
    CheckChoice(IDC_SNAP_TIME);
    std::vector<int> hidden(std::begin(kModeChoices), std::end(kModeChoices));
    hidden.insert(hidden.end(), {IDC_SNAP_UNIT, IDC_SNAP_SECONDS, IDC_SNAP_SAMPLES, IDC_SNAP_FRAMES});
    for (int nID : hidden) {
        GetDlgItem(nID)->EnableWindow(FALSE);
        GetDlgItem(nID)->ShowWindow(SW_HIDE);
    }
    CWnd* pList = GetDlgItem(IDC_SNAP_DURATION);
    CRect rcDropped;
    // For a combo box with a drop-down list, MoveWindow takes the height with the list open. The
    // closed window's rectangle would leave hardly any room for rows, so the dropped rectangle is
    // shortened instead.
    pList->SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rcDropped));
    ScreenToClient(&rcDropped);
    pList->MoveWindow(rcDropped.left, rcDropped.top, rcDropped.Width(), rcDropped.Height() - kListCutWithoutMove);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    MoveWindow(rcWindow.left, rcWindow.top, rcWindow.Width(), rcWindow.Height() - kWindowCutWithoutMove);
}

// Moves the window left or up just enough to fit the work area: with a right edge of 1920 and a
// width of 400, an x of 1700 becomes 1520. The size stays as it is.
void CSnapDlg::PlaceAt(const POINT& point)
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    RECT rcWork;
    GetWorkArea(&rcWork);
    const int x = std::min<int>(point.x, rcWork.right - rcWindow.Width());
    const int y = std::min<int>(point.y, rcWork.bottom - rcWindow.Height());
    MoveWindow(x, y, rcWindow.Width(), rcWindow.Height());
}

int CSnapDlg::ShownDurationRow() const
{
    const auto nIndex = static_cast<int>(SendDlgItemMessage(IDC_SNAP_DURATION, CB_GETCURSEL));
    if (nIndex < 0)
        return -1;
    // Typing into the field leaves the list's selection; only a row still shown counts.
    const auto nLength = static_cast<int>(SendDlgItemMessage(IDC_SNAP_DURATION, CB_GETLBTEXTLEN, nIndex));
    // The reported length leaves out the terminator, hence one byte more; an error result of -1
    // still gives a buffer of one zero byte.
    std::vector<char> row(static_cast<std::size_t>(std::max(nLength, 0)) + 1);
    SendDlgItemMessage(IDC_SNAP_DURATION, CB_GETLBTEXT, nIndex, reinterpret_cast<LPARAM>(row.data()));
    CString shown;
    GetDlgItemText(IDC_SNAP_DURATION, shown);
    return shown == row.data() ? nIndex : -1;
}

LRESULT CSnapDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The position is read through the caller's pointer when the message arrives, not at
    // construction, so the point must stay valid while the dialog runs.
    if (message == kPlaceMessage && m_pPosition) {
        PlaceAt(*m_pPosition);
        return 0;
    }
    return CGenDialog::WindowProc(message, wParam, lParam);
}

BOOL CSnapDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const WORD nCode = HIWORD(wParam);
    if (nCode == BN_CLICKED && std::find(std::begin(kModeChoices), std::end(kModeChoices), nID) != std::end(kModeChoices)) {
        // Must be stored before UpdateControls, which takes the checked choice from here and not
        // from the buttons.
        m_nCheckedID = nID;
        UpdateControls();
        GetDlgItem(nID)->SetFocus();
        m_nMode = ChoiceMode(nID, AbsoluteMode());
        return TRUE;
    }
    // The unit list is enabled only while the absolute choice is checked, so a new selection can
    // set the mode without looking at the choice.
    if (nID == IDC_SNAP_UNIT && nCode == CBN_SELCHANGE) {
        UpdateControls();
        m_nMode = AbsoluteMode();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CSnapDlg::OnOK()
{
    // Moves the edits' texts into the bound properties, which are read below; when that fails the
    // dialog stays open.
    if (!UpdateData(TRUE))
        return;
    ITimeServer* pServer = m_pSeq ? m_pSeq->GetTimeServer() : nullptr;
    // The step is taken from the selected unit whatever the chosen mode. When samples lack a time
    // server or frames lack a tempo map, m_nAbsStep keeps its earlier value.
    switch (static_cast<int>(SendDlgItemMessage(IDC_SNAP_UNIT, CB_GETCURSEL))) {
    case kUnitSamples:
        if (pServer) {
            CXTime step(pServer, 0);
            step.SetSamples(m_samples.Get(), 0);
            m_nAbsStep = step.GetRefTime();
        }
        break;
    case kUnitFrames:
        if (CTempoMap* pTempo = m_pSeq ? m_pSeq->GetTempoMap() : nullptr)
            m_nAbsStep = pTempo->FramesToRefTime(m_frames.Get());
        break;
    default:
        m_nAbsStep = SecondsToRefTime(m_seconds.Get());
        break;
    }

    const int nRow = ShownDurationRow();
    CString text;
    GetDlgItemText(IDC_SNAP_DURATION, text);
    int nResolution = 0;
    bool bTyped = false;
    // The first row is "<none>" when offered, else "События" when offered.
    if (nRow == 0 && m_bOfferNone) {
        nResolution = 0;
    } else if (nRow == 0 && m_bOfferEvents) {
        nResolution = -1;
    } else {
        // Names are compared without regard to case and against the whole table, so a typed note
        // name is accepted even when its row lies outside the listed range.
        const auto pNamed = std::find_if(std::begin(kDurationRows), std::end(kDurationRows), [&](const CDurationRow& row) {
            return text.CompareNoCase(LoadResString(nullptr, row.nNameID)) == 0;
        });
        if (pNamed != std::end(kDurationRows)) {
            nResolution = CSnapGrid::kMeasure / pNamed->nDivisor;
        } else {
            // Read wide and bounded, so that a long number cannot wrap into the range.
            const long long nDisplay = std::strtoll(static_cast<LPCTSTR>(text), nullptr, 10);
            // The bound also protects the multiplication by 960 in DisplayToTicks: 1,000,000 gives
            // 960,000,000, which fits an int. Text that does not start with a number reads as 0.
            nResolution = DisplayToTicks(static_cast<int>(std::clamp(nDisplay, -1000000LL, 1000000LL)));
            bTyped = true;
        }
    }
    if (bTyped && (nResolution < (m_bOfferNone ? 0 : 1) || nResolution > kMaxTypedTicks)) {
        GotoDlgCtrl(GetDlgItem(IDC_SNAP_DURATION));
        // An end position of 0xFFFF is -1 as a 16-bit value, which selects the text to its end,
        // ready to be typed over.
        SendDlgItemMessage(IDC_SNAP_DURATION, CB_SETEDITSEL, 0, MAKELONG(0, 0xFFFF));
        return;
    }
    m_nResolution = nResolution;
    // The host's variable is written directly, and only here, so Cancel and a refused duration
    // leave it alone.
    if (m_pMoveFlag)
        *m_pMoveFlag = IsDlgButtonChecked(IDC_SNAP_MOVE_TO) == BST_CHECKED ? 1 : 0;
    CGenDialog::OnOK();
}

BOOL RunSnapDialog(CSnapDialogRequest& request)
{
    CSnapDlg dlg(request.nResolution, request.bOfferNone, request.bOfferEvents, nullptr, request.nFirstRow,
                 request.nLastRow, request.pMoveFlag, request.pPosition, request.nMode, request.nAbsStep, request.pSeq);
    // Has to precede DoModal, because the binding shows the property's value while the dialog
    // initialises.
    dlg.ZeroCrossing().Set(request.bZeroCrossing);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // The move choice is not copied here, as OnOK has already stored it through pMoveFlag. After
    // Cancel the request is unchanged.
    request.nResolution = dlg.GetResolution();
    request.nMode = dlg.GetMode();
    request.nAbsStep = dlg.GetAbsStep();
    request.bZeroCrossing = dlg.ZeroCrossing().Get();
    return TRUE;
}
