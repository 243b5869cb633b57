/*
 * Procedures that evaluate their words through the scope, act on the host, the document or a file,
 * and return a CZelValue, an empty one when there is nothing to report. Words are read by fixed
 * position without checking nWords, so the argument count in the keyword table must cover the
 * highest index used here (getInt: 4). Failures and Cancel leave through ThrowZelError, so the
 * code after a check relies on it having passed. InstallZelProcedures connects all of this to the
 * interpreter at start-up.
 */
#include "script/ZelProcedures.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "editing/BaseDocument.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/Paths.h"
#include "script/ZelCommandKeywords.h"
#include "script/ZelDll.h"
#include "script/ZelError.h"
#include "script/ZelEval.h"
#include "script/ZelEventIteration.h"
#include "script/ZelFile.h"
#include "script/ZelHost.h"
#include "script/ZelInterpreter.h"
#include "script/ZelKeywords.h"
#include "script/ZelProgramText.h"
#include "script/ZelScope.h"
#include "script/ZelSendMidi.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"

namespace {

constexpr size_t kMessageLimit = 127;
constexpr size_t kFormatLimit = 255;
constexpr int kLastTrack = 2047;

// Signed results travel as their 32-bit pattern: -1 is stored as 0xFFFFFFFF and nType tells how to
// read it.
CZelValue Number(int32_t nType, uint32_t nNumber)
{
    return CZelValue{nType, nNumber, nullptr};
}

// The arguments' texts one after the other, as results are reported; the text ends before the
// first argument whose text does not fit in nLimit bytes, and later ones are not evaluated.
std::string ArgumentText(int nWords, char** ppWords, CZelScope& scope, size_t nLimit)
{
    // With a limit of 127 and 100 bytes collected, a 30-byte argument would make 130, so it is
    // dropped whole rather than cut. It has been evaluated by then, so its side effects remain.
    // Exactly 127 bytes still fit.
    std::string strText;
    for (int i = 1; i < nWords; ++i) {
        CZelValue value = EvalZelExpression(ppWords[i], scope);
        std::string strPart;
        AppendZelValueText(strPart, value);
        scope.Release(value);
        if (strText.size() + strPart.size() > nLimit)
            break;
        strText += strPart;
    }
    return strText;
}

// The song whose meter map times are read in; script error 18 at the keyword without one.
CMeterMap& MeterMapOf(CZelScope& scope, const char* pszKeyword)
{
    CBaseDocument* pDocument = scope.GetDocument();
    CSeq* pSeq = pDocument ? pDocument->GetSeq() : nullptr;
    CMeterMap* pMeters = pSeq ? pSeq->GetMeterMap() : nullptr;
    if (!pMeters)
        ThrowZelError(kZelErrMiscellaneous, pszKeyword);
    return *pMeters;
}

CBaseDocument& DocumentOf(CZelScope& scope, const char* pszKeyword)
{
    CBaseDocument* pDocument = scope.GetDocument();
    if (!pDocument)
        ThrowZelError(kZelErrMiscellaneous, pszKeyword);
    return *pDocument;
}

// The prompt argument, which must be a string; its text as the dialog's label.
std::string PromptText(const char* pszWord, CZelScope& scope)
{
    // The text is copied before Release, after which prompt.pszText must no longer be used. A null
    // text becomes an empty label.
    CZelValue prompt = EvalZelTyped(pszWord, kZelString, scope);
    std::string strPrompt = prompt.pszText ? prompt.pszText : "";
    scope.Release(prompt);
    return strPrompt;
}

// Shows the prompt over pProp; Cancel is script error 22, OK restores the wait cursor.
void Ask(CProperty& prop, const std::string& strPrompt, CZelScope& scope)
{
    // The dialog edits prop in place and the caller reads it afterwards. Cancel throws before the
    // caller stores anything, so the script's variable keeps its old value.
    CBaseDocument* pDocument = scope.GetDocument();
    IZelHost* pHost = GetZelHost();
    if (!pHost->AskForValue(&prop, strPrompt.c_str(), pDocument ? pDocument->GetSeq() : nullptr))
        ThrowZelError(kZelErrCancel, nullptr);
    pHost->RestoreWaitCursor();
}

// getInt and getWord: high, low, the variable's value and the prompt, in that order; the
// entered number goes into the variable and is returned as nResultType.
template <class TProp, class TEvaluate>
CZelValue AskForNumber(char** ppWords, CZelScope& scope, int32_t nResultType, TEvaluate evaluate)
{
    // For (getInt x "Bars" 1 16) the words 1 to 4 are x, the prompt, 1 and 16. Word 1 is both
    // evaluated for the starting value and assigned at the end, so it has to name a variable.
    const auto nHigh = evaluate(ppWords[4], scope);
    const auto nLow = evaluate(ppWords[3], scope);
    const auto nValue = evaluate(ppWords[1], scope);
    const std::string strPrompt = PromptText(ppWords[2], scope);
    TProp prop(nValue, nLow, nHigh);
    Ask(prop, strPrompt, scope);
    const uint32_t nEntered = static_cast<uint32_t>(prop.Get());
    SetZelVariable(scope, ppWords[1], Number(nResultType, nEntered));
    return Number(nResultType, nEntered);
}

enum class EMbtPart { kMeasure, kBeat, kTick };

// Converts the whole time and picks one part. The upper bound on the argument keeps the cast to
// int from turning negative: 3000000000 would become -1294967296.
CZelValue MbtPart(char** ppWords, CZelScope& scope, EMbtPart part)
{
    // Ticks past the meter map's integer range have no measure.
    const uint32_t nTicks = EvalZelDword(ppWords[1], scope, 0, INT32_MAX);
    int nMeasure = 0;
    int nBeat = 0;
    int nTick = 0;
    MeterMapOf(scope, ppWords[0]).TicksToMbt(static_cast<int>(nTicks), nMeasure, nBeat, nTick);
    const int nPart = part == EMbtPart::kMeasure ? nMeasure : part == EMbtPart::kBeat ? nBeat : nTick;
    return Number(kZelLong, static_cast<uint32_t>(nPart));
}

} // namespace

