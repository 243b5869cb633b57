#pragma once
// The time converter of a sequence, as time values and the audio engine see it: conversions
// between uticks and seconds through the song's tempo map, the now time and the sample rate.
// The sequence's time server implements it and extends it; slot order is part of the contract.
// It has no IID of its own: objects hand it out as the time server's interface.
// Thread: implementations count references with interlocked operations.
#include "platform/base/Unknown.h"

struct ITimeConvert : IUnknown
{
    // The uticks between dOriginSeconds and dOriginSeconds + dSeconds; origin 0 converts an
    // absolute time.
    virtual LONGLONG SecondsToUTicks(double dSeconds, double dOriginSeconds) = 0;
    // The seconds between nOriginUTicks and nOriginUTicks + nUTicks; origin 0 converts an
    // absolute time.
    virtual double UTicksToSeconds(LONGLONG nUTicks, LONGLONG nOriginUTicks) = 0;
    // The now time in 100-nanosecond units; returns S_OK.
    virtual HRESULT GetNowRefTime(LONGLONG* pRefTime) = 0;
    // The now time in uticks; returns S_OK.
    virtual HRESULT GetNowUTicks(LONGLONG* pUTicks) = 0;
    // Stores a rate above 0; E_INVALIDARG otherwise.
    virtual HRESULT SetSampleRate(double dRate) = 0;
    virtual double GetSampleRate() = 0;

protected:
    ~ITimeConvert() = default;
};
