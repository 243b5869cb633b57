#pragma once
// A message registered by name and bound to the thread that registers it: Post, from any
// thread, queues the message to that thread, and when its message loop hands the message to
// CThreadMsg::Dispatch the object's OnMessage runs there with the two parameters. This is how
// the engine's threads reach the user-interface thread.
// Thread: Post from any thread. Construction, Register, destruction and Dispatch on the
// user-interface thread only: the table of registered objects belongs to that thread.
// The table does not own the objects; each object removes its own entry when destroyed.
#include "platform/base/Types.h"

struct MSG;

class CThreadMsg
{
public:
    // Registers at once when szName is given.
    explicit CThreadMsg(LPCSTR szName = nullptr);
    virtual ~CThreadMsg();
    CThreadMsg(const CThreadMsg&) = delete;
    CThreadMsg& operator=(const CThreadMsg&) = delete;

    // Binds the object to the calling thread and enters it in the table under the message
    // number registered for szName, in place of any object entered there before (two objects of
    // one name share the number; the later one receives). Registering again under another name
    // leaves the old number. 0, with the object unchanged, when the name gives no number or
    // memory fails.
    BOOL Register(LPCSTR szName);
    // Posts a thread message to the owner thread: the platform's result, 0 when not registered.
    // It fails while the owner thread has no message queue yet; a thread gets one the first
    // time it calls a queue function (PeekMessage, GetMessage, a pump).
    BOOL Post(WPARAM wParam, LPARAM lParam);
    // The application's message loop offers every message here first. 1 when msg was for a
    // registered object and its OnMessage has run; 0 for a message addressed to a window and
    // for numbers no live object holds (a message that outlived its object is dropped).
    static BOOL Dispatch(const MSG& msg);
    // The thread the object is bound to (0 before it is registered).
    DWORD GetThreadId() const { return m_dwOwnerThreadId; }

protected:
    // Runs on the owner thread, from Dispatch.
    virtual void OnMessage(WPARAM wParam, LPARAM lParam) = 0;

private:
    UINT m_nMessage = 0;
    BOOL m_bRegistered = FALSE;
    DWORD m_dwOwnerThreadId = 0;
};
