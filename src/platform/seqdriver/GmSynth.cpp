#include "platform/seqdriver/GmSynth.h"

#include <fluidsynth.h>
#include <samplerate.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

#include "platform/base/MidiBytes.h"
#include "platform/base/ProgramLog.h"
#include "platform/seqdriver/AlsaMidi.h"
#include "platform/seqdriver/ShadowSynth.h"
#include "platform/seqdriver/SynthCapture.h"

namespace
{
// FluidSynth logs from whichever thread calls it, the audio device's too (a preset chosen or
// let go there), so its lines are handed over without waiting for standard error.
void LogFluidMessage(int, const char* pszMessage, void*)
{
    char szLine[512];
    std::snprintf(szLine, sizeof szLine, "FluidSynth: %s", pszMessage);
    ProgramLogWithoutWaiting(szLine);
}

// FluidSynth reports every audio back end it tries and fails; on machines without audio that
// is expected and the device goes on silently, so all it says goes to the program's log.
void QuietFluidLog()
{
    static const bool bDone = [] {
        RouteAlsaMessagesToLog();
        for (int nLevel : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(nLevel, &LogFluidMessage, nullptr);
        return true;
    }();
    (void)bDone;
}

std::atomic<bool> g_bSilent{false};

// Microseconds of the steady clock, on which the device's buffers and the queued messages meet.
LONGLONG SteadyMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A bank offset beyond every MIDI bank: no program change reaches a font moved there.
constexpr int kBankOutOfReach = 1 << 20;

// The device id that GS sound modules answer to unless set otherwise, and that GS messages
// address: a GS reset or drum part sent to it takes effect, as one sent to every device (0x7F).
constexpr int kGsDeviceId = 0x10;

// Keeps the samples of preset nProgram of bank nBank of font nFont (the file's own numbers) in
// memory while the synth lives (see PinTheChannelsPresets).
void PinPreset(fluid_synth_t* pSynth, int nFont, int nBank, int nProgram)
{
    fluid_synth_pin_preset(pSynth, nFont, fluid_synth_get_bank_offset(pSynth, nFont) + nBank, nProgram);
}

// Pins the preset that the shadow chose, as the synth's channel is about to choose it, in the
// font of the same file at the same bank offset; the fonts are searched from the last loaded, as
// FluidSynth searches them. The shadow has read its samples, so this reads no more than the
// file's header.
void PinTheShadowsChoice(fluid_synth_t* pSynth, const CShadowSynth::CPreset& preset)
{
    for (int nIndex = 0, nCount = fluid_synth_sfcount(pSynth); nIndex < nCount; ++nIndex) {
        fluid_sfont_t* pFont = fluid_synth_get_sfont(pSynth, nIndex);
        const int nFont = fluid_sfont_get_id(pFont);
        if (preset.strFont == fluid_sfont_get_name(pFont) && fluid_synth_get_bank_offset(pSynth, nFont) == preset.nBankOffset) {
            PinPreset(pSynth, nFont, preset.nBank, preset.nProgram);
            return;
        }
    }
}

// Whether a short message chooses a preset, or the bank of the next one.
bool ChoosesAPreset(const BYTE* pData, std::size_t nLength)
{
    return (MidiKindOf(pData[0]) == kMidiProgram && nLength > 1)
        || (MidiKindOf(pData[0]) == kMidiController && nLength > 2
            && (pData[1] == kCtrlBankMsb || pData[1] == kCtrlBankLsb));
}

// Said once per run: every later open would fail the same way. The user hears of it from the
// program's own status line (IsBuiltInSynthSilent), not from here.
void ReportNoAudioOutput()
{
    if (!g_bSilent.exchange(true))
        ProgramLog("the General MIDI synth found no audio device to play through; it stays silent");
}
}

bool IsBuiltInSynthSilent()
{
    return g_bSilent;
}

bool MakeFluidSynth(const std::string& strSoundFont, double dSampleRate, int nChannels, bool bChooseNow,
                    _fluid_hashtable_t*& pSettings, _fluid_synth_t*& pSynth)
{
    QuietFluidLog();
    if (access(strSoundFont.c_str(), R_OK) != 0)
        return false;
    pSettings = new_fluid_settings();
    fluid_settings_setnum(pSettings, "synth.sample-rate", dSampleRate);
    fluid_settings_setint(pSettings, "synth.midi-channels", nChannels);
    // Samples load when a preset is first chosen, not all 140 MB of the font at open.
    fluid_settings_setint(pSettings, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(pSettings, "synth.device-id", kGsDeviceId);
    pSynth = new_fluid_synth(pSettings);
    if (!pSynth || fluid_synth_sfload(pSynth, strSoundFont.c_str(), bChooseNow) == FLUID_FAILED) {
        if (pSynth)
            delete_fluid_synth(pSynth);
        delete_fluid_settings(pSettings);
        pSynth = nullptr;
        pSettings = nullptr;
        return false;
    }
    return true;
}

void PinTheChannelsPresets(_fluid_synth_t* pSynth)
{
    for (int nChannel = 0; nChannel < fluid_synth_count_midi_channels(pSynth); ++nChannel)
        if (fluid_preset_t* pPreset = fluid_synth_get_channel_preset(pSynth, nChannel))
            PinPreset(pSynth, fluid_sfont_get_id(fluid_preset_get_sfont(pPreset)), fluid_preset_get_banknum(pPreset),
                      fluid_preset_get_num(pPreset));
}

int LoadFluidBankFile(_fluid_synth_t* pSynth, int nBank, const std::string& strPath)
{
    // The channels choose again only once the font is at its offset: chosen at once, every
    // channel on a bank the file has at offset 0 would take the file's preset.
    const int nId = fluid_synth_sfload(pSynth, strPath.c_str(), 0);
    if (nId == FLUID_FAILED)
        return -1;
    fluid_synth_set_bank_offset(pSynth, nId, nBank);
    fluid_synth_program_reset(pSynth);
    return nId;
}

void PutFluidFontOutOfReach(_fluid_synth_t* pSynth, int nId)
{
    fluid_synth_set_bank_offset(pSynth, nId, kBankOutOfReach);
    fluid_synth_program_reset(pSynth);
}

void ApplyMidiToFluid(_fluid_synth_t* pSynth, const BYTE* pData, std::size_t nLength,
                      std::vector<BYTE>& sysx)
{
    if (nLength == 0)
        return;
    if (pData[0] == 0xF0 || !sysx.empty()) {
        // FluidSynth takes whole messages without their F0 and F7; pieces are gathered first.
        sysx.insert(sysx.end(), pData, pData + nLength);
        if (sysx.back() != 0xF7)
            return;
        if (sysx.size() >= 2 && sysx.front() == 0xF0)
            fluid_synth_sysex(pSynth, reinterpret_cast<const char*>(sysx.data() + 1),
                              static_cast<int>(sysx.size() - 2), nullptr, nullptr, nullptr, 0);
        sysx.clear();
        return;
    }
    const int nChannel = MidiChannelOf(pData[0]);
    const int d1 = nLength > 1 ? pData[1] : 0;
    const int d2 = nLength > 2 ? pData[2] : 0;
    switch (MidiKindOf(pData[0])) {
    case kMidiNoteOff: fluid_synth_noteoff(pSynth, nChannel, d1); break;
    case kMidiNoteOn:
        if (d2 == 0)
            fluid_synth_noteoff(pSynth, nChannel, d1);
        else
            fluid_synth_noteon(pSynth, nChannel, d1, d2);
        break;
    case kMidiKeyAftertouch: fluid_synth_key_pressure(pSynth, nChannel, d1, d2); break;
    case kMidiController: fluid_synth_cc(pSynth, nChannel, d1, d2); break;
    case kMidiProgram: fluid_synth_program_change(pSynth, nChannel, d1); break;
    case kMidiChannelAftertouch: fluid_synth_channel_pressure(pSynth, nChannel, d1); break;
    case kMidiWheel: fluid_synth_pitch_bend(pSynth, nChannel, d1 | (d2 << 7)); break;
    default: break;   // clock, start, stop and the like mean nothing to a synth
    }
}

CGmSynth::CGmSynth(bool bLiveOutput, std::string strSoundFont)
    : m_bLiveOutput(bLiveOutput), m_strSoundFont(std::move(strSoundFont)),
      m_live(2 * kLiveChunk, 0.0f), m_resampled(2 * kLiveChunk, 0.0f)
{
}

void CGmSynth::CResamplerDeleter::operator()(SRC_STATE_tag* pState) const
{
    src_delete(pState);
}

CGmSynth::~CGmSynth()
{
    WaitForSynth();
    CloseOutput(0);
    if (m_loader.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_synthMutex);
            m_bLoaderStop = true;
        }
        m_loaderWake.notify_one();
        m_loader.join();
    }
    if (m_pSynth)
        delete_fluid_synth(m_pSynth);
    if (m_pSettings)
        delete_fluid_settings(m_pSettings);
}

