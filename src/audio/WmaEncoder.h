#pragma once
// The Windows Media audio export: the options the user chooses, the bit rates each sample rate
// allows, and the encoder that feeds a rendered wave file to the Windows Media writer with
// the file's five text attributes.
// Thread: user-interface thread.
#include <memory>

#include "audio/WaveFileReader.h"
#include "platform/audioengine/AudWmaWriter.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// Sample-rate codes (kHz) and bit rates (kbit/s) offered, in the order shown.
constexpr int kWmaSampleRates[] = {8, 11, 16, 22, 32, 44, 48};
constexpr int kWmaBitRates[] = {5, 6, 8, 10, 12, 16, 20, 22, 32, 36, 40, 44, 48, 64, 80, 96, 128};

// Whether the writer takes nBitRate kbit/s at the sample-rate code with that many channels.
bool IsWmaBitRateAllowed(int nBitRate, int nSampleRate, BOOL bStereo);
// The rate in Hz of a sample-rate code: 11, 22 and 44 are the 44.1 kHz family, the others
// thousands.
int WmaSampleRateHz(int nSampleRate);

struct CWmaExportOptions
{
    CString strTitle;
    CString strAuthor;
    CString strDescription;
    CString strRating;
    CString strCopyright;
    int bStereo = 1;
    int nSampleRate = 44;   // a code of kWmaSampleRates
    int nBitRate = 64;      // kbit/s; 0 when the sample rate allows none
};

struct WmaAttribute
{
    const char* pszName;
    int nType;              // 0 a number, 1 a text, any other raw bytes
    const char* pszValue;
};

class CWmaEncoder
{
public:
    // pfnCreateWriter is the writer's entry point; null means there is no writer library.
    explicit CWmaEncoder(AudWmaCreateWriterProc pfnCreateWriter = AudGetWmaCreateWriter())
        : m_pfnCreateWriter(pfnCreateWriter) {}
    // A writer still held is closed and released before the reader goes.
    ~CWmaEncoder();
    CWmaEncoder(const CWmaEncoder&) = delete;
    CWmaEncoder& operator=(const CWmaEncoder&) = delete;

    BOOL HasLibrary() const { return m_pfnCreateWriter != nullptr; }
    // Opens the wave file and makes the writer with its input and output formats.
    HRESULT Begin(const char* pszWavePath, const char* pszOutputPath, LONG nBitRate, int nSampleRate, int nChannels);
    HRESULT SetAttribute(const WmaAttribute& attribute);
    // Feeds the whole data chunk in blocks of kBlockSize, reporting the progress of each.
    HRESULT EncodeData();
    HRESULT Finish();

    static constexpr DWORD kBlockSize = 16384;

private:
    AudWmaCreateWriterProc m_pfnCreateWriter;
    std::unique_ptr<IAudWmaWriter> m_pWriter;
    std::unique_ptr<CWaveFileReader> m_pReader;
};

// Encodes the wave file into pszOutputPath with the options: S_OK, E_FAIL without writer
// library, else the first failure (also recorded as the engine's last error).
HRESULT EncodeWindowsMedia(const CWmaExportOptions& options, const char* pszWavePath, const char* pszOutputPath,
                           AudWmaCreateWriterProc pfnCreateWriter = AudGetWmaCreateWriter());
