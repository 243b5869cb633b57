/*
 * Evaluates script expressions. A parenthesised call is copied into a new frame, cut into words
 * and handed to its keyword's handler or to the host as a program command; any other word is tried
 * as a variable and then as a literal. Handlers receive their arguments as unevaluated text and
 * come back here for the values they need, so nested calls are plain recursion with one frame per
 * call. The conversion helpers then bring numbers to the type a handler wants, and errors leave as
 * exceptions while the frames are popped.
 */
#include "script/ZelEval.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "script/ZelError.h"
#include "script/ZelHost.h"
#include "script/ZelInterpreter.h"
#include "script/ZelKeywords.h"
#include "script/ZelScope.h"

namespace {

// The C library's white space; blank, tab, line feed and carriage return always count.
bool IsZelSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsNumberType(int32_t nType)
{
    // Works only while the four number types lie next to each other, kZelInt first and kZelDword
    // last.
    return nType >= kZelInt && nType <= kZelDword;
}

bool Is16Bit(int32_t nType)
{
    return nType == kZelInt || nType == kZelWord;
}

// Pops the frame a call pushed, also when a script error unwinds through the call.
class CFrameGuard
{
public:
    CFrameGuard(CZelInterpreter& interpreter, CZelScope& scope)
        : m_interpreter(interpreter), m_scope(scope) {}
    ~CFrameGuard() { m_interpreter.PopFrame(m_scope); }
    CFrameGuard(const CFrameGuard&) = delete;
    CFrameGuard& operator=(const CFrameGuard&) = delete;

private:
    CZelInterpreter& m_interpreter;
    CZelScope& m_scope;
};

CZelValue EvalCall(const char* pszCall, CZelScope& scope)
{
    CZelInterpreter& interpreter = CZelInterpreter::Get();
    // Splitting writes zeros into the text, so it works on the frame's copy; the caller's text
    // stays whole, which a body evaluated once per event needs.
    CZelFrame& frame = interpreter.PushFrame(pszCall, scope);
    CFrameGuard guard(interpreter, scope);
    try {
        frame.nWords = SplitZelExpression(frame.pszCopy, frame.words);
    } catch (CZelError& error) {
        // The copy is cut up by now; the call as written says more.
        error.strFailing = pszCall;
        throw;
    }
    if (frame.nWords == 0)
        ThrowZelError(kZelErrUnknownProcedure, pszCall);
    char** ppWords = frame.words;
    const int nWords = frame.nWords;
    const ZelKeyword& keyword = FindZelKeyword(ppWords[0]);
    // The keyword itself is not counted, so "(index)" has zero arguments. A count of -1 switches
    // the check off and leaves it to the handler.
    if (keyword.nArguments != -1 && keyword.nArguments != nWords - 1)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    if (keyword.nCommandId == 0) {
        if (!keyword.pfnHandler)
            ThrowZelError(kZelErrMiscellaneous, ppWords[0]);
        return keyword.pfnHandler(nWords, ppWords, scope);
    }
    if (interpreter.IsInBody())
        ThrowZelError(kZelErrNotInBody, keyword.pszName);
    CZelValue result;
    IZelHost* pHost = GetZelHost();
    if (nWords > 1) {
        if (!keyword.pfnHandler)
            ThrowZelError(kZelErrMiscellaneous, ppWords[0]);
        result = keyword.pfnHandler(nWords, ppWords, scope);
    } else {
        // Only the bare form asks whether the window and the command are enabled; with arguments
        // the handler decides. The bare form returns a default value.
        if (!pHost->IsMainWindowEnabled() || !pHost->IsCommandEnabled(keyword.nCommandId))
            ThrowZelError(kZelErrDisabled, ppWords[0]);
        pHost->RunCommand(keyword.nCommandId);
    }
    pHost->RestoreWaitCursor();
    return result;
}

CZelValue MakeNumber(int32_t nType, uint32_t nNumber)
{
    return CZelValue{nType, nNumber, nullptr};
}

} // namespace

