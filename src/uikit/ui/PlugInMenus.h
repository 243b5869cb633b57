#pragma once
// The plug-in menus: a menu resource holds a placeholder item whose text is a plug-in manager's
// root tag; the manager's submenu takes its place, one command per listed plug-in (the
// manager's first command id plus the plug-in's index). Off-line menus (command menus that run
// a plug-in over the selection) list what may run off-line, their texts ending in "...";
// real-time menus (effects bins, track-view strips) list what may go into a chain. The plain
// plug-ins come first, then, after a separator, one popup per group of names.
// Thread: user-interface thread.
#include "platform/base/CString.h"

struct CFxInfo;
class CBaseDocument;
class CMenu;
class CPlugInManager;
class CSelection;

// Replaces the top-level item of pMenu whose text is strRootTag by the submenu, captioned
// strCaption and followed by a separator. Nothing happens when an item already bears the
// caption (the menu was built) or none bears the root tag; an empty list removes the
// placeholder.
void InsertPlugInMenu(const CPlugInManager& manager, CMenu& menu, bool bRealTime, const CString& strCaption,
                      const CString& strRootTag);
// InsertPlugInMenu with the manager's caption and root tag from the string table.
void BuildPlugInMenu(const CPlugInManager& manager, CMenu& menu, bool bRealTime);

// Makes menu the popup an effects bin's context menu starts as: "Delete" (ID_FX_BIN_DELETE) and a
// separator. False when the popup cannot be made.
bool CreateEffectsBinMenu(CMenu& menu);
// An effects bin's real-time plug-in submenus, appended to menu: the audio effects and the soft
// synths for an audio bin, the MIDI effects for a MIDI bin. The menu does not end in a separator.
void AppendEffectsBinPlugInMenus(CMenu& menu, bool bAudio);
// The record (version 2) of a new effect for the real-time plug-in command nId of menu: the
// plug-in's class and the item's text as its name. False for any other command.
bool MakeEffectOfPlugInCommand(const CMenu& menu, UINT nId, CFxInfo* pInfo);

// What the enable state of a plug-in command depends on.
struct CPlugInCommandContext
{
    bool bRecording = false;        // the transport records
    bool bSelectedEvents = false;   // the document's selection holds selected events
    bool bSelectedTracks = false;   // ... or a selected track
    bool bSelectedAudio = false;    // the selected events include audio
};
// The context of a document whose selection is pSelection (null: nothing selected).
CPlugInCommandContext MakePlugInCommandContext(CSelection* pSelection, bool bRecording);

// Whether a plug-in menu command may run: never while recording or outside the manager's list;
// an audio effect (IBaseFilter) needs selected audio, a MIDI effect selected events or a
// selected track; other plug-ins (real-time-only effects, soft synths) never run as commands.
bool OnUpdatePlugInCommand(const CPlugInManager& manager, UINT nCommandId, const CPlugInCommandContext& context);

// Runs the plug-in of command nCommandId over pDoc's selection: its command with its options,
// which pDoc's undo list takes when it ran to the end; else the command is deleted. Nothing
// happens outside the manager's list or when the plug-in makes no command.
void OnPlugInCommand(const CPlugInManager& manager, UINT nCommandId, CBaseDocument* pDoc);
