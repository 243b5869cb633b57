#include "platform/audioengine/AudStreamer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <samplerate.h>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/LiveSound.h"

namespace {

// The mix is made at most this far ahead of the clock.
constexpr int kQueueMsec = 1000;
// Frames mixed at a time: also how often a meter's level changes (about 20 ms).
constexpr int kMixBlock = 1024;

// The frames of one input captured at the device's rate, at dRatio (song frames per device
// frame) as the song's. Recording is kept at a good quality; it is done once, at the stop.
std::vector<float> ToSongRate(const std::vector<float>& captured, double dRatio)
{
    if (captured.empty())
        return {};
    std::vector<float> converted(static_cast<std::size_t>(std::ceil(captured.size() * dRatio)) + 16);
    SRC_DATA data{};
    data.data_in = captured.data();
    data.input_frames = static_cast<long>(captured.size());
    data.data_out = converted.data();
    data.output_frames = static_cast<long>(converted.size());
    data.src_ratio = dRatio;
    // A take the converter cannot take (out of memory) is kept as it was captured.
    if (src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1) != 0)
        return captured;
    converted.resize(static_cast<std::size_t>(data.output_frames_gen));
    return converted;
}

} // namespace

CAudStreamer& CAudStreamer::Get()
{
    static CAudStreamer streamer;
    return streamer;
}

CAudStreamer::~CAudStreamer()
{
    Stop();
}

LONGLONG CAudStreamer::CLoop::Advance(LONGLONG nPosition, LONGLONG nFrames) const
{
    const LONGLONG nEnd = nPosition + nFrames;
    if (!bOn || nThru <= nFrom || nPosition >= nThru || nEnd < nThru)
        return nEnd;
    return nFrom + (nEnd - nThru) % (nThru - nFrom);
}

namespace {

void PostLostNotice(const CString& strName)
{
    CString strText;
    strText.Format("Аудиоустройство%s%s%s остановлено; воспроизведение идёт без звука.",
                   strName.IsEmpty() ? "" : " «", static_cast<const char*>(strName), strName.IsEmpty() ? "" : "»");
    AudPostDeviceNotice(strText);
}

} // namespace

void CAudStreamer::SetLiveSound(ILiveSound* pSound)
{
    std::lock_guard live(m_live);
    m_pLiveSound = pSound;
}

void CAudStreamer::PrepareLiveSound(int nDeviceRate)
{
    const bool bHeard = m_pDevice->IsHardware();
    m_bLiveHeard = bHeard;
    std::lock_guard live(m_live);
    // Only a sound that is to be heard is told that nothing will hear it.
    if (m_pLiveSound && (bHeard || m_pLiveSound->IsWanted()))
        m_pLiveSound->SetDeviceRate(bHeard ? nDeviceRate : 0);
}

void CAudStreamer::AddLiveSound(float* pOut, int nOutputs, int nFrames)
{
    if (!m_bLiveHeard)
        return;
    std::lock_guard live(m_live);
    if (m_pLiveSound)
        m_pLiveSound->AddTo(pOut, nOutputs, nFrames);
}

void CAudStreamer::SetDevice(std::unique_ptr<CAudDevice> pDevice)
{
    Stop();
    m_pDevice = std::move(pDevice);
    m_pLostDevice.reset();
    m_bConfiguredDevice = false;
    m_bStandIn = false;
}

void CAudStreamer::FollowLostDevice()
{
    if (!IsRunning()) {
        FollowIdleDevice();
        return;
    }
    if (!m_pDevice)
        return;
    if (m_bStandIn) {
        TryLostDevice();
        return;
    }
    if (!m_pDevice->IsLost())
        return;
    PostLostNotice(m_pDevice->GetInfo().strOutputName);
    m_pDevice->Stop();
    m_pLostDevice = std::move(m_pDevice);
    m_lostTried = std::chrono::steady_clock::now();
    m_bStandIn = true;
    SwitchDevice(std::make_unique<CAudNullDevice>(true, nullptr, m_nOutputs), m_nDeviceRate);
}

