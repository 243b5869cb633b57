#pragma once
// The built-in synth as the SoundFont banks' only device: its name is the synth's output
// name, so the port of that name is matched to it; a bank's file loads at that bank's offset.
// The synth is shared with playback: opening the device makes the synth (its output opens as
// playback opens it anyway), and closing the device leaves the output to the driver.
// Thread: user-interface thread.
// Ownership: the synth belongs to the driver and outlives this object.
#include "plugins/SoundFontBanks.h"

class CGmSynth;

class CGmSynthSoundFonts final : public ISoundFontDevices
{
public:
    explicit CGmSynthSoundFonts(CGmSynth* pSynth) : m_pSynth(pSynth) {}

    int GetDeviceCount() override { return m_pSynth ? 1 : 0; }
    CString GetDeviceName(int nDevice) override;
    BOOL OpenDevice(int nDevice) override;
    void CloseDevice(int) override {}
    BOOL QueryBank(int nDevice, int nBank) override;
    // Emulation modes belong to hardware cards; the value is handed over and kept.
    void SetSynthEmulation(int, int nMode) override { m_nEmulation = nMode; }
    int LoadBank(int nDevice, int nBank, const char* pszPath) override;
    void UnloadBank(int nDevice, int nBank) override;
    CString GetPresetName(int nDevice, int nBank, int nPreset) override;

private:
    CGmSynth* m_pSynth;
    int m_nEmulation = 0;
};
