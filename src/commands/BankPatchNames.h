#pragma once
// What the bank and patch pickers show of an instrument: its bank numbers, a bank's name, a
// patch's name, and typed bank and patch numbers read without overflow. Shared by the strip
// drop-downs, the track properties dialog and the patch browser.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"

class CSeq;
struct IInstrument;

// The highest bank a patch change can select and the highest patch.
inline constexpr int kMaxBank = 16383;
inline constexpr int kMaxPatch = 127;

// The instrument's bank numbers in its order, entries of -1 left out; empty without one.
std::vector<int> GetInstrumentBanks(IInstrument* pInstrument);
// The title of the name list of nBank when the instrument lists that bank; empty otherwise.
CString GetBankName(IInstrument* pInstrument, int nBank);
// The name nPatch has in the list of nBank (the number itself when the list names none).
CString GetPatchName(IInstrument* pInstrument, int nBank, int nPatch);
// A MIDI output's line in the output lists: "n-" with nPort + 1, then the name of the
// instrument assigned to the port and nChannel when that is not the default instrument, else
// the port's device name; "n-" alone for a port the song does not have.
CString FormatMidiPortLine(CSeq* pSeq, int nPort, int nChannel);
// A text starting with a digit read as a number, digits beyond nLimit giving nLimit; -1 for
// any other text.
int ReadTypedNumber(const char* pszText, int nLimit);
