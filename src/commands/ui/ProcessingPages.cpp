/*
 * Binds four sets of processing options to property pages, mostly through AddProperty, which ties
 * a control ID to an option inside the caller's set. Options registered with -1 have no control of
 * their own; the note-value combos are moved by hand in DoDataExchange, after the base class has
 * exchanged the rest. Controls are enabled from the live button states, so that step follows the
 * exchange or the click that changed them. The equaliser page writes each slider move straight
 * into its options and redraws the gain text from there.
 */
#include "commands/ui/ProcessingPages.h"

#include <algorithm>

#include "commands/NoteValues.h"
#include "commands/ProcessingOptions.h"
#include "commands/ProcessingValues.h"
#include "commands/ui/resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ScrollBar.h"

namespace {

// Slider positions between ticks. The page size below equals it, so one page step covers one tick
// interval.
constexpr int kEqTickEvery = 4;
constexpr int kEqPageSize = 4;

// The note-value names in list order, nSelected chosen (none for -1).
void FillNoteValueCombo(CWnd* pPage, int nID, int nSelected)
{
    // The combo is refilled on each exchange towards the controls, so without the reset the names
    // would pile up.
    pPage->SendDlgItemMessage(nID, CB_RESETCONTENT);
    // List position is later taken as the resolution index, so the combo must keep the order of
    // insertion and not sort.
    for (int i = 0; i < GetResolutionCount(); ++i) {
        char szName[kResolutionNameBuffer];
        GetResolutionName(i, szName);
        pPage->SendDlgItemMessage(nID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
    }
    // A -1 survives the cast as all ones, which CB_SETCURSEL takes as "no selection"; it also
    // clears the edit text.
    pPage->SendDlgItemMessage(nID, CB_SETCURSEL, static_cast<WPARAM>(nSelected));
}

// A box in the indeterminate state counts as not checked.
bool IsChecked(const CWnd* pPage, int nID)
{
    return pPage->IsDlgButtonChecked(nID) == BST_CHECKED;
}

// The control must exist on the page, as the pointer from GetDlgItem is used directly.
void EnableItem(CWnd* pPage, int nID, bool bEnable)
{
    pPage->GetDlgItem(nID)->EnableWindow(bEnable ? TRUE : FALSE);
}

} // namespace

// --- Pitch detection ---------------------------------------------------------------------------

CDetectPitchDlg::CDetectPitchDlg(CPitchDetectOptions& options)
    : CGenPropertyPage(IDD_DETECT_PITCH), m_options(options)
{
    AddProperty(IDC_PITCH_LOW, &options.lowNote);
    AddProperty(IDC_PITCH_HIGH, &options.highNote);
    AddProperty(IDC_PITCH_THRESHOLD, &options.threshold);
    // No control is tied to it here; DoDataExchange moves the value to and from the combo.
    AddProperty(-1, &options.minDurationTicks);
    AddProperty(IDC_PITCH_BEND, &options.bend);
    AddProperty(IDC_PITCH_INTERVAL, &options.interval);
    AddProperty(IDC_PITCH_RESULT_TRACK, &options.resultTrack);
}

void CDetectPitchDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenPropertyPage::DoDataExchange(pDX);
    // Without the combo there is nothing to fill or read, and the value stays as it is.
    if (!GetDlgItem(IDC_PITCH_MIN_DURATION))
        return;
    if (pDX->m_bSaveAndValidate) {
        CString strText;
        // The text is read rather than the selection, because the user may type a number that is
        // in no list row.
        GetDlgItemText(IDC_PITCH_MIN_DURATION, strText);
        int nMin = 0;
        int nMax = 0;
        m_options.minDurationTicks.GetMinMax(nMin, nMax);
        // Kept inside the range, so that the value reads back from a preset.
        m_options.minDurationTicks.Set(std::min(DurationTicksFromText(strText), nMax));
        return;
    }
    const int nTicks = m_options.minDurationTicks.Get();
    const int nIndex = FindNoteValueByTicks(nTicks);
    FillNoteValueCombo(this, IDC_PITCH_MIN_DURATION, nIndex);
    // A duration that matches no note value is shown as plain ticks, for example "100" if no name
    // stands for 100. This must follow the fill, which empties the edit text.
    if (nIndex < 0) {
        CString strNumber;
        strNumber.Format("%d", nTicks);
        SetDlgItemText(IDC_PITCH_MIN_DURATION, strNumber);
    }
}

