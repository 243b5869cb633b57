/*
 * Carries out the script's control flow, declarations, assignment, arithmetic, comparisons, logic
 * and the two ways a program ends itself. The two-operand arithmetic and comparison procedures
 * only choose an operation and pass their words to a shared helper, which evaluates both operands,
 * brings them to one type and works on them in 64 bits. Variables are reached by name through the
 * scope, which also takes back values that may hold text. Where a procedure leaves its word count
 * unnamed, it reads the words it uses without a check, so the call must already have them.
 */
#include "script/ZelBuiltins.h"

#include <cstdint>

#include "script/ZelError.h"
#include "script/ZelEval.h"
#include "script/ZelScope.h"

namespace {

CZelValue Number(int32_t nType, uint32_t nNumber)
{
    return CZelValue{nType, nNumber, nullptr};
}

// Truth values are longs holding 1 or 0, whatever types were compared.
CZelValue Boolean(bool b)
{
    return Number(kZelLong, b ? 1 : 0);
}

// Whether a value counts as true: a number by its value, a string (which has storage) always,
// NIL never.
bool IsNonZero(const CZelValue& value)
{
    if (value.nType == kZelString)
        return true;
    // The type test comes first so that ZelNumber is asked only about numeric types, which are
    // those up to kZelDword.
    return value.nType <= kZelDword && ZelNumber(value) != 0;
}

// Evaluates both operands, first then second, and brings them to one type.
void EvalOperands(const char* pszFirst, const char* pszSecond, CZelScope& scope, CZelValue& a,
                  CZelValue& b)
{
    a = EvalZelExpression(pszFirst, scope);
    b = EvalZelExpression(pszSecond, scope);
    try {
        UnifyZelValues(a, b);
    } catch (const CZelError&) {
        // Operands that cannot be brought to one type are given back here, because the caller
        // never gets to use them; the error then goes on unchanged.
        scope.Release(a);
        scope.Release(b);
        throw;
    }
}

enum class EArithmetic { kAdd, kSubtract, kMultiply, kDivide, kRemainder };

// Both operands evaluated (first, then second) and brought to one type; 16-bit results are
// cut to 16 bits, 32-bit ones wrap. Division checks for zero before computing; the one
// quotient that overflows (the smallest number by -1) gives the smallest number and remainder 0.
CZelValue Compute(EArithmetic op, const char* pszFirst, const char* pszSecond, CZelScope& scope)
{
    CZelValue a;
    CZelValue b;
    EvalOperands(pszFirst, pszSecond, scope, a, b);
    if ((op == EArithmetic::kDivide || op == EArithmetic::kRemainder) && ZelNumber(b) == 0)
        ThrowZelError(kZelErrDivideByZero, nullptr);
    const int32_t nType = a.nType;
    // Widening to 64 bits keeps sums, differences and the one overflowing quotient exact:
    // -2147483648 / -1 is computed as 2147483648, whose low 32 bits read as -2147483648 again.
    // Division cuts toward zero, so -7 / 2 gives -3 with remainder -1.
    const int64_t x = ZelNumber(a);
    const int64_t y = ZelNumber(b);
    int64_t r = 0;
    switch (op) {
    case EArithmetic::kAdd: r = x + y; break;
    case EArithmetic::kSubtract: r = x - y; break;
    case EArithmetic::kMultiply:
        // Computed on the unsigned bits so that the product of two 32-bit numbers wraps
        // instead of overflowing.
        r = static_cast<int64_t>(static_cast<uint64_t>(x) * static_cast<uint64_t>(y));
        break;
    case EArithmetic::kDivide: r = x / y; break;
    case EArithmetic::kRemainder: r = x % y; break;
    }
    // Only the low 32 bits survive, and 16 of them for int and word. An int sum 32767 + 1 becomes
    // 0x8000, which reads back as -32768; a word sum 65535 + 1 becomes 0.
    const uint32_t nBits = static_cast<uint32_t>(static_cast<uint64_t>(r));
    if (nType == kZelInt || nType == kZelWord)
        return Number(nType, nBits & 0xFFFF);
    return Number(nType, nBits);
}

CZelValue Arithmetic(EArithmetic op, char** ppWords, CZelScope& scope)
{
    return Compute(op, ppWords[1], ppWords[2], scope);
}

// The result is stored into the variable named by the first word and returned as computed.
CZelValue ArithmeticInto(EArithmetic op, char** ppWords, CZelScope& scope)
{
    // The first word serves twice, as an expression for the left operand and as the name to store
    // under. With x holding 5 and a second word of 3, adding stores and returns 8.
    const CZelValue result = Compute(op, ppWords[1], ppWords[2], scope);
    SetZelVariable(scope, ppWords[1], result);
    return result;
}

// Adds nDelta to the variable named by word 1, keeping the type its value has, then stores and
// returns the new value. No second operand means no type unification here.
CZelValue Step(char** ppWords, CZelScope& scope, int nDelta)
{
    CZelValue value = EvalZelExpression(ppWords[1], scope);
    if (value.nType > kZelDword) {
        scope.Release(value);
        ThrowZelError(kZelErrTypes, ppWords[1]);
    }
    // A delta of -1 becomes 0xFFFFFFFF, and the unsigned addition wraps to a subtraction.
    // Decrementing an int 0 gives 0xFFFFFFFF, which the mask below cuts to 0xFFFF, the int -1.
    value.nNumber += static_cast<uint32_t>(nDelta);
    if (value.nType == kZelInt || value.nType == kZelWord)
        value.nNumber &= 0xFFFF;
    SetZelVariable(scope, ppWords[1], value);
    return value;
}

enum class EComparison { kLess, kLessOrEqual, kGreater, kGreaterOrEqual, kEqual, kNotEqual };

CZelValue Compare(EComparison op, char** ppWords, CZelScope& scope)
{
    CZelValue a;
    CZelValue b;
    EvalOperands(ppWords[1], ppWords[2], scope, a, b);
    // ZelNumber gives each type its own signedness, so one comparison serves all four.
    const int64_t x = ZelNumber(a);
    const int64_t y = ZelNumber(b);
    switch (op) {
    case EComparison::kLess: return Boolean(x < y);
    case EComparison::kLessOrEqual: return Boolean(x <= y);
    case EComparison::kGreater: return Boolean(x > y);
    case EComparison::kGreaterOrEqual: return Boolean(x >= y);
    case EComparison::kEqual: return Boolean(x == y);
    case EComparison::kNotEqual: return Boolean(x != y);
    }
    // Reached only for a value outside the enumeration, since each case above returns.
    return Boolean(false);
}

// Shared by the five declaring procedures: word 1 is the name and the optional word 2 the initial
// value, evaluated as nType. Without it a number starts at 0 and a string as empty text.
CZelValue Declare(int nWords, char** ppWords, CZelScope& scope, int32_t nType)
{
    if (nWords != 2 && nWords != 3)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    CZelValue value = Number(nType, 0);
    if (nWords == 3)
        value = EvalZelTyped(ppWords[2], nType, scope);
    else if (nType == kZelString)
        value.pszText = scope.NewText("");
    // The initial value is evaluated before the name is defined, so an expression that mentions
    // the same name does not see the new variable.
    DefineZelVariable(scope, ppWords[1], value, FALSE);
    // The result carries a fresh copy of the text, not the pointer that was handed to the
    // variable.
    if (nType == kZelString)
        value.pszText = scope.NewText(value.pszText);
    return value;
}

} // namespace

