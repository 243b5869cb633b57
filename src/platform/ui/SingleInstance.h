#pragma once
// One running program per configuration folder. The first start takes a lock file there and
// listens on a local socket in a folder only its user can write (the session's runtime folder,
// else the configuration folder); it takes command lines only from processes of its own user.
// When it cannot listen it still runs as the only start, and says so. A later start finds the lock held, hands its
// command line to the first through the socket and is told to exit. The first brings its main
// window to the front and passes the command line to its handler. A lock left by a process
// that has gone does not count. Tests use separate configuration folders, so they do not
// meet.
// Thread: user-interface thread (the handler runs from its event loop).
#include <functional>
#include <memory>

#include <sys/types.h>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CSingleInstance
{
public:
    CSingleInstance();
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // TRUE when this is the first start: it holds the lock and listens until the object goes.
    // FALSE when another start holds it: pszCommandLine was sent to that one (as far as it
    // could be reached) and this one should exit.
    BOOL Acquire(LPCTSTR pszCommandLine);
    // As Acquire, but a start held by another is left alone: FALSE without a word to it. For a
    // program that may run beside another.
    BOOL TryAcquire();
    // Runs with each later start's command line, after the main window came to the front.
    void SetCommandLineHandler(std::function<void(const CString& strCommandLine)> handler);

private:
    struct CState;
    std::unique_ptr<CState> m_pState;
};

// True when the peer of the connected local socket fd runs as the user uid.
bool IsPeerOfUser(int fd, uid_t uid);
