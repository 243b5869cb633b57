#pragma once
// Join: on each selected track, the selected audio events lying wholly inside the range become
// one event. Events that neither overlap nor differ in gain or channel count are put one after
// another (with silence between them); otherwise the engine renders the track's events into
// one, mixing overlapping parts or letting each give way to the next as the user chooses once
// per run. The joined event takes the earliest event's place; clips left empty go.
// Thread: user-interface thread.
#include <set>
#include <vector>

#include "commands/AudCommand.h"

class CAudEvent;
class CAudTrack;

class CCmdAudJoinEvents final : public CCmdAudBase, public IForEachTrack, public IForEachStream
{
public:
    static constexpr UINT kCommandId = 32853;

    UINT GetCommandId() override { return kCommandId; }
    BOOL DoIt(CSelection* pWorking) override;
    // One track: joins its qualifying events; stops the run (failure) on Cancel or an engine
    // failure.
    int Visit(CSelection* pSelection, CTrack* pTrack) override;
    // Sorts a stream, or removes it when the join emptied it (clips that were empty before
    // stay).
    int Visit(CSelection* pSelection, CStream* pStream) override;

    // What the overlap question's OK gives: TRUE to mix overlapping parts, FALSE to play one
    // part at a time.
    void SetMixOverlaps(BOOL bMix) { m_bMixOverlaps = bMix; }

private:
    struct CJoined
    {
        CStream* pStream;
        int nIndex;
        LONG nStart;    // samples
        LONG nEnd;
    };

    // The qualifying events of pTrack, in stream and index order.
    std::vector<CJoined> Gather(CSelection* pSelection, CTrack* pTrack) const;
    // Renders or concatenates the events on the engine track into pInto; FALSE on Cancel or
    // engine failure.
    BOOL Render(CSelection* pSelection, const std::vector<CJoined>& joined, const CAudTrack& track, CAudEvent* pInto);
    // Puts the events one after another from the first one's start, silence filling the gaps.
    BOOL Concatenate(const CAudTrack& track, LONG nStart, LONG nEnd, CAudEvent* pInto) const;

    bool m_bAsked = false;                  // the overlap question, once per run
    BOOL m_bMixOverlaps = TRUE;
    std::set<CStream*> m_emptied;           // clips the join left without events
};
