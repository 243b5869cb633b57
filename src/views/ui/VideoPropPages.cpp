/*
 * Shows and edits the properties of the active video clip. CVideoView::EditVideoProperties gathers
 * the clip's times and the player's figures, and runs a sheet of two pages, one to edit and one to
 * read. It then applies the new start and trims to the track and has the player take up the
 * change. The pages work in ticks and frames while the engine works in reference time, so values
 * pass through the tempo map both ways. The two formatting functions at the top also serve the
 * import dialog.
 */
#include "views/ui/VideoPropPages.h"

#include <string>

#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "platform/audioengine/VideoPlayer.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CPropertySheet.h"
#include "shell/ui/AppServices.h"
#include "views/ui/VideoView.h"
#include "views/ui/resources.h"

namespace {

// The engine's description of the clip in a box of its own.
void ShowStreamData(CVideoPlayer* pPlayer, int nKind)
{
    // Shows nothing when there is no player or it has no description to give.
    std::string text;
    if (pPlayer && SUCCEEDED(pPlayer->DisplayProperties(nKind, FALSE, &text)))
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONINFORMATION);
}

}   // namespace

// The template takes a count, whole seconds and hundredths, in that order. For 2.5 seconds the
// last two are 2 and 50: 250 hundredths in all, and the remainder by 100 leaves 50. The count is
// whatever the caller measures in, samples in the import dialog and video frames on the
// information page.
CString FormatVideoLength(const char* pszTemplate, long nFrames, LONGLONG nDuration)
{
    CString text;
    text.Format(pszTemplate, nFrames, static_cast<long>(nDuration / kRefTimePerSecond),
                static_cast<int>(nDuration * 100 / kRefTimePerSecond % 100));
    return text;
}

// On FALSE the caller's strings are untouched. On TRUE strType is still written only for PCM, so
// callers put their fallback wording in it beforehand.
BOOL DescribeClipAudio(const CVideoClip& clip, const char* pszFormatTemplate, CString& strType, CString& strFormat,
                       WAVEFORMATEX* pWave)
{
    GUID formatType;
    WAVEFORMATEX wave;
    if (!clip.GetAudioFormat(formatType, wave) || formatType != FORMAT_WaveFormatEx)
        return FALSE;
    if (wave.wFormatTag == kWaveFormatPcm)
        strType = LoadResString(nullptr, IDS_VIDEO_PCM);
    // One channel reads as mono; every other number, six for example, reads as stereo.
    strFormat.Format(pszFormatTemplate, static_cast<long>(wave.nSamplesPerSec), static_cast<int>(wave.wBitsPerSample),
                     LoadResString(nullptr, wave.nChannels == 1 ? IDS_VIDEO_MONO : IDS_VIDEO_STEREO));
    if (pWave)
        *pWave = wave;
    return TRUE;
}

// The start is in ticks and has no upper limit but INT_MAX; both trims are frames within
// 0..nMaxFrames. That trim-in lies before trim-out is not checked here but in EditVideoProperties
// after OK.
CVideoSettingsPropPage::CVideoSettingsPropPage(CSeq* pSeq, CVideoClip* pClip, CVideoPlayer* pPlayer, int nStart,
                                               int nTrimIn, int nTrimOut, int nMaxFrames)
    : CGenPropertyPage(IDD_VIDEO_SETTINGS), m_start(nStart, 0, INT_MAX), m_trimIn(nTrimIn, 0, nMaxFrames),
      m_trimOut(nTrimOut, 0, nMaxFrames), m_pClip(pClip), m_pPlayer(pPlayer)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_VIDEO_START, &m_start);
    AddProperty(IDC_VIDEO_TRIM_IN, &m_trimIn);
    AddProperty(IDC_VIDEO_TRIM_OUT, &m_trimOut);
}

BOOL CVideoSettingsPropPage::OnInitDialog()
{
    CGenPropertyPage::OnInitDialog();
    // Start and trims can be edited only while the clip's state is 1; otherwise they are shown
    // disabled.
    const BOOL bOpen = m_pClip && m_pClip->GetState() == 1;
    for (const int nID : {IDC_VIDEO_START, IDC_VIDEO_TRIM_IN, IDC_VIDEO_TRIM_OUT}) {
        if (CWnd* pEdit = GetDlgItem(nID))
            pEdit->EnableWindow(bOpen);
    }
    // Called with TRUE and no text to fill, this only asks whether a description is available. The
    // kind, 0, must match the one OnCommand shows, or the button would promise something else.
    if (CWnd* pButton = GetDlgItem(IDC_VIDEO_DECODER))
        pButton->EnableWindow(m_pPlayer && SUCCEEDED(m_pPlayer->DisplayProperties(0, TRUE, nullptr)));
    return TRUE;
}

