#pragma once
// The commands a user can bind to something (a computer key, a button of a control panel), and
// the 32-bit binding values the panel files store for them. A binding names a command by its
// index in the fixed table, so the table's order is stored data: entries are never moved or
// renumbered, new commands could only take the free entries.
// A binding value: low word 1 to 266 is the command at that index; low word 0xFFFE, 0xFFFD or
// 0xFFFF with a nonzero atom in the high word names a window layout, a panel file or a script
// file by the atom's text; anything else binds nothing.
// The computer keys: 144 slots, each holding a binding value (0xFFFF unbound):
//   0-25 Ctrl+A..Z; 26-61 F1..F12, three slots per key (plain, Ctrl, Shift);
//   62-87 Ctrl+Shift+A..Z; 88-113 Ctrl+Alt+A..Z; 114-123 Ctrl+0..9; 124-133 Ctrl+Shift+0..9;
//   134-143 Ctrl+Alt+0..9.
// Thread: the table is constant; a CKeySlots belongs to the thread that made it.
#include <array>

#include "platform/base/Types.h"
#include "platform/resources/MenuResources.h"

constexpr int kBindableCommandCount = 267;
constexpr int kKeySlotCount = 144;
// The low words of binding values that name a file by an atom.
constexpr WORD kBindLayoutFile = 0xFFFE;
constexpr WORD kBindPanelFile = 0xFFFD;
constexpr WORD kBindScriptFile = 0xFFFF;
constexpr DWORD kNoBinding = 0xFFFF;
// The table's entries that press a button of the active dialog instead of running a command.
constexpr int kDialogButtonOk = 1;
constexpr int kDialogButtonCancel = 2;
constexpr int kDialogButtonYes = 6;
constexpr int kDialogButtonNo = 7;

// The first index whose entry is nCommand, 0 when none is.
int CommandToIndex(int nCommand);
// The entry at nIndex (-1 for an index without a command), -1 outside 0 to 266.
int IndexToCommand(int nIndex);

// The slot of a key: letters and digits count only with Ctrl (Shift before Alt), the function
// keys (FVIRTKEY codes) with Ctrl, else Shift, else plain, Alt not looked at. -1 for any other key.
int KeySlotOf(WORD nKey, BYTE fVirt);
// The key of a slot, the reverse: letters and digits as characters (no FVIRTKEY), function
// keys as virtual keys; the command word stays 0. FALSE outside 0 to 143.
BOOL KeyOfSlot(int nSlot, ACCEL& accel);

// The 144 computer-key slots, all unbound at the start.
class CKeySlots
{
public:
    CKeySlots() { m_values.fill(kNoBinding); }

    // nSlot in 0 to 143; other slots are ignored.
    void SetSlot(int nSlot, DWORD dwValue);
    // TRUE when a slot names nCommand; accel is the key of the first such slot.
    BOOL FindKeyForCommand(int nCommand, ACCEL& accel) const;
    // TRUE when the key's slot holds an index with a command; pnCommand (may be null) gets it.
    BOOL FindCommandForKey(const ACCEL& key, int* pnCommand) const;

private:
    std::array<DWORD, kKeySlotCount> m_values;
};
