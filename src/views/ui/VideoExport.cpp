/*
 * Exports a document's video track to a file, with a fresh mix of the project as its sound.
 * ExportVideoAvi collects the encoders, runs the save dialog, renders the mix to a temporary wave
 * file, hands both to the video player and then deletes the mix. An encoder is known by its index
 * in the collected lists; index 0 is the default and becomes a null compressor pointer. The
 * compression options point into the dialog, so the dialog must live until the export is done.
 */
#include "views/ui/VideoExport.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <sstream>
#include <string>

#include "commands/MessageBoxes.h"
#include "commands/ui/MixdownOptionsDlg.h"
#include "editing/BaseDocument.h"
#include "editing/Command.h"
#include "editing/EditGuard.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFileSys.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/VideoTrack.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WaitCursor.h"
#include "shell/FileDialogFilters.h"
#include "shell/MixdownOptions.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"
#include "views/ui/VideoImport.h"
#include "views/ui/VideoView.h"
#include "views/ui/resources.h"

namespace {

// Stands for "not set" in the key frame, data rate and quality values, and reaches the player
// unscaled.
constexpr int kNoValue = -1;

// The encoder's own options as "name=value" lines, changed values kept for this export.
class CCompressorOptionsDlg : public CGenDialog
{
public:
    CCompressorOptionsDlg(CVideoCompressor& compressor, CWnd* pParent)
        : CGenDialog(IDD_VIDEO_CODEC_OPTIONS, pParent), m_compressor(compressor)
    {
        CVideoPlayer::GetCompressorOptions(compressor.strEncoder, m_options);
    }

    BOOL OnInitDialog() override
    {
        CGenDialog::OnInitDialog();
        std::string strText;
        // Each option gets a line, with the value chosen earlier or else the encoder's default, so
        // the text also shows which names can be edited.
        for (const CVideoCompressorOption& option : m_options) {
            const auto chosen = m_compressor.options.find(option.strName);
            strText += option.strName + "=" + (chosen != m_compressor.options.end() ? chosen->second : option.strDefault);
            strText += "\r\n";
        }
        SetDlgItemText(IDC_VIDEO_CODEC_OPTION_TEXT, strText.c_str());
        return TRUE;
    }

protected:
    void OnOK() override
    {
        CString strText;
        GetDlgItemText(IDC_VIDEO_CODEC_OPTION_TEXT, strText);
        // The text is parsed only on OK; cancelling leaves the compressor's options as they were.
        std::istringstream lines(static_cast<const char*>(strText));
        std::string strLine;
        // Starting from nothing lets a deleted line, or one set back to the default, return that
        // option to its default. With a default of 5, "x=7" stores 7 and "x=5" stores nothing.
        m_compressor.options.clear();
        while (std::getline(lines, strLine)) {
            // The edit control ends lines with CR LF and getline cuts only at the LF, so the CR
            // must be removed or it would become part of the value.
            while (!strLine.empty() && (strLine.back() == '\r' || strLine.back() == ' '))
                strLine.pop_back();
            // The first equals sign divides name from value, so a value may contain more of them:
            // "a=b=c" gives the name "a" and the value "b=c". Lines without one are ignored.
            const std::size_t nEquals = strLine.find('=');
            if (nEquals == std::string::npos)
                continue;
            const std::string strName = strLine.substr(0, nEquals);
            const std::string strValue = strLine.substr(nEquals + 1);
            // Only the encoder's own options, and only where they differ from its default.
            for (const CVideoCompressorOption& option : m_options)
                if (option.strName == strName && option.strDefault != strValue)
                    m_compressor.options[strName] = strValue;
        }
        CGenDialog::OnOK();
    }

private:
    // The caller's own object, which must outlive the dialog; OK writes straight into it.
    CVideoCompressor& m_compressor;
    std::vector<CVideoCompressorOption> m_options;
};

// A wave file in the engine's wave-file folder that does not exist yet.
CString NewMixFileName()
{
    // Tries VideoMix1.wav to VideoMix9999.wav and returns the first path not in use. The result is
    // empty when the folder can't be had or all the names are taken; the file itself is not
    // created here.
    char szFolder[1024] = {};
    if (!CAudFileSys::GetWaveFileDir(szFolder, sizeof szFolder))
        return CString();
    std::error_code error;
    for (int n = 1; n < 10000; ++n) {
        const std::filesystem::path path = std::filesystem::path(szFolder) / ("VideoMix" + std::to_string(n) + ".wav");
        if (!std::filesystem::exists(path, error))
            return path.string().c_str();
    }
    return CString();
}

bool IsMpeg1Source(const CVideoTrack& track)
{
    // A negative index means that no clip is active; the test must come before GetClip, and such a
    // track doesn't count as MPEG-1.
    const int nActive = track.GetActiveClip();
    return nActive >= 0 && track.GetClip(nActive)->GetVideoSubtype() == MEDIASUBTYPE_MPEG1Payload;
}

} // namespace

