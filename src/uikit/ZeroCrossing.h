#pragma once
// The search behind the snap grid's zero-crossing option: around a sample position, the nearest
// place where an audio clip's waveform crosses zero, so that an edit there does not click.
// A stereo clip prefers a crossing where the other channel is also near zero.
// Thread: any; pure functions over the caller's frames.
#include "platform/base/Types.h"

// The search reads at most this many frames each side of the position.
constexpr int kZeroCrossingReach = 2048;
// The grid's read buffer: 2 x 2048 + 1 frames of two 32-bit channels (32,776 bytes).
constexpr int kZeroCrossingBufferValues = 2 * (2 * kZeroCrossingReach + 1);

// The frames [nFrom, nTo) to read around nPos in an event of nDuration frames of nChannels:
// kZeroCrossingReach each side, less when more than two channels would not fit the buffer,
// cut to the event. nFrom >= nTo means there is nothing to search.
void GetZeroCrossingWindow(LONGLONG nPos, LONGLONG nDuration, int nChannels, LONGLONG& nFrom, LONGLONG& nTo);

// The frame index of the crossing nearest nIndex in pFrames (nFrames frames of nChannels
// interleaved samples), or -1 when there is none. A crossing is a sample of 0, or one whose
// sign class (above 0 or not) differs from the next sample's (searching forward) or the
// previous sample's (searching backward). Mono: the nearer of the forward and the backward
// crossing, the backward one when both are as near. Two channels or more (only the first two
// count): of the forward and backward crossings of each channel, the one where the other
// channel is nearest zero; of equally good ones the nearest to nIndex, the first found when as
// near.
int FindZeroCrossing(const LONG* pFrames, int nFrames, int nChannels, int nIndex);
