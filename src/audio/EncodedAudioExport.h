#pragma once
// The encoded audio exports: a rendered temporary wave file becomes a RealAudio, Windows Media
// or MP3 file under its final name. RealAudio and Windows Media ask for their settings first
// (EncodedExportUi.h) and encode with the engine's encoders; MP3 runs an encoder program, the
// lame program unless the profile value "MP3Encoder" names another, and waits for it with
// Cancel in the percent-done window. Each reports its own failure to the user.
// Thread: user-interface thread.
#include <string>
#include <vector>

#include "platform/base/Types.h"

class CSeq;
struct WAVEFORMATEX;

// 1 when the file was written or the user cancelled, 0 on failure. A cancelled or failed export
// removes the output only when it made that file.
BOOL ExportRealAudio(const char* pszWavePath, const char* pszOutputPath, const WAVEFORMATEX* pFormat, const CSeq* pSong);
// 1 when the file was written; 0 on failure or cancel.
BOOL ExportWindowsMedia(const char* pszWavePath, const char* pszOutputPath, const WAVEFORMATEX* pFormat,
                        const CSeq* pSong);
// 1 when the encoder program ran and ended with exit code 0.
BOOL ExportMp3(const char* pszWavePath, const char* pszOutputPath, const WAVEFORMATEX* pFormat, const CSeq* pSong);
// Removes a file, or a folder's plain files and then the folder; hidden entries and subfolders
// are left and make the result 0. 1 when the path is gone afterwards (or never existed).
BOOL DeleteFileOrFolder(const char* pszPath);

// The MP3 encoder program and its arguments, one by one.
struct Mp3EncoderCommand
{
    std::string program;
    std::vector<std::string> args;
};
// The default encoder program, found on the search path.
constexpr const char* kDefaultMp3Encoder = "lame";
// pszEncoder: the profile's "MP3Encoder", empty for the default. The default gets lame's tag
// options, any other program the forms /i:, /o:, /t:, /c:, /a: and /y:.
Mp3EncoderCommand BuildMp3EncoderCommand(const char* pszEncoder, const char* pszWavePath, const char* pszOutputPath,
                                         const CSeq* pSong);