void CAudStreamer::TryLostDevice()
{
    const auto now = std::chrono::steady_clock::now();
    if (!m_pLostDevice || now - m_lostTried < std::chrono::milliseconds(kLostDeviceRetryMsec))
        return;
    m_lostTried = now;
    // A device whose audio system is still gone names no rate.
    const int nRate = m_pLostDevice->GetSupportedRate(GetSampleRate());
    if (nRate <= 0)
        return;
    // The stand-in stops calling in before the streamer's device state is made again for the
    // device tried; SwitchDevice stops only the device it holds.
    m_pDevice->Stop();
    std::unique_ptr<CAudDevice> pStandIn = std::move(m_pDevice);
    if (SwitchDevice(std::move(m_pLostDevice), nRate)) {
        m_bStandIn = false;
        AudPostDeviceBack();
        return;
    }
    // It answered but would not start: the stand-in plays on, and it is tried again later.
    m_pDevice->Stop();
    m_pLostDevice = std::move(m_pDevice);
    SwitchDevice(std::move(pStandIn), m_nDeviceRate);
}

void CAudStreamer::FollowIdleDevice()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_pLostDevice) {
        if (now - m_lostTried < std::chrono::milliseconds(kLostDeviceRetryMsec))
            return;
        m_lostTried = now;
        // A device whose audio system is still gone names no rate.
        if (m_pLostDevice->GetSupportedRate(CAudDocument::kDefaultSampleRate) <= 0)
            return;
        m_pDevice = std::move(m_pLostDevice);
        m_bStandIn = false;
        AudPostDeviceBack();
    }
    bool bWanted = false;
    {
        std::lock_guard live(m_live);
        bWanted = m_pLiveSound && m_pLiveSound->IsWanted();
    }
    if (m_bIdle) {
        if (m_pDevice->IsLost()) {
            PostLostNotice(m_pDevice->GetInfo().strOutputName);
            StandInForLostDevice();
            return;
        }
        // Another back-end chosen: the sound follows it (MakeDevice makes the new device).
        const bool bChosenAnew = m_bConfiguredDevice && m_strDeviceBackend != AudGetBackend();
        if (bWanted && !bChosenAnew)
            return;
        m_pDevice->Stop();
        m_bIdle = false;
    }
    if (!bWanted)
        return;
    MakeDevice(false);
    // Without real audio output there is nothing to run the device for.
    if (!m_pDevice->IsHardware()) {
        PrepareLiveSound(0);
        return;
    }
    if (StartIdleDevice())
        m_bIdle = true;
    else
        StandInForLostDevice();
}

bool CAudStreamer::StartIdleDevice()
{
    int nRate = 0;
    {
        std::lock_guard io(m_io);
        nRate = m_nRate > 0 ? m_nRate : CAudDocument::kDefaultSampleRate;
    }
    SetChannels(m_pDevice->GetInfo());
    const auto start = [this](int nDeviceRate) {
        PrepareLiveSound(nDeviceRate);
        return nDeviceRate > 0 &&
               m_pDevice->Start(nDeviceRate, std::max(1, nDeviceRate * AudGetPlaybackLatencyMsec() / 1000), this);
    };
    if (start(nRate))
        return true;
    const int nSupported = m_pDevice->GetSupportedRate(nRate);
    return nSupported != nRate && start(nSupported);
}

void CAudStreamer::StandInForLostDevice()
{
    m_pDevice->Stop();
    m_bIdle = false;
    const int nOutputs = m_pDevice->GetInfo().nOutputs;
    m_pLostDevice = std::move(m_pDevice);
    m_pDevice = std::make_unique<CAudNullDevice>(true, nullptr, std::max(1, nOutputs));
    m_bStandIn = true;
    m_lostTried = std::chrono::steady_clock::now();
}

bool CAudStreamer::SwitchDevice(std::unique_ptr<CAudDevice> pDevice, int nDeviceRate)
{
    if (m_pDevice)
        m_pDevice->Stop();
    m_pDevice = std::move(pDevice);
    SetChannels(m_pDevice->GetInfo());
    Pump();
    return StartDevice(nDeviceRate);
}

