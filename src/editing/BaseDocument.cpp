/*
 * Holds the single installed function that maps a song to its document.
 */
#include "editing/BaseDocument.h"

namespace {
DocumentFinder g_pfnFinder = nullptr;
}

CBaseDocument* FindDocumentOfSeq(CSeq* pSeq)
{
    return g_pfnFinder && pSeq ? g_pfnFinder(pSeq) : nullptr;
}

void SetDocumentFinder(DocumentFinder pfn)
{
    g_pfnFinder = pfn;
}
