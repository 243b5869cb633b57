#pragma once
// Puts the document's command table (commands/DocumentCommands.h) into every project's message
// map: each row's handler and update rule on the project, with the transport as the program
// sees it; the step record command (32899) opens its dialog. The program installs them at
// start-up, before any project is made.
// Thread: user-interface thread.

#include "platform/base/Types.h"

class CPropXTime;
class CSeq;
class CZentrickDoc;

// Harmless when repeated.
void InstallDocumentCommands();

// The select-by-time dialog over the main window, the document table's time-range presenter.
BOOL ShowSelectByTime(CSeq* pSeq, CPropXTime* pFrom, CPropXTime* pThru);

// The SoundFont banks dialog lives in a window library above this one; the program installs
// what opens it on a project (32843). Without one the command does nothing.
using SoundFontsDlgRunner = void (*)(CZentrickDoc* pDoc);
void SetSoundFontsDlgRunner(SoundFontsDlgRunner pfnRunner);
