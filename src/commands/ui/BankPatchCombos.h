#pragma once
// The bank and patch lists of the dialogs that pick a patch change, filled from an instrument.
// Thread: user-interface thread.
#include "platform/ui/Controls.h"

struct IInstrument;

// "-none-" (bank -1), then each bank of the instrument as "number-name"; a bank can be typed.
class CBankCombo : public CComboBox
{
public:
    // Selects nBank's line, or shows the plain number for a bank the instrument does not list.
    void Fill(IInstrument* pInstrument, int nBank);
    // The chosen or typed bank: a text starting with a digit as a number up to the highest
    // bank, any other text -1.
    int GetValue() const;
};

// The 128 patch names of one bank of an instrument; the line is the patch.
class CPatchCombo : public CComboBox
{
public:
    // Selects nPatch, clamped to the list.
    void Fill(IInstrument* pInstrument, int nBank, int nPatch);
    // The selected patch; -1 with none selected.
    int GetValue() const { return GetCurSel(); }
};