void CAudStreamer::MakeDevice(bool bStarting)
{
    // A configured device gives way when another back-end was chosen since it was made or when
    // it stands in for a chosen device that was gone (which may be back), and the stand-in for
    // a lost one to the configured device again.
    // The devices that give way go only once the new one is made: on JACK the program's ports,
    // and the connections made to them, stay for a device made in place of another.
    std::unique_ptr<CAudDevice> pGivingWay;
    if (m_pDevice && (m_bStandIn || (m_bConfiguredDevice && (m_strDeviceBackend != AudGetBackend() ||
                                                             (bStarting && m_pDevice->GetInfo().bInPlaceOfChosen)))))
        pGivingWay = std::move(m_pDevice);
    const std::unique_ptr<CAudDevice> pLost = std::move(m_pLostDevice);
    m_bStandIn = false;
    if (m_pDevice)
        return;
    m_strDeviceBackend = AudGetBackend();
    m_pDevice = AudCreateDevice();
    m_bConfiguredDevice = true;
}

void CAudStreamer::CResamplerDeleter::operator()(SRC_STATE_tag* pState) const
{
    src_delete(pState);
}

void CAudStreamer::Start(CAudDocument* pDoc, LONGLONG nPosition, CAudTimeAdvise* pAdvise,
                         CAudTimeMaster* pLeader, bool bScrub)
{
    Stop();
    const int nRate = pDoc ? pDoc->GetSampleRate() : CAudDocument::kDefaultSampleRate;
    {
        std::lock_guard pump(m_pump);
        m_pMixer = pDoc ? std::make_unique<CAudMixer>(*pDoc) : nullptr;
        m_pDoc = pDoc;
        m_nMixPosition = nPosition;
        m_nScrubEnd = nPosition + nRate / kScrubStretchDivisor;
        m_takes.clear();
        std::lock_guard io(m_io);
        m_nRate = nRate;
        m_inputMeters.clear();
        m_monitorRoutes.clear();
        m_nPosition = nPosition;
        m_nSkipped = 0;
        m_nDeviceDropouts = 0;
        m_pAdvise = pAdvise;
        m_bCaptureBegun = false;
        m_capture.clear();
        m_takeStarts.clear();
        m_bRunning = true;
        m_bScrub = bScrub;
        m_bPumpedSinceStart = false;
    }
    // A leader without a rate cannot be followed. Its clock counts from here.
    if (pLeader && pLeader->GetClocksPerSec() > 0) {
        m_pLeader = pLeader;
        m_dFramesPerClock = static_cast<double>(nRate) / pLeader->GetClocksPerSec();
        m_dwLeaderClock = pLeader->GetClockCount();
        m_nLeaderClocks = 0;
    }
    MakeDevice(true);
    // The device's channels are known before it calls, and stay while it runs; the first
    // second is mixed for its outputs before it asks for it.
    SetChannels(m_pDevice->GetInfo());
    Pump();
    // A sound server that runs at another rate than the song's is played at its own.
    bool bStarted = StartDevice(nRate);
    if (!bStarted) {
        const int nSupported = m_pDevice->GetSupportedRate(nRate);
        bStarted = nSupported > 0 && nSupported != nRate && StartDevice(nSupported);
    }
    if (!bStarted) {
        const CString strName = m_pDevice->GetInfo().strOutputName;
        CString strText;
        strText.Format("Не удалось открыть аудиоустройство%s%s%s с частотой %d Гц; воспроизведение идёт без звука.",
                       strName.IsEmpty() ? "" : " «", static_cast<const char*>(strName),
                       strName.IsEmpty() ? "" : "»", nRate);
        AudSetLastError(AUD_ERR_DEVICE, 0, E_FAIL, strText);
        // Looked for again while this plays and after (FollowLostDevice), until it answers.
        StandInForLostDevice();
        SetChannels(m_pDevice->GetInfo());
        Pump();
        StartDevice(nRate);
    }
    const int nFrames = m_pDevice->GetBufferFrames();
    const int nDeviceRate = m_nDeviceRate;
    m_nBufferMsec = static_cast<int>((static_cast<LONGLONG>(nFrames) * 1000 + nDeviceRate - 1) / nDeviceRate);
}

bool CAudStreamer::StartDevice(int nDeviceRate)
{
    {
        std::lock_guard io(m_io);
        m_nDeviceRate = nDeviceRate;
    }
    m_pFollower.reset();
    m_pResampler.reset();
    m_nDeviceFrames = 0;
    if (m_pLeader || nDeviceRate != m_nRate) {
        int nError = 0;
        m_pResampler.reset(src_new(SRC_SINC_FASTEST, m_nOutputs, &nError));
        // Without a resampler (out of memory) the mix plays frame for frame.
        if (m_pResampler)
            m_pFollower = std::make_unique<CAudClockFollower>(m_nRate, nDeviceRate);
    }
    PrepareLiveSound(nDeviceRate);
    // Buffers of the playback device's mixing latency, as the audio options set it.
    return m_pDevice->Start(nDeviceRate, std::max(1, nDeviceRate * AudGetPlaybackLatencyMsec() / 1000), this);
}

