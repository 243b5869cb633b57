/*
 * Asks for a tempo ramp and writes it over a time range of the song's tempo map as one undo step.
 * InsertTempoSeries keeps the dialog's values in a static object and hands them to
 * FillTempoSeries. That works on a copy of the map: it clears the range, adds the ramp's entries
 * and puts the copy in place with Commit, so a failure on the way leaves the song as it was.
 */
#include "views/ui/TempoSeries.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "commands/ui/TimeRangeDlgs.h"
#include "editing/BaseDocument.h"
#include "editing/Selection.h"
#include "editing/UndoStreamActions.h"
#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ui/AppServices.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"
#include "views/ui/resources.h"

namespace {

// The series dialog's values, kept from the command's first use to the end of the program.
struct CTempoSeriesValues
{
    CTempoSeriesValues(int nFrom, int nThru) : from(nFrom, 0, INT_MAX), thru(nThru, 0, INT_MAX) {}

    CPropTime from;
    CPropTime thru;
    CPropIntFix100 begin{10000, 800, 25000, 1, 10};
    CPropIntFix100 end{10000, 800, 25000, 1, 10};
    CPropIntFix100 step{100, 1, 100, 1, 10};
    CPropBool stretchAudio{true};
};

} // namespace

BOOL InsertTempoSeries(CBaseDocument* pDoc)
{
    CSelection* pSelection = pDoc ? pDoc->GetCommandSelection() : nullptr;
    if (!pSelection)
        return FALSE;
    // Made before the dialog shows, so even a cancelled first use fixes the range; later calls no
    // longer read the selection.
    static std::unique_ptr<CTempoSeriesValues> s_pValues;
    if (!s_pValues) {
        CXTime from;
        CXTime thru;
        pSelection->GetFrom(from);
        pSelection->GetThru(thru);
        s_pValues = std::make_unique<CTempoSeriesValues>(from.GetRoundedTicks(), thru.GetRoundedTicks());
    }
    CTempoSeriesValues& v = *s_pValues;
    CSeriesOfTemposDlg dlg(&v.from, &v.thru, &v.begin, &v.end, &v.step, &v.stretchAudio);
    dlg.SetContextSeq(pDoc->GetSeq());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    return FillTempoSeries(pDoc, v.from.Get(), v.thru.Get(), v.begin.Get(), v.end.Get(), v.step.Get());
}

BOOL FillTempoSeries(CBaseDocument* pDoc, int nFrom, int nThru, int nBegin, int nEnd, int nStep)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq || nStep <= 0)
        return FALSE;
    CTempoMap* pCopy = nullptr;
    std::unique_ptr<CUndoDupeAndSwap> pAction(
        CUndoDupeAndSwap::CreateForTempoMap(IDS_DRAW_TEMPOS, pDoc->GetCommandSelection(), pSeq, &pCopy));
    if (!pAction)
        return FALSE;
    CWaitCursor wait;
    // The end of the range is exclusive, so the + 1 takes a change exactly at nThru too.
    pCopy->MoveRange(nullptr, nullptr, nFrom, nThru + 1, FALSE, nullptr);
    BOOL bAdded = TRUE;
    auto add = [&](int nTempo, int nTick) {
        CTempoEntry entry{};
        entry.nTempo = nTempo;
        entry.nTick = nTick;
        bAdded = bAdded && pCopy->AddTempo(nullptr, entry, nullptr);
    };
    // Equal tempos would make the ramp below divide by zero, and a range of one tick has room for
    // one entry.
    if (nBegin == nEnd || nFrom == nThru) {
        add(nBegin, nFrom);
    } else {
        // From 10000 to 12000 by 500 gives 4 steps, so five entries; over ticks 0 to 1920 they
        // fall on 0, 480, 960, 1440 and 1920. A remainder is dropped: 10000 to 10250 by 100 ends
        // at 10200.
        const int nSteps = std::abs(nEnd - nBegin) / nStep;
        const int nDelta = nBegin > nEnd ? -nStep : nStep;
        int nTempo = nBegin;
        int nPrevTick = nFrom;
        for (int i = 0; i <= nSteps && bAdded; ++i, nTempo += nDelta) {
            const int nTick = nFrom + MulDivTrunc(nThru - nFrom, nTempo - nBegin, nEnd - nBegin);
            if (nTick != nPrevTick || nTempo == nBegin || nTempo == nEnd)
                add(nTempo, nTick);
            nPrevTick = nTick;
        }
    }
    if (!bAdded || !pAction->Commit()) {
        WarningBoxById(IDS_VIEWS_OUT_OF_MEMORY);
        return FALSE;
    }
    // A committed action must outlive this function; on the failure path above the pointer deletes
    // it.
    pAction.release();
    return TRUE;
}
