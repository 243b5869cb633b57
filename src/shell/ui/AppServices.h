#pragma once
// What every part of the program asks of the application: warning boxes by string id or text,
// the status line, the main frame, the active project, the projects' folder, and whether the
// transport plays.
// Thread: user-interface thread.
#include <string>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CMainFrame;
class CZentrickDoc;

// Help ids of the boxes: warnings, OK/Cancel questions, Yes/No questions.
constexpr UINT kHelpWarning = 105;
constexpr UINT kHelpOkCancel = 106;
constexpr UINT kHelpYesNo = 107;

// A warning box (exclamation icon) with string nID; help id 105 when nHelpId is 0.
int WarningBoxById(UINT nID, UINT nHelpId = 0);
// A warning box with a ready text; the help id is passed on as given.
int WarningBox(const char* pszText, UINT nHelpId = 0);
// The warning sound, through the window layer's MessageBeep (tests record it there).
void WarningBeep();
// Nothing for 21; else the status's warning or failure message, after the file's path when
// one is given.
void ReportSongFileStatus(int nStatus, const char* pszPath = nullptr);
// A warning box that names the file it is about: the path, a blank line, then string nID, or
// a ready text.
int WarningBoxNamingFile(const char* pszPath, UINT nID);
int WarningBoxNamingFile(const char* pszPath, const std::string& strText);
// The question a document with unsaved changes asks before it closes: pszName (its path, or
// its title without one) " has changed. Save?"; IDYES, IDNO or IDCANCEL.
int AskToSaveChanges(const char* pszName);

// The main frame's status text, formatted (at most 256 characters); a null format shows the
// program's name. Nothing while the status bar has no window.
void SetStatusText(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

CMainFrame* GetAppMainFrame();
// The active view's document when it is a project, else null.
CZentrickDoc* GetActiveProjectDoc();
// True while the transport plays or records.
bool IsAppPlaying();
// True while the transport records.
bool IsAppRecording();
// The folder projects are opened from and saved to ("WrkFolder").
CString GetWorkFolder();
void SetWorkFolder(const char* pszPathOrFolder);
