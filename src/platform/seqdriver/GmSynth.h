#pragma once
// The built-in General MIDI synth, offered as an output device wherever the program runs: a
// FluidSynth instance with the General MIDI SoundFont. Opened for live play it sounds through
// the system's audio output when there is one; without one it renders nowhere. Render gives
// its samples without any audio output (off-line use and tests). With TONVALE_SYNTH_CAPTURE set
// it also writes what it plays to a file (SynthCapture.h).
// Thread: the driver calls it under its lock; Render is for a caller that opened the device
// without live output. The synth object is made, and the SoundFont loaded, at the first open.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/seqdriver/MidiBackend.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_audio_driver_t;
class CSynthCapture;

// A FluidSynth instance at dSampleRate with strSoundFont loaded (its samples as presets are
// first used); false, with nothing made, when the font does not load.
bool MakeFluidSynth(const std::string& strSoundFont, double dSampleRate,
                    _fluid_hashtable_t*& pSettings, _fluid_synth_t*& pSynth);
// Plays one short message or system exclusive piece on pSynth; sysx gathers pieces until F7.
void ApplyMidiToFluid(_fluid_synth_t* pSynth, const BYTE* pData, std::size_t nLength,
                      std::vector<BYTE>& sysx);
// Whether a built-in synth opened for live play found no audio output in this run.
bool IsBuiltInSynthSilent();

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

    // Further SoundFont files, each at a bank offset: MIDI bank nBank (chosen with controller 0)
    // plays the file's bank 0, and its bank n at nBank + n. A file already at nBank is unloaded
    // first. False, nothing loaded, when the synth was never opened or the file is missing or
    // no SoundFont. Called from the user-interface thread; FluidSynth's own lock orders it
    // against rendering.
    bool LoadBankFile(int nBank, const std::string& strPath);
    // Channels playing its presets choose again from the files that stay. Every voice still
    // sounding is cut, of whatever file: the font may go only when none holds its samples.
    void UnloadBankFile(int nBank);
    bool HasBankFile(int nBank) const;
    // The name of preset nPreset of the file at nBank; empty when there is none.
    std::string GetPresetName(int nBank, int nPreset) const;
    // The driver's Run and Stop: the span that TONVALE_SYNTH_CAPTURE writes to its file.
    void BeginCapture(LONGLONG llStart);
    void EndCapture(LONGLONG llEnd);
    // Null unless TONVALE_SYNTH_CAPTURE asked for the capture and the device is open.
    CSynthCapture* GetCapture() { return m_pCapture.get(); }

private:
    // Cuts every voice and waits until the synth has freed them; false when the audio output
    // did not render them to their end in time.
    bool EndAllVoices();

    bool m_bLiveOutput;
    std::string m_strSoundFont;
    bool m_bOpen = false;
    _fluid_hashtable_t* m_pSettings = nullptr;
    _fluid_synth_t* m_pSynth = nullptr;
    _fluid_audio_driver_t* m_pAudioDriver = nullptr;
    std::vector<BYTE> m_sysx;   // system exclusive gathered until its F7
    std::map<int, int> m_bankFiles;   // bank offset -> FluidSynth's id of the file loaded there
    std::unique_ptr<CSynthCapture> m_pCapture;
};
