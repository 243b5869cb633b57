// Pitch tracking of an event's samples on aubio's fast YIN method: a window is analysed at each
// period's start and the position moves on by the period found, so that the sink hears one
// report per period.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audioengine/AubioLibrary.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

// The step over stretches without a pitch.
constexpr LONG kUnvoicedStep = 256;

// A window of at least four periods of the lowest pitch, a power of two from 1024 to 8192.
unsigned WindowFor(int nRate, double dLowHz)
{
    const double dWanted = 4.0 * nRate / std::max(dLowHz, 1.0);
    unsigned nWindow = 1024;
    while (nWindow < dWanted && nWindow < 8192)
        nWindow *= 2;
    return nWindow;
}

}   // namespace

BOOL CAudEvent::PitchDetect(CAudDocument* pDoc, LONGLONG nFrom, LONGLONG nTo, double dLowHz, double dHighHz,
                            IPitchAdviseSink* pSink, int)
{
    if (!pSink || nFrom < 0 || nTo > GetDuration() || nFrom >= nTo) {
        AudSetLastError(AUD_ERR_PROCESS, 0, E_INVALIDARG, "Pitch detection: the range lies outside the event.");
        return FALSE;
    }
    int nRate = pDoc ? pDoc->GetSampleRate() : 0;
    if (nRate <= 0 && !m_regions.empty())
        if (const auto pSource = CAudSourceStore::Find(m_regions.front().nSourceId))
            nRate = pSource->nSampleRate;
    if (nRate <= 0)
        nRate = CAudDocument::kDefaultSampleRate;
    const unsigned nWindow = WindowFor(nRate, dLowHz);
    IAubioLibrary* pAubio = GetAubioLibrary();
    if (!pAubio) {
        AudSetLastError(AUD_ERR_PROCESS, 0, E_FAIL, "Pitch detection: aubio is missing.");
        return FALSE;
    }
    const std::unique_ptr<IPitchTracker> pTracker = pAubio->NewPitchTracker(nWindow, nRate);
    if (!pTracker) {
        AudSetLastError(AUD_ERR_PROCESS, 0, E_OUTOFMEMORY, "Pitch detection: the tracker could not be made.");
        return FALSE;
    }
    std::vector<float> window(nWindow);
    for (LONGLONG nAt = nFrom; nAt < nTo;) {
        // The window may reach past the range into the event's further samples; past the
        // event it reads silence.
        std::fill(window.begin(), window.end(), 0.0f);
        AudAddEventFrames(*this, nAt, static_cast<int>(nWindow), 1, window.data());
        double dTrackerConfidence = 0.0;
        const double dHz = pTracker->Track(window.data(), dTrackerConfidence);
        LONG nPeriod = kUnvoicedStep;
        double dConfidence = 0.0;
        if (dHz >= dLowHz && dHz <= dHighHz && dHz > 0.0) {
            nPeriod = std::max<LONG>(1, static_cast<LONG>(std::lround(nRate / dHz)));
            dConfidence = dTrackerConfidence;
        }
        if (pSink->OnPitch(nPeriod, dConfidence))
            break;
        nAt += nPeriod;
    }
    return TRUE;
}
