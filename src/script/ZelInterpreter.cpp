/*
 * Runs script programs, one at a time, on the single interpreter object. RunZelText prepares the
 * result buffer and calls Run, which sets up the scope and the call frames; RunProgram then
 * evaluates the first expression once, hands the second to the installed body runner and evaluates
 * the third once. Errors travel as exceptions up to Run, which reports them and takes the run's
 * state down again. LoadSettings sorts the keywords, sets the limits and connects the edit
 * commands to the interpreter, so it belongs before the first run.
 */
#include "script/ZelInterpreter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editing/BaseDocument.h"
#include "model/Seq.h"
#include "model/TimeServer.h"
#include "platform/base/Clock.h"
#include "platform/base/Global.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "platform/resources/Resources.h"
#include "script/ZelArguments.h"
#include "script/ZelError.h"
#include "script/ZelEval.h"
#include "script/ZelHost.h"
#include "script/ZelKeywords.h"
#include "script/ZelProgramText.h"
#include "script/ZelScope.h"
#include "script/resources.h"

namespace {

ZelBodyRunner g_pfnBodyRunner = nullptr;

constexpr const char* kSettingsSection = "ZEL View";

struct CBuiltinNumber
{
    const char* pszName;
    int32_t nType;
    uint32_t nValue;
    BOOL bConstant;
};

// Defined at the start of every run, before the program's first expression.
const CBuiltinNumber kBuiltinNumbers[] = {
    {"Event.Kind", kZelInt, 0, FALSE},   {"Event.Chan", kZelInt, 0, FALSE},
    {"Note.Key", kZelInt, 0, FALSE},     {"Note.Vel", kZelInt, 0, FALSE},
    {"Patch.Num", kZelInt, 0, FALSE},    {"Patch.Bank", kZelInt, 0, FALSE},
    {"Control.Num", kZelInt, 0, FALSE},  {"Control.Val", kZelInt, 0, FALSE},
    {"KeyAft.Key", kZelInt, 0, FALSE},   {"KeyAft.Val", kZelInt, 0, FALSE},
    {"ChanAft.Val", kZelInt, 0, FALSE},  {"Wheel.Val", kZelInt, 0, FALSE},
    {"Note.Dur", kZelLong, 0, FALSE},    {"Event.Time", kZelDword, 0, FALSE},
    {"NOTE", kZelLong, 144, TRUE},       {"KEYAFT", kZelLong, 160, TRUE},
    {"CONTROL", kZelLong, 176, TRUE},    {"PATCH", kZelLong, 192, TRUE},
    {"CHANAFT", kZelLong, 208, TRUE},    {"WHEEL", kZelLong, 224, TRUE},
    {"SYSX", kZelLong, 0, TRUE},         {"TEXT", kZelLong, 1, TRUE},
    {"LYRIC", kZelLong, 2, TRUE},        {"WAVE", kZelLong, 3, TRUE},
    {"MCI", kZelLong, 4, TRUE},          {"EXPRESSION", kZelLong, 5, TRUE},
    {"HAIRPIN", kZelLong, 6, TRUE},      {"CHORD", kZelLong, 7, TRUE},
    {"SYSXDATA", kZelLong, 8, TRUE},     {"RPN", kZelLong, 9, TRUE},
    {"NRPN", kZelLong, 10, TRUE},        {"NOTHING", kZelNothing, 0, FALSE},
    {"NIL", kZelNothing, 0, FALSE},      {"TIMEBASE", kZelLong, 960, TRUE},
    {"VERSION", kZelLong, 100, TRUE},    {"TRUE", kZelLong, 1, TRUE},
    {"FALSE", kZelLong, 0, TRUE},
};

// The caller's variable is defined after the built-in names and is not constant, so the program
// can assign to it. Its bits are kept in the unsigned field: -1 goes in as 0xFFFFFFFF under the
// type kZelLong.
void DefineBuiltinNames(CZelScope& scope, const char* pszVariable, const int32_t* pVariable)
{
    for (const CBuiltinNumber& name : kBuiltinNumbers)
        DefineZelVariable(scope, name.pszName, CZelValue{name.nType, name.nValue, nullptr},
                          name.bConstant);
    if (pszVariable && pVariable)
        DefineZelVariable(scope, pszVariable,
                          CZelValue{kZelLong, static_cast<uint32_t>(*pVariable), nullptr}, FALSE);
}

void WarnOutOfMemory()
{
    const std::string* pText = GetResources().FindString(IDS_ZEL_OUT_OF_MEMORY);
    GetZelHost()->WarningBox(pText ? pText->c_str() : "");
}

// Appends a result's text to the caller's buffer when it fits with room for the longest
// number of its type, and releases the value.
void FormatZelResult(CZelScope& scope, CZelValue& value, char* pResult, int nResultSize,
                     const char* pszVariable, int32_t* pVariable)
{
    // Text is appended whole or not at all. With 15 passed as the size, a kZelLong needs room for
    // 13: it is written into an empty buffer (13 < 15), but left out after two characters (15 < 15
    // fails). The copy below relies on these figures being no smaller than the text that
    // AppendZelValueText makes.
    if (pResult && nResultSize > 0) {
        const size_t nLength = strnlen(pResult, static_cast<size_t>(nResultSize));
        size_t nRoom = 0;
        switch (value.nType) {
        case kZelInt: nRoom = 7; break;
        case kZelWord: nRoom = 6; break;
        case kZelLong: nRoom = 13; break;
        case kZelDword: nRoom = 12; break;
        case kZelString: nRoom = std::strlen(value.pszText ? value.pszText : ""); break;
        default: nRoom = 4; break;
        }
        if (nLength + nRoom < static_cast<size_t>(nResultSize)) {
            std::string strText;
            AppendZelValueText(strText, value);
            std::memcpy(pResult + nLength, strText.c_str(), strText.size() + 1);
        }
    }
    scope.Release(value);
    // Done after each formatted expression, so the value left by the last one stands. The
    // comparison with kZelDword depends on the number types having the lowest type values. The
    // cast keeps the sign of 16 bits: 40000 comes back as -25536.
    if (pszVariable && pVariable) {
        CZelValue variable;
        GetZelVariable(scope, pszVariable, TRUE, variable);
        // Numbers give their low 16 bits; a string or NIL gives nothing of its storage away.
        *pVariable = variable.nType <= kZelDword
                         ? static_cast<int16_t>(variable.nNumber & 0xFFFF)
                         : 0;
        scope.Release(variable);
    }
}

// The interpreter's side of the edit commands' script link.
class CZelCommandLink final : public IZelCommandLink
{
public:
    CZelValue DefaultResult() override { return CZelValue{}; }
    // Throws only while a program is active, because that is when Run has a handler in place; at
    // other times the call does nothing and returns to the command.
    void ThrowArgCountError(const char* pszFailing) override
    {
        if (CZelInterpreter::Get().IsProgramActive())
            ThrowZelError(kZelErrArgCount, pszFailing);
    }
    void ReadArguments(int nWords, char** ppWords, CZelScope* pScope,
                       std::initializer_list<CProperty*> properties) override
    {
        // The span only borrows the initializer list's array, which lives as long as this call, so
        // it must not be kept.
        if (pScope && CZelInterpreter::Get().IsProgramActive())
            ReadZelArgumentList(nWords, ppWords, *pScope,
                                std::span<CProperty* const>(properties.begin(), properties.size()));
    }
};

CZelCommandLink g_commandLink;

} // namespace