void CGmSynth::WaitForSynth() const
{
    const std::lock_guard<std::mutex> lock(m_makerMutex);
    if (m_maker.joinable())
        m_maker.join();
}

const char* CGmSynth::DefaultSoundFont()
{
    return "/usr/share/sounds/sf2/FluidR3_GM.sf2";
}

int CGmSynth::GetOutputCount() const
{
    return 1;
}

std::string CGmSynth::GetOutputName(int) const
{
    return "General MIDI Synth";
}

WORD CGmSynth::GetOutputTechnology(int) const
{
    return kTechSoftwareSynth;
}

bool CGmSynth::OpenOutput(int)
{
    if (m_bOpen)
        return true;
    WaitForSynth();
    if (!m_pSynth) {
        if (m_bMakeFailed || access(m_strSoundFont.c_str(), R_OK) != 0)
            return false;
        m_bReady = false;   // no worker runs yet: nothing else reads it
        const std::lock_guard<std::mutex> lock(m_makerMutex);
        // The capture is asked for as the device opens, not whenever the worker gets to it.
        m_maker = std::thread(&CGmSynth::MakeSynth, this, CSynthCapture::PathFromEnvironment());
    } else {
        const std::lock_guard<std::mutex> lock(m_synthMutex);
        m_bSounding = true;
    }
    m_bOpen = true;
    return true;
}

