#include "platform/ui/SingleInstance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

#include <string>

#include "platform/base/Paths.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CWnd.h"

namespace {

// A Unix socket path has room for about 100 bytes; a longer folder gets a name Qt places in
// its own runtime folder, made from the folder's path so it stays private to it.
QString SocketName(const std::string& folder)
{
    const QString path = QString::fromStdString(folder + "/tonvale.sock");
    if (path.toUtf8().size() < 100)
        return path;
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(folder), QCryptographicHash::Sha1).toHex();
    return QStringLiteral("tonvale-") + QString::fromLatin1(hash);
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

// Long enough for a start that is still setting up its socket; nothing waits when the peer
// answers at once.
constexpr int kConnectAttempts = 20;
constexpr int kWaitMs = 100;

} // namespace

struct CSingleInstance::CState
{
    std::unique_ptr<QLockFile> pLock;
    std::unique_ptr<QLocalServer> pServer;
    std::function<void(const CString&)> handler;
};

CSingleInstance::CSingleInstance()
    : m_pState(std::make_unique<CState>())
{
}

CSingleInstance::~CSingleInstance()
{
    if (m_pState->pServer)
        m_pState->pServer->close();
}

void CSingleInstance::SetCommandLineHandler(std::function<void(const CString& strCommandLine)> handler)
{
    m_pState->handler = std::move(handler);
}

BOOL CSingleInstance::Acquire(LPCTSTR pszCommandLine)
{
    if (TryAcquire())
        return TRUE;
    QLocalSocket socket;
    const QString socketName = SocketName(GetConfigFolder());
    for (int nAttempt = 0; nAttempt < kConnectAttempts; ++nAttempt) {
        socket.connectToServer(socketName);
        if (socket.waitForConnected(kWaitMs))
            break;
        socket.abort();
    }
    if (socket.state() == QLocalSocket::ConnectedState) {
        socket.write(QByteArray(pszCommandLine ? pszCommandLine : ""));
        socket.waitForBytesWritten(kWaitMs * 10);
        socket.disconnectFromServer();
    }
    return FALSE;
}

BOOL CSingleInstance::TryAcquire()
{
    if (m_pState->pLock)
        return TRUE;
    const std::string folder = GetConfigFolder();
    const QString socketName = SocketName(folder);
    auto pLock = std::make_unique<QLockFile>(QString::fromStdString(folder + "/tonvale.lock"));
    // Only a live owner counts; a lock's age never makes it stale.
    pLock->setStaleLockTime(0);
    if (!pLock->tryLock(0))
        return FALSE;

    // The lock is ours, so a socket file left there belongs to a process that has gone.
    QLocalServer::removeServer(socketName);
    auto pServer = std::make_unique<QLocalServer>();
    pServer->setSocketOptions(QLocalServer::UserAccessOption);
    pServer->listen(socketName);
    CState* pState = m_pState.get();
    QObject::connect(pServer.get(), &QLocalServer::newConnection, pServer.get(), [pState] {
        while (QLocalSocket* pSocket = pState->pServer->nextPendingConnection()) {
            auto pReceived = std::make_shared<QByteArray>();
            QObject::connect(pSocket, &QLocalSocket::readyRead, pSocket, [pSocket, pReceived] { pReceived->append(pSocket->readAll()); });
            QObject::connect(pSocket, &QLocalSocket::disconnected, pSocket, [pState, pSocket, pReceived] {
                pReceived->append(pSocket->readAll());
                pSocket->deleteLater();
                BringMainWindowToFront();
                if (pState->handler)
                    pState->handler(CString(pReceived->toStdString()));
            });
        }
    });
    m_pState->pLock = std::move(pLock);
    m_pState->pServer = std::move(pServer);
    return TRUE;
}
