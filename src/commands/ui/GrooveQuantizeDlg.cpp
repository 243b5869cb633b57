/*
 * Runs the groove page: it lists groove files and their patterns, exchanges the settings and keeps
 * the command's pattern in step with the choice. Values bound to a control go through the base
 * exchange, and ExchangeOwnControls moves the others after it. A new choice passes through
 * ShowChosenSettings, which brings in settings stored with the pattern, and then UpdateChoice,
 * which has the command obtain its pattern anew. Defining and browsing refill the lists and end in
 * UpdateChoice too. The clipboard's groove, when listed, is entry 0 of the file combo.
 */
#include "commands/ui/GrooveQuantizeDlg.h"

#include "commands/GrooveFiles.h"
#include "commands/GrooveQuantize.h"
#include "commands/resources.h"
#include "commands/ui/EditQuantizeDlg.h"
#include "commands/ui/GrooveBrowseDlg.h"
#include "commands/ui/GrooveDefineDlg.h"
#include "commands/ui/resources.h"
#include "foundation/ResString.h"
#include "platform/ui/CommCtrlDefs.h"
#include "uikit/ui/resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/ScrollBar.h"

namespace {

constexpr int kGrooveFileTextChars = 128;
constexpr int kStrengthPageSize = 10;
constexpr int kStrengthMax = 100;
constexpr LONG kGrooveLoadResolution = 960;

// Ties a slider to its edit and to the option both stand for. The option is a pointer to member,
// so one constant table serves any options object.
struct CStrengthControls
{
    int nSlider;
    int nEdit;
    CPropInt CGrooveQuantizeOptions::*pStrength;
};

constexpr CStrengthControls kStrengths[] = {
    {IDC_GROOVE_TIME_SLIDER, IDC_GROOVE_TIME, &CGrooveQuantizeOptions::timeStrength},
    {IDC_GROOVE_DURATION_SLIDER, IDC_GROOVE_DURATION, &CGrooveQuantizeOptions::durationStrength},
    {IDC_GROOVE_VELOCITY_SLIDER, IDC_GROOVE_VELOCITY, &CGrooveQuantizeOptions::velocityStrength},
};

CString ComboText(CComboBox& combo)
{
    CString strText;
    combo.GetWindowText(strText);
    return strText;
}

}  // namespace

CEditGrooveQuantizeDlg::CEditGrooveQuantizeDlg(CGrooveQuantizeOptions& options, CCmdGrooveQuantize* pCommand)
    : CGenPropertyPage(IDD_GROOVE_QUANTIZE), m_options(options), m_pCommand(pCommand)
{
    // In binding order, which is the order of the page's presets. The combos, the sliders and
    // the check box (checked for only notes, lyrics and audio) are exchanged by the page.
    AddProperty(-1, &options.resolution);
    AddProperty(IDC_GROOVE_SENSITIVITY, &options.sensitivity);
    AddProperty(IDC_GROOVE_TIME, &options.timeStrength);
    AddProperty(IDC_GROOVE_DURATION, &options.durationStrength);
    AddProperty(IDC_GROOVE_VELOCITY, &options.velocityStrength);
    AddProperty(-1, &options.outsideMode);
    AddProperty(-1, &options.fileIndex);
    AddProperty(-1, &options.patternIndex);
    AddProperty(-1, &options.everyKind);
    AddProperty(-1, &options.reserved);
    AddProperty(-1, &options.fileName);
    AddProperty(-1, &options.patternName);
}

BOOL CEditGrooveQuantizeDlg::OnInitDialog()
{
    // Before the first exchange, which fills them.
    m_file.SubclassDlgItem(IDC_GROOVE_FILE, this);
    m_pattern.SubclassDlgItem(IDC_GROOVE_PATTERN, this);
    m_resolution.SubclassDlgItem(IDC_GROOVE_RESOLUTION, this);
    m_mode.SubclassDlgItem(IDC_GROOVE_OUTSIDE_MODE, this);
    m_file.LimitText(kGrooveFileTextChars);
    for (int i = 0; i < kGrooveOutsideModeCount; ++i)
        m_mode.AddString(LoadResString(nullptr, IDS_GROOVE_OUTSIDE_FIRST + i));
    for (const CStrengthControls& strength : kStrengths) {
        SendDlgItemMessage(strength.nSlider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kStrengthMax));
        SendDlgItemMessage(strength.nSlider, TBM_SETPAGESIZE, 0, kStrengthPageSize);
    }
    // The file list has to stand before the first exchange as well, because ExchangeOwnControls
    // looks the options' file name up in it.
    FillFileCombo();
    return CGenPropertyPage::OnInitDialog();
}