void CGmSynth::MakeSynth(const std::string& strCapturePath)
{
    // The loader makes the shadow meanwhile, which reads the font's preset tree as well (and no
    // samples: FluidSynth's cache of them is safe for one thread at a time only).
    if (m_bLiveOutput) {
        m_bLoaderBusy = true;   // no other thread reads it before the hand-over
        m_loader = std::thread(&CGmSynth::RunLoader, this);
    }
    _fluid_hashtable_t* pSettings = nullptr;
    _fluid_synth_t* pSynth = nullptr;
    const bool bMade = MakeFluidSynth(m_strSoundFont, kSampleRate, kMidiChannelCount, true, pSettings, pSynth);
    // Until m_bReady is set only this thread touches the synth's fields.
    m_pSettings = pSettings;
    m_pSynth = pSynth;
    if (bMade) {
        PinTheChannelsPresets(m_pSynth);
        m_pCapture = CSynthCapture::Make(strCapturePath, m_strSoundFont);
    }
    const std::lock_guard<std::mutex> lock(m_readyMutex);
    if (bMade) {
        const std::lock_guard<std::mutex> synth(m_synthMutex);
        const LONGLONG llNow = SteadyMicros();
        for (const CEarlyMessage& message : m_early)
            Play(message.bytes.data(), message.bytes.size(), message.llDue, llNow);
        m_bSounding = true;   // only an open starts the worker; a close waits for it
    }
    m_bMakeFailed = !bMade;
    m_early.clear();
    m_bReady = true;
}

