// The coupling of the track and event selection to the event filter's select record.
#include "editing/BaseDocument.h"
#include "editing/EditingDialogs.h"
#include "editing/EvtSel.h"
#include "editing/EventFilter.h"
#include "editing/TrkEvtSelection.h"
#include "foundation/XTime.h"
#include "model/Stream.h"
#include "platform/base/MessageBox.h"

namespace {

// Tests selected events against the filter's select record and adjusts the selection to match.
// Both passes walk the entries in step with their streams and put events through
// PassesSelectFilter: one works at once and may also add passing events inside the range, the
// other first asks the user for the record and can only deselect. The flag kept here does not
// steer these passes; it is what the queries and walks consult through IsFilterActive.
BOOL g_bFilterActive = FALSE;

}  // namespace

void CTrkEvtSelection::SetFilterActive(BOOL bActive)
{
    g_bFilterActive = bActive;
}

BOOL CTrkEvtSelection::IsFilterActive()
{
    return g_bFilterActive;
}

BOOL CTrkEvtSelection::PassesSelectFilter(CStream* pStream, int nIndex)
{
    // The beat and tick criteria read the song's meter, so the event is placed at its song
    // time, not at its time within the clip.
    LONGLONG nUTicks = 0;
    const CEvent* pEvent = pStream->GetEventAbsUTicks(nIndex, &nUTicks);
    return EvtFilterMatch(kFilterSelect, *pEvent, RoundUTicksToTicks(nUTicks));
}

void CTrkEvtSelection::ApplyFilterToRange()
{
    if (IsEventSelectionEmpty())
        return;
    CXTime from;
    CXTime thru;
    GetFrom(from);
    GetThru(thru);
    for (int e = 0; e < m_streams.GetCount(); ++e) {
        CStream* pStream = GetSelectedStream(e);
        CEvtSel* pEntry = m_streams.GetAt(e);
        if (!IsTrackInvolved(TrackNumberOf(pStream), FALSE))
            continue;
        // These indexes bound only what may be added, the end excluded: with nFirst 3 and nEnd 7,
        // events 3 to 6 can join. Deselection covers the whole stream, so a failing event outside
        // the range is dropped too.
        const int nFirst = pStream->FindEventAtTime(from, TRUE);
        const int nEnd = pStream->SkipEventsAtTime(thru, TRUE);
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            const BOOL bSelected = pEntry->IsIndexSelected(i);
            const BOOL bPasses = PassesSelectFilter(pStream, i);
            if (bSelected && !bPasses)
                pEntry->Deselect(i);
            else if (!bSelected && bPasses && nFirst <= i && i < nEnd)
                pEntry->Select(i);
        }
    }
}

void CTrkEvtSelection::SelectByFilter()
{
    IEditingDialogs* pDialogs = GetEditingDialogs();
    std::unique_ptr<IEvtFilterSheet> pSheet =
        pDialogs ? pDialogs->CreateEvtFilterSheet(GetDocument(), nullptr) : nullptr;
    if (!pSheet)
        return;
    pSheet->SetStep(kFilterSelect, EvtFilterSheetTitle(EEvtFilterStep::kSelect));
    if (pSheet->Show() != IDOK)
        return;
    for (int e = 0; e < m_streams.GetCount(); ++e) {
        CStream* pStream = GetSelectedStream(e);
        CEvtSel* pEntry = m_streams.GetAt(e);
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            if (pEntry->IsIndexSelected(i) && !PassesSelectFilter(pStream, i))
                pEntry->Deselect(i);
        }
    }
    // Sent once after the last entry is done, so the document hears of the finished selection and
    // not of each step.
    if (CBaseDocument* pDoc = GetDocument())
        pDoc->NotifySelectionChanged();
}
