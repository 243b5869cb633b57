/*
 * Encodes a wave file to RealMedia through FFmpeg and hands out the four entry points in a table.
 * RaDoEncode reads the paths and tags from the parameter block, feeds 16-bit samples to the
 * encoder block by block, and renames the temporary file once it is finished. RaDoAbort only sets
 * g_bRaAbort, which the loop checks before each read, so a cancel takes effect between blocks.
 * RaDoInit clears that flag and the last error and belongs before an encode; RaDoEncode does not
 * clear the flag itself.
 */
#include "platform/audioengine/AudRealAudio.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audioengine/FfmpegLibrary.h"
#include "platform/audioengine/AudioEngine.h"

namespace {

constexpr const char* kRaContainer = "rm";
constexpr const char* kRaEncoder = "real_144";
constexpr int kRaRate = 8000;
constexpr int kRaBitRate = 8000;
constexpr sf_count_t kRaBlockFrames = 4096;

std::atomic<bool> g_bRaAbort{false};

// Stops at the first zero or after nSize - 1 characters, so a 260-byte path field without a
// terminator gives 259 characters and the next field is not read. nSize must be at least 1, since
// 0 - 1 would wrap round to a huge limit.
std::string ReadText(const BYTE* pParams, size_t nOffset, size_t nSize)
{
    const char* pText = reinterpret_cast<const char*>(pParams + nOffset);
    size_t nLength = 0;
    while (nLength < nSize - 1 && pText[nLength] != '\0')
        ++nLength;
    return std::string(pText, nLength);
}

// Builds the value byte by byte, so neither alignment nor the machine's byte order matters: 01 02
// 00 00 gives 513.
uint32_t ReadU32(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
        | (static_cast<uint32_t>(p[3]) << 24);
}

// What the block asks that the one codec cannot honour, kept for whoever reads the file.
std::string SettingsComment(const BYTE* pParams)
{
    // One digit per target, in block order, 1 for a nonzero value: with only the first and last
    // set the text is 100001.
    std::string targets;
    for (int i = 0; i < kRaTargetCount; ++i)
        targets += ReadU32(pParams + kRaTargetsOffset + 4 * static_cast<size_t>(i)) ? '1' : '0';
    return "targets " + targets + ", format version " + std::to_string(ReadU32(pParams + kRaFormatVersionOffset))
        + ", content type " + std::to_string(ReadU32(pParams + kRaContentTypeOffset));
}

// Records the reason and answers 2, DoEncode's failure code, so that the caller can return it or
// store it as its result directly.
int Fail(const std::string& path, const char* pszWhy)
{
    AudSetFileError(AUD_ERR_WRITE, path.c_str(), pszWhy);
    return 2;
}

void RaDoInit()
{
    g_bRaAbort = false;
    AudClearLastError();
}

int RaDoEncode(AudRaProgressProc pfnProgress, void* pContext, const BYTE* pParams)
{
    if (!pParams)
        return 2;
    const std::string wavePath = ReadText(pParams, kRaWavePathOffset, kRaPathSize);
    const std::string outputPath = ReadText(pParams, kRaOutputPathOffset, kRaPathSize);
    SF_INFO info{};
    SNDFILE* pWave = sf_open(wavePath.c_str(), SFM_READ, &info);
    if (!pWave) {
        AudSetFileError(AUD_ERR_READ, wavePath.c_str(), sf_strerror(nullptr));
        return 2;
    }
    CAudPcmFormat input;
    input.nChannels = info.channels;
    input.nSamplesPerSec = info.samplerate;
    // Matches the shorts read below, whatever the wave file's own sample width; libsndfile
    // converts.
    input.nBitsPerSample = 16;
    IFfmpegLibrary* pFfmpeg = GetFfmpegLibrary();
    if (!pFfmpeg) {
        sf_close(pWave);
        return Fail(outputPath, "FFmpeg is missing");
    }
    const std::unique_ptr<IAudEncodedFile> pFile = pFfmpeg->NewEncodedFile();
    IAudEncodedFile& file = *pFile;
    file.SetTag("title", ReadText(pParams, kRaTitleOffset, kRaTextSize));
    file.SetTag("author", ReadText(pParams, kRaAuthorOffset, kRaTextSize));
    file.SetTag("copyright", ReadText(pParams, kRaCopyrightOffset, kRaTextSize));
    file.SetTag("comment", SettingsComment(pParams));
    // The file is written beside its final name and takes that name only when it is whole, so
    // that a cancel or a failure leaves whatever was there before.
    std::string partPath = outputPath + ".XXXXXX";
    // mkstemp replaces the six X's in place, so partPath names the real file afterwards.
    const int nPart = mkstemp(partPath.data());
    if (nPart < 0) {
        sf_close(pWave);
        return Fail(outputPath, "the file could not be made");
    }
    // The permissions an ordinary new file gets, not mkstemp's owner-only ones.
    const mode_t nMask = umask(0);
    umask(nMask);
    fchmod(nPart, 0666 & ~nMask);
    close(nPart);
    int nResult = 0;
    if (FAILED(file.Open(partPath.c_str(), kRaContainer, kRaEncoder, input, kRaRate, 1, kRaBitRate))) {
        nResult = Fail(outputPath, "the file could not be made");
    } else {
        std::vector<short> block(static_cast<size_t>(kRaBlockFrames * info.channels));
        long long nDone = 0;
        while (nResult == 0) {
            if (g_bRaAbort) {
                nResult = 1;
                break;
            }
            // Counts frames, not samples: 4096 stereo frames fill 8192 shorts. A read of 0 leaves
            // the loop with nResult still 0, which leads on to Finish.
            const sf_count_t nRead = sf_readf_short(pWave, block.data(), kRaBlockFrames);
            if (nRead <= 0)
                break;
            if (FAILED(file.Write(reinterpret_cast<const BYTE*>(block.data()),
                                  static_cast<size_t>(nRead) * static_cast<size_t>(info.channels) * sizeof(short))))
                nResult = Fail(outputPath, "writing failed");
            nDone += nRead;
            if (pfnProgress)
                pfnProgress(pContext, nDone, info.frames);
        }
        if (nResult == 0 && FAILED(file.Finish()))
            nResult = Fail(outputPath, "writing failed");
    }
    sf_close(pWave);
    std::error_code error;
    // Both names lie in the same directory, so the rename replaces an earlier output file in one
    // step.
    if (nResult == 0) {
        std::filesystem::rename(partPath, outputPath, error);
        if (error)
            nResult = Fail(outputPath, error.message().c_str());
    }
    // Also reached when the rename failed, which sets nResult to 2.
    if (nResult != 0)
        std::filesystem::remove(partPath, error);
    return nResult;
}

void RaDoAbort()
{
    g_bRaAbort = true;
}

void RaDoEnd()
{
    g_bRaAbort = false;
}

} // namespace

AudRaEncoderLibrary AudLoadRealAudioEncoder()
{
    AudRaEncoderLibrary library;
    IFfmpegLibrary* pFfmpeg = GetFfmpegLibrary();
    if (pFfmpeg && pFfmpeg->HasEncoder(kRaContainer, kRaEncoder)) {
        library.DoInit = &RaDoInit;
        library.DoEncode = &RaDoEncode;
        library.DoAbort = &RaDoAbort;
        library.DoEnd = &RaDoEnd;
    }
    return library;
}