void CAudStreamer::SetChannels(const CAudDeviceInfo& info)
{
    std::lock_guard pump(m_pump);
    std::lock_guard io(m_io);
    m_nInputs = info.nInputs;
    m_capture.clear();
    m_monitorRoutes.clear();
    m_nOutputs = std::max(1, info.nOutputs);
    m_queue.assign(static_cast<std::size_t>(m_nRate) * kQueueMsec / 1000 * m_nOutputs, 0.0f);
    m_nQueueRead = 0;
    m_nQueued = 0;
    m_meteredBlocks.clear();
    m_nMixPosition = m_nPosition;
}

CAudDeviceInfo CAudStreamer::GetDeviceInfo()
{
    if (!IsRunning())
        MakeDevice(false);
    return m_pDevice->GetInfo();
}

int CAudStreamer::GetMsecPerBuffer() const
{
    return IsRunning() && m_nBufferMsec > 0 ? m_nBufferMsec : AudGetPlaybackLatencyMsec();
}

void CAudStreamer::Stop()
{
    if (m_pDevice)
        m_pDevice->Stop();
    m_bIdle = false;
    std::lock_guard pump(m_pump);
    std::lock_guard io(m_io);
    CountDeviceDropoutsLocked();
    m_pMixer.reset();
    m_pDoc = nullptr;
    m_bRunning = false;
    m_bScrub = false;
    m_pLeader = nullptr;
    m_pFollower.reset();
    m_pResampler.reset();
    m_nJumped = 0;
    m_pAdvise = nullptr;
    m_nQueued = 0;
    m_meteredBlocks.clear();
    m_inputMeters.clear();
    m_monitorRoutes.clear();
    m_fMixLoad = 0.0f;
    m_fStreamLoad = 0.0f;
}

bool CAudStreamer::IsRunning() const
{
    std::lock_guard io(m_io);
    return m_bRunning;
}

bool CAudStreamer::IsStreaming(const CAudDocument* pDoc)
{
    std::lock_guard pump(m_pump);
    std::lock_guard io(m_io);
    return pDoc && m_bRunning && m_pDoc == pDoc;
}

void CAudStreamer::RemixQueue(const CAudDocument* pDoc)
{
    {
        std::lock_guard pump(m_pump);
        std::lock_guard io(m_io);
        if (!pDoc || !m_bRunning || m_pDoc != pDoc)
            return;
        m_nQueued = 0;
        m_meteredBlocks.clear();
        m_nMixPosition = m_nPosition;
        m_nSkipped = 0;
        m_nJumped = 0;
        if (m_pResampler)
            src_reset(m_pResampler.get());
    }
    Pump();
}

void CAudStreamer::ScrubTo(LONGLONG nPosition)
{
    {
        std::lock_guard pump(m_pump);
        std::lock_guard io(m_io);
        if (!m_bRunning || !m_bScrub)
            return;
        m_nQueued = 0;
        m_meteredBlocks.clear();
        m_nMixPosition = nPosition;
        m_nPosition = nPosition;
        m_nScrubEnd = nPosition + m_nRate / kScrubStretchDivisor;
        m_nSkipped = 0;
        m_nJumped = 0;
        if (m_pResampler)
            src_reset(m_pResampler.get());
    }
    Pump();
}

LONGLONG CAudStreamer::GetPosition() const
{
    std::lock_guard io(m_io);
    return m_nPosition;
}

int CAudStreamer::GetSampleRate() const
{
    std::lock_guard io(m_io);
    return m_nRate;
}

void CAudStreamer::SetLoop(bool bOn, LONGLONG nFrom, LONGLONG nThru)
{
    std::lock_guard io(m_io);
    m_loop = {bOn, nFrom, nThru};
}

