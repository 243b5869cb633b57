#include "notation/ui/StaffViewTransport.h"

#include "editing/BaseDocument.h"
#include "model/Seq.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/resources.h"

void TellStaffViewsOfTransport(CBaseDocument* pDoc, ETransportEvent nEvent)
{
    if (nEvent != kTransportPlayStarted && nEvent != kTransportStopped)
        return;
    CSeq* pSeq = pDoc->GetSeq();
    if (!pSeq)
        return;
    const WPARAM nStarted = nEvent == kTransportPlayStarted ? 1 : 0;
    const LPARAM nNow = pSeq->GetNowTicks();
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos;)
        if (auto* pView = dynamic_cast<CStaffView*>(pDoc->GetNextView(pos)); pView && pView->GetSafeHwnd())
            pView->PostMessage(WM_STAFF_NOW_TIME, nStarted, nNow);
}