// Converts the dialog's units to the player's: a data rate of 500 becomes 500000 and a quality of
// 75 becomes 0.75. kNoValue is tested before scaling, since -1 would otherwise turn into -1000 or
// -0.01 and lose its meaning. The compressor pointers are stored as given, so what they point to
// must outlive the result.
CVideoPlayer::COMPRESSION_OPTIONS MakeCompressionOptions(const CVideoCompressor* pVideo,
                                                         const CVideoCompressor* pAudio, int nKeyFrames,
                                                         int nDataRate, int nQuality, BOOL bModifyAvi)
{
    CVideoPlayer::COMPRESSION_OPTIONS options;
    options.pVideoCompressor = pVideo;
    options.pAudioCompressor = pAudio;
    options.nKeyFrameRate = nKeyFrames;
    options.nDataRate = nDataRate == kNoValue ? kNoValue : static_cast<long>(nDataRate) * 1000;
    options.dQuality = nQuality == kNoValue ? -1.0 : nQuality * 0.01;
    options.bModifyAvi = bModifyAvi;
    return options;
}

CVideoFileSaveDlg::CVideoFileSaveDlg(CBaseDocument* pDoc, const std::vector<CVideoCompressorEntry>& video,
                                     const std::vector<CVideoCompressorEntry>& audio, int nMaxKeyFrames,
                                     CWnd* pParentWnd)
    : CGenFileDialog(FALSE, LoadResString(nullptr, IDS_VIDEO_EXTENSION), nullptr,
                     OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_SHOWHELP | OFN_HIDEREADONLY |
                         OFN_OVERWRITEPROMPT,
                     MakeFileDialogFilter(LoadResString(nullptr, IDS_VIDEO_SAVE_FILTER)), pParentWnd),
      m_keyFrames(kNoValue, kNoValue, nMaxKeyFrames), m_dataRate(kNoValue, kNoValue, INT_MAX), m_modifyAvi(FALSE),
      m_pDoc(pDoc), m_video(video), m_audio(audio)
{
    StartInVideoFolder(m_ofn, ID_EXPORT_VIDEO, IDD_VIDEO_SAVE_PANEL, m_strFolder, m_strTitle);
    AddProperty(IDC_VIDEO_KEY_FRAMES, &m_keyFrames);
    AddProperty(IDC_VIDEO_DATA_RATE, &m_dataRate);
    AddProperty(IDC_VIDEO_MODIFY_AVI, &m_modifyAvi);
    // A stereo 16-bit wave mix of the whole project into one file.
    CMixdownOptions& mix = m_mixdown.m_options;
    mix.nFileType = kExportWave;
    mix.nBitDepth = 16;
    mix.nChannelLayout = kExportStereo;
    mix.bEachSourceSeparate = 0;
    // Without a document the source list stays as it is, and ExportVideoAvi makes no mix when that
    // list is empty.
    if (pDoc)
        for (const CMixdownSource& source : ListMixdownSources(pDoc->GetSeq(), pDoc->GetCommandSelection()))
            mix.sources.push_back(source.nBus);
    AddControlNotify(CBN_SELCHANGE, IDC_VIDEO_CODEC, [this] { OnVideoSelect(); });
    AddControlNotify(CBN_SELCHANGE, IDC_VIDEO_AUDIO_CODEC, [this] { OnAudioSelect(); });
    // The choice is passed by reference, so the options dialog changes the member that
    // GetCompressionOptions later points to.
    AddCommand(IDC_VIDEO_CODEC_PROPS, [this] { EditCompressorOptions(m_videoChoice); });
    AddCommand(IDC_VIDEO_AUDIO_CODEC_PROPS, [this] { EditCompressorOptions(m_audioChoice); });
    AddCommand(IDC_VIDEO_MIX_OPTIONS, [this] {
        CMixdownOptionsDlg dlg(m_pDoc, m_mixdown.m_options, this);
        dlg.DoModal();
    });
}

