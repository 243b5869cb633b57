#pragma once
// Per-thread message queues the Win32 way: a thread gets its queue the first time it calls a
// queue function (GetMessage, PeekMessage, PostQuitMessage, the pumps), any thread may post to
// it by thread id, and messages come out in the order they were posted. WM_QUIT is a request
// that comes out once no other message is waiting. The queue sits behind a small interface so
// that the user-interface thread can later have one that is its event loop.
// Thread: PostThreadMessage and RegisterWindowMessage from any thread; the others act on the
// calling thread's own queue.
#include <functional>
#include <memory>

#include "platform/base/Types.h"

struct MSG
{
    void* hwnd = nullptr;   // null for a thread message
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;         // GetTickCount when posted
    POINT pt;
};
using LPMSG = MSG*;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;

// Which messages a retrieval takes: hWnd null takes any, (void*)-1 only thread messages, any
// other value that window's; nMin and nMax both 0 take every number, else nMin..nMax. WM_QUIT
// passes every filter.
struct CMessageFilter
{
    void* hWnd = nullptr;
    UINT nMin = 0;
    UINT nMax = 0;
    bool Passes(const MSG& msg) const;
};

class IThreadMessageQueue
{
public:
    virtual ~IThreadMessageQueue() = default;
    // Any thread. Appends msg.
    virtual void Post(const MSG& msg) = 0;
    // Owner thread. Asks for WM_QUIT with wParam nExitCode once no other message waits.
    virtual void PostQuit(int nExitCode) = 0;
    // Owner thread. Copies out the first message that passes the filter, removing it when
    // bRemove; when none waits, blocks until one comes if bWait, else answers false.
    virtual bool Take(MSG& msg, const CMessageFilter& filter, bool bRemove, bool bWait) = 0;
};

// Makes pQueue the calling thread's queue. FALSE when the thread has a queue already.
BOOL InstallThreadMessageQueue(std::shared_ptr<IThreadMessageQueue> pQueue);
// Called by a thread on its way out, before its handle is signalled: later posts to it fail.
void DestroyThreadMessageQueue();

// FALSE with ERROR_INVALID_THREAD_ID when that thread has no queue (it has not used one yet,
// or it has ended).
BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// Waits for a message: FALSE for WM_QUIT, TRUE for any other, -1 when lpMsg is null.
BOOL GetMessage(LPMSG lpMsg, void* hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// TRUE when a message was waiting (removed with PM_REMOVE); does not wait.
BOOL PeekMessage(LPMSG lpMsg, void* hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                 UINT wRemoveMsg);
void PostQuitMessage(int nExitCode);
// The same number, from 0xC000 up, for names equal without regard to ASCII case; 0 for a null
// or empty name or when the 16384 numbers are used up.
UINT RegisterWindowMessage(LPCSTR lpString);

using MessageHandler = std::function<void(const MSG& msg)>;
// Hands every message to handler, in posted order, until WM_QUIT; returns its exit code.
int RunThreadMessageLoop(const MessageHandler& handler);
// Hands the messages waiting now to handler without waiting for more. FALSE when it stopped at
// WM_QUIT, which stays in the queue for the loop that owns the thread.
BOOL PumpWaitingMessages(const MessageHandler& handler);
