/*
 * Loads a staff mark's values into bound dialog properties on construction and writes the edited
 * values into an event through Apply. The constructors just read their event, so nothing changes
 * until the caller runs Apply, which it should do after the dialog has returned OK.
 */
#include "notation/ui/StaffMarkDlgs.h"

#include <climits>

#include "model/Event.h"
#include "notation/ui/resources.h"

CMarkTextPropsDlg::CMarkTextPropsDlg(bool bLyric, CSeq* pSeq, const CEvent& mark, CWnd* pParent)
    : CGenDialog(bLyric ? IDD_STAFF_LYRIC_PROPS : IDD_STAFF_EXPRESSION_PROPS, pParent),
      m_time(mark.GetTickTime(), 0, INT_MAX),
      m_text(mark.GetText(), UINT_MAX)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_STAFF_MARK_TIME, &m_time);
    AddProperty(IDC_STAFF_MARK_TEXT, &m_text);
}

void CMarkTextPropsDlg::Apply(CEvent& mark) const
{
    mark.SetTimeFromTickValue(m_time.GetValue());
    mark.SetText(m_text.Get().c_str());
}

CHairpinPropsDlg::CHairpinPropsDlg(CSeq* pSeq, const CEvent& hairpin, CWnd* pParent)
    : CGenDialog(IDD_STAFF_HAIRPIN_PROPS, pParent),
      m_time(hairpin.GetTickTime(), 0, INT_MAX),
      m_direction(hairpin.IsCrescendo() ? kCrescendo : kDiminuendo, INT_MIN, INT_MAX),
      m_length(hairpin.GetDuration())
{
    SetContextSeq(pSeq);
    AddProperty(IDC_STAFF_MARK_TIME, &m_time);
    AddProperty(IDC_STAFF_HAIRPIN_CRESCENDO, &m_direction);
    AddProperty(IDC_STAFF_HAIRPIN_LENGTH, &m_length);
}

void CHairpinPropsDlg::Apply(CEvent& hairpin) const
{
    hairpin.SetTimeFromTickValue(m_time.GetValue());
    // A direction other than kCrescendo, including one that matches neither button, is stored as a
    // diminuendo.
    hairpin.SetCrescendo(m_direction.Get() == kCrescendo);
    hairpin.SetDuration(m_length.Get());
}