BOOL CAudStreamer::Pump()
{
    std::lock_guard pump(m_pump);
    std::size_t nFree = 0;
    int nOutputs = 0;
    int nInputs = 0;
    int nRate = 0;
    CLoop loop;
    {
        std::lock_guard io(m_io);
        if (!m_bRunning)
            return TRUE;
        DrainCaptureLocked();
        CountDeviceDropoutsLocked();
        const std::size_t nCapacity = m_queue.size() / m_nOutputs;
        nFree = nCapacity - m_nQueued;
        nOutputs = m_nOutputs;
        nInputs = m_bScrub ? 0 : m_nInputs;     // a scrub plays what is under the cursor, nothing live
        nRate = m_nRate;
        // The first pump of a start fills an empty queue the device has not used yet.
        if (m_bPumpedSinceStart && nCapacity > 0)
            m_fStreamLoad = static_cast<float>(nFree) / static_cast<float>(nCapacity);
        m_bPumpedSinceStart = true;
        loop = m_bScrub ? CLoop() : m_loop;
        // The device played silence because the mix was late: a dropout of the song.
        if (m_nSkipped > 0 && m_pDoc)
            m_pDoc->CountDropout();
        m_nMixPosition = loop.Advance(m_nMixPosition, m_nSkipped + m_nJumped);
        m_nSkipped = 0;
        m_nJumped = 0;
    }
    std::vector<std::pair<std::shared_ptr<CAudMeterSlot>, int>> inputMeters;
    if (m_pDoc)
        for (auto& pSlot : CAudMeters::GetActive(m_pDoc))
            if (pSlot->GetTap() == kTapTrackInput)
                if (const CAudTrack* pTrack = m_pDoc->GetTrack(pSlot->GetId(), FALSE))
                    inputMeters.emplace_back(std::move(pSlot), pTrack->GetInputChannel());
    {
        std::lock_guard io(m_io);
        m_inputMeters.swap(inputMeters);
    }
    const auto mixStart = std::chrono::steady_clock::now();
    LONGLONG nMixed = 0;
    // A scrub mixes only its stretch.
    if (m_bScrub)
        nFree = static_cast<std::size_t>(std::clamp<LONGLONG>(m_nScrubEnd - m_nMixPosition, 0,
                                                              static_cast<LONGLONG>(nFree)));
    while (m_pMixer && nFree > 0) {
        LONGLONG nFrames = std::min<LONGLONG>(nFree, kMixBlock);
        // A block ends at the loop's end, so that the next one starts at its beginning.
        if (loop.bOn && loop.nThru > loop.nFrom && m_nMixPosition < loop.nThru)
            nFrames = std::min(nFrames, loop.nThru - m_nMixPosition);
        m_block.resize(static_cast<std::size_t>(nFrames) * nOutputs);
        m_blockReadings.clear();
        m_pMixer->MixToOutputs(m_nMixPosition, static_cast<int>(nFrames), nOutputs, m_block.data(),
                               &m_blockReadings);
        std::lock_guard io(m_io);
        if (!m_blockReadings.empty() || m_meteredBlocks.empty() || !m_meteredBlocks.back().readings.empty())
            m_meteredBlocks.push_back({0, false, std::move(m_blockReadings)});
        m_meteredBlocks.back().nFrames += static_cast<std::size_t>(nFrames);
        const std::size_t nCapacity = m_queue.size() / nOutputs;
        std::size_t nWrite = (m_nQueueRead + m_nQueued) % nCapacity;
        for (LONGLONG i = 0; i < nFrames; ++i) {
            std::copy_n(m_block.data() + i * nOutputs, nOutputs, m_queue.data() + nWrite * nOutputs);
            nWrite = (nWrite + 1) % nCapacity;
        }
        m_nQueued += static_cast<std::size_t>(nFrames);
        nFree -= static_cast<std::size_t>(nFrames);
        m_nMixPosition = loop.Advance(m_nMixPosition, nFrames);
        nMixed += nFrames;
    }
    if (nMixed > 0 && nRate > 0) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - mixStart;
        m_fMixLoad = static_cast<float>(spent.count() * nRate / static_cast<double>(nMixed));
    }
    std::vector<CMonitorRoute> routes = MonitorRoutes(nOutputs, nInputs);
    {
        std::lock_guard io(m_io);
        if (m_nOutputs == nOutputs)
            m_monitorRoutes.swap(routes);
    }
    return TRUE;
}

