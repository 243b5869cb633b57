/*
 * Runs one RealAudio encoding from settings held in an object. The constructor fills the settings
 * from the song, ShowSettings lets the user edit them, and Encode packs them into a flat byte
 * block for the library. While the library works it calls back through ForwardProgress into the
 * progress window, whose Cancel comes back as Abort. The installed window hook is shared by the
 * whole program and may be null.
 */
#include "audio/RealAudioEncoder.h"

#include <cstring>
#include <string>

#include "audio/EncodedExportUi.h"
#include "model/Seq.h"
#include "platform/audioengine/VideoDecoder.h"
#include "platform/base/TextCase.h"

namespace {

// Borrowed: nothing here deletes it, so the installed object must outlive its use or be replaced
// by null first.
IEncodedExportUi* g_pEncodedExportUi = nullptr;

// At most nChars characters of the text.
std::string CutChars(const char* pszText, size_t nChars)
{
    const std::string_view text = pszText ? pszText : "";
    return std::string(text.substr(0, Utf8CharactersLength(text, nChars)));
}

// The text in its field, zero-terminated: cut to whole characters that leave room for the zero.
void PutText(std::vector<BYTE>& block, size_t nOffset, size_t nSize, const std::string& text)
{
    // Writes no terminator itself; it relies on the block being zero-filled and on at least one
    // byte of the field staying untouched. A field of 256 bytes takes at most 255 bytes of text.
    std::memcpy(block.data() + nOffset, text.data(), Utf8PrefixLength(text, nSize - 1));
}

void PutU32(std::vector<BYTE>& block, size_t nOffset, int nValue)
{
    // Low byte first whatever the machine's byte order: 6 becomes 06 00 00 00.
    const auto nBits = static_cast<uint32_t>(nValue);
    for (size_t i = 0; i < 4; ++i)
        block[nOffset + i] = static_cast<BYTE>((nBits >> (8 * i)) & 0xFF);
}

void ForwardProgress(void* pContext, long long nDone, long long nTotal)
{
    // The context must have been passed as an IRealAudioProgress pointer, because the cast from
    // void* cannot check it. It is null when no windows are installed.
    if (pContext)
        static_cast<IRealAudioProgress*>(pContext)->SetProgress(nDone, nTotal);
}

} // namespace

void SetEncodedExportUi(IEncodedExportUi* pUi)
{
    g_pEncodedExportUi = pUi;
}

IEncodedExportUi* GetEncodedExportUi()
{
    return g_pEncodedExportUi;
}

CRealAudioEncoder::CRealAudioEncoder(const char* pszWavePath, const char* pszOutputPath, const WAVEFORMATEX* pFormat,
                                     const CSeq* pSong, const AudRaEncoderLibrary& library)
    : m_pszWavePath(pszWavePath), m_pszOutputPath(pszOutputPath),
      m_bMono(pFormat && pFormat->nChannels == 1), m_library(library)
{
    // A library lacking one entry is replaced as a whole by a default one, so that HasLibrary and
    // Encode can each test a single entry. The two path pointers are kept as given, so their
    // strings must outlive this object.
    if (!m_library.DoInit || !m_library.DoEncode || !m_library.DoAbort || !m_library.DoEnd)
        m_library = AudRaEncoderLibrary();
    if (pSong) {
        m_strTitle = CutChars(pSong->GetInfoText(CSeq::Title), kSongTextChars).c_str();
        m_strAuthor = CutChars(pSong->GetInfoText(CSeq::Author), kSongTextChars).c_str();
        m_strCopyright = CutChars(pSong->GetInfoText(CSeq::Copyright), kSongTextChars).c_str();
    }
    if (m_bMono)
        m_nContentType = kRaContentMusic;
}

int CRealAudioEncoder::ShowSettings()
{
    return g_pEncodedExportUi ? g_pEncodedExportUi->ShowRealAudioSettings(*this) : 0;
}

int CRealAudioEncoder::GetTargetCount() const
{
    int nCount = 0;
    for (int bTarget : m_targets)
        nCount += bTarget ? 1 : 0;
    return nCount;
}

std::vector<BYTE> CRealAudioEncoder::BuildParams() const
{
    // Zero-filling supplies the text terminators and the value of every byte that no field below
    // writes.
    std::vector<BYTE> block(kRaEncodeParamsSize, 0);
    PutText(block, kRaWavePathOffset, kRaPathSize, m_pszWavePath ? m_pszWavePath : "");
    PutText(block, kRaOutputPathOffset, kRaPathSize, m_pszOutputPath ? m_pszOutputPath : "");
    // The texts are cut again because they may have been edited since the constructor cut them.
    // The character limit applies first, then PutText applies the byte size of the field.
    PutText(block, kRaTitleOffset, kRaTextSize, CutChars(m_strTitle, kBlockTextChars));
    PutText(block, kRaAuthorOffset, kRaTextSize, CutChars(m_strAuthor, kBlockTextChars));
    PutText(block, kRaCopyrightOffset, kRaTextSize, CutChars(m_strCopyright, kBlockTextChars));
    for (int i = 0; i < kRaTargetCount; ++i)
        PutU32(block, kRaTargetsOffset + 4 * static_cast<size_t>(i), m_targets[i] ? 1 : 0);
    PutU32(block, kRaFormatVersionOffset, m_nFormatVersion);
    PutU32(block, kRaContentTypeOffset, m_nContentType);
    PutU32(block, kRaBestPlaybackOffset, m_bBestPlayback);
    PutU32(block, kRaFlexiblePlaybackOffset, m_bFlexiblePlayback);
    PutU32(block, kRaSelectiveRecordOffset, m_bSelectiveRecord);
    return block;
}

int CRealAudioEncoder::Encode()
{
    if (!m_library.DoInit || GetTargetCount() == 0)
        return 2;
    // Cleared before the window opens, since its Cancel can set the flag from then on.
    m_bAbort = 0;
    std::unique_ptr<IRealAudioProgress> pProgress;
    if (g_pEncodedExportUi)
        pProgress = g_pEncodedExportUi->OpenRealAudioProgress(*this);
    m_library.DoInit();
    const std::vector<BYTE> block = BuildParams();
    const int nResult = m_library.DoEncode(&ForwardProgress, pProgress.get(), block.data());
    // Closing the window before DoEnd means its Cancel can no longer call into a library that has
    // been shut down.
    pProgress.reset();
    m_library.DoEnd();
    // The flag outranks the library's result: a cancelled run returns 1 even when DoEncode
    // reported 2.
    if (m_bAbort)
        return 1;
    // A file the library could not write is a failure, not a finished export.
    return nResult == 2 ? 2 : 0;
}

void CRealAudioEncoder::Abort()
{
    // Reached from inside DoEncode, when the progress callback lets window messages through. The
    // flag makes Encode report the cancel once DoEncode returns.
    m_bAbort = 1;
    if (m_library.DoAbort)
        m_library.DoAbort();
}
