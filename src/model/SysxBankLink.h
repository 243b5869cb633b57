#pragma once
// What the model asks of the engine for its system-exclusive banks (model/SysxBank.h): the
// sequence copies and frees its banks itself and sends those marked for sending at play start
// through this link, which the engine installs. Without a link nothing is sent.
// Thread: user-interface thread.
class CSysxBank;

struct ISysxBankLink
{
    virtual void SendBank(CSysxBank* pBank) = 0;

protected:
    ~ISysxBankLink() = default;
};

// pLink stays the caller's; null removes the link.
void SetSysxBankLink(ISysxBankLink* pLink);
ISysxBankLink* GetSysxBankLink();
