#pragma once
// Pacing of the user-interface thread's idle work (CWinThread::OnIdle).
// Thread: user-interface thread; other threads' calls do nothing.
#include "platform/ui/WinDefs.h"

// Called from an OnIdle that returns TRUE: its next call comes nMs later instead of as soon as
// the queue is empty, unless a message starts the idle work again first. For idle work that
// polls (a playing transport) and needs no more calls than its polling rate.
void DelayNextIdle(UINT nMs);
