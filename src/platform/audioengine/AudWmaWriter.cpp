/*
 * Turns attribute, format and audio calls into operations on one FFmpeg encoded file.
 * AudGetWmaCreateWriter hands out the factory only when the encoder is present, and the factory
 * pairs a path with a new file object. SetInputFormat must succeed before SetOutputFormat, which
 * opens the file; Write then passes audio on, and Close finishes it.
 */
#include "platform/audioengine/AudWmaWriter.h"

#include <cstring>
#include <string>

#include "platform/audioengine/FfmpegLibrary.h"
#include "platform/base/CodePage.h"

namespace {

// The attribute names and the metadata keys FFmpeg's ASF container writes them under.
struct WmaTagName
{
    const char* pszAttribute;
    const char* pszKey;
};
constexpr WmaTagName kWmaTagNames[] = {
    {"Title", "title"},         {"Author", "author"},       {"Description", "comment"},
    {"Rating", "rating"},       {"Copyright", "copyright"},
};

// Built byte by byte as little-endian, so the block may sit at any alignment.
uint32_t ReadU32(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
        | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadU16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

class CFfmpegWmaWriter final : public IAudWmaWriter
{
public:
    CFfmpegWmaWriter(std::string path, std::unique_ptr<IAudEncodedFile> pFile)
        : m_path(std::move(path)), m_pFile(std::move(pFile))
    {
    }

    HRESULT SetAttribute(const WCHAR* pszName, int nType, const BYTE* pValue, DWORD nBytes) override
    {
        if (!pszName || (nBytes > 0 && !pValue))
            return E_POINTER;
        std::string value;
        if (nType == 1) {
            // An odd last byte is dropped by the division.
            std::u16string text(nBytes / 2, u'\0');
            if (!text.empty())
                std::memcpy(text.data(), pValue, text.size() * 2);
            // Cuts at the first zero, so the terminator counted in nBytes stays out of the tag: 10
            // bytes holding "Rock" and its zero give five units, then four.
            text.resize(std::u16string_view(text.c_str()).size());
            value = Utf16ToUtf8(text);
        } else if (nType == 0 && nBytes == 4) {
            // Read as signed: four bytes of FF become "-1".
            value = std::to_string(static_cast<int32_t>(ReadU32(pValue)));
        } else {
            return E_INVALIDARG;
        }
        const std::string name = Utf16ToUtf8(pszName);
        for (const WmaTagName& tag : kWmaTagNames) {
            if (name == tag.pszAttribute) {
                // An empty value for a known name is accepted but writes no tag; names outside the
                // table are passed on under their own name.
                if (!value.empty())
                    m_pFile->SetTag(tag.pszKey, value);
                return S_OK;
            }
        }
        m_pFile->SetTag(name, value);
        return S_OK;
    }

    HRESULT SetInputFormat(const BYTE* pFormat, DWORD nBytes) override
    {
        if (!pFormat)
            return E_POINTER;
        // The last field read occupies bytes 14 and 15, hence the minimum of 16.
        if (nBytes < 16)
            return E_INVALIDARG;
        m_input.nFormatTag = ReadU16(pFormat);
        m_input.nChannels = ReadU16(pFormat + 2);
        m_input.nSamplesPerSec = static_cast<int>(ReadU32(pFormat + 4));
        m_input.nBitsPerSample = ReadU16(pFormat + 14);
        // The fields are stored before this check, so a refused format replaces an earlier good
        // one and SetOutputFormat then answers E_UNEXPECTED.
        return m_input.IsValid() ? S_OK : E_INVALIDARG;
    }

    HRESULT SetOutputFormat(LONG nBitRate, DWORD nSampleRate, DWORD nChannels, DWORD) override
    {
        if (!m_input.IsValid())
            return E_UNEXPECTED;
        if (nBitRate <= 0 || nSampleRate == 0 || nChannels == 0 || nChannels > 2)
            return E_INVALIDARG;
        return m_pFile->Open(m_path.c_str(), "asf", "wmav2", m_input, static_cast<int>(nSampleRate),
                           static_cast<int>(nChannels), static_cast<int>(nBitRate));
    }

    HRESULT Write(const BYTE* pData, DWORD nBytes) override
    {
        return m_pFile->Write(pData, nBytes);
    }

    HRESULT Close() override
    {
        if (m_bClosed)
            return S_OK;
        // Closing before SetOutputFormat has opened the file is an error and leaves the writer
        // usable.
        if (!m_pFile->IsOpen())
            return E_UNEXPECTED;
        const HRESULT hr = m_pFile->Finish();
        m_bClosed = true;
        return hr;
    }

private:
    std::string m_path;
    CAudPcmFormat m_input;
    const std::unique_ptr<IAudEncodedFile> m_pFile;
    bool m_bClosed = false;
};

HRESULT CreateFfmpegWmaWriter(const WCHAR* pszPath, std::unique_ptr<IAudWmaWriter>& pWriter)
{
    if (!pszPath)
        return E_POINTER;
    IFfmpegLibrary* pFfmpeg = GetFfmpegLibrary();
    if (!pFfmpeg)
        return E_FAIL;
    // The path is only stored here and first used in SetOutputFormat. On the failures above,
    // pWriter keeps what it held.
    pWriter = std::make_unique<CFfmpegWmaWriter>(Utf16ToUtf8(pszPath), pFfmpeg->NewEncodedFile());
    return S_OK;
}

} // namespace

AudWmaCreateWriterProc AudGetWmaCreateWriter()
{
    IFfmpegLibrary* pFfmpeg = GetFfmpegLibrary();
    return pFfmpeg && pFfmpeg->HasEncoder("asf", "wmav2") ? &CreateFfmpegWmaWriter : nullptr;
}
