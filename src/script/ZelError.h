#pragma once
// Script errors. A script error ends the running program: it is raised with a code and the
// text at which it happened (a word, an expression or a name), unwinds through the evaluation
// to the run, which reports it in one warning box. It never leaves the interpreter.
// Thread: user-interface thread.
#include <string>

#include "platform/base/Types.h"

enum EZelError : int
{
    kZelErrSyntax = 1,
    kZelErrDivideByZero = 2,
    kZelErrArgCount = 3,
    kZelErrUnknownProcedure = 4,
    kZelErrUnknownVariable = 5,
    kZelErrConstant = 6,
    kZelErrOutOfMemory = 7,
    kZelErrClosingQuote = 8,
    kZelErrTooComplex = 9,
    kZelErrTypes = 10,
    kZelErrRedefined = 11,
    kZelErrEvalStack = 12,
    kZelErrOutOfRange = 14,
    kZelErrBodyOnly = 15,
    kZelErrNotInBody = 16,
    kZelErrProgramError = 17,
    kZelErrMiscellaneous = 18,
    kZelErrParentheses = 19,
    kZelErrUndefUnknown = 20,
    kZelErrProgramExit = 21,
    kZelErrCancel = 22,
    kZelErrInclude = 23,
    kZelErrDisabled = 24,
    kZelErrLast = 26,
};

// What a raise throws; the failing text goes with it.
struct CZelError
{
    int nCode;
    std::string strFailing;
};

// Raises script error nCode at pszFailing (null: none). Never returns.
[[noreturn]] void ThrowZelError(int nCode, const char* pszFailing);

// The warning text of an error: "ZEL Error %03d:\n  %s" with the error's text, the failing
// text after it on a line of its own; for error 17 with a failing text, that text alone. At
// most 127 bytes, never cutting a character in two.
std::string FormatZelErrorMessage(int nCode, const std::string& strFailing);
