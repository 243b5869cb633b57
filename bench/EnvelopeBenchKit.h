#pragma once
// What the envelope benchmarks draw and drag: an envelope of jumps at every nTicks from nTicks
// on, alternating between 0.3 and 0.7.
#include "model/Event.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"

// The value of jump nIndex.
inline double AlternatingJumpValue(int nIndex)
{
    return 0.3 + 0.4 * (nIndex % 2);
}

// Appends the nNodes jumps to pStream, which starts at 0 (song times as they are).
inline void AddAlternatingJumps(CStream* pStream, int nNodes, int nTicks)
{
    for (int i = 0; i < nNodes; ++i) {
        CShapeEvent node(pStream->GetTimeBase());
        node.m_start = CXTime(pStream->GetTimeBase(), (i + 1) * nTicks);
        node.m_dStartValue = node.m_dEndValue = AlternatingJumpValue(i);
        node.m_nShape = kShapeJump;
        CEvent event;
        event.InitShape(&node);
        pStream->InsertEvent(pStream->GetEventCount(), event);
    }
}
