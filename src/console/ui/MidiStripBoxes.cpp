/*
 * Works out what a MIDI strip's boxes show and where one arrow-key step leads, from plain values
 * and the instrument tables. Most step functions return an empty optional when a step would leave
 * the range, while the input mask comes back unchanged instead. The text functions build on
 * resource strings, and BankBoxText also writes its choice back through its reference. The patch
 * menu is first laid out as column breaks and then filled with items whose ids count up from the
 * first patch id.
 */
#include "console/ui/MidiStripBoxes.h"

#include <algorithm>
#include <bit>

#include "commands/BankPatchNames.h"
#include "console/ui/resources.h"
#include "engine/Instrument.h"
#include "engine/NameList.h"
#include "foundation/ResString.h"
#include "platform/ui/CMenu.h"

namespace {

constexpr DWORD kChannelBits = 0xFFFFu;
constexpr int kLastChannel = 15;

// The title of nBank's patch-name list of pInstrument; empty without one.
CString PatchListTitle(IInstrument* pInstrument, int nBank)
{
    CNameList* pList = pInstrument ? pInstrument->GetPatchNames(nBank) : nullptr;
    if (!pList)
        return CString();
    // The title is copied out before Release, because the list may go away with the reference
    // given back there.
    const CString strTitle = pList->GetTitle();
    pList->Release();
    return strTitle;
}

} // namespace

std::optional<int> StepPatch(int nPatch, int nDirection)
{
    const int nNext = nPatch + nDirection;
    if (nNext < -1 || nNext > kMaxPatch)
        return std::nullopt;
    return nNext;
}

std::optional<int> StepChannel(int nChannel, int nDirection)
{
    const int nNext = nChannel + nDirection;
    if (nNext < -1 || nNext > kLastChannel)
        return std::nullopt;
    return nNext;
}

std::optional<int> StepPort(int nPort, int nPortCount, int nDirection)
{
    // With no ports the upper limit is -1, so neither direction finds a port.
    const int nNext = nPort + nDirection;
    if (nNext < 0 || nNext > nPortCount - 1)
        return std::nullopt;
    return nNext;
}

std::optional<int> StepBank(int nBank, const std::vector<int>& banks, int nDirection)
{
    if (nBank == -1)
        return std::nullopt;
    const auto it = std::find(banks.begin(), banks.end(), nBank);
    if (it == banks.end())
        return std::nullopt;
    // The step is taken in list positions, not bank numbers: with banks 0, 5 and 9, Down from 5
    // gives 9, and Down from 9 reaches index 3, which is past the end and gives nothing.
    const auto nIndex = (it - banks.begin()) + nDirection;
    if (nIndex < 0 || nIndex >= static_cast<std::ptrdiff_t>(banks.size()))
        return std::nullopt;
    return banks[static_cast<size_t>(nIndex)];
}

DWORD StepInputMask(DWORD dwMask, int nDirection)
{
    const bool bUp = nDirection < 0;
    if (dwMask == 0)
        return bUp ? dwMask : kInputOmniBit;
    // Omni is tested before the channel bits, so it wins when both are set. Down from omni alone
    // turns 0x80000000 into 0x00000001, which is channel 1.
    if (dwMask & kInputOmniBit)
        return bUp ? 0 : (dwMask & ~kInputOmniBit) | 1u;
    const DWORD dwChannels = dwMask & kChannelBits;
    if (std::popcount(dwChannels) > 1)
        return bUp ? dwMask | 0x8000u : dwMask;
    if (dwChannels == 0)
        return dwMask;
    // Exactly one channel bit is left here, so its position is the channel. From 0x0008, Up gives
    // 0x0004 and Down gives 0x0010; bits outside the sixteen channels are carried along in dwRest.
    const int nChannel = std::countr_zero(dwChannels);
    const DWORD dwRest = dwMask & ~dwChannels;
    if (bUp)
        return nChannel == 0 ? dwRest | kInputOmniBit : dwRest | (1u << (nChannel - 1));
    return nChannel < kLastChannel ? dwRest | (1u << (nChannel + 1)) : dwMask;
}

CString ChannelBoxText(int nChannel)
{
    if (nChannel == -1)
        return LoadResString(nullptr, IDS_CONSOLE_STRIP_CHANNEL_NONE);
    CString strText;
    strText.Format(LoadResString(nullptr, IDS_CONSOLE_STRIP_CHANNEL), nChannel + 1);
    return strText;
}

