#pragma once
// What the model asks of the engine's system-exclusive banks (CSysxBank): the sequence keeps
// its banks by number and deletes, copies and sends them through this link, which the engine
// installs. Without a link no bank can exist, so there is nothing to do.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CSeq;
class CSysxBank;

struct ISysxBankLink
{
    virtual void DeleteBank(CSysxBank* pBank) = 0;
    // A copy of pBank entered in pOther's banks under the same number; null, nothing entered,
    // when the number is taken there or memory fails.
    virtual CSysxBank* CopyBank(const CSysxBank* pBank, CSeq* pOther) = 0;
    virtual bool IsAutoSend(const CSysxBank* pBank) = 0;
    virtual void SendBank(CSysxBank* pBank) = 0;

protected:
    ~ISysxBankLink() = default;
};

// pLink stays the caller's; null removes the link.
void SetSysxBankLink(ISysxBankLink* pLink);
ISysxBankLink* GetSysxBankLink();
