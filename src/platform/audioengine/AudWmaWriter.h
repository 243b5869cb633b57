#pragma once
// The Windows Media audio writer: an ASF file with the Windows Media Audio 2 codec, made with
// FFmpeg. The writer takes the wave format of the audio it is given, the coded bit rate,
// sample rate and channels, the file's text attributes, then the audio, and finishes the file
// at Close.
// Thread: one thread at a time.
#include <memory>

#include "platform/base/Types.h"

class IAudWmaWriter
{
public:
    virtual ~IAudWmaWriter() = default;
    // A text attribute of the file: type 1 a zero-terminated UTF-16 text (nBytes counts the
    // terminator), type 0 a 32-bit number, any other type raw bytes (kept only by writers that
    // understand them; this one refuses them with E_INVALIDARG). "Title", "Author",
    // "Description", "Rating" and "Copyright" become the file's metadata.
    virtual HRESULT SetAttribute(const WCHAR* pszName, int nType, const BYTE* pValue, DWORD nBytes) = 0;
    // The wave format block of the audio (format tag, channels, rate, bytes per second, block
    // alignment, bits per sample, ...), nBytes at least 16.
    virtual HRESULT SetInputFormat(const BYTE* pFormat, DWORD nBytes) = 0;
    // Coded form: bit rate in bits/s, rate in Hz, channels; nReserved 0.
    virtual HRESULT SetOutputFormat(LONG nBitRate, DWORD nSampleRate, DWORD nChannels, DWORD nReserved) = 0;
    virtual HRESULT Write(const BYTE* pData, DWORD nBytes) = 0;
    // Finishes the file; calling it again after success does nothing.
    virtual HRESULT Close() = 0;
};

// Makes a writer for the file pszPath.
using AudWmaCreateWriterProc = HRESULT (*)(const WCHAR* pszPath, std::unique_ptr<IAudWmaWriter>& pWriter);

// The writer's entry point, or null when this system's FFmpeg lacks the ASF container or the
// Windows Media Audio 2 encoder.
AudWmaCreateWriterProc AudGetWmaCreateWriter();
