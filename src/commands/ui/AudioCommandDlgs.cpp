/*
 * Fills the small option dialogs of the audio and effect commands and reads them back. The effects
 * and combine dialogs bind a control to a property with AddProperty, while the format dialog moves
 * its two fields by hand: OnInitDialog puts them into the controls and OnOK takes them back.
 */
#include "commands/ui/AudioCommandDlgs.h"

#include "commands/ui/resources.h"
#include "platform/ui/CtrlDefs.h"

namespace {

const char* const kBitDepths[] = {"16", "24"};

} // namespace

CApplyEffectsDlg::CApplyEffectsDlg(UINT nIDTemplate, CWnd* pParent) : CGenDialog(nIDTemplate, pParent)
{
    AddProperty(IDC_APPLY_FX_REMOVE, &m_removeFromInserts);
}

CApplyAudioFxDlg::CApplyAudioFxDlg(CWnd* pParent) : CApplyEffectsDlg(IDD_APPLY_AUDIO_FX, pParent)
{
}

CApplyMidiFxDlg::CApplyMidiFxDlg(CWnd* pParent) : CApplyEffectsDlg(IDD_APPLY_MIDI_FX, pParent)
{
}

CChangeAudioFormatDlg::CChangeAudioFormatDlg(CWnd* pParent) : CGenDialog(IDD_CHANGE_AUDIO_FORMAT, pParent)
{
}

BOOL CChangeAudioFormatDlg::OnInitDialog()
{
    const BOOL bResult = CGenDialog::OnInitDialog();
    for (const char* pszDepth : kBitDepths)
        SendDlgItemMessage(IDC_AUDIO_FORMAT_DEPTH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pszDepth));
    SendDlgItemMessage(IDC_AUDIO_FORMAT_DEPTH, CB_SETCURSEL, static_cast<WPARAM>(m_nBitDepthIndex));
    CheckDlgButton(IDC_AUDIO_FORMAT_DITHER, m_nDither ? BST_CHECKED : BST_UNCHECKED);
    // Setting the selection from code sends no CBN_SELCHANGE, so the box is brought into step
    // here. With the index at -1 no line is selected and the box is disabled.
    EnableDither();
    return bResult;
}

void CChangeAudioFormatDlg::EnableDither()
{
    GetDlgItem(IDC_AUDIO_FORMAT_DITHER)->EnableWindow(SendDlgItemMessage(IDC_AUDIO_FORMAT_DEPTH, CB_GETCURSEL) == 0);
}

BOOL CChangeAudioFormatDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_AUDIO_FORMAT_DEPTH && HIWORD(wParam) == CBN_SELCHANGE) {
        EnableDither();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CChangeAudioFormatDlg::OnOK()
{
    m_nBitDepthIndex = static_cast<int>(SendDlgItemMessage(IDC_AUDIO_FORMAT_DEPTH, CB_GETCURSEL));
    m_nDither = IsDlgButtonChecked(IDC_AUDIO_FORMAT_DITHER) == BST_CHECKED ? 1 : 0;
    CGenDialog::OnOK();
}

CCombineAudioDlg::CCombineAudioDlg(CWnd* pParent) : CGenDialog(IDD_COMBINE_AUDIO, pParent)
{
    AddProperty(IDC_COMBINE_MIXED, &m_choice);
}
