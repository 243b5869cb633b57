#pragma once
// Window layouts: the set of open windows of a project stored in a named file in the user's
// layout folder ("LayoutFolder"), the name plus ".ZentrickWindowLayout", holding exactly the
// window-instance record a project keeps. Two options, read at start-up from the registry key
// "Window Layouts": "LoadFromWrkFiles" (opening a project restores its stored windows) and
// "OnLoadCloseOld" (loading a layout closes the document's windows first), both on by default.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CBaseDocument;

constexpr UINT ID_WINDOW_LAYOUTS = 32777;
constexpr const char* kWindowLayoutsKey = "Window Layouts";
constexpr const char* kLoadFromWrkFilesValue = "LoadFromWrkFiles";
constexpr const char* kOnLoadCloseOldValue = "OnLoadCloseOld";

// The title of the panel whose layout the hardware device's command loads; the panel host
// reads it, and loading a layout from the Window Layouts dialog empties it.
extern CString g_strLayoutPanelTitle;

// Reads both options (start-up) and hands "LoadFromWrkFiles" to the view framework.
void ReadWindowLayoutOptions();
BOOL IsCloseOldOnLayoutLoad();
BOOL IsLoadWindowsFromProjects();
// Each takes effect at once and is written to the registry.
void SetCloseOldOnLayoutLoad(BOOL bClose);
void SetLoadWindowsFromProjects(BOOL bLoad);

// Trims blanks at both ends of strName (in place); TRUE when the rest is not empty and holds
// none of * ? [ ] \ : / + = | " . , ; < >. A valid name cannot leave the layout folder.
BOOL IsValidLayoutName(CString& strName);
// The folder of the layout files, and a layout's path in it.
CString GetLayoutFolder();
CString MakeLayoutPath(const char* pszName);

// Loads a layout or panel file into pDoc with the main window's redrawing suspended, each
// window painted once afterwards: unless bKeepOpen, the document's windows are closed first
// when "OnLoadCloseOld" is on. The load's result; a file that does not open or holds no
// record changes nothing beyond the windows closed.
BOOL LoadLayoutByPath(CBaseDocument* pDoc, const char* pszPath, BOOL bKeepOpen);
// The Window Layouts command of a project: the dialog, then the chosen layout loaded.
void ShowWindowLayoutsDialog(CBaseDocument* pDoc);
