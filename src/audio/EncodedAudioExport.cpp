/*
 * Turns a finished wave file into a RealAudio, Windows Media or MP3 file, with one function per
 * format. Each gathers song texts and settings, runs its encoder and maps the outcome to a message
 * or a silent return. The RealAudio and MP3 paths note before encoding whether the output path is
 * already taken, so that after a cancel they hand only a file of their own making to
 * DeleteFileOrFolder. The MP3 path first builds a program name and argument list, then polls the
 * running process.
 */
#include "audio/EncodedAudioExport.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "audio/AudioProgress.h"
#include "audio/EncodedExportUi.h"
#include "audio/RealAudioEncoder.h"
#include "audio/WmaEncoder.h"
#include "audio/resources.h"
#include "foundation/ProgramIni.h"
#include "model/Seq.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/audioengine/VideoDecoder.h"
#include "platform/base/CProcess.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/base/TextCase.h"

namespace {

constexpr UINT kHelpExportWarning = 105;
// How long each wait for the encoder program lasts before the window is painted again.
constexpr DWORD kMp3PollMilliseconds = 100;

// Tag texts: at most this many characters of the song's text.
constexpr size_t kMp3TitleChars = 30;
constexpr size_t kMp3DescriptionChars = 28;
constexpr size_t kMp3AuthorChars = 30;
constexpr size_t kMp3YearChars = 4;

void ExportWarning(UINT nID)
{
    AfxMessageBox(nID, MB_OK | MB_ICONEXCLAMATION, kHelpExportWarning);
}

// A tag text: double quotes become apostrophes, cut to nChars characters.
std::string TagText(const CString& strText, size_t nChars)
{
    // Utf8CharactersLength gives the byte length of the first nChars characters, so the cut does
    // not split a multi-byte character. Swapping the quotes beforehand shifts nothing, since both
    // marks take one byte.
    std::string text = strText.c_str();
    std::replace(text.begin(), text.end(), '"', '\'');
    return text.substr(0, Utf8CharactersLength(text, nChars));
}

// Four characters from the copyright's first digit, when that digit is not its first character.
std::string CopyrightYear(const CString& strCopyright)
{
    // "(C) 1998 Music" has its first digit at index 4 and gives "1998". "1998 Music" starts with a
    // digit and gives an empty text, for which no year tag is passed on.
    const std::string text = strCopyright.c_str();
    const size_t nDigit = text.find_first_of("0123456789");
    if (nDigit == std::string::npos || nDigit == 0)
        return std::string();
    return TagText(CString(text.substr(nDigit).c_str()), kMp3YearChars);
}

bool PathExists(const char* pszPath)
{
    // The link itself is examined, not its target, so a dangling symbolic link counts as existing.
    // The error_code overload reports a failed lookup without throwing.
    std::error_code error;
    return std::filesystem::symlink_status(pszPath, error).type() != std::filesystem::file_type::not_found && !error;
}

} // namespace

BOOL DeleteFileOrFolder(const char* pszPath)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(pszPath, error);
    // This test comes before the one for error, because looking up a missing path can set the
    // error code too, and a missing path counts as success.
    if (status.type() == fs::file_type::not_found)
        return TRUE;
    if (error)
        return FALSE;
    // A symbolic link to a folder also ends here: the link is removed and the folder behind it
    // keeps its contents.
    if (status.type() != fs::file_type::directory)
        return fs::remove(pszPath, error) && !error;
    BOOL bOk = TRUE;
    for (fs::directory_iterator it(pszPath, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const bool bFolder = it->symlink_status(error).type() == fs::file_type::directory;
        // Hidden entries and subfolders are left, and the folder with them.
        if (bFolder || name.starts_with(".")) {
            bOk = FALSE;
            continue;
        }
        // A separate error code, because the loop condition tests error: one file that cannot be
        // removed must not end the walk over the rest.
        std::error_code removeError;
        if (!fs::remove(it->path(), removeError) || removeError)
            bOk = FALSE;
    }
    if (error)
        return FALSE;
    // fs::remove takes a directory only when it is empty, so whatever the loop left behind also
    // keeps the folder.
    if (!fs::remove(pszPath, error) || error)
        bOk = FALSE;
    return bOk;
}

BOOL ExportRealAudio(const char* pszWavePath, const char* pszOutputPath, const WAVEFORMATEX* pFormat, const CSeq* pSong)
{
    CRealAudioEncoder encoder(pszWavePath, pszOutputPath, pFormat, pSong);
    if (!encoder.HasLibrary()) {
        ExportWarning(IDS_REALAUDIO_NO_LIBRARY);
        return FALSE;
    }
    // Must be read before Encode runs; afterwards a file made by this export could not be told
    // from an older one.
    const bool bExisted = PathExists(pszOutputPath);
    BOOL bResult = TRUE;
    bool bDone = false;
    if (encoder.ShowSettings() == 1) {
        // Clears any earlier engine error, so that the status read after a failed Encode belongs
        // to this run.
        AudClearLastError();
        const int nEncoded = encoder.Encode();
        if (nEncoded == 0) {
            bDone = true;
        } else if (nEncoded == 2) {
            const int nStatus = AudGetLastError();
            if (nStatus != AUD_ERR_NONE && nStatus != AUD_ERR_CANCELLED)
                ExportWarning(IDS_AUDIO_DISK_FULL);
            bResult = FALSE;
        }
    }
    // Only a file this export made goes: never a folder or a file that was there before.
    if (!bDone && !bExisted && PathExists(pszOutputPath) && !std::filesystem::is_directory(pszOutputPath))
        DeleteFileOrFolder(pszOutputPath);
    return bResult;
}

