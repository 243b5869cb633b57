/*
 * Keeps the bridge factory in a plain, unlocked pointer; replacing it affects later lookups, not
 * bridges already made.
 */
#include "model/ISeqAudBridge.h"

namespace {

SeqAudBridgeFactory g_pfnSeqAudBridgeFactory = nullptr;

}   // namespace

void SetSeqAudBridgeFactory(SeqAudBridgeFactory pfn)
{
    g_pfnSeqAudBridgeFactory = pfn;
}

SeqAudBridgeFactory GetSeqAudBridgeFactory()
{
    return g_pfnSeqAudBridgeFactory;
}
