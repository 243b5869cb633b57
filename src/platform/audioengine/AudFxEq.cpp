/*
 * Builds second-order filter sections from a list of records and runs them over interleaved
 * samples in place. The constructor copies the list, Begin designs the sections for a sample rate
 * and gives them fresh states, and Process filters block after block. The states carry over from
 * one block to the next, so blocks must arrive in order after a Begin. The filters work in series:
 * each one reads what the one before it wrote into the buffer.
 */
#include "platform/audioengine/AudFxEq.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kGraphic = 1;
constexpr int kParametric = 2;

// The numbers overlap because a type has meaning only together with its kind: 0 is a low shelf in
// a graphic record and a high pass in a parametric one.
enum : int { kLowShelf = 0, kHighShelf = 1, kHighPass = 0, kLowPass = 1, kPeak = 2, kBandPass = 3 };

double Decibels(double dDb)
{
    return std::pow(10.0, dDb / 20.0);
}

// The second-order sections of the audio cookbook (R. Bristow-Johnson), normalised by a0.
struct CDesign
{
    double dW;          // angular frequency
    double dAlpha;
};

CDesign At(double dHz, double dQ, int nRate)
{
    // The clamp keeps the angle strictly between 0 and pi, so the sine, and with it alpha, stays
    // positive. At 44100 Hz a frequency of 30000 is designed as 22005.9.
    const double dW = 2.0 * std::numbers::pi * std::clamp(dHz, 1.0, nRate * 0.499) / nRate;
    return {dW, std::sin(dW) / (2.0 * std::max(dQ, 0.01))};
}

template <class TSection>
TSection Normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    // The values follow the member order of CSection. Process has no a0 term, so its recursion is
    // right only for sections divided by a0 here.
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}   // namespace

CAudFxEq::CAudFxEq(int nSampleRate, const EqParams* pList) : m_nSampleRate(nSampleRate)
{
    for (const EqParams* p = pList; p && p->nKind != 0; ++p)
        m_list.push_back(*p);
}

