#pragma once
// The options hook of the edit commands. A command that asks for its options before it runs
// (CCommand::RunWithOptions) calls AskCommandOptions; the runner installed for its command id
// shows the dialog, leaves the confirmed values where the command reads them and answers
// whether the user confirmed. The commands' window library installs one runner per command
// kind at start-up, so this library never needs windows; tests without windows install their
// own runners.
// Thread: user-interface thread; runners are installed at start-up or by a test.
#include "platform/base/Types.h"

class CCommand;
class CSelection;

// TRUE when the user confirmed the options (OK), FALSE for Cancel.
using CommandOptionsRunner = BOOL (*)(CCommand* pCommand, CSelection* pSelection);

// Installs the runner of the commands with id nCommandId; null removes it.
void SetCommandOptionsRunner(UINT nCommandId, CommandOptionsRunner pfnRunner);
// The installed runner's answer. Without a runner nobody can confirm the options: FALSE.
BOOL AskCommandOptions(CCommand* pCommand, CSelection* pSelection);
