/*
 * Edits a copy of a song's delay: the constructor takes mode and seconds, OnInitDialog shows them,
 * and OnOK reads the controls back before the dialog closes, so Cancel leaves the values as they
 * were given.
 */
#include "views/ui/PlayListDelayDlg.h"

#include <climits>
#include <cstdlib>

#include "platform/ui/Controls.h"
#include "views/ui/PlayListResources.h"

CPlayListDelayDlg::CPlayListDelayDlg(CPlayListSong::EDelayMode nMode, int nSeconds, CWnd* pParent)
    : CDialog(IDD_PLAYLIST_DELAY, pParent), m_nMode(nMode), m_nSeconds(nSeconds)
{
    for (int nID : {IDC_PLAYLIST_NO_DELAY, IDC_PLAYLIST_WAIT_KEY, IDC_PLAYLIST_WAIT})
        AddCommand(static_cast<UINT>(nID), [this] { EnableSeconds(); });
}

BOOL CPlayListDelayDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The mode's number is the offset from the first button, so the modes and the three
    // consecutive button ids must keep the same order: a mode of value 2 checks 1330 + 2 = 1332.
    CheckRadioButton(IDC_PLAYLIST_NO_DELAY, IDC_PLAYLIST_WAIT, IDC_PLAYLIST_NO_DELAY + static_cast<int>(m_nMode));
    SetDlgItemInt(IDC_PLAYLIST_SECONDS, static_cast<UINT>(m_nSeconds), FALSE);
    EnableSeconds();
    return TRUE;
}

void CPlayListDelayDlg::EnableSeconds()
{
    if (CWnd* pEdit = GetDlgItem(IDC_PLAYLIST_SECONDS))
        pEdit->EnableWindow(IsDlgButtonChecked(IDC_PLAYLIST_WAIT) ? TRUE : FALSE);
}

void CPlayListDelayDlg::OnOK()
{
    m_nMode = IsDlgButtonChecked(IDC_PLAYLIST_WAIT)       ? CPlayListSong::kWaitSeconds
              : IsDlgButtonChecked(IDC_PLAYLIST_WAIT_KEY) ? CPlayListSong::kWaitForKey
                                                          : CPlayListSong::kNoDelay;
    // The seconds are read whatever the mode, even from a disabled edit.
    CString strSeconds;
    GetDlgItemText(IDC_PLAYLIST_SECONDS, strSeconds);
    // Only digits reach the edit; a number too long for the seconds is held at the largest.
    const long long nSeconds = std::strtoll(strSeconds.c_str(), nullptr, 10);
    m_nSeconds = static_cast<int>(nSeconds < 0 ? 0 : nSeconds > INT_MAX ? INT_MAX : nSeconds);
    CDialog::OnOK();
}
