#pragma once
// The video track of an audio document: the video clips placed in the song, each a video file
// with where it starts in the song and the part of the file it shows. This engine decodes and
// plays no video; it keeps the clip list so that a song holds its clips through saving and
// loading. A clip whose file was missing when it was loaded stays in the list as null video.
// Thread: document thread only. The audio document owns its video track; the track owns its
// clips.
#include <memory>
#include <vector>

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
    // The part of the file shown, in 100-nanosecond units from the file's start.
    void GetTrim(LONGLONG& nIn, LONGLONG& nOut) const;
    void SetTrim(LONGLONG nIn, LONGLONG nOut);
    // The file was missing when the clip was loaded.
    bool IsNullVideo() const { return m_bNullVideo; }

private:
    CString m_strPath;
    LONGLONG m_nPosition;
    LONGLONG m_nTrimIn;
    LONGLONG m_nTrimOut;
    bool m_bNullVideo;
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
};