CZelValue ZelRandom(int, char** ppWords, CZelScope& scope)
{
    const int64_t nLow = EvalZelLong(ppWords[1], scope);
    const int64_t nHigh = EvalZelLong(ppWords[2], scope);
    if (nHigh < nLow)
        ThrowZelError(kZelErrOutOfRange, ppWords[2]);
    // Computed in 64 bits, so that a range wider than the generator's stays within low..high.
    const int64_t nCount = nHigh - nLow + 1;
    // For 1..6 nCount is 6: r = 16383 gives 98298 / 32766 = 3, so the result is 4. The two largest
    // r, 32766 and 32767, give 6, which would be 7 after adding low; the remainder brings them
    // back to 0 and so to 1. The mask keeps 15 bits where the library's generator yields more.
    const int64_t r = std::rand() & 0x7FFF;
    return Number(kZelLong, static_cast<uint32_t>(nLow + (r * nCount / 32766) % nCount));
}

CZelValue ZelMessage(int nWords, char** ppWords, CZelScope& scope)
{
    GetZelHost()->SetStatusText(ArgumentText(nWords, ppWords, scope, kMessageLimit).c_str());
    return CZelValue{};
}

CZelValue ZelPause(int nWords, char** ppWords, CZelScope& scope)
{
    const std::string strText = ArgumentText(nWords, ppWords, scope, kMessageLimit);
    IZelHost* pHost = GetZelHost();
    if (!pHost->AskToGoOn(strText.c_str()))
        ThrowZelError(kZelErrCancel, nullptr);
    pHost->RestoreWaitCursor();
    return CZelValue{};
}

CZelValue ZelFormat(int nWords, char** ppWords, CZelScope& scope)
{
    const std::string strText = ArgumentText(nWords, ppWords, scope, kFormatLimit);
    // The result needs storage from the scope, because strText is gone once this returns.
    return CZelValue{kZelString, 0, scope.NewText(strText.c_str(), strText.size())};
}

CZelValue ZelBeep(int, char**, CZelScope&)
{
    GetZelHost()->Beep();
    return CZelValue{};
}

