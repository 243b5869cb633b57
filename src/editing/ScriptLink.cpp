/*
 * Forwards the commands' script calls to the installed interpreter link; without one, calls do
 * nothing.
 */
#include "editing/ScriptLink.h"

namespace {
IZelCommandLink* g_pZelCommandLink = nullptr;
}

void SetZelCommandLink(IZelCommandLink* pLink)
{
    g_pZelCommandLink = pLink;
}

CZelValue ScriptDefaultResult()
{
    // Without a link the empty value is kZelNothing, number 0 and null text, matching the
    // interpreter's NIL.
    return g_pZelCommandLink ? g_pZelCommandLink->DefaultResult() : CZelValue{};
}

void ThrowZelArgCountError(const char* pszFailing)
{
    if (g_pZelCommandLink)
        g_pZelCommandLink->ThrowArgCountError(pszFailing);
}

void ReadZelArguments(int nWords, char** ppWords, CZelScope* pScope,
                      std::initializer_list<CProperty*> properties)
{
    if (g_pZelCommandLink)
        g_pZelCommandLink->ReadArguments(nWords, ppWords, pScope, properties);
}