// --- Timing extraction -------------------------------------------------------------------------

CExtractTimingPropPage::CExtractTimingPropPage(CExtractTimingOptions& options)
    : CGenPropertyPage(IDD_EXTRACT_TIMING), m_options(options)
{
    // The conversion goes before the binding and changes the caller's option set itself, not a
    // copy.
    ConvertOldPercentLevel(options.triggerLevel);
    AddProperty(IDC_TIMING_TRIGGER_LEVEL, &options.triggerLevel);
    AddProperty(IDC_TIMING_MIN_LENGTH, &options.minLengthMs);
    AddProperty(IDC_TIMING_STEADY_RHYTHM, &options.steadyRhythm);
    AddProperty(-1, &options.expectedDuration);
    AddProperty(IDC_TIMING_BEATS_TO_NOTES, &options.beatsToNotes);
    AddProperty(IDC_TIMING_BEAT_NOTE, &options.beatNote);
    AddProperty(IDC_TIMING_INSERT_TEMPOS, &options.insertTempos);
    AddProperty(IDC_TIMING_VELOCITY_FROM_BEAT, &options.velocityChoice);
    AddProperty(IDC_TIMING_VELOCITY, &options.velocity);
}

void CExtractTimingPropPage::DoDataExchange(CDataExchange* pDX)
{
    CGenPropertyPage::DoDataExchange(pDX);
    if (!GetDlgItem(IDC_TIMING_DURATION))
        return;
    if (pDX->m_bSaveAndValidate) {
        // Here the option holds the list index itself, unlike the pitch page's duration, which
        // holds ticks. With nothing selected CB_GETCURSEL gives -1, and the earlier value is kept.
        const int nSelected = static_cast<int>(SendDlgItemMessage(IDC_TIMING_DURATION, CB_GETCURSEL));
        if (nSelected >= 0)
            m_options.expectedDuration.Set(nSelected);
        return;
    }
    FillNoteValueCombo(this, IDC_TIMING_DURATION, m_options.expectedDuration.Get());
    // Runs after the base exchange, since it reads the check states which that exchange sets.
    EnableControls();
}

void CExtractTimingPropPage::EnableControls()
{
    const bool bTempos = IsChecked(this, IDC_TIMING_INSERT_TEMPOS);
    EnableItem(this, IDC_TIMING_DURATION_LABEL, bTempos);
    EnableItem(this, IDC_TIMING_DURATION, bTempos);
    const bool bNotes = IsChecked(this, IDC_TIMING_BEATS_TO_NOTES);
    for (const int nID : {IDC_TIMING_BEAT_NOTE_LABEL, IDC_TIMING_VELOCITY_FROM_BEAT, IDC_TIMING_VELOCITY_SAME,
                          IDC_TIMING_BEAT_NOTE})
        EnableItem(this, nID, bNotes);
    // The value needs two conditions: with beats-to-notes off it stays disabled even while the
    // "same velocity" button is checked.
    EnableItem(this, IDC_TIMING_VELOCITY, bNotes && IsChecked(this, IDC_TIMING_VELOCITY_SAME));
}

BOOL CExtractTimingPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    // The base handles the command first and its result is passed on unchanged; the enabling is
    // only an addition for the four buttons that affect it.
    const BOOL bResult = CGenPropertyPage::OnCommand(wParam, lParam);
    if (HIWORD(wParam) == BN_CLICKED &&
        (nID == IDC_TIMING_INSERT_TEMPOS || nID == IDC_TIMING_BEATS_TO_NOTES ||
         nID == IDC_TIMING_VELOCITY_FROM_BEAT || nID == IDC_TIMING_VELOCITY_SAME))
        EnableControls();
    return bResult;
}

// --- Silence removal ---------------------------------------------------------------------------