void CGmSynth::CloseOutput(int)
{
    if (!m_bOpen)
        return;
    WaitForSynth();
    {
        std::unique_lock<std::mutex> lock(m_synthMutex);
        WaitForLoaderIdleLocked(lock);
        m_bSounding = false;
        m_nQueued = 0;
        m_sysx.clear();
        m_waiting.clear();
        m_bAllWait = false;
        m_shadowWork.clear();
        m_bSendingSysx = false;
        m_channelLoads.fill(0);
        if (m_pSynth) {
            fluid_synth_system_reset(m_pSynth);
            PinTheChannelsPresets(m_pSynth);
        }
        if (m_pShadow)
            m_pShadow->Reset();
        m_loaderDone.notify_all();
    }
    if (m_pCapture)
        m_pCapture->Reset();
    m_bOpen = false;
}

bool CGmSynth::Send(int, const BYTE* pData, std::size_t nLength, LONGLONG llDue, LONGLONG llNow)
{
    if (!m_bOpen || nLength == 0)
        return false;
    const std::lock_guard<std::mutex> lock(m_readyMutex);
    if (!m_bReady) {
        m_early.push_back({std::vector<BYTE>(pData, pData + nLength), llDue});
        return true;
    }
    if (m_bMakeFailed)
        return false;
    // The driver's clock may be the audio engine's: the due time moves to the steady clock by
    // how far it lies from the driver's now.
    const LONGLONG llSteadyDue = SteadyMicros() + (llDue - llNow);
    const std::lock_guard<std::mutex> synth(m_synthMutex);
    Play(pData, nLength, llDue, llSteadyDue);
    return true;
}

void CGmSynth::Play(const BYTE* pData, std::size_t nLength, LONGLONG llDue, LONGLONG llSteadyDue)
{
    // The shadow takes the choices, and what sets their rules, in the order sent, whatever waits
    // on the channels.
    const bool bSystemExclusive = pData[0] == 0xF0 || m_bSendingSysx;
    if (bSystemExclusive)
        m_bSendingSysx = pData[nLength - 1] != 0xF7;
    if (m_bLiveOutput && (bSystemExclusive || ChoosesAPreset(pData, nLength))) {
        const bool bProgram = !bSystemExclusive && MidiKindOf(pData[0]) == kMidiProgram;
        m_shadowWork.push_back({std::vector<BYTE>(pData, pData + nLength), bProgram ? MidiChannelOf(pData[0]) : -1});
        if (bProgram)
            ++m_channelLoads[MidiChannelOf(pData[0])];
        m_loaderWake.notify_one();
    }
    Route(pData, nLength, llSteadyDue);
    if (m_pCapture)
        m_pCapture->Send(pData, nLength, llDue);
}

bool CGmSynth::IsShortLocked(const BYTE* pData, std::size_t nLength) const
{
    return nLength <= 3 && pData[0] != 0xF0 && m_sysx.empty();
}

void CGmSynth::Route(const BYTE* pData, std::size_t nLength, LONGLONG llSteadyDue)
{
    const bool bShort = IsShortLocked(pData, nLength);
    const bool bChannelWaits = bShort && pData[0] >= 0x80 && pData[0] < 0xF0 && m_channelLoads[MidiChannelOf(pData[0])] > 0;
    const bool bQueued = m_nDeviceRate > 0 && bShort && m_nQueued < kQueueCapacity;
    // A program change waits for its preset, and its channel's later messages behind it; what
    // must reach the synth at once would wait for FluidSynth, so it waits behind every load,
    // and all that comes after it behind it.
    if (m_bAllWait || bChannelWaits || (!bQueued && IsFluidSynthTakenLocked())) {
        m_bAllWait = m_bAllWait || !bChannelWaits;
        m_waiting.push_back({std::vector<BYTE>(pData, pData + nLength), llSteadyDue});
        return;
    }
    if (bQueued) {
        CQueuedMessage& message = m_queue[(m_nQueueFirst + m_nQueued++) % kQueueCapacity];
        message.llSteadyDue = llSteadyDue;
        message.nLength = static_cast<BYTE>(nLength);
        std::copy_n(pData, nLength, message.bytes);
    } else {
        // What waits goes first, so that the order holds.
        ApplyQueuedMessages(std::numeric_limits<LONGLONG>::max());
        ApplyMidiToFluid(m_pSynth, pData, nLength, m_sysx);
        // A system exclusive reset makes every channel choose again; off-line the sender has
        // read a program change's preset as its channel chose it.
        if (!bShort || (!m_bLiveOutput && MidiKindOf(pData[0]) == kMidiProgram))
            PinTheChannelsPresets(m_pSynth);
    }
}

