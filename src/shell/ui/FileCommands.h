#pragma once
// The file commands around the project document: merging a song file into the song clipboard
// (so that it can be pasted) and extracting the clipboard to a file, the automation a new
// project starts with, and the folder the open dialog remembers for each kind of file.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CSeq;
class CWnd;
class CZentrickDoc;

// Reads a song file into the clipboard, its range the whole song. Without a name an open dialog
// asks for one; a name without a known extension gets ".wrk". FALSE when cancelled or failed
// (the failure told; the clipboard then holds nothing).
BOOL MergeFile(const char* pszName);
// Replaces the clipboard by the song file at pszPath, started from pSource, its range the whole
// song. FALSE without pSource, and after telling the failure; nothing is held then.
BOOL ReadSongIntoClipboard(CSeq* pSource, const char* pszPath);
// Writes the clipboard's song to a file of the kind its extension names (".wrk", ".tpl",
// ".bun", ".mid", ".rmi"; none: ".wrk"); a bare name goes to the projects' folder. Without a
// name a save dialog asks for one. FALSE without clipboard data, when cancelled, when an
// existing file is not to be replaced, or failed (the failure told).
BOOL ExtractFile(const char* pszName);

// A new project loaded from template pszName in pszFolder (a folder ending in a separator): an
// empty name or "Normal" is the start-up template; a known song extension is replaced, and any
// other name extended, by ".tpl". Null when no project document could be made.
CZentrickDoc* NewProjectFromTemplate(const char* pszFolder, const char* pszName);

// Brings a new project's automation document to its new state and refreshes the project's
// views. FALSE when the project has no audio document or its automation would not start new.
BOOL InitNewProjectAutomation(CZentrickDoc* pDoc);

// Which folder record an opened file belongs to: 0 projects ("WrkFolder"), 1 templates
// ("TplFolder"), 2 panels ("PanelFolder").
int GetOpenFileKind(const char* pszPath);

// A song is written only over a regular file or to a new name: when pszPath names anything else
// (a folder, pipe, device or socket) the user is told what it is, and the answer is FALSE.
BOOL MaySaveSongAt(const char* pszPath);

// Where the interface asks for copyright notices, a song with a copyright line is saved only
// after the user confirmed it (OK); TRUE when the save may go on.
BOOL ConfirmCopyrightedSave(CSeq* pSeq);

// What a save in the work-file type shows first (the project-information notice, which lives
// with the commands' dialogs); the program installs it, null removes it.
using WorkFileSaveNotice = void (*)(CWnd* pParent);
void SetWorkFileSaveNotice(WorkFileSaveNotice pfnNotice);
void ShowWorkFileSaveNotice(CWnd* pParent);

// Opens a play list file (".set"), which is not a project; the program installs it, null
// removes it. TRUE when the path was a play list's (opened or its failure told).
using PlayListOpener = BOOL (*)(const char* pszPath);
void SetPlayListOpener(PlayListOpener pfnOpen);
BOOL OpenIfPlayList(const char* pszPath);
