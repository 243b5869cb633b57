#include "platform/ui/SingleInstance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/Paths.h"
#include "platform/ui/CWinThread.h"

namespace {

constexpr size_t kSocketPathRoom = 100;   // a Unix socket path has room for about 100 bytes

// True when the folder exists, is no link, belongs to this user and no other user may write it.
bool IsPrivateFolder(const std::string& folder)
{
    struct stat st {};
    return !folder.empty() && lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The socket's path, always in a folder no other user can write (where another user could put
// a socket of their own in its place): the session's runtime folder, else the configuration
// folder, else (a folder path too long for a socket) a private folder of this user's in /tmp.
// Empty when there is none.
std::string SocketPath(const std::string& folder)
{
    const std::string hash =
        QCryptographicHash::hash(QByteArray::fromStdString(folder), QCryptographicHash::Sha1).toHex().left(16).toStdString();
    if (const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR"); pszRuntime && IsPrivateFolder(pszRuntime)) {
        const std::string path = std::string(pszRuntime) + "/tonvale-" + hash + ".sock";
        if (path.size() < kSocketPathRoom)
            return path;
    }
    const std::string own = folder + "/tonvale.sock";
    if (own.size() < kSocketPathRoom && IsPrivateFolder(folder))
        return own;
    const std::string privateFolder = "/tmp/tonvale-" + std::to_string(getuid());
    mkdir(privateFolder.c_str(), 0700);
    if (!IsPrivateFolder(privateFolder))
        return {};
    return privateFolder + "/" + hash + ".sock";
}

} // namespace

bool IsPeerOfUser(int fd, uid_t uid)
{
    struct ucred credentials {};
    socklen_t nLength = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &nLength) == 0 &&
           nLength == sizeof credentials && credentials.uid == uid;
}

namespace {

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
    const QString socketName = QString::fromStdString(SocketPath(GetConfigFolder()));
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
    } else {
        std::fprintf(stderr, "tonvale: the running program cannot be reached; the command line is not handed over\n");
    }
    return FALSE;
}

BOOL CSingleInstance::TryAcquire()
{
    if (m_pState->pLock)
        return TRUE;
    const std::string folder = GetConfigFolder();
    const QString socketName = QString::fromStdString(SocketPath(folder));
    auto pLock = std::make_unique<QLockFile>(QString::fromStdString(folder + "/tonvale.lock"));
    // Only a live owner counts; a lock's age never makes it stale.
    pLock->setStaleLockTime(0);
    if (!pLock->tryLock(0))
        return FALSE;

    // The lock is ours, so a socket file left there belongs to a process that has gone.
    // Without a socket this start still runs as the only one; later starts cannot reach it.
    auto pServer = std::make_unique<QLocalServer>();
    pServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!socketName.isEmpty())
        QLocalServer::removeServer(socketName);
    if (socketName.isEmpty() || !pServer->listen(socketName)) {
        std::fprintf(stderr, "tonvale: cannot listen for later starts on %s: %s\n", qPrintable(socketName),
                     qPrintable(pServer->errorString()));
        pServer.reset();
    }
    CState* pState = m_pState.get();
    if (pServer) {
        QObject::connect(pServer.get(), &QLocalServer::newConnection, pServer.get(), [pState] {
            while (QLocalSocket* pSocket = pState->pServer->nextPendingConnection()) {
                // Only a start of this same user may hand over a command line.
                if (!IsPeerOfUser(static_cast<int>(pSocket->socketDescriptor()), getuid())) {
                    pSocket->abort();
                    pSocket->deleteLater();
                    continue;
                }
                auto pReceived = std::make_shared<QByteArray>();
                QObject::connect(pSocket, &QLocalSocket::readyRead, pSocket,
                                 [pSocket, pReceived] { pReceived->append(pSocket->readAll()); });
                QObject::connect(pSocket, &QLocalSocket::disconnected, pSocket, [pState, pSocket, pReceived] {
                    pReceived->append(pSocket->readAll());
                    pSocket->deleteLater();
                    BringMainWindowToFront();
                    if (pState->handler)
                        pState->handler(CString(pReceived->toStdString()));
                });
            }
        });
    }
    m_pState->pLock = std::move(pLock);
    m_pState->pServer = std::move(pServer);
    return TRUE;
}
