#pragma once
// The one nested loop of the window layer: modal dialogs, cell editing, progress, audition and
// drag tracking all wait in CModalLoop::Run, which runs the Qt event loop, so input, timers,
// posted messages and paints keep flowing while the caller waits for its answer. The
// application's idle work does not run inside a nested loop; it starts again once the loop
// ends.
// While a loop runs, the documents and frames its caller works on are busy: IsBusyOwner
// answers true for them, and closing them is refused, because the caller still holds them on
// its stack.
// Thread: user-interface thread only. A loop object lives on its caller's stack (or in the
// object that runs it) and is run once at a time.
#include <functional>
#include <vector>

#include "platform/ui/WinDefs.h"

class CCmdTarget;

class CModalLoop
{
public:
    CModalLoop() = default;
    CModalLoop(const CModalLoop&) = delete;
    CModalLoop& operator=(const CModalLoop&) = delete;
    ~CModalLoop();

    // A document or frame the caller uses; busy while Run runs (each time it runs). Null and
    // an owner named already are ignored.
    void AddBusyOwner(const CCmdTarget* pOwner);

    // Runs the event loop until End; returns End's value. End called before Run (from the
    // code that prepares the loop) makes Run return at once. A WM_QUIT that comes out while
    // the loop runs ends it with -1 and is posted again for the loop outside.
    int Run();
    // Ends the running loop, or the next Run, with nResult. Later calls before Run returns
    // change nothing.
    void End(int nResult);
    bool IsRunning() const { return m_pEventLoop != nullptr; }

    // While Run runs, hOwner is sent WM_ENTERIDLE (wParam nSource, lParam hWnd) once each time
    // the queue runs dry; a null owner hears nothing.
    void SetEnterIdle(HWND hOwner, WPARAM nSource, HWND hWnd);
    // While Run runs as the innermost loop, filter sees each queued message (input, timers,
    // posted messages) before the thread's PreTranslateMessage; TRUE consumes it. A loop that
    // edits in place watches the other windows' input this way.
    void SetMessageFilter(std::function<BOOL(MSG*)> filter) { m_filter = std::move(filter); }
    // Lets a close request for a busy owner end the loop: endForClose ends it as a click on
    // another window would (an edit in place commits or drops its entry), and the frame asks
    // again once Run has returned. Without it a close request is refused while the loop runs.
    void SetEndForClose(std::function<void()> endForClose) { m_endForClose = std::move(endForClose); }

private:
    friend bool EndModalLoopsForQuit(int nExitCode);
    friend bool IsBusyOwner(const CCmdTarget* pOwner);
    friend void DispatchWaitingMessages(const CCmdTarget* pBusyOwner);
    friend void SendModalEnterIdle();
    friend bool FilterModalMessage(MSG* pMsg);
    friend bool EndModalLoopForClose(const std::vector<const CCmdTarget*>& owners);

    std::vector<const CCmdTarget*> m_busyOwners;
    class QEventLoop* m_pEventLoop = nullptr;   // while Run runs
    bool m_bEnded = false;
    bool m_bQuit = false;                       // a WM_QUIT ended the loop
    int m_nResult = 0;
    int m_nQuitCode = 0;
    HWND m_hIdleOwner = nullptr;
    WPARAM m_nIdleSource = 0;
    HWND m_hIdleWnd = nullptr;
    std::function<BOOL(MSG*)> m_filter;
    std::function<void()> m_endForClose;
};

// Whether a running nested loop named pOwner busy: frames and documents refuse to close then.
bool IsBusyOwner(const CCmdTarget* pOwner);
// For a frame asked to close while a nested loop names owners (the frame, its children, their
// documents) busy. When the innermost loop alone names them and takes close requests
// (SetEndForClose), it is ended and the answer is true: the frame posts its close request again,
// to be handled once the loop has returned. False when no loop names them, or when one that
// takes no close requests (a modal dialog) does: the caller's busy checks then refuse.
bool EndModalLoopForClose(const std::vector<const CCmdTarget*>& owners);
// How many nested loops run now; 0 in the thread's own loop.
int GetModalLoopDepth();

// Hands out the messages and events that wait now and returns without waiting for more, for a
// long operation that keeps its windows alive between its steps (a progress dialog). It counts
// as a nested loop meanwhile: idle work waits, a WM_QUIT that comes out is posted again, and
// pBusyOwner (may be null), the document or frame the operation works on, refuses to close.
void DispatchWaitingMessages(const CCmdTarget* pBusyOwner = nullptr);
