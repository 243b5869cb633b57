/*
 * Carries the RealAudio encoder's settings between its fields and two property pages, and shows
 * progress while it encodes. Each page loads its controls when it becomes active and writes them
 * back when it is left, so the encoder is the only state the pages share. The progress window is
 * modeless and handles waiting messages at each report, which lets its Cancel button reach the
 * encoder.
 */
#include "audio/ui/RealAudioSettingsSheet.h"

#include "audio/RealAudioEncoder.h"
#include "audio/resources.h"
#include "audio/ui/resources.h"
#include "foundation/HelpCommand.h"
#include "foundation/ResString.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickApp.h"

namespace {

// Help contexts are the dialog's number above this base.
constexpr DWORD_PTR kHelpIdBase = 0x20000;
constexpr int kProgressRange = 1000;

// Runs parallel to the encoder's m_targets: box i stands for target i, so both orders must change
// together.
const int kTargetIds[kRaTargetCount] = {IDC_RA_TARGET_28K, IDC_RA_TARGET_56K, IDC_RA_TARGET_ISDN,
                                       IDC_RA_TARGET_DUAL_ISDN, IDC_RA_TARGET_XDSL, IDC_RA_TARGET_LAN};

bool IsHelpNotify(LPARAM lParam)
{
    // Every WM_NOTIFY structure begins with an NMHDR, so the code can be read whichever control
    // sent it.
    const auto* pNotify = reinterpret_cast<const PSHNOTIFY*>(lParam);
    return pNotify && pNotify->hdr.code == PSN_HELP;
}

void ShowHelp(UINT nIDD)
{
    if (CZentrickApp* pApp = GetZentrickApp())
        pApp->WinHelp(kHelpIdBase + nIDD, HELP_CONTEXT);
}

bool IsRadioButton(CWnd* pWnd)
{
    // The button kinds are values within the mask, not separate flags, so they are compared after
    // masking. Group boxes and check boxes are of class "Button" too.
    const DWORD nType = pWnd->GetStyle() & BS_TYPEMASK;
    return pWnd->GetClassName() == "Button" && (nType == BS_RADIOBUTTON || nType == BS_AUTORADIOBUTTON);
}

} // namespace

CRealAudioSettingsPage::CRealAudioSettingsPage(CRealAudioEncoder& encoder)
    : CPropertyPage(IDD_REALAUDIO_SETTINGS), m_encoder(encoder)
{
}

BOOL CRealAudioSettingsPage::OnSetActive()
{
    // Display only: OnKillActive does not read the file name back.
    SetDlgItemText(IDC_RA_FILE_NAME, m_encoder.GetOutputPath());
    SetDlgItemText(IDC_RA_TITLE, m_encoder.m_strTitle);
    SetDlgItemText(IDC_RA_AUTHOR, m_encoder.m_strAuthor);
    SetDlgItemText(IDC_RA_COPYRIGHT, m_encoder.m_strCopyright);
    CheckDlgButton(IDC_RA_BEST_PLAYBACK, m_encoder.m_bBestPlayback ? 1 : 0);
    CheckDlgButton(IDC_RA_FLEXIBLE_PLAYBACK, m_encoder.m_bFlexiblePlayback ? 1 : 0);
    CheckDlgButton(IDC_RA_SELECTIVE_RECORD, m_encoder.m_bSelectiveRecord ? 1 : 0);
    return TRUE;
}

BOOL CRealAudioSettingsPage::OnKillActive()
{
    GetDlgItemText(IDC_RA_TITLE, m_encoder.m_strTitle);
    GetDlgItemText(IDC_RA_AUTHOR, m_encoder.m_strAuthor);
    GetDlgItemText(IDC_RA_COPYRIGHT, m_encoder.m_strCopyright);
    m_encoder.m_bBestPlayback = IsDlgButtonChecked(IDC_RA_BEST_PLAYBACK) ? 1 : 0;
    m_encoder.m_bFlexiblePlayback = IsDlgButtonChecked(IDC_RA_FLEXIBLE_PLAYBACK) ? 1 : 0;
    m_encoder.m_bSelectiveRecord = IsDlgButtonChecked(IDC_RA_SELECTIVE_RECORD) ? 1 : 0;
    return TRUE;
}

