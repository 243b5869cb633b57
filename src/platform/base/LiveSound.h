#pragma once
// A sound made as it is heard rather than mixed ahead: the built-in synth, which plays MIDI as
// the sequencer sends it. The audio device's client (the audio engine's streamer) adds it to
// every buffer the device plays, whether the transport runs or stands, so that it sounds through
// the device the user chose, at that device's rate, mixed with the audio tracks.
// Thread: SetDeviceRate on the thread that starts a device, before the device calls; AddTo on
// the device's thread; IsWanted on any.
class ILiveSound
{
public:
    // The device that plays the sound from now on runs at nRate frames a second; 0: no device
    // is heard, the sound plays nowhere.
    virtual void SetDeviceRate(int nRate) = 0;
    // Adds nFrames frames of the sound to pOut (nChannels interleaved: left into the first,
    // right into the second; a single channel takes both at half). Never waits for another
    // thread: what another thread holds is taken up at a later buffer, while the sound plays on.
    // Allocates nothing.
    virtual void AddTo(float* pOut, int nChannels, int nFrames) = 0;
    // Whether the sound is to be heard now: a device is kept running for it while the
    // transport stands.
    virtual bool IsWanted() const = 0;

protected:
    ~ILiveSound() = default;
};
