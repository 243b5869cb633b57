/*
 * Follows system suspends through logind on the D-Bus system bus and holds a sleep inhibitor for
 * the program. Start opens a connection of the client's own and subscribes to PrepareForSleep;
 * until it has succeeded, Hold does nothing. Hold sends its Inhibit call and returns at once, and
 * the lock counts as held when the reply brings a file descriptor, which is then kept open. A
 * request counter ties each reply to its call.
 */
#include "platform/ui/SystemPower.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <cstdlib>
#include <optional>

#include "platform/base/ProgramLog.h"
#include "platform/ui/SystemPowerReceiver.h"

namespace {

const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr const char* kStandardSystemBus = "unix:path=/run/dbus/system_bus_socket";

QString ModeName(CSystemPowerClient::EInhibitor inhibitor)
{
    return inhibitor == CSystemPowerClient::EInhibitor::Block ? QStringLiteral("block") : QStringLiteral("delay");
}

} // namespace

// wanted is what Hold last asked for, held what logind has granted; they differ while a reply is
// pending or after a refusal. The receiver also owns the watchers of pending calls, so they end
// with this state.
struct CSystemPowerClient::CState
{
    QString connectionName;
    std::optional<QDBusConnection> connection;
    std::unique_ptr<CSystemPowerReceiver> pReceiver;
    EInhibitor held = EInhibitor::None;
    EInhibitor wanted = EInhibitor::None;
    QDBusUnixFileDescriptor heldDescriptor;   // closing it releases the inhibitor
    int nRequest = 0;                         // answers to older requests are dropped
};

CSystemPowerClient::CSystemPowerClient() : m_pState(std::make_unique<CState>())
{
    static int s_nConnection = 0;
    // Qt keeps bus connections by name, so each client needs its own: the first gets the suffix 1,
    // the second 2.
    m_pState->connectionName = QStringLiteral("tonvale-system-power-%1").arg(++s_nConnection);
}

CSystemPowerClient::~CSystemPowerClient()
{
    m_pState->heldDescriptor = QDBusUnixFileDescriptor();
    if (m_pState->connection)
        QDBusConnection::disconnectFromBus(m_pState->connectionName);
}

BOOL CSystemPowerClient::Start(std::function<void(bool bSuspending)> onPrepareForSleep, std::string& strWhy)
{
    if (IsStarted())
        return TRUE;
    const char* pszAddress = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const QString address = QString::fromUtf8(pszAddress && *pszAddress ? pszAddress : kStandardSystemBus);
    QDBusConnection connection = QDBusConnection::connectToBus(address, m_pState->connectionName);
    if (!connection.isConnected()) {
        strWhy = connection.lastError().message().toStdString();
        // Qt keeps a named connection even when connecting failed; removing it lets a later Start
        // try afresh.
        QDBusConnection::disconnectFromBus(m_pState->connectionName);
        return FALSE;
    }
    m_pState->pReceiver = std::make_unique<CSystemPowerReceiver>(std::move(onPrepareForSleep));
    if (!connection.connect(kLogindService, kLogindPath, kLogindManager, QStringLiteral("PrepareForSleep"),
                            m_pState->pReceiver.get(), SLOT(OnPrepareForSleep(bool)))) {
        strWhy = "the power manager's notices cannot be heard: " + connection.lastError().message().toStdString();
        m_pState->pReceiver.reset();
        QDBusConnection::disconnectFromBus(m_pState->connectionName);
        return FALSE;
    }
    // Set last, so after a failed Start IsStarted stays false and Start may be called again.
    m_pState->connection = connection;
    return TRUE;
}

BOOL CSystemPowerClient::IsStarted() const
{
    return m_pState->connection.has_value();
}

void CSystemPowerClient::Hold(EInhibitor inhibitor)
{
    CState& state = *m_pState;
    // A call before Start is dropped, not remembered, and repeating the last wish sends nothing.
    if (!state.connection || inhibitor == state.wanted)
        return;
    state.wanted = inhibitor;
    // Counted for None too, so a grant still on its way cannot take the lock after a release. With
    // a delay lock asked as request 1 and a block lock as 2, the answer to 1 finds the counter at
    // 2 and is dropped.
    const int nRequest = ++state.nRequest;
    if (inhibitor == EInhibitor::None) {
        state.heldDescriptor = QDBusUnixFileDescriptor();
        state.held = EInhibitor::None;
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindManager,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Tonvale")
         << (inhibitor == EInhibitor::Block ? QStringLiteral("Playing or recording")
                                            : QStringLiteral("Releasing the MIDI and audio hardware"))
         << ModeName(inhibitor);
    // Asked without waiting: the user-interface thread never stops for the system bus.
    auto* pWatcher = new QDBusPendingCallWatcher(state.connection->asyncCall(call), state.pReceiver.get());
    // The watcher is the connection's context and a child of the receiver, so the lambda cannot
    // run once the client's state is gone.
    QObject::connect(pWatcher, &QDBusPendingCallWatcher::finished, pWatcher,
                     [this, nRequest, inhibitor](QDBusPendingCallWatcher* pFinished) {
                         pFinished->deleteLater();
                         const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *pFinished;
                         CState& answered = *m_pState;
                         // A stale or refused answer leaves the earlier lock and held as they
                         // were.
                         if (nRequest != answered.nRequest || reply.isError() || !reply.value().isValid())
                             return;
                         // The new inhibitor replaces the old one, which is let go only now.
                         answered.heldDescriptor = reply.value();
                         answered.held = inhibitor;
                     });
}

CSystemPowerClient::EInhibitor CSystemPowerClient::GetHeld() const
{
    return m_pState->held;
}

void ReportSystemBusUnavailable(const std::string& strWhy)
{
    // One report for the whole process; later reasons are dropped even when they differ.
    static bool s_bReported = false;
    if (s_bReported)
        return;
    s_bReported = true;
    // Many machines run without one; that is for the log, not for the user's terminal.
    ProgramLog("no system bus, so system suspends are not followed (%s)", strWhy.c_str());
}
