#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audioengine/AudClockFollower.h"

namespace {

constexpr int kFollowerRate = 48000;
constexpr int kBuffer = 960;            // 20 ms

// How the follower's steps went over a run against a leader.
struct CRun
{
    int nJumps = 0;
    int nHolds = 0;
    LONGLONG nLargestStepError = 0;     // the most a step moved other than kBuffer frames
    double dLargestError = 0.0;         // the most the audio stood off the leader
    double dLastError = 0.0;            // audio against leader when the next buffer is asked for
};

// Runs the follower for dSeconds against a leader that runs at dSpeed times the device's
// rate and stands dOffset frames ahead of the audio at the start; from dSettleSeconds on the
// steps are watched.
CRun RunAgainstLeader(double dSpeed, double dOffset, double dSeconds, double dSettleSeconds)
{
    CAudClockFollower follower(kFollowerRate, kFollowerRate);
    CRun run;
    double dLeader = dOffset;
    const int nBuffers = static_cast<int>(dSeconds * kFollowerRate / kBuffer);
    for (int i = 0; i < nBuffers; ++i) {
        const CAudClockFollower::CStep step = follower.Next(dLeader, kBuffer);
        dLeader += dSpeed * kBuffer;
        if (step.nJump > 0)
            ++run.nJumps;
        if (step.nHold > 0)
            ++run.nHolds;
        if (static_cast<double>(i) * kBuffer / kFollowerRate >= dSettleSeconds) {
            run.nLargestStepError = std::max<LONGLONG>(run.nLargestStepError, std::abs(step.nAdvance - kBuffer));
            run.dLargestError = std::max(run.dLargestError, std::abs(follower.GetPlayed() - dLeader));
        }
    }
    run.dLastError = follower.GetPlayed() - dLeader;
    return run;
}

} // namespace

// A leader 0.5% fast or slow against the device is followed, never more than 2.5 ms off and
// after ten seconds within a frame, by steps that differ from the device's by no more than
// the ratio's range, without jumps.
TEST(AudClockFollower, FollowsALeaderThatDriftsWithoutJumps)
{
    for (double dSpeed : {1.005, 0.995, 1.0}) {
        SCOPED_TRACE(dSpeed);
        const CRun run = RunAgainstLeader(dSpeed, 0.0, 10.0, 0.0);
        EXPECT_EQ(0, run.nJumps);
        EXPECT_EQ(0, run.nHolds);
        EXPECT_LE(run.nLargestStepError, kBuffer * CAudClockFollower::kMaxDeviation + 1);
        EXPECT_LE(run.dLargestError, 0.0025 * kFollowerRate);
        EXPECT_LE(std::abs(run.dLastError), 1.0);
    }
}

// Audio that starts 100 ms behind the leader jumps to it once; 100 ms ahead, it holds until
// the leader has caught up; afterwards both follow it like audio that started in step.
TEST(AudClockFollower, FarBehindJumpsAndFarAheadHolds)
{
    struct CCase { const char* szName; double dOffset; int nJumps; int nHolds; };
    const CCase kCases[] = {{"behind", 0.1 * kFollowerRate, 1, 0}, {"ahead", -0.1 * kFollowerRate, 0, 5}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const CRun run = RunAgainstLeader(1.005, c.dOffset, 10.0, 0.2);
        EXPECT_EQ(c.nJumps, run.nJumps);
        EXPECT_EQ(c.nHolds, run.nHolds);
        EXPECT_LE(run.nLargestStepError, kBuffer * CAudClockFollower::kMaxDeviation + 1);
        EXPECT_LE(std::abs(run.dLastError), 1.0);
    }
}

// A song at 44.1 kHz on a device at 48 kHz plays at the ratio of the two rates, around which
// the follower corrects: a leader 0.5% fast or slow is followed within a frame after ten
// seconds, each buffer of 960 device frames moving about 882 song frames.
TEST(AudClockFollower, FollowsAroundTheRatioOfSongAndDeviceRates)
{
    constexpr int kSongRate = 44100;
    constexpr double kSongFramesPerBuffer = 882.0;
    for (double dSpeed : {1.005, 0.995, 1.0}) {
        SCOPED_TRACE(dSpeed);
        CAudClockFollower follower(kSongRate, kFollowerRate);
        double dLeader = 0.0;
        LONGLONG nLargestStepError = 0;
        for (int i = 0; i < 10 * kFollowerRate / kBuffer; ++i) {
            const CAudClockFollower::CStep step = follower.Next(dLeader, kBuffer);
            dLeader += dSpeed * kSongFramesPerBuffer;
            EXPECT_EQ(0, step.nJump + step.nHold);
            nLargestStepError = std::max<LONGLONG>(
                nLargestStepError, std::llabs(step.nAdvance - static_cast<LONGLONG>(kSongFramesPerBuffer)));
        }
        EXPECT_LE(nLargestStepError, kSongFramesPerBuffer * CAudClockFollower::kMaxDeviation + 1);
        EXPECT_NEAR(dLeader, follower.GetPlayed(), 1.0);
    }
}
