/*
 * Starts, runs and ends the program on its user-interface thread. The application object enters
 * itself in g_pApp when constructed, so it must exist before AfxWinMain runs; without one
 * AfxWinMain returns -1. From there AfxWinInit prepares Qt and the thread, InitInstance decides
 * whether Run enters the loop, and both paths finish in ExitInstance, which supplies the exit
 * code. AfxGetThread, AfxGetMainWnd and CallMsgFilter answer on the user-interface thread and give
 * null or FALSE elsewhere, while AfxGetApp answers on any thread.
 */
#include "platform/ui/CWinThread.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

#include <cassert>
#include <memory>

#include "platform/base/BusyCursor.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/ProgramLog.h"
#include "platform/base/Thread.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/UiLoop.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WndWidget.h"

namespace {

CWinApp* g_pApp = nullptr;
// The Qt application AfxWinInit made, if it made one; AfxWinMain ends it.
std::unique_ptr<QApplication> g_pQtApp;

bool HasRealDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void LogQtMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    ProgramLog("Qt: %s", message.toLocal8Bit().constData());
}

} // namespace

CWinThread::CWinThread()
    : m_nThreadID(GetCurrentThreadId())
{
}

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::ExitInstance()
{
    return m_nExitCode;
}

int CWinThread::Run()
{
    assert(IsUiThread());
    m_nExitCode = RunUiLoop();
    return ExitInstance();
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // A thread message has no window to offer it to; the application's override takes the
    // ones it knows.
    CWnd* pWnd = CWnd::FromHandle(static_cast<HWND>(pMsg->hwnd));
    while (pWnd) {
        // PreTranslateMessage may destroy the window or give its handle to another object, so the
        // handle is kept and looked up again before the object is used further. The climb ends at
        // the first window without WS_CHILD: for a button in a dialog, the button and the dialog
        // are asked, the dialog's owner is not.
        const HWND hWnd = pWnd->m_hWnd;
        if (pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        pWnd = CWnd::FromHandle(hWnd);
        if (!pWnd || !(pWnd->GetStyle() & WS_CHILD))
            break;
        pWnd = pWnd->GetParent();
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // Once per idle period.
    if (lCount == 0)
        UpdateMainWindowCommandUI();
    return FALSE;
}

void CWinThread::UpdateMainWindowCommandUI()
{
    if (!m_pMainWnd || !m_pMainWnd->m_hWnd || !m_pMainWnd->IsWindowVisible())
        return;
    // The handle outlives the object: the main window's own handler may destroy it, so the
    // descendants are reached through a fresh lookup and not through m_pMainWnd.
    const HWND hMain = m_pMainWnd->m_hWnd;
    ::SendMessage(hMain, WM_IDLEUPDATECMDUI, TRUE, 0);
    if (CWnd* pMain = CWnd::FromHandle(hMain))
        pMain->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    return pMsg->message != WM_MOUSEMOVE && pMsg->message != WM_PAINT && pMsg->message != WM_THREADREDRAW;
}

BOOL CWinThread::ProcessMessageFilter(int, MSG*)
{
    return FALSE;
}

CWinApp::CWinApp()
{
    assert(!g_pApp && "one application object");
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    g_pApp = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

CWinThread* AfxGetThread()
{
    return IsUiThread() ? g_pApp : nullptr;
}

CWnd* AfxGetMainWnd()
{
    CWinThread* pThread = AfxGetThread();
    return pThread ? pThread->m_pMainWnd : nullptr;
}

void BringMainWindowToFront()
{
    CWnd* pMain = AfxGetMainWnd();
    QWidget* pWidget = pMain ? pMain->GetSafeWidget() : nullptr;
    if (!pWidget)
        return;
    QWidget* pWindow = pWidget->window();
    if (pWindow->isMinimized())
        pWindow->showNormal();
    pWindow->raise();
    pWindow->activateWindow();
}

BOOL CallMsgFilter(MSG* pMsg, int nCode)
{
    CWinThread* pThread = AfxGetThread();
    return pThread && pMsg && pThread->ProcessMessageFilter(nCode, pMsg);
}

BOOL AfxWinInit(int& argc, char** argv)
{
    // Qt's notices (a missing runtime folder, a font it cannot find) are for the log, not
    // for the terminal the program was started from.
    qInstallMessageHandler(&LogQtMessage);
    if (!QApplication::instance())
        g_pQtApp = std::make_unique<QApplication>(argc, argv);
    // Every window carries the program's icon, and the desktop matches them to its entry
    // (tonvale.desktop) by name.
    QGuiApplication::setWindowIcon(QIcon(QString::fromStdString(GetDataFolder() + "/tonvale.png")));
    QGuiApplication::setDesktopFileName(QStringLiteral("tonvale"));
    ForgetKeysOnActiveWindowChange();
    InstallQtTranslations();
    InitUiThread();
    SetBusyCursorCalls({&BeginWaitCursor, &EndWaitCursor});
    if (HasRealDisplay())
        SetMessageBoxPresenter(&PresentQtMessageBox);
    return TRUE;
}

int AfxWinMain(int& argc, char** argv)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    AfxWinInit(argc, argv);
    // When InitInstance returns FALSE the loop is skipped and ExitInstance is called here;
    // otherwise Run calls it. Either way it runs once, and with no loop the base returns the
    // initial 0.
    const int nExitCode = pApp->InitInstance() ? pApp->Run() : pApp->ExitInstance();
    // Windows go while the Qt application still exists, because a QWidget must not outlive it. The
    // application is reset last.
    DestroyAllWindows();
    SetMessageBoxPresenter(nullptr);
    g_pQtApp.reset();
    return nExitCode;
}
