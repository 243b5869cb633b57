/*
 * Sets note velocities along a line between two values. RunWithOptions and RunFromScript both fill
 * m_options before Execute; DoIt then stores the range in ticks and passes this object to
 * ForEachEvent, whose Visit calls rewrite the notes through ScaleVelocity.
 */
#include "commands/VelocityScale.h"

#include <algorithm>

#include "commands/CommandOptions.h"
#include "editing/Selection.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Stream.h"

int ScaleVelocity(int nVelocity, int nTick, int nFrom, int nThru, int nStart, int nEnd, BOOL bPercent)
{
    const LONGLONG s = nStart;
    const LONGLONG e = nEnd;
    LONGLONG nValue = s;
    if (s != e) {
        // Multiplying before dividing keeps the fraction: from 40 at tick 0 to 100 at 960, tick
        // 480 gives 480 * 60 / 960 = 30, so 70. An empty range would divide by zero, hence the
        // midpoint.
        const LONGLONG h = nThru == nFrom ? (e - s) / 2
                                          : (static_cast<LONGLONG>(nTick) - nFrom) * (e - s)
                                                / (static_cast<LONGLONG>(nThru) - nFrom);
        nValue = s + h;
    }
    // The clamp comes last, so 150 percent of velocity 60 still gives 90.
    if (bPercent)
        nValue = nValue * nVelocity / 100;
    return static_cast<int>(std::clamp<LONGLONG>(nValue, 0, 127));
}

BOOL CCmdVelocityScale::RunWithOptions(CSelection* pSelection)
{
    return AskCommandOptions(this, pSelection) && Execute(pSelection);
}

CZelValue CCmdVelocityScale::RunFromScript(CSelection* pSelection, int nWords, char** ppWords, CZelScope* pScope)
{
    ReadZelArguments(nWords, ppWords, pScope, {&m_options.start, &m_options.end, &m_options.percent});
    Execute(pSelection);
    return ScriptDefaultResult();
}

BOOL CCmdVelocityScale::DoIt(CSelection* pWorking)
{
    CXTime from;
    CXTime thru;
    pWorking->GetFrom(from);
    pWorking->GetThru(thru);
    // Visit reads both bounds, so they must be set before the walk starts.
    m_nFrom = from.GetRoundedTicks();
    m_nThru = thru.GetRoundedTicks();
    return pWorking->ForEachEvent(this, FALSE, FALSE, 0);
}

int CCmdVelocityScale::Visit(CSelection*, CStream* pStream, int nIndex)
{
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    if (event.GetKind() != CEvent::Note)
        return kVisitNext;
    event.SetVelocity(ScaleVelocity(event.GetVelocity(), RoundUTicksToTicks(event.GetTimeUTicks()), m_nFrom,
                                    m_nThru, m_options.start.Get(), m_options.end.Get(), m_options.percent.Get()));
    // The new velocity is only in the local event until this writes it back.
    pStream->SetEventAt(nIndex, event);
    return kVisitNext;
}