bool CGmSynth::IsFluidSynthTakenLocked() const
{
    return m_bFontLoading || m_bLoaderBusy || !m_shadowWork.empty();
}

void CGmSynth::ReleaseWaitingLocked()
{
    m_bAllWait = false;
    std::deque<CWaitingMessage> waiting;
    waiting.swap(m_waiting);
    for (const CWaitingMessage& message : waiting)
        Route(message.bytes.data(), message.bytes.size(), message.llSteadyDue);
}

void CGmSynth::RunLoader()
{
    auto pShadow = std::make_unique<CShadowSynth>();
    const bool bMade = pShadow->Make(m_strSoundFont);
    std::unique_lock<std::mutex> lock(m_synthMutex);
    if (bMade)
        m_pShadow = std::move(pShadow);
    m_bLoaderBusy = false;
    m_loaderDone.notify_all();
    for (;;) {
        m_loaderWake.wait(lock, [this] { return m_bLoaderStop || (!m_shadowWork.empty() && !m_bFontLoading); });
        if (m_bLoaderStop)
            return;
        const CShadowWork work = std::move(m_shadowWork.front());
        m_shadowWork.pop_front();
        m_bLoaderBusy = true;
        lock.unlock();
        // The disk is read here, under the shadow's lock only: the device applies the other
        // channels' messages meanwhile.
        const std::optional<CShadowSynth::CPreset> chosen =
            m_pShadow ? m_pShadow->Take(work.bytes.data(), work.bytes.size()) : std::nullopt;
        lock.lock();
        if (chosen) {
            m_bPinning = true;
            lock.unlock();
            PinTheShadowsChoice(m_pSynth, *chosen);
            lock.lock();
            m_bPinning = false;
        }
        m_bLoaderBusy = false;
        if (work.nLoadingChannel >= 0)
            --m_channelLoads[work.nLoadingChannel];
        ReleaseWaitingLocked();
        m_loaderDone.notify_all();
    }
}

void CGmSynth::WaitForLoaderIdleLocked(std::unique_lock<std::mutex>& lock)
{
    m_loaderDone.wait(lock, [this] { return !m_bLoaderBusy; });
}

void CGmSynth::WaitForPresets()
{
    WaitForSynth();
    std::unique_lock<std::mutex> lock(m_synthMutex);
    m_loaderDone.wait(lock, [this] { return !IsFluidSynthTakenLocked() && m_waiting.empty(); });
}

void CGmSynth::ApplyQueuedMessages(LONGLONG llSteady)
{
    for (; m_nQueued > 0 && m_queue[m_nQueueFirst].llSteadyDue <= llSteady; --m_nQueued) {
        const CQueuedMessage& message = m_queue[m_nQueueFirst];
        ApplyMidiToFluid(m_pSynth, message.bytes, message.nLength, m_sysx);
        m_nQueueFirst = (m_nQueueFirst + 1) % kQueueCapacity;
    }
}

bool CGmSynth::IsLive() const
{
    return m_bLiveOutput;
}

bool CGmSynth::IsWanted() const
{
    return m_bLiveOutput && m_bOpen;
}

void CGmSynth::SetDeviceRate(int nRate)
{
    if (!m_bLiveOutput)
        return;
    std::unique_lock<std::mutex> lock(m_synthMutex);
    WaitForLoaderIdleLocked(lock);
    // What waited for the device before is played now, late rather than lost.
    if (m_bSounding)
        ApplyQueuedMessages(std::numeric_limits<LONGLONG>::max());
    m_nDeviceRate = std::max(nRate, 0);
    if (nRate <= 0) {
        ReportNoAudioOutput();
        return;
    }
    m_nLiveRead = kLiveChunk;
    m_dDeviceRatio = static_cast<double>(nRate) / kSampleRate;
    m_pResampler.reset();
    int nError = 0;
    // Without a resampler (out of memory) the synth plays at its own rate, a little off pitch.
    if (nRate != kSampleRate)
        m_pResampler.reset(src_new(SRC_SINC_FASTEST, 2, &nError));
}

