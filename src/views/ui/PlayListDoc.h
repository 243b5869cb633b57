#pragma once
// The play list document: its songs and positions (CPlayList), read from and written to ".SET"
// files, with the commands that switch the list on and off, repeat it and go on to the next
// song. Play lists are documents of their own, beside projects: the shell hands ".set" paths to
// their template (OpenPlayListFile).
// Thread: user-interface thread.
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "views/PlayList.h"

class CPlayListDoc : public CDocument, public CPlayList
{
public:
    CPlayListDoc();
    // Reads the list from its file. A file that does not open is named with its cause, and a
    // file of more songs than a list holds is read up to that many and said so.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // Writes the list; reading goes through OnOpenDocument.
    void Serialize(CArchive& ar) override;
    // Before the list closes with unsaved changes: asks whether to save them; Yes writes the
    // file (a failure keeps the list open), No lets them go, Cancel keeps the list open.
    BOOL SaveModified() override;

private:
    // Writes the list to its file and clears the modified flag; FALSE, said so, when the file
    // cannot be written.
    BOOL SaveList();
};

// The play list document template (document string IDR_PLAYLIST).
CMultiDocTemplate* GetPlayListDocTemplate();
// The shell's opener of play lists: a path ending in ".set" opens (or fails to open, said so)
// as a play list and answers TRUE; any other path FALSE.
BOOL OpenPlayListFile(const char* pszPath);