CString InputBoxText(DWORD dwMask)
{
    if (dwMask == 0)
        return LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_NONE);
    if (dwMask & kInputOmniBit)
        return LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_OMNI);
    CString strText = LoadResString(nullptr, IDS_CONSOLE_STRIP_INPUT_CHANNELS);
    const char* pszSeparator = "";
    for (int nBit = 0; nBit <= kLastChannel; ++nBit) {
        if (dwMask & (1u << nBit)) {
            CString strNumber;
            strNumber.Format("%s%d", pszSeparator, nBit + 1);
            strText += strNumber;
            pszSeparator = ", ";
        }
    }
    return strText;
}

CString PatchBoxText(CNameList* pList, int nPatchPlusOne)
{
    if (nPatchPlusOne <= 0)
        return LoadResString(nullptr, IDS_CONSOLE_STRIP_PATCH_NONE);
    if (!pList) {
        CString strNumber;
        strNumber.Format("%d", nPatchPlusOne - 1);
        return strNumber;
    }
    // The value counts from 1, as the range does. With a range of 100, a value of 128 is cut to
    // 100 and names entry 99; an empty list falls through to the "none" text.
    const int nShown = std::min(nPatchPlusOne, pList->GetRange());
    if (nShown <= 0)
        return LoadResString(nullptr, IDS_CONSOLE_STRIP_PATCH_NONE);
    return pList->FormatName(nShown - 1);
}

CString BankBoxText(int& nShownBank, int nTrackBank, IInstrument* pAssigned, IInstrument* pPortInstrument)
{
    if (nShownBank == -1)
        return LoadResString(nullptr, IDS_CONSOLE_STRIP_BANK_NONE);
    for (int nBank : GetInstrumentBanks(pAssigned)) {
        if (nBank == nShownBank) {
            CString strText;
            strText.Format("%u-%s", static_cast<unsigned>(nBank),
                           static_cast<LPCTSTR>(GetBankName(pAssigned, nBank)));
            return strText;
        }
    }
    // The caller's variable is changed here, so after the call it holds the bank whose text is
    // returned.
    nShownBank = nTrackBank;
    if (nShownBank == -1)
        return LoadResString(nullptr, IDS_CONSOLE_STRIP_BANK_NONE);
    CString strText;
    strText.Format("%d", nShownBank);
    const CString strTitle = PatchListTitle(pPortInstrument, nShownBank);
    if (!strTitle.IsEmpty())
        strText += "-" + strTitle;
    return strText;
}

int PatchMenuRows(int cyScreen, int cyMenuItem)
{
    return cyMenuItem > 0 ? cyScreen / cyMenuItem : 0;
}

std::vector<bool> PatchMenuColumnBreaks(int nRows, int nPatches)
{
    std::vector<bool> breaks(static_cast<size_t>(std::max(nPatches, 0)), false);
    // The count starts at 1 because that item already takes the first row. With three rows, items
    // 2, 5 and 8 open columns. With nRows 0 the count never matches, so everything stays in one
    // column.
    int nRow = 1;   // the "Нет" item
    for (size_t i = 0; i < breaks.size(); ++i) {
        if (nRow == nRows) {
            breaks[i] = true;
            nRow = 0;
        }
        ++nRow;
    }
    return breaks;
}

void FillPatchMenu(CMenu& menu, CNameList* pList, int nRows, int nPatch)
{
    constexpr int kPatches = kMaxPatch + 1;
    menu.AppendMenu(MF_STRING | (nPatch == -1 ? MF_CHECKED : 0u), MidiStripMenu::kPatchNone,
                    LoadResString(nullptr, IDS_CONSOLE_STRIP_PATCH_NONE));
    const std::vector<bool> breaks = PatchMenuColumnBreaks(nRows, kPatches);
    for (int i = 0; i < kPatches; ++i) {
        CString strName;
        if (pList)
            strName = pList->FormatName(i);
        else
            strName.Format("%d", i);
        const UINT nFlags = MF_STRING | (breaks[static_cast<size_t>(i)] ? MF_MENUBARBREAK : 0u) |
                            (i == nPatch ? MF_CHECKED : 0u);
        menu.AppendMenu(nFlags, MidiStripMenu::kFirstPatch + static_cast<UINT>(i), strName);
    }
}
