#pragma once
// Accelerator tables: keys that become commands before any window sees them. The tables are
// resource data (CResources::RegisterAccelerators); a handle names a loaded or created table.
// Thread: user-interface thread.
#include "platform/resources/MenuResources.h"
#include "platform/ui/WinDefs.h"

// The table nIDResource of the program's resources, or null. The handle stays valid for the
// whole run; DestroyAcceleratorTable is not needed for it.
HACCEL LoadAccelerators(UINT nIDResource);
// A table of the caller's entries, until DestroyAcceleratorTable.
HACCEL CreateAcceleratorTable(const ACCEL* pAccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);

// When lpMsg is a key-down (FVIRTKEY entries: the virtual key with exactly the entry's Shift,
// Ctrl and Alt) or a character (other entries: the character code, with FALT for WM_SYSCHAR)
// of the table, sends WM_COMMAND with the entry's id and code 1 to hWnd and answers TRUE;
// the message is then consumed. The first matching entry wins.
BOOL TranslateAccelerator(HWND hWnd, HACCEL hAccTable, MSG* lpMsg);
// The entry TranslateAccelerator would take for lpMsg, whatever window has the focus; null
// when the table (which may be null) has none.
const ACCEL* FindAccelerator(HACCEL hAccTable, const MSG* lpMsg);

// Whether lpMsg is a key that an edit control uses on its text, going to one: a key that types
// a character (no Ctrl or Alt), the caret and selection keys, Backspace and Delete, and select
// all, copy, cut and paste. Such keys are the field's whatever a key table gives them elsewhere
// (Space plays, Ctrl+A selects every event), so TranslateAccelerator leaves them alone; the
// keys a field has no use for (Ctrl+S, Ctrl+Z, function keys, Alt combinations) still reach
// the tables.
BOOL IsTextEditingKey(const MSG* lpMsg);
