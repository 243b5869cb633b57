/*
 * Keeps the one installed lookup function for the whole program and passes document queries to it,
 * answering null without one.
 */
#include "model/DocParams.h"

namespace {

DocParamCollectionLookup g_pfnDocParamCollectionLookup = nullptr;

}   // namespace

void SetDocParamCollectionLookup(DocParamCollectionLookup pfn)
{
    g_pfnDocParamCollectionLookup = pfn;
}

IDocParamCollection* GetDocParamCollection(CAudDocument* pDocument)
{
    return g_pfnDocParamCollectionLookup && pDocument ? g_pfnDocParamCollectionLookup(pDocument) : nullptr;
}
