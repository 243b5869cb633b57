// The device link's state, start-up and exit, port and audio detection, device parameters,
// wizard mode and host events. Panel commands are in Z9PanelCommands.cpp, the state sync in
// Z9StateSync.cpp.
#include "automation/Z9Device.h"

#include <filesystem>
#include <string>

#include "automation/Z9DeviceHost.h"
#include "automation/Z9DeviceState.h"
#include "engine/DeviceParamMessage.h"
#include "engine/MidiDriver.h"
#include "engine/MidiInDev.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "foundation/HighResClock.h"
#include "foundation/ProgramIni.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/base/Com.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/base/Registry.h"

namespace {

constexpr WORD kZ9ManufacturerId = 24;
constexpr WORD kZ9OutputProductId = 102;
constexpr WORD kZ9InputProductId = 104;
constexpr int kZ9EventTarget = 666;
constexpr const char* kZ9DeviceKey = "Z-9";
constexpr const char* kZ9MasterKey = "MASTER";
constexpr const char* kZ9EffectsKey = "EFFECTS";
constexpr DWORD kZ9ExitPauseMs = 500;
// A wizard mode's number is added to this to get the address of its on/off parameter.
constexpr int kZ9FirstWizardModeAddress = 0x320002;

// Null until SetZ9DeviceHost is called, so the code here tests it before use.
IZ9DeviceHost* g_pZ9Host = nullptr;

// Nulling the pointer means a repeated shutdown finds nothing left to release.
template <class T>
void ReleaseAndClear(T*& p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// The control file the component is initialised with: the component's data folder from the
// registry, unless the program's INI names another file.
std::string Z9ControlFilePath()
{
    std::string strPath;
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halbrek\\Z9CmnCtl\\dir", 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        char szData[260] = {};
        DWORD dwType = 0;
        // One byte is held back so that the zero-filled buffer still ends the string when the
        // registry value was stored without a terminator.
        DWORD cbData = sizeof szData - 1;
        // A value of D:\Z9 gives D:\Z9\Controller\data\Z9Effect.ctl. With another type or no value
        // the path stays empty.
        if (RegQueryValueEx(hKey, "data", nullptr, &dwType, reinterpret_cast<BYTE*>(szData), &cbData) == ERROR_SUCCESS
            && dwType == REG_SZ)
            strPath = std::string(szData) + "\\Controller\\data\\Z9Effect.ctl";
        RegCloseKey(hKey);
    }
    char szPath[1024] = {};
    // The registry path is the default and comes back when the INI has no entry. If both are
    // missing the result is empty and StartZ9Device goes no further.
    GetPrivateProfileString(kProgramIniSection, "Z9ScriptPath", strPath.c_str(), szPath, sizeof szPath,
                            kProgramIniFile);
    return szPath;
}

// The error_code overload reports a path it can't examine as false instead of throwing.
bool Z9FileExists(const std::string& strPath)
{
    std::error_code error;
    return !strPath.empty() && std::filesystem::is_regular_file(MapWindowsPath(strPath), error);
}

// Connects the sink to the component's events; any failure only leaves the events out.
void AdviseZ9Sink(CZ9DeviceState& z9, IZ9Controller* pController)
{
    // Whatever was obtained before a failure stays in z9, where ShutdownZ9Device cleans it up.
    if (FAILED(pController->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&z9.pContainer))))
        return;
    z9.pSink = new CHalbrekZ9CtrlNotify;
    z9.pSink->AddRef();
    if (FAILED(z9.pContainer->FindConnectionPoint(IID_IHalbrekZ9CtrlNotify, &z9.pPoint)) || !z9.pPoint)
        return;
    if (FAILED(z9.pPoint->Advise(static_cast<IHalbrekZ9CtrlNotify*>(z9.pSink), &z9.dwCookie)))
        return;
    // Forced, because NotifyZ9Event would drop the event while no window is taking input and no
    // wizard mode is on.
    NotifyZ9Event(kZ9EventStarted, 0, TRUE);
    pController->OnHostReady();
}

