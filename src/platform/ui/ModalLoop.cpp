/*
 * Runs nested event loops and keeps a stack of the running ones, which the free functions consult.
 * Idle notices, message filtering and quitting concern the innermost loop, while the search for a
 * busy owner covers them all. Run pushes its loop, blocks until End, pops it and posts any pending
 * quit again, so a quit unwinds the loops one at a time. DispatchWaitingMessages stacks a loop for
 * just one pass over the waiting events.
 */
#include "platform/ui/ModalLoop.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cassert>

#include "platform/base/MessageQueue.h"
#include "platform/ui/UiLoop.h"

namespace {

// The running loops, outermost first.
std::vector<CModalLoop*>& RunningLoops()
{
    static std::vector<CModalLoop*> s_loops;
    return s_loops;
}

} // namespace

CModalLoop::~CModalLoop()
{
    assert(!IsRunning() && "a nested loop outlived by its caller");
}

void CModalLoop::AddBusyOwner(const CCmdTarget* pOwner)
{
    if (pOwner && std::find(m_busyOwners.begin(), m_busyOwners.end(), pOwner) == m_busyOwners.end())
        m_busyOwners.push_back(pOwner);
}

int CModalLoop::Run()
{
    assert(IsUiThread() && !IsRunning());
    // When End came before Run, no loop is entered and the result is returned at once.
    if (!m_bEnded) {
        QEventLoop loop;
        m_pEventLoop = &loop;
        RunningLoops().push_back(this);
        // The owner hears WM_ENTERIDLE once the queue first runs dry, too.
        RestartUiIdle();
        loop.exec();
        RunningLoops().erase(std::find(RunningLoops().begin(), RunningLoops().end(), this));
        m_pEventLoop = nullptr;
    }
    m_bEnded = false;
    // Posted only after this loop has left the stack, so the quit meets the next loop out.
    if (m_bQuit) {
        m_bQuit = false;
        PostQuitMessage(m_nQuitCode);
    }
    RestartUiIdle();
    return m_nResult;
}

void CModalLoop::End(int nResult)
{
    // The first End wins: a later one, even the -1 of a quit, leaves the result as it was.
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_nResult = nResult;
    if (m_pEventLoop)
        m_pEventLoop->exit(0);
}

void CModalLoop::SetEnterIdle(HWND hOwner, WPARAM nSource, HWND hWnd)
{
    m_hIdleOwner = hOwner;
    m_nIdleSource = nSource;
    m_hIdleWnd = hWnd;
}

void SendModalEnterIdle()
{
    if (RunningLoops().empty())
        return;
    const CModalLoop* pLoop = RunningLoops().back();
    if (pLoop->m_hIdleOwner && IsWindow(pLoop->m_hIdleOwner))
        SendMessage(pLoop->m_hIdleOwner, WM_ENTERIDLE, pLoop->m_nIdleSource, reinterpret_cast<LPARAM>(pLoop->m_hIdleWnd));
}

bool EndModalLoopsForQuit(int nExitCode)
{
    if (RunningLoops().empty())
        return false;
    CModalLoop* pLoop = RunningLoops().back();
    pLoop->End(-1);
    pLoop->m_bQuit = true;
    pLoop->m_nQuitCode = nExitCode;
    return true;
}

bool IsBusyOwner(const CCmdTarget* pOwner)
{
    // Outer loops count too, since their owners stay busy while an inner loop runs.
    for (const CModalLoop* pLoop : RunningLoops()) {
        if (std::find(pLoop->m_busyOwners.begin(), pLoop->m_busyOwners.end(), pOwner) != pLoop->m_busyOwners.end())
            return true;
    }
    return false;
}

bool EndModalLoopForClose(const std::vector<const CCmdTarget*>& owners)
{
    const auto namesBusy = [&owners](const CModalLoop* pLoop) {
        return std::any_of(owners.begin(), owners.end(), [pLoop](const CCmdTarget* pOwner) {
            return pOwner && std::find(pLoop->m_busyOwners.begin(), pLoop->m_busyOwners.end(), pOwner)
                                 != pLoop->m_busyOwners.end();
        });
    };
    const std::vector<CModalLoop*>& loops = RunningLoops();
    // Exactly one loop may name the owners, and it must be the innermost. With two loops running,
    // owners named by both give a count of 2 and are refused; owners named by the outer one alone
    // pass here but fail the next test.
    if (loops.empty() || std::count_if(loops.begin(), loops.end(), namesBusy) != 1)
        return false;
    CModalLoop* pLoop = loops.back();
    if (!namesBusy(pLoop) || !pLoop->m_endForClose)
        return false;
    // A loop already ended only waits to return.
    if (!pLoop->m_bEnded)
        pLoop->m_endForClose();
    return true;
}

int GetModalLoopDepth()
{
    return static_cast<int>(RunningLoops().size());
}

void DispatchWaitingMessages(const CCmdTarget* pBusyOwner)
{
    assert(IsUiThread());
    CModalLoop pump;
    // This loop has no QEventLoop, so End only marks it, and a quit that arrives during the pass
    // waits in m_bQuit until the loop is off the stack.
    pump.AddBusyOwner(pBusyOwner);
    RunningLoops().push_back(&pump);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    RunningLoops().erase(std::find(RunningLoops().begin(), RunningLoops().end(), &pump));
    if (pump.m_bQuit)
        PostQuitMessage(pump.m_nQuitCode);
    RestartUiIdle();
}

bool FilterModalMessage(MSG* pMsg)
{
    if (RunningLoops().empty())
        return false;
    const CModalLoop* pLoop = RunningLoops().back();
    return pLoop->m_filter && pLoop->m_filter(pMsg);
}
