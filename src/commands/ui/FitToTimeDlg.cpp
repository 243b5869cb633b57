/*
 * Edits a new end, a fit mode and a stretch choice in properties of the dialog's own, which the
 * caller reads through the getters. One variable holds the time form for the edit and the range
 * texts alike, so OnFormat has to bring both up to date when it changes.
 */
#include "commands/ui/FitToTimeDlg.h"

#include "commands/ui/resources.h"
#include "model/Seq.h"

namespace {

// The display form of the dialog's times for the whole run: measure:beat:tick or SMPTE.
int g_nFitTimeForm = CPropXTime::kMbt;

} // namespace

CFitToTimeDlg::CFitToTimeDlg(CSeq* pSeq, int nFrom, int nThru, BOOL bLoopClips, CWnd* pParent)
    : CGenDialog(IDD_FIT_TO_TIME, pParent), m_pSeq(pSeq), m_nFrom(nFrom), m_nThru(nThru), m_bLoopClips(bLoopClips),
      m_newEnd(pSeq, nThru, 0, CPropXTime::kNoMaximum)
{
    SetContextSeq(pSeq);
    // Matches OnInitDialog, which disables the event times choice for looping clips, so that the
    // disabled mode is not the one preset.
    if (bLoopClips)
        m_fit.Set(kTempoMap);
    m_newEnd.SetMode(g_nFitTimeForm);
    AddProperty(IDC_FIT_NEW_END, &m_newEnd);
    AddProperty(IDC_FIT_TEMPO_MAP, &m_fit);
    AddProperty(IDC_FIT_STRETCH_AUDIO, &m_stretchAudio);
}

BOOL CFitToTimeDlg::OnInitDialog()
{
    const BOOL bFocusDefault = CGenDialog::OnInitDialog();
    GetDlgItem(IDC_FIT_EVENT_TIMES)->EnableWindow(!m_bLoopClips);
    ShowRange();
    return bFocusDefault;
}

BOOL CFitToTimeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_FIT_FORMAT) {
        OnFormat();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CFitToTimeDlg::OnFormat()
{
    // The typed end is read while the old form still applies, as the new form would misread it.
    // When the read fails, the form stays as it is.
    if (!UpdateData(TRUE))
        return;
    g_nFitTimeForm = g_nFitTimeForm == CPropXTime::kHmsf ? CPropXTime::kMbt : CPropXTime::kHmsf;
    m_newEnd.SetMode(g_nFitTimeForm);
    UpdateData(FALSE);
    ShowRange();
    GotoDlgCtrl(GetDlgItem(IDC_FIT_NEW_END));
}

void CFitToTimeDlg::ShowRange()
{
    const struct { int nID; int nTicks; } kTexts[] = {{IDC_FIT_FROM, m_nFrom}, {IDC_FIT_THRU, m_nThru}};
    for (const auto& t : kTexts) {
        CPropXTime time(m_pSeq, t.nTicks, 0, CPropXTime::kNoMaximum);
        time.SetMode(g_nFitTimeForm);
        CString text;
        time.Format(text, m_pSeq);
        SetDlgItemText(t.nID, text);
    }
}
