#pragma once
// Test support: hands the thread messages waiting on this thread to their objects, as the
// program's message loop does.
#include "foundation/ThreadMsg.h"
#include "platform/base/MessageQueue.h"

inline void DispatchWaitingThreadMessages()
{
    PumpWaitingMessages([](const MSG& msg) { CThreadMsg::Dispatch(msg); });
}
