/*
 * Passes a song's start or stop to the project's staff views as a posted message, so the views
 * handle it after the transport's call has returned.
 */
#include "notation/ui/StaffViewTransport.h"

#include "editing/BaseDocument.h"
#include "model/Seq.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/resources.h"
#include "platform/ui/CDocument.h"

void TellStaffViewsOfTransport(CBaseDocument* pDoc, ETransportEvent nEvent)
{
    if (nEvent != kTransportPlayStarted && nEvent != kTransportStopped)
        return;
    auto* pDocument = dynamic_cast<CDocument*>(pDoc);
    CSeq* pSeq = pDoc->GetSeq();
    if (!pDocument || !pSeq)
        return;
    const WPARAM nStarted = nEvent == kTransportPlayStarted ? 1 : 0;
    const LPARAM nNow = pSeq->GetNowTicks();
    // GetNextView itself moves pos on; views of other kinds and staff views without a window are
    // passed over.
    for (POSITION pos = pDocument->GetFirstViewPosition(); pos;)
        if (auto* pView = dynamic_cast<CStaffView*>(pDocument->GetNextView(pos)); pView && pView->GetSafeHwnd())
            pView->PostMessage(WM_STAFF_NOW_TIME, nStarted, nNow);
}
