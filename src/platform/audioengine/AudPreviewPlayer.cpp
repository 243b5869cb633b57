/*
 * Plays one sound file through an audio device that pulls its samples. Play opens the file and
 * starts the device, which then calls Process for each buffer. Playing out only sets m_bEnded; the
 * device runs on in silence, and m_bPlaying stays set, until Stop, Close or the next Play goes
 * through Finish. Both threads test m_bAnnounced, so the end callback runs at most once per Play.
 */
#include "platform/audioengine/AudPreviewPlayer.h"

#include <sndfile.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kBufferFrames = 1024;

}   // namespace

struct CAudPreviewPlayer::CFile
{
    SNDFILE* pFile = nullptr;
    SF_INFO info{};
    std::vector<float> frames;   // one buffer's worth, the file's channels interleaved

    ~CFile()
    {
        if (pFile)
            sf_close(pFile);
    }
};

CAudPreviewPlayer::CAudPreviewPlayer(std::unique_ptr<CAudDevice> pDevice)
    : m_pDevice(pDevice ? std::move(pDevice) : AudCreateDevice())
{
}

CAudPreviewPlayer::~CAudPreviewPlayer()
{
    Close();
}

BOOL CAudPreviewPlayer::Play(const char* pszPath, std::function<void()> onEnd)
{
    Close();
    auto pFile = std::make_unique<CFile>();
    pFile->pFile = pszPath ? sf_open(pszPath, SFM_READ, &pFile->info) : nullptr;
    if (!pFile->pFile || pFile->info.channels < 1 || pFile->info.samplerate < 1)
        return FALSE;
    // Process may run as soon as the device starts, so the file, the callback and the flags are in
    // place before Start.
    m_pFile = std::move(pFile);
    m_onEnd = std::move(onEnd);
    m_bEnded = false;
    m_bAnnounced = false;
    m_bPlaying = true;
    if (!m_pDevice->Start(m_pFile->info.samplerate, kBufferFrames, this)) {
        m_bPlaying = false;
        m_pFile.reset();
        m_onEnd = nullptr;
        return FALSE;
    }
    return TRUE;
}

void CAudPreviewPlayer::Stop()
{
    if (m_bPlaying)
        Finish(true);
}

void CAudPreviewPlayer::Close()
{
    if (m_bPlaying)
        Finish(false);
}

void CAudPreviewPlayer::Finish(bool bAnnounce)
{
    // The device goes first, since Process uses m_pFile and m_onEnd on the device's thread.
    m_pDevice->Stop();
    m_bPlaying = false;
    m_pFile.reset();
    if (bAnnounce && !m_bAnnounced.exchange(true) && m_onEnd)
        m_onEnd();
    m_onEnd = nullptr;
}

void CAudPreviewPlayer::Process(const float*, float* pOut, int nFrames)
{
    const int nOutputs = std::max(1, m_pDevice->GetInfo().nOutputs);
    std::fill(pOut, pOut + static_cast<std::size_t>(nFrames) * nOutputs, 0.0f);
    if (m_bEnded)
        return;
    const int nChannels = m_pFile->info.channels;
    m_pFile->frames.resize(static_cast<std::size_t>(nFrames) * nChannels);
    const sf_count_t nRead = sf_readf_float(m_pFile->pFile, m_pFile->frames.data(), nFrames);
    // A mono file sounds on every output; more channels go to the outputs in order.
    for (sf_count_t i = 0; i < nRead; ++i)
        for (int c = 0; c < nOutputs; ++c)
            if (nChannels == 1 || c < nChannels)
                pOut[i * nOutputs + c] = m_pFile->frames[i * nChannels + (nChannels == 1 ? 0 : c)];
    // A short read is the end: with 1024 frames asked and 300 read, the other 724 keep the zeros
    // filled in above. A file that ends exactly on a buffer ends at the next call, which reads 0.
    if (nRead < nFrames) {
        m_bEnded = true;
        if (!m_bAnnounced.exchange(true) && m_onEnd)
            m_onEnd();
    }
}
