/*
 * Keeps one link pointer, without owning it, and forwards port and channel requests to it, testing
 * for null on each call so that callers need no check.
 */
#include "model/InstrumentLink.h"

namespace {

IInstrumentLink* g_pInstrumentLink = nullptr;

}   // namespace

void SetInstrumentLink(IInstrumentLink* pLink)
{
    g_pInstrumentLink = pLink;
}

IInstrumentLink* GetInstrumentLink()
{
    return g_pInstrumentLink;
}

int GetPortBankSelMethod(int nPort, int nChannel)
{
    // A result of 0 does not tell a missing link from a link that answers method 0.
    return g_pInstrumentLink ? g_pInstrumentLink->GetPortBankSelMethod(nPort, nChannel) : 0;
}

void SetPortBankSelMethod(int nPort, int nChannel, int nMethod)
{
    if (g_pInstrumentLink)
        g_pInstrumentLink->SetPortBankSelMethod(nPort, nChannel, nMethod);
}

IInstrument* GetPortChannelInstrument(int nPort, int nChannel)
{
    return g_pInstrumentLink ? g_pInstrumentLink->GetPortChannelInstrument(nPort, nChannel) : nullptr;
}