// The index of the first device whose ids are the device's, -1 when none.
template <class Caps>
int FindZ9Device(UINT (*pfnCount)(), MMRESULT (*pfnCaps)(UINT_PTR, Caps*, UINT), WORD wProductId)
{
    // A driver entry may be missing. An index of 0 or more therefore also proves that both
    // functions can be called, which the port detection relies on for its second caps query.
    if (!pfnCount || !pfnCaps)
        return -1;
    const UINT nDevices = pfnCount();
    for (UINT i = 0; i < nDevices; ++i) {
        Caps caps;
        // A device that can't be queried is skipped but still counted, so the index returned is
        // the driver's own device number.
        if (pfnCaps(i, &caps, sizeof caps) != MMSYSERR_NOERROR)
            continue;
        if (caps.wMid == kZ9ManufacturerId && caps.wPid == wProductId)
            return static_cast<int>(i);
    }
    return -1;
}

// A port already on the device is reused, so repeated detection adds no duplicates. Otherwise a
// port is added by the device's name, the list is saved and its last entry is taken, which relies
// on AddOutputPort appending.
CMidiOutDev* DetectZ9OutputPort()
{
    const CMidiDriver& driver = GetMidiDriver();
    const int nDevice = FindZ9Device(driver.pfnOutGetNumDevs, driver.pfnOutGetDevCaps, kZ9OutputProductId);
    if (nDevice < 0)
        return nullptr;
    for (int i = 0; i < GetHardwareOutPortCount(); ++i) {
        CMidiOutDev* pPort = GetHardwareOutPort(i);
        if (pPort && pPort->GetDeviceId() == nDevice)
            return pPort;
    }
    MIDIOUTCAPS caps;
    if (driver.pfnOutGetDevCaps(static_cast<UINT_PTR>(nDevice), &caps, sizeof caps) != MMSYSERR_NOERROR
        || !AddOutputPort(caps.szPname))
        return nullptr;
    WriteOutputPorts();
    return GetHardwareOutPort(GetHardwareOutPortCount() - 1);
}

// Works like the output side, but with its own product id and device numbering: the input and
// output halves of the device are looked up separately.
CMidiInDev* DetectZ9InputPort()
{
    const CMidiDriver& driver = GetMidiDriver();
    const int nDevice = FindZ9Device(driver.pfnInGetNumDevs, driver.pfnInGetDevCaps, kZ9InputProductId);
    if (nDevice < 0)
        return nullptr;
    for (int i = 0; i < GetInPortCount(); ++i) {
        CMidiInDev* pPort = GetInPort(i);
        if (pPort && pPort->GetDeviceId() == nDevice)
            return pPort;
    }
    MIDIINCAPS caps;
    if (driver.pfnInGetDevCaps(static_cast<UINT_PTR>(nDevice), &caps, sizeof caps) != MMSYSERR_NOERROR
        || !AddInputPort(caps.szPname))
        return nullptr;
    WriteInputPorts();
    return GetInPort(GetInPortCount() - 1);
}

} // namespace

// Constructed on the first call, so code running during static initialisation can use it too.
CZ9DeviceState& Z9State()
{
    static CZ9DeviceState s_state;
    return s_state;
}

void SetZ9DeviceHost(IZ9DeviceHost* pHost)
{
    g_pZ9Host = pHost;
}

IZ9DeviceHost* GetZ9DeviceHost()
{
    return g_pZ9Host;
}

IZ9Controller* GetZ9Controller()
{
    return Z9State().pController.load();
}

// The exchange stores null after a failure, so a failed call also drops the earlier component. The
// reference from CoCreateInstance stays with the state until ShutdownZ9Device.
HRESULT CreateZ9Controller()
{
    IZ9Controller* pController = nullptr;
    const HRESULT hr = CoCreateInstance(CLSID_Z9Controller, nullptr, CLSCTX_INPROC_SERVER, IID_IZ9Controller,
                                        reinterpret_cast<void**>(&pController));
    // A component made before is let go, not leaked.
    if (IZ9Controller* pOld = Z9State().pController.exchange(SUCCEEDED(hr) ? pController : nullptr))
        pOld->Release();
    return hr;
}

