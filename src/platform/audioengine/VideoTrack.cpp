/*
 * Keeps an ordered list of video clips and the index of the active one, and turns clip times into
 * durations and frame counts. Values the file itself determines, such as length and frame rate,
 * come from each clip's decoder, so they depend on OpenVideo having succeeded; adding and loading
 * both try it at once. SaveClips and LoadClips exchange the list as a versioned little-endian
 * record, built and parsed by the small helpers at the top. The active index is -1 only while the
 * list is empty, and the track's totals rely on that before indexing.
 */
#include "platform/audioengine/VideoTrack.h"

#include <cmath>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "platform/base/CException.h"
#include "platform/base/CFile.h"
#include "platform/base/Paths.h"

namespace {

// Bumped when the layout of the clip list changes.
constexpr DWORD kClipListVersion = 1;
// A clip's path length, position and two trims.
constexpr ULONGLONG kLeastClipBytes = 4 + 3 * 8;

// The error_code overload turns a failed lookup into false instead of an exception; a directory
// also counts as not existing.
bool FileExists(const CString& strPath)
{
    std::error_code error;
    return std::filesystem::is_regular_file(MapWindowsPath(static_cast<const char*>(strPath)),
                                            error);
}

// Little-endian numbers appended to a buffer.
void PutU32(std::string& out, DWORD nValue)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(nValue >> (8 * i)));
}

void PutI64(std::string& out, LONGLONG nValue)
{
    // Low half first, matching ReadI64; the unsigned cast below keeps the sign bit from being
    // smeared by the shift.
    PutU32(out, static_cast<DWORD>(nValue));
    PutU32(out, static_cast<DWORD>(static_cast<ULONGLONG>(nValue) >> 32));
}

// Reads from the file, turning a file exception into a failed read.
bool ReadExactly(CFile& file, void* pBuffer, UINT nCount)
{
    // A short read and a thrown CException both end as false. The exception object belongs to the
    // catcher, hence the Delete.
    try {
        return file.Read(pBuffer, nCount) == nCount;
    } catch (CException* pError) {
        pError->Delete();
        return false;
    }
}

bool ReadU32(CFile& file, DWORD& nValue)
{
    BYTE bytes[4];
    if (!ReadExactly(file, bytes, sizeof bytes))
        return false;
    // Each byte is widened before its shift, so 01 02 00 00 gives 0x0201 on any host byte order.
    nValue = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
             (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    return true;
}

bool ReadI64(CFile& file, LONGLONG& nValue)
{
    DWORD nLow = 0;
    DWORD nHigh = 0;
    if (!ReadU32(file, nLow) || !ReadU32(file, nHigh))
        return false;
    nValue = static_cast<LONGLONG>((static_cast<ULONGLONG>(nHigh) << 32) | nLow);
    return true;
}

// Gives 0 when the position is at or past the end; a plain unsigned subtraction would wrap to a
// huge count and defeat the checks in LoadClips.
ULONGLONG BytesLeft(const CFile& file)
{
    const ULONGLONG nLength = file.GetLength();
    const ULONGLONG nPosition = file.GetPosition();
    return nPosition < nLength ? nLength - nPosition : 0;
}

}   // namespace

CVideoClip::CVideoClip(const char* pszPath, LONGLONG nPosition, LONGLONG nTrimIn,
                       LONGLONG nTrimOut, bool bNullVideo)
    : m_strPath(pszPath), m_nPosition(nPosition), m_nTrimIn(nTrimIn), m_nTrimOut(nTrimOut),
      m_bNullVideo(bNullVideo)
{
}

void CVideoClip::GetTrim(LONGLONG& nIn, LONGLONG& nOut) const
{
    nIn = m_nTrimIn;
    // A stored trim-out of 0 stands for "to the end", which is known only once the decoder is
    // open; until then 0 is returned as it is.
    nOut = m_nTrimOut == 0 && m_decoder.IsOpen() ? m_decoder.GetDuration() : m_nTrimOut;
}

