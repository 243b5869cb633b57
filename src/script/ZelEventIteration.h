#pragma once
// A script's walk over the selected events: the body expression runs once per event with the
// event's fields copied into the event variables (Event.Time, Note.Key ...) before and written
// back after. The whole walk is one undoable command, so one Undo takes back everything a body
// did; a script error inside the body leaves the project as it was. Events a body inserts are
// gathered per visited stream and merged after the walk, so they are not visited themselves;
// a stream the body emptied leaves its track.
// Thread: user-interface thread, while a program runs.
// Ownership: the command borrows the body text and the variable table; it owns the streams of
// inserted events until it merges them.
#include <exception>
#include <map>

#include "editing/Command.h"
#include "editing/ForEach.h"

class CEvent;
class CStream;
class CZelScope;

// The language's kind numbers: 0 SYSX, 1 TEXT, 2 LYRIC, 3 WAVE, 4 MCI, 5 EXPRESSION, 6 HAIRPIN,
// 7 CHORD, 8 SYSXDATA, 9 RPN, 10 NRPN, 11 a shape, the channel kinds as themselves. nKind is an
// event kind without its channel; kind 9 reads as RPN's number. -1 for a kind the language lacks.
int ZelKindOfEvent(int nKind);
// The event kind of a script kind number; -1 for a number the language does not know.
int EventKindOfZelKind(int nZelKind);
// The constant's name of a script kind number ("SHAPE" for 11), else "Unknown!".
const char* ZelKindName(int nZelKind);

class CCmdZelForEachEvent final : public CCommand, public IForEachEvent
{
public:
    CCmdZelForEachEvent(const char* pszBody, CZelScope& scope);
    ~CCmdZelForEachEvent() override;

    CString GetName() override { return "ZEL (forEachEvent)"; }
    CString GetScriptKeyword() override { return "forEachEvent"; }
    UINT GetCommandId() override { return 0; }
    // Executes over pSelection; a script error raised by the body is raised again from here,
    // after the command has put everything back.
    BOOL Run(CSelection* pSelection);
    BOOL DoIt(CSelection* pWorking) override;
    // One event: kVisitRemoved when the body deleted it, kVisitStop after a script error.
    int Visit(CSelection* pSelection, CStream* pStream, int nIndex) override;

    // The walk under way, for index, delete, insert and a nested forEachEvent; null outside.
    static CCmdZelForEachEvent* GetCurrent();
    int GetIndex() const { return m_nIndex; }
    void DeleteCurrentEvent();
    // Gathers an event for the visited stream; script error 7 at pszKeyword when memory fails.
    void InsertEvent(const CEvent& event, const char* pszKeyword);
    // Walks the same working selection again with pszBody, inside the current body. The outer
    // event's place, flags and variables are kept, so its write-back acts on it.
    void RunNested(const char* pszBody);

private:
    void MergeInsertedEvents();
    void RemoveEmptiedStreams(CSelection* pWorking);
    void ClearInsertedEvents();

    const char* m_pszBody;
    CZelScope& m_scope;
    CSelection* m_pWorking = nullptr;
    CStream* m_pStream = nullptr;
    int m_nTrack = -1;
    int m_nIndex = 0;
    bool m_bDeleted = false;
    std::map<CStream*, CStream*> m_inserted; // visited stream -> owned stream of its new events
    std::exception_ptr m_pError;            // what ended the body, raised again by Run
};

// What a program's body expression and forEachEvent do: the walk over the document's selection,
// appended to its undo list when done.
void RunZelBody(const char* pszBody, CZelScope& scope);

CZelValue ZelForEachEvent(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelEventIndex(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelDeleteEvent(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelInsertEvent(int nWords, char** ppWords, CZelScope& scope);
