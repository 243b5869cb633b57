#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/audioengine/AudClockFollower.h"

namespace {

constexpr int kRate = 48000;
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
    CAudClockFollower follower(kRate);
    CRun run;
    double dLeader = dOffset;
    const int nBuffers = static_cast<int>(dSeconds * kRate / kBuffer);
    for (int i = 0; i < nBuffers; ++i) {
        const CAudClockFollower::CStep step = follower.Next(dLeader, kBuffer);
        dLeader += dSpeed * kBuffer;
        if (step.nJump > 0)
            ++run.nJumps;
        if (step.nHold > 0)
            ++run.nHolds;
        if (static_cast<double>(i) * kBuffer / kRate >= dSettleSeconds) {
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
        EXPECT_LE(run.dLargestError, 0.0025 * kRate);
        EXPECT_LE(std::abs(run.dLastError), 1.0);
    }
}

// Audio that starts 100 ms behind the leader jumps to it once; 100 ms ahead, it holds until
// the leader has caught up; afterwards both follow it like audio that started in step.
TEST(AudClockFollower, FarBehindJumpsAndFarAheadHolds)
{
    struct CCase { const char* szName; double dOffset; int nJumps; int nHolds; };
    const CCase kCases[] = {{"behind", 0.1 * kRate, 1, 0}, {"ahead", -0.1 * kRate, 0, 5}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        const CRun run = RunAgainstLeader(1.005, c.dOffset, 10.0, 0.2);
        EXPECT_EQ(c.nJumps, run.nJumps);
        EXPECT_EQ(c.nHolds, run.nHolds);
        EXPECT_LE(run.nLargestStepError, kBuffer * CAudClockFollower::kMaxDeviation + 1);
        EXPECT_LE(std::abs(run.dLastError), 1.0);
    }
}
