#pragma once
// An audio effect applied off-line: the selected audio runs through the effect's block
// processing (IFxBlockProcess, the way the mix runs it) and the result takes the place of the
// range in each event. The effect works on stereo frames: a mono event is fed to both sides.
// What comes back is kept by the mix mode: a mono result is the mean of the two sides on
// every channel; a stereo result keeps the sides of a stereo event (a mono event, which
// cannot grow a channel in place, takes their mean). Each event starts from a reset effect;
// what the effect would sound after the range (a delay's tail) is not kept.
// Thread: document thread. The effect is borrowed and holds no other user meanwhile.
#include "platform/audioengine/AudFxProcess.h"

struct IFxBlockProcess;

// How an off-line effect's result is kept: in place with a mono or a stereo result, or as a
// submix sent to a return track.
enum EAMFilterMixMode
{
    kMixInPlaceMono = 0,
    kMixInPlaceStereo = 1,
    kMixSubmixSend = 2,
};

class CAudAMFilter final : public CAudFx
{
public:
    // pEffect may not be null; nMixMode is kMixInPlaceMono or kMixInPlaceStereo.
    CAudAMFilter(IFxBlockProcess* pEffect, int nMixMode);

protected:
    void Begin(int nRate, LONGLONG nRangeStart) override;
    void Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos, LONGLONG nRangeLength) override;

private:
    IFxBlockProcess* m_pEffect;
    int m_nMixMode;
    int m_nRate = 0;
    std::vector<float> m_stereo;
};