// An index of 0 gives a null pointer, leaving the encoder to the container. Other choices are
// passed as addresses of this dialog's members, so the result is valid only while the dialog
// exists.
CVideoPlayer::COMPRESSION_OPTIONS CVideoFileSaveDlg::GetCompressionOptions() const
{
    return MakeCompressionOptions(m_nVideoIndex > 0 ? &m_videoChoice : nullptr,
                                  m_nAudioIndex > 0 ? &m_audioChoice : nullptr, m_keyFrames.Get(), m_dataRate.Get(),
                                  m_nQuality, m_modifyAvi.Get());
}

void CVideoFileSaveDlg::OnInitDone()
{
    FillCompressorCombo(m_video, IDC_VIDEO_CODEC);
    FillCompressorCombo(m_audio, IDC_VIDEO_AUDIO_CODEC);
    // The slider runs from -1, the "not set" position, to 100. The range is set before the
    // position because a trackbar limits a position to its current range, and -1 would be lost.
    SendDlgItemMessage(IDC_VIDEO_QUALITY, TBM_SETRANGEMIN, FALSE, kNoValue);
    SendDlgItemMessage(IDC_VIDEO_QUALITY, TBM_SETRANGEMAX, FALSE, 100);
    SendDlgItemMessage(IDC_VIDEO_QUALITY, TBM_SETPOS, TRUE, m_nQuality);
    // Shown again after the MPEG warning, the dialog keeps the choices made.
    const int nVideo = m_nVideoIndex;
    // Both indexes still hold the earlier choices after the combos are refilled, because
    // CB_SETCURSEL sends no CBN_SELCHANGE.
    const int nAudio = m_nAudioIndex;
    for (const auto& [nID, nEntry] : {std::pair{IDC_VIDEO_CODEC, nVideo}, std::pair{IDC_VIDEO_AUDIO_CODEC, nAudio}}) {
        CWnd* pCombo = GetDlgItem(nID);
        const auto nCount = static_cast<int>(pCombo->SendMessage(CB_GETCOUNT, 0, 0));
        // The entry is searched by item data, since its position in the combo need not equal its
        // index in the list.
        for (int i = 0; i < nCount; ++i)
            if (static_cast<int>(pCombo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == nEntry)
                pCombo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
    // The two select handlers below replace each choice with one that has no options, so the
    // edited options are saved first.
    const CVideoCompressor videoChoice = m_videoChoice;
    const CVideoCompressor audioChoice = m_audioChoice;
    OnVideoSelect();
    OnAudioSelect();
    // Saved options go back only if the same encoder is still selected; another encoder would not
    // know their names.
    if (videoChoice.strEncoder == m_videoChoice.strEncoder)
        m_videoChoice = videoChoice;
    if (audioChoice.strEncoder == m_audioChoice.strEncoder)
        m_audioChoice = audioChoice;
    ShowQuality();
}

// Fills a combo with the real encoders from index 1 on and then puts the default on top. Each item
// carries its list index as item data, so the link holds even if the combo sorts: "B" at index 1
// and "A" at index 2 may swap places, yet "A" still yields 2. A missing control or an empty list
// leaves everything untouched.
void CVideoFileSaveDlg::FillCompressorCombo(const std::vector<CVideoCompressorEntry>& entries, int nID)
{
    CWnd* pCombo = GetDlgItem(nID);
    if (!pCombo || entries.empty())
        return;
    // The default entry is the container's own choice of encoder, so it is named for that.
    const CString strDefault = LoadResString(nullptr, IDS_VIDEO_DEFAULT_CODEC);
    pCombo->SendMessage(CB_RESETCONTENT, 0, 0);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const LRESULT nItem = pCombo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i].strName.c_str()));
        if (nItem < 0)
            return;
        pCombo->SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nItem), static_cast<LPARAM>(i));
    }
    // CB_INSERTSTRING doesn't sort, unlike CB_ADDSTRING in a sorted combo, so the default stays
    // first.
    if (pCombo->SendMessage(CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(strDefault.c_str())) < 0)
        return;
    pCombo->SendMessage(CB_SETITEMDATA, 0, 0);
    pCombo->SendMessage(CB_SETCURSEL, 0, 0);
}

