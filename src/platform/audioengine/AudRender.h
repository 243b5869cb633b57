#pragma once
// Off-line render: a range of a document mixed (AudMixer.h) and written to a WAV file at the
// document's rate through libsndfile; the writer serves the off-line mixdown too.
// Thread: the thread that owns the document; the document must not change meanwhile.
#include <string>

#include "platform/base/Types.h"

class CAudDocument;
class CAudProgress;
struct sf_private_tag;

// Renders the document's frames nStart to nEnd (exclusive) to pszPath as stereo 32-bit float;
// an empty range gives an empty file. pProgress, when given, is told the blocks done and may
// cancel. FALSE, with no file left behind and AudGetLastError telling why (AUD_ERR_WRITE,
// AUD_ERR_CANCELLED), when the arguments are bad (null, nEnd before nStart), the file cannot
// be written or the user cancels.
BOOL AudRenderToFile(CAudDocument* pDoc, LONGLONG nStart, LONGLONG nEnd, const char* pszPath,
                     CAudProgress* pProgress);

// One WAV file written from float frames, as 16- or 24-bit PCM or 32-bit float. A file that is
// not closed whole is removed again. Failures set the last error (AUD_ERR_WRITE, naming the
// file) and answer FALSE.
class CAudWaveWriter
{
public:
    CAudWaveWriter() = default;
    ~CAudWaveWriter();
    CAudWaveWriter(const CAudWaveWriter&) = delete;
    CAudWaveWriter& operator=(const CAudWaveWriter&) = delete;

    // nBits: 16 or 24 (PCM) or 32 (float).
    BOOL Open(const char* pszPath, int nChannels, int nRate, int nBits);
    // nFrames frames of the channels the file was opened with, interleaved.
    BOOL Write(const float* pFrames, int nFrames);
    BOOL Close();
    // Closes and removes the file.
    void Discard();

private:
    sf_private_tag* m_pFile = nullptr;
    std::string m_strPath;
};