// Needs a controller from CreateZ9Controller and a control file that exists; otherwise it returns
// before anything is started.
void StartZ9Device()
{
    CZ9DeviceState& z9 = Z9State();
    IZ9Controller* pController = z9.pController;
    if (!pController)
        return;
    const std::string strControlFile = Z9ControlFilePath();
    if (!Z9FileExists(strControlFile))
        return;
    IZ9DeviceHost* pHost = GetZ9DeviceHost();
    const CString strAppName = pHost ? pHost->GetApplicationName() : CString();
    if (FAILED(pController->Initialize(pHost ? pHost->GetMainWindow() : nullptr, strAppName.c_str(),
                                       strControlFile.c_str(), 0)))
        return;
    // A second reference, for the started link, besides the one from creation. ShutdownZ9Device
    // gives the two back separately.
    pController->AddRef();
    z9.bStarted = true;
    AdviseZ9Sink(z9, pController);
    // The ports come before the sends below because SendDeviceParam does nothing without an output
    // port.
    DetectZ9Ports();
    DetectZ9Audio();
    SendDeviceParam(0x000000, 2);
    SendDeviceParam(0x200000, 0);
    SendDeviceParam(0x200247, 1);
    SendDeviceParam(0x200248, 0);
}

void ShutdownZ9Device()
{
    CZ9DeviceState& z9 = Z9State();
    IZ9DeviceHost* pHost = GetZ9DeviceHost();
    // The exit event and the last parameter go out first, while the controller and the output port
    // are still set.
    NotifyZ9Event(kZ9EventExiting, 0, TRUE);
    if (pHost)
        pHost->DestroyMixerWindow();
    SendDeviceParam(0x000000, 1);
    IZ9Controller* pController = z9.pController;
    // Remembered for the pause at the end, since bStarted is reset before that.
    const bool bWasStarted = z9.bStarted;
    if (z9.bStarted && pController) {
        pController->StopHost();
        pController->Terminate();
        // Gives back the start-up reference. The one from creation keeps the component alive for
        // the Unadvise below.
        pController->Release();
    }
    z9.bStarted = false;
    // The event connection is cut before the sink is deleted, so that the component doesn't call a
    // sink that is gone.
    if (z9.pPoint && z9.dwCookie)
        z9.pPoint->Unadvise(z9.dwCookie);
    z9.dwCookie = 0;
    ReleaseAndClear(z9.pPoint);
    ReleaseAndClear(z9.pContainer);
    // Cleared before the last release, so GetZ9Controller no longer hands out the component that
    // is being let go.
    z9.pController = nullptr;
    if (pController)
        pController->Release();
    delete z9.pSink;
    z9.pSink = nullptr;
    z9.pOutput = nullptr;
    z9.pInput = nullptr;
    // What start-up found goes with the link, so the device is no longer present.
    z9.nAudioInput = -1;
    z9.nMasterBusPort = 0;
    z9.nEffectsBusPort = 0;
    z9.state.fill(0);
    z9.previous.fill(0);
    // The device finishes what it was sent before the program lets go of its ports; a link
    // that never started sent nothing to wait for.
    if (pHost && bWasStarted)
        pHost->Pause(kZ9ExitPauseMs);
}

void DetectZ9Ports()
{
    CZ9DeviceState& z9 = Z9State();
    if (!z9.pController)
        return;
    // Both are cleared before the search, so SendDeviceParam finds no old port while it runs.
    z9.pOutput = nullptr;
    z9.pInput = nullptr;
    z9.pOutput = DetectZ9OutputPort();
    z9.pInput = DetectZ9InputPort();
}

