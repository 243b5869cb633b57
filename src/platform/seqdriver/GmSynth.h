#pragma once
// The built-in General MIDI synth, offered as an output device wherever the program runs: a
// FluidSynth instance with the General MIDI SoundFont. Opened for live play it sounds through
// the system's audio output when there is one; without one it renders nowhere. Render gives
// its samples without any audio output (off-line use and tests).
// Thread: the driver calls it under its lock; Render is for a caller that opened the device
// without live output. The synth object is made, and the SoundFont loaded, at the first open.
#include <string>
#include <vector>

#include "platform/seqdriver/MidiBackend.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;

class CGmSynth : public CMidiBackend
{
public:
    static constexpr int kSampleRate = 44100;

    // bLiveOutput: an open device plays through the audio output when one can be started.
    CGmSynth(bool bLiveOutput, std::string strSoundFont);
    ~CGmSynth() override;

    // The SoundFont that the setup script installs.
    static const char* DefaultSoundFont();

    int GetOutputCount() const override;
    std::string GetOutputName(int nOutput) const override;
    WORD GetOutputTechnology(int nOutput) const override;
    // False when the SoundFont cannot be loaded.
    bool OpenOutput(int nOutput) override;
    void CloseOutput(int nOutput) override;
    bool Send(int nOutput, const BYTE* pData, std::size_t nLength, LONGLONG llDue,
              LONGLONG llNow) override;

    // Renders nFrames stereo frames at kSampleRate into the two arrays; false when the device
    // is not open or plays live.
    bool Render(float* pLeft, float* pRight, int nFrames);
    bool IsLive() const { return m_pAudioDriver != nullptr; }

private:
    bool m_bLiveOutput;
    std::string m_strSoundFont;
    bool m_bOpen = false;
    _fluid_hashtable_t* m_pSettings = nullptr;
    _fluid_synth_t* m_pSynth = nullptr;
    _fluid_audio_driver_t* m_pAudioDriver = nullptr;
    std::vector<BYTE> m_sysx;   // system exclusive gathered until its F7
};
