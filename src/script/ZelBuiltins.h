#pragma once
// The built-in procedures of the keyword table that this library carries: control flow,
// variable declaration and assignment, arithmetic, comparison, error and exit. Each receives
// the words of its call (the keyword first) and evaluates its arguments itself, only when and
// as often as the procedure says.
// Thread: user-interface thread, while a program runs.
#include "editing/ScriptLink.h"

class CZelScope;

CZelValue ZelDo(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelIf(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelWhile(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelSwitch(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelDeclareInt(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelDeclareWord(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelDeclareLong(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelDeclareDword(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelDeclareString(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelAssign(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelUndef(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelAdd(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelSubtract(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelMultiply(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelDivide(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelRemainder(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelAddTo(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelSubtractFrom(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelMultiplyInto(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelDivideInto(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelRemainderInto(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelIncrement(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelDecrement(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelLess(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelLessOrEqual(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelGreater(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelGreaterOrEqual(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelEqual(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelNotEqual(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelAnd(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelOr(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelErrorProc(int nWords, char** ppWords, CZelScope& scope);
CZelValue ZelExit(int nWords, char** ppWords, CZelScope& scope);