// Evaluates the words in order and returns the last value. Each earlier value is released just
// before the next word runs; with no words after the keyword the result is a default value.
CZelValue ZelDo(int nWords, char** ppWords, CZelScope& scope)
{
    CZelValue value;
    for (int i = 1; i < nWords; ++i) {
        scope.Release(value);
        value = EvalZelExpression(ppWords[i], scope);
    }
    return value;
}

// Takes a condition, a branch and an optional other branch. Only the chosen branch is evaluated,
// so side effects in the other one do not happen.
CZelValue ZelIf(int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords != 3 && nWords != 4)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    if (EvalZelInt(ppWords[1], scope) != 0)
        return EvalZelExpression(ppWords[2], scope);
    return nWords == 4 ? EvalZelExpression(ppWords[3], scope) : CZelValue{};
}

// Evaluates the condition afresh before each turn and releases what the body returned, so text
// results do not pile up in a long loop. An error thrown by the condition or the body also ends
// it.
CZelValue ZelWhile(int, char** ppWords, CZelScope& scope)
{
    while (EvalZelInt(ppWords[1], scope) != 0) {
        CZelValue value = EvalZelExpression(ppWords[2], scope);
        scope.Release(value);
    }
    return CZelValue{};
}

// Word 1 is evaluated once, as an int; after it come pairs of case value and result. Case values
// are evaluated in order up to the first match, and the later ones not at all. A last word without
// a partner is ignored: with five words the loop tests word 2 and stops at i = 4.
CZelValue ZelSwitch(int nWords, char** ppWords, CZelScope& scope)
{
    if (nWords < 2)
        ThrowZelError(kZelErrArgCount, ppWords[0]);
    const int16_t nValue = EvalZelInt(ppWords[1], scope);
    for (int i = 2; i + 1 < nWords; i += 2) {
        if (EvalZelInt(ppWords[i], scope) == nValue)
            return EvalZelExpression(ppWords[i + 1], scope);
    }
    return CZelValue{};
}

CZelValue ZelDeclareInt(int nWords, char** ppWords, CZelScope& scope)
{
    return Declare(nWords, ppWords, scope, kZelInt);
}

CZelValue ZelDeclareWord(int nWords, char** ppWords, CZelScope& scope)
{
    return Declare(nWords, ppWords, scope, kZelWord);
}

CZelValue ZelDeclareLong(int nWords, char** ppWords, CZelScope& scope)
{
    return Declare(nWords, ppWords, scope, kZelLong);
}

CZelValue ZelDeclareDword(int nWords, char** ppWords, CZelScope& scope)
{
    return Declare(nWords, ppWords, scope, kZelDword);
}

CZelValue ZelDeclareString(int nWords, char** ppWords, CZelScope& scope)
{
    return Declare(nWords, ppWords, scope, kZelString);
}

