/*
 * Binds the transpose options to their controls, which follow the audio flag set before each
 * showing.
 */
#include "commands/ui/TransposeDlg.h"

#include "commands/ui/resources.h"

CTransposeDlg::CTransposeDlg(CWnd* pParent) : CGenDialog(IDD_TRANSPOSE, pParent)
{
    AddProperty(IDC_TRANSPOSE_AMOUNT, &m_values.amount);
    AddProperty(IDC_TRANSPOSE_DIATONIC, &m_values.diatonic);
    AddProperty(IDC_TRANSPOSE_AUDIO, &m_values.transposeAudio);
}

void CTransposeDlg::SetSelectionHasAudio(BOOL bAudio)
{
    m_bAudio = bAudio;
    // The options outlive a showing, so a diatonic choice confirmed earlier must be cleared before
    // OnInitDialog disables its box.
    if (bAudio)
        m_values.diatonic.Set(FALSE);
}

BOOL CTransposeDlg::OnInitDialog()
{
    const BOOL bFocusDefault = CGenDialog::OnInitDialog();
    GetDlgItem(IDC_TRANSPOSE_DIATONIC)->EnableWindow(!m_bAudio);
    GetDlgItem(IDC_TRANSPOSE_AUDIO)->EnableWindow(m_bAudio);
    return bFocusDefault;
}