void CGmSynth::TryApplyQueuedMessages(LONGLONG llSteady)
{
    const std::unique_lock<std::mutex> lock(m_synthMutex, std::try_to_lock);
    if (lock.owns_lock() && !m_bFontLoading && !m_bPinning)
        ApplyQueuedMessages(llSteady);
}

void CGmSynth::RenderLiveChunk()
{
    fluid_synth_write_float(m_pSynth, kLiveChunk, m_live.data(), 0, 2, m_live.data(), 1, 2);
    m_nLiveRead = 0;
}

void CGmSynth::AddTo(float* pOut, int nChannels, int nFrames)
{
    const LONGLONG llBuffer = SteadyMicros();
    if (!m_bSounding || nChannels <= 0 || m_nDeviceRate <= 0)
        return;
    // Held only while a font is let go, every voice cut: the synth has nothing to add meanwhile.
    const std::unique_lock<std::mutex> render(m_renderMutex, std::try_to_lock);
    if (!render.owns_lock())
        return;
    // A message is heard one buffer after its due time, at its place in the buffer: the frame
    // nDone of this buffer plays what fell due (nFrames - nDone) frames before the buffer began.
    const double dMicrosPerFrame = 1e6 / m_nDeviceRate;
    const auto nStride = static_cast<std::size_t>(nChannels);
    // A single channel takes both sides at half, so that a centred note keeps its level.
    const float fSide = nChannels == 1 ? 0.5f : 1.0f;
    for (int nDone = 0; nDone < nFrames;) {
        if (m_nLiveRead == kLiveChunk) {
            TryApplyQueuedMessages(llBuffer + std::llround((nDone - nFrames) * dMicrosPerFrame));
            RenderLiveChunk();
        }
        const float* pFrom = m_live.data() + 2 * m_nLiveRead;
        int nMade = std::min(nFrames - nDone, kLiveChunk - m_nLiveRead);
        if (m_pResampler) {
            SRC_DATA data{};
            data.data_in = pFrom;
            data.input_frames = kLiveChunk - m_nLiveRead;
            data.data_out = m_resampled.data();
            data.output_frames = std::min(nFrames - nDone, kLiveChunk);
            data.src_ratio = m_dDeviceRatio;
            if (src_process(m_pResampler.get(), &data) != 0 || (data.input_frames_used == 0 && data.output_frames_gen == 0))
                return;
            m_nLiveRead += static_cast<int>(data.input_frames_used);
            pFrom = m_resampled.data();
            nMade = static_cast<int>(data.output_frames_gen);
        } else {
            m_nLiveRead += nMade;
        }
        float* pTo = pOut + static_cast<std::size_t>(nDone) * nStride;
        for (int i = 0; i < nMade; ++i, pTo += nStride) {
            pTo[0] += fSide * pFrom[2 * i];
            pTo[nChannels == 1 ? 0 : 1] += fSide * pFrom[2 * i + 1];
        }
        nDone += nMade;
    }
}

CSynthCapture* CGmSynth::GetCapture()
{
    WaitForSynth();
    return m_pCapture.get();
}

bool CGmSynth::Render(float* pLeft, float* pRight, int nFrames)
{
    WaitForSynth();
    if (!m_bOpen || !m_pSynth || m_bLiveOutput)
        return false;
    const std::lock_guard<std::mutex> lock(m_renderMutex);
    return fluid_synth_write_float(m_pSynth, nFrames, pLeft, 0, 1, pRight, 0, 1) == FLUID_OK;
}

void CGmSynth::BeginCapture(LONGLONG llStart)
{
    WaitForSynth();
    if (m_bOpen && m_pCapture)
        m_pCapture->Begin(llStart);
}

void CGmSynth::EndCapture(LONGLONG llEnd)
{
    WaitForSynth();
    if (m_pCapture)
        m_pCapture->End(llEnd);
}