void CAudFxEq::Design(int nRate)
{
    m_filters.clear();
    const double dSlope = 1.0 / std::numbers::sqrt2;    // shelves and passes: Q of a Butterworth pair
    for (const EqParams& r : m_list) {
        CFilter filter;
        // The geometric mean puts the centre midway in octaves: 100 and 400 Hz give 200. Without a
        // second frequency the first one is the centre.
        const double dCentre = std::sqrt(static_cast<double>(std::max(1, r.nFreq1)) * std::max(1, r.nFreq2 > 0 ? r.nFreq2 : r.nFreq1));
        if (r.nKind == kGraphic) {
            const int nSections = std::max(1, r.nOrder);
            // Gains of sections in series multiply, so each gets an equal share in dB. A gain of
            // 12 with 2 sections is 6 dB in all, 3 dB each; A is the square root of that amplitude
            // factor, about 1.19.
            const double A = std::sqrt(Decibels(r.nGain / 2.0 / nSections));
            for (int s = 0; s < nSections; ++s) {
                if (r.nType == kLowShelf || r.nType == kHighShelf) {
                    const auto [w, alpha] = At(r.nFreq1, dSlope, nRate);
                    const double c = std::cos(w);
                    const double k = 2.0 * std::sqrt(A) * alpha;
                    // A high shelf is the low shelf with the cosine terms' signs turned, so one
                    // formula serves both.
                    const double sign = r.nType == kLowShelf ? 1.0 : -1.0;
                    filter.sections.push_back(Normalised<CSection>(
                        A * ((A + 1) - sign * (A - 1) * c + k), sign * 2 * A * ((A - 1) - sign * (A + 1) * c),
                        A * ((A + 1) - sign * (A - 1) * c - k), (A + 1) + sign * (A - 1) * c + k,
                        -sign * 2 * ((A - 1) + sign * (A + 1) * c), (A + 1) + sign * (A - 1) * c - k));
                } else {
                    // A peak over the band: Q from its width in octaves.
                    const double dOctaves = std::max(0.05, std::log2(static_cast<double>(std::max(r.nFreq2, r.nFreq1 + 1)) / std::max(1, r.nFreq1)));
                    // One octave gives a Q of about 1.41, two octaves 0.67.
                    const double dQ = std::sqrt(std::pow(2.0, dOctaves)) / (std::pow(2.0, dOctaves) - 1.0);
                    const auto [w, alpha] = At(dCentre, dQ, nRate);
                    const double c = std::cos(w);
                    filter.sections.push_back(Normalised<CSection>(1 + alpha * A, -2 * c, 1 - alpha * A, 1 + alpha / A, -2 * c, 1 - alpha / A));
                }
            }
        } else if (r.nKind == kParametric) {
            // The quality counts in halves: 1 is a Q of 0.5, 2 is 1.0, and anything below 1 is
            // taken as 1.
            const double dQ = std::max(1, r.nOrder) * 0.5;
            filter.dWet = Decibels(r.nBoost);
            filter.dDry = Decibels(r.nGain);
            if (r.nType == kHighPass || r.nType == kLowPass) {
                const auto [w, alpha] = At(r.nFreq1, dQ, nRate);
                const double c = std::cos(w);
                const double sign = r.nType == kHighPass ? 1.0 : -1.0;
                filter.sections.push_back(Normalised<CSection>((1 + sign * c) / 2, -sign * (1 + sign * c), (1 + sign * c) / 2,
                                                                1 + alpha, -2 * c, 1 - alpha));
            } else {
                // Centre over width: 1000 to 2000 Hz gives 1414 / 1000, a Q of about 1.41. An
                // empty band falls back on the quality.
                const double dBandQ = r.nType == kBandPass && r.nFreq2 > r.nFreq1 ? dCentre / (r.nFreq2 - r.nFreq1) : dQ;
                const auto [w, alpha] = At(dCentre, dBandQ, nRate);
                const double c = std::cos(w);
                filter.sections.push_back(Normalised<CSection>(alpha, 0.0, -alpha, 1 + alpha, -2 * c, 1 - alpha));
                if (r.nType == kPeak)
                    filter.dDry = 1.0;      // a peak leaves the rest of the spectrum alone
            }
        } else {
            // A record of another kind yields no filter, so m_filters can be shorter than m_list
            // and the two must not share an index.
            continue;
        }
        m_filters.push_back(std::move(filter));
    }
}

void CAudFxEq::Begin(int nRate, LONGLONG)
{
    Design(m_nSampleRate > 0 ? m_nSampleRate : nRate);
    // Must follow Design, whose filter and section counts set the sizes. Zeroed states keep one
    // event's ringing out of the next.
    m_states.assign(m_filters.size(), {});
    for (std::size_t f = 0; f < m_filters.size(); ++f)
        m_states[f].assign(m_filters[f].sections.size(), std::vector<CState>(2));
}

void CAudFxEq::Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG, LONGLONG)
{
    for (std::size_t f = 0; f < m_filters.size(); ++f) {
        const CFilter& filter = m_filters[f];
        for (LONGLONG i = 0; i < nFrames; ++i)
            for (int ch = 0; ch < nChannels; ++ch) {
                float& sample = pFrames[i * nChannels + ch];
                double x = sample;
                const double dInput = x;
                for (std::size_t s = 0; s < filter.sections.size(); ++s) {
                    const CSection& q = filter.sections[s];
                    CState& z = m_states[f][s][ch];
                    const double y = q.b0 * x + q.b1 * z.x1 + q.b2 * z.x2 - q.a1 * z.y1 - q.a2 * z.y2;
                    // The older value has to move before the newer one is overwritten.
                    z.x2 = z.x1;
                    z.x1 = x;
                    z.y2 = z.y1;
                    z.y1 = y;
                    x = y;
                }
                // What the sections held back is the input minus their output. With wet and dry
                // both 1 the input comes back unchanged.
                sample = static_cast<float>(filter.dWet * x + filter.dDry * (dInput - x));
            }
    }
}
