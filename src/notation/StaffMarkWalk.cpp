/*
 * Chooses the event that text entry moves to by stepping through a time-ordered list.
 * FindWalkPosition supplies a list position, and the two target walks step away from such a
 * position without testing it. Nothing is kept between calls, and a result with bFound false means
 * the list ran out.
 */
#include "notation/StaffMarkWalk.h"

#include <cstdlib>

#include "model/Event.h"

namespace {

CWalkTarget MarkTarget(const CWalkEvent& mark)
{
    CWalkTarget target;
    target.bFound = true;
    target.nTime = mark.nTime;
    target.pMarkStream = mark.pStream;
    target.nMarkIndex = mark.nIndex;
    return target;
}

}  // namespace

CWalkTarget FindLyricTarget(const std::vector<CWalkEvent>& events, int nFrom, int nTime, bool bForward,
                            int nMinDistance)
{
    const int nStep = bForward ? 1 : -1;
    const int nCount = static_cast<int>(events.size());
    CWalkTarget target;
    for (int i = nFrom + nStep; i >= 0 && i < nCount; i += nStep) {
        const CWalkEvent& event = events[i];
        if (target.bFound) {
            // A note is already chosen and only its lyric is still sought. Going forward from a
            // note at 480 with nMinDistance 120, a lyric at 600 is taken, and an event past 600
            // ends the walk.
            if (std::abs(event.nTime - target.nTime) > nMinDistance)
                break;
            if (event.nKind == CEvent::Lyric) {
                target.pMarkStream = event.pStream;
                target.nMarkIndex = event.nIndex;
                break;
            }
            continue;
        }
        // Lyrics at the starting time are passed over, so the walk does not stop where it began.
        if (event.nKind == CEvent::Lyric && event.nTime != nTime)
            return MarkTarget(event);
        if (event.nKind == CEvent::Note && (bForward ? event.nTime - nTime : nTime - event.nTime) >= nMinDistance) {
            target.bFound = true;
            target.nTime = event.nTime;
            target.pNoteStream = event.pStream;
            target.nNoteIndex = event.nIndex;
        }
    }
    return target;
}

CWalkTarget FindExpressionTarget(const std::vector<CWalkEvent>& events, int nFrom, bool bForward)
{
    const int nStep = bForward ? 1 : -1;
    for (int i = nFrom + nStep; i >= 0 && i < static_cast<int>(events.size()); i += nStep)
        if (events[i].nKind == CEvent::Expression)
            return MarkTarget(events[i]);
    return {};
}

int FindWalkPosition(const std::vector<CWalkEvent>& events, CStream* pStream, int nIndex, int nTime)
{
    int nPosition = 0;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        if (events[i].pStream == pStream && events[i].nIndex == nIndex && pStream)
            return i;
        // The loop runs on because the exact event may still follow. The result is 0 if all events
        // are later than nTime or the list is empty.
        if (events[i].nTime <= nTime)
            nPosition = i;
    }
    return nPosition;
}
