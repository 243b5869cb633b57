#pragma once
// The arithmetic of the audio options' mixing latency: the slider steps one millisecond a
// position over the first hundred milliseconds of a device's range and covers the rest of the
// range linearly over positions 100..200, and what the chosen latency means once it is cut
// into whole DMA blocks of the device. And the correction the options make to a current device
// when the drivers behind the device list changed.
// Thread: any; no state.

constexpr int kLatencySliderMax = 200;
constexpr int kLatencySliderKnee = 100;

// The slider position of nLatency within nMin..nMax (milliseconds). A range that ends within a
// hundred milliseconds of its minimum puts every latency past that point at the knee.
int LatencySliderPosition(int nMin, int nMax, int nLatency);
// The latency of slider position nPosition, never below nMin. A range that ends within a
// hundred milliseconds of its minimum gives nMax for positions past the knee.
int LatencyAtSliderPosition(int nMin, int nMax, int nPosition);

struct CEffectiveLatency
{
    int nSamples = 0;           // of one buffer, whole DMA blocks
    double dBufferMsec = 0.0;   // one buffer
    double dTotalMsec = 0.0;    // every buffer but the one playing
};
// nLatencyMsec at nRate cut down to whole blocks of nDmaBlock samples (one block when that
// leaves none), with nBuffers buffers in play.
CEffectiveLatency ComputeEffectiveLatency(int nRate, int nDmaBlock, int nLatencyMsec, int nBuffers);

// The current device after the drivers page changed which drivers are enabled: -1 without an
// enabled driver, 0 when nDevice is past the nEnabled devices there are, else nDevice.
int CorrectDeviceForDrivers(int nDevice, int nEnabled);