// Takes the decoder button and passes other commands to the base page, which the edit fields
// depend on.
BOOL CVideoSettingsPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_VIDEO_DECODER) {
        ShowStreamData(m_pPlayer, 0);
        return TRUE;
    }
    return CGenPropertyPage::OnCommand(wParam, lParam);
}

CVideoInfoPropPage::CVideoInfoPropPage(CVideoClip* pClip, CVideoPlayer* pPlayer, const CVideoInfo& info)
    : CGenPropertyPage(IDD_VIDEO_INFO), m_pClip(pClip), m_pPlayer(pPlayer), m_info(info)
{
}

BOOL CVideoInfoPropPage::OnInitDialog()
{
    CGenPropertyPage::OnInitDialog();
    CString strAudioType;
    CString strAudioFormat;
    CString strLength;
    // These controls hold the templates, so they are read before the code below writes results
    // over them.
    GetDlgItemText(IDC_VIDEO_AUDIO_TYPE, strAudioType);
    GetDlgItemText(IDC_VIDEO_AUDIO_FORMAT, strAudioFormat);
    GetDlgItemText(IDC_VIDEO_LENGTH, strLength);

    CString text;
    SetDlgItemText(IDC_VIDEO_DURATION, m_info.strDuration);
    text.Format("%ld", m_info.nFrameCount);
    SetDlgItemText(IDC_VIDEO_FRAME_COUNT, text);
    text.Format("%ld", static_cast<long>(m_info.nCurrentFrame));
    SetDlgItemText(IDC_VIDEO_CURRENT_FRAME, text);
    text.Format("%.3f", m_info.dFramesPerSecond);
    SetDlgItemText(IDC_VIDEO_FPS, text);
    text.Format("%ldx%ld", m_info.nNativeWidth, m_info.nNativeHeight);
    SetDlgItemText(IDC_VIDEO_NATIVE_SIZE, text);
    text.Format("%ldx%ld", m_info.nWindowWidth, m_info.nWindowHeight);
    SetDlgItemText(IDC_VIDEO_CURRENT_SIZE, text);
    // Without a clip the track's figures above are still shown; the path and sound need one.
    if (!m_pClip)
        return TRUE;
    SetDlgItemText(IDC_VIDEO_PATH, m_pClip->GetClipFileName());
    // The strings swap roles here: strAudioFormat is the template and text receives the result.
    // strAudioType keeps the dialog's own wording unless the sound is PCM.
    if (DescribeClipAudio(*m_pClip, strAudioFormat, strAudioType, text)) {
        SetDlgItemText(IDC_VIDEO_AUDIO_TYPE, strAudioType);
        SetDlgItemText(IDC_VIDEO_AUDIO_FORMAT, text);
    } else {
        SetDlgItemText(IDC_VIDEO_AUDIO_FORMAT, "");
    }
    SetDlgItemText(IDC_VIDEO_LENGTH, FormatVideoLength(strLength, static_cast<long>(m_pClip->GetFrameCount(TRUE)),
                                                       m_pClip->GetDuration(TRUE)));
    return TRUE;
}

BOOL CVideoInfoPropPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_VIDEO_MORE) {
        ShowStreamData(m_pPlayer, 2);
        return TRUE;
    }
    return CGenPropertyPage::OnCommand(wParam, lParam);
}

