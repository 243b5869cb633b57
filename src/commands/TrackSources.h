#pragma once
// The rules of the track input sources dialog, kept apart from its windows: the source text of
// a track, the three-state view of several tracks' MIDI channels and audio inputs, and what a
// press on a channel or the Omni box does to a track's input mask (bit n: channel n + 1,
// bit 31: Omni).
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

constexpr DWORD kInputOmni = 0x80000000u;
constexpr int kInputChannels = 16;

// "MIDI Omni" with bit 31 set, else "MIDI Кнл." followed by " 1, 2, 10" for the set channels
// (no final comma), or "-none-" for an empty mask.
CString FormatMidiSource(DWORD dwMask);
// The description of audio input nInput, or "-none-" for -1 and for an input the list lacks.
CString FormatAudioSource(int nInput, const std::vector<CString>& inputs);

// The check state (0 unchecked, 1 checked, 2 mixed) of dwBit over the masks: checked when every
// mask has it, unchecked when none has; unchecked for no masks.
int MaskBitState(const std::vector<DWORD>& masks, DWORD dwBit);
// The input the selected audio tracks share, -1 for none, kMixedAudioInputs when they differ.
// Taken in ascending track order: tracks without an input before the first that has one do not
// count; after it, any other value (no input included) makes the choice mixed.
constexpr int kMixedAudioInputs = -2;
int SharedAudioInput(const std::vector<int>& inputs);

// A press on channel box nChannel (0..15) that was checked clears the channel; on one that was
// not, it sets the channel and leaves Omni.
DWORD PressInputChannel(DWORD dwMask, int nChannel, BOOL bWasChecked);
// A press on the Omni box that was checked clears Omni; on one that was not, Omni becomes the
// only input.
DWORD PressInputOmni(DWORD dwMask, BOOL bWasChecked);