// Returns the list index stored with the selected item. A missing combo or no selection gives 0,
// the same as the default entry, so callers can index their list without a further test.
int CVideoFileSaveDlg::ChosenEntry(int nID) const
{
    CWnd* pCombo = GetDlgItem(nID);
    const LRESULT nItem = pCombo ? pCombo->SendMessage(CB_GETCURSEL, 0, 0) : CB_ERR;
    return nItem < 0 ? 0 : static_cast<int>(pCombo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nItem), 0));
}

// Takes over the selected encoder with an empty option set, which drops options edited for the
// previous one. The list must have at least one entry, or at() throws; ExportVideoAvi sees to
// that.
void CVideoFileSaveDlg::OnVideoSelect()
{
    m_nVideoIndex = ChosenEntry(IDC_VIDEO_CODEC);
    m_videoChoice = CVideoCompressor{m_video.at(static_cast<std::size_t>(m_nVideoIndex)).strEncoder, {}};
    std::vector<CVideoCompressorOption> options;
    const bool bChosen = m_nVideoIndex > 0;
    // The properties button needs a real encoder that reports at least one option. The index is
    // tested first, so the default entry is not queried.
    GetDlgItem(IDC_VIDEO_CODEC_PROPS)
        ->EnableWindow(bChosen && SUCCEEDED(CVideoPlayer::GetCompressorOptions(m_videoChoice.strEncoder, options)) &&
                       !options.empty());
    for (const int nID : {IDC_VIDEO_KEY_FRAMES, IDC_VIDEO_DATA_RATE, IDC_VIDEO_QUALITY})
        GetDlgItem(nID)->EnableWindow(bChosen);
    ShowQuality();
}

// Works like OnVideoSelect, but only the properties button depends on the audio choice.
void CVideoFileSaveDlg::OnAudioSelect()
{
    m_nAudioIndex = ChosenEntry(IDC_VIDEO_AUDIO_CODEC);
    m_audioChoice = CVideoCompressor{m_audio.at(static_cast<std::size_t>(m_nAudioIndex)).strEncoder, {}};
    std::vector<CVideoCompressorOption> options;
    GetDlgItem(IDC_VIDEO_AUDIO_CODEC_PROPS)
        ->EnableWindow(m_nAudioIndex > 0 && SUCCEEDED(CVideoPlayer::GetCompressorOptions(m_audioChoice.strEncoder, options)) &&
                       !options.empty());
}

void CVideoFileSaveDlg::EditCompressorOptions(CVideoCompressor& compressor)
{
    CCompressorOptionsDlg dlg(compressor, this);
    dlg.DoModal();
}

void CVideoFileSaveDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The position is asked from the slider because nPos carries it only for the thumb-dragging
    // codes, not for keys or clicks on the track.
    m_nQuality = static_cast<int>(SendDlgItemMessage(IDC_VIDEO_QUALITY, TBM_GETPOS, 0, 0));
    ShowQuality();
    CGenFileDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CVideoFileSaveDlg::ShowQuality()
{
    CString strText;
    strText.Format("%d%%", m_nQuality);
    SetDlgItemText(IDC_VIDEO_QUALITY_TEXT, strText);
}

