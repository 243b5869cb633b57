// The commands the device's control panel sends by name.
#include <string_view>

#include "automation/Z9Device.h"
#include "automation/Z9DeviceHost.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"

namespace {

enum EZ9PanelCommand
{
    kZ9OpenEffectWindow = 1,
    kZ9CloseEffectWindow,
    kZ9OpenMixerWindow,
    kZ9CloseMixerWindow,
    kZ9OpenCopyProtectDlg,
    kZ9SetEffectsControl1,
    kZ9SetEffectsControl4 = kZ9SetEffectsControl1 + 3,
    kZ9PrevMeas,
    kZ9NextMeas,
    kZ9PrevTick,
    kZ9NextTick,
    kZ9Prev,
    kZ9Next,
    kZ9Select,
    kZ9SetAndToggleLoop,
};

// Each name preceded by its one-byte code, in code order. Names are looked up by a plain
// substring search over the whole table, so a name that starts a longer entry acts as that
// entry ("Next" is "NextMeas"); a match inside an entry is ignored.
constexpr std::string_view kZ9PanelCommandNames =
    "\x01" "OpenEffectWindow" "\x02" "CloseEffectWindow" "\x03" "OpenMixerWindow" "\x04" "CloseMixerWindow"
    "\x05" "OpenCopyProtectDlg" "\x06" "SetEffectsControl1" "\x07" "SetEffectsControl2"
    "\x08" "SetEffectsControl3" "\x09" "SetEffectsControl4" "\x0A" "PrevMeas" "\x0B" "NextMeas"
    "\x0C" "PrevTick" "\x0D" "NextTick" "\x0E" "[1]/Prev" "\x0F" "[2]/Next" "\x10" "Select"
    "\x11" "SetAndToggleLoop";

constexpr UINT ID_PREVIOUS_MEASURE = 32910;
constexpr UINT ID_NEXT_MEASURE = 32911;
constexpr UINT ID_PREVIOUS_MARKER = 32823;
constexpr UINT ID_NEXT_MARKER = 32824;
constexpr UINT ID_SELECT_BY_TIME = 32847;
constexpr UINT ID_LOOP_ON_OFF = 32953;
constexpr UINT ID_LOOP_SETTINGS = 32900;
constexpr int kZ9EffectsControlAddress = 0x302000;

// The code of pszName, 0 when the table has no entry that it starts.
int FindZ9PanelCommand(const char* pszName)
{
    const std::string_view name(pszName ? pszName : "");
    const std::size_t nAt = kZ9PanelCommandNames.find(name);
    if (name.empty() || nAt == std::string_view::npos || nAt == 0)
        return 0;
    const int nCode = static_cast<unsigned char>(kZ9PanelCommandNames[nAt - 1]);
    return nCode >= kZ9OpenEffectWindow && nCode <= kZ9SetAndToggleLoop ? nCode : 0;
}

void MoveActiveNowTimeByOneTick(IZ9DeviceHost& host, int nCode)
{
    CSeq* pSeq = host.GetActiveSeq();
    if (!pSeq)
        return;
    const int nNow = pSeq->GetNowTicks();
    const int nNew = nCode == kZ9PrevTick ? (nNow - 1 > 0 ? nNow - 1 : 0) : nNow + 1;
    pSeq->SetNowTicks(nNew);
    host.NotifyNowTime(pSeq, nNew);
}

// With a wizard running, the patch selector of its page takes the choice; otherwise a modal
// window or none takes a space key, and the main window selects by time.
void SelectFromPanel(IZ9DeviceHost& host)
{
    if (GetWizardMode() != kZ9WizardNone && host.PostToPatchSelector())
        return;
    if (!host.HasActiveModelessWindow())
        host.PressSpaceKey();
    else
        host.PostMainFrameCommand(ID_SELECT_BY_TIME);
}

} // namespace

void ExecutePanelCommand(const char* pszName, int nValue)
{
    IZ9Controller* pController = GetZ9Controller();
    IZ9DeviceHost* pHost = GetZ9DeviceHost();
    if (!pController || !pHost)
        return;
    const int nCode = FindZ9PanelCommand(pszName);
    const bool bRecording = pHost->IsRecording();
    switch (nCode) {
    case kZ9OpenEffectWindow:
        pHost->PostMainFrameCommand(ID_Z9_EFFECT_WINDOW);
        break;
    case kZ9CloseEffectWindow:
        pController->CloseEffectWindow();
        break;
    case kZ9OpenMixerWindow:
        pHost->PostMainFrameCommand(ID_Z9_MIXER_WINDOW);
        break;
    case kZ9CloseMixerWindow:
        pHost->DestroyMixerWindow();
        break;
    case kZ9OpenCopyProtectDlg:
        pHost->PostMainFrameCommand(ID_Z9_COPY_PROTECT);
        break;
    case kZ9PrevMeas:
    case kZ9NextMeas:
        if (!bRecording)
            pHost->PostMainFrameCommand(nCode == kZ9PrevMeas ? ID_PREVIOUS_MEASURE : ID_NEXT_MEASURE);
        break;
    case kZ9PrevTick:
    case kZ9NextTick:
        if (!bRecording)
            MoveActiveNowTimeByOneTick(*pHost, nCode);
        break;
    case kZ9Prev:
        if (GetWizardMode() != kZ9WizardNone)
            pHost->PressWizardBack();
        else
            pHost->PostMainFrameCommand(ID_PREVIOUS_MARKER);
        break;
    case kZ9Next:
        if (GetWizardMode() != kZ9WizardNone)
            pHost->PressWizardNextOrFinish();
        else
            pHost->PostMainFrameCommand(ID_NEXT_MARKER);
        break;
    case kZ9Select:
        SelectFromPanel(*pHost);
        break;
    case kZ9SetAndToggleLoop:
        if (!bRecording) {
            CSeq* pSeq = pHost->GetActiveSeq();
            const bool bLoopOn = pSeq && pSeq->GetLoopRecord()->IsLooping();
            pHost->PostMainFrameCommand(bLoopOn ? ID_LOOP_ON_OFF : ID_LOOP_SETTINGS);
        }
        break;
    default:
        if (nCode >= kZ9SetEffectsControl1 && nCode <= kZ9SetEffectsControl4) {
            const int nAddress = kZ9EffectsControlAddress + (nCode - kZ9SetEffectsControl1);
            SendDeviceParam(nAddress, nValue);
            pController->SetEffectsControl(nAddress, nValue);
        }
        break;
    }
}