// Returns FALSE on cancel, on unchanged values, or when a step fails. The changes go straight to
// the clip, so the old values are kept here to put back.
BOOL CVideoView::EditVideoProperties()
{
    CVideoTrack* pTrack = GetVideoTrack();
    CVideoPlayer* pPlayer = GetPlayer();
    CTempoMap* pTempo = GetTempoMap();
    CSeq* pSeq = GetSeq();
    if (!pTrack || !pPlayer || !pTempo || pTrack->GetClipCount(TRUE) == 0 || pTrack->GetActiveClip() < 0)
        return FALSE;
    const int nActive = pTrack->GetActiveClip();
    CVideoClip* pClip = pTrack->GetClip(nActive);
    LONGLONG nOldIn = 0;
    LONGLONG nOldOut = 0;
    pClip->GetTrim(nOldIn, nOldOut);
    // Kept in reference time as well as in ticks: restoring from the rounded tick value could
    // shift the clip slightly.
    const LONGLONG nOldPosition = pClip->GetPosition();
    const LONGLONG nDuration = pClip->GetDuration(TRUE);
    const int nStart = pTempo->RefTimeToTicks(nOldPosition);
    const int nTrimIn = pTempo->RefTimeToFrames(nOldIn);
    const int nTrimOut = pTempo->RefTimeToFrames(nOldOut);
    const int nMaxFrames = pTempo->RefTimeToFrames(nDuration);

    CVideoInfo info;
    pTempo->FormatSmpte(pTempo->RefTimeToTicks(pTrack->GetDuration(FALSE)), info.strDuration);
    info.nFrameCount = static_cast<long>(pTrack->GetFrameCount(FALSE));
    pPlayer->GetVideoPosition(info.nCurrentFrame, TIME_FORMAT_FRAME);
    // Guards the division for a track without length. For example, 250 frames over 10 seconds give
    // 25.0.
    if (pTrack->GetDuration(TRUE) > 0)
        info.dFramesPerSecond = static_cast<double>(pTrack->GetFrameCount(TRUE)) * kRefTimePerSecond /
                                static_cast<double>(pTrack->GetDuration(TRUE));
    // The renderer's interfaces exist only while a video window is attached; without them the
    // sizes keep their initial values.
    if (m_pBasicVideo)
        m_pBasicVideo->GetVideoSize(&info.nNativeWidth, &info.nNativeHeight);
    if (m_pVideoWindow) {
        m_pVideoWindow->get_Width(&info.nWindowWidth);
        m_pVideoWindow->get_Height(&info.nWindowHeight);
    }

    // The pages are made outside the loop, so after a refused OK the sheet opens again with what
    // the user typed.
    CVideoSettingsPropPage settings(pSeq, pClip, pPlayer, nStart, nTrimIn, nTrimOut, nMaxFrames);
    CVideoInfoPropPage information(pClip, pPlayer, info);
    for (;;) {
        CGenPropertySheet sheet(LoadResString(nullptr, IDS_VIDEO_PROPERTIES), this, static_cast<UINT>(m_nActivePage));
        sheet.AddPage(&settings);
        sheet.AddPage(&information);
        const INT_PTR nResult = sheet.DoModal();
        // Saved on cancel too, so the next sheet opens on the page last seen.
        m_nActivePage = sheet.GetActiveIndex();
        if (nResult != IDOK)
            return FALSE;
        const int nIn = settings.m_trimIn.Get();
        const int nOut = settings.m_trimOut.Get();
        // The trims must leave at least one frame: in 40 and out 40 is refused, in 40 and out 41
        // passes.
        if (nIn >= nOut || nMaxFrames < nIn || nMaxFrames < nOut) {
            WarningBoxById(IDS_VIDEO_TRIM_ORDER);
            continue;
        }
        // Compared in the units the page shows, so pressing OK without an edit does not rewrite
        // the clip with rounded times.
        if (settings.m_start.Get() == nStart && nIn == nTrimIn && nOut == nTrimOut)
            return FALSE;
        if (FAILED(pTrack->MoveClip(nActive, pTempo->TicksToRefTime(settings.m_start.Get()))))
            return FALSE;
        // A clip's length need not be a whole number of frames. At 25 frames a second, 10.01
        // seconds is 250 frames, which convert back to 10.00 seconds. A trim at the last frame
        // therefore takes the exact duration, or the clip would lose its final hundredth.
        const LONGLONG nFullLength = pTempo->FramesToRefTime(nMaxFrames);
        LONGLONG nNewIn = pTempo->FramesToRefTime(nIn);
        LONGLONG nNewOut = pTempo->FramesToRefTime(nOut);
        if (nNewIn == nFullLength)
            nNewIn = nDuration;
        if (nNewOut == nFullLength)
            nNewOut = nDuration;
        // A clip that cannot take the trims goes back where it was, so no half-made change stays.
        if (FAILED(pClip->SetTrim(nNewIn, nNewOut))) {
            pTrack->MoveClip(nActive, nOldPosition);
            return FALSE;
        }
        // The window is let go before the player takes up the changed track, and attached again
        // below.
        if (FAILED(DetachVideoWindow()))
            return FALSE;
        if (SUCCEEDED(pPlayer->OnModifyTrack())) {
            if (CDocument* pDoc = GetDocument())
                pDoc->SetModifiedFlag(TRUE);
        } else {
            // The player refused the change, so the old position and trims go back in their
            // original reference times, and the player is then told of the track once more.
            if (FAILED(pTrack->MoveClip(nActive, nOldPosition)) || FAILED(pClip->SetTrim(nOldIn, nOldOut)))
                return FALSE;
            pPlayer->OnModifyTrack();
        }
        const HRESULT hrPosition = pPlayer->SetVideoPosition(pTempo->TicksToRefTime(pSeq->GetNowTicks()),
                                                             TIME_FORMAT_MEDIA_TIME);
        // Run even if setting the position failed, so that the view gets its window back; the
        // return value then reports both results.
        const HRESULT hrAttach = AttachVideoWindow(GetAudDocument());
        pPlayer->RefreshWindow();
        return SUCCEEDED(hrPosition) && SUCCEEDED(hrAttach);
    }
}
