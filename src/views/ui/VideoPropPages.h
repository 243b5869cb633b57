#pragma once
// The pages of the video properties sheet: where the active clip starts in the project and its
// trims (settings), and the clip's and the track's technical data (information).
// Thread: user-interface thread.
// Ownership: the pages live for one run of the sheet; they borrow the document and the clip.
#include <climits>

#include "platform/base/CString.h"
#include "uikit/PropTime.h"
#include "uikit/ui/GenDialog.h"

class CSeq;
class CVideoClip;
struct WAVEFORMATEX;
class CVideoPlayer;

class CVideoSettingsPropPage : public CGenPropertyPage
{
public:
    // The trims' range is 0 through nMaxFrames.
    CVideoSettingsPropPage(CSeq* pSeq, CVideoClip* pClip, CVideoPlayer* pPlayer, int nStart, int nTrimIn,
                           int nTrimOut, int nMaxFrames);

    CPropTime m_start;
    CPropFrames m_trimIn;
    CPropFrames m_trimOut;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CVideoClip* m_pClip;
    CVideoPlayer* m_pPlayer;
};

// The values the information page shows.
struct CVideoInfo
{
    CString strDuration;
    long nFrameCount = 0;
    LONGLONG nCurrentFrame = 0;
    double dFramesPerSecond = 0.0;
    long nNativeWidth = 0;
    long nNativeHeight = 0;
    long nWindowWidth = 0;
    long nWindowHeight = 0;
};

class CVideoInfoPropPage : public CGenPropertyPage
{
public:
    CVideoInfoPropPage(CVideoClip* pClip, CVideoPlayer* pPlayer, const CVideoInfo& info);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CVideoClip* m_pClip;
    CVideoPlayer* m_pPlayer;
    CVideoInfo m_info;
};

// The length line of the information page: frames, then seconds with two-digit hundredths.
CString FormatVideoLength(const char* pszTemplate, long nFrames, LONGLONG nDuration);
// The clip's sound as the information lines show it: strType becomes "PCM" for PCM (else it
// stays), strFormat the format template filled with the rate, bits and "Mono" or "Stereo".
// FALSE, all unchanged, when the clip's file has no sound.
BOOL DescribeClipAudio(const CVideoClip& clip, const char* pszFormatTemplate, CString& strType, CString& strFormat,
                       WAVEFORMATEX* pWave = nullptr);
