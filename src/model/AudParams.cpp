/*
 * Forwards the making of a parameter collection to one installed function, read once into a local
 * so that the null test and the call use the same pointer.
 */
#include "model/AudParams.h"

#include <atomic>

namespace {
std::atomic<CAudParamCollectionFactory::CreateFn> g_pfnCreate{nullptr};
}

HRESULT CAudParamCollectionFactory::Create(IUnknown* pOuter, CAudDocument* pDocument,
                                           IAudParamCollection** ppCollection)
{
    if (!ppCollection)
        return E_POINTER;
    *ppCollection = nullptr;
    const CreateFn pfn = g_pfnCreate.load();
    return pfn ? pfn(pOuter, pDocument, ppCollection) : E_NOTIMPL;
}

void CAudParamCollectionFactory::Install(CreateFn pfn)
{
    g_pfnCreate.store(pfn);
}
