#pragma once
// Events and filter records for the filter tests: channel events built in one call, and a
// scope that makes a song the active one and puts every filter record back to its reset state.
#include "editing/EventFilter.h"
#include "editing/TrkEvtSelection.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "uikit/ActiveSong.h"

// A channel event of kind nKind at nTick: data a and b as CEvent::InitChannelEvent takes them
// (note: key a, velocity b; wheel, channel aftertouch: value a).
inline CEvent ChannelEvent(int nKind, int a, int b = 0, int nChannel = 0, int nTick = 0)
{
    CEvent event;
    event.SetKind(nKind, nTick);
    switch (nKind) {
    case CEvent::Note:
        event.SetKey(a);
        event.SetVelocity(b);
        break;
    case CEvent::Wheel:
    case CEvent::ChanAft:
        event.InitValueEvent(nKind, a);
        event.SetTimeFromTickValue(nTick);
        break;
    default:
        event.InitChannelEvent(nKind, a, b);
        event.SetTimeFromTickValue(nTick);
        break;
    }
    event.SetChannel(nChannel);
    return event;
}

// While it lives, pSeq (may be null) is the active song; every record starts reset with every
// kind on and the filter flag of the selections is off.
class CActiveSongScope
{
public:
    explicit CActiveSongScope(CSeq* pSeq)
    {
        s_pSeq = pSeq;
        SetActiveSongLookup([]() { return s_pSeq; });
        ResetEvtFilter(-1, 1);
        CTrkEvtSelection::SetFilterActive(FALSE);
    }
    ~CActiveSongScope()
    {
        CTrkEvtSelection::SetFilterActive(FALSE);
        SetActiveSongLookup(nullptr);
        s_pSeq = nullptr;
        FreeEvtFilters();
    }
    CActiveSongScope(const CActiveSongScope&) = delete;
    CActiveSongScope& operator=(const CActiveSongScope&) = delete;

    static SEvtFilter& Record(int nIndex) { return *GetEvtFilter(nIndex); }
    static void SetRange(int nIndex, int c, int nMin, int nMax, int nExclude = 0)
    {
        Record(nIndex).criteria[c] = {nMin, nMax, nExclude};
    }
    // Every kind off but nKind (a kind flag index).
    static void OnlyKind(int nIndex, int nKind)
    {
        for (int& nFlag : Record(nIndex).nKinds)
            nFlag = 0;
        Record(nIndex).nKinds[nKind] = 1;
    }

private:
    static inline CSeq* s_pSeq = nullptr;
};
