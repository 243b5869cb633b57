/*
 * Provides the null device, which feeds its client a test signal in place of hardware, and decides
 * which device the engine opens. Start records the client and, when paced, launches a thread
 * running Pace; unpaced, RunFrames does the work on the caller's thread. Both paths end in
 * RunBufferLocked, with m_mutex held. The back-end choice and the one-shot notices live in globals
 * under their own mutex, and device creation falls back to a paced null device when no hardware
 * device can be made.
 */
#include "platform/audioengine/AudDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <strings.h>
#include <utility>
#include <vector>

#include "platform/audioengine/AudRtDevice.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/base/Profile.h"

CAudNullDevice::CAudNullDevice(bool bPaced, std::function<void(const float*, int)> pfnTap,
                               int nOutputs)
    : m_bPaced(bPaced), m_pfnTap(std::move(pfnTap)), m_nOutputs(std::max(1, nOutputs))
{
}

CAudNullDevice::~CAudNullDevice()
{
    Stop();
}

BOOL CAudNullDevice::Start(int nRate, int nFrames, IAudDeviceClient* pClient)
{
    if (nRate <= 0 || nFrames <= 0 || !pClient)
        return FALSE;
    // Must come before the lock: Stop takes the same non-recursive mutex, and assigning to
    // m_thread while it is still joinable would terminate the program.
    Stop();
    std::lock_guard lock(m_mutex);
    m_pClient = pClient;
    m_nRate = nRate;
    m_nBufferFrames = nFrames;
    m_nFrame = 0;
    m_bRunning = true;
    if (m_bPaced)
        m_thread = std::thread([this] { Pace(); });
    return TRUE;
}

void CAudNullDevice::Stop()
{
    {
        // Cleared under the mutex so that the pacing thread cannot miss the wake-up between
        // testing the flag and going to sleep. The lock ends before the join because Pace needs
        // the mutex to finish.
        std::lock_guard lock(m_mutex);
        m_bRunning = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

namespace {

constexpr int kNullInputs = 2;

} // namespace

CAudDeviceInfo CAudNullDevice::GetInfo() const
{
    CAudDeviceInfo info;
    info.nInputs = kNullInputs;
    info.nOutputs = m_nOutputs;
    return info;
}

int CAudNullDevice::GetBufferFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_bRunning ? m_nBufferFrames : 0;
}

void CAudNullDevice::RunFrames(int nFrames)
{
    // Held for the whole run, so a Stop from another thread waits until all nFrames are done.
    std::lock_guard lock(m_mutex);
    while (m_bRunning && nFrames > 0) {
        // The last buffer may be shorter: 1000 frames at 256 a buffer run as 256, 256, 256 and
        // 232.
        const int nBuffer = std::min(nFrames, m_nBufferFrames);
        RunBufferLocked(nBuffer);
        nFrames -= nBuffer;
    }
}

float CAudNullDevice::TestSignal(int nInput, LONGLONG nFrame, int nRate)
{
    // At 44000 Hz, frame 25 of input 0 is 440 * 25 / 44000 = 0.25 cycles, the crest of the sine,
    // which gives 0.5.
    const double dHz = 440.0 * (nInput + 1);
    // The phase is taken modulo one period in whole frames' worth of cycles, so that a long
    // run keeps its precision.
    const double dCycles = std::fmod(dHz * static_cast<double>(nFrame) / nRate, 1.0);
    return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * dCycles));
}

void CAudNullDevice::RunBufferLocked(int nFrames)
{
    m_input.resize(static_cast<std::size_t>(nFrames) * kNullInputs);
    // Zeroed each time, so samples the client leaves unwritten are silence and not the previous
    // buffer.
    m_output.assign(static_cast<std::size_t>(nFrames) * m_nOutputs, 0.0f);
    for (int i = 0; i < nFrames; ++i)
        for (int nInput = 0; nInput < kNullInputs; ++nInput)
            m_input[i * kNullInputs + nInput] = TestSignal(nInput, m_nFrame + i, m_nRate);
    m_pClient->Process(m_input.data(), m_output.data(), nFrames);
    if (m_pfnTap)
        m_pfnTap(m_output.data(), nFrames);
    m_nFrame += nFrames;
}

void CAudNullDevice::Pace()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(m_mutex);
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(m_nBufferFrames) / m_nRate));
    // Deadlines advance from the previous deadline, not from the time of waking, so lateness does
    // not add up; after a delay, buffers run back to back until caught up. 480 frames at 48000 Hz
    // give a period of 10 ms.
    auto next = Clock::now() + period;
    while (m_bRunning) {
        // True means the device was stopped; false means the deadline passed and a buffer is due.
        if (m_wake.wait_until(lock, next, [this] { return !m_bRunning; }))
            break;
        RunBufferLocked(m_nBufferFrames);
        next += period;
    }
}

namespace {

std::mutex g_backendMutex;      // guards g_strBackend, g_strNotice and g_bDeviceBack
CString g_strBackend;
CString g_strNotice;
bool g_bDeviceBack = false;

} // namespace

std::vector<CAudBackend> AudGetBackends()
{
    std::vector<CAudBackend> backends = AudGetRtBackends();
    backends.push_back({kAudNullBackend, "Нулевое устройство (без звука)"});
    return backends;
}

void AudSetBackend(const char* pszName)
{
    std::lock_guard lock(g_backendMutex);
    g_strBackend = pszName ? pszName : "";
}

CString AudGetBackend()
{
    std::lock_guard lock(g_backendMutex);
    return g_strBackend;
}

void AudPostDeviceNotice(const CString& strText)
{
    std::lock_guard lock(g_backendMutex);
    g_strNotice = strText;
}

CString AudTakeDeviceNotice()
{
    std::lock_guard lock(g_backendMutex);
    // Copying and clearing under one lock keeps a notice posted in between from being lost.
    CString strText = g_strNotice;
    g_strNotice.Empty();
    return strText;
}

void AudPostDeviceBack()
{
    std::lock_guard lock(g_backendMutex);
    g_bDeviceBack = true;
}

bool AudTakeDeviceBack()
{
    std::lock_guard lock(g_backendMutex);
    return std::exchange(g_bDeviceBack, false);
}

std::unique_ptr<CAudDevice> AudCreateDeviceFor(const char* pszBackend)
{
    const bool bNull = pszBackend && (strcasecmp(pszBackend, kAudNullBackend) == 0 || strcasecmp(pszBackend, kAudNoDevice) == 0);
    const CAudStreamRequest request = AudGetStreamRequest(pszBackend);
    if (!bNull)
        if (std::unique_ptr<CAudDevice> pDevice = AudCreateRtDevice(pszBackend, request))
            return pDevice;
    // Also reached when AudCreateRtDevice returned nothing, so the caller still gets a working
    // clock.
    return std::make_unique<CAudNullDevice>(true, nullptr, request.bMono ? 1 : 2);
}

std::unique_ptr<CAudDevice> AudCreateDevice()
{
    CString strDevice = AudGetBackend();
    if (strDevice.IsEmpty()) {
        char szDevice[260] = {};
        GetPrivateProfileString("Aud", "Device", "", szDevice, sizeof szDevice, "AUD.INI");
        strDevice = szDevice;
    }
    return AudCreateDeviceFor(strDevice);
}
