#pragma once
// Measures of captured sound that the tests of the program's sound share: where a note starts,
// its fundamental, its level.
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/tests/CaptureProgram.h"

// A sample of the 16-bit capture is "sound" above this; the synth's dither stays far below.
constexpr int kSoundLevel = 32;

inline double KeyFrequency(double dKey)
{
    return 440.0 * std::pow(2.0, (dKey - 69) / 12.0);
}

// The first sample from nFrom on above nLevel; -1 when none.
inline qsizetype FindSound(const std::vector<int>& samples, qsizetype nFrom, int nLevel = kSoundLevel)
{
    for (qsizetype i = std::max<qsizetype>(nFrom, 0); i < static_cast<qsizetype>(samples.size()); ++i)
        if (std::abs(samples[i]) > nLevel)
            return i;
    return -1;
}

// The period of samples[nFrom, nFrom + nLength) by normalised autocorrelation (a decaying
// note does not favour short periods): the shortest lag whose correlation comes near the best
// one, so that twice the period does not win. 0 when the window does not fit.
inline int RoughPeriod(const std::vector<int>& samples, qsizetype nFrom, int nLength)
{
    const int nMinLag = kCaptureRate / 2000;
    const int nMaxLag = kCaptureRate / 100;
    if (nFrom < 0 || nFrom + nLength + nMaxLag + 1 > static_cast<qsizetype>(samples.size()))
        return 0;
    std::vector<double> correlation(nMaxLag + 2, 0.0);
    for (int nLag = nMinLag - 1; nLag <= nMaxLag + 1; ++nLag) {
        double dProduct = 0, dHere = 0, dThere = 0;
        for (int i = 0; i < nLength; ++i) {
            const double a = samples[nFrom + i], b = samples[nFrom + i + nLag];
            dProduct += a * b;
            dHere += a * a;
            dThere += b * b;
        }
        correlation[nLag] = dHere > 0 && dThere > 0 ? dProduct / std::sqrt(dHere * dThere) : 0;
    }
    const double dBest = *std::max_element(correlation.begin() + nMinLag, correlation.begin() + nMaxLag + 1);
    for (int nLag = nMinLag; nLag <= nMaxLag; ++nLag)
        if (correlation[nLag] >= 0.9 * dBest && correlation[nLag] >= correlation[nLag - 1]
            && correlation[nLag] >= correlation[nLag + 1])
            return nLag;
    return 0;
}

// The fundamental: the autocorrelation's period finds it roughly (a piano's stretched upper
// partials pull the period short by about a per cent), the strongest component of the
// Hann-windowed spectrum within 5% of it exactly.
inline double Fundamental(const std::vector<int>& samples, qsizetype nFrom, int nLength)
{
    const int nPeriod = RoughPeriod(samples, nFrom, nLength);
    if (nPeriod == 0)
        return 0;
    const double dRough = static_cast<double>(kCaptureRate) / nPeriod;
    double dBestFrequency = 0, dBestPower = -1;
    for (double dFrequency = dRough * 0.95; dFrequency <= dRough * 1.05; dFrequency += 0.25) {
        double dReal = 0, dImaginary = 0;
        for (int i = 0; i < nLength; ++i) {
            const double dWindow = 0.5 - 0.5 * std::cos(2 * M_PI * i / (nLength - 1));
            const double dPhase = 2 * M_PI * dFrequency * i / kCaptureRate;
            dReal += samples[nFrom + i] * dWindow * std::cos(dPhase);
            dImaginary += samples[nFrom + i] * dWindow * std::sin(dPhase);
        }
        if (dReal * dReal + dImaginary * dImaginary > dBestPower) {
            dBestPower = dReal * dReal + dImaginary * dImaginary;
            dBestFrequency = dFrequency;
        }
    }
    return dBestFrequency;
}

// The power of samples[nFrom, nFrom + nLength) in decibels below a full-scale square wave,
// no lower than -120 (dither is far above that).
inline double PowerDb(const std::vector<int>& samples, qsizetype nFrom, int nLength)
{
    double dSum = 0;
    const qsizetype nTo = std::min<qsizetype>(nFrom + nLength, static_cast<qsizetype>(samples.size()));
    for (qsizetype i = std::max<qsizetype>(nFrom, 0); i < nTo; ++i)
        dSum += static_cast<double>(samples[i]) * samples[i];
    const double dMean = dSum / std::max(nLength, 1) / (32768.0 * 32768.0);
    return std::max(-120.0, 10 * std::log10(std::max(dMean, 1e-12)));
}