CZelValue ZelDelay(int, char** ppWords, CZelScope& scope)
{
    const uint32_t nMilliseconds = EvalZelDword(ppWords[1], scope);
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 0x20, or 32 ms. A delay of 0 never enters the loop.
    const DWORD dwStart = GetTickCount();
    IZelHost* pHost = GetZelHost();
    // The windows repaint meanwhile; requests to run other scripts find this one running.
    while (GetTickCount() - dwStart < nMilliseconds) {
        // Checked on each pass so that Escape or a requested stop ends a long wait with error 22
        // instead of holding out to its end.
        CheckZelEscape();
        pHost->LetWindowsRun();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return CZelValue{};
}

CZelValue ZelGetInt(int, char** ppWords, CZelScope& scope)
{
    // The lambda fixes the two-argument call. EvalZelInt is also called with a range, so its bare
    // name could not be handed to the template. The entered number is stored and returned as a
    // long.
    return AskForNumber<CPropInt>(ppWords, scope, kZelLong,
                                  [](const char* pszWord, CZelScope& s) { return EvalZelInt(pszWord, s); });
}

CZelValue ZelGetWord(int, char** ppWords, CZelScope& scope)
{
    return AskForNumber<CPropWord>(ppWords, scope, kZelWord,
                                   [](const char* pszWord, CZelScope& s) { return EvalZelWord(pszWord, s); });
}

CZelValue ZelGetTime(int, char** ppWords, CZelScope& scope)
{
    const uint32_t nTicks = EvalZelDword(ppWords[1], scope);
    const std::string strPrompt = PromptText(ppWords[2], scope);
    constexpr LONGLONG kMaxUTicks = static_cast<LONGLONG>(INT32_MAX) * CXTime::kUTicksPerTick;
    // The property counts kUTicksPerTick units to a tick, hence the scaling on the way in and
    // GetTicks on the way out. The start value is capped at INT32_MAX ticks, the top of the
    // allowed range.
    CPropMBT prop(std::min<LONGLONG>(nTicks * CXTime::kUTicksPerTick, kMaxUTicks), LONGLONG{0}, kMaxUTicks);
    Ask(prop, strPrompt, scope);
    const uint32_t nEntered = static_cast<uint32_t>(prop.GetTicks());
    SetZelVariable(scope, ppWords[1], Number(kZelDword, nEntered));
    return Number(kZelDword, nEntered);
}

CZelValue ZelMeasure(int, char** ppWords, CZelScope& scope)
{
    return MbtPart(ppWords, scope, EMbtPart::kMeasure);
}

CZelValue ZelBeat(int, char** ppWords, CZelScope& scope)
{
    return MbtPart(ppWords, scope, EMbtPart::kBeat);
}

CZelValue ZelTick(int, char** ppWords, CZelScope& scope)
{
    return MbtPart(ppWords, scope, EMbtPart::kTick);
}

CZelValue ZelMakeTime(int, char** ppWords, CZelScope& scope)
{
    // Measure and beat count from 1, and the tick gets no bounds here. All three are evaluated
    // before the meter map is looked up, so a bad argument is reported before a missing song.
    const int16_t nMeasure = EvalZelInt(ppWords[1], scope, 1, INT16_MAX);
    const int16_t nBeat = EvalZelInt(ppWords[2], scope, 1, INT16_MAX);
    const int16_t nTick = EvalZelInt(ppWords[3], scope);
    const int nTicks = MeterMapOf(scope, ppWords[0]).MbtToTicks(nMeasure, nBeat, nTick);
    return Number(kZelDword, static_cast<uint32_t>(nTicks));
}

CZelValue ZelGetCurrentTrack(int, char** ppWords, CZelScope& scope)
{
    return Number(kZelLong, static_cast<uint32_t>(DocumentOf(scope, ppWords[0]).GetCurrentItem()));
}

CZelValue ZelSetCurrentTrack(int, char** ppWords, CZelScope& scope)
{
    const int16_t nTrack = EvalZelInt(ppWords[1], scope, 0, kLastTrack);
    const int nPrevious = DocumentOf(scope, ppWords[0]).SetCurrentItem(nTrack, FALSE);
    return Number(kZelLong, static_cast<uint32_t>(nPrevious));
}

CZelValue ZelInclude(int, char** ppWords, CZelScope& scope)
{
    CZelValue file = EvalZelTyped(ppWords[1], kZelString, scope);
    const std::string strName = file.pszText ? file.pszText : "";
    scope.Release(file);
    const std::string strPath = MapWindowsPath(strName);
    std::string bytes;
    if (strName.empty() || !ReadWholeFile(strPath, bytes))
        ThrowZelError(kZelErrInclude, strName.c_str());
    // An included file runs with the program's rights like the file that includes it.
    if (!AskToRunScriptFile(strPath.c_str(), bytes))
        ThrowZelError(kZelErrCancel, nullptr);
    // Decodes the very bytes that were confirmed above; reading the file again could run a text
    // other than the one agreed to.
    const std::string strText = DecodeZelFileText(bytes);
    size_t nPos = 0;
    std::string strExpression;
    // nPos carries the place from one expression to the next, with no limit on their number. They
    // run in the including program's scope. FALSE for bRequired lets the end of the file finish
    // the loop without a warning.
    while (ReadZelTopLevelExpression(strText.c_str(), nPos, FALSE, strExpression)) {
        CZelValue value = EvalZelExpression(strExpression.c_str(), scope);
        scope.Release(value);
    }
    return CZelValue{};
}

void InstallZelProcedures()
{
    static const struct
    {
        const char* pszName;
        ZelHandler pfnHandler;
    } kProcedures[] = {
        {"random", ZelRandom},
        {"message", ZelMessage},
        {"pause", ZelPause},
        {"format", ZelFormat},
        {"beep", ZelBeep},
        {"delay", ZelDelay},
        {"getInt", ZelGetInt},
        {"getWord", ZelGetWord},
        {"getTime", ZelGetTime},
        {"meas", ZelMeasure},
        {"beat", ZelBeat},
        {"tick", ZelTick},
        {"makeTime", ZelMakeTime},
        {"GetCurrentTrack", ZelGetCurrentTrack},
        {"SetCurrentTrack", ZelSetCurrentTrack},
        {"include", ZelInclude},
        {"sendMIDI", ZelSendMidi},
        {"DLL", ZelCallLibrary},
        {"forEachEvent", ZelForEachEvent},
        {"delete", ZelDeleteEvent},
        {"index", ZelEventIndex},
        {"insert", ZelInsertEvent},
    };
    // The result is ignored, so a name that differs from the table's, even in case, would leave
    // that keyword without a handler.
    for (const auto& procedure : kProcedures)
        InstallZelHandler(procedure.pszName, procedure.pfnHandler);
    InstallZelCommandKeywords();
    SetZelBodyRunner(RunZelBody);
}