void CEditGrooveQuantizeDlg::FillFileCombo()
{
    m_file.ResetContent();
    // Remembers whether entry 0 is the clipboard in this filling of the list. ClipboardChosen
    // relies on it, so a clipboard that changes later does not alter what the entries mean.
    m_bClipboardListed = HasClipboardGroove();
    if (m_bClipboardListed)
        m_file.AddString(LoadResString(nullptr, IDS_GROOVE_CLIPBOARD));
    for (const CString& strFile : ListGrooveFiles())
        m_file.AddString(strFile);
    // An empty kept name means the clipboard when it is listed. With no kept name and no clipboard
    // entry nKept is -1, and the next step selects the first file, or nothing if the list is
    // empty. A kept file that is gone falls back to entry 0 in the same way.
    const int nKept = m_options.strKeptFile.IsEmpty() ? (m_bClipboardListed ? 0 : -1)
                                                      : m_file.FindStringExact(-1, m_options.strKeptFile);
    m_file.SetCurSel(nKept >= 0 ? nKept : (m_file.GetCount() > 0 ? 0 : -1));
    FillPatternCombo(m_options.strKeptPattern);
}

bool CEditGrooveQuantizeDlg::ClipboardChosen() const
{
    return m_bClipboardListed && m_file.GetCurSel() == 0;
}

void CEditGrooveQuantizeDlg::FillPatternCombo(const CString& strSelect)
{
    m_pattern.ResetContent();
    const int nFile = m_file.GetCurSel();
    // The clipboard's groove has no list of pattern names, so the combo stays empty for it.
    if (nFile < 0 || ClipboardChosen())
        return;
    CString strFile;
    m_file.GetLBText(nFile, strFile);
    for (const CString& strName : ListGroovePatternNames(BuildGroovePath(strFile)))
        m_pattern.AddString(strName);
    // An empty name asks for the first pattern, as does a name the file does not hold.
    const int nFound = strSelect.IsEmpty() ? -1 : m_pattern.FindStringExact(-1, strSelect);
    m_pattern.SetCurSel(nFound >= 0 ? nFound : (m_pattern.GetCount() > 0 ? 0 : -1));
}

void CEditGrooveQuantizeDlg::DoDataExchange(CDataExchange* pDX)
{
    // The edits' change notices of a load must not save the controls not yet loaded.
    const bool bWasLoading = m_bLoading;
    m_bLoading = !pDX->m_bSaveAndValidate;
    CGenPropertyPage::DoDataExchange(pDX);
    // The four combos are attached together in OnInitDialog, so this one handle answers for all of
    // them.
    if (m_file.m_hWnd)
        ExchangeOwnControls(pDX->m_bSaveAndValidate);
    // The earlier value is put back rather than false, so an exchange nested in a load does not
    // end the outer load's guard.
    m_bLoading = bWasLoading;
}

void CEditGrooveQuantizeDlg::ExchangeOwnControls(BOOL bSave)
{
    if (bSave) {
        SaveResolutionCombo(m_resolution, m_options.resolution);
        m_options.outsideMode.Set(m_mode.GetCurSel());
        // The box says the opposite of the option: checked stores everyKind as false.
        m_options.everyKind.Set(!IsDlgButtonChecked(IDC_GROOVE_ONLY_NOTES));
        SaveChoice();
        return;
    }
    FillResolutionCombo(m_resolution, m_options.resolution);
    m_mode.SetCurSel(m_options.outsideMode.Get());
    CheckDlgButton(IDC_GROOVE_ONLY_NOTES, m_options.everyKind.Get() ? BST_UNCHECKED : BST_CHECKED);
    // A preset names its file and pattern; by index when the name is no longer listed.
    int nFile = m_file.FindStringExact(-1, m_options.fileName.Get());
    // A stored index of -1 passes this test too, but the check for nFile >= 0 below then drops it
    // and the selection stays.
    if (nFile < 0 && m_options.fileIndex.Get() < m_file.GetCount())
        nFile = m_options.fileIndex.Get();
    // The pattern list is refilled only for a different file; for the same file it already holds
    // the right names.
    if (nFile >= 0 && nFile != m_file.GetCurSel()) {
        m_file.SetCurSel(nFile);
        FillPatternCombo(m_options.patternName.Get());
    }
    int nPattern = m_pattern.FindStringExact(-1, m_options.patternName.Get());
    if (nPattern < 0 && m_options.patternIndex.Get() < m_pattern.GetCount())
        nPattern = m_options.patternIndex.Get();
    if (nPattern >= 0)
        m_pattern.SetCurSel(nPattern);
    // Comes after both selections are made, since UpdateChoice saves the combos back into the
    // options and would otherwise store the previous choice.
    ShowStrengths();
    UpdateChoice();
}