CZelValue ZelAssign(int, char** ppWords, CZelScope& scope)
{
    SetZelVariable(scope, ppWords[1], EvalZelExpression(ppWords[2], scope));
    CZelValue value;
    // The result is read back from the variable, so it shows what the store left there and not
    // merely what the expression gave.
    GetZelVariable(scope, ppWords[1], TRUE, value);
    return value;
}

CZelValue ZelUndef(int, char** ppWords, CZelScope& scope)
{
    if (!UndefZelVariable(scope, ppWords[1]))
        ThrowZelError(kZelErrUndefUnknown, ppWords[1]);
    return CZelValue{};
}

CZelValue ZelAdd(int, char** ppWords, CZelScope& scope)
{
    return Arithmetic(EArithmetic::kAdd, ppWords, scope);
}

CZelValue ZelSubtract(int, char** ppWords, CZelScope& scope)
{
    return Arithmetic(EArithmetic::kSubtract, ppWords, scope);
}

CZelValue ZelMultiply(int, char** ppWords, CZelScope& scope)
{
    return Arithmetic(EArithmetic::kMultiply, ppWords, scope);
}

CZelValue ZelDivide(int, char** ppWords, CZelScope& scope)
{
    return Arithmetic(EArithmetic::kDivide, ppWords, scope);
}

CZelValue ZelRemainder(int, char** ppWords, CZelScope& scope)
{
    return Arithmetic(EArithmetic::kRemainder, ppWords, scope);
}

CZelValue ZelAddTo(int, char** ppWords, CZelScope& scope)
{
    return ArithmeticInto(EArithmetic::kAdd, ppWords, scope);
}

CZelValue ZelSubtractFrom(int, char** ppWords, CZelScope& scope)
{
    return ArithmeticInto(EArithmetic::kSubtract, ppWords, scope);
}

CZelValue ZelMultiplyInto(int, char** ppWords, CZelScope& scope)
{
    return ArithmeticInto(EArithmetic::kMultiply, ppWords, scope);
}

CZelValue ZelDivideInto(int, char** ppWords, CZelScope& scope)
{
    return ArithmeticInto(EArithmetic::kDivide, ppWords, scope);
}

CZelValue ZelRemainderInto(int, char** ppWords, CZelScope& scope)
{
    return ArithmeticInto(EArithmetic::kRemainder, ppWords, scope);
}

CZelValue ZelIncrement(int, char** ppWords, CZelScope& scope)
{
    return Step(ppWords, scope, 1);
}

CZelValue ZelDecrement(int, char** ppWords, CZelScope& scope)
{
    return Step(ppWords, scope, -1);
}

CZelValue ZelLess(int, char** ppWords, CZelScope& scope)
{
    return Compare(EComparison::kLess, ppWords, scope);
}

CZelValue ZelLessOrEqual(int, char** ppWords, CZelScope& scope)
{
    return Compare(EComparison::kLessOrEqual, ppWords, scope);
}

CZelValue ZelGreater(int, char** ppWords, CZelScope& scope)
{
    return Compare(EComparison::kGreater, ppWords, scope);
}

CZelValue ZelGreaterOrEqual(int, char** ppWords, CZelScope& scope)
{
    return Compare(EComparison::kGreaterOrEqual, ppWords, scope);
}

CZelValue ZelEqual(int, char** ppWords, CZelScope& scope)
{
    return Compare(EComparison::kEqual, ppWords, scope);
}

CZelValue ZelNotEqual(int, char** ppWords, CZelScope& scope)
{
    return Compare(EComparison::kNotEqual, ppWords, scope);
}

// Both words are evaluated before the test, so side effects of the second happen even when the
// first is false. The values are released only after the test has looked at them.
CZelValue ZelAnd(int, char** ppWords, CZelScope& scope)
{
    CZelValue a = EvalZelExpression(ppWords[1], scope);
    CZelValue b = EvalZelExpression(ppWords[2], scope);
    const bool bResult = IsNonZero(a) && IsNonZero(b);
    scope.Release(a);
    scope.Release(b);
    return Boolean(bResult);
}

// Like ZelAnd, evaluates both words in any case; a true first operand does not skip the second.
CZelValue ZelOr(int, char** ppWords, CZelScope& scope)
{
    CZelValue a = EvalZelExpression(ppWords[1], scope);
    CZelValue b = EvalZelExpression(ppWords[2], scope);
    const bool bResult = IsNonZero(a) || IsNonZero(b);
    scope.Release(a);
    scope.Release(b);
    return Boolean(bResult);
}

// Ends the program with an error that carries word 1 as written in the script, not evaluated, or
// no text when the word is absent.
CZelValue ZelErrorProc(int nWords, char** ppWords, CZelScope&)
{
    ThrowZelError(kZelErrProgramError, nWords > 1 ? ppWords[1] : nullptr);
}

// Leaves through the error path as well, which is how an exit deep inside nested loops and blocks
// unwinds them all.
CZelValue ZelExit(int, char**, CZelScope&)
{
    ThrowZelError(kZelErrProgramExit, nullptr);
}
