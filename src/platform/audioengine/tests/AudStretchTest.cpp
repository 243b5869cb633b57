// Time stretch and pitch shift, measured: lengths in frames, frequencies by counting the rising
// zero crossings of a sine.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudProgress.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

constexpr int kStretchRate = 48000;
// The stretcher's output may differ from the ratio's length by less than one block.
constexpr LONGLONG kOneBlock = 1024;

// An event of one mono region: nFrames of a half-scale sine at dHz.
EventPtr MakeSineEvent(LONGLONG nFrames, double dHz)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nSampleRate = kStretchRate;
    for (LONGLONG k = 0; k < nFrames; ++k)
        pSource->samples.push_back(static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * dHz * k / kStretchRate)));
    EventPtr pEvent(CAudEvent::Create());
    pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, 1});
    return pEvent;
}

std::vector<float> Frames(const CAudEvent& event, LONGLONG nFrom, LONGLONG nCount)
{
    std::vector<float> frames(static_cast<std::size_t>(nCount), 0.0f);
    AudAddEventFrames(event, nFrom, static_cast<int>(nCount), 1, frames.data());
    return frames;
}

// The frequency of the sine in frames nFrom..nFrom + nCount, from its rising zero crossings.
double MeasureHz(const CAudEvent& event, LONGLONG nFrom, LONGLONG nCount)
{
    const std::vector<float> frames = Frames(event, nFrom, nCount);
    double dFirst = -1.0;
    double dLast = -1.0;
    int nCrossings = 0;
    for (std::size_t i = 1; i < frames.size(); ++i)
        if (frames[i - 1] < 0.0f && frames[i] >= 0.0f) {
            const double dAt = static_cast<double>(i - 1) + frames[i - 1] / (frames[i - 1] - frames[i]);
            if (dFirst < 0.0)
                dFirst = dAt;
            else
                ++nCrossings;
            dLast = dAt;
        }
    return nCrossings > 0 ? nCrossings * kStretchRate / (dLast - dFirst) : 0.0;
}

// Two segments over a window of nLength: the first half at dFirst, the second at dSecond.
class CTwoSegments final : public IVariTimeStretch
{
public:
    CTwoSegments(LONG nLength, double dFirst, double dSecond)
        : m_nHalf(nLength / 2), m_nLength(nLength), m_dFirst(dFirst), m_dSecond(dSecond) {}

    HRESULT GetStretchAt(LONG nPos, double* pdRatio, LONG* pnRun, LONG* pnOutPos) override
    {
        const bool bFirst = nPos < m_nHalf;
        *pdRatio = bFirst ? m_dFirst : m_dSecond;
        *pnRun = bFirst ? m_nHalf - nPos : m_nLength - nPos;
        *pnOutPos = bFirst ? static_cast<LONG>(nPos * m_dFirst)
                           : static_cast<LONG>(m_nHalf * m_dFirst + (nPos - m_nHalf) * m_dSecond);
        return S_OK;
    }

private:
    const LONG m_nHalf;
    const LONG m_nLength;
    const double m_dFirst;
    const double m_dSecond;
};

// Counts the operations that ended, and the progress reported within each.
struct CCountingAdvise final : CAudProgressAdvise
{
    BOOL OnProgress(int nDone, int nTotal, LPCSTR, int) override
    {
        if (nTotal == 0)
            ends.push_back(nReports);
        else
            nReports += nDone > 0 ? 1 : 0;
        return TRUE;
    }
    int nReports = 0;
    std::vector<int> ends;      // the reports counted when each operation ended
};

} // namespace

// Length and frequency after a stretch or a pitch shift of a 2 s 1 kHz sine.
TEST(AudStretch, StretchKeepsPitchAndShiftKeepsLength)
{
    struct CCase { const char* szName; double dRatio; double dSemitones; int nQuality; LONGLONG nLength; double dHz; };
    const CCase kCases[] = {
        {"stretched by 1.5", 1.5, 0.0, -1, 3 * kStretchRate, 1000.0},
        {"an octave up", 1.0, 12.0, -1, 2 * kStretchRate, 2000.0},
        {"squeezed to a quarter", 0.25, 0.0, -1, kStretchRate / 2, 1000.0},
        {"a fifth down, short-region method", 1.0, -7.0, 13, 2 * kStretchRate, 1000.0 * std::pow(2.0, -7.0 / 12)},
    };
    auto pDoc = MakeDocument(kStretchRate);
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EventPtr pEvent = MakeSineEvent(2 * kStretchRate, 1000.0);
        ASSERT_TRUE(pEvent->Stretch(pDoc.get(), 0, 2 * kStretchRate, c.dRatio, c.dSemitones, c.nQuality, nullptr));
        EXPECT_NEAR(static_cast<double>(c.nLength), static_cast<double>(pEvent->GetDuration()), kOneBlock);
        const LONGLONG nQuarter = pEvent->GetDuration() / 4;
        EXPECT_NEAR(c.dHz, MeasureHz(*pEvent, nQuarter, 2 * nQuarter), c.dHz * 0.005);
        double dSquares = 0.0;
        for (float f : Frames(*pEvent, nQuarter, 2 * nQuarter))
            dSquares += static_cast<double>(f) * f;
        EXPECT_NEAR(20.0 * std::log10(0.5 / std::sqrt(2.0)), 10.0 * std::log10(dSquares / (2 * nQuarter)), 0.5)
            << "the sine keeps its level";
    }
}

