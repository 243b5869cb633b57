/*
 * Holds one process-wide sequence pointer, set and read without taking ownership.
 */
#include "model/LoadingSeq.h"

namespace {

CSeq* g_pLoadingSeq = nullptr;

}   // namespace

CSeq* GetLoadingSeq()
{
    return g_pLoadingSeq;
}

void SetLoadingSeq(CSeq* pSeq)
{
    g_pLoadingSeq = pSeq;
}
