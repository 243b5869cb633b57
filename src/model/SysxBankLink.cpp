/*
 * Keeps a single pointer for the whole program; setting replaces it.
 */
#include "model/SysxBankLink.h"

namespace {

ISysxBankLink* g_pSysxBankLink = nullptr;

}   // namespace

void SetSysxBankLink(ISysxBankLink* pLink)
{
    g_pSysxBankLink = pLink;
}

ISysxBankLink* GetSysxBankLink()
{
    return g_pSysxBankLink;
}
