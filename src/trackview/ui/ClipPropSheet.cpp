/*
 * Moves clip values between the controls of two dialog pages and one shared CClipSheetValues. The
 * in-track page reloads its controls whenever it becomes active and notes colour choices in the
 * values at once. The loop page checks typed beats, tempo and reference when their control loses
 * the focus and again in OnKillActive; an accepted value is stored and raises bLoopChanged, while
 * refused beats or tempo bring a message and the last accepted value back into the edit.
 * ShowClipPropSheet runs the sheet modally over the caller's values.
 */
#include "trackview/ui/ClipPropSheet.h"

#include <cstdlib>
#include <iterator>

#include "commands/resources.h"
#include "foundation/ResString.h"
#include "model/Stream.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/SystemMetrics.h"
#include "trackview/resources.h"
#include "uikit/ColorTable.h"

namespace {

// Beats and tempo limits are inclusive, and hold for typed values as well as for those
// ComputeLoopSpan finds.
constexpr int kMinBeats = 1;
constexpr int kMaxBeats = 256;
constexpr double kMinTempo = 10.0;
constexpr double kMaxTempo = 250.0;
// A clip at least this long is loaded whole into memory to stretch it: the user is asked.
constexpr double kLargeClipSeconds = 65.0;
// The Windows colour dialog reads and writes exactly 16 entries through lpCustColors, so the array
// must not be shorter.
constexpr int kCustomColors = 16;
// Texts with no string of their own.
constexpr const char* kStretchTempoRange =
    "A value of %8.1f for 'Original BPM' is out of range.  The valid range is ( %5.1f - %5.1f ).";
constexpr const char* kTempoRange = "The 'Original BPM' is out of range.  The valid range is ( %5.1f - %5.1f ).";
// nRefPitch is an index into this list: A is 0, C is 3, G# is 11. Reordering the names would
// change what stored values mean.
const char* const kNoteNames[] = {"A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};

CString DlgItemText(CWnd* pDlg, int nID)
{
    CString text;
    pDlg->GetDlgItemText(nID, text);
    return text;
}

void EnableItem(CWnd* pDlg, int nID, BOOL bEnable)
{
    // An item the dialog does not have is passed over.
    if (CWnd* pItem = pDlg->GetDlgItem(nID))
        pItem->EnableWindow(bEnable);
}

bool IsTempoAllowed(double dTempo)
{
    return dTempo >= kMinTempo && dTempo <= kMaxTempo;
}

} // namespace

// --- The in-track page -----------------------------------------------------------------------

CClipPropPageInTrack::CClipPropPageInTrack(CClipSheetValues& values)
    : CGenPropertyPage(IDD_CLIP_PROP_IN_TRACK), m_values(values)
{
    // The name is bound even for several clips; RefreshControls blanks the edit afterwards while
    // bNameChanged is off.
    AddProperty(IDC_CLIP_NAME, &m_values.name);
    // Times the clips do not share stay unbound: their edits are empty and read nothing back.
    if (m_values.bStartChanged)
        AddProperty(IDC_CLIP_START, &m_values.start);
    if (m_values.bLengthChanged)
        AddProperty(IDC_CLIP_LENGTH, &m_values.length);
}

BOOL CClipPropPageInTrack::OnInitDialog()
{
    const BOOL bResult = CGenPropertyPage::OnInitDialog();
    GetDlgItem(IDC_CLIP_BIND_LABEL)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_CLIP_BIND)->ShowWindow(SW_HIDE);
    return bResult;
}

BOOL CClipPropPageInTrack::OnSetActive()
{
    const BOOL bResult = CGenPropertyPage::OnSetActive();
    SetDlgItemInt(IDC_CLIP_LINKED, static_cast<UINT>(m_values.nLinkedClips), TRUE);
    EnableItem(this, IDC_CLIP_LINKED, m_values.bSingleClip);
    // The page can become active many times in one run, but a control may be subclassed only once.
    if (!m_swatch.GetSafeHwnd())
        m_swatch.SubclassDlgItem(IDC_CLIP_SWATCH, this);
    RefreshControls();
    return bResult;
}