HRESULT CVideoClip::SetTrim(LONGLONG nIn, LONGLONG nOut)
{
    // SetTrim(0, 0) passes and brings back the whole file, since GetTrim reads a trim-out of 0 as
    // the length. With the file closed, the upper bound can't be checked.
    if (nIn < 0 || nOut < nIn || (m_decoder.IsOpen() && nOut > m_decoder.GetDuration()))
        return E_INVALIDARG;
    m_nTrimIn = nIn;
    m_nTrimOut = nOut;
    return S_OK;
}

HRESULT CVideoClip::OpenVideo()
{
    return m_decoder.Open(MapWindowsPath(static_cast<const char*>(m_strPath)).c_str());
}

LONGLONG CVideoClip::GetDuration(BOOL bWhole) const
{
    if (bWhole)
        return m_decoder.GetDuration();
    LONGLONG nIn = 0;
    LONGLONG nOut = 0;
    GetTrim(nIn, nOut);
    return nOut - nIn;
}

LONGLONG CVideoClip::GetFrameCount(BOOL bWhole) const
{
    if (bWhole)
        return m_decoder.GetFrameCount();
    // Time units times frames per second, rounded to the nearest frame: 10 s is 100,000,000 units,
    // at 25 frames per second 250 frames.
    return std::llround(static_cast<double>(GetDuration(FALSE)) * m_decoder.GetFrameRate() / kRefTimePerSecond);
}

BOOL CVideoClip::GetAudioFormat(GUID& formatType, WAVEFORMATEX& format) const
{
    // Without audio, formatType keeps the caller's value.
    if (!m_decoder.GetWaveFormat(format))
        return FALSE;
    formatType = FORMAT_WaveFormatEx;
    return TRUE;
}

int CVideoTrack::GetClipCount(BOOL bWithNullVideo) const
{
    int nCount = 0;
    for (const auto& pClip : m_clips) {
        if (bWithNullVideo || !pClip->IsNullVideo())
            ++nCount;
    }
    return nCount;
}

HRESULT CVideoTrack::AddClip(const char* pszPath, CVideoClip** ppClip, BOOL bCheckFile)
{
    if (!pszPath)
        return E_POINTER;
    // Looked up even when bCheckFile is off, because the result also marks the clip as null video.
    const bool bMissing = !FileExists(pszPath);
    if (bCheckFile && bMissing)
        return E_FAIL;
    std::unique_ptr<CVideoClip> pClip(new (std::nothrow) CVideoClip(pszPath, 0, 0, 0, bMissing));
    if (!pClip)
        return E_OUTOFMEMORY;
    try {
        m_clips.push_back(std::move(pClip));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The result is not passed on: an existing file that does not decode still becomes a clip,
    // with GetState 0.
    if (!bMissing)
        m_clips.back()->OpenVideo();
    if (m_nActiveClip < 0)
        m_nActiveClip = static_cast<int>(m_clips.size()) - 1;
    if (ppClip)
        *ppClip = m_clips.back().get();
    return S_OK;
}

HRESULT CVideoTrack::MoveClip(int nIndex, LONGLONG nPosition)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_clips.size()))
        return E_INVALIDARG;
    m_clips[nIndex]->SetPosition(nPosition);
    return S_OK;
}

HRESULT CVideoTrack::RemoveClip(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_clips.size()))
        return E_INVALIDARG;
    m_clips.erase(m_clips.begin() + nIndex);
    // Removing a clip before the active one shifts it down; removing the active one passes the
    // role to its successor, or to the new last clip. With three clips and 2 active, removing 2
    // leaves 1; removing the sole clip leaves -1.
    if (m_nActiveClip > nIndex || m_nActiveClip >= static_cast<int>(m_clips.size()))
        --m_nActiveClip;
    return S_OK;
}

HRESULT CVideoTrack::SetActiveClip(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_clips.size()))
        return E_INVALIDARG;
    m_nActiveClip = nIndex;
    return S_OK;
}

