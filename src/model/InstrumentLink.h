#pragma once
// What the model asks of the instrument definitions: the instrument and the bank-select method
// that an output port and channel use, and recording the user's choice of method. The
// instrument definitions install their link when they start and remove it when they stop.
// Without a link no port has an instrument, every port and channel uses method 0 and choices
// are not kept.
// Thread: user-interface thread.
struct IInstrument;

struct IInstrumentLink
{
    virtual int GetPortBankSelMethod(int nPort, int nChannel) = 0;
    virtual void SetPortBankSelMethod(int nPort, int nChannel, int nMethod) = 0;
    // The instrument the instrument map assigns, else the default instrument; not counted.
    virtual IInstrument* GetPortChannelInstrument(int nPort, int nChannel) = 0;

protected:
    ~IInstrumentLink() = default;
};

// pLink stays the caller's; null removes the link.
void SetInstrumentLink(IInstrumentLink* pLink);
IInstrumentLink* GetInstrumentLink();

// Through the link; 0 without one.
int GetPortBankSelMethod(int nPort, int nChannel);
// Through the link; nothing without one.
void SetPortBankSelMethod(int nPort, int nChannel, int nMethod);
// Through the link; null without one.
IInstrument* GetPortChannelInstrument(int nPort, int nChannel);
