#pragma once
// A platform MIDI input device, opened and started through the sequencer driver. Every one
// enters the process-wide input list when made and leaves it when destroyed; the engine's
// start-up makes them (EnumerateMidiInDevices) and its shut-down destroys them.
// Thread: user-interface thread, which alone changes the list.
#include "foundation/WList.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CMidiInDev
{
public:
    // Takes the name from the platform's capabilities of input nDeviceId (empty when it has
    // none), closed, and enters the input list.
    explicit CMidiInDev(int nDeviceId);
    // Closes the device when open and leaves the list.
    ~CMidiInDev();
    CMidiInDev(const CMidiInDev&) = delete;
    CMidiInDev& operator=(const CMidiInDev&) = delete;

    // Opens and starts input; 1 once opened, whether or not starting worked.
    BOOL Open();
    // Stops and closes; nothing happens when the device is closed.
    void Close();
    BOOL Start();
    BOOL Stop();

    BOOL IsOpen() const { return m_hDevice != 0; }
    int GetDeviceId() const { return m_nDeviceId; }
    const CString& GetName() const { return m_strName; }
    // The driver's handle of the open device, 0 when closed.
    DWORD GetHandle() const { return m_hDevice; }

private:
    int m_nDeviceId;
    CString m_strName;
    DWORD m_hDevice = 0;
};

// Every input device object, in the order made.
CWList<CMidiInDev*>& GetInDevList();

// One device for every platform input device that has a name.
void EnumerateMidiInDevices();
// Stops input on every open device.
void StopAllMidiInDevices();
void DeleteAllMidiInDevices();
