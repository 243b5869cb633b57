/*
 * Forwards creation requests to two installed functions, clearing the caller's pointer first so
 * that a missing function leaves it null.
 */
#include "model/MidiFx.h"

namespace {

CMidiFxFactory::CreateInsertFn g_pfnInsert = nullptr;
CMidiFxFactory::CreateContextFn g_pfnContext = nullptr;

}   // namespace

void CMidiFxFactory::Install(CreateInsertFn pfnInsert, CreateContextFn pfnContext)
{
    g_pfnInsert = pfnInsert;
    g_pfnContext = pfnContext;
}

bool CMidiFxFactory::IsInstalled()
{
    // Half an installation counts as none, though each create call checks its own function alone.
    return g_pfnInsert && g_pfnContext;
}

HRESULT CMidiFxFactory::CreateInsert(CSeq* pSeq, IFxInsert** ppInsert)
{
    *ppInsert = nullptr;
    return g_pfnInsert ? g_pfnInsert(pSeq, ppInsert) : E_NOTIMPL;
}

HRESULT CMidiFxFactory::CreateContext(CSeq* pSeq, IUnknown** ppContext)
{
    *ppContext = nullptr;
    return g_pfnContext ? g_pfnContext(pSeq, ppContext) : E_NOTIMPL;
}
