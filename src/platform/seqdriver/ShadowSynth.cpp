#include "platform/seqdriver/ShadowSynth.h"

#include <fluidsynth.h>

#include "platform/base/MidiBytes.h"
#include "platform/seqdriver/GmSynth.h"

CShadowSynth::~CShadowSynth()
{
    if (m_pSynth)
        delete_fluid_synth(m_pSynth);
    if (m_pSettings)
        delete_fluid_settings(m_pSettings);
}

bool CShadowSynth::Make(const std::string& strSoundFont)
{
    // The channels choose at their first program change or reset, not now: the synth's worker
    // reads the first presets' samples meanwhile.
    return MakeFluidSynth(strSoundFont, CGmSynth::kSampleRate, kMidiChannelCount, false, m_pSettings, m_pSynth);
}

std::optional<CShadowSynth::CPreset> CShadowSynth::Take(const BYTE* pData, std::size_t nLength)
{
    if (!m_pSynth || nLength == 0)
        return std::nullopt;
    const bool bProgram = m_sysx.empty() && MidiKindOf(pData[0]) == kMidiProgram && nLength > 1;
    ApplyMidiToFluid(m_pSynth, pData, nLength, m_sysx);
    PinTheChannelsPresets(m_pSynth);
    fluid_preset_t* pPreset = bProgram ? fluid_synth_get_channel_preset(m_pSynth, MidiChannelOf(pData[0])) : nullptr;
    if (!pPreset)
        return std::nullopt;
    fluid_sfont_t* pFont = fluid_preset_get_sfont(pPreset);
    return CPreset{fluid_sfont_get_name(pFont), fluid_synth_get_bank_offset(m_pSynth, fluid_sfont_get_id(pFont)),
                   fluid_preset_get_banknum(pPreset), fluid_preset_get_num(pPreset)};
}

void CShadowSynth::Reset()
{
    m_sysx.clear();
    if (!m_pSynth)
        return;
    fluid_synth_system_reset(m_pSynth);
    PinTheChannelsPresets(m_pSynth);
}

void CShadowSynth::LoadBankFile(int nBank, const std::string& strPath)
{
    if (!m_pSynth)
        return;
    UnloadBankFile(nBank);
    const int nId = LoadFluidBankFile(m_pSynth, nBank, strPath);
    if (nId < 0)
        return;
    m_bankFiles[nBank] = nId;
    PinTheChannelsPresets(m_pSynth);
}

void CShadowSynth::UnloadBankFile(int nBank)
{
    const auto it = m_bankFiles.find(nBank);
    if (it == m_bankFiles.end())
        return;
    // No voice ever holds the shadow's samples, so the font goes at once; the channels choose
    // again from the files that stay, as the synth's do.
    PutFluidFontOutOfReach(m_pSynth, it->second);
    PinTheChannelsPresets(m_pSynth);
    fluid_synth_sfunload(m_pSynth, it->second, 0);
    m_bankFiles.erase(it);
}
