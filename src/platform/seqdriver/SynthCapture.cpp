#include "platform/seqdriver/SynthCapture.h"

#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdlib>

#include "platform/base/MidiBytes.h"
#include "platform/base/ProgramLog.h"
#include "platform/seqdriver/GmSynth.h"

namespace
{
constexpr int kChannels = 2;
constexpr int kRenderFrames = 4096;   // one write to the file at most
// FluidSynth dithers its 16-bit output: silence is a sample or two of noise.
constexpr int kDitherLevel = 2;
// Long enough for the reverb and chorus to die away.
constexpr int kMaxDrainSeconds = 10;
}

std::string CSynthCapture::PathFromEnvironment()
{
    const char* pszPath = std::getenv("TONVALE_SYNTH_CAPTURE");
    return pszPath ? pszPath : "";
}

std::unique_ptr<CSynthCapture> CSynthCapture::Make(const std::string& strPath, const std::string& strSoundFont)
{
    if (strPath.empty())
        return nullptr;
    _fluid_hashtable_t* pSettings = nullptr;
    _fluid_synth_t* pSynth = nullptr;
    if (!MakeFluidSynth(strSoundFont, kSampleRate, kMidiChannelCount, true, pSettings, pSynth))
        return nullptr;
    return std::make_unique<CSynthCapture>(strPath, pSettings, pSynth);
}

CSynthCapture::CSynthCapture(std::string strPath, _fluid_hashtable_t* pSettings,
                             _fluid_synth_t* pSynth)
    : m_strPath(std::move(strPath)), m_pSettings(pSettings), m_pSynth(pSynth)
{
    m_worker = std::thread(&CSynthCapture::Work, this);
}

CSynthCapture::~CSynthCapture()
{
    Queue({EKind::Quit, 0, {}});
    m_worker.join();
    if (m_pFile)
        sf_close(m_pFile);
    delete_fluid_synth(m_pSynth);
    delete_fluid_settings(m_pSettings);
}

void CSynthCapture::Begin(LONGLONG llStart)
{
    Queue({EKind::Begin, llStart, {}});
}

void CSynthCapture::Send(const BYTE* pData, std::size_t nLength, LONGLONG llDue)
{
    Queue({EKind::Message, llDue, std::vector<BYTE>(pData, pData + nLength)});
}

void CSynthCapture::End(LONGLONG llEnd)
{
    Queue({EKind::End, llEnd, {}});
}

void CSynthCapture::LoadBankFile(int nBank, const std::string& strPath)
{
    Queue({EKind::LoadBank, nBank, std::vector<BYTE>(strPath.begin(), strPath.end())});
}

void CSynthCapture::UnloadBankFile(int nBank)
{
    Queue({EKind::UnloadBank, nBank, {}});
}

void CSynthCapture::Reset()
{
    Queue({EKind::Reset, 0, {}});
}

void CSynthCapture::Flush()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_items.empty() && !m_bBusy; });
}

void CSynthCapture::Queue(CItem item)
{
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(item));
    }
    m_wake.notify_one();
}

