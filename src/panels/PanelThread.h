#pragma once
// The panel engine's program-wide cells (the pending queue and its in-pass flag, the compiler's
// element buffer, the evaluation stack and the formula error record) are single instances
// without locks, used on the user-interface thread only. Debug builds check that claim: the
// first thread that touches a cell is taken as that thread, and any other thread asserts.
// Thread: any; the check itself is the point.

#ifdef NDEBUG
inline void AssertPanelThread() {}
#else
void AssertPanelThread();
#endif