bool CGmSynth::LoadBankFile(int nBank, const std::string& strPath)
{
    WaitForSynth();
    if (!m_pSynth || access(strPath.c_str(), R_OK) != 0)
        return false;
    UnloadBankFile(nBank);
    {
        // Set under m_synthMutex: the device has applied the messages it was applying, and takes
        // no more until the font is there; nor does the loader.
        std::unique_lock<std::mutex> lock(m_synthMutex);
        WaitForLoaderIdleLocked(lock);
        m_bFontLoading = true;
    }
    // The shadow's channels choose again first, so that the synth's find the samples read.
    if (m_pShadow)
        m_pShadow->LoadBankFile(nBank, strPath);
    // FluidSynth renders on while the font is read, but holds its own lock for the whole load.
    const int nId = LoadFluidBankFile(m_pSynth, nBank, strPath);
    if (nId >= 0)
        PinTheChannelsPresets(m_pSynth);
    {
        const std::lock_guard<std::mutex> lock(m_synthMutex);
        m_bFontLoading = false;
        ReleaseWaitingLocked();
        m_loaderDone.notify_all();
    }
    m_loaderWake.notify_one();
    if (nId < 0)
        return false;
    m_bankFiles[nBank] = nId;
    // The capture plays what the synth plays, with the same fonts.
    if (m_pCapture)
        m_pCapture->LoadBankFile(nBank, strPath);
    return true;
}

void CGmSynth::UnloadBankFile(int nBank)
{
    WaitForSynth();
    const auto it = m_bankFiles.find(nBank);
    if (it == m_bankFiles.end())
        return;
    // Until the font has gone no message may start a voice, nor another thread render.
    std::unique_lock<std::mutex> messages(m_synthMutex);
    WaitForLoaderIdleLocked(messages);
    const std::lock_guard<std::mutex> render(m_renderMutex);
    // FluidSynth frees a font at once only when no voice holds its samples; otherwise it hands
    // the font to a thread of its own that frees it later, unsynchronised with the synth's
    // voices, which may still be releasing a sample of it. So no voice may hold the font when it
    // goes: it is moved out of every bank's reach, the channels choose again, and the voices end.
    // The shadow's channels choose again first, so that the synth's find the samples read.
    if (m_pShadow)
        m_pShadow->UnloadBankFile(nBank);
    PutFluidFontOutOfReach(m_pSynth, it->second);
    PinTheChannelsPresets(m_pSynth);
    if (m_pCapture)
        m_pCapture->UnloadBankFile(nBank);
    // A font whose voices did not end in time stays loaded, unreachable, until the synth goes.
    if (EndAllVoices())
        fluid_synth_sfunload(m_pSynth, it->second, 1);
    m_bankFiles.erase(it);
}

bool CGmSynth::EndAllVoices()
{
    fluid_synth_all_sounds_off(m_pSynth, -1);
    // A voice is freed only after a rendered block has ended it. The blocks are rendered here,
    // unheard: the device leaves the synth out while m_renderMutex is held.
    constexpr int kBlockFrames = 64;
    constexpr int kTries = 500;
    float left[kBlockFrames], right[kBlockFrames];
    for (int nTry = 0; nTry < kTries; ++nTry) {
        if (fluid_synth_get_active_voice_count(m_pSynth) == 0)
            return true;
        fluid_synth_write_float(m_pSynth, kBlockFrames, left, 0, 1, right, 0, 1);
    }
    return false;
}

bool CGmSynth::HasBankFile(int nBank) const
{
    WaitForSynth();
    return m_bankFiles.contains(nBank);
}

std::string CGmSynth::GetPresetName(int nBank, int nPreset) const
{
    WaitForSynth();
    const auto it = m_bankFiles.find(nBank);
    fluid_sfont_t* pFont = it == m_bankFiles.end() ? nullptr : fluid_synth_get_sfont_by_id(m_pSynth, it->second);
    fluid_preset_t* pPreset = pFont ? fluid_sfont_get_preset(pFont, 0, nPreset) : nullptr;
    const char* pszName = pPreset ? fluid_preset_get_name(pPreset) : nullptr;
    return pszName ? pszName : "";
}
