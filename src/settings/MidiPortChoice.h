#pragma once
// The user's choice of MIDI devices, applied to the engine's port tables: the chosen inputs
// and outputs are opened by name in the order given (the order of the outputs is their port
// numbering) and written back to the engine INI; the hardware device then looks for its own
// ports again. And the reordering the devices dialog offers for its output list.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"

// Closes every input and output, opens the named devices in order (a name no device carries,
// or a device that fails to open, is left out), writes both port sections and lets the
// hardware device reacquire its ports.
void ApplyMidiPortChoice(const std::vector<CString>& inputs, const std::vector<CString>& outputs);

// Moves the selected entries of a list to its top in their relative order; the others keep
// theirs. selected[i] says whether line i is selected; the result is the new order as indexes
// into the old list.
std::vector<int> MoveSelectedToTop(const std::vector<bool>& selected);
