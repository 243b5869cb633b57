/*
 * Translates between computer keys, slot numbers, stored binding values and command ids. A lookup
 * by key goes from KeySlotOf to the slot's value, and from its low word through the fixed table to
 * the command; a lookup by command scans the slots in order and turns the first match back into a
 * key with KeyOfSlot. KeySlotOf and KeyOfSlot must therefore agree on the slot layout, which both
 * take from the same start constants. The only changing state is the value array inside each
 * CKeySlots.
 */
#include "shell/KeyBindingTable.h"

namespace {

// Index to command id, -1 where the index binds nothing. Rows of ten.
constexpr int kBindableCommands[kBindableCommandCount] = {
    -1, 32947, 57601, 57603, 57604, -1, -1, 57609, 57607, 57606,  // 0
    57665, 57664, 57616, 57617, 57618, 57619, 32797, 32796, 32798, 32899,  // 10
    32901, 32902, 32900, -1, -1, -1, 32848, 32849, 32850, 32851,  // 20
    32844, 32845, 32905, 32906, 32907, 32908, 32909, 32910, 32911, 32912,  // 30
    32913, 57643, 57634, 57635, 57637, -1, 32865, 32867, 32868, 32835,  // 40
    32869, 32870, 32872, 32873, 32874, 32897, 32915, 32993, 32917, -1,  // 50
    32922, 32920, 32921, 32918, 32919, 32924, 32925, 32926, 32929, -1,  // 60
    32931, 32932, 32927, 32928, 32801, 32803, 32875, -1, -1, -1,  // 70
    -1, -1, -1, -1, 57651, 57652, 57650, -1, 57649, 32914,  // 80
    32914, 32914, 32914, 32914, 33015, 32914, 32914, 33015, 32933, -1,  // 90
    32966, 32967, 32881, 32882, 32883, 32826, 32809, 32884, 32885, 32888,  // 100
    32903, 32871, -1, 32822, 1, 6, 7, 2, 32891, 32892,  // 110
    32893, 32894, -1, 32898, 32866, 32842, 32923, 32876, 32886, -1,  // 120
    32864, 32854, 32855, 32859, 32860, 32861, 32862, 32863, 32857, 32858,  // 130
    32955, -1, 32846, 32847, 32837, 32838, -1, 32802, 32809, 32935,  // 140
    32777, 32895, 57644, 33015, 32877, 32774, 32775, 32776, 32890, -1,  // 150
    33015, 32972, 32843, 32982, 32800, 32852, 32934, 32856, 32823, 32824,  // 160
    32799, 33028, 32994, 57602, 32836, 33055, 32936, 32946, 33023, 32973,  // 170
    33025, 32974, 33024, 33011, 32975, 32944, 32968, 32945, 57667, 32983,  // 180
    33016, 32939, 32984, 32904, 33134, 33135, 33322, 33245, 33323, -1,  // 190
    -1, 18008, 18009, 18010, 18011, 18012, 18013, 33419, 33416, 33417,  // 200
    33418, 32778, 32831, 32832, 32833, 33022, 33178, 32953, 32976, 33179,  // 210
    33155, 32791, 32788, 32789, 33214, 33215, 33515, 33516, 33556, 33555,  // 220
    33558, 33559, 33560, 33492, 33445, 33446, 33286, 33154, 32786, 33621,  // 230
    33519, 33434, 33432, 33263, 33218, 33549, -1, 33572, 32785, 33520,  // 240
    33457, 33458, 33571, 33563, 33565, 33566, 33567, 33568, 32790, 32792,  // 250
    33608, 33612, 33613, 33614, 33488, 33487, 33619,  // 260
};

constexpr WORD kVkF1 = 0x70;
constexpr WORD kVkF12 = 0x7B;
// Each start is the previous one plus the size of its block: 26 letters, then 12 function keys of
// 3 slots (26 + 36 = 62), two blocks of 26 letters (88, 114) and blocks of 10 digits (124, 134).
// The last block ends at 144, which is kKeySlotCount.
constexpr int kFirstFunctionSlot = 26;
constexpr int kFirstCtrlShiftLetterSlot = 62;
constexpr int kFirstCtrlAltLetterSlot = 88;
constexpr int kFirstCtrlDigitSlot = 114;
constexpr int kFirstCtrlShiftDigitSlot = 124;
constexpr int kFirstCtrlAltDigitSlot = 134;

// The command a slot value names, -1 when none.
int CommandOfValue(DWORD dwValue)
{
    // Only the low word is looked up. 0xFFFF, 0xFFFE and 0xFFFD lie far beyond the table, so
    // unbound slots and bindings to files come out as -1 without a test of their own.
    const int nCommand = IndexToCommand(static_cast<int>(dwValue & 0xFFFF));
    return nCommand == 0 ? -1 : nCommand;
}

} // namespace

// Some commands stand in the table more than once: 32914 first appears at index 89, so that is its
// answer although later entries hold it too. Index 0 binds nothing, which is why 0 can mean "not
// found".
int CommandToIndex(int nCommand)
{
    for (int i = 0; i < kBindableCommandCount; ++i) {
        if (kBindableCommands[i] == nCommand)
            return i;
    }
    return 0;
}

