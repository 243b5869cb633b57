#pragma once
// The one template of project documents: each project opens in the track view when the program
// registered that view kind, else in a CChildFrame shown by a CTitlePaneView. In single-document mode opening a project first
// closes the open ones (each asked to save its changes) and is refused while playing.
// Thread: user-interface thread. Made on first use; lives until the program ends.
#include "uikit/ui/BaseDocTemplate.h"

// The resource id of the project document: its title string, menu and accelerators.
constexpr UINT IDR_PROJECT = 158;
// The track context menu: its first pop-up holds the project menu's Track items.
constexpr UINT IDR_TRACK_CONTEXT_MENU = 340;

class CZentrickDocTemplate : public CBaseDocTemplate
{
public:
    CZentrickDocTemplate();

    // Null when refused (playing, a project declined to close) or when the file did not open.
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};

CZentrickDocTemplate* GetZentrickDocTemplate();

// The mode is kept in the registry value "SingleDocMode".
void SetSingleDocMode(BOOL bSingle);
BOOL GetSingleDocMode();
// Turns the mode off until called with FALSE, which puts back what it was.
void SuspendSingleDocMode(BOOL bSuspend);