LONGLONG CVideoTrack::GetDuration(BOOL bWhole) const
{
    if (m_nActiveClip < 0)
        return 0;
    const CVideoClip& clip = *m_clips[m_nActiveClip];
    // A clip placed at 2 s with a used part of 3 s gives 5 s; the whole-file length leaves the
    // position out.
    return bWhole ? clip.GetDuration(TRUE) : clip.GetPosition() + clip.GetDuration(FALSE);
}

LONGLONG CVideoTrack::GetFrameCount(BOOL bWhole) const
{
    if (m_nActiveClip < 0)
        return 0;
    if (bWhole)
        return m_clips[m_nActiveClip]->GetFrameCount(TRUE);
    return std::llround(static_cast<double>(GetDuration(FALSE)) * GetFrameRate() / kRefTimePerSecond);
}

double CVideoTrack::GetFrameRate() const
{
    return m_nActiveClip < 0 ? 0.0 : m_clips[m_nActiveClip]->GetDecoder().GetFrameRate();
}

HRESULT CVideoTrack::SaveClips(CFile& file) const
{
    std::string bytes;
    PutU32(bytes, kClipListVersion);
    PutU32(bytes, static_cast<DWORD>(m_clips.size()));
    for (const auto& pClip : m_clips) {
        const CString& strPath = pClip->GetClipFileName();
        PutU32(bytes, static_cast<DWORD>(strPath.GetLength()));
        bytes.append(static_cast<const char*>(strPath), strPath.GetLength());
        LONGLONG nIn = 0;
        LONGLONG nOut = 0;
        // GetTrim resolves a trim-out of 0, so an open untrimmed clip is saved with its real
        // length, an unopened one with 0.
        pClip->GetTrim(nIn, nOut);
        PutI64(bytes, pClip->GetPosition());
        PutI64(bytes, nIn);
        PutI64(bytes, nOut);
    }
    try {
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (CException* pError) {
        pError->Delete();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CVideoTrack::LoadClips(CFile& file, BOOL bCheckFiles)
{
    DWORD nVersion = 0;
    DWORD nCount = 0;
    // Bounds the count before reserve: at 28 bytes per clip at least, 100 bytes left allow no more
    // than 3 clips.
    if (!ReadU32(file, nVersion) || nVersion != kClipListVersion || !ReadU32(file, nCount) ||
        nCount > BytesLeft(file) / kLeastClipBytes)
        return E_FAIL;
    // Filled apart from m_clips, so each early return leaves the track as it was, though the file
    // position has moved on.
    std::vector<std::unique_ptr<CVideoClip>> clips;
    bool bMissing = false;
    try {
        clips.reserve(nCount);
        for (DWORD i = 0; i < nCount; ++i) {
            DWORD nPathLength = 0;
            if (!ReadU32(file, nPathLength) || nPathLength > BytesLeft(file))
                return E_FAIL;
            std::string path(nPathLength, '\0');
            LONGLONG nPosition = 0;
            LONGLONG nIn = 0;
            LONGLONG nOut = 0;
            if (!ReadExactly(file, path.data(), nPathLength) || !ReadI64(file, nPosition) ||
                !ReadI64(file, nIn) || !ReadI64(file, nOut))
                return E_FAIL;
            const CString strPath(path.data(), static_cast<int>(path.size()));
            // Without bCheckFiles no clip is marked null, so opening is tried for all of them and
            // the result is S_OK.
            const bool bNullVideo = bCheckFiles && !FileExists(strPath);
            bMissing = bMissing || bNullVideo;
            clips.push_back(std::make_unique<CVideoClip>(strPath, nPosition, nIn, nOut,
                                                         bNullVideo));
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    m_clips = std::move(clips);
    for (const auto& pClip : m_clips) {
        if (!pClip->IsNullVideo())
            pClip->OpenVideo();
    }
    // The record holds no active index; the first clip becomes active, even as null video.
    m_nActiveClip = m_clips.empty() ? -1 : 0;
    return bMissing ? kMissingVideo : S_OK;
}
