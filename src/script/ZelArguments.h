#pragma once
// The reading of a script call's arguments into properties, behind ReadZelArguments
// (editing/ScriptLink.h): the command keywords and the edit commands' script forms.
// Thread: user-interface thread, while a program runs.
#include <span>

class CProperty;
class CZelScope;

constexpr int kMaxZelArgumentProperties = 64;

// More than 64 properties: nothing is read. A word count other than one more than the
// properties is script error 3 at the keyword; a value a property refuses, script error 14 at
// its word. Each word is evaluated and handed over as a variant: int sign-extended, word
// zero-extended, long and dword as 32 bits, a string as text, NIL as an empty variant.
void ReadZelArgumentList(int nWords, char** ppWords, CZelScope& scope,
                         std::span<CProperty* const> properties);
