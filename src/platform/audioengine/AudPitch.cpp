// Pitch tracking of an event's samples on aubio's fast YIN method: a window is analysed at each
// period's start and the position moves on by the period found, so that the sink hears one
// report per period.
#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

// The step over stretches without a pitch.
constexpr LONG kUnvoicedStep = 256;

// A window of at least four periods of the lowest pitch, a power of two from 1024 to 8192.
uint_t WindowFor(int nRate, double dLowHz)
{
    const double dWanted = 4.0 * nRate / std::max(dLowHz, 1.0);
    uint_t nWindow = 1024;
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
    const uint_t nWindow = WindowFor(nRate, dLowHz);
    // A hop as long as the window: each call analyses exactly the window it is given.
    aubio_pitch_t* pPitch = new_aubio_pitch("yinfast", nWindow, nWindow, static_cast<uint_t>(nRate));
    fvec_t* pIn = new_fvec(nWindow);
    fvec_t* pOut = new_fvec(1);
    if (!pPitch || !pIn || !pOut) {
        if (pPitch)
            del_aubio_pitch(pPitch);
        if (pIn)
            del_fvec(pIn);
        if (pOut)
            del_fvec(pOut);
        AudSetLastError(AUD_ERR_PROCESS, 0, E_OUTOFMEMORY, "Pitch detection: the tracker could not be made.");
        return FALSE;
    }
    aubio_pitch_set_unit(pPitch, "Hz");
    aubio_pitch_set_silence(pPitch, -70.0f);
    std::vector<float> window(nWindow);
    for (LONGLONG nAt = nFrom; nAt < nTo;) {
        // The window may reach past the range into the event's further samples; past the
        // event it reads silence.
        std::fill(window.begin(), window.end(), 0.0f);
        AudAddEventFrames(*this, nAt, static_cast<int>(nWindow), 1, window.data());
        std::copy(window.begin(), window.end(), pIn->data);
        aubio_pitch_do(pPitch, pIn, pOut);
        const double dHz = pOut->data[0];
        LONG nPeriod = kUnvoicedStep;
        double dConfidence = 0.0;
        if (dHz >= dLowHz && dHz <= dHighHz && dHz > 0.0) {
            nPeriod = std::max<LONG>(1, static_cast<LONG>(std::lround(nRate / dHz)));
            dConfidence = aubio_pitch_get_confidence(pPitch);
        }
        if (pSink->OnPitch(nPeriod, dConfidence))
            break;
        nAt += nPeriod;
    }
    del_fvec(pOut);
    del_fvec(pIn);
    del_aubio_pitch(pPitch);
    return TRUE;
}