// TRUE only when the player finished the file. A missing track, a failed encoder search and a
// cancelled dialog return FALSE without a message.
BOOL ExportVideoAvi(CBaseDocument* pDoc)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    CAudDocument* pAudDoc = pSeq ? pSeq->GetAudDocument() : nullptr;
    CVideoTrack* pTrack = pAudDoc ? pAudDoc->GetVideoTrack() : nullptr;
    if (!pTrack)
        return FALSE;
    // Each list begins with an entry of its own at index 0, which the dialog treats as the default
    // choice.
    std::vector<CVideoCompressorEntry> video{{"", ""}};
    std::vector<CVideoCompressorEntry> audio{{"", ""}};
    if (FAILED(CVideoPlayer::EnumerateCompressors(video, audio)))
        return FALSE;
    // The frame count limits the key frame field; it is cut to INT_MAX while still 64 bits wide,
    // before the cast could wrap it.
    CVideoFileSaveDlg dlg(pDoc, video, audio, static_cast<int>(std::min<LONGLONG>(INT_MAX, pTrack->GetFrameCount(FALSE))),
                          AfxGetMainWnd());
    for (;;) {
        if (dlg.DoModal() != IDOK)
            return FALSE;
        // The question appears only for an MPEG-1 source with the default video encoder. Yes shows
        // the same dialog again with its choices kept; No, the preset button, goes on with the
        // export.
        if (!IsMpeg1Source(*pTrack) || dlg.GetVideoIndex() != 0 ||
            MessageBoxYesNo(LoadResString(nullptr, IDS_VIDEO_MPEG_WARNING), MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            break;
    }
    CWaitCursor wait;
    const CString strPath = dlg.GetPathName();
    if (CZentrickApp* pApp = GetZentrickApp())
        pApp->m_pathVideo.SetCurrentFolder(std::filesystem::path(strPath.c_str()).parent_path().c_str());
    const CVideoPlayer::COMPRESSION_OPTIONS options = dlg.GetCompressionOptions();

    CCmdAudBounceToFile& mixdown = dlg.GetMixdown();
    CString strAudio;
    // With no sources there is no mix, and strAudio stays empty.
    if (!mixdown.m_options.sources.empty()) {
        // The name is stored in the mix options before the run, so the mix is written there and
        // the clean-up below finds the file even if the run fails. strAudio receives it only after
        // a successful run.
        mixdown.m_options.strFileName = NewMixFileName();
        if (!mixdown.m_options.strFileName.IsEmpty() && mixdown.RunWithoutDialog(pDoc->GetCommandSelection()))
            strAudio = mixdown.m_options.strFileName;
    }
    CVideoView* pView = FindVideoView(pDoc);
    if (pView)
        pView->DetachVideoWindow();
    const HRESULT hr = pAudDoc->GetVideoPlayer()->ExportAVI(strPath, options, strAudio);
    // The window detached before the export is attached again whether or not the export succeeded,
    // provided the track has clips.
    if (pView && pTrack->GetClipCount(TRUE) > 0)
        pView->AttachVideoWindow(pAudDoc);
    // Whatever the export's outcome, the mix made for it goes.
    std::error_code error;
    // The name is empty when no mix was tried. The error code form of remove doesn't throw, so a
    // file that was never written or can't be deleted doesn't disturb the result.
    if (!mixdown.m_options.strFileName.IsEmpty())
        std::filesystem::remove(mixdown.m_options.strFileName.c_str(), error);
    if (SUCCEEDED(hr))
        return TRUE;
    // An aborted export ends without a message. Lack of memory has its own text; other failures
    // add the system's description of the error code.
    if (hr != E_ABORT)
        WarningBox(hr == E_OUTOFMEMORY ? CString(LoadResString(nullptr, IDS_VIEWS_OUT_OF_MEMORY))
                                       : CString(LoadResString(nullptr, IDS_VIDEO_EXPORT_FAILED)) + "\n" +
                                             AudGetDXErrorText(hr, 80));
    return FALSE;
}
