#pragma once
// What the edit commands need of the script interpreter, declared below it: the value a script
// expression yields, the interpreter's default result, and the reading of a script call's
// arguments into properties. The interpreter (src/script) sits above the commands, so it
// installs the real readers at start-up; until then a command run from a script behaves as a
// script-less run: no argument-count error, options left as they are.
// Thread: user-interface thread.
// Ownership: a string value's text belongs to whoever holds the value; it lives in the running
// program's storage and is freed with it at the latest.
#include <cstdint>
#include <initializer_list>

#include "platform/base/Types.h"

class CProperty;
class CZelScope;

enum EZelType : int32_t
{
    kZelInt = 0,       // signed 16 bits, the low half of nNumber
    kZelWord = 1,      // unsigned 16 bits, the low half of nNumber
    kZelLong = 2,      // signed 32 bits
    kZelDword = 3,     // unsigned 32 bits
    kZelString = 4,    // pszText
    kZelNothing = 5,   // NIL
};

// What every script expression evaluates to.
struct CZelValue
{
    int32_t nType = kZelNothing;
    uint32_t nNumber = 0;
    char* pszText = nullptr;
};

// The interpreter's current default result (NIL), returned by commands run from scripts.
CZelValue ScriptDefaultResult();
// Raises the argument-count script error with pszFailing while a program runs; otherwise
// does nothing.
void ThrowZelArgCountError(const char* pszFailing);
// Reads the words after the keyword (ppWords[0]) into the properties in order, each through
// the property's set-from-variant. More than 64 properties: nothing is read. A word count that
// does not match, or a value a property refuses, raises a script error while a program runs.
void ReadZelArguments(int nWords, char** ppWords, CZelScope* pScope,
                      std::initializer_list<CProperty*> properties);

// The interpreter's side of the three functions above.
struct IZelCommandLink
{
    virtual CZelValue DefaultResult() = 0;
    virtual void ThrowArgCountError(const char* pszFailing) = 0;
    virtual void ReadArguments(int nWords, char** ppWords, CZelScope* pScope,
                               std::initializer_list<CProperty*> properties) = 0;

protected:
    ~IZelCommandLink() = default;
};
// Installed by the interpreter at start-up; null removes it.
void SetZelCommandLink(IZelCommandLink* pLink);