// The first pass overwrites the separators of the outermost call with zeros, the second collects
// the pieces between them. "(add 1 (mul 2 3))" gives "add", "1" and "(mul 2 3)": at depth 2 blanks
// and parentheses stay, so the inner call is cut only when it is evaluated itself.
int SplitZelExpression(char* pszCopy, char** ppWords)
{
    int nDepth = 0;
    bool bInString = false;
    char* p = pszCopy;
    for (; *p; ++p) {
        const char c = *p;
        if (c == '"') {
            // The quotes stay in the word, because ParseZelLiteral knows a string by them; an
            // empty string is therefore still a word.
            bInString = !bInString;
            continue;
        }
        if (bInString)
            continue;
        if (c == '(') {
            if (nDepth == 0)
                *p = '\0';
            ++nDepth;
        } else if (c == ')') {
            if (nDepth == 1)
                *p = '\0';
            --nDepth;
        } else if (c == ';') {
            *p = '\0';
            if (p[1])
                p[1] = '\0';
            // p stays on the semicolon, so the second pass ignores the rest. Inside an open
            // parenthesis the depth is still above zero and error 19 follows.
            break;
        } else if ((nDepth == 0 || nDepth == 1) && IsZelSpace(c)) {
            *p = '\0';
        }
    }
    if (bInString)
        ThrowZelError(kZelErrClosingQuote, pszCopy);
    if (nDepth != 0)
        ThrowZelError(kZelErrParentheses, pszCopy);
    int nWords = 0;
    for (char* q = pszCopy; q < p;) {
        if (!*q) {
            ++q;
            continue;
        }
        if (nWords == kMaxZelWords)
            ThrowZelError(kZelErrTooComplex, pszCopy);
        ppWords[nWords++] = q;
        q += std::strlen(q);
    }
    return nWords;
}

CZelValue EvalZelExpression(const char* pszWord, CZelScope& scope)
{
    CheckZelEscape();
    if (pszWord[0] == '(')
        return EvalCall(pszWord, scope);
    CZelValue value;
    // A variable wins over a literal. An unknown name falls through to the literal reader and ends
    // there as error 1.
    if (GetZelVariable(scope, pszWord, FALSE, value))
        return value;
    return ParseZelLiteral(pszWord, scope);
}

CZelValue ParseZelLiteral(const char* pszWord, CZelScope& scope)
{
    const size_t nLength = std::strlen(pszWord);
    if (pszWord[0] == '"') {
        const char* pszEnd = std::strchr(pszWord + 1, '"');
        if (!pszEnd)
            ThrowZelError(kZelErrSyntax, pszWord);
        return CZelValue{kZelString, 0,
                         scope.NewText(pszWord + 1, static_cast<size_t>(pszEnd - pszWord - 1))};
    }
    if (pszWord[0] == '0' && (pszWord[1] == 'x' || pszWord[1] == 'X')) {
        if (nLength >= 20)
            ThrowZelError(kZelErrSyntax, pszWord);
        uint32_t nValue = 0;
        for (const char* p = pszWord + 2; *p; ++p) {
            if (!std::isxdigit(static_cast<unsigned char>(*p)))
                ThrowZelError(kZelErrSyntax, pszWord);
            const int nDigit = std::isdigit(static_cast<unsigned char>(*p))
                                   ? *p - '0'
                                   : std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10;
            // Wraps modulo 2^32, so only the last eight digits count: 0x123456789 becomes
            // 0x23456789.
            nValue = nValue * 16 + static_cast<uint32_t>(nDigit);
        }
        return MakeNumber(nValue <= 0xFFFF ? kZelWord : kZelDword, nValue);
    }
    if (std::isdigit(static_cast<unsigned char>(pszWord[0])) || pszWord[0] == '-') {
        if (nLength >= 20)
            ThrowZelError(kZelErrSyntax, pszWord);
        // As atol reads it: into the platform's long, then taken modulo 2^32.
        const auto nValue = static_cast<uint32_t>(std::strtol(pszWord, nullptr, 10));
        const bool bNegative = pszWord[0] == '-';
        // The type follows the value after the cast: 5 is a word and 70000 a dword, while -5 is
        // 0xFFFFFFFB here and becomes a long.
        if (nValue <= 0xFFFF)
            return MakeNumber(bNegative ? kZelInt : kZelWord, nValue);
        return MakeNumber(bNegative ? kZelLong : kZelDword, nValue);
    }
    if (pszWord[0] == '\'' && pszWord[1] && pszWord[2] == '\'') {
        // One byte only, read as signed: 'A' is 65, and a byte of 0xE9 is -23, kept as 0xFFE9.
        const auto nChar = static_cast<int16_t>(static_cast<signed char>(pszWord[1]));
        return MakeNumber(kZelInt, static_cast<uint16_t>(nChar));
    }
    ThrowZelError(kZelErrSyntax, pszWord);
}

