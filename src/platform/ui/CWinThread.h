#pragma once
// The user-interface thread and the application. Run is the thread's message loop, built on
// the Qt event loop: messages posted to the thread or its windows, input and timers come out
// in order and each passes through PreTranslateMessage before it is dispatched. When nothing
// is waiting, OnIdle runs with a count that starts at 0 and grows while it returns TRUE; any
// message except mouse moves and paints starts the idle work again at 0.
// Thread: the application object is made and used on the user-interface thread; there is one.
#include "platform/base/CString.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/WinDefs.h"

class CWnd;

class CWinThread : public CCmdTarget
{
public:
    CWinThread();

    CWnd* m_pMainWnd = nullptr;
    DWORD m_nThreadID = 0;

    CWnd* GetMainWnd() const { return m_pMainWnd; }

    // FALSE ends the program before the loop runs.
    virtual BOOL InitInstance();
    // Returns the exit code of the WM_QUIT that ended the loop.
    virtual int ExitInstance();
    // Runs the loop until WM_QUIT; returns ExitInstance().
    virtual int Run();
    // Offered each queued message first; the base offers window messages to the window and
    // its parents (CWnd::PreTranslateMessage). TRUE consumes the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // TRUE asks to be called again, with lCount one higher, once the queue is empty again.
    // The base, at lCount 0, updates the main window's command items (UpdateMainWindowCommandUI).
    virtual BOOL OnIdle(LONG lCount);
    // Sends WM_IDLEUPDATECMDUI to the visible main window and all its descendants, so command
    // items (menu, tool bars, dialog bars) show the state their update handlers give them. Idle
    // work does this; a nested loop that changes what they show, where idle work waits, calls it.
    void UpdateMainWindowCommandUI();
    // Whether handling pMsg should start the idle work again.
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // A message a loop of the program's own hands over with its hook code (CallMsgFilter);
    // TRUE when it was handled there. The base handles none.
    virtual BOOL ProcessMessageFilter(int nCode, MSG* pMsg);

private:
    int m_nExitCode = 0;    // of the WM_QUIT that ended Run
};

class CWinApp : public CWinThread
{
public:
    // Becomes the program's application object (AfxGetApp).
    CWinApp();
    ~CWinApp() override;

    // --- Profile settings (AppProfile.cpp) ---
    // With a registry key, settings live in the registry at
    // HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>; without one, in the
    // application's profile file (GetProfileString of platform/base).
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    LPCTSTR m_pszRegistryKey = nullptr;     // set by SetRegistryKey
    LPCTSTR m_pszProfileName = nullptr;     // the program's constant text; null reads as ""
    // The program's name as users read it: the caption of message boxes that give none.
    LPCTSTR m_pszAppName = nullptr;
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

private:
    CString m_strRegistryKey;
};

CWinApp* AfxGetApp();
// The user-interface thread's object when called on that thread, else null.
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
// Restores the main window when minimised, raises it and makes it the active window.
void BringMainWindowToFront();
// Offers a message that a loop of the program's own took from the queue to the user-interface
// thread's ProcessMessageFilter with nCode; TRUE when it was handled there.
BOOL CallMsgFilter(MSG* pMsg, int nCode);

// Makes the Qt application (when none exists) and the user-interface thread. With a real
// display, message boxes are shown as Qt message boxes from then on.
BOOL AfxWinInit(int& argc, char** argv);
// InitInstance, Run (or ExitInstance when InitInstance fails) on the application object;
// returns the program's exit code.
int AfxWinMain(int& argc, char** argv);
