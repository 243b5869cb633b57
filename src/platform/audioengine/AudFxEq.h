#pragma once
// The engine's equaliser: a list of filter records, each made of second-order sections run one
// after another on every channel.
// Graphic records (kind 1): type 0 a low shelf at the first frequency, 1 a high shelf there,
// 2 and 3 a peak over the octave band from the first to the second frequency; the gain in half
// decibels, shared by as many sections as the order says.
// Parametric records (kind 2): type 0 a high pass and 1 a low pass at the first frequency, 2 a
// peak and 3 a band pass over the band between the two frequencies, with the quality as the
// sections' Q (a peak's and a pass filter's; a band pass takes the band's own); what passes is
// raised by the boost and what the filter holds back is kept at the cut (both in decibels), so
// that a cut of -96 dB is a plain filter and a peak is its boost over the band.
// Thread: the thread applying it.
#include <cstdint>
#include <vector>

#include "platform/audioengine/AudFxProcess.h"

// One filter of the list; a record whose kind is 0 ends it.
struct EqParams
{
    std::int32_t nKind;         // 1 graphic band, 2 parametric
    std::int32_t nType;
    std::int32_t nFreq1;        // Hz
    std::int32_t nFreq2;        // Hz; the band filters' upper edge
    std::int32_t nOrder;        // graphic: sections; parametric: quality
    std::int32_t nBoost;        // parametric: dB
    std::int32_t nGain;         // graphic: half decibels; parametric: the cut in dB
};

class CAudFxEq final : public CAudFx
{
public:
    // pList: ended by a record of kind 0, copied.
    CAudFxEq(int nSampleRate, const EqParams* pList);

protected:
    void Begin(int nRate, LONGLONG nRangeStart) override;
    void Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos, LONGLONG nRangeLength) override;

private:
    struct CSection
    {
        double b0, b1, b2, a1, a2;
    };
    // One filter: its sections, and the mix of what they pass (wet) and what they hold back.
    struct CFilter
    {
        std::vector<CSection> sections;
        double dWet = 1.0;
        double dDry = 0.0;
    };
    struct CState
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    void Design(int nRate);

    std::vector<EqParams> m_list;
    int m_nSampleRate;
    std::vector<CFilter> m_filters;
    std::vector<std::vector<std::vector<CState>>> m_states;   // [filter][section][channel]
};
