#pragma once
// The Halbrek Z-9 hardware mixer window, in which the device's control component draws its
// mixer, and the main-frame commands that open the component's windows. One mixer window at a
// time; it lives from its command (or the device panel's) until the user closes it, the panel
// closes it or the program exits, and deletes itself when its window is gone.
// Thread: user-interface thread; IsZ9MixerVisible may be asked from any thread.
#include "platform/ui/CDialog.h"

constexpr UINT IDD_Z9_MIXER = 674;

class CZ9MixerDlg : public CDialog
{
public:
    CZ9MixerDlg();

protected:
    // The component's mixer view is made in the window and destroyed with it.
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    // Closing the window ends it: the component's view goes and the object deletes itself.
    void OnCancel() override;
    void OnOK() override;
};

// Command 33421: makes the window when there is none (modeless, no parent) and shows it;
// FALSE when it could not be made.
BOOL ShowZ9Mixer();
// A mixer window exists and is visible: from its showing until its window is destroyed (closing
// it destroys it). Any thread: the MIDI input path asks it.
bool IsZ9MixerVisible();
// Destroys the window when there is one.
void DestroyZ9Mixer();
// Command 33422: the component's effect window with the main window, unless it is open.
// S_FALSE when it was open, E_FAIL without a component, else the component's answer.
HRESULT OpenZ9EffectWindow();
// Command 33423: the component's copy-protection dialog with the main window; E_FAIL without
// a component.
HRESULT OpenZ9CopyProtectDialog();
