#pragma once
// The ZEL interpreter: its settings, the one program that may run at a time, and the state of
// that run (the evaluation stack, the flags the procedures consult). A program is up to three
// top-level expressions: a prologue run once, a body run for every selected event and an
// epilogue run once. Script errors end the run with one warning box.
// Thread: user-interface thread only; one interpreter per process.
// Ownership: a run's storage belongs to its variable table and is released when the run ends.
#include <cstdint>
#include <memory>
#include <string>

#include "editing/ScriptLink.h"
#include "platform/base/Types.h"

class CBaseDocument;
class CZelScope;

// One parenthesised call being evaluated: its private copy and the words cut from it.
struct CZelFrame
{
    char* pszCopy = nullptr;
    size_t nCopyBytes = 0;
    char* words[256] = {};
    int nWords = 0;
};

// Runs the body expression once per selected event; installed by the event iteration.
// Without one, a program's second expression is read but visits no event.
using ZelBodyRunner = void (*)(const char* pszBody, CZelScope& scope);
void SetZelBodyRunner(ZelBodyRunner pfnRunner);

class CZelInterpreter
{
public:
    // The evaluation stack's depth is kept within this, whatever the settings say, so that a
    // deep program cannot exhaust the thread's own stack.
    static constexpr int kMaxEvalStackLimit = 1024;

    static CZelInterpreter& Get();

    // At start-up: sorts the keyword table, reads the "ZEL View" settings and installs the
    // interpreter's side of the command link.
    void LoadSettings();

    // Runs a program text on pDocument. pResult (nResultSize bytes, may be null) receives the
    // reported results or "#ERROR#"; pszVariable (may be null) names a long variable defined
    // with *pVariable and read back into it. Returns 0 when refused because a program is
    // running, otherwise 1, whether the program ended normally or with a script error.
    int Run(CBaseDocument* pDocument, const char* pszText, char* pResult, int nResultSize,
            const char* pszVariable, int32_t* pVariable);

    BOOL IsRunning() const { return m_bRunning; }
    // The document the running program works on now (a file keyword may have switched it);
    // null when none runs.
    CBaseDocument* GetRunningDocument() const;
    // When the running (or last) program began, on the tick counter.
    DWORD GetRunStartTicks() const { return m_dwRunStart; }
    // Ends the running program at its next evaluation, without a box: the program is closing.
    void RequestStop() { m_bStopRequested = m_bRunning; }
    BOOL IsStopRequested() const { return m_bStopRequested; }
    BOOL IsProgramActive() const { return m_bProgramActive; }
    BOOL IsInBody() const { return m_bInBody; }
    void SetInBody(BOOL bInBody) { m_bInBody = bInBody; }
    int GetTimebase() const { return m_nTimebase; }
    BOOL GetSendMidiRaw() const { return m_bSendMidiRaw; }
    int GetMaxEvalStack() const { return m_nMaxEvalStack; }

    // Pushes a frame holding a copy of pszCall; script error 12 at the call when the stack
    // is full. PopFrame releases the top frame's copy.
    CZelFrame& PushFrame(const char* pszCall, CZelScope& scope);
    void PopFrame(CZelScope& scope);

private:
    CZelInterpreter() = default;
    void RunProgram(CZelScope& scope, const char* pszText, char* pResult, int nResultSize,
                    const char* pszVariable, int32_t* pVariable, std::string& strExpression);
    void ReportError(int nCode, const std::string& strFailing, char* pResult, int nResultSize);

    int m_nMaxEvalStack = 32;
    int m_nHeapInitSize = 4096;
    BOOL m_bSendMidiRaw = FALSE;

    BOOL m_bRunning = FALSE;
    BOOL m_bStopRequested = FALSE;
    CZelScope* m_pRunningScope = nullptr;
    DWORD m_dwRunStart = 0;
    BOOL m_bProgramActive = FALSE;
    BOOL m_bInBody = FALSE;
    int m_nTimebase = 960;
    std::unique_ptr<CZelFrame[]> m_pFrames;
    int m_nDepth = 0;
};

BOOL IsZelRunning();
// Runs a program text under the wait cursor (the session bus's execute strings, the panels'
// actions). With a result buffer, it is emptied and one byte kept for the terminator.
int RunZelText(CBaseDocument* pDocument, const char* pszText, char* pResult, int nResultSize,
               const char* pszVariable, int32_t* pVariable);
// At the start of every evaluation: while Escape is down, an empty OK/Cancel box shows and
// script error 22 follows whichever button was chosen; a requested stop ends the program with
// error 22 at once.
void CheckZelEscape();
// Frees a global memory block given its locked pointer.
void FreeGlobalPointer(void* p);
