#pragma once
// The windows' side of the Halbrek Z-9 device link: the main window and its commands, the
// active project, the transport flags, the running wizard sheet's buttons and patch selector,
// and the hardware mixer window. The application installs it (SetZ9DeviceHost) and registers
// the device's main-frame commands at start-up.
// Thread: user-interface thread, except IsMixerVisible (any thread).
#include "automation/Z9DeviceHost.h"

class CCmdUI;

class CZ9WindowHost final : public IZ9DeviceHost
{
public:
    HWND GetMainWindow() override;
    CString GetApplicationName() override;
    void PostMainFrameCommand(UINT nID) override;
    bool IsPlaying() override;
    bool IsRecording() override;
    CSeq* GetActiveSeq() override;
    void NotifyNowTime(CSeq* pSeq, int nTicks) override;
    void PressWizardBack() override;
    void PressWizardNextOrFinish() override;
    bool PostToPatchSelector() override;
    bool HasActiveModelessWindow() override;
    void PressSpaceKey() override;
    bool IsMixerVisible() override;
    void DestroyMixerWindow() override;
    void Pause(DWORD dwMs) override;
};

CZ9WindowHost& GetZ9WindowHost();

// The commands 33421, 33422 and 33423 on the main frame's handler table.
void RegisterZ9MainFrameCommands();
// A command that works the device (its start wizard) is enabled only while the device is ready;
// a disabled command that comes from a menu or a key does not run.
void UpdateZ9DeviceCommand(CCmdUI* pCmdUI);
void UnregisterZ9MainFrameCommands();
