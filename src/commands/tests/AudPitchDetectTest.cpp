// Audio to MIDI with the tracker's estimates given by the test: a steady pitch, a slide within
// the bend range, a rest below the threshold, a note too short to stand; the result track's
// range; and once through the real tracker on a 440 Hz sine.
#include "commands/AudPitchDetect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "CommandSong.h"

namespace {

// A pitch command whose tracker reports the test's estimates.
class CCmdInjectedPitch final : public CCmdAudPitchDetect
{
public:
    std::vector<std::pair<LONG, double>> estimates;

protected:
    BOOL TrackPitch(CAudEvent*, LONGLONG, LONGLONG) override
    {
        for (const auto& [nPeriod, dConfidence] : estimates)
            OnPitch(nPeriod, dConfidence);
        return TRUE;
    }
};

struct CResult
{
    std::vector<std::pair<int, int>> notes;     // key, duration in ticks
    std::vector<int> wheels;                    // wheel values less 8192
};

class AudPitchDetect : public CommandTest
{
protected:
    AudPitchDetect()
    {
        CCmdAudPitchDetect::GetOptions() = CPitchDetectOptions();
        CCmdAudPitchDetect::GetOptions().resultTrack.Set(2);
        song.Track(0)->SetPort(-1);
    }
    ~AudPitchDetect() override { CCmdAudPitchDetect::GetOptions() = CPitchDetectOptions(); }

    LONG Rate() const { return static_cast<LONG>(song.Conv()->GetSampleRate()); }

    void SelectAudio(int nSeconds, int nTrack = 0)
    {
        doc.GetSelection()->Clear();
        doc.SelectTracks({nTrack});
        doc.GetSelection()->SetTimeRangeTicks(0, nSeconds * 4 * 960);
    }

    CResult ResultOf()
    {
        CResult result;
        CTrack* pTrack = song.pSeq->GetTrack(1);
        if (!pTrack || pTrack->GetStreamArray().GetCount() == 0)
            return result;
        CStream* pStream = pTrack->GetStreamArray().GetAt(0);
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            const CEvent* pEvent = pStream->GetChild(i);
            if (pEvent->GetKind() == CEvent::Note)
                result.notes.emplace_back(pEvent->GetKey(), pEvent->GetDuration());
            else if (pEvent->GetKind() == CEvent::Wheel)
                result.wheels.push_back(pEvent->GetWheelValue() - 8192);
        }
        return result;
    }

    CResult Run(const std::vector<std::pair<LONG, double>>& estimates)
    {
        song.AudioClip(0, 2);
        SelectAudio(2);
        CCmdInjectedPitch command;
        command.estimates = estimates;
        EXPECT_TRUE(command.Execute(doc.GetCommandSelection()));
        return ResultOf();
    }

    static std::vector<std::pair<LONG, double>> Steady(LONG nPeriod, double dConfidence, int nCount)
    {
        return std::vector<std::pair<LONG, double>>(nCount, {nPeriod, dConfidence});
    }
};

int BendOf(double dHz, int nKey, int nRange)
{
    return static_cast<int>(12.0 * std::log2(dHz / (440.0 * std::pow(2.0, (nKey - 69) / 12.0))) * 8191 / nRange);
}

}   // namespace

// A steady 441 Hz (period 100 at 44.1 kHz) is one key 69, bent once and centred at the end.
TEST_F(AudPitchDetect, ASteadyPitchIsOneNote)
{
    const CResult result = Run(Steady(100, 0.95, 400));
    ASSERT_EQ(1u, result.notes.size());
    EXPECT_EQ(69, result.notes[0].first);
    EXPECT_EQ((std::vector<int>{BendOf(Rate() / 100.0, 69, 2), 0}), result.wheels);
}

