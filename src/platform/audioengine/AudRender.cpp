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

BOOL AudRenderToFile(CAudDocument* pDoc, LONGLONG nStart, LONGLONG nEnd, const char* pszPath,
                     CAudProgress* pProgress)
{
    if (!pDoc || !pszPath || nEnd < nStart)
        return AudSetFileError(AUD_ERR_WRITE, pszPath, "nothing to render");
    SF_INFO info{};
    info.samplerate = pDoc->GetSampleRate();
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* pFile = sf_open(pszPath, SFM_WRITE, &info);
    if (!pFile)
        return AudSetFileError(AUD_ERR_WRITE, pszPath, sf_strerror(nullptr));
    CAudMixer mixer(*pDoc);
    std::vector<float> block(2 * kBlockFrames);
    const LONGLONG nBlocks = (nEnd - nStart + kBlockFrames - 1) / kBlockFrames;
    int nStatus = AUD_ERR_NONE;
    for (LONGLONG nBlock = 0; nBlock < nBlocks && nStatus == AUD_ERR_NONE; ++nBlock) {
        const LONGLONG nFrom = nStart + nBlock * kBlockFrames;
        const int nFrames = static_cast<int>(std::min<LONGLONG>(kBlockFrames, nEnd - nFrom));
        mixer.Mix(nFrom, nFrames, block.data());
        if (sf_writef_float(pFile, block.data(), nFrames) != nFrames)
            nStatus = AUD_ERR_WRITE;
        else if (pProgress && !pProgress->Update(static_cast<int>(nBlock + 1),
                                                 static_cast<int>(nBlocks)))
            nStatus = AUD_ERR_CANCELLED;
    }
    if (sf_close(pFile) != 0 && nStatus == AUD_ERR_NONE)
        nStatus = AUD_ERR_WRITE;
    if (nStatus == AUD_ERR_NONE)
        return TRUE;
    std::remove(pszPath);
    return AudSetFileError(nStatus, pszPath, nStatus == AUD_ERR_CANCELLED ? "cancelled" : "write failed");
}
