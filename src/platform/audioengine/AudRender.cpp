/*
 * Mixes a range of a document block by block into a WAV file. AudRenderToFile pulls each block
 * from the mixer, hands it to CAudWaveWriter and reports progress after the write. The writer
 * holds a file from Open until Close; a failed write, a cancel, a second Open or the destructor
 * ends that span through Discard, which deletes the unfinished file.
 */
#include "platform/audioengine/AudRender.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sndfile.h>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudProgress.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

constexpr int kBlockFrames = 4096;

} // namespace

CAudWaveWriter::~CAudWaveWriter()
{
    Discard();
}

BOOL CAudWaveWriter::Open(const char* pszPath, int nChannels, int nRate, int nBits)
{
    Discard();
    SF_INFO info{};
    info.samplerate = nRate;
    info.channels = nChannels;
    // A width other than 16 or 24 gives 32-bit float.
    info.format = SF_FORMAT_WAV | (nBits == 16 ? SF_FORMAT_PCM_16 : nBits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
    m_pFile = pszPath ? sf_open(pszPath, SFM_WRITE, &info) : nullptr;
    if (!m_pFile)
        return AudSetFileError(AUD_ERR_WRITE, pszPath, sf_strerror(nullptr));
    m_strPath = pszPath;
    // Float frames beyond full scale are clipped, not wrapped, in PCM.
    sf_command(m_pFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return TRUE;
}

BOOL CAudWaveWriter::Write(const float* pFrames, int nFrames)
{
    if (!m_pFile)
        return FALSE;
    if (sf_writef_float(m_pFile, pFrames, nFrames) == nFrames)
        return TRUE;
    const std::string strPath = m_strPath;
    Discard();
    return AudSetFileError(AUD_ERR_WRITE, strPath.c_str(), "write failed");
}

BOOL CAudWaveWriter::Close()
{
    if (!m_pFile)
        return FALSE;
    // The handle is gone whether or not sf_close reports an error, so it is cleared before the
    // result is looked at; the destructor's Discard then leaves a finished file alone.
    const int nError = sf_close(m_pFile);
    m_pFile = nullptr;
    if (nError == 0)
        return TRUE;
    std::remove(m_strPath.c_str());
    return AudSetFileError(AUD_ERR_WRITE, m_strPath.c_str(), "write failed");
}

void CAudWaveWriter::Discard()
{
    if (!m_pFile)
        return;
    sf_close(m_pFile);
    m_pFile = nullptr;
    std::remove(m_strPath.c_str());
}

BOOL AudRenderToFile(CAudDocument* pDoc, LONGLONG nStart, LONGLONG nEnd, const char* pszPath,
                     CAudProgress* pProgress)
{
    if (!pDoc || !pszPath || nEnd < nStart)
        return AudSetFileError(AUD_ERR_WRITE, pszPath, "nothing to render");
    CAudWaveWriter writer;
    if (!writer.Open(pszPath, 2, pDoc->GetSampleRate(), 32))
        return FALSE;
    CAudMixer mixer(*pDoc);
    std::vector<float> block(2 * kBlockFrames);
    // Rounds up so that a partial block counts: 10000 frames make (10000 + 4095) / 4096 = 3
    // blocks, the last of 10000 - 8192 = 1808 frames. An empty range makes none and goes straight
    // to Close.
    const LONGLONG nBlocks = (nEnd - nStart + kBlockFrames - 1) / kBlockFrames;
    for (LONGLONG nBlock = 0; nBlock < nBlocks; ++nBlock) {
        const LONGLONG nFrom = nStart + nBlock * kBlockFrames;
        const int nFrames = static_cast<int>(std::min<LONGLONG>(kBlockFrames, nEnd - nFrom));
        mixer.Mix(nFrom, nFrames, block.data());
        // The writer has already removed the file and set the error.
        if (!writer.Write(block.data(), nFrames))
            return FALSE;
        if (pProgress && !pProgress->Update(static_cast<int>(nBlock + 1), static_cast<int>(nBlocks))) {
            writer.Discard();
            return AudSetFileError(AUD_ERR_CANCELLED, pszPath, "cancelled");
        }
    }
    return writer.Close();
}