void SetZelBodyRunner(ZelBodyRunner pfnRunner)
{
    g_pfnBodyRunner = pfnRunner;
}

CZelInterpreter& CZelInterpreter::Get()
{
    static CZelInterpreter s_interpreter;
    return s_interpreter;
}

void CZelInterpreter::LoadSettings()
{
    SortZelKeywords();
    // Run sizes the frame array with this value and PushFrame checks the depth against it, so it
    // must not change during a run. The lower bound of 1 leaves room for at least one call.
    m_nMaxEvalStack = std::clamp(static_cast<int>(GetProfileInt(kSettingsSection, "MaxEvalStack", 32)),
                                 1, kMaxEvalStackLimit);
    m_nHeapInitSize = std::clamp(static_cast<int>(GetProfileInt(kSettingsSection, "HeapInitSize", 4096)),
                                 0, 1 << 24);
    m_bSendMidiRaw = GetProfileInt(kSettingsSection, "ZelSendMIDIRaw", 0) != 0;
    SetZelCommandLink(&g_commandLink);
}

// The returned reference points into an array that does not grow during the run, so it stays valid
// through deeper calls. Each successful push needs its own PopFrame, in reverse order.
CZelFrame& CZelInterpreter::PushFrame(const char* pszCall, CZelScope& scope)
{
    // Without a run there is no stack: a call evaluated then is refused like one too deep.
    if (!m_pFrames || m_nDepth >= m_nMaxEvalStack)
        ThrowZelError(kZelErrEvalStack, pszCall);
    CZelFrame& frame = m_pFrames[m_nDepth];
    frame.nCopyBytes = std::strlen(pszCall) + 1;
    frame.pszCopy = static_cast<char*>(scope.Allocate(frame.nCopyBytes));
    std::memcpy(frame.pszCopy, pszCall, frame.nCopyBytes);
    frame.nWords = 0;
    // Counted only after the allocation has succeeded: if that throws, the depth is unchanged and
    // no pop is due.
    ++m_nDepth;
    return frame;
}

