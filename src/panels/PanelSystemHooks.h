#pragma once
// What the panel engine asks of the desktop without linking a window library: a synthesised
// key press or release and a typed character (keystroke macros), and the system beep (a
// refused track arm), the clipboard for a redone cut, and the dialogs of the save flow. The
// window side installs them at start-up; before that, keys go nowhere, beeps are silent,
// nothing reaches the clipboard and the dialogs answer as cancelled.
// Thread: user-interface thread only.
#include <string>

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
    // The save dialog, opened with the panel's name and password and left with the ones
    // typed; FALSE when cancelled.
    BOOL (*pfnAskSaveAs)(CPanel& panel, std::string& strName, std::string& strPassword) = nullptr;
    // The password dialog: the text typed; FALSE when cancelled.
    BOOL (*pfnAskPassword)(CPanel& panel, std::string& strText) = nullptr;
};

// Replaces the hooks; a default-constructed set removes them.
void SetPanelSystemHooks(const CPanelSystemHooks& hooks);
const CPanelSystemHooks& GetPanelSystemHooks();

// Through the installed hooks; nothing without one.
void PanelKeyEvent(BYTE nVirtKey, BOOL bKeyUp);
void PanelTypeCharacter(UINT nChar);
void PanelBeep();
// FALSE without a hook (as if cancelled).
BOOL PanelCopySelection(CPanel& panel);
BOOL PanelAskSaveAs(CPanel& panel, std::string& strName, std::string& strPassword);
BOOL PanelAskPassword(CPanel& panel, std::string& strText);
