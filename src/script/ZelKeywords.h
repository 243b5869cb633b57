#pragma once
// The keyword table: every call of a ZEL program is dispatched through it, to a built-in
// procedure, a command keyword or a menu command. It is kept in a fixed order and sorted once
// at start-up; lookups search it by halves. Handlers of later keywords are installed by the
// code that brings them; until then calling one is script error 18.
// Thread: user-interface thread; sorting and installing happen at start-up.
#include <span>

#include "editing/ScriptLink.h"
#include "platform/base/Types.h"

class CZelScope;

// ppWords[0] is the keyword, nWords counts it.
using ZelHandler = CZelValue (*)(int nWords, char** ppWords, CZelScope& scope);

struct ZelKeyword
{
    const char* pszName;
    int nArguments;            // words after the keyword; -1 for any number
    ZelHandler pfnHandler;     // null until installed
    UINT nCommandId;           // the menu command sent without arguments; 0 for none
};

constexpr int kZelKeywordCount = 115;

// A Shell sort over the names (gaps halving from 57), bytes compared as unsigned.
void SortZelKeywords();
// Binary search of the sorted table; script error 4 at the name when it is missing.
const ZelKeyword& FindZelKeyword(const char* pszName);
// Sets the handler of keyword pszName; FALSE when the table has no such keyword.
BOOL InstallZelHandler(const char* pszName, ZelHandler pfnHandler);
std::span<const ZelKeyword> GetZelKeywords();
