#pragma once
// The panel's dialogs built with the kit: the undo history, and the save and password
// dialogs of the save flow (which the panel reaches through its hooks).
// Thread: user-interface thread only.
#include <string>

#include "platform/base/Types.h"

class CPanel;
class CPanelUndoHistory;
class CSeq;
class CWnd;

// Lists the history's steps, newest first, above "<start>", with the current state selected;
// OK goes to the chosen state, stopping (with a beep) at the first step that fails, or, after
// "Очистить..." is confirmed, empties the history. 1 after OK, 0 after Cancel. pOwner null:
// the active window owns it.
int RunHistoryDialog(CPanelUndoHistory& history, CSeq* pContext, CWnd* pOwner = nullptr);

// The dialogs "PANEL_SAVE" (name and password) and "PANEL_PASSWORD"; FALSE when cancelled.
BOOL AskPanelSaveAs(CPanel& panel, std::string& strName, std::string& strPassword);
BOOL AskPanelPassword(CPanel& panel, std::string& strText);