void CClipPropPageInTrack::RefreshControls()
{
    // The bound values go to the controls first; the blanks for several clips are then written
    // over them. The other way round, the transfer would fill the edits again.
    UpdateData(FALSE);
    // RefreshSwatch reads the mixed state off this box. Unchecked here, it lets crColor decide
    // between checked and unchecked; set to indeterminate below for several clips, it makes the
    // swatch show the button face.
    CheckDlgButton(IDC_CLIP_DEFAULT_COLOR, BST_UNCHECKED);
    if (!m_values.bSingleClip) {
        if (!m_values.bNameChanged)
            SetDlgItemText(IDC_CLIP_NAME, "");
        if (!m_values.bStartChanged)
            SetDlgItemText(IDC_CLIP_START, "");
        if (!m_values.bLengthChanged)
            SetDlgItemText(IDC_CLIP_LENGTH, "");
        EnableItem(this, IDC_CLIP_START, m_values.bStartChanged);
        CheckDlgButton(IDC_CLIP_DEFAULT_COLOR, BST_INDETERMINATE);
    }
    // The length is shown but cannot be typed here, for one clip as for several.
    EnableItem(this, IDC_CLIP_LENGTH, FALSE);
    RefreshSwatch();
}

void CClipPropPageInTrack::RefreshSwatch()
{
    if (IsDlgButtonChecked(IDC_CLIP_DEFAULT_COLOR) == BST_INDETERMINATE) {
        m_swatch.SetColor(GetSysColor(COLOR_BTNFACE));
    } else {
        const bool bDefault = m_values.crColor == kClipDefaultColor;
        CheckDlgButton(IDC_CLIP_DEFAULT_COLOR, bDefault ? BST_CHECKED : BST_UNCHECKED);
        m_swatch.SetColor(bDefault ? m_values.crTrack : m_values.crColor);
    }
    if (m_swatch.GetSafeHwnd())
        m_swatch.Invalidate();
}

void CClipPropPageInTrack::OnDefaultColorClicked()
{
    switch (IsDlgButtonChecked(IDC_CLIP_DEFAULT_COLOR)) {
    case BST_CHECKED:
        m_values.crColor = kClipDefaultColor;
        m_values.bColorChanged = TRUE;
        break;
    // Unchecking turns the track's present colour into the clip's own, so the swatch keeps the
    // colour it showed for the default.
    case BST_UNCHECKED:
        m_values.crColor = m_values.crTrack;
        m_values.bColorChanged = TRUE;
        break;
    // Back in the mixed state no colour is to be applied.
    default:
        m_values.bColorChanged = FALSE;
        break;
    }
    RefreshSwatch();
}

void CClipPropPageInTrack::ChooseColor()
{
    const COLORREF crEffective = m_values.crColor == kClipDefaultColor ? m_values.crTrack : m_values.crColor;
    COLORREF customColors[kCustomColors] = {};
    // The size is passed in bytes: 16 entries of 4 bytes make 64.
    LoadCustomColors(customColors, static_cast<int>(sizeof(customColors)));
    CColorDialog dlg(crEffective, CC_FULLOPEN, this);
    dlg.m_cc.lpCustColors = customColors;
    const bool bChosen = dlg.DoModal() == IDOK;
    // Saved before the result is looked at, so custom colours mixed in a dialog that was then
    // cancelled are kept too.
    SaveCustomColors(customColors, static_cast<int>(sizeof(customColors)));
    if (!bChosen)
        return;
    m_values.crColor = dlg.GetColor();
    m_values.bColorChanged = TRUE;
    // Takes the box out of the mixed state, in which RefreshSwatch would ignore the chosen colour.
    CheckDlgButton(IDC_CLIP_DEFAULT_COLOR, BST_UNCHECKED);
    RefreshSwatch();
}

BOOL CClipPropPageInTrack::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const WORD nCode = HIWORD(wParam);
    if (nID == IDC_CLIP_DEFAULT_COLOR && nCode == BN_CLICKED) {
        OnDefaultColorClicked();
        return TRUE;
    }
    if (nID == IDC_CLIP_CHOOSE_COLOR && nCode == BN_CLICKED) {
        ChooseColor();
        return TRUE;
    }
    // Several clips: a name typed for them applies to all; left empty, each keeps its own.
    if (nID == IDC_CLIP_NAME && nCode == EN_KILLFOCUS && !m_values.bSingleClip && !DlgItemText(this, nID).IsEmpty())
        m_values.bNameChanged = TRUE;
    return CGenPropertyPage::OnCommand(wParam, lParam);
}

void CClipPropPageInTrack::OnCancel()
{
    // crColor belongs to no bound property and keeps the last pick after a cancel; the cleared
    // flag is what marks it as not to be applied.
    m_values.bNameChanged = m_values.bStartChanged = m_values.bLengthChanged = m_values.bColorChanged = FALSE;
    CGenPropertyPage::OnCancel();
}

// --- The loop page ---------------------------------------------------------------------------

