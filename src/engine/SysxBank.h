#pragma once
// Sends a song's system-exclusive banks (model/SysxBank.h) to their output ports, paced by the
// engine INI, and installs the link through which sequences send the banks marked for sending
// at play start.
// Thread: the caller's; a send blocks it for the pacing waits.
#include "model/SysxBank.h"
#include "platform/base/Types.h"

// The progress of one bank send, given by the bank view (which shows it and lets the user
// cancel). Called before each piece, while waiting between pieces, and at the end with the
// whole size; zero cancels the send.
struct ISysxSend
{
    virtual BOOL OnCheckContinue(DWORD dwBytesSent) = 0;

protected:
    ~ISysxSend() = default;
};

// SendSysxBank results.
constexpr int kSysxSendOk = 0;
constexpr int kSysxSendCancelled = 1;
constexpr int kSysxSendRefused = 2;   // the device refused a piece
constexpr int kSysxSendNoPort = 3;    // the port names no hardware output

// Sends bank's bytes to the hardware output of its port in pieces of at most
// "SysxSendPacketSize" bytes; with "SysxDelayAfterF7" each piece ends at its first F7 and
// waits until "SysxSendDelayMsecs" have passed since the last piece any bank sent. Blocks the
// caller for those waits. pProgress, which may be null, can cancel between pieces and at the end.
int SendSysxBank(const CSysxBank& bank, ISysxSend* pProgress = nullptr);

// Lets sequences free, copy and send their banks (model/SysxBankLink.h). Engine start-up
// installs it; a song destroyed without it keeps its banks allocated.
void InstallSysxBankLink();
