#pragma once
// The loop record of a sequence: which loop switches are on and the range looped over. The
// engine loops only while the stop-at-end and the continuous-loop switches are both on.
// Thread: a value type, kept by its sequence on the user-interface thread.
#include "platform/base/Types.h"

struct LoopInfo
{
    int nStopAtEnd = 0;         // nonzero: on
    int nRewindToStart = 0;
    int nContinuous = 0;
    LONGLONG nStart = 0;        // uticks
    LONGLONG nEnd = 0;          // uticks

    bool IsLoopInForce() const { return nStopAtEnd != 0 && nContinuous != 0; }
};
