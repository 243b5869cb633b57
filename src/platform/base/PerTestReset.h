#pragma once
// Test support: process-wide state that one test of a test process must not hand on to the
// next (the keys and buttons the window layer believes held, say). A layer adds its reset
// once; the test runner calls them all before every test.
// Thread: the test's main thread.

void AddPerTestReset(void (*pfnReset)());
void RunPerTestResets();