void CEditGrooveQuantizeDlg::SaveChoice()
{
    // Index and name are both stored, so that a later load can fall back to the index when the
    // name is no longer listed.
    m_options.fileIndex.Set(m_file.GetCurSel());
    m_options.patternIndex.Set(m_pattern.GetCurSel());
    m_options.fileName.Set(ComboText(m_file));
    m_options.patternName.Set(ComboText(m_pattern));
    // The clipboard entry's text is a label and not a file name. Empty kept names are what
    // FillFileCombo takes for the clipboard.
    if (ClipboardChosen()) {
        m_options.strKeptFile.Empty();
        m_options.strKeptPattern.Empty();
    } else {
        m_options.strKeptFile = m_options.fileName.Get();
        m_options.strKeptPattern = m_options.patternName.Get();
    }
}

void CEditGrooveQuantizeDlg::ShowStrengths()
{
    for (const CStrengthControls& strength : kStrengths) {
        // The position counts down from the top, so a strength of 80 puts the slider at 20.
        SendDlgItemMessage(strength.nSlider, TBM_SETPOS, TRUE, kStrengthMax - (m_options.*strength.pStrength).Get());
    }
}

void CEditGrooveQuantizeDlg::ShowChosenSettings()
{
    // Saves the page first: this brings the new file and pattern into the kept names read below,
    // and it keeps the other controls' values through the reload at the end.
    UpdateData(TRUE);
    if (ClipboardChosen() || m_options.strKeptFile.IsEmpty())
        return;
    const std::unique_ptr<GroovePattern> pPattern = LoadGroovePatternByName(
        BuildGroovePath(m_options.strKeptFile), m_options.strKeptPattern, kGrooveLoadResolution);
    // A pattern stored without settings leaves the page's values as they are.
    if (!pPattern || !(pPattern->dwFlags & kGrooveSettings))
        return;
    m_options.resolution.Set(pPattern->settings[kGrooveSettingResolution]);
    m_options.sensitivity.Set(pPattern->settings[kGrooveSettingSensitivity]);
    m_options.outsideMode.Set(pPattern->settings[kGrooveSettingOutsideMode]);
    m_options.timeStrength.Set(pPattern->settings[kGrooveSettingTime]);
    m_options.durationStrength.Set(pPattern->settings[kGrooveSettingDuration]);
    m_options.velocityStrength.Set(pPattern->settings[kGrooveSettingVelocity]);
    UpdateData(FALSE);
}

void CEditGrooveQuantizeDlg::UpdateChoice()
{
    // With an empty list the buttons are disabled and neither the options nor the command's
    // pattern is touched.
    const bool bListed = m_file.GetCount() > 0;
    // Audition, where the sheet offers it, needs a groove as OK does.
    if (CWnd* pSheet = GetParent())
        for (const int nID : {IDOK, IDC_AUDITION})
            if (CWnd* pButton = pSheet->GetDlgItem(nID))
                pButton->EnableWindow(bListed);
    GetDlgItem(IDC_GROOVE_DEFINE)->EnableWindow(bListed && m_pCommand);
    if (bListed && m_pCommand) {
        // The choice is saved first, so the options already name it when the command drops its old
        // pattern and obtains another.
        SaveChoice();
        m_pCommand->SetPattern(nullptr);
        m_pCommand->ObtainPattern();
    }
}

