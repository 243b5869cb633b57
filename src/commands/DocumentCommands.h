#pragma once
// The project document's command table: per command id, the handler that runs the command of
// a menu or tool-bar item and the rule that enables, checks or renames the item before it is
// shown. The document's message map reaches the table by id (the commands' window library
// enters its rows in every project document); a handler that needs a dialog reaches it through
// a command's options (CCommand::RunWithOptions) or a presenter installed at start-up, so the
// table needs no windows. Rows of other subsystems' commands may carry only their update rule
// until their handler is written.
// Thread: user-interface thread.
#include <span>

#include "foundation/CommandRow.h"
#include "foundation/Dict.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "shell/EditCommandIds.h"

class CBaseDocument;
class CPropXTime;
class CSeq;
class CTrack;

// The transport as the enabling rules read it.
struct CTransportFlags
{
    bool bPlaying = false;
    bool bRecording = false;
    const CSeq* pPlaySeq = nullptr;    // what plays, while bPlaying
};

// What a handler or an update rule works on.
struct CDocCommandContext
{
    CBaseDocument* pDoc = nullptr;
    CDict<int, CTrack*>* pTracks = nullptr;   // the document's tracks by number
    CTransportFlags transport;
};

// An update rule's verdict on the item.
struct CDocCommandUpdate
{
    BOOL bEnable = FALSE;
    int nCheck = -1;          // -1 leaves the check mark alone
    bool bSetText = false;
    CString strText;
};

// A row's command is null while only its update rule is known; every row has an update rule.
using CDocumentCommand = CCommandRow<CDocCommandContext, CDocCommandUpdate>;

std::span<const CDocumentCommand> GetDocumentCommands();
// The row that holds nId, or null.
const CDocumentCommand* FindDocumentCommand(UINT nId);

// The enabling rules that the document's commands share.
bool IsNotRecording(const CDocCommandContext& context);
bool IsNotPlaying(const CDocCommandContext& context);
bool IsNotPlayingThisProject(const CDocCommandContext& context);
// Not recording, and the selection holds selected events.
bool AreEventsSelected(const CDocCommandContext& context);
// Not recording, and the selection holds something or the current track exists.
bool AreTracksConcerned(const CDocCommandContext& context);
// Tracks concerned, and one of the tracks concerned (all tracks when nothing is selected) is
// not an audio track.
bool AreNonAudioTracksConcerned(const CDocCommandContext& context);

// Shows the select-by-time dialog on the two times of pSeq (the from field focused first);
// TRUE on OK with the edited times in place.
using SelectByTimePresenter = BOOL (*)(CSeq* pSeq, CPropXTime* pFrom, CPropXTime* pThru);
// Null removes it; without one select by time changes nothing.
void SetSelectByTimePresenter(SelectByTimePresenter pfnPresenter);

// Runs a script file on pDoc; no name asks for the file. The interpreter, which lies above
// this library, installs it at start-up; without one the command does nothing.
using ScriptFileRunner = int (*)(CBaseDocument* pDoc, const char* pszName);
// Null removes it.
void SetScriptFileRunner(ScriptFileRunner pfnRunner);
// Runs the script file pszName on pDoc through the installed runner (which asks before a file
// from outside the configuration folder runs); FALSE, nothing run, without a runner.
BOOL RunNamedScriptFile(CBaseDocument* pDoc, const char* pszName);