// A slide from 441 to 464 Hz stays on key 69 and bends it up to the slide's end.
TEST_F(AudPitchDetect, ASlideWithinTheBendRangeBends)
{
    std::vector<std::pair<LONG, double>> slide;
    for (LONG nPeriod = 100; nPeriod >= 95; --nPeriod)
        for (int i = 0; i < 60; ++i)
            slide.emplace_back(nPeriod, 0.95);
    const CResult result = Run(slide);
    ASSERT_EQ(1u, result.notes.size());
    EXPECT_EQ(69, result.notes[0].first);
    ASSERT_GE(result.wheels.size(), 2u);
    EXPECT_EQ(BendOf(Rate() / 95.0, 69, 2), *std::max_element(result.wheels.begin(), result.wheels.end()));
    EXPECT_GT(BendOf(Rate() / 95.0, 69, 2), 3700);
}

// Estimates below the threshold end the note; a note too short to stand gives way to the next
// pitch, which keeps its start.
TEST_F(AudPitchDetect, RestsAndShortNotes)
{
    std::vector<std::pair<LONG, double>> rest = Steady(100, 0.95, 200);
    const std::vector<std::pair<LONG, double>> quiet = Steady(100, 0.2, 200);
    rest.insert(rest.end(), quiet.begin(), quiet.end());
    const CResult rested = Run(rest);
    ASSERT_EQ(1u, rested.notes.size());
    CXTime half(song.Conv(), 0);
    half.SetSamples(200 * 100, 0);
    EXPECT_NEAR(half.GetRoundedTicks(), rested.notes[0].second, 10);

    CCmdAudPitchDetect::GetOptions().minDurationTicks.Set(200);
    std::vector<std::pair<LONG, double>> shortFirst = Steady(100, 0.95, 20);
    const std::vector<std::pair<LONG, double>> higher = Steady(84, 0.95, 600);     // 525 Hz: key 72
    shortFirst.insert(shortFirst.end(), higher.begin(), higher.end());
    CCmdAudPitchDetect::GetOptions().resultTrack.Set(4);
    song.Track(2)->SetPort(-1);
    song.AudioClip(2, 2);
    SelectAudio(2, 2);
    CCmdInjectedPitch command;
    command.estimates = shortFirst;
    ASSERT_TRUE(command.Execute(doc.GetCommandSelection()));
    CStream* pStream = song.pSeq->GetTrack(3)->GetStreamArray().GetAt(0);
    std::vector<int> keys;
    for (int i = 0; i < pStream->GetEventCount(); ++i)
        if (pStream->GetChild(i)->GetKind() == CEvent::Note)
            keys.push_back(pStream->GetChild(i)->GetKey());
    EXPECT_EQ(std::vector<int>{72}, keys);
}

// The result track runs 1 to 2047: 2048, the bus pseudo-track, is refused.
TEST_F(AudPitchDetect, TheResultTrackStopsBeforeTheBusTrack)
{
    CPropInt& track = CCmdAudPitchDetect::GetOptions().resultTrack;
    int nMin = 0;
    int nMax = 0;
    track.GetMinMax(nMin, nMax);
    EXPECT_EQ(1, nMin);
    EXPECT_EQ(2047, nMax);
}

// Through the real tracker: a 440 Hz sine becomes key 69, as one undo step.
TEST_F(AudPitchDetect, ASineBecomesKey69)
{
    std::vector<float> values;
    for (LONG k = 0; k < Rate(); ++k)
        values.push_back(static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * k / Rate())));
    song.SampleClip(0, 0, values);
    SelectAudio(1);
    CAnsweredOptions answer(CCmdAudPitchDetect::kCommandId);
    ASSERT_TRUE(CommandTest::Run(new CCmdAudPitchDetect));
    CCmdAudPitchDetect::GetOptions().resultTrack.Set(2);
    const CResult result = ResultOf();
    ASSERT_FALSE(result.notes.empty());
    EXPECT_EQ(69, result.notes[0].first);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(nullptr, song.pSeq->GetTrack(1));
}
