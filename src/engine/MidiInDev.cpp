/*
 * Drives platform MIDI inputs through the sequencer driver, with a nonzero handle marking an open
 * device. Enumeration creates the objects, which enter and leave one shared list by themselves.
 * Opening also starts input; closing stops it before the handle is given up.
 */
#include "engine/MidiInDev.h"

#include <cstring>

#include "engine/MidiDriver.h"
#include "platform/seqdriver/ISeqCore.h"

CMidiInDev::CMidiInDev(int nDeviceId) : m_nDeviceId(nDeviceId)
{
    MIDIINCAPS caps;
    // On failure the name stays empty, and EnumerateMidiInDevices discards the device for that.
    if (GetMidiDriver().pfnInGetDevCaps(static_cast<UINT_PTR>(nDeviceId), &caps, sizeof(caps)) ==
        MMSYSERR_NOERROR)
        m_strName = CString(caps.szPname, static_cast<int>(strnlen(caps.szPname, MAXPNAMELEN)));
    GetInDevList().InsertAt(-1, this);
}

CMidiInDev::~CMidiInDev()
{
    Close();
    GetInDevList().Remove(this);
}

BOOL CMidiInDev::Open()
{
    // The handle is taken only from a driver that reports success, so that a failed open
    // leaves the device closed.
    DWORD hDevice = 0;
    if (!MidiDriverOk(MidiDriverCore().OpenInput(&hDevice, static_cast<WORD>(m_nDeviceId))))
        return 0;
    m_hDevice = hDevice;
    Start();
    return 1;
}

void CMidiInDev::Close()
{
    if (!m_hDevice)
        return;
    Stop();
    MidiDriverCore().CloseInput(m_hDevice);
    m_hDevice = 0;
}

BOOL CMidiInDev::Start()
{
    return MidiDriverOk(MidiDriverCore().StartInput(m_hDevice));
}

BOOL CMidiInDev::Stop()
{
    return MidiDriverOk(MidiDriverCore().StopInput(m_hDevice));
}

CWList<CMidiInDev*>& GetInDevList()
{
    static CWList<CMidiInDev*> list;
    return list;
}

void EnumerateMidiInDevices()
{
    const int nCount = static_cast<int>(GetMidiDriver().pfnInGetNumDevs());
    for (int i = 0; i < nCount; ++i) {
        CMidiInDev* pDev = new CMidiInDev(i);
        // The constructor has already listed the device, and deleting it unlists it. If input 1 of
        // 0..2 is nameless, ids 0 and 2 remain.
        if (pDev->GetName().IsEmpty())
            delete pDev;
    }
}

void StopAllMidiInDevices()
{
    CWList<CMidiInDev*>& list = GetInDevList();
    for (int i = 0; i < list.GetCount(); ++i) {
        CMidiInDev* pDev = list.GetAt(i);
        // The handle stays open, so Start can follow without another Open.
        if (pDev->IsOpen())
            pDev->Stop();
    }
}

void DeleteAllMidiInDevices()
{
    CWList<CMidiInDev*>& list = GetInDevList();
    // The destructor unlists the device, so index 0 is then the next one.
    while (!list.IsEmpty())
        delete list.GetAt(0);
}
