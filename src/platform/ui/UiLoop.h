#pragma once
// The user-interface thread's side of the layer (private to platform/ui): its message queue
// over the Qt event loop, the delivery of queued messages through PreTranslateMessage, and
// idle processing. Thread: user-interface thread, except where marked.
#include <functional>

#include "platform/ui/WinDefs.h"

class QEventLoop;

// Makes the calling thread the user-interface thread and its queue the Qt event loop's.
// Needs the QApplication; later calls do nothing.
void InitUiThread();
// Any thread.
bool IsUiThread();

// Any thread: queues msg on the user-interface thread behind what was posted before it.
// FALSE when there is no user-interface thread yet.
BOOL PostUiMessage(const MSG& msg);

// Any thread: runs fn on the user-interface thread among its Qt events, with everything the
// caller wrote before visible to it. FALSE (fn not run) when there is no user-interface thread.
BOOL PostUiCall(std::function<void()> fn);

// Hands a message as if taken from the queue: the thread's PreTranslateMessage first, then the
// window; nChar, when not 0, is the character a key-down message makes, delivered right after
// it unless PreTranslateMessage consumed the key. Restarts idle work unless the message is
// one that does not (CWinThread::IsIdleMessage).
void DeliverQueuedMessage(const MSG& msg, UINT nChar = 0);

// The queued message being handled, or the last one.
const MSG& LastQueuedMessage();

// Starts the idle work again from OnIdle(0), as a message does; a nested loop calls it when it
// ends.
void RestartUiIdle();

// Ends the innermost nested loop for a WM_QUIT that came out inside it (ModalLoop.cpp); false
// when no nested loop runs.
bool EndModalLoopsForQuit(int nExitCode);

// Sends WM_ENTERIDLE to the owner of the innermost nested loop, if it named one (ModalLoop.cpp);
// the idle work calls it when the queue has run dry inside a nested loop.
void SendModalEnterIdle();

// Offers a queued message to the innermost nested loop's filter (ModalLoop.cpp); true when the
// filter consumed it.
bool FilterModalMessage(MSG* pMsg);

// Whether messages wait in the queue or idle work is still asking for more.
bool IsUiLoopBusy();

// Runs the event loop until WM_QUIT comes out of the queue; returns its exit code.
int RunUiLoop();
