#include "model/InstrumentLink.h"

namespace {

IInstrumentLink* g_pLink = nullptr;

}   // namespace

void SetInstrumentLink(IInstrumentLink* pLink)
{
    g_pLink = pLink;
}

IInstrumentLink* GetInstrumentLink()
{
    return g_pLink;
}

int GetPortBankSelMethod(int nPort, int nChannel)
{
    return g_pLink ? g_pLink->GetPortBankSelMethod(nPort, nChannel) : 0;
}

void SetPortBankSelMethod(int nPort, int nChannel, int nMethod)
{
    if (g_pLink)
        g_pLink->SetPortBankSelMethod(nPort, nChannel, nMethod);
}

IInstrument* GetPortChannelInstrument(int nPort, int nChannel)
{
    return g_pLink ? g_pLink->GetPortChannelInstrument(nPort, nChannel) : nullptr;
}
