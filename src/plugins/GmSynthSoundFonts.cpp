/*
 * Passes SoundFont bank calls on to the built-in synth as device 0, and answers with an empty
 * text, FALSE or an error code when there is no synth or another device is named.
 */
#include "plugins/GmSynthSoundFonts.h"


#include "platform/seqdriver/GmSynth.h"


CString CGmSynthSoundFonts::GetDeviceName(int nDevice)
{
    return m_pSynth && nDevice == 0 ? CString(m_pSynth->GetOutputName(0).c_str()) : CString();
}

BOOL CGmSynthSoundFonts::OpenDevice(int nDevice)
{
    return m_pSynth && nDevice == 0 && m_pSynth->OpenOutput(0);
}

BOOL CGmSynthSoundFonts::QueryBank(int nDevice, int nBank)
{
    return m_pSynth && nDevice == 0 && m_pSynth->HasBankFile(nBank);
}

int CGmSynthSoundFonts::LoadBank(int nDevice, int nBank, const char* pszPath)
{
    if (!m_pSynth || nDevice != 0)
        return kSoundFontInvalidDevice;
    // Bank 0 is refused, so a file can only load at 1 to 127. The device is checked first, so a
    // call wrong in both reports the device.
    if (nBank < 1 || nBank > 127)
        return kSoundFontInvalidBank;
    // A missing or unreadable file and one that is no SoundFont both count as a bad path.
    return m_pSynth->LoadBankFile(nBank, pszPath) ? 0 : kSoundFontInvalidPath;
}

void CGmSynthSoundFonts::UnloadBank(int nDevice, int nBank)
{
    if (m_pSynth && nDevice == 0)
        m_pSynth->UnloadBankFile(nBank);
}

CString CGmSynthSoundFonts::GetPresetName(int nDevice, int nBank, int nPreset)
{
    return m_pSynth && nDevice == 0 ? CString(m_pSynth->GetPresetName(nBank, nPreset).c_str()) : CString();
}
