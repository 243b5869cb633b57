#pragma once
// Keeps the audio with a clock that leads it (the sequencer's, when it runs on its internal
// clock or follows MIDI sync), where the device's own clock would slowly drift away from it.
// Before each buffer it compares how far the audio has advanced since the start with how far
// the leader has (both in song frames) and plans the buffer:
// - small differences are corrected gradually: the buffer plays the song at a ratio (song
//   frames per device frame) a little off the nominal one (the song's rate over the device's,
//   1 when they agree), the leader's measured rate against the device plus a share of the
//   difference that removes it over about a second, held to within 1% of the nominal ratio
//   (a pitch change of under 18 cents, only while there is something to correct);
// - a difference beyond 50 ms (a device that started late or stalled) is not slewed for
//   seconds: audio behind jumps forward to the leader at once, audio ahead holds (plays
//   silence without advancing) until the leader has caught up all the way.
// The target is the audio at the start of a buffer where the leader is when the buffer is asked
// for.
// Thread: the device's; plain state without locks.
#include "platform/base/Types.h"

class CAudClockFollower
{
public:
    // The most the ratio differs from the nominal one, as a share of it.
    static constexpr double kMaxDeviation = 0.01;

    // nSongRate: the rate of the song played; nDeviceRate: the rate the device runs at.
    CAudClockFollower(int nSongRate, int nDeviceRate);

    struct CStep
    {
        LONGLONG nJump = 0;     // song frames skipped before the buffer
        int nHold = 0;          // device frames of silence at the buffer's start, not advancing
        double dRatio = 1.0;    // song frames per device frame over the rest of the buffer
        LONGLONG nAdvance = 0;  // whole song frames the position moves, the jump included
    };
    // Plans the next buffer of nFrames device frames, dLeader being how far (in song frames)
    // the leader has come since the start when the buffer is asked for, and takes the step as
    // done.
    CStep Next(double dLeader, int nFrames);

    // Song frames the audio has advanced since the start, with the fraction not yet played.
    double GetPlayed() const { return m_dPlayed; }

private:
    // The leader's rate against the device's (song frames per device frame), from the first
    // buffer on; the nominal ratio for its first half second, held to the ratio's range.
    double LeaderRate(double dLeader) const;
    double Clamp(double dRatio) const;

    const double m_dNominal;            // song frames per device frame, nominally
    const double m_dSettleFrames;       // the time the difference is removed over (device frames)
    const double m_dJumpFrames;         // the difference beyond which the audio jumps or holds (song frames)
    const LONGLONG m_nRateWindow;       // device frames before the leader's rate is measured
    double m_dPlayed = 0.0;
    bool m_bHolding = false;            // held the whole last buffer, the leader still behind
    LONGLONG m_nDevice = 0;             // device frames since the start
    bool m_bReference = false;          // the first buffer was asked for:
    double m_dLeaderRef = 0.0;          // where the leader was then
    LONGLONG m_nDeviceRef = 0;          // and the device
};