CClipPropPageAction::CClipPropPageAction(CClipSheetValues& values)
    : CGenPropertyPage(IDD_CLIP_PROP_ACTION), m_values(values)
{
    AddProperty(IDC_LOOP_ENABLE, &m_values.looping);
    AddProperty(IDC_LOOP_STRETCH, &m_values.stretching);
    AddProperty(IDC_LOOP_FOLLOW_PITCH, &m_values.followPitch);
    AddProperty(IDC_LOOP_BEATS, &m_values.beats);
    AddProperty(IDC_LOOP_TEMPO, &m_values.tempo);
    AddProperty(IDC_LOOP_SEMITONES, &m_values.semitones);
    AddProperty(IDC_LOOP_CENTS, &m_values.cents);
}

BOOL CClipPropPageAction::OnInitDialog()
{
    // Filled before the base class runs, because a transfer to the controls selects the reference
    // by index and needs the entries to be there.
    for (const char* pszNote : kNoteNames)
        SendDlgItemMessage(IDC_LOOP_REFERENCE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszNote));
    return CGenPropertyPage::OnInitDialog();
}

void CClipPropPageAction::DoDataExchange(CDataExchange* pDX)
{
    // The reference note is a plain int and not a bound property, so it is exchanged by hand after
    // the base class has done the others.
    CGenPropertyPage::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate)
        m_values.nRefPitch = static_cast<int>(SendDlgItemMessage(IDC_LOOP_REFERENCE, CB_GETCURSEL));
    else
        SendDlgItemMessage(IDC_LOOP_REFERENCE, CB_SETCURSEL, static_cast<WPARAM>(m_values.nRefPitch));
}

BOOL CClipPropPageAction::OnSetActive()
{
    const BOOL bResult = CGenPropertyPage::OnSetActive();
    UpdateData(FALSE);
    EnableControls();
    return bResult;
}

void CClipPropPageAction::EnableControls()
{
    // Looping goes with stretching. While looping, the beats can be edited and the tempo and the
    // stretch box are off; while only stretching, the tempo can be edited and the loop box is off.
    // With neither, both boxes are open, so going from one mode to the other passes through this
    // state.
    const BOOL bLooping = m_values.looping.Get();
    const BOOL bStretching = m_values.stretching.Get();
    EnableItem(this, IDC_LOOP_REFERENCE, m_values.followPitch.Get());
    EnableItem(this, IDC_LOOP_STRETCH, !bLooping);
    EnableItem(this, IDC_LOOP_ENABLE, bLooping || !bStretching);
    EnableItem(this, IDC_LOOP_TEMPO, !bLooping && bStretching);
    EnableItem(this, IDC_LOOP_BEATS, bLooping);
    for (int nID : {IDC_LOOP_FOLLOW_PITCH, IDC_LOOP_SEMITONES, IDC_LOOP_CENTS})
        EnableItem(this, nID, bStretching);
}

double CClipPropPageAction::TempoOfBeats(int nBeats) const
{
    // Beats over the source's length in minutes: 8 beats in 176400 samples at 44100 a second last
    // 4 seconds, which gives 120.
    return nBeats / (static_cast<double>(m_values.nSourceLength) / m_values.dSampleRate / 60.0);
}

void CClipPropPageAction::OnLoopingClicked()
{
    if (IsDlgButtonChecked(IDC_LOOP_ENABLE) != BST_CHECKED) {
        // Leaving the loop also drops stretching and pitch following, whereas OnStretchClicked
        // clears stretching alone.
        m_values.looping.Set(FALSE);
        m_values.stretching.Set(FALSE);
        m_values.followPitch.Set(FALSE);
        // This path returns without an UpdateData, so the two boxes are cleared by hand.
        CheckDlgButton(IDC_LOOP_STRETCH, BST_UNCHECKED);
        CheckDlgButton(IDC_LOOP_FOLLOW_PITCH, BST_UNCHECKED);
        MarkChanged();
        EnableControls();
        return;
    }
    DWORD nBeats = 0;
    double dTempo = 0.0;
    if (m_values.pClip)
        m_values.pClip->ComputeLoopSpan(nBeats, dTempo, 0);
    // Without a clip both results stay 0 and the beats message appears. The tempo message is for a
    // beat count that is allowed but gives a tempo that is not.
    const bool bBeatsAllowed = nBeats >= kMinBeats && nBeats <= kMaxBeats;
    if (bBeatsAllowed && IsTempoAllowed(dTempo)) {
        m_values.beats.Set(static_cast<int>(nBeats));
        m_values.tempo.Set(dTempo);
        m_values.looping.Set(TRUE);
        m_values.stretching.Set(TRUE);
        MarkChanged();
    } else if (bBeatsAllowed) {
        AfxMessageBox(LoadResString(nullptr, IDS_LOOP_TEMPO_OUT_OF_RANGE), MB_OK, 0);
    } else {
        CString strText;
        strText.Format(LoadResString(nullptr, IDS_LOOP_BEATS_OUT_OF_RANGE), static_cast<long>(nBeats), kMinBeats,
                       kMaxBeats);
        AfxMessageBox(strText, MB_OK, 0);
    }
    // After a refusal this puts the box back to what looping still holds; after success it shows
    // the beats and tempo found.
    UpdateData(FALSE);
    EnableControls();
}

