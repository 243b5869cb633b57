#include "engine/SysxBank.h"

#include <algorithm>
#include <atomic>

#include "engine/EngineIni.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "model/Seq.h"
#include "model/SysxBankLink.h"
#include "platform/base/Clock.h"

namespace {

constexpr BYTE kSysxEnd = 0xF7;

// The pacing options, read at the first send.
struct CSendOptions
{
    DWORD dwPacketSize = ReadEngineIniInt("SysxSendPacketSize", 1024);
    DWORD dwDelayMsecs = ReadEngineIniInt("SysxSendDelayMsecs", 60);
    bool bDelayAfterF7 = ReadEngineIniInt("SysxDelayAfterF7", 1) != 0;
};

CEngineIniSnapshot<CSendOptions> g_sendOptions;

CSendOptions SendOptions()
{
    return g_sendOptions.Get();
}

// GetTickCount of the last piece any bank sent.
std::atomic<DWORD> g_dwLastSend{0};
// The longest nap between two progress checks while a send waits.
constexpr DWORD kWaitSliceMsecs = 10;

}   // namespace

int SendSysxBank(const CSysxBank& bank, ISysxSend* pProgress)
{
    CMidiOutDev* pDev = bank.GetPort() >= 0 ? GetHardwareOutPort(bank.GetPort()) : nullptr;
    if (!pDev)
        return kSysxSendNoPort;
    const CSendOptions options = SendOptions();
    const auto bGoOn = [pProgress](size_t nSent) {
        return !pProgress || pProgress->OnCheckContinue(static_cast<DWORD>(nSent));
    };
    const BYTE* pData = bank.GetData();
    const size_t nSize = bank.GetSize();
    // A packet size of 0 would never advance.
    const size_t nPacket = std::max<DWORD>(options.dwPacketSize, 1);
    size_t nPos = 0;
    while (nPos < nSize) {
        if (!bGoOn(nPos))
            return kSysxSendCancelled;
        size_t n = std::min(nPacket, nSize - nPos);
        if (options.bDelayAfterF7) {
            const BYTE* pEnd = std::find(pData + nPos, pData + nPos + n, kSysxEnd);
            if (pEnd != pData + nPos + n)
                n = static_cast<size_t>(pEnd - pData) - nPos + 1;
            // Short naps, so that a cancel from the progress display is seen while waiting.
            const auto since = [] { return GetTickCount() - g_dwLastSend; };
            while (since() < options.dwDelayMsecs) {
                if (!bGoOn(nPos))
                    return kSysxSendCancelled;
                if (const DWORD dwSince = since(); dwSince < options.dwDelayMsecs)
                    Sleep(std::min<DWORD>(options.dwDelayMsecs - dwSince, kWaitSliceMsecs));
            }
        }
        if (pDev->SendSysx(pData + nPos, static_cast<DWORD>(n)) != 0)
            return kSysxSendRefused;
        g_dwLastSend = GetTickCount();
        nPos += n;
    }
    return bGoOn(nSize) ? kSysxSendOk : kSysxSendCancelled;
}

namespace {

class CEngineSysxBankLink final : public ISysxBankLink
{
public:
    // The sequence takes the bank out of its dictionary itself, often while walking it.
    void DeleteBank(CSysxBank* pBank) override
    {
        CSysxBankDict unlisted;
        CSysxBank::Delete(pBank, unlisted);
    }
    CSysxBank* CopyBank(const CSysxBank* pBank, CSeq* pOther) override
    {
        return pBank->Clone(pOther, pOther->GetSysxBanks());
    }
    bool IsAutoSend(const CSysxBank* pBank) override { return pBank->GetAutoSend(); }
    void SendBank(CSysxBank* pBank) override { SendSysxBank(*pBank); }
};

} // namespace

void InstallSysxBankLink()
{
    static CEngineSysxBankLink s_link;
    SetSysxBankLink(&s_link);
}
