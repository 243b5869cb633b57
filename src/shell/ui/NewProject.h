#pragma once
// How a new project starts: the song information it takes from the settings, the start-up
// template that File New opens, and opening a template into a project made new.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CSeq;
class CZentrickDoc;

// An author ("User Name" of the machine-wide settings) when the song has none, the program's
// version as the song's version text, and, where the interface asks for copyright notices, a
// copyright line for the author when the song has none.
void InitSongInfo(CSeq* pSeq);

// The start-up template, "NORMAL.TPL", in the configuration folder (the name matched ignoring
// case): the data folder is read-only, and the user keeps this template up to date.
CString GetNormalTemplatePath();

// Loads pszPath into pDoc, which stays untitled so that saving never writes over the
// template. A missing start-up template, or a file that cannot be opened (its message shown),
// leaves pDoc a new, empty project. FALSE only when not even that could be made.
BOOL OpenOrNewProject(CZentrickDoc* pDoc, const char* pszPath);
