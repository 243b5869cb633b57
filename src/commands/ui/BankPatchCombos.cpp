/*
 * Fills the bank and patch lists from an instrument and selects the current value. Bank lines
 * carry their number as item data, with -1 on the none line, so the selection is found by number
 * and not by line position.
 */
#include "commands/ui/BankPatchCombos.h"

#include <algorithm>

#include "commands/BankPatchNames.h"
#include "commands/resources.h"
#include "foundation/ResString.h"

void CBankCombo::Fill(IInstrument* pInstrument, int nBank)
{
    ResetContent();
    const CString strNone = LoadResString(nullptr, IDS_SOURCE_NONE);
    SetItemData(AddString(strNone), static_cast<DWORD_PTR>(-1));
    for (int nListed : GetInstrumentBanks(pInstrument)) {
        CString strLine;
        strLine.Format("%u-%s", static_cast<unsigned>(nListed), GetBankName(pInstrument, nListed).c_str());
        SetItemData(AddString(strLine), static_cast<DWORD_PTR>(nListed));
    }
    for (int i = 0; i < GetCount(); ++i)
        if (static_cast<int>(GetItemData(i)) == nBank) {
            SetCurSel(i);
            return;
        }
    // No line has this bank, so the edit field shows the number alone, which GetValue reads back
    // as if it had been typed.
    CString strText;
    strText.Format("%u", static_cast<unsigned>(nBank));
    SetWindowText(nBank == -1 ? strNone : strText);
}

// A listed line begins with its number, so the text of a chosen line and a typed number go through
// the same reading.
int CBankCombo::GetValue() const
{
    CString strText;
    GetWindowText(strText);
    return ReadTypedNumber(strText.c_str(), kMaxBank);
}

void CPatchCombo::Fill(IInstrument* pInstrument, int nBank, int nPatch)
{
    ResetContent();
    for (int n = 0; n <= kMaxPatch; ++n)
        AddString(GetPatchName(pInstrument, nBank, n));
    SetCurSel(std::clamp(nPatch, 0, kMaxPatch));
}
