// One audio event stretched inside the selection's range: ratios limited to 0.25..4 with one
// message, semitones folded into -12..12 by octaves, the audio after the range kept unchanged
// behind the stretched part.
#include "audio/AudioEventStretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "audio/resources.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/base/MessageBox.h"

namespace {

class AudioEventStretch : public ::testing::Test
{
protected:
    AudioEventStretch() { RegisterAudioResources(); }

    LONG Rate() const { return static_cast<LONG>(song.Conv()->GetSampleRate()); }

    // A clip on track 0 holding nFrames of a sine at dHz.
    CStream* SineClip(double dHz, LONG nFrames)
    {
        std::vector<float> values;
        for (LONG k = 0; k < nFrames; ++k)
            values.push_back(static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * dHz * k / Rate())));
        return song.SampleClip(0, 0, values);
    }

    void SelectSamples(LONG nFrom, LONG nThru)
    {
        doc.SelectTracks({0});
        CXTime from(song.Conv(), 0);
        from.SetSamples(nFrom, 0);
        CXTime thru(song.Conv(), 0);
        thru.SetSamples(nThru, 0);
        doc.GetSelection()->SetRange(from, thru, FALSE);
    }

    static std::vector<float> SamplesOf(CStream* pStream) { return MonoSamplesOf(pStream->GetChild(0)->GetAudEvent()); }

    // The frequency of a sine from its rising zero crossings over the middle half.
    double FrequencyOf(const std::vector<float>& samples) const
    {
        const std::size_t nFrom = samples.size() / 4;
        const std::size_t nTo = 3 * samples.size() / 4;
        std::size_t nFirst = 0;
        std::size_t nLast = 0;
        int nCrossings = 0;
        for (std::size_t k = nFrom + 1; k < nTo; ++k)
            if (samples[k - 1] < 0.0f && samples[k] >= 0.0f) {
                if (nCrossings++ == 0)
                    nFirst = k;
                nLast = k;
            }
        return nCrossings > 1 ? (nCrossings - 1) * static_cast<double>(Rate()) / (nLast - nFirst) : 0.0;
    }

    CSong song;
    CFakeDocument doc{song.pSeq};
};

}   // namespace

// Ratios outside 0.25..4 are limited after one message naming the ratio used.
TEST_F(AudioEventStretch, RatiosAreLimitedWithOneMessage)
{
    struct CCase { double dRatio; double dUsed; const char* pszMessage; };
    const CCase cases[] = {{0.1, 0.25, "Value out of range. Using 25%"}, {5.0, 4.0, "Value out of range. Using 400%"},
                           {2.0, 2.0, nullptr}};
    for (const CCase& c : cases) {
        CStream* pClip = SineClip(440.0, Rate() / 5);
        SelectSamples(0, Rate());
        CMessageBoxScript boxes({IDOK});
        ASSERT_TRUE(StretchAudioEventInRange(doc.GetSelection(), pClip, 0, c.dRatio, 0)) << c.dRatio;
        EXPECT_NEAR(c.dUsed * Rate() / 5, SamplesOf(pClip).size(), Rate() / 500.0) << c.dRatio;
        const std::vector<CMessageBoxCall> calls = boxes.GetCalls();
        ASSERT_EQ(c.pszMessage ? 1u : 0u, calls.size()) << c.dRatio;
        if (c.pszMessage) {
            EXPECT_EQ(c.pszMessage, calls[0].strText);
        }
        CStream::Delete(pClip);
        doc.GetSelection()->Clear();
    }
}

// Semitones beyond an octave fold back by octaves: 19 sounds 7 up, -25 one down.
TEST_F(AudioEventStretch, SemitonesFoldIntoOneOctave)
{
    struct CCase { int nSemitones; int nHeard; };
    for (const CCase& c : {CCase{19, 7}, CCase{-25, -1}}) {
        CStream* pClip = SineClip(440.0, Rate() / 2);
        SelectSamples(0, Rate());
        ASSERT_TRUE(StretchAudioEventInRange(doc.GetSelection(), pClip, 0, 1.0, c.nSemitones));
        EXPECT_NEAR(440.0 * std::pow(2.0, c.nHeard / 12.0), FrequencyOf(SamplesOf(pClip)), 5.0) << c.nSemitones;
        CStream::Delete(pClip);
        doc.GetSelection()->Clear();
    }
}

// An event that ends after the selection keeps its audio beyond the thru position, behind the
// stretched part.
TEST_F(AudioEventStretch, TheTailAfterTheRangeFollowsUnchanged)
{
    const LONG nRate = Rate();
    CStream* pClip = SineClip(440.0, nRate);
    const std::vector<float> before = SamplesOf(pClip);
    SelectSamples(0, nRate / 2);
    ASSERT_TRUE(StretchAudioEventInRange(doc.GetSelection(), pClip, 0, 2.0, 0));
    const std::vector<float> after = SamplesOf(pClip);
    ASSERT_NEAR(3 * nRate / 2, after.size(), nRate / 500.0);
    const std::vector<float> tailBefore(before.end() - nRate / 2, before.end());
    const std::vector<float> tailAfter(after.end() - nRate / 2, after.end());
    EXPECT_EQ(tailBefore, tailAfter);
}
