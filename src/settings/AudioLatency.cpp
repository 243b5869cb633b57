/*
 * Maps a latency to a slider position and back, works out what a latency amounts to in whole
 * blocks of a device, and corrects a device index. Both slider functions bend at nMin +
 * kLatencySliderKnee, so a change to one must be matched in the other.
 */
#include "settings/AudioLatency.h"

#include <algorithm>

int LatencySliderPosition(int nMin, int nMax, int nLatency)
{
    const int nKneeMsec = nMin + kLatencySliderKnee;
    if (nLatency < nKneeMsec)
        return std::max(0, nLatency - nMin);
    const int nSpan = nMax - nKneeMsec;
    if (nSpan <= 0)
        return kLatencySliderKnee;
    // For a range of 10..510 the knee is at 110 and the span is 400, so 310 ms gives 200 * 100 /
    // 400 = 50, which is position 150.
    const int nPosition = static_cast<int>((nLatency - nKneeMsec) * kLatencySliderKnee / nSpan + 100.5);
    return std::min(kLatencySliderMax, nPosition);
}

int LatencyAtSliderPosition(int nMin, int nMax, int nPosition)
{
    const int nKneeMsec = nMin + kLatencySliderKnee;
    int nLatency = 0;
    if (nPosition < kLatencySliderKnee)
        nLatency = nPosition + nMin;
    else if (nMax - nKneeMsec <= 0)
        nLatency = nMax;
    else
        nLatency = (nMax - nKneeMsec) * (nPosition - kLatencySliderKnee) / kLatencySliderKnee + nKneeMsec;
    return std::max(nLatency, nMin);
}

CEffectiveLatency ComputeEffectiveLatency(int nRate, int nDmaBlock, int nLatencyMsec, int nBuffers)
{
    CEffectiveLatency latency;
    if (nRate <= 0 || nDmaBlock <= 0)
        return latency;
    // At 48000 Hz, 50 ms is 2400 samples; blocks of 1024 fit twice, giving 2048 samples.
    const int nWhole = static_cast<int>(nRate * (nLatencyMsec * 0.001)) / nDmaBlock;
    latency.nSamples = nWhole > 0 ? nDmaBlock * nWhole : nDmaBlock;
    latency.dBufferMsec = latency.nSamples * 1000.0 / nRate;
    latency.dTotalMsec = latency.dBufferMsec * (nBuffers - 1);
    return latency;
}

int CorrectDeviceForDrivers(int nDevice, int nEnabled)
{
    if (nEnabled == 0)
        return -1;
    return nDevice >= nEnabled ? 0 : nDevice;
}
