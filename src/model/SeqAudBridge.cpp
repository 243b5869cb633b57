/*
 * Holds the single bridge factory pointer, null until the setter stores one.
 */
#include "model/SeqAudBridge.h"

namespace {

SeqAudBridgeFactory g_pfnFactory = nullptr;

}   // namespace

void SetSeqAudBridgeFactory(SeqAudBridgeFactory pfn)
{
    g_pfnFactory = pfn;
}

SeqAudBridgeFactory GetSeqAudBridgeFactory()
{
    return g_pfnFactory;
}
