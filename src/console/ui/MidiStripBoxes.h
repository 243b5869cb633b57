#pragma once
// What the MIDI track strip's text boxes show and how the arrow keys and pop-up menus change
// them, as plain functions of the track's values and the instrument tables, so that the rules
// are tested without a window: the box texts, one step of each box in either direction, the
// menu command ids and the columns of the patch menu.
// Thread: user-interface thread (the instrument tables are read there).
#include <optional>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CMenu;
class CNameList;
struct IInstrument;

namespace MidiStripMenu {
// The items' command ids. A menu is tracked returning its choice and the menu that was shown
// reads it, so that ranges which meet (ports past the seventeenth run into the channel ids,
// bank 16383 into the patch "none" id) still choose what their items show.
constexpr UINT kFirstPort = 32868;
constexpr UINT kLastPort = 32884;
constexpr UINT kChannelNone = 32885;
constexpr UINT kFirstChannel = 32886;
constexpr UINT kLastChannel = 32901;
constexpr UINT kBankNone = 32902;
constexpr UINT kFirstBank = 32903;
constexpr UINT kLastBank = 49285;
constexpr UINT kPatchNone = 49286;
constexpr UINT kFirstPatch = 49287;
constexpr UINT kLastPatch = 49798;
constexpr UINT kInputNone = 49799;
constexpr UINT kInputOmni = 50825;
constexpr UINT kFirstInputChannel = 50826;
constexpr UINT kLastInputChannel = 51850;
} // namespace MidiStripMenu

// The input mask's omni bit; channel n (0..15) is bit n.
constexpr DWORD kInputOmniBit = 0x80000000u;

// One arrow-key step of a box: nDirection -1 for Up, +1 for Down. Empty when the key does
// nothing there. Patch and channel run from -1 (none) up; Up on the patch box from 0 gives none,
// Down stops at 127 (channel: 15).
std::optional<int> StepPatch(int nPatch, int nDirection);
std::optional<int> StepChannel(int nChannel, int nDirection);
// Ports 0 .. nPortCount - 1.
std::optional<int> StepPort(int nPort, int nPortCount, int nDirection);
// The neighbour of nBank in the instrument's bank list; nothing for no bank (-1) or a bank the
// list does not hold.
std::optional<int> StepBank(int nBank, const std::vector<int>& banks, int nDirection);
// The input mask after a step: Down walks none, omni, channel 1 ... channel 16; Up walks back.
// With several channels Up adds channel 16 and Down does nothing. The mask is returned
// unchanged where the step does nothing.
DWORD StepInputMask(DWORD dwMask, int nDirection);

// "Кнл: нет" or "Кнл: n" counted from 1.
CString ChannelBoxText(int nChannel);
// "Нет", "MIDI Omni", or "MIDI Кнл." followed by the set channels counted from 1, joined by ", ".
CString InputBoxText(DWORD dwMask);
// The patch as the patch box names it from pList (may be null): nPatchPlusOne 0 or less is
// "Нет"; a number past the list's range shows the list's last name. Without a list the number.
CString PatchBoxText(CNameList* pList, int nPatchPlusOne);
// The bank box: nShownBank is the bank to show and becomes the one shown. A bank the assigned
// instrument names gives "bank-list title"; any other falls back to the track's bank, shown as
// its number and, when the port's instrument names it, "-" and the list's title.
CString BankBoxText(int& nShownBank, int nTrackBank, IInstrument* pAssigned, IInstrument* pPortInstrument);
// The patch menu's rows per column: as many items as the screen's height holds (0: one
// column).
int PatchMenuRows(int cyScreen, int cyMenuItem);
// Whether patch item nPatch (0..127, after the "Нет" item) opens a new column.
std::vector<bool> PatchMenuColumnBreaks(int nRows, int nPatches);
// Fills the patch menu: "Нет", then patches 0..127 named from pList (may be null), in columns
// of nRows items; nPatch (-1 none) is checked.
void FillPatchMenu(CMenu& menu, CNameList* pList, int nRows, int nPatch);
