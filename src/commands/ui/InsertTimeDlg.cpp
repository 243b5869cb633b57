/*
 * Ties the controls of the insert time dialog directly to the fields of the caller's options
 * through generic properties, after giving the dialog the song as its context; the class adds no
 * state of its own.
 */
#include "commands/ui/InsertTimeDlg.h"

#include "commands/ui/resources.h"

CInsertTimeDlg::CInsertTimeDlg(CInsertTimeOptions& options, CSeq* pSeq, CWnd* pParent)
    : CGenDialog(IDD_INSERT_TIME, pParent)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_INSERT_TIME_AT, &options.at);
    AddProperty(IDC_INSERT_TIME_AMOUNT, &options.amount);
    AddProperty(IDC_INSERT_TIME_MEASURES, &options.units);
    AddProperty(IDC_INSERT_TIME_EVENTS, &options.slideEvents);
    AddProperty(IDC_INSERT_TIME_MARKERS, &options.slideMarkers);
    AddProperty(IDC_INSERT_TIME_METERS, &options.slideMeters);
    AddProperty(IDC_INSERT_TIME_TEMPOS, &options.slideTempos);
}