CRemoveSilenceDlg::CRemoveSilenceDlg(CRemoveSilenceOptions& options) : CGenPropertyPage(IDD_REMOVE_SILENCE)
{
    // Both levels are converted in the caller's options before they are bound. The page keeps no
    // reference of its own, because the bindings do all its exchange.
    ConvertOldPercentLevel(options.openLevel);
    ConvertOldPercentLevel(options.closeLevel);
    AddProperty(IDC_SILENCE_OPEN_LEVEL, &options.openLevel);
    AddProperty(IDC_SILENCE_CLOSE_LEVEL, &options.closeLevel);
    AddProperty(IDC_SILENCE_ATTACK, &options.attackMs);
    AddProperty(IDC_SILENCE_HOLD, &options.holdMs);
    AddProperty(IDC_SILENCE_RELEASE, &options.releaseMs);
    AddProperty(IDC_SILENCE_LOOK_AHEAD, &options.lookAheadMs);
    AddProperty(IDC_SILENCE_SPLIT_CLIPS, &options.splitClips);
}

// --- Graphic equaliser -------------------------------------------------------------------------

CGraphicEQPropPage::CGraphicEQPropPage(CGraphicEqOptions& options)
    : CGenPropertyPage(IDD_GRAPHIC_EQ), m_options(options)
{
    // The binder's exchange of a vertical slider stores minus its position, as OnVScroll does.
    for (int i = 0; i < CGraphicEqOptions::kBands; ++i)
        AddProperty(IDC_EQ_SLIDER_FIRST + i, &options.gains[i]);
    // The flags of usable bands have no control; OnInitDialog reads them to decide which sliders
    // work.
    for (CPropInt& usable : options.usable)
        AddProperty(-1, &usable);
}

BOOL CGraphicEQPropPage::OnInitDialog()
{
    // The base goes first, so the positions set below are the ones that remain.
    const BOOL bResult = CGenPropertyPage::OnInitDialog();
    for (int i = 0; i < CGraphicEqOptions::kBands; ++i) {
        const int nSlider = IDC_EQ_SLIDER_FIRST + i;
        const bool bUsable = m_options.usable[i].Get() != 0;
        SendDlgItemMessage(nSlider, TBM_SETLINESIZE, 0, 1);
        SendDlgItemMessage(nSlider, TBM_SETPAGESIZE, 0, kEqPageSize);
        // The tick frequency travels in wParam, while the line and page sizes above travel in
        // lParam.
        SendDlgItemMessage(nSlider, TBM_SETTICFREQ, kEqTickEvery);
        // A vertical trackbar has its smallest position at the top, so the sign is turned: a gain
        // of 6 goes to position -6, above the middle.
        SendDlgItemMessage(nSlider, TBM_SETPOS, TRUE, bUsable ? -m_options.gains[i].Get() : 0);
        ShowBandGain(i);
        EnableItem(this, nSlider, bUsable);
        EnableItem(this, IDC_EQ_GAIN_TEXT_FIRST + i, bUsable);
    }
    return bResult;
}

// Shows the stored gain, not the slider's position, so a new gain must be set before the call.
void CGraphicEQPropPage::ShowBandGain(int nBand)
{
    SetDlgItemText(IDC_EQ_GAIN_TEXT_FIRST + nBand, FormatBandGain(m_options.gains[nBand].Get()));
}

void CGraphicEQPropPage::DoDataExchange(CDataExchange* pDX)
{
    CGenPropertyPage::DoDataExchange(pDX);
    // Only loading needs the texts rewritten, for instance when other values replace the shown
    // ones; while the user drags, OnVScroll keeps them current.
    if (pDX->m_bSaveAndValidate || !GetDlgItem(IDC_EQ_GAIN_TEXT_FIRST))
        return;
    for (int i = 0; i < CGraphicEqOptions::kBands; ++i)
        ShowBandGain(i);
}

void CGraphicEQPropPage::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The band comes from the slider's offset to the first ID, so the slider IDs must be
    // consecutive. A scroll without a control gives -1 and goes to the base, like one from a
    // foreign control.
    const int nBand = pScrollBar ? pScrollBar->GetDlgCtrlID() - IDC_EQ_SLIDER_FIRST : -1;
    if (nBand < 0 || nBand >= CGraphicEqOptions::kBands) {
        CGenPropertyPage::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // The position is asked from the slider because nPos carries it only for the thumb codes, not
    // for line or page steps. Position -6 is stored as gain 6.
    const int nPosition = static_cast<int>(SendDlgItemMessage(IDC_EQ_SLIDER_FIRST + nBand, TBM_GETPOS));
    m_options.gains[nBand].Set(-nPosition);
    ShowBandGain(nBand);
}