void CEditGrooveQuantizeDlg::DefinePattern()
{
    // Takes in what the controls hold and renews the command's pattern, so the dialog is given the
    // groove now chosen.
    UpdateData(TRUE);
    UpdateChoice();
    GroovePattern* pPattern = m_pCommand ? m_pCommand->GetPattern() : nullptr;
    if (!pPattern)
        return;
    // The dialog keeps a reference to the pattern, which therefore has to stay in place until the
    // dialog is done. After the UpdateChoice at the end pPattern must not be used, as the
    // command's pattern has been replaced.
    CGrooveDefineDlg dialog(*pPattern, m_options.fileName.Get(), m_options, this);
    const bool bSave = dialog.DoModal() == IDOK;
    if (bSave) {
        // The pattern keeps the page's settings, so that choosing it again brings them back.
        pPattern->strName = m_options.strKeptPattern;
        pPattern->settings[kGrooveSettingResolution] = m_options.resolution.Get();
        pPattern->settings[kGrooveSettingSensitivity] = m_options.sensitivity.Get();
        pPattern->settings[kGrooveSettingOutsideMode] = m_options.outsideMode.Get();
        pPattern->settings[kGrooveSettingTime] = m_options.timeStrength.Get();
        pPattern->settings[kGrooveSettingDuration] = m_options.durationStrength.Get();
        pPattern->settings[kGrooveSettingVelocity] = m_options.velocityStrength.Get();
        pPattern->dwFlags |= kGrooveDefined | kGrooveSettings;
        // The file and pattern names are those the dialog's OK put into the options. Only a save
        // that reports success changes the caption of the sheet's Cancel button.
        if (SaveGroovePattern(BuildGroovePath(m_options.strKeptFile), *pPattern, dialog.IsExtended()))
            if (CWnd* pCancel = GetParent() ? GetParent()->GetDlgItem(IDCANCEL) : nullptr)
                pCancel->SetWindowText(LoadResString(nullptr, IDS_GROOVE_CLOSE));
    }
    // A deletion changes the lists even when the dialog was cancelled. The refill selects the kept
    // names, which after OK are those just defined.
    if (bSave || dialog.FilesChanged()) {
        FillFileCombo();
        UpdateChoice();
    }
}

void CEditGrooveQuantizeDlg::BrowseGrooveFiles()
{
    CGrooveBrowseDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog has made the chosen folder the groove folder.
    m_options.strKeptFile = dialog.GetChosenFile();
    // When the dialog was closed on a folder alone, the kept name is empty, and the refill selects
    // the clipboard entry or else the folder's first file. The kept pattern name is still the old
    // one and is selected if the file has it.
    FillFileCombo();
    UpdateChoice();
    m_file.SetFocus();
}

BOOL CEditGrooveQuantizeDlg::OnSetActive()
{
    const BOOL bActive = CGenPropertyPage::OnSetActive();
    // The OK button belongs to the sheet, and another page may have set it differently while it
    // was active.
    UpdateChoice();
    return bActive;
}

BOOL CEditGrooveQuantizeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (nCode == BN_CLICKED && nId == IDC_GROOVE_DEFINE) {
        DefinePattern();
        return TRUE;
    }
    if (nCode == BN_CLICKED && nId == IDC_GROOVE_BROWSE) {
        BrowseGrooveFiles();
        return TRUE;
    }
    if (nCode == CBN_SELCHANGE && nId == IDC_GROOVE_FILE) {
        // Another file starts at its first pattern. Stored settings are loaded before
        // UpdateChoice, so they are in the options when the command obtains the pattern.
        FillPatternCombo("");
        ShowChosenSettings();
        UpdateChoice();
    } else if (nCode == CBN_SELCHANGE && nId == IDC_GROOVE_PATTERN) {
        ShowChosenSettings();
        UpdateChoice();
    } else if (nCode == EN_CHANGE && !m_bLoading && (nId == IDC_GROOVE_TIME || nId == IDC_GROOVE_DURATION || nId == IDC_GROOVE_VELOCITY)) {
        // A strength typed into its edit reaches the options at once, without waiting for the next
        // exchange.
        SaveControlValues(this);
    }
    return CGenPropertyPage::OnCommand(wParam, lParam);
}

void CEditGrooveQuantizeDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Without a control the ID is 0, which matches no slider, and the message goes to the base.
    // For a strength slider at position 30 the loop stores 70 and writes 70 into the edit.
    const int nSlider = pScrollBar ? pScrollBar->GetDlgCtrlID() : 0;
    for (const CStrengthControls& strength : kStrengths) {
        if (strength.nSlider != nSlider)
            continue;
        // The slider stands upside down: its top is full strength.
        const int nPosition = static_cast<int>(SendDlgItemMessage(nSlider, TBM_GETPOS));
        (m_options.*strength.pStrength).Set(kStrengthMax - nPosition);
        // Its change notice saves the page's values.
        SetDlgItemInt(strength.nEdit, kStrengthMax - nPosition);
        return;
    }
    CGenPropertyPage::OnVScroll(nSBCode, nPos, pScrollBar);
}
