#pragma once
// The export of the project's video with its mixed sound to an AVI file: the save dialog with
// its panel of compressors and their settings, the mixdown into a temporary wave file, and the
// engine's writing of the file.
// Thread: user-interface thread; the dialog is made on the stack and run modally.
#include <vector>

#include "commands/AudMixdown.h"
#include "platform/audioengine/VideoPlayer.h"
#include "shell/ui/GenFileDialog.h"
#include "uikit/PropNumeric.h"

class CBaseDocument;

// The options the engine gets from the dialog's values: a data rate in kilobits a second
// becomes bits, a quality of 0..100 becomes 0.0..1.0; -1 stays -1 (the encoder's default).
CVideoPlayer::COMPRESSION_OPTIONS MakeCompressionOptions(const CVideoCompressor* pVideo,
                                                         const CVideoCompressor* pAudio, int nKeyFrames,
                                                         int nDataRate, int nQuality, BOOL bModifyAvi);

class CVideoFileSaveDlg : public CGenFileDialog
{
public:
    // The compressor lists begin with their default entry; nMaxKeyFrames bounds the key-frame
    // rate (the track's frame count). The embedded mixdown mixes the project's sources.
    CVideoFileSaveDlg(CBaseDocument* pDoc, const std::vector<CVideoCompressorEntry>& video,
                      const std::vector<CVideoCompressorEntry>& audio, int nMaxKeyFrames, CWnd* pParentWnd = nullptr);

    // The entry of the video list chosen; 0 is the default entry.
    int GetVideoIndex() const { return m_nVideoIndex; }
    // What the engine applies; its compressors point into this dialog.
    CVideoPlayer::COMPRESSION_OPTIONS GetCompressionOptions() const;
    CCmdAudBounceToFile& GetMixdown() { return m_mixdown; }

    CPropInt m_keyFrames;
    CPropInt m_dataRate;
    CPropBool m_modifyAvi;
    int m_nQuality = -1;

protected:
    void OnInitDone() override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    // The list's entries in the combo, sorted by name, the default entry first.
    void FillCompressorCombo(const std::vector<CVideoCompressorEntry>& entries, int nID);
    void OnVideoSelect();
    void OnAudioSelect();
    // The chosen entry of a combo; 0 (the default entry) when none is chosen.
    int ChosenEntry(int nID) const;
    void EditCompressorOptions(CVideoCompressor& compressor);
    void ShowQuality();

    CBaseDocument* m_pDoc;
    CString m_strFolder;
    CString m_strTitle;
    const std::vector<CVideoCompressorEntry>& m_video;
    const std::vector<CVideoCompressorEntry>& m_audio;
    CVideoCompressor m_videoChoice;
    CVideoCompressor m_audioChoice;
    int m_nVideoIndex = 0;
    int m_nAudioIndex = 0;
    CCmdAudBounceToFile m_mixdown;
};

// Asks for the file and the compressors, mixes the project's sound down and writes the AVI
// file. 1 when the engine wrote it, else 0 (cancelled, or the failure was reported).
BOOL ExportVideoAvi(CBaseDocument* pDoc);
