#pragma once
// The video track of an audio document: the video clips placed in the song, each a video file
// with where it starts in the song and the part of the file it shows, and which clip is the
// active one the player shows. Each clip opens its file with a decoder (VideoDecoder.h) for its
// length, frame count and media types. A clip whose file was missing when it was loaded stays
// in the list as null video.
// Thread: document thread only. The audio document owns its video track; the track owns its
// clips, each clip its decoder.
#include <memory>
#include <vector>

#include "platform/audioengine/VideoDecoder.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CFile;

class CVideoClip
{
public:
    CVideoClip(const char* pszPath, LONGLONG nPosition, LONGLONG nTrimIn, LONGLONG nTrimOut,
               bool bNullVideo);

    // The path as it was given (a Windows path from an older song is kept as it is).
    const CString& GetClipFileName() const { return m_strPath; }
    // Where the clip starts in the song, in 100-nanosecond units.
    LONGLONG GetPosition() const { return m_nPosition; }
    void SetPosition(LONGLONG nPosition) { m_nPosition = nPosition; }
    // The part of the file shown, in 100-nanosecond units from the file's start. A clip made
    // without trims shows its whole file: its trim-out reads as the length once the file opened.
    void GetTrim(LONGLONG& nIn, LONGLONG& nOut) const;
    // E_INVALIDARG, nothing changed, when nIn is negative, nOut below nIn, or (file open) nOut
    // past the file's length.
    HRESULT SetTrim(LONGLONG nIn, LONGLONG nOut);
    // The file was missing when the clip was loaded.
    bool IsNullVideo() const { return m_bNullVideo; }

    // Opens the file with the clip's decoder; E_FAIL when it holds no video that decodes.
    HRESULT OpenVideo();
    // 1 when the file opened as video, else 0.
    int GetState() const { return m_decoder.IsOpen() ? 1 : 0; }
    // With bWhole the whole file, else the trimmed part: 100-nanosecond units and frames.
    LONGLONG GetDuration(BOOL bWhole) const;
    LONGLONG GetFrameCount(BOOL bWhole) const;
    // The media types: the video subtype, and the audio format (FALSE without audio).
    GUID GetVideoSubtype() const { return m_decoder.GetSubtype(); }
    BOOL GetAudioFormat(GUID& formatType, WAVEFORMATEX& format) const;
    CVideoDecoder& GetDecoder() { return m_decoder; }
    const CVideoDecoder& GetDecoder() const { return m_decoder; }

private:
    CString m_strPath;
    LONGLONG m_nPosition;
    LONGLONG m_nTrimIn;
    LONGLONG m_nTrimOut;
    bool m_bNullVideo;
    CVideoDecoder m_decoder;
};

class CVideoTrack
{
public:
    static constexpr HRESULT kMissingVideo = 1;

    // With bWithNullVideo the number of all clips, without it only of those whose file was
    // there when they were added or loaded.
    int GetClipCount(BOOL bWithNullVideo) const;
    // No range check: 0 <= nIndex < GetClipCount(TRUE).
    CVideoClip* GetClip(int nIndex) const { return m_clips[nIndex].get(); }
    // Appends a clip of the file at song position 0, without trims (both 0). With bCheckFile a
    // file that does not exist gives E_FAIL and adds nothing. *ppClip (when given) gets the
    // clip, owned by the track.
    HRESULT AddClip(const char* pszPath, CVideoClip** ppClip, BOOL bCheckFile);
    // Moves clip nIndex to nPosition (100-nanosecond units); E_INVALIDARG for a bad index.
    HRESULT MoveClip(int nIndex, LONGLONG nPosition);
    // Removes clip nIndex; E_INVALIDARG for a bad index. The active index follows the clips.
    HRESULT RemoveClip(int nIndex);
    // The clip the player shows: the first one added until another is chosen; -1 without clips.
    int GetActiveClip() const { return m_nActiveClip; }
    HRESULT SetActiveClip(int nIndex);
    // The active clip's values. bWhole 0: from the song's start to where the clip's used part
    // ends; 1: the clip's whole file. 0 without an active clip.
    LONGLONG GetDuration(BOOL bWhole) const;
    LONGLONG GetFrameCount(BOOL bWhole) const;
    double GetFrameRate() const;

    // Writes the clip list at the file's position; E_FAIL when the file refuses the bytes.
    HRESULT SaveClips(CFile& file) const;
    // Reads a clip list SaveClips wrote and puts it in place of the track's clips. E_FAIL,
    // the clips unchanged, for a short or foreign record (counts are checked against the
    // bytes the file still holds before anything is made); E_OUTOFMEMORY when the list
    // cannot be made. With bCheckFiles, clips whose files are missing are kept as null video
    // and the result is kMissingVideo; else S_OK.
    HRESULT LoadClips(CFile& file, BOOL bCheckFiles);

private:
    std::vector<std::unique_ptr<CVideoClip>> m_clips;
    int m_nActiveClip = -1;
};
