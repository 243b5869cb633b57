// The aubio module's entry and its work: onset detection for the transients of imported audio
// and pitch tracking (AubioLibrary.h).
#include <aubio/aubio.h>

#include <algorithm>
#include <cstdint>

#include "platform/audioengine/AubioLibrary.h"
#include "platform/audioengine/AudFileImport.h"

namespace {

// The transients of a source by aubio's onset detection on its mono sum: the high-frequency
// content method, which answers sharply to attacks, at a threshold of 0.3, with at least 20 ms
// between onsets. Positions are frames of the source; strengths the detection function's
// value at each onset (onsets of no strength, which aubio reports at the very start, are left
// out). aubio confirms an onset a few hops after its attack and drops it when that later hop
// is silent, so a short hit followed by digital silence would be lost: its silence gate is
// opened (-1000 dB) and the analysed signal carries a dither at -160 dB, which keeps exact
// zeros from counting as silence below any gate.
void FindTransients(const CAudSource& source, std::vector<LONGLONG>& positions, std::vector<float>& strengths)
{
    constexpr uint_t kWindow = 1024;
    constexpr uint_t kHop = 256;
    constexpr float kDither = 1e-8f;
    aubio_onset_t* pOnset = new_aubio_onset("hfc", kWindow, kHop, static_cast<uint_t>(source.nSampleRate));
    fvec_t* pIn = new_fvec(kHop);
    fvec_t* pOut = new_fvec(1);
    if (pOnset && pIn && pOut) {
        aubio_onset_set_threshold(pOnset, 0.3f);
        aubio_onset_set_minioi_ms(pOnset, 20.0f);
        aubio_onset_set_silence(pOnset, -1000.0f);
        std::uint32_t nSeed = 1;
        const LONGLONG nFrames = source.GetFrameCount();
        for (LONGLONG nFrom = 0; nFrom < nFrames; nFrom += kHop) {
            for (uint_t i = 0; i < kHop; ++i) {
                const LONGLONG k = nFrom + i;
                float f = 0.0f;
                if (k < nFrames)
                    for (int c = 0; c < source.nChannels; ++c)
                        f += source.samples[static_cast<std::size_t>(k * source.nChannels + c)] / source.nChannels;
                nSeed = nSeed * 1664525u + 1013904223u;
                pIn->data[i] = f + kDither * (static_cast<float>(nSeed >> 8) / 16777216.0f - 0.5f);
            }
            aubio_onset_do(pOnset, pIn, pOut);
            const float fStrength = aubio_onset_get_descriptor(pOnset);
            if (pOut->data[0] != 0.0f && fStrength > 0.0f) {
                positions.push_back(aubio_onset_get_last(pOnset));
                strengths.push_back(fStrength);
            }
        }
    }
    if (pOut)
        del_fvec(pOut);
    if (pIn)
        del_fvec(pIn);
    if (pOnset)
        del_aubio_onset(pOnset);
}

class CAubioPitchTracker final : public IPitchTracker
{
public:
    CAubioPitchTracker(aubio_pitch_t* pPitch, fvec_t* pIn, fvec_t* pOut) : m_pPitch(pPitch), m_pIn(pIn), m_pOut(pOut) {}
    ~CAubioPitchTracker() override
    {
        del_fvec(m_pOut);
        del_fvec(m_pIn);
        del_aubio_pitch(m_pPitch);
    }
    CAubioPitchTracker(const CAubioPitchTracker&) = delete;
    CAubioPitchTracker& operator=(const CAubioPitchTracker&) = delete;

    double Track(const float* pWindow, double& dConfidence) override
    {
        std::copy(pWindow, pWindow + m_pIn->length, m_pIn->data);
        aubio_pitch_do(m_pPitch, m_pIn, m_pOut);
        dConfidence = aubio_pitch_get_confidence(m_pPitch);
        return m_pOut->data[0];
    }

private:
    aubio_pitch_t* m_pPitch;
    fvec_t* m_pIn;
    fvec_t* m_pOut;
};

class CAubioModule final : public IAubioLibrary
{
public:
    void DetectTransients(const CAudSource& source, std::vector<LONGLONG>& positions,
                          std::vector<float>& strengths) override
    {
        FindTransients(source, positions, strengths);
    }

    std::unique_ptr<IPitchTracker> NewPitchTracker(unsigned nWindow, int nRate) override
    {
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
            return nullptr;
        }
        aubio_pitch_set_unit(pPitch, "Hz");
        aubio_pitch_set_silence(pPitch, -70.0f);
        return std::make_unique<CAubioPitchTracker>(pPitch, pIn, pOut);
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void* ZkLateLibraryEntry()
{
    static CAubioModule s_module;
    return static_cast<IAubioLibrary*>(&s_module);
}
