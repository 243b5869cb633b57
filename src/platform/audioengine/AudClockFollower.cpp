/*
 * Plans each device buffer so that the played song position follows a leading clock. Next measures
 * the error at the buffer's start, then jumps, holds or bends the ratio, and adds the result to
 * the running position. It must be called once per buffer, in order, because every step builds on
 * the totals of the last.
 */
#include "platform/audioengine/AudClockFollower.h"

#include <algorithm>
#include <cmath>

// A 44100 song on a 48000 device gives a nominal ratio of 0.91875, a settle time of 48000 frames,
// a jump limit of 2205 and a rate window of 24000. Rates below 1 count as 1, which avoids a
// division by zero.
CAudClockFollower::CAudClockFollower(int nSongRate, int nDeviceRate)
    : m_dNominal(static_cast<double>(std::max(nSongRate, 1)) / std::max(nDeviceRate, 1)),
      m_dSettleFrames(std::max(nDeviceRate, 1)), m_dJumpFrames(std::max(nSongRate, 1) / 20.0),
      m_nRateWindow(std::max(nDeviceRate, 1) / 2)
{
}

double CAudClockFollower::Clamp(double dRatio) const
{
    return std::clamp(dRatio, m_dNominal * (1.0 - kMaxDeviation), m_dNominal * (1.0 + kMaxDeviation));
}

double CAudClockFollower::LeaderRate(double dLeader) const
{
    const LONGLONG nDevice = m_nDevice - m_nDeviceRef;
    if (nDevice < m_nRateWindow)
        return m_dNominal;
    return Clamp((dLeader - m_dLeaderRef) / static_cast<double>(nDevice));
}

CAudClockFollower::CStep CAudClockFollower::Next(double dLeader, int nFrames)
{
    if (!m_bReference) {
        m_bReference = true;
        m_dLeaderRef = dLeader;
        m_nDeviceRef = m_nDevice;
    }
    CStep step;
    step.dRatio = m_dNominal;
    const double dRate = LeaderRate(dLeader);
    const double dPlayedBefore = m_dPlayed;
    // Where the buffer starts, against where the leader stands.
    double dError = m_dPlayed - dLeader;
    if (dError < -m_dJumpFrames) {
        // The jump is rounded to whole frames, so at most half a frame of error is left for the
        // ratio.
        step.nJump = std::llround(-dError);
        m_dPlayed += static_cast<double>(step.nJump);
        dError += static_cast<double>(step.nJump);
    } else if (dError > 0.0 && (m_bHolding || dError > m_dJumpFrames)) {
        // Once holding, the audio holds until the leader has caught up all the way.
        step.nHold = static_cast<int>(std::min<double>(nFrames, std::round(dError / dRate)));
        // The leader moves on during the silence, so the error shrinks by its rate for each held
        // frame.
        dError -= dRate * step.nHold;
    }
    // A partly held buffer means the leader has caught up, so holding ends.
    m_bHolding = step.nHold == nFrames;
    const int nPlayed = nFrames - step.nHold;
    // At equal rates of 48000, audio 240 frames behind gives 1 + 240 / 48000 = 1.005; from 480
    // frames on the 1% limit applies.
    if (nPlayed > 0)
        step.dRatio = Clamp(dRate - dError / m_dSettleFrames);
    m_dPlayed += step.dRatio * nPlayed;
    m_nDevice += nFrames;
    // Subtracting the floors carries the fractions over: going from 10.6 to 12.2 advances 2
    // frames, and the advances add up without drift.
    step.nAdvance = static_cast<LONGLONG>(std::floor(m_dPlayed)) -
                    static_cast<LONGLONG>(std::floor(dPlayedBefore));
    return step;
}
