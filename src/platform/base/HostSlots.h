#pragma once
// A host structure gathers the upward calls of one library: the functions and objects that a
// library above it provides, which src/app fills in once at start-up. A slot left empty shows
// up only as a feature that silently does nothing, so every host lists its slots by name and
// a start-up test checks that the program fills each one.
#include <vector>

struct CHostSlot
{
    const char* pszName;   // "<host>::<slot>", as the start-up test reports it
    bool bFilled;
};
using CHostSlots = std::vector<CHostSlot>;
