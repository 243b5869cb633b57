#pragma once
// Audio files entering a project as audio events: the events filled from a file (asking for
// the file through the import dialog when no path is given), the stereo-split switch the
// dialog shows, and the extensions a dropped file may have to be imported.
// Thread: user-interface thread.
#include <string>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CEvent;
class CSeq;

// The open-file dialog of audio import, installed by the audio windows' library; without it
// every import that has to ask for a file sees the dialog cancelled.
class IAudioImportDialog
{
public:
    virtual ~IAudioImportDialog() = default;
    // TRUE with strPath set to the chosen file; FALSE when cancelled.
    virtual BOOL AskAudioFile(CString& strPath) = 0;
};

void SetAudioImportDialog(IAudioImportDialog* pDialog);

// Whether a stereo file is split into its two channels when a second event is given. Shared by
// every import for the program's run; clear at start.
BOOL GetAudioImportStereoSplit();
void SetAudioImportStereoSplit(BOOL bSplit);

// The file's title without its folder and without what follows its last "." (the whole title
// when it has none): the name imported audio goes by.
std::string AudioFileBaseName(const std::string& strPath);

// TRUE when pszExtension (the file name from its last "." on) is one of the importable
// extensions, ignoring case.
BOOL IsImportableAudioExtension(const char* pszExtension);

// Fills the audio of pLeft (and, with the split switch set, the right channel of a stereo file
// into pRight) from a file at the song's sample rate. Both given events must be audio events.
// pstrPath names the file; when it is null or empty the dialog asks, and an empty pstrPath
// receives the chosen path. The events are named after the file's title without extension,
// with "1" and "2" appended when both were filled. FALSE when nothing was imported: wrong
// event kinds, the dialog cancelled, or the engine refused (its error shown unless the user
// cancelled).
BOOL ImportAudioFile(CSeq* pSeq, CEvent* pLeft, CEvent* pRight, CString* pstrPath);
