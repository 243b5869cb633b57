#pragma once
// The receiver of the power manager's PrepareForSleep signal: the bus library calls a slot by
// name, so this one object of the system-power client is a Qt object with a slot.
// Thread: user-interface thread.
#include <QObject>

#include <functional>

class CSystemPowerReceiver : public QObject
{
    Q_OBJECT

public:
    explicit CSystemPowerReceiver(std::function<void(bool)> onPrepareForSleep)
        : m_onPrepareForSleep(std::move(onPrepareForSleep))
    {
    }

public slots:
    void OnPrepareForSleep(bool bSuspending)
    {
        if (m_onPrepareForSleep)
            m_onPrepareForSleep(bSuspending);
    }

private:
    std::function<void(bool)> m_onPrepareForSleep;
};
