#pragma once
// The notes a recording left in a clip, as tests compare them: tick, key and duration.
#include <ostream>
#include <vector>

#include "model/Event.h"
#include "model/Stream.h"

struct CRecordedNote
{
    int nTick;
    int nKey;
    int nDuration;
    bool operator==(const CRecordedNote&) const = default;
};

inline void PrintTo(const CRecordedNote& note, std::ostream* pOut)
{
    *pOut << "{" << note.nTick << ", " << note.nKey << ", " << note.nDuration << "}";
}

inline std::vector<CRecordedNote> Notes(CStream* pStream)
{
    std::vector<CRecordedNote> notes;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CEvent event;
        pStream->GetEventAbs(event, i);
        if (event.GetKind() == CEvent::Note)
            notes.push_back({event.GetTickTime(), event.GetKey(), event.GetDuration()});
    }
    return notes;
}
