#pragma once
// The system's power manager (systemd-logind on the system bus), as much as the program needs of
// it: a sleep inhibitor held in "block" mode (the system refuses to suspend) or in "delay" mode
// (a suspend waits, briefly, until the program let its hardware go and dropped the inhibitor),
// and the PrepareForSleep notice before a suspend and after the resume. No Qt D-Bus type leaves
// this file pair. The bus is the one DBUS_SYSTEM_BUS_ADDRESS names, else the system's standard
// socket.
// Thread: user-interface thread; the notice comes from its event loop.
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Types.h"

class CSystemPowerClient
{
public:
    enum class EInhibitor
    {
        None,
        Delay,   // a suspend waits until it is released
        Block,   // no suspend while it is held
    };

    CSystemPowerClient();
    ~CSystemPowerClient();
    CSystemPowerClient(const CSystemPowerClient&) = delete;
    CSystemPowerClient& operator=(const CSystemPowerClient&) = delete;

    // Connects and listens: onPrepareForSleep(true) before a suspend, (false) after the resume.
    // FALSE without a system bus; strWhy then says why.
    BOOL Start(std::function<void(bool bSuspending)> onPrepareForSleep, std::string& strWhy);
    BOOL IsStarted() const;
    // Asks for the inhibitor of that mode and drops the other one once it is granted (so that
    // the program is never without one while asking); None drops both. Asking again for the
    // mode held or asked for changes nothing. Nothing happens before Start.
    void Hold(EInhibitor inhibitor);
    // The inhibitor the power manager granted and the program holds now.
    EInhibitor GetHeld() const;

private:
    struct CState;
    std::unique_ptr<CState> m_pState;
};

// Says once per process in the program's log that the program does not follow the system's
// power events, and why.
void ReportSystemBusUnavailable(const std::string& strWhy);
