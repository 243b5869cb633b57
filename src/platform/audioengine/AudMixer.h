#pragma once
// Mixes a document's audio tracks off-line, block by block, into one stereo output at the
// document's rate in 32-bit float. Each audible track reads its events' samples (mono or stereo
// as it plays), is scaled by its trim and volume and panned onto the virtual bus it outputs to;
// its aux sends feed the aux buses, before or after the volume as each send is set. Buses have
// no effects yet: every virtual bus sums into the output with its volume and balance, every
// aux bus with its return volume, whatever its hardware destination.
// Mute silences a track, sends included; while any track is soloed only soloed tracks sound.
// Pan laws: a mono track is panned at constant power (-3 dB each side at the centre), a
// stereo track is balanced (the centre leaves both sides whole).
// Thread: any one thread at a time; the document must not change during a Mix.
#include <vector>

#include "platform/base/Types.h"

class CAudDocument;
class CAudEvent;
class CAudTrack;

class CAudMixer
{
public:
    // The aux bus count comes from the audio configuration as the mixer is made.
    explicit CAudMixer(CAudDocument& doc);
    CAudMixer(const CAudMixer&) = delete;
    CAudMixer& operator=(const CAudMixer&) = delete;

    // Overwrites pOut (nFrames interleaved stereo frames) with the mix of the document's
    // frames nStart to nStart + nFrames. Nothing for nFrames of 0 or below.
    void Mix(LONGLONG nStart, int nFrames, float* pOut);

private:
    void MixTrack(const CAudTrack& track, LONGLONG nStart, int nFrames);
    float* Bus(int nBus, int nFrames) { return m_buses.data() + 2 * static_cast<std::size_t>(nBus) * nFrames; }

    CAudDocument& m_doc;
    int m_nAuxBuses;
    std::vector<float> m_track;         // one track's frames, as it plays (mono or stereo)
    std::vector<float> m_buses;         // stereo frames of each virtual bus, then each aux bus
};

// Adds nFrames of event's audio, from frame nFrom of the event on, to pOut as nChannels (1 or
// 2) interleaved channels: a mono region goes to both sides of stereo, a stereo region into
// mono as the mean of its sides. Frames outside the event, and regions whose source holds no
// samples, add nothing.
void AudAddEventFrames(const CAudEvent& event, LONGLONG nFrom, int nFrames, int nChannels,
                       float* pOut);