int64_t ZelNumber(const CZelValue& value)
{
    switch (value.nType) {
    case kZelInt:
        return static_cast<int16_t>(value.nNumber & 0xFFFF);
    case kZelWord:
        return static_cast<uint16_t>(value.nNumber & 0xFFFF);
    case kZelLong:
        return static_cast<int32_t>(value.nNumber);
    case kZelDword:
        return value.nNumber;
    default:
        return 0;
    }
}

// Towards a 16-bit type only the type changes; the upper bits stay in nNumber and ZelNumber masks
// them. A long -5 (0xFFFFFFFB) read as int is still -5, but a dword 70000 reads as 4464, without
// an error.
BOOL ConvertZelValue(CZelValue& value, int32_t nType)
{
    if (value.nType == nType)
        return TRUE;
    if (!IsNumberType(value.nType) || !IsNumberType(nType))
        return FALSE;
    if (nType == kZelLong || nType == kZelDword) {
        // From a 16-bit type the number is extended by its own signedness; between the two
        // 32-bit types the bits stay.
        if (Is16Bit(value.nType))
            value.nNumber = static_cast<uint32_t>(ZelNumber(value));
    }
    value.nType = nType;
    return TRUE;
}

// The wider type wins; at equal width the second value takes the first one's type, so the order of
// operands matters. Int -1 with word 1 meets as int, whereas word 1 with int -1 turns the -1 into
// 65535.
void UnifyZelValues(CZelValue& first, CZelValue& second)
{
    if (!IsNumberType(first.nType) || !IsNumberType(second.nType))
        ThrowZelError(kZelErrTypes, nullptr);
    if (first.nType == second.nType)
        return;
    if (Is16Bit(first.nType) && !Is16Bit(second.nType))
        ConvertZelValue(first, second.nType);
    else
        ConvertZelValue(second, first.nType);
}

CZelValue EvalZelTyped(const char* pszWord, int32_t nType, CZelScope& scope)
{
    CZelValue value = EvalZelExpression(pszWord, scope);
    if (!ConvertZelValue(value, nType)) {
        scope.Release(value);
        ThrowZelError(kZelErrTypes, pszWord);
    }
    return value;
}

namespace {

int64_t EvalInRange(const char* pszWord, int32_t nType, CZelScope& scope, int64_t nLowest,
                    int64_t nHighest)
{
    // Compared as 64-bit numbers, so the limits of signed and unsigned types fit one check. It
    // sees the value after conversion to nType.
    const int64_t nValue = ZelNumber(EvalZelTyped(pszWord, nType, scope));
    if (nValue < nLowest || nValue > nHighest)
        ThrowZelError(kZelErrOutOfRange, pszWord);
    return nValue;
}

} // namespace

int16_t EvalZelInt(const char* pszWord, CZelScope& scope, int16_t nLowest, int16_t nHighest)
{
    return static_cast<int16_t>(EvalInRange(pszWord, kZelInt, scope, nLowest, nHighest));
}

uint16_t EvalZelWord(const char* pszWord, CZelScope& scope, uint16_t nLowest, uint16_t nHighest)
{
    return static_cast<uint16_t>(EvalInRange(pszWord, kZelWord, scope, nLowest, nHighest));
}

int32_t EvalZelLong(const char* pszWord, CZelScope& scope, int32_t nLowest, int32_t nHighest)
{
    return static_cast<int32_t>(EvalInRange(pszWord, kZelLong, scope, nLowest, nHighest));
}

uint32_t EvalZelDword(const char* pszWord, CZelScope& scope, uint32_t nLowest, uint32_t nHighest)
{
    return static_cast<uint32_t>(EvalInRange(pszWord, kZelDword, scope, nLowest, nHighest));
}

void AppendZelValueText(std::string& strText, const CZelValue& value)
{
    char sz[24];
    switch (value.nType) {
    case kZelInt:
    case kZelLong:
        std::snprintf(sz, sizeof(sz), "%lld ", static_cast<long long>(ZelNumber(value)));
        strText += sz;
        break;
    case kZelWord:
    case kZelDword:
        std::snprintf(sz, sizeof(sz), "%llu ", static_cast<unsigned long long>(ZelNumber(value)));
        strText += sz;
        break;
    case kZelString:
        strText += value.pszText ? value.pszText : "";
        break;
    default:
        strText += "NIL";
        break;
    }
}
