#pragma once
// Makes room for a paste that replaces or slides what is there, on a set of tracks: a wipe
// clears from..thru, a slide moves everything from `from` on later by an amount. With split
// clips it works on clip windows (a clip across a range edge is split or trimmed there),
// otherwise on single events inside the clips. Each clip is edited once with its envelopes.
// The paste keeps it in its undo step before the paste itself.
// Thread: user-interface thread.
#include "editing/Command.h"
#include "foundation/Set.h"
#include "foundation/XTime.h"

class CSeq;
class CStream;
class CTrack;

class CCmdSlideOrWipe : public CCommand
{
public:
    // No slide amount (or a zero one) wipes from..thru.
    CCmdSlideOrWipe(CSeq* pSeq, const CXTime& from, const CXTime& thru, const CXTime* pSlideAmount, bool bSplitClips);

    UINT GetCommandId() override { return static_cast<UINT>(-1); }
    // The numbers of the tracks to work on; each must exist when the command runs.
    CSet<int>& GetTracks() { return m_tracks; }

    // Keeps the listed tracks and the streams the range reaches for undo.
    BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData) override;
    BOOL DoIt(CSelection* pWorking) override;

private:
    bool IsWipe() const { return m_amount.IsZero() != 0; }
    BOOL EditTrack(CTrack* pTrack);
    BOOL Wipe(CStream* pStream);
    BOOL Slide(CStream* pStream);
    // The events of a clip kept whole: those in the range go, one reaching into it ends at from.
    void WipeEvents(CStream* pStream);
    BOOL SlideEnvelope(CStream* pStream);

    CSeq* m_pSeq;
    CXTime m_from;
    CXTime m_thru;
    CXTime m_amount;
    bool m_bSplitClips;
    CSet<int> m_tracks;
    CSet<CStream*> m_handled;   // during one run: clips already edited with their envelopes
};
