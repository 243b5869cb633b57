#pragma once
// The names the project files are saved under: extensions of the known song-file kinds, the
// extension forcing of save-as, and the auto-save copy's name.
// Thread: any.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The save formats of a song (CSeq::GetFileKind): 0 work file, 1 and 2 MIDI file format 0 and
// 1, 3 and 4 RIFF MIDI file format 0 and 1, 5 and 6 style and segment, 7 karaoke MIDI file.
constexpr int kSaveFormatWork = 0;
constexpr int kSaveFormatLast = 7;
// The extension (".wrk", ".mid" ...) of a save format; ".wrk" for an unknown one.
CString GetSaveFormatExtension(int nFormat);

BOOL EndsWithNoCase(const char* pszPath, const char* pszSuffix);
// With a known project extension (the eight song and project kinds) after the last backslash or
// slash: bForce cuts it off and appends pszExtension, else the path stays as it is. Any other
// path (no extension, an unknown one) gets pszExtension appended, so "a.xyz" becomes
// "a.xyz.wrk".
CString ReplaceExtension(const char* pszPath, const char* pszExtension, BOOL bForce);
// Whether pszExtension (with its dot) is the wave files' extension, letter case ignored.
BOOL IsWaveFileExtension(const char* pszExtension);
// The file name part after the last backslash or slash.
CString GetFileTitlePart(const char* pszPath);
// The auto-save copy of a project titled pszTitle in pszFolder: "Autosave Copy of <name>.wrk",
// where an extension other than ".wrk" stays part of the name with its dot made a blank.
CString MakeAutoSaveName(const char* pszFolder, const char* pszTitle);