// The middle second of three: the first and the last second keep their very samples, the last
// one moved to follow the stretched part.
TEST(AudStretch, RangeStretchKeepsWhatLiesAround)
{
    auto pDoc = MakeDocument(kStretchRate);
    EventPtr pEvent = MakeSineEvent(3 * kStretchRate, 440.0);
    EventPtr pOriginal(CAudEvent::CreateClone(pEvent.get()));
    ASSERT_TRUE(pEvent->Stretch(pDoc.get(), kStretchRate, 2 * kStretchRate, 2.0, 0.0, -1, nullptr));
    const LONGLONG nStretched = pEvent->GetDuration() - 2 * kStretchRate;
    EXPECT_NEAR(2.0 * kStretchRate, static_cast<double>(nStretched), kOneBlock);
    EXPECT_EQ(Frames(*pOriginal, 0, kStretchRate), Frames(*pEvent, 0, kStretchRate));
    EXPECT_EQ(Frames(*pOriginal, 2 * kStretchRate, kStretchRate),
              Frames(*pEvent, kStretchRate + nStretched, kStretchRate));
}

// A variable ratio of 0.5 over the first half and 2.0 over the second gives the summed length.
TEST(AudStretch, VariableRatioGivesTheSummedLength)
{
    auto pDoc = MakeDocument(kStretchRate);
    EventPtr pEvent = MakeSineEvent(2 * kStretchRate, 1000.0);
    CTwoSegments vari(2 * kStretchRate, 0.5, 2.0);
    ASSERT_TRUE(pEvent->Stretch(pDoc.get(), 0, 2 * kStretchRate, 1.0, 0.0, -1, &vari));
    EXPECT_NEAR(0.5 * kStretchRate + 2.0 * kStretchRate, static_cast<double>(pEvent->GetDuration()), kOneBlock);
    EXPECT_NEAR(1000.0, MeasureHz(*pEvent, kStretchRate / 2 + 1000, kStretchRate), 5.0);

    CTwoSegments tooFar(2 * kStretchRate, 0.5, 5.0);
    const LONGLONG nBefore = pEvent->GetDuration();
    EXPECT_FALSE(pEvent->Stretch(pDoc.get(), 0, nBefore, 1.0, 0.0, -1, &tooFar));
    EXPECT_EQ(nBefore, pEvent->GetDuration());
}

// A batch of stretches: each one ends as one operation of the progress advise, in order.
TEST(AudStretch, BatchProgressCountsTheEvents)
{
    auto pDoc = MakeDocument(kStretchRate);
    CCountingAdvise advise;
    CAudProgressAdvise* pOld = AudSetProgressAdvise(&advise);
    ASSERT_TRUE(CAudEvent::BeginPolyStretch(pDoc.get()));
    EXPECT_FALSE(CAudEvent::BeginPolyStretch(pDoc.get())) << "batches do not nest";
    std::vector<EventPtr> events;
    for (int i = 0; i < 3; ++i) {
        events.push_back(MakeSineEvent(kStretchRate / 2, 500.0));
        ASSERT_TRUE(events.back()->Stretch(pDoc.get(), 0, kStretchRate / 2, 1.25, 0.0, -1, nullptr));
        EXPECT_EQ(static_cast<std::size_t>(i + 1), advise.ends.size());
    }
    EXPECT_TRUE(CAudEvent::EndPolyStretch());
    EXPECT_FALSE(CAudEvent::EndPolyStretch());
    AudSetProgressAdvise(pOld);
    ASSERT_EQ(3u, advise.ends.size());
    EXPECT_LT(advise.ends[0], advise.ends[1]);
    EXPECT_LT(advise.ends[1], advise.ends[2]);
}

// Arguments out of range are refused and leave the event as it was.
TEST(AudStretch, RefusesArgumentsOutOfRange)
{
    auto pDoc = MakeDocument(kStretchRate);
    struct CCase { const char* szName; LONGLONG nFrom; LONGLONG nThru; double dRatio; double dSemitones; };
    const CCase kCases[] = {
        {"ratio 5", 0, 1000, 5.0, 0.0},
        {"ratio 0.2", 0, 1000, 0.2, 0.0},
        {"13 semitones", 0, 1000, 1.0, 13.0},
        {"a range past the end", 0, 5000, 1.0, 0.0},
        {"an empty range", 500, 500, 1.0, 0.0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EventPtr pEvent = MakeSineEvent(4000, 1000.0);
        const CAudRegion before = pEvent->GetRegion(0);
        AudClearLastError();
        EXPECT_FALSE(pEvent->Stretch(pDoc.get(), c.nFrom, c.nThru, c.dRatio, c.dSemitones, -1, nullptr));
        HRESULT hr = S_OK;
        EXPECT_EQ(AUD_ERR_PROCESS, AudGetLastError(nullptr, &hr));
        EXPECT_EQ(E_INVALIDARG, hr);
        ASSERT_EQ(1, pEvent->GetRegionCount());
        EXPECT_EQ(before.nSourceId, pEvent->GetRegion(0).nSourceId);
        EXPECT_EQ(4000, pEvent->GetDuration());
    }
}