std::vector<CAudStreamer::CMonitorRoute> CAudStreamer::MonitorRoutes(int nOutputs, int nInputs) const
{
    std::vector<CMonitorRoute> routes;
    if (!m_pMixer || nInputs <= 0 || !AudIsRecordingInputMonitored())
        return routes;
    for (int nTrack : m_pDoc->GetTrackNumbers()) {
        const CAudTrack& track = *m_pDoc->GetTrack(nTrack, FALSE);
        const int nInput = track.GetInputChannel();
        if (!track.GetArm() || nInput < 0 || nInput >= nInputs)
            continue;
        CMonitorRoute route{nInput, std::vector<float>(static_cast<std::size_t>(nOutputs))};
        m_pMixer->GetInputGains(nTrack, nOutputs, route.gains.data());
        if (std::any_of(route.gains.begin(), route.gains.end(), [](float f) { return f != 0.0f; }))
            routes.push_back(std::move(route));
    }
    return routes;
}

void CAudStreamer::MonitorInputsLocked(const float* pIn, float* pOut, int nFrames) const
{
    const auto nInputs = static_cast<std::size_t>(m_nInputs);
    const auto nOutputs = static_cast<std::size_t>(m_nOutputs);
    for (const CMonitorRoute& route : m_monitorRoutes)
        for (std::size_t i = 0; i < static_cast<std::size_t>(nFrames); ++i) {
            const float fIn = pIn[i * nInputs + static_cast<std::size_t>(route.nInput)];
            for (std::size_t o = 0; o < nOutputs; ++o)
                pOut[i * nOutputs + o] += route.gains[o] * fIn;
        }
}

void CAudStreamer::DrainCaptureLocked()
{
    const std::size_t nInputs = static_cast<std::size_t>(m_nInputs);
    const std::size_t nFrames = nInputs > 0 ? m_capture.size() / nInputs : 0;
    std::size_t nCut = 0;
    for (std::size_t i = 0; i < nFrames; ++i) {
        if (nCut < m_takeStarts.size() && m_takeStarts[nCut].first == i) {
            m_takes.push_back({m_takeStarts[nCut].second, std::vector<std::vector<float>>(nInputs)});
            ++nCut;
        }
        for (std::size_t nInput = 0; nInput < nInputs; ++nInput)
            m_takes.back().inputs[nInput].push_back(m_capture[i * nInputs + nInput]);
    }
    // A take that begins after the last frame taken so far begins the next drain.
    std::vector<std::pair<std::size_t, LONGLONG>> pending;
    for (; nCut < m_takeStarts.size(); ++nCut)
        pending.push_back({m_takeStarts[nCut].first - nFrames, m_takeStarts[nCut].second});
    m_takeStarts.swap(pending);
    m_capture.clear();
}

void CAudStreamer::CountDeviceDropoutsLocked()
{
    for (; m_nDeviceDropouts > 0; --m_nDeviceDropouts)
        if (m_pDoc)
            m_pDoc->CountDropout();
}

void CAudStreamer::StartCapture()
{
    std::lock_guard pump(m_pump);
    m_takes.clear();
    std::lock_guard io(m_io);
    m_capture.clear();
    m_takeStarts.clear();
    m_bCapture = true;
    m_bCaptureBegun = false;
}

std::vector<CAudStreamer::CTake> CAudStreamer::StopCapture()
{
    std::lock_guard pump(m_pump);
    {
        std::lock_guard io(m_io);
        DrainCaptureLocked();
        m_bCapture = false;
        m_bCaptureBegun = false;
        m_takeStarts.clear();
    }
    std::vector<CTake> takes;
    takes.swap(m_takes);
    int nRate = 0;
    int nDeviceRate = 0;
    {
        std::lock_guard io(m_io);
        nRate = m_nRate;
        nDeviceRate = m_nDeviceRate;
    }
    if (nDeviceRate > 0 && nDeviceRate != nRate)
        for (CTake& take : takes)
            for (std::vector<float>& input : take.inputs)
                input = ToSongRate(input, static_cast<double>(nRate) / nDeviceRate);
    return takes;
}