void CZelInterpreter::PopFrame(CZelScope& scope)
{
    CZelFrame& frame = m_pFrames[--m_nDepth];
    // Free gets the byte count stored at the push, terminator included, and not a fresh strlen,
    // since the copy's text may be altered while the frame is in use.
    scope.Free(frame.pszCopy, frame.nCopyBytes);
    frame.pszCopy = nullptr;
}

CBaseDocument* CZelInterpreter::GetRunningDocument() const
{
    // Asks the scope and not the document given to Run, as a program may have moved on to another
    // one.
    return m_bRunning && m_pRunningScope ? m_pRunningScope->GetDocument() : nullptr;
}

// Returns 0 only when another program is already running. A result of 1 means the run took place,
// even if it ended in an error.
int CZelInterpreter::Run(CBaseDocument* pDocument, const char* pszText, char* pResult,
                         int nResultSize, const char* pszVariable, int32_t* pVariable)
{
    // A second run would replace the frames, depth and scope pointer that the outer one is still
    // using.
    if (m_bRunning)
        return 0;
    m_bRunning = TRUE;
    m_bStopRequested = FALSE;
    m_dwRunStart = GetTickCount();
    try {
        CZelScope scope(pDocument, static_cast<size_t>(m_nHeapInitSize));
        m_pRunningScope = &scope;
        CSeq* pSeq = pDocument ? pDocument->GetSeq() : nullptr;
        m_nTimebase = pSeq && pSeq->GetTimeServer() ? pSeq->GetTimeServer()->GetResolution() : 960;
        m_pFrames = std::make_unique<CZelFrame[]>(static_cast<size_t>(m_nMaxEvalStack));
        m_nDepth = 0;
        m_bProgramActive = TRUE;
        std::string strExpression;
        // This inner handler works while the scope still exists, so after a script error the
        // document is still told about the selection. The outer one takes memory failures from the
        // setup or the reporting itself; by then the scope is destroyed, and its pointer must be
        // cleared.
        try {
            RunProgram(scope, pszText ? pszText : "", pResult, nResultSize, pszVariable,
                       pVariable, strExpression);
        } catch (const CZelError& error) {
            ReportError(error.nCode, error.strFailing, pResult, nResultSize);
        } catch (const std::bad_alloc&) {
            ReportError(kZelErrOutOfMemory, std::string(), pResult, nResultSize);
        }
        m_bProgramActive = FALSE;
        m_bInBody = FALSE;
        // Not pDocument: a file keyword may have closed it and left the script on another.
        if (CBaseDocument* pLast = scope.GetDocument())
            pLast->NotifySelectionChanged();
        m_pFrames.reset();
        m_nDepth = 0;
        m_pRunningScope = nullptr;
    } catch (const std::bad_alloc&) {
        m_pRunningScope = nullptr;
        m_bProgramActive = FALSE;
        m_pFrames.reset();
        m_nDepth = 0;
        WarnOutOfMemory();
    }
    GetZelHost()->SetStatusText("");
    m_bRunning = FALSE;
    m_bStopRequested = FALSE;
    return 1;
}

