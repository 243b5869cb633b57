#pragma once
// Evaluation of one ZEL expression: a word that is a variable, one of the four document names
// or a literal, or a parenthesised call cut into words and dispatched through the keyword
// table. Values of the four number types meet by the unification rules below.
// Thread: user-interface thread; only while a program runs (the evaluation stack is the run's).
#include <cstdint>
#include <string>

#include "editing/ScriptLink.h"

class CZelScope;

// The words of one call are at most this many (a further word is script error 9).
constexpr int kMaxZelWords = 255;

// Cuts a call's private copy (beginning with "(") into words in place: ppWords gets pointers
// into pszCopy. Script errors 8, 19 and 9, with the copy as failing text. Returns the count.
int SplitZelExpression(char* pszCopy, char** ppWords);

// Evaluates one word or one parenthesised call; checks the Escape key first.
CZelValue EvalZelExpression(const char* pszWord, CZelScope& scope);
// Reads a literal: a quoted string, hexadecimal, decimal or a character. Script error 1 at the
// word for anything else.
CZelValue ParseZelLiteral(const char* pszWord, CZelScope& scope);

// Converts between the four number types as the language does; FALSE for strings, NIL and
// any other pair (the value is then unchanged).
BOOL ConvertZelValue(CZelValue& value, int32_t nType);
// Brings two numbers to one type; script error 10 when either is not a number.
void UnifyZelValues(CZelValue& first, CZelValue& second);

// Evaluates the word and converts it to nType (script error 10 at the word when impossible).
CZelValue EvalZelTyped(const char* pszWord, int32_t nType, CZelScope& scope);
// The same, range-checked (script error 14 at the word outside [nLowest, nHighest]).
int16_t EvalZelInt(const char* pszWord, CZelScope& scope, int16_t nLowest = INT16_MIN,
                   int16_t nHighest = INT16_MAX);
uint16_t EvalZelWord(const char* pszWord, CZelScope& scope, uint16_t nLowest = 0,
                     uint16_t nHighest = UINT16_MAX);
int32_t EvalZelLong(const char* pszWord, CZelScope& scope, int32_t nLowest = INT32_MIN,
                    int32_t nHighest = INT32_MAX);
uint32_t EvalZelDword(const char* pszWord, CZelScope& scope, uint32_t nLowest = 0,
                      uint32_t nHighest = UINT32_MAX);

// A number's value as the language reads it: int sign-extended, word zero-extended from 16
// bits, long and dword as their 32 bits.
int64_t ZelNumber(const CZelValue& value);
// The text a result is reported with: "%d ", "%u ", "%ld ", "%lu " (a trailing blank), a
// string unchanged, NIL as "NIL".
void AppendZelValueText(std::string& strText, const CZelValue& value);