void CSynthCapture::Work()
{
    for (;;) {
        CItem item;
        {
            std::unique_lock lock(m_mutex);
            m_bBusy = false;
            if (m_items.empty())
                m_idle.notify_all();
            m_wake.wait(lock, [this] { return !m_items.empty(); });
            item = std::move(m_items.front());
            m_items.pop_front();
            m_bBusy = true;
        }
        switch (item.kind) {
        case EKind::Begin: {
            if (m_pFile)
                sf_close(m_pFile);
            StartFromSilence();
            SF_INFO info{};
            info.samplerate = kSampleRate;
            info.channels = kChannels;
            info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
            m_pFile = sf_open(m_strPath.c_str(), SFM_WRITE, &info);
            if (!m_pFile) {
                ProgramLog("the synth's capture file %s cannot be written: %s", m_strPath.c_str(),
                           sf_strerror(nullptr));
                break;
            }
            // The header follows every write, so the file is whole while it grows.
            sf_command(m_pFile, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
            m_llStart = item.llTime;
            m_llFrames = 0;
            break;
        }
        case EKind::Message:
            RenderUpTo(item.llTime);
            ApplyMidiToFluid(m_pSynth, item.bytes.data(), item.bytes.size(), m_sysx);
            break;
        case EKind::End:
            RenderUpTo(item.llTime);
            RenderRelease();
            if (m_pFile)
                sf_close(m_pFile);
            m_pFile = nullptr;
            break;
        case EKind::Reset:
            fluid_synth_system_reset(m_pSynth);
            m_sysx.clear();
            break;
        case EKind::LoadBank: {
            const int nBank = static_cast<int>(item.llTime);
            UnloadBank(nBank);
            const int nId = LoadFluidBankFile(m_pSynth, nBank, std::string(item.bytes.begin(), item.bytes.end()));
            if (nId >= 0)
                m_bankFiles[nBank] = nId;
            break;
        }
        case EKind::UnloadBank:
            UnloadBank(static_cast<int>(item.llTime));
            break;
        case EKind::Quit:
            return;
        }
    }
}

void CSynthCapture::UnloadBank(int nBank)
{
    const auto it = m_bankFiles.find(nBank);
    if (it == m_bankFiles.end())
        return;
    PutFluidFontOutOfReach(m_pSynth, it->second);
    m_bankFiles.erase(it);
}

void CSynthCapture::RenderUpTo(LONGLONG llTime)
{
    if (!m_pFile)
        return;
    // A message due before the samples already written (one sent while the timeline was
    // ahead of it) takes effect at the next sample.
    const LONGLONG llTarget = std::max<LONGLONG>(0, (llTime - m_llStart) * kSampleRate / 1000000);
    while (m_llFrames < llTarget)
        RenderFrames(static_cast<int>(std::min<LONGLONG>(kRenderFrames, llTarget - m_llFrames)));
}

void CSynthCapture::RenderRelease()
{
    if (!m_pFile)
        return;
    // Short steps, so that the file ends close to where the sound died away; the effects ring
    // on after the last voice, so silence is heard in the samples.
    constexpr int kStepFrames = kSampleRate / 100;
    for (int nFrames = 0; nFrames < kMaxReleaseSeconds * kSampleRate
                          && (m_nLastLoudest > kDitherLevel || fluid_synth_get_active_voice_count(m_pSynth) > 0);
         nFrames += kStepFrames)
        RenderFrames(kStepFrames);
}

void CSynthCapture::RenderFrames(int nFrames)
{
    short samples[kRenderFrames * kChannels];
    m_nLastLoudest = RenderBlock(samples, nFrames);
    sf_writef_short(m_pFile, samples, nFrames);
    m_llFrames += nFrames;
}

int CSynthCapture::RenderBlock(short* pSamples, int nFrames)
{
    fluid_synth_write_s16(m_pSynth, nFrames, pSamples, 0, kChannels, pSamples, 1, kChannels);
    int nLoudest = 0;
    for (int i = 0; i < nFrames * kChannels; ++i)
        nLoudest = std::max(nLoudest, std::abs(static_cast<int>(pSamples[i])));
    return nLoudest;
}

void CSynthCapture::StartFromSilence()
{
    // What still rings (a release cut off, a key played while stopped) belongs to no pass. The
    // voices stop at once; the effects have no reset of their own, so they are played out
    // unheard.
    fluid_synth_all_sounds_off(m_pSynth, -1);
    short samples[kRenderFrames * kChannels];
    for (int nFrames = 0; m_nLastLoudest > kDitherLevel && nFrames < kMaxDrainSeconds * kSampleRate;
         nFrames += kRenderFrames)
        m_nLastLoudest = RenderBlock(samples, kRenderFrames);
    m_nLastLoudest = 0;
}
