/*
 * Turns input masks and input numbers into text, sums them up over several tracks and works out
 * the mask that follows a press. The functions keep no state and return new values, so the caller
 * has to store a new mask itself.
 */
#include "commands/TrackSources.h"

#include <algorithm>

#include "commands/resources.h"
#include "foundation/ResString.h"

CString FormatMidiSource(DWORD dwMask)
{
    // Tested first, so Omni hides any channel bits set beside it.
    if (dwMask & kInputOmni)
        return LoadResString(nullptr, IDS_SOURCE_MIDI_OMNI);
    if (dwMask == 0)
        return LoadResString(nullptr, IDS_SOURCE_NONE);
    CString text = LoadResString(nullptr, IDS_SOURCE_MIDI_CHANNELS);
    // Mask 0x203 appends " 1, 2, 10,"; the return below cuts the last comma.
    for (int nChannel = 0; nChannel < kInputChannels; ++nChannel)
        if (dwMask & (1u << nChannel))
            text.AppendFormat(" %d,", nChannel + 1);
    return text.Left(text.GetLength() - 1);
}

CString FormatAudioSource(int nInput, const std::vector<CString>& inputs)
{
    if (nInput < 0 || nInput >= static_cast<int>(inputs.size()))
        return LoadResString(nullptr, IDS_SOURCE_NONE);
    return inputs[static_cast<size_t>(nInput)];
}

int MaskBitState(const std::vector<DWORD>& masks, DWORD dwBit)
{
    const auto nWith = std::count_if(masks.begin(), masks.end(), [dwBit](DWORD dwMask) { return (dwMask & dwBit) != 0; });
    // Must come before the comparison with the size, which an empty list would pass as checked.
    if (nWith == 0)
        return 0;
    return nWith == static_cast<std::ptrdiff_t>(masks.size()) ? 1 : 2;
}

int SharedAudioInput(const std::vector<int>& inputs)
{
    int nShared = -1;
    // {-1, 3, 3} gives 3, while {3, -1} gives kMixedAudioInputs.
    for (int nInput : inputs) {
        if (nShared == -1)
            nShared = nInput;
        else if (nInput != nShared)
            return kMixedAudioInputs;
    }
    return nShared;
}

DWORD PressInputChannel(DWORD dwMask, int nChannel, BOOL bWasChecked)
{
    const DWORD dwBit = 1u << nChannel;
    return bWasChecked ? dwMask & ~dwBit : (dwMask & ~kInputOmni) | dwBit;
}

DWORD PressInputOmni(DWORD dwMask, BOOL bWasChecked)
{
    return bWasChecked ? dwMask & ~kInputOmni : kInputOmni;
}
