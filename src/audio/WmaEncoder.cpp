/*
 * Converts a wave file to Windows Media audio through a writer object made by a supplied entry
 * point. EncodeWindowsMedia drives the whole export: Begin opens the source and sets up the
 * writer, SetAttribute stores the texts, EncodeData pumps the audio across in blocks, and Finish
 * closes the output. The steps after Begin need the writer it made and give E_UNEXPECTED without
 * one. The first failed HRESULT stops the later steps and is what the caller receives.
 */
#include "audio/WmaEncoder.h"

#include <cstdlib>
#include <string>

#include "audio/AudioProgress.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CodePage.h"

namespace {

constexpr size_t kMaxPathChars = 2047;
constexpr size_t kMaxNameChars = 1023;
constexpr size_t kMaxValueChars = 8191;

// One row for each sample-rate code, with the bit rates in kbit/s that it allows for mono and
// stereo.
struct WmaBitRateRange
{
    int nSampleRate;
    int nMonoLow, nMonoHigh;        // inclusive; 0, 0 for none
    int nStereoLow, nStereoHigh;
};

// Ranges over kWmaBitRates; the list holds no rate between two that a range names
// except where the range means it (11 kHz: 8 and 10, 16 and 20).
constexpr WmaBitRateRange kWmaBitRateRanges[] = {
    {8, 5, 8, 12, 16},   {11, 8, 10, 16, 20}, {16, 8, 16, 16, 20},    {22, 10, 20, 20, 44},
    {32, 32, 32, 32, 32}, {44, 16, 64, 22, 128}, {48, 0, 0, 128, 128},
};

// Appends the value lowest byte first whatever the machine's byte order: 258 becomes 02 01 00 00.
void PutU32(std::string& bytes, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((nValue >> (8 * i)) & 0xFF);
}

} // namespace

bool IsWmaBitRateAllowed(int nBitRate, int nSampleRate, BOOL bStereo)
{
    for (const WmaBitRateRange& range : kWmaBitRateRanges) {
        if (range.nSampleRate != nSampleRate)
            continue;
        const int nLow = bStereo ? range.nStereoLow : range.nMonoLow;
        const int nHigh = bStereo ? range.nStereoHigh : range.nMonoHigh;
        // A low bound of 0 marks a mode with no rates, as mono at 48. At 44, stereo takes 22 to
        // 128 and refuses 20. Only the bounds are compared, so the caller must pick nBitRate from
        // kWmaBitRates.
        return nLow != 0 && nBitRate >= nLow && nBitRate <= nHigh;
    }
    return false;
}

int WmaSampleRateHz(int nSampleRate)
{
    // Codes 11, 22 and 44 are rounded names, so multiplying would give 11000 instead of 11025.
    switch (nSampleRate) {
    case 11: return 11025;
    case 22: return 22050;
    case 44: return 44100;
    default: return nSampleRate * 1000;
    }
}

CWmaEncoder::~CWmaEncoder()
{
    // After a successful Finish the pointer is null and nothing is closed twice; a writer is still
    // held here when a step after Begin failed.
    if (m_pWriter)
        m_pWriter->Close();
    m_pWriter.reset();
    m_pReader.reset();
}

