#pragma once
// The command keywords that take arguments: the edit commands run without their dialogs (with
// the older argument forms that first set the time range and the filter switch), the paste
// forms over the song clipboard, the event filter, and the track keywords. Each runs on the
// script's document; a command that reports itself done goes on the document's undo list.
// Thread: user-interface thread, while a program runs.
#include "editing/ScriptLink.h"

class CCommand;
class CZelScope;

// Runs pCommand (taken over) from the script call on the script's document: kept on the undo
// list when done, deleted otherwise. Script error 7 at the keyword when pCommand is null, 18
// without a document. The command's own result.
CZelValue RunZelCommand(CCommand* pCommand, int nWords, char** ppWords, CZelScope& scope);

// Puts every handler of this file into the keyword table (InstallZelProcedures calls it).
void InstallZelCommandKeywords();
