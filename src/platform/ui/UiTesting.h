#pragma once
// For the tests of every library with windows: the Qt application and the user-interface
// thread of a test process, and a way to let queued work happen without waiting.
// Thread: the test's main thread, which becomes the user-interface thread.

// Makes the process's Qt application (on the platform QT_QPA_PLATFORM names, offscreen
// under CTest) and the user-interface thread, once; both last until the process ends.
void InitUiForTesting();

// Runs the event loop until the thread's queue is empty and idle work has stopped: posted
// messages, pump events and idle calls all happen before it returns. Gives up after a
// bounded number of rounds, so an OnIdle that always asks for more does not hang a test.
void PumpUiEvents();
