/*
 * Binds the slide options to their controls and greys the events and markers boxes by two flags
 * fixed at construction.
 */
#include "commands/ui/EditSlideDlg.h"

#include "commands/ui/resources.h"

CEditSlideDlg::CEditSlideDlg(CSlideOptions& options, BOOL bEvents, BOOL bMarkers, CWnd* pParent)
    : CGenDialog(IDD_EDIT_SLIDE, pParent), m_bEvents(bEvents), m_bMarkers(bMarkers)
{
    AddProperty(IDC_SLIDE_AMOUNT, &options.amount);
    AddProperty(IDC_SLIDE_MEASURES, &options.units);
    AddProperty(IDC_SLIDE_EVENTS, &options.slideEvents);
    AddProperty(IDC_SLIDE_MARKERS, &options.slideMarkers);
}

BOOL CEditSlideDlg::OnInitDialog()
{
    const BOOL bFocusDefault = CGenDialog::OnInitDialog();
    // Only the enabled state is set here; the check marks come from the bound options.
    GetDlgItem(IDC_SLIDE_EVENTS)->EnableWindow(m_bEvents);
    GetDlgItem(IDC_SLIDE_MARKERS)->EnableWindow(m_bMarkers);
    return bFocusDefault;
}
