#pragma once
// What the panel engine asks of the desktop without linking a window library: a synthesised
// key press or release and a typed character (keystroke macros), and the system beep (a
// refused track arm), and the clipboard for a redone cut. The window side installs them at
// start-up; before that, keys go nowhere, beeps are silent and nothing reaches the clipboard.
// Thread: user-interface thread only.
#include "platform/base/Types.h"

class CPanel;

struct CPanelSystemHooks
{
    // Presses (bKeyUp FALSE) or releases the key with this virtual-key code.
    void (*pfnKeyEvent)(BYTE nVirtKey, BOOL bKeyUp) = nullptr;
    // Types one character (a Unicode code point) as the keyboard would.
    void (*pfnTypeCharacter)(UINT nChar) = nullptr;
    void (*pfnBeep)() = nullptr;
    // Puts the panel's selection on the clipboard; FALSE when it cannot.
    BOOL (*pfnCopySelection)(CPanel& panel) = nullptr;
};

// Replaces the hooks; a default-constructed set removes them.
void SetPanelSystemHooks(const CPanelSystemHooks& hooks);
const CPanelSystemHooks& GetPanelSystemHooks();

// Through the installed hooks; nothing without one.
void PanelKeyEvent(BYTE nVirtKey, BOOL bKeyUp);
void PanelTypeCharacter(UINT nChar);
void PanelBeep();
// FALSE without a hook.
BOOL PanelCopySelection(CPanel& panel);