// nPos carries the reading place from one expression to the next, and a program may end after any
// of them. Without a body runner the second expression is skipped, but the third is still
// evaluated. Results of the first and third go into the same buffer, one after the other.
void CZelInterpreter::RunProgram(CZelScope& scope, const char* pszText, char* pResult,
                                 int nResultSize, const char* pszVariable, int32_t* pVariable,
                                 std::string& strExpression)
{
    DefineBuiltinNames(scope, pszVariable, pVariable);
    size_t nPos = 0;
    if (!ReadZelTopLevelExpression(pszText, nPos, TRUE, strExpression))
        return;
    m_bInBody = FALSE;
    CZelValue value = EvalZelExpression(strExpression.c_str(), scope);
    FormatZelResult(scope, value, pResult, nResultSize, pszVariable, pVariable);
    if (!ReadZelTopLevelExpression(pszText, nPos, FALSE, strExpression))
        return;
    // The runner gets a pointer into strExpression, which the next read overwrites, so it must be
    // finished with the text when it returns.
    if (g_pfnBodyRunner)
        g_pfnBodyRunner(strExpression.c_str(), scope);
    if (!ReadZelTopLevelExpression(pszText, nPos, FALSE, strExpression))
        return;
    m_bInBody = FALSE;
    value = EvalZelExpression(strExpression.c_str(), scope);
    FormatZelResult(scope, value, pResult, nResultSize, pszVariable, pVariable);
}

void CZelInterpreter::ReportError(int nCode, const std::string& strFailing, char* pResult,
                                  int nResultSize)
{
    // A program stopped because the program closes ends quietly: no box holds the close up.
    if (!m_bStopRequested)
        GetZelHost()->WarningBox(FormatZelErrorMessage(nCode, strFailing).c_str());
    if (pResult && nResultSize > 0) {
        static const char kError[] = "#ERROR#";
        // Replaces any result text already gathered and shortens the marker to fit: a size of 4
        // leaves "#ER" and the terminator.
        const size_t nCopy = std::min(sizeof(kError) - 1, static_cast<size_t>(nResultSize) - 1);
        std::memcpy(pResult, kError, nCopy);
        pResult[nCopy] = '\0';
    }
}

BOOL IsZelRunning()
{
    return CZelInterpreter::Get().IsRunning();
}

int RunZelText(CBaseDocument* pDocument, const char* pszText, char* pResult, int nResultSize,
               const char* pszVariable, int32_t* pVariable)
{
    // Results are appended, so the buffer must start out empty; this also leaves an empty string
    // when Run refuses. A buffer of one byte becomes size 0 and receives nothing more.
    if (pResult && nResultSize > 0) {
        pResult[0] = '\0';
        --nResultSize;
    }
    IZelHost* pHost = GetZelHost();
    pHost->BeginWaitCursor();
    const int nResult = CZelInterpreter::Get().Run(pDocument, pszText, pResult, nResultSize,
                                                   pszVariable, pVariable);
    pHost->EndWaitCursor();
    return nResult;
}

void CheckZelEscape()
{
    // Checked before the host is asked about Escape. Both ways out throw the same cancel code;
    // ReportError tells them apart by the stop flag.
    if (CZelInterpreter::Get().IsStopRequested())
        ThrowZelError(kZelErrCancel, nullptr);
    if (!GetZelHost()->IsEscapeDown())
        return;
    MessageBox(nullptr, "", "", MB_OKCANCEL);
    ThrowZelError(kZelErrCancel, nullptr);
}

void FreeGlobalPointer(void* p)
{
    // Recovers the handle from the locked pointer, since unlocking and freeing both take the
    // handle. A pointer with no handle behind it is left alone.
    if (HGLOBAL hMem = GlobalHandle(p)) {
        GlobalUnlock(hMem);
        GlobalFree(hMem);
    }
}
