#pragma once
// Undoable actions and edit commands. CUndoAction is the root of every undoable change: it has
// a name, knows whether it is done or undone, and undoes and redoes itself. CCommand is the base
// of the edit commands: it runs over the document's selection on duplicates of what it touches
// (its undo data, CDuperSwapper) and swaps them in; undo and redo swap again.
// RunDocumentCommand is the one road by which a menu handler gives a command to a document.
// Thread: user-interface thread.
// Ownership: an action belongs to whoever created it until an undo list takes it; a command
// owns its undo data.
#include <ctime>
#include <string>

#include "editing/ScriptLink.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CBaseDocument;
class CDuperSwapper;
class CSelection;
class CStream;
class CTrack;
struct IAuditionHost;
struct IStream;

class CUndoAction
{
public:
    enum EState { kCreated = 0, kDone = 1, kUndone = 2 };

    CUndoAction() : m_nCreated(static_cast<LONG>(std::time(nullptr))) {}
    virtual ~CUndoAction() = default;
    CUndoAction(const CUndoAction&) = delete;
    CUndoAction& operator=(const CUndoAction&) = delete;

    // The text shown in the Edit menu and the undo history.
    virtual CString GetName() = 0;
    virtual BOOL IsDone() { return m_nState == kDone; }
    virtual BOOL IsUndone() { return m_nState == kUndone; }
    // 1 when the action was undone / redone.
    virtual BOOL Undo() = 0;
    virtual BOOL Redo() = 0;

    // Seconds since 1970 when the action was made.
    LONG GetCreationTime() const { return m_nCreated; }

protected:
    LONG m_nCreated;
    LONG m_nState = kCreated;
};

class CCommand : public CUndoAction
{
public:
    CCommand() = default;
    // Frees the undo data, also when it was never swapped in.
    ~CCommand() override;

    // The menu text of GetCommandId().
    CString GetName() override;
    // Swap the duplicates back or again; 0, nothing changed, without undo data or in the wrong
    // state.
    BOOL Undo() override;
    BOOL Redo() override;
    // The command's name in the script language; empty for commands scripts cannot run.
    virtual CString GetScriptKeyword() { return CString(); }
    // The menu command that stands for the command.
    virtual UINT GetCommandId() = 0;
    // Runs the command as the user asked for it; commands with options ask for them first and
    // execute only when confirmed. The success flag.
    virtual BOOL RunWithOptions(CSelection* pSelection) { return Execute(pSelection); }
    // Runs the command for a script call: ppWords[0] is the keyword, the rest its arguments,
    // read with ReadZelArguments. The base executes, ignores the outcome and returns the
    // interpreter's default result. A script error raised while reading leaves the song alone.
    virtual CZelValue RunFromScript(CSelection* pSelection, int nWords, char** ppWords,
                                    CZelScope* pScope);
    virtual BOOL CanAudition() { return TRUE; }
    virtual BOOL IsLongAudition() { return FALSE; }
    // Plays the command's result over the start of pDoc's selection, only the selected tracks
    // sounding, and takes it back: afterwards the command is undone and has no undo data, and
    // the song's archive flags, loop, now time and clock are as before. 1 when the trial ran.
    virtual BOOL Audition(IAuditionHost* pHost, CBaseDocument* pDoc);
    // Where the command's option presets are kept; GUID_NULL for none.
    virtual GUID GetPresetCategory() { return GUID_NULL; }
    // Writes the options of an older fixed-layout preset record into pStream in the current
    // preset form; 1 when converted.
    virtual BOOL ConvertLegacyPreset(const BYTE* pBytes, int nLength, IStream* pStream);
    // Duplicates what the selection holds, lets Prepare and DoIt change the duplicates, and on
    // success swaps them in (state done). Recording is off meanwhile. On failure the song is
    // unchanged; the undo data stays with the command until it is deleted.
    virtual BOOL Execute(CSelection* pSelection);
    // The command's change, made on the duplicates the working selection refers to.
    virtual BOOL DoIt(CSelection* pWorking);
    // Called before DoIt to duplicate whatever else the command will touch.
    virtual BOOL Prepare(CSelection* pSelection, CDuperSwapper* pUndoData);

    // Forwarded to the undo data; nothing without it.
    void UnmapTrack(CTrack* pDuplicate);
    void AddCreatedTrack(CTrack* pTrack);
    void UnmapStream(CStream* pDuplicate);
    void AddCreatedStream(CStream* pStream);

    CDuperSwapper* GetUndoData() const { return m_pUndoData; }
    void SetSwapSelection(BOOL bSwap) { m_bSwapSelection = bSwap; }

private:
    BOOL m_bSwapSelection = TRUE;
    CDuperSwapper* m_pUndoData = nullptr;   // owned; freed with CDuperSwapper::Free
};

// Takes a stream of the command's working song out of the song: a duplicate leaves with its
// original, which undo brings back; a stream the command made is simply deleted.
void DeleteStreamForUndo(CCommand* pCommand, CStream* pStream);

// Runs pCommand with its options over pDoc's selection; the undo list takes a command that
// succeeded and is done, every other one is deleted. Null does nothing.
void RunDocumentCommand(CBaseDocument* pDoc, CCommand* pCommand);

// The main document menu's text of command nId without its "...", shortcut and mnemonics;
// empty when no registered menu holds the command.
CString GetMenuCommandName(UINT nId);
// The same with the interface language given: Japanese texts also lose a "(&X)" mnemonic.
CString GetMenuCommandName(UINT nId, BOOL bJapanese);
// A menu item's text cut at its "...", tab or backspace (the first found in that order), without
// mnemonic marks; Japanese texts also lose a "(&X)" group.
CString CleanMenuText(std::string text, BOOL bJapanese);

// The resource id of the main document menu.
inline constexpr UINT kMainDocumentMenuId = 158;