void CClipPropPageAction::OnStretchClicked()
{
    if (IsDlgButtonChecked(IDC_LOOP_STRETCH) != BST_CHECKED) {
        m_values.stretching.Set(FALSE);
        MarkChanged();
        EnableControls();
        return;
    }
    const double dSeconds = static_cast<double>(m_values.nSourceLength) / m_values.dSampleRate;
    // At 44100 samples a second the question comes from 2866500 samples on. Any answer but yes
    // leaves the values alone, and the transfer below resets the box.
    if (dSeconds >= kLargeClipSeconds && AfxMessageBox(LoadResString(nullptr, IDS_LOOP_LARGE_CLIP), MB_YESNO, 0) != IDYES) {
        UpdateData(FALSE);
        EnableControls();
        return;
    }
    DWORD nBeats = 0;
    double dTempo = 0.0;
    if (m_values.pClip)
        m_values.pClip->ComputeLoopSpan(nBeats, dTempo, 1);
    // Here the tempo alone decides. Without a clip it is still 0 and is refused.
    if (IsTempoAllowed(dTempo)) {
        m_values.beats.Set(static_cast<int>(nBeats));
        m_values.tempo.Set(dTempo);
        m_values.stretching.Set(TRUE);
        m_values.looping.Set(FALSE);
        MarkChanged();
    } else {
        CString strText;
        strText.Format(kStretchTempoRange, dTempo, kMinTempo, kMaxTempo);
        AfxMessageBox(strText, MB_OK, 0);
    }
    UpdateData(FALSE);
    EnableControls();
}

void CClipPropPageAction::CheckBeats()
{
    // Unchanged text is not checked. The same edit is examined on losing the focus and again in
    // OnKillActive, and the second look must neither raise the flag nor repeat a message.
    const CString strText = DlgItemText(this, IDC_LOOP_BEATS);
    CString strShown;
    strShown.Format("%d", m_values.beats.Get());
    if (strText == strShown)
        return;
    // Empty text or text that starts with no number gives 0, which falls below kMinBeats and is
    // refused.
    const int nBeats = std::atoi(strText);
    const bool bBeatsAllowed = nBeats >= kMinBeats && nBeats <= kMaxBeats;
    // The tempo follows from the beats, so a count within its own limits is still refused when it
    // gives a tempo outside 10 to 250.
    if (bBeatsAllowed && IsTempoAllowed(TempoOfBeats(nBeats))) {
        m_values.beats.Set(nBeats);
        m_values.tempo.Set(TempoOfBeats(nBeats));
        MarkChanged();
    } else if (bBeatsAllowed) {
        AfxMessageBox(LoadResString(nullptr, IDS_LOOP_TEMPO_OUT_OF_RANGE), MB_OK, 0);
    } else {
        CString strMessage;
        strMessage.Format(LoadResString(nullptr, IDS_LOOP_BEATS_RANGE), kMinBeats, kMaxBeats);
        AfxMessageBox(strMessage, MB_OK, 0);
    }
    // Shows the tempo the new beats gave, or the old beats after a refusal. Without it a
    // CheckTempo that follows would take the old tempo text for a typed one and store it again.
    UpdateData(FALSE);
}

void CClipPropPageAction::CheckTempo()
{
    const CString strText = DlgItemText(this, IDC_LOOP_TEMPO);
    CString strShown;
    // Comparing text and not numbers keeps the hidden digits: a stored 93.33333 reads 93.333, and
    // leaving the edit untouched does not cut it to three decimals.
    strShown.Format("%.3f", m_values.tempo.Get());
    if (strText == strShown)
        return;
    // Text that is no number gives 0 and is refused like any tempo out of range.
    const double dTempo = std::atof(strText);
    if (!IsTempoAllowed(dTempo)) {
        CString strMessage;
        strMessage.Format(kTempoRange, kMinTempo, kMaxTempo);
        AfxMessageBox(strMessage, MB_OK, 0);
        UpdateData(FALSE);
        return;
    }
    // The beats are not worked out again from a typed tempo; the dependence runs from beats to
    // tempo only.
    m_values.tempo.Set(dTempo);
    MarkChanged();
}