void CAudStreamer::Process(const float* pIn, float* pOut, int nFrames)
{
    bool bRunning = false;
    int nOutputs = 0;
    {
        std::lock_guard io(m_io);
        bRunning = m_bRunning;
        nOutputs = m_nOutputs;
    }
    // Idle, the device plays only the live sound, and the clock stands.
    if (bRunning)
        PlayMix(pIn, pOut, nFrames);
    else
        std::fill(pOut, pOut + static_cast<std::size_t>(nOutputs) * nFrames, 0.0f);
    AddLiveSound(pOut, nOutputs, nFrames);
}

void CAudStreamer::PlayMix(const float* pIn, float* pOut, int nFrames)
{
    // The leader answers under the sequencer's own locks: it is read before m_io is taken.
    const DWORD dwLeaderClock = m_pLeader ? m_pLeader->GetClockCount() : 0;
    LONGLONG nPosition = 0;
    CAudTimeAdvise* pAdvise = nullptr;
    {
        std::lock_guard io(m_io);
        LONGLONG nAdvance = nFrames;
        if (m_pFollower) {
            nAdvance = FollowLocked(dwLeaderClock, pOut, nFrames);
        } else {
            const LONGLONG nTaken = TakeLocked(pOut, nFrames);
            // A scrub's clock follows what is heard of its stretch and then stands.
            if (m_bScrub) {
                nAdvance = nTaken;
                m_nSkipped = 0;
            }
        }
        MonitorInputsLocked(pIn, pOut, nFrames);
        MeterInputsLocked(pIn, nFrames);
        if (m_bCapture) {
            const std::size_t nInputs = static_cast<std::size_t>(m_nInputs);
            const std::size_t nCaptured = nInputs > 0 ? m_capture.size() / nInputs : 0;
            if (!m_bCaptureBegun) {
                m_bCaptureBegun = true;
                m_takeStarts.push_back({nCaptured, m_nPosition});
            }
            // A pass of the loop ends inside this buffer (or with it): the next take begins
            // with the frame the clock wraps at.
            const LONGLONG nToWrap = m_loop.nThru - m_nPosition;
            if (m_loop.bOn && m_loop.nThru > m_loop.nFrom && nToWrap > 0 && nToWrap <= nAdvance)
                m_takeStarts.push_back({nCaptured + static_cast<std::size_t>(nToWrap * nFrames / nAdvance),
                                        m_loop.nFrom});
            m_capture.insert(m_capture.end(), pIn, pIn + static_cast<std::size_t>(nFrames) * nInputs);
        }
        m_nPosition = m_loop.Advance(m_nPosition, nAdvance);
        nPosition = m_nPosition;
        pAdvise = m_pAdvise;
    }
    if (pAdvise)
        pAdvise->OnNewTime(nPosition, 0);
}

LONGLONG CAudStreamer::TakeLocked(float* pOut, int nFrames)
{
    const std::size_t nOutputs = static_cast<std::size_t>(m_nOutputs);
    const std::size_t nCapacity = m_queue.size() / nOutputs;
    const std::size_t nTaken = std::min<std::size_t>(m_nQueued, static_cast<std::size_t>(nFrames));
    for (std::size_t i = 0; i < nTaken; ++i) {
        std::copy_n(m_queue.data() + m_nQueueRead * nOutputs, nOutputs, pOut + i * nOutputs);
        m_nQueueRead = (m_nQueueRead + 1) % nCapacity;
    }
    std::fill(pOut + nOutputs * nTaken, pOut + nOutputs * static_cast<std::size_t>(nFrames), 0.0f);
    m_nQueued -= nTaken;
    PlayMetersLocked(nTaken, true);
    m_nSkipped += nFrames - static_cast<LONGLONG>(nTaken);
    return static_cast<LONGLONG>(nTaken);
}

