#include "model/DocParams.h"

namespace {

DocParamCollectionLookup g_pfnLookup = nullptr;

}   // namespace

void SetDocParamCollectionLookup(DocParamCollectionLookup pfn)
{
    g_pfnLookup = pfn;
}

IDocParamCollection* GetDocParamCollection(CAudDocument* pDocument)
{
    return g_pfnLookup && pDocument ? g_pfnLookup(pDocument) : nullptr;
}