void CClipPropPageAction::CheckReference()
{
    const CString strText = DlgItemText(this, IDC_LOOP_REFERENCE);
    int nIndex = static_cast<int>(SendDlgItemMessage(IDC_LOOP_REFERENCE, CB_GETCURSEL));
    // The text in the box wins over the list's selection when it is exactly one of the names.
    // Other text leaves the selection to decide, and -1 for no selection changes nothing.
    for (int i = 0; i < static_cast<int>(std::size(kNoteNames)); ++i)
        if (strText == kNoteNames[i])
            nIndex = i;
    if (nIndex == m_values.nRefPitch || nIndex < 0)
        return;
    m_values.nRefPitch = nIndex;
    MarkChanged();
}

void CClipPropPageAction::CheckChanged(int nID, const char* pszFormat, bool bInteger)
{
    // Raises the flag but stores nothing; the value itself is left to the bound property. bInteger
    // also picks which property is compared, so it must be true for the semitones and false for
    // the cents.
    const CString strText = DlgItemText(this, nID);
    CString strShown;
    if (bInteger)
        strShown.Format(pszFormat, m_values.semitones.Get());
    else
        strShown.Format(pszFormat, m_values.cents.Get());
    if (strText != strShown)
        MarkChanged();
}

BOOL CClipPropPageAction::OnKillActive()
{
    // Beats come before tempo because accepted beats rewrite the tempo edit. A refusal does not by
    // itself keep the page open.
    CheckBeats();
    CheckTempo();
    CheckReference();
    CheckChanged(IDC_LOOP_SEMITONES, "%d", true);
    CheckChanged(IDC_LOOP_CENTS, "%.3f", false);
    return CGenPropertyPage::OnKillActive();
}

BOOL CClipPropPageAction::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    const WORD nCode = HIWORD(wParam);
    if (nCode == BN_CLICKED && nID == IDC_LOOP_ENABLE) {
        OnLoopingClicked();
        return TRUE;
    }
    if (nCode == BN_CLICKED && nID == IDC_LOOP_STRETCH) {
        OnStretchClicked();
        return TRUE;
    }
    if (nCode == BN_CLICKED && nID == IDC_LOOP_FOLLOW_PITCH) {
        m_values.followPitch.Set(IsDlgButtonChecked(nID) == BST_CHECKED);
        EnableItem(this, IDC_LOOP_REFERENCE, m_values.followPitch.Get());
        MarkChanged();
        return TRUE;
    }
    // Does not return, so the base class still gets the notification.
    if (nCode == EN_KILLFOCUS) {
        if (nID == IDC_LOOP_BEATS)
            CheckBeats();
        else if (nID == IDC_LOOP_TEMPO)
            CheckTempo();
        else if (nID == IDC_LOOP_SEMITONES)
            CheckChanged(nID, "%d", true);
        else if (nID == IDC_LOOP_CENTS)
            CheckChanged(nID, "%.3f", false);
    }
    if (nID == IDC_LOOP_REFERENCE && (nCode == CBN_KILLFOCUS || nCode == CBN_CLOSEUP))
        CheckReference();
    return CGenPropertyPage::OnCommand(wParam, lParam);
}

void CClipPropPageAction::OnCancel()
{
    // nRefPitch is not a bound property either, so the flag alone tells that a new reference is
    // not to be applied.
    m_values.bLoopChanged = FALSE;
    CGenPropertyPage::OnCancel();
}

// --- The sheet -------------------------------------------------------------------------------

CClipPropSheet::CClipPropSheet(LPCTSTR pszTitle, CClipSheetValues& values, BOOL bForceLoopPage, CSeq* pSeq,
                               CWnd* pParent)
    : CGenPropertySheet(pszTitle, pParent, 0), m_inTrack(values), m_action(values)
{
    // Without an Apply button the values are taken over on OK or not at all.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_inTrack.SetContextSeq(pSeq);
    m_action.SetContextSeq(pSeq);
    AddPage(&m_inTrack);
    if ((values.bSingleClip || bForceLoopPage) && values.bHasAudio)
        AddPage(&m_action);
}

BOOL ShowClipPropSheet(CClipSheetValues& values, CSeq* pSeq)
{
    // With bForceLoopPage FALSE, several clips get the in-track page alone.
    CClipPropSheet sheet(LoadResString(nullptr, IDS_CLIP_PROPERTIES_TITLE), values, FALSE, pSeq);
    return sheet.DoModal() == IDOK;
}