LONGLONG CAudStreamer::FollowLocked(DWORD dwClock, float* pOut, int nFrames)
{
    double dLeader = 0.0;
    if (m_pLeader) {
        m_nLeaderClocks += static_cast<DWORD>(dwClock - m_dwLeaderClock);
        m_dwLeaderClock = dwClock;
        dLeader = static_cast<double>(m_nLeaderClocks) * m_dFramesPerClock;
    } else {
        // The audio leads: the device's frames, counted at the song's rate, are the lead.
        dLeader = static_cast<double>(m_nDeviceFrames) * m_nRate / m_nDeviceRate;
    }
    m_nDeviceFrames += nFrames;
    const CAudClockFollower::CStep step = m_pFollower->Next(dLeader, nFrames);
    if (step.nJump > 0) {
        // The mix jumps with the clock: what is queued of the frames jumped over is dropped,
        // the mix skips the rest.
        const std::size_t nCapacity = m_queue.size() / m_nOutputs;
        const std::size_t nDropped = std::min<std::size_t>(m_nQueued, static_cast<std::size_t>(step.nJump));
        m_nQueueRead = (m_nQueueRead + nDropped) % nCapacity;
        m_nQueued -= nDropped;
        PlayMetersLocked(nDropped, false);
        m_nJumped += step.nJump - static_cast<LONGLONG>(nDropped);
        src_reset(m_pResampler.get());
    }
    const auto nOutputs = static_cast<std::size_t>(m_nOutputs);
    std::fill(pOut, pOut + nOutputs * step.nHold, 0.0f);
    const int nPlayed = nFrames - step.nHold;
    const int nMade = ResampleLocked(pOut + nOutputs * step.nHold, nPlayed, step.dRatio);
    std::fill(pOut + nOutputs * (step.nHold + nMade), pOut + nOutputs * nFrames, 0.0f);
    if (nMade < nPlayed)
        m_nSkipped += std::llround((nPlayed - nMade) * step.dRatio);
    return step.nAdvance;
}

int CAudStreamer::ResampleLocked(float* pOut, int nFrames, double dRatio)
{
    const auto nOutputs = static_cast<std::size_t>(m_nOutputs);
    const std::size_t nCapacity = m_queue.size() / nOutputs;
    int nMade = 0;
    while (nMade < nFrames && m_nQueued > 0) {
        // Only what the frames still to make need (and one over): the converter keeps no
        // more than its filter's width, so a jump or a stop loses next to nothing.
        const auto nNeeded = static_cast<std::size_t>(std::ceil((nFrames - nMade) * dRatio)) + 1;
        const std::size_t nRun = std::min({m_nQueued, nCapacity - m_nQueueRead, nNeeded});
        SRC_DATA data{};
        data.data_in = m_queue.data() + nOutputs * m_nQueueRead;
        data.input_frames = static_cast<long>(nRun);
        data.data_out = pOut + nOutputs * static_cast<std::size_t>(nMade);
        data.output_frames = nFrames - nMade;
        data.src_ratio = 1.0 / dRatio;
        if (src_process(m_pResampler.get(), &data) != 0)
            break;
        m_nQueueRead = (m_nQueueRead + static_cast<std::size_t>(data.input_frames_used)) % nCapacity;
        m_nQueued -= static_cast<std::size_t>(data.input_frames_used);
        PlayMetersLocked(static_cast<std::size_t>(data.input_frames_used), true);
        nMade += static_cast<int>(data.output_frames_gen);
        if (data.input_frames_used == 0 && data.output_frames_gen == 0)
            break;
    }
    return nMade;
}

void CAudStreamer::PlayMetersLocked(std::size_t nFrames, bool bHeard)
{
    while (!m_meteredBlocks.empty()) {
        CMeteredBlock& block = m_meteredBlocks.front();
        if (block.nFrames == 0) {
            m_meteredBlocks.pop_front();
            continue;
        }
        if (nFrames == 0)
            return;
        if (bHeard && !block.bPublished)
            for (const CAudMeterReading& reading : block.readings)
                reading.pSlot->Publish(reading.levels);
        block.bPublished = true;
        const std::size_t nPlayed = std::min(nFrames, block.nFrames);
        block.nFrames -= nPlayed;
        nFrames -= nPlayed;
    }
}

void CAudStreamer::MeterInputsLocked(const float* pIn, int nFrames)
{
    for (const auto& [pSlot, nInput] : m_inputMeters) {
        if (nInput < 0 || nInput >= m_nInputs)
            continue;
        CAudBlockLevels levels;
        for (int i = 0; i < nFrames; ++i)
            levels.Measure(pIn + static_cast<std::size_t>(i) * m_nInputs + nInput, 1, 1);
        pSlot->Publish(levels);
    }
}

void CAudStreamer::OnDeviceDropout()
{
    std::lock_guard io(m_io);
    ++m_nDeviceDropouts;
}