BOOL ExportWindowsMedia(const char* pszWavePath, const char* pszOutputPath, const WAVEFORMATEX* pFormat,
                        const CSeq* pSong)
{
    CWmaExportOptions options;
    if (pSong) {
        options.strTitle = pSong->GetInfoText(CSeq::Title);
        options.strAuthor = pSong->GetInfoText(CSeq::Author);
        options.strDescription = pSong->GetInfoText(CSeq::Subtitle);
        options.strCopyright = pSong->GetInfoText(CSeq::Copyright);
    }
    // A missing format counts as mono, as does a single channel.
    options.bStereo = pFormat && pFormat->nChannels > 1 ? 1 : 0;
    IEncodedExportUi* pUi = GetEncodedExportUi();
    // With no windows installed the export ends like a cancelled dialog: FALSE and no message. The
    // dialog edits options in place, so the song texts above are just its starting values.
    if (!pUi || !pUi->ShowWindowsMediaOptions(options))
        return FALSE;
    const HRESULT hr = EncodeWindowsMedia(options, pszWavePath, pszOutputPath);
    if (SUCCEEDED(hr))
        return TRUE;
    // E_FAIL is taken as a missing encoder library and E_ABORT as the user's cancel, which needs
    // no message. Other failure codes are reported as a full disk.
    if (hr == E_FAIL)
        ExportWarning(IDS_WMA_NO_LIBRARY);
    else if (hr != E_ABORT)
        ExportWarning(IDS_AUDIO_DISK_FULL);
    return FALSE;
}

Mp3EncoderCommand BuildMp3EncoderCommand(const char* pszEncoder, const char* pszWavePath, const char* pszOutputPath,
                                         const CSeq* pSong)
{
    // Without a song the four texts stay empty, and the loop below then adds no tags. Both paths
    // must be non-null, since they are turned into std::string.
    CString strTitle, strDescription, strAuthor, strCopyright;
    if (pSong) {
        strTitle = pSong->GetInfoText(CSeq::Title);
        strDescription = pSong->GetInfoText(CSeq::Subtitle);
        strAuthor = pSong->GetInfoText(CSeq::Author);
        strCopyright = pSong->GetInfoText(CSeq::Copyright);
    }
    struct Tag
    {
        const char* pszLameOption;
        const char* pszForm;
        std::string text;
    };
    const Tag tags[] = {
        {"--tt", "/t:", TagText(strTitle, kMp3TitleChars)},
        {"--tc", "/c:", TagText(strDescription, kMp3DescriptionChars)},
        {"--ta", "/a:", TagText(strAuthor, kMp3AuthorChars)},
        {"--ty", "/y:", CopyrightYear(strCopyright)},
    };
    Mp3EncoderCommand command;
    const bool bLame = !pszEncoder || !*pszEncoder;
    command.program = bLame ? kDefaultMp3Encoder : pszEncoder;
    if (!bLame) {
        command.args.push_back(std::string("/i:") + pszWavePath);
        command.args.push_back(std::string("/o:") + pszOutputPath);
    }
    // For the title My "Song" lame gets two arguments, --tt and My 'Song', while another program
    // gets the single argument /t:My 'Song'. Empty tags are left out, because lame would otherwise
    // get an option with a blank value.
    for (const Tag& tag : tags) {
        if (tag.text.empty())
            continue;
        if (bLame) {
            command.args.push_back(tag.pszLameOption);
            command.args.push_back(tag.text);
        } else {
            command.args.push_back(tag.pszForm + tag.text);
        }
    }
    // lame takes its input and output as positional arguments, in this order, so they follow the
    // options.
    if (bLame) {
        command.args.push_back(pszWavePath);
        command.args.push_back(pszOutputPath);
    }
    return command;
}

BOOL ExportMp3(const char* pszWavePath, const char* pszOutputPath, const WAVEFORMATEX*, const CSeq* pSong)
{
    // Stays empty when the profile has no entry, which BuildMp3EncoderCommand reads as a request
    // for the default program.
    char szEncoder[1024] = "";
    GetPrivateProfileString(kProgramIniSection, "MP3Encoder", "", szEncoder, sizeof(szEncoder), kProgramIniFile);
    const Mp3EncoderCommand command = BuildMp3EncoderCommand(szEncoder, pszWavePath, pszOutputPath, pSong);
    const bool bExisted = PathExists(pszOutputPath);
    CProcess process;
    if (!process.Start(command.program.c_str(), command.args)) {
        ExportWarning(IDS_MP3_NO_ENCODER);
        return FALSE;
    }
    // The window stays painted while the encoder works, and its Cancel ends the encoder.
    BOOL bCancelled = FALSE;
    // Wait returns false while the program still runs, so a cancel is noticed after about 100 ms
    // at the latest plus the time of the report call. The progress stays at 0 of 1, as the
    // encoder's own progress is not read.
    while (!process.Wait(kMp3PollMilliseconds)) {
        if (!ReportAudioPercentDone(0, 1, "Encoding", TRUE)) {
            process.Kill();
            // The second wait lets the killed process end before its output file is looked at and
            // removed.
            process.Wait();
            bCancelled = TRUE;
            break;
        }
    }
    ReportAudioPercentDone(0, 0, "", FALSE);
    // What the ended encoder left is no MP3 file.
    if (bCancelled && !bExisted && PathExists(pszOutputPath) && !std::filesystem::is_directory(pszOutputPath))
        DeleteFileOrFolder(pszOutputPath);
    // Starts as a failure value; success needs a run that was not cancelled, a readable exit code
    // and the value 0.
    DWORD nExitCode = 1;
    return !bCancelled && process.GetExitCode(nExitCode) && nExitCode == 0;
}