HRESULT CWmaEncoder::Begin(const char* pszWavePath, const char* pszOutputPath, LONG nBitRate, int nSampleRate,
                           int nChannels)
{
    if (!m_pfnCreateWriter)
        return E_FAIL;
    m_pReader = std::make_unique<CWaveFileReader>();
    const std::u16string outputPath = Utf8ToUtf16(pszOutputPath ? pszOutputPath : "");
    // The limit counts UTF-16 units, not the bytes of the UTF-8 path.
    if (outputPath.empty() || outputPath.size() > kMaxPathChars)
        return E_UNEXPECTED;
    if (m_pReader->Open(pszWavePath) != 1)
        return E_FAIL;
    HRESULT hr = E_UNEXPECTED;
    // An exception from the entry point becomes an error code, so callers have only HRESULTs to
    // handle.
    try {
        hr = m_pfnCreateWriter(outputPath.c_str(), m_pWriter);
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // A success code without a writer counts as a failure too, since the calls below use the
    // pointer.
    if (FAILED(hr) || !m_pWriter) {
        m_pWriter.reset();
        return FAILED(hr) ? hr : E_UNEXPECTED;
    }
    hr = m_pWriter->SetInputFormat(m_pReader->GetFormat(), m_pReader->GetFormatSize());
    if (SUCCEEDED(hr))
        hr = m_pWriter->SetOutputFormat(nBitRate, static_cast<DWORD>(nSampleRate), static_cast<DWORD>(nChannels), 0);
    // Without the writer, a later SetAttribute, EncodeData or Finish gives E_UNEXPECTED instead of
    // using one that is half set up.
    if (FAILED(hr))
        m_pWriter.reset();
    return hr;
}

HRESULT CWmaEncoder::SetAttribute(const WmaAttribute& attribute)
{
    if (!m_pWriter)
        return E_UNEXPECTED;
    const std::u16string name = Utf8ToUtf16(attribute.pszName);
    if (name.size() > kMaxNameChars)
        return E_INVALIDARG;
    const std::string value = attribute.pszValue ? attribute.pszValue : "";
    std::string bytes;
    // Text goes out as UTF-16 and its size is counted in bytes: "Ab" takes 2 * (2 + 1) = 6.
    if (attribute.nType == 1) {
        const std::u16string text = Utf8ToUtf16(value);
        if (text.size() > kMaxValueChars)
            return E_INVALIDARG;
        // With its terminator.
        bytes.assign(reinterpret_cast<const char*>(text.c_str()), 2 * (text.size() + 1));
    } else if (attribute.nType == 0) {
        // Text that does not start with a number is stored as 0.
        PutU32(bytes, static_cast<uint32_t>(std::atoi(value.c_str())));
    } else {
        // Raw bytes come from a C string, so they end at its first zero byte.
        bytes = value;
    }
    return m_pWriter->SetAttribute(name.c_str(), attribute.nType, reinterpret_cast<const BYTE*>(bytes.data()),
                                   static_cast<DWORD>(bytes.size()));
}

HRESULT CWmaEncoder::EncodeData()
{
    if (!m_pWriter || !m_pReader)
        return E_UNEXPECTED;
    const DWORD nTotal = m_pReader->GetDataSize();
    DWORD nRemaining = nTotal;
    DWORD nDone = 0;
    HRESULT hr = S_OK;
    BYTE buffer[kBlockSize];
    while (nRemaining > 0) {
        // The last block is whatever remains: 40000 bytes go out as 16384, 16384 and 7232.
        const DWORD nBlock = nRemaining < kBlockSize ? nRemaining : kBlockSize;
        if (m_pReader->Read(nDone, nBlock, buffer) != 1) {
            hr = E_FAIL;
            break;
        }
        hr = m_pWriter->Write(buffer, nBlock);
        if (FAILED(hr))
            break;
        // The encoding runs to its end: the answer is not asked for.
        ReportAudioPercentDone(nDone, nTotal, "Encoding", FALSE);
        // Advanced only after the report, which therefore counts the blocks before this one: the
        // first reports 0.
        nDone += nBlock;
        nRemaining -= nBlock;
    }
    // Reached after a failure as well, because the loop is left with break and not with a return.
    ReportAudioPercentDone(0, 0, "", FALSE);
    return hr;
}

HRESULT CWmaEncoder::Finish()
{
    if (!m_pWriter)
        return E_UNEXPECTED;
    // The writer is released only once it has closed; after a failed close it is kept, and the
    // destructor calls Close again.
    const HRESULT hr = m_pWriter->Close();
    if (SUCCEEDED(hr))
        m_pWriter.reset();
    // Any other success code is flattened to S_OK.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT EncodeWindowsMedia(const CWmaExportOptions& options, const char* pszWavePath, const char* pszOutputPath,
                           AudWmaCreateWriterProc pfnCreateWriter)
{
    CWmaEncoder encoder(pfnCreateWriter);
    // Returns before the error is recorded below, so the engine's last error stays as it was.
    if (!encoder.HasLibrary())
        return E_FAIL;
    // The values point into the strings of options, which must stay unchanged until the loop below
    // has run.
    const WmaAttribute attributes[] = {
        {"Title", 1, options.strTitle},       {"Author", 1, options.strAuthor},
        {"Description", 1, options.strDescription}, {"Rating", 1, options.strRating},
        {"Copyright", 1, options.strCopyright},
    };
    // No rate allowed means nothing can be written: refused here rather than passed on as a
    // negative bit rate.
    HRESULT hr = options.nBitRate > 0
        ? encoder.Begin(pszWavePath, pszOutputPath, options.nBitRate * 1000, WmaSampleRateHz(options.nSampleRate),
                        options.bStereo ? 2 : 1)
        : E_INVALIDARG;
    // Once hr holds a failure, the remaining attributes, the encoding and Finish are all skipped,
    // and the encoder's destructor cleans up.
    for (const WmaAttribute& attribute : attributes) {
        if (SUCCEEDED(hr))
            hr = encoder.SetAttribute(attribute);
    }
    if (SUCCEEDED(hr))
        hr = encoder.EncodeData();
    if (SUCCEEDED(hr))
        hr = encoder.Finish();
    // E_ABORT is recorded as a cancellation and any other failure as a processing error, with the
    // HRESULT kept beside it.
    if (FAILED(hr))
        AudSetLastError(hr == E_ABORT ? AUD_ERR_CANCELLED : AUD_ERR_PROCESS, 0, hr, CString());
    return FAILED(hr) ? hr : S_OK;
}