int IndexToCommand(int nIndex)
{
    if (nIndex < 0 || nIndex >= kBindableCommandCount)
        return -1;
    return kBindableCommands[nIndex];
}

// With both Shift and Alt held the Shift block wins. Ctrl+Shift+C gives 62 + 2 = 64; Shift+F5
// gives 26 + 3 * 4 + 2 = 40.
int KeySlotOf(WORD nKey, BYTE fVirt)
{
    const bool bCtrl = (fVirt & FCONTROL) != 0;
    const bool bShift = (fVirt & FSHIFT) != 0;
    const bool bAlt = (fVirt & FALT) != 0;
    if (nKey >= 'A' && nKey <= 'Z') {
        if (!bCtrl)
            return -1;
        const int nLetter = nKey - 'A';
        return bShift ? kFirstCtrlShiftLetterSlot + nLetter : bAlt ? kFirstCtrlAltLetterSlot + nLetter : nLetter;
    }
    if (nKey >= '0' && nKey <= '9') {
        if (!bCtrl)
            return -1;
        const int nDigit = nKey - '0';
        return bShift ? kFirstCtrlShiftDigitSlot + nDigit : bAlt ? kFirstCtrlAltDigitSlot + nDigit
                                                                  : kFirstCtrlDigitSlot + nDigit;
    }
    // A character key shares its code with a function key ('p' is F1): only virtual keys are
    // function keys.
    if ((fVirt & FVIRTKEY) && nKey >= kVkF1 && nKey <= kVkF12)
        return kFirstFunctionSlot + 3 * (nKey - kVkF1) + (bCtrl ? 1 : bShift ? 2 : 0);
    return -1;
}

BOOL KeyOfSlot(int nSlot, ACCEL& accel)
{
    // Cleared before the range test, so a refused slot leaves an empty key and not the caller's
    // old one.
    accel = ACCEL{};
    if (nSlot < 0 || nSlot >= kKeySlotCount)
        return FALSE;
    // The tests run in ascending order of the block starts, so each branch needs only its upper
    // bound; reordering them would send slots to the wrong block.
    if (nSlot < kFirstFunctionSlot) {
        accel = {FCONTROL, static_cast<WORD>('A' + nSlot), 0};
    } else if (nSlot < kFirstCtrlShiftLetterSlot) {
        // Slot 40 is offset 14: 14 % 3 = 2 means Shift and 14 / 3 = 4 means the fifth function
        // key, F5.
        const int nOffset = nSlot - kFirstFunctionSlot;
        const BYTE fModifier = nOffset % 3 == 1 ? FCONTROL : nOffset % 3 == 2 ? FSHIFT : 0;
        accel = {static_cast<BYTE>(FVIRTKEY | fModifier), static_cast<WORD>(kVkF1 + nOffset / 3), 0};
    } else if (nSlot < kFirstCtrlAltLetterSlot) {
        accel = {FCONTROL | FSHIFT, static_cast<WORD>('A' + nSlot - kFirstCtrlShiftLetterSlot), 0};
    } else if (nSlot < kFirstCtrlDigitSlot) {
        accel = {FCONTROL | FALT, static_cast<WORD>('A' + nSlot - kFirstCtrlAltLetterSlot), 0};
    } else if (nSlot < kFirstCtrlShiftDigitSlot) {
        accel = {FCONTROL, static_cast<WORD>('0' + nSlot - kFirstCtrlDigitSlot), 0};
    } else if (nSlot < kFirstCtrlAltDigitSlot) {
        accel = {FCONTROL | FSHIFT, static_cast<WORD>('0' + nSlot - kFirstCtrlShiftDigitSlot), 0};
    } else {
        accel = {FCONTROL | FALT, static_cast<WORD>('0' + nSlot - kFirstCtrlAltDigitSlot), 0};
    }
    return TRUE;
}

void CKeySlots::SetSlot(int nSlot, DWORD dwValue)
{
    if (nSlot >= 0 && nSlot < kKeySlotCount)
        m_values[nSlot] = dwValue;
}

BOOL CKeySlots::FindKeyForCommand(int nCommand, ACCEL& accel) const
{
    for (int nSlot = 0; nSlot < kKeySlotCount; ++nSlot) {
        // Without the test for a positive command, a search for -1 would match the first unbound
        // slot.
        if (CommandOfValue(m_values[nSlot]) == nCommand && nCommand > 0)
            return KeyOfSlot(nSlot, accel);
    }
    return FALSE;
}

BOOL CKeySlots::FindCommandForKey(const ACCEL& key, int* pnCommand) const
{
    // KeySlotOf answers -1 or a slot from 0 to 143, so the array needs no further bounds check.
    const int nSlot = KeySlotOf(key.key, key.fVirt);
    if (nSlot < 0)
        return FALSE;
    // The command may also be one of the dialog button entries (1, 2, 6 or 7), which the caller
    // has to tell apart from ordinary commands. On FALSE *pnCommand is left as it was.
    const int nCommand = CommandOfValue(m_values[nSlot]);
    if (nCommand < 0)
        return FALSE;
    if (pnCommand)
        *pnCommand = nCommand;
    return TRUE;
}
