#pragma once
// An LV2 plug-in with two audio inputs and two audio outputs, hosted in-process as an audio
// effect: the mix runs it block by block (IFxBlockProcess) on interleaved stereo, the managers
// and effects bins know it as an audio effect (IBaseFilter), and its saved state is its control
// values (IPersistStream), described as parameters (IMediaParamInfo), under its URI's class id.
// Thread: the mix's thread runs the blocks; the state is saved and loaded on the owner's, in
// turn with them.
// Ownership: born with one reference; holds its instance (CLv2AudioRunner); the world must
// outlive it.
#include "plugins/Lv2AudioRunner.h"

class CLv2AudioEffect final : public CLv2RunnerObject<>
{
public:
    // Made by CreateLv2RunnerObject, of kind CLv2World::Kind::AudioEffect.
    using CLv2RunnerObject::CLv2RunnerObject;

    HRESULT Process(float* pStereo, int nFrames, int nRate) override;

private:
    ~CLv2AudioEffect() override = default;
};
