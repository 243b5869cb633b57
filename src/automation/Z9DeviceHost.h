#pragma once
// What the Halbrek Z-9 device link asks of the program's windows: the main window and its
// commands, the active project, the transport flags, the running wizard's buttons, the patch
// selector and the hardware mixer window. The window layer implements it and the application
// installs it at start-up; without a host the link acts on no window.
// Thread: user-interface thread, except IsMixerVisible, which the MIDI input path also asks.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include "automation/Z9Interfaces.h"

class CSeq;

class IZ9DeviceHost
{
public:
    virtual HWND GetMainWindow() = 0;
    virtual CString GetApplicationName() = 0;
    // WM_COMMAND nID with a zero lParam, posted to the main window.
    virtual void PostMainFrameCommand(UINT nID) = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsRecording() = 0;
    // The project of the main window's active document; null when none.
    virtual CSeq* GetActiveSeq() = 0;
    // Tells the views of pSeq's document that its now time became nTicks.
    virtual void NotifyNowTime(CSeq* pSeq, int nTicks) = 0;
    // The running wizard's Back button, or its Finish button when that is shown and else its
    // Next button, pressed by a posted WM_COMMAND to the active window.
    virtual void PressWizardBack() = 0;
    virtual void PressWizardNextOrFinish() = 0;
    // Posts command 40003 to the first child of the patch selector on the running wizard's
    // current page, unless the page has none or its effects check box has the focus; true
    // when posted.
    virtual bool PostToPatchSelector() = 0;
    // Whether an active window exists that runs no modal loop of its own.
    virtual bool HasActiveModelessWindow() = 0;
    // A press and release of the space key.
    virtual void PressSpaceKey() = 0;
    // The hardware mixer window exists and is visible. Any thread.
    virtual bool IsMixerVisible() = 0;
    virtual void DestroyMixerWindow() = 0;
    // Waits dwMs on the window layer's clock.
    virtual void Pause(DWORD dwMs) = 0;

protected:
    ~IZ9DeviceHost() = default;
};

// pHost stays the caller's; null removes it.
void SetZ9DeviceHost(IZ9DeviceHost* pHost);
IZ9DeviceHost* GetZ9DeviceHost();
