#include "model/SysxBankLink.h"

namespace {

ISysxBankLink* g_pLink = nullptr;

}   // namespace

void SetSysxBankLink(ISysxBankLink* pLink)
{
    g_pLink = pLink;
}

ISysxBankLink* GetSysxBankLink()
{
    return g_pLink;
}
