#pragma once
// The one table from Qt keys to virtual-key codes, the characters keys make, and the key state
// GetKeyState answers from (private to platform/ui).
// Thread: user-interface thread.
#include "platform/ui/WinDefs.h"

class QKeyEvent;

struct CKeyStroke
{
    UINT nVirtKey = 0;          // 0 when the key has no virtual key
    bool bExtended = false;     // lParam bit 24: navigation keys off the numeric pad, pad Enter
    UINT nScanCode = 0;         // from the platform when it gives one, else 0
};

CKeyStroke KeyStrokeOf(const QKeyEvent& event);
// The character TranslateMessage would make of a key-down: control characters for Backspace,
// Tab, Enter, Escape and Ctrl+letter, the typed text otherwise; 0 for none.
UINT CharOf(const QKeyEvent& event, UINT nVirtKey);
// Whether the key goes as WM_SYSKEYDOWN/UP: F10, Alt itself, or any key with Alt and no Ctrl.
bool IsSystemKey(const QKeyEvent& event, UINT nVirtKey);
// The lower-case letter that the key typing chChar in the US layout carries in the Russian
// layout, so that a Cyrillic mnemonic is reached with a Latin layout active; 0 for a key that
// carries none.
char32_t RussianLetterOfKey(char32_t chChar);

// Records a key or mouse button going down or up; a lock key flips its toggle on going down.
void RecordKeyState(UINT nVirtKey, bool bDown);
// From now on the keys held are forgotten whenever the active window changes, to another of the
// program's or to none: the window system sends a key's release to the window active at that
// moment, so a key let go while a dialog closed, or while another program was active, never
// reaches the window that saw it go down. A menu's popup taking the keys for a moment does
// not count. Mouse buttons, the modifiers (which every mouse event updates) and lock toggles
// stay. Once per application object; later calls do nothing.
void ForgetKeysOnActiveWindowChange();
// Test support: every key and mouse button up, no key toggled.
void ReleaseAllKeysForTest();
