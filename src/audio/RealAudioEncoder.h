#pragma once
// The RealAudio export's encoder object: the settings the user edits on the two-page sheet
// (texts, playback options, targets, compatibility, content type), the parameter block they
// become, and the run of the encoder library while a progress window with Cancel shows.
// Thread: user-interface thread.
#include <vector>

#include "platform/audioengine/AudRealAudio.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CSeq;
struct WAVEFORMATEX;

// The content types, the index of the checked button of the sheet's group.
constexpr int kRaContentVoice = 0;
constexpr int kRaContentVoiceAndMusic = 1;
constexpr int kRaContentMusic = 2;
constexpr int kRaContentStereoMusic = 3;

class CRealAudioEncoder
{
public:
    // The song's title, author and copyright start the texts (cut to kSongTextChars); a mono
    // wave format starts the content type at music, which a mono file cannot be in stereo.
    CRealAudioEncoder(const char* pszWavePath, const char* pszOutputPath, const WAVEFORMATEX* pFormat,
                      const CSeq* pSong, const AudRaEncoderLibrary& library = AudLoadRealAudioEncoder());

    static constexpr int kSongTextChars = 127;
    static constexpr int kBlockTextChars = 255;

    BOOL HasLibrary() const { return m_library.DoEncode != nullptr; }
    // The settings sheet through the installed windows (EncodedExportUi.h): 1 when confirmed.
    int ShowSettings();
    // 0 when the encoding ran to its end, 1 when it was cancelled, 2 when it could not start
    // (no library, or no target chosen) or the library failed (the engine's last error says why).
    int Encode();
    // The progress window's Cancel.
    void Abort();
    // The parameter block of the current settings (kRaEncodeParamsSize bytes).
    std::vector<BYTE> BuildParams() const;
    int GetTargetCount() const;

    const char* GetWavePath() const { return m_pszWavePath; }
    const char* GetOutputPath() const { return m_pszOutputPath; }
    bool IsMono() const { return m_bMono; }

    CString m_strTitle;
    CString m_strAuthor;
    CString m_strCopyright;
    int m_bBestPlayback = 1;
    int m_bFlexiblePlayback = 0;
    int m_bSelectiveRecord = 0;
    int m_targets[kRaTargetCount] = {1, 1, 1, 1, 1, 1};
    int m_nFormatVersion = 6;
    int m_nContentType = kRaContentStereoMusic;

private:
    const char* m_pszWavePath;
    const char* m_pszOutputPath;
    bool m_bMono;
    AudRaEncoderLibrary m_library;
    int m_bAbort = 0;
};
