#pragma once
// The application's key bindings: carries out a binding value (a command of the bindable
// table, a button of the active dialog, a window layout, a panel file, a script file) and keeps
// the computer-key slots the menus consult. The panel module runs its controls' bindings
// through ExecuteGuarded, and fills and reads its editors' command lists with
// FillCommandCombo and ReadCommandCombo.
// Thread: user-interface thread. The application owns the one object for the run.
#include "platform/base/Types.h"
#include "shell/KeyBindingTable.h"

class CComboBox;

// The command list's texts: section heads, the dialog buttons, the recent-file places
// (16555 to 16557 follow the first).
constexpr UINT IDS_BINDING_LAST_FILE_1 = 16554;
constexpr UINT IDS_BINDING_STANDARD_BUTTONS = 16559;
constexpr UINT IDS_BINDING_OK = 16560;
constexpr UINT IDS_BINDING_CANCEL = 16561;
constexpr UINT IDS_BINDING_YES = 16562;
constexpr UINT IDS_BINDING_NO = 16563;
constexpr UINT IDS_BINDING_MENU_COMMANDS = 16564;

// Execute's answers.
constexpr int kBindingNone = 0;
constexpr int kBindingFailed = 1;
constexpr int kBindingDone = 2;

class CKeyBindings
{
public:
    static int CommandToIndex(int nCommand) { return ::CommandToIndex(nCommand); }
    static int IndexToCommand(int nIndex) { return ::IndexToCommand(nIndex); }
    BOOL FindKeyForCommand(int nCommand, ACCEL& accel) const { return m_slots.FindKeyForCommand(nCommand, accel); }
    BOOL FindCommandForKey(const ACCEL& key, int* pnCommand = nullptr) const
    {
        return m_slots.FindCommandForKey(key, pnCommand);
    }
    CKeySlots& GetSlots() { return m_slots; }

    // kBindingNone when dwValue binds nothing, kBindingFailed when the binding could not be
    // carried out (command unavailable, no dialog or document, a bad name, a failed load),
    // kBindingDone otherwise. A command is posted to the main window as from an accelerator.
    // A layout or panel name must be a valid layout name: a panel file from elsewhere cannot
    // reach outside the folders.
    int Execute(DWORD dwValue);
    // Execute, unless one runs already: then a beep and kBindingNone.
    int ExecuteGuarded(DWORD dwValue);

private:
    CKeySlots m_slots;
    bool m_bExecuting = false;
};

// The application's bindings; null without the application.
CKeyBindings* GetAppKeyBindings();

// Fills pCombo with the standard dialog buttons and the main window's menu commands (their
// menu paths joined by " | "), each with its binding value; selects the first item of
// *pdwCurrent when given. The selection's result, or the item count without a current value.
int FillCommandCombo(CComboBox* pCombo, const DWORD* pdwCurrent = nullptr);
// The selected item's value (0xFFFFFFFF without a selection) into *pdwValue when given; then
// releases the atoms the script and layout items hold (panel items keep theirs).
void ReadCommandCombo(CComboBox* pCombo, DWORD* pdwValue = nullptr);
