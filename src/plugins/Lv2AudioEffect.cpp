/*
 * Runs the plug-in on one stereo block under m_lock, without MIDI.
 */
#include "plugins/Lv2AudioEffect.h"

HRESULT CLv2AudioEffect::Process(float* pStereo, int nFrames, int nRate)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_runner.Process(pStereo, nFrames, nRate, {});
}