// A missing input is -1 because 0 is a real index; a missing bus is 0 because bus ports are
// negative. IsZ9DeviceReady tests for these same values.
void DetectZ9Audio()
{
    CZ9DeviceState& z9 = Z9State();
    z9.nAudioInput = -1;
    z9.nEffectsBusPort = 0;
    z9.nMasterBusPort = 0;
    const int nInputs = CAudChannels::GetInputCount();
    for (int i = 0; i < nInputs; ++i) {
        if (CAudChannels::GetInputDescription(i).Find(kZ9DeviceKey) >= 0) {
            z9.nAudioInput = i;
            break;
        }
    }
    IZ9DeviceHost* pHost = GetZ9DeviceHost();
    CSeq* pSeq = pHost ? pHost->GetActiveSeq() : nullptr;
    const int nBuses = GetVirtualBusCount();
    // Three buses are ports -1, -2 and -3. The loop runs to the end, so the last match wins,
    // unlike the input search above. A name holding both keys counts as the master bus.
    for (int nPort = -1; nPort >= -nBuses; --nPort) {
        const CString strName = GetOutPortName(nPort, pSeq);
        if (strName.Find(kZ9DeviceKey) < 0)
            continue;
        if (strName.Find(kZ9MasterKey) >= 0)
            z9.nMasterBusPort = nPort;
        else if (strName.Find(kZ9EffectsKey) >= 0)
            z9.nEffectsBusPort = nPort;
    }
}

// Returns 0 without an output port, so callers can send without checking for the device.
int SendDeviceParam(int nAddress, int nValue)
{
    CMidiOutDev* pOutput = Z9State().pOutput;
    if (!pOutput)
        return 0;
    const CDeviceParamMessage record = BuildDeviceParamMessage(nAddress, nValue);
    return static_cast<int>(pOutput->SendSysx(record.message, static_cast<DWORD>(record.nLength)));
}

// Writes to every mode's address, so the old mode goes off as the new one goes on; a number
// outside the loop's range turns them all off. The mode is stored even when there is no port to
// send to.
void SetWizardMode(int nMode)
{
    Z9State().nWizardMode = nMode;
    for (int i = kZ9WizardStart; i <= kZ9WizardMixdown; ++i)
        SendDeviceParam(kZ9FirstWizardModeAddress + i, i == nMode ? 1 : 0);
}

int GetWizardMode()
{
    return Z9State().nWizardMode;
}

void SetZ9EffectPageFlag(int nFlag)
{
    Z9State().nEffectPageFlag = nFlag;
}

int GetZ9EffectPageFlag()
{
    return Z9State().nEffectPageFlag;
}

void SetZ9WizardState(int nCategory, int nCode)
{
    if (IZ9Controller* pController = GetZ9Controller())
        pController->SetWizardState(nCategory, nCode);
}

bool IsZ9EffectWindowOpen()
{
    IZ9Controller* pController = GetZ9Controller();
    int nOpen = 0;
    return pController && pController->IsEffectWindowOpen(&nOpen) == S_OK;
}

bool IsZ9WindowTakingInput()
{
    IZ9DeviceHost* pHost = GetZ9DeviceHost();
    return (pHost && pHost->IsMixerVisible()) || IsZ9EffectWindowOpen();
}

// The result has three sources: 0 without a controller, the wizard mode when the event is dropped,
// and the controller's own answer when it is posted.
int NotifyZ9Event(int nCode, LPARAM lArgument, BOOL bForce)
{
    IZ9Controller* pController = GetZ9Controller();
    if (!pController)
        return 0;
    const int nMode = GetWizardMode();
    const bool bWanted = bForce || IsZ9WindowTakingInput() || nMode >= kZ9WizardGuitar;
    if (!bWanted)
        return nMode;
    return pController->PostHostEvent(kZ9EventTarget, nCode, 0, lArgument, static_cast<DWORD>(GetHighResMsec()));
}

// Needs the controller, the audio input and both buses; the MIDI ports are not part of the test.
BOOL IsZ9DeviceReady()
{
    const CZ9DeviceState& z9 = Z9State();
    return z9.pController && z9.nAudioInput != -1 && z9.nMasterBusPort != 0 && z9.nEffectsBusPort != 0;
}

// Null before detection, when no device was found and after ShutdownZ9Device.
CMidiOutDev* GetZ9OutputPort()
{
    return Z9State().pOutput;
}

CMidiInDev* GetZ9InputPort()
{
    return Z9State().pInput;
}

int GetZ9AudioInput()
{
    return Z9State().nAudioInput;
}

int GetZ9MasterBusPort()
{
    return Z9State().nMasterBusPort;
}

// 0 when no bus name matched; a bus that was found has a negative port number.
int GetZ9EffectsBusPort()
{
    return Z9State().nEffectsBusPort;
}