BOOL CRealAudioSettingsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (IsHelpNotify(lParam)) {
        ShowHelp(IDD_REALAUDIO_SETTINGS);
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

CRealAudioFormatsPage::CRealAudioFormatsPage(CRealAudioEncoder& encoder)
    : CPropertyPage(IDD_REALAUDIO_FORMATS), m_encoder(encoder)
{
}

// One walk serves both directions: nCheck of 0 or more sets the buttons, a negative one only reads
// them. The index counts radio buttons alone, so in the template's order voice is 0 and stereo is
// 3.
int CRealAudioFormatsPage::WalkContentGroup(int nCheck)
{
    CWnd* pFirst = GetDlgItem(IDC_RA_CONTENT_VOICE);
    int nIndex = 0;
    int nChecked = -1;
    for (CWnd* pWnd = pFirst; pWnd; pWnd = pWnd->GetWindow(GW_HWNDNEXT)) {
        // The first button carries WS_GROUP itself and is exempt; the next control with that style
        // belongs to another group and ends the walk.
        if (pWnd != pFirst && (pWnd->GetStyle() & WS_GROUP))
            break;
        if (!IsRadioButton(pWnd))
            continue;
        const int nID = pWnd->GetDlgCtrlID();
        if (nCheck >= 0)
            CheckDlgButton(nID, nIndex == nCheck ? 1 : 0);
        else if (IsDlgButtonChecked(nID) && nChecked < 0)
            nChecked = nIndex;
        ++nIndex;
    }
    return nChecked;
}

BOOL CRealAudioFormatsPage::OnSetActive()
{
    for (int i = 0; i < kRaTargetCount; ++i)
        CheckDlgButton(kTargetIds[i], m_encoder.m_targets[i] ? 1 : 0);
    // Any version below 6 checks the box, but reading it back gives only 5 or 6.
    CheckDlgButton(IDC_RA_COMPATIBLE_5, m_encoder.m_nFormatVersion < 6 ? 1 : 0);
    WalkContentGroup(m_encoder.m_nContentType);
    EnableStereo();
    return TRUE;
}

BOOL CRealAudioFormatsPage::OnKillActive()
{
    for (int i = 0; i < kRaTargetCount; ++i)
        m_encoder.m_targets[i] = IsDlgButtonChecked(kTargetIds[i]) ? 1 : 0;
    m_encoder.m_nFormatVersion = IsDlgButtonChecked(IDC_RA_COMPATIBLE_5) ? 5 : 6;
    m_encoder.m_nContentType = WalkContentGroup(-1);
    // Tested after the boxes have been written to the encoder, so the count reflects the choice
    // just made.
    if (m_encoder.GetTargetCount() == 0) {
        MessageBox(GetSafeHwnd(), LoadResString(nullptr, IDS_REALAUDIO_NO_TARGET),
                   LoadResString(nullptr, IDS_REALAUDIO_SETTINGS), MB_OK);
        return FALSE;
    }
    return TRUE;
}

BOOL CRealAudioFormatsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    BOOL bHandled = TRUE;
    if (IsHelpNotify(lParam))
        ShowHelp(IDD_REALAUDIO_FORMATS);
    else
        bHandled = CPropertyPage::OnNotify(wParam, lParam, pResult);
    EnableStereo();
    return bHandled;
}

BOOL CRealAudioFormatsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL bHandled = CPropertyPage::OnCommand(wParam, lParam);
    EnableStereo();
    return bHandled;
}

void CRealAudioFormatsPage::EnableStereo()
{
    if (CWnd* pStereo = GetDlgItem(IDC_RA_CONTENT_STEREO))
        pStereo->EnableWindow(!m_encoder.IsMono());
}

CRealAudioSettingsSheet::CRealAudioSettingsSheet(CRealAudioEncoder& encoder, CWnd* pParent)
    : CPropertySheet(IDS_REALAUDIO_SETTINGS, pParent), m_settings(encoder), m_formats(encoder)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
    // The sheet keeps pointers to the pages, which are its own members and so live as long as it
    // does.
    AddPage(&m_settings);
    AddPage(&m_formats);
}

int ShowRealAudioSettings(CRealAudioEncoder& encoder, CWnd* pParent)
{
    CRealAudioSettingsSheet sheet(encoder, pParent);
    return sheet.DoModal() == IDOK ? 1 : 0;
}

CRealAudioProgressDlg::CRealAudioProgressDlg(CRealAudioEncoder& encoder, CWnd* pParent)
    : CDialog(IDD_REALAUDIO_PROGRESS, pParent), m_encoder(encoder)
{
    Create(IDD_REALAUDIO_PROGRESS, pParent);
    if (auto* pBar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_RA_PROGRESS)))
        pBar->SetRange32(0, kProgressRange);
    ShowWindow(SW_SHOW);
    // Paired with EndWaitCursor in the destructor; the two calls must stay balanced.
    BeginWaitCursor();
}

CRealAudioProgressDlg::~CRealAudioProgressDlg()
{
    EndWaitCursor();
    // There is no window to destroy when creation failed.
    if (m_hWnd)
        DestroyWindow();
}

void CRealAudioProgressDlg::SetProgress(long long nDone, long long nTotal)
{
    auto* pBar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_RA_PROGRESS));
    // Multiplied before dividing, in 64 bits: 3 of 8 gives 375 of 1000, where dividing first would
    // give 0. A total of 0 leaves the bar alone.
    if (pBar && nTotal > 0)
        pBar->SetPos(static_cast<int>(nDone * kProgressRange / nTotal));
    // A click on Cancel is handled inside this call, so the encoder may already be aborted when
    // SetProgress returns.
    DispatchWaitingMessages();
}

void CRealAudioProgressDlg::OnCancel()
{
    // Does not call the base class: the window stays until its owner destroys it.
    m_encoder.Abort();
}
