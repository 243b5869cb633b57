#include "engine/SysxBank.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "engine/EngineIni.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiPort.h"
#include "model/Seq.h"
#include "model/SysxBankLink.h"
#include "platform/base/CFile.h"
#include "platform/base/Clock.h"

namespace {

constexpr DWORD kMaxSize = 0xFFFFFFFF;
// A corrupt length must not make us claim memory the file cannot fill: read in pieces, so a
// short file ends the read before much is allocated.
constexpr DWORD kReadPiece = 64 * 1024;
constexpr BYTE kSysxStart = 0xF0;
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

CSysxBank* CSysxBank::Create(CSeq* pSeq, CSysxBankDict& banks, int nNumber)
{
    if (banks.Lookup(nNumber))
        return nullptr;
    CSysxBank* pBank = new (std::nothrow) CSysxBank(pSeq, nNumber);
    if (pBank && !banks.Insert(nNumber, pBank)) {
        delete pBank;
        pBank = nullptr;
    }
    return pBank;
}

void CSysxBank::Delete(CSysxBank* pBank, CSysxBankDict& banks)
{
    if (!pBank)
        return;
    CSysxBank* pListed = nullptr;
    if (banks.Lookup(pBank->m_nNumber, &pListed) && pListed == pBank)
        banks.RemoveKey(pBank->m_nNumber);
    delete pBank;
}

CSysxBank* CSysxBank::Clone(CSeq* pOther, CSysxBankDict& otherBanks) const
{
    if (otherBanks.Lookup(m_nNumber))
        return nullptr;
    CSysxBank* pCopy = new (std::nothrow) CSysxBank(pOther, m_nNumber);
    if (!pCopy)
        return nullptr;
    pCopy->m_strName = m_strName;
    pCopy->m_bAutoSend = m_bAutoSend;
    pCopy->m_nPort = m_nPort;
    if (!pCopy->AppendData(GetData(), GetSize()) || !otherBanks.Insert(m_nNumber, pCopy)) {
        delete pCopy;
        return nullptr;
    }
    return pCopy;
}

bool CSysxBank::Resize(size_t nSize)
{
    try {
        m_data.resize(nSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

BOOL CSysxBank::AppendData(const BYTE* pBytes, DWORD dwCount)
{
    if (dwCount == 0)
        return TRUE;
    const DWORD dwOld = GetSize();
    if (dwCount > kMaxSize - dwOld || !Resize(size_t{dwOld} + dwCount))
        return FALSE;
    std::copy(pBytes, pBytes + dwCount, m_data.begin() + dwOld);
    return TRUE;
}

int CSysxBank::ReadMessage(CFile& file, DWORD dwCount)
{
    if (dwCount == 0)
        return kReadMalformed;
    const DWORD dwOld = GetSize();
    if (dwCount > kMaxSize - dwOld)
        return kReadNoMemory;

    // Whatever happens below, a failed read leaves the bank as it was.
    struct CRestore
    {
        std::vector<BYTE>& data;
        size_t nSize;
        bool bKeep = false;
        ~CRestore()
        {
            if (!bKeep)
                data.resize(nSize);
        }
    } restore{m_data, dwOld};

    DWORD dwRead = 0;
    while (dwRead < dwCount) {
        const DWORD dwPiece = std::min(kReadPiece, dwCount - dwRead);
        if (!Resize(size_t{dwOld} + dwRead + dwPiece))
            return kReadNoMemory;
        const UINT nGot = file.Read(m_data.data() + dwOld + dwRead, dwPiece);
        dwRead += nGot;
        if (nGot < dwPiece)
            return kReadShort;
    }
    if (m_data[dwOld] != kSysxStart || m_data.back() != kSysxEnd)
        return kReadMalformed;
    restore.bKeep = true;
    return kReadOk;
}

int CSysxBank::Send(ISysxSend* pProgress) const
{
    CMidiOutDev* pDev = m_nPort >= 0 ? GetHardwareOutPort(m_nPort) : nullptr;
    if (!pDev)
        return kSendNoPort;
    const CSendOptions options = SendOptions();
    const auto bGoOn = [pProgress](size_t nSent) {
        return !pProgress || pProgress->OnCheckContinue(static_cast<DWORD>(nSent));
    };
    // A packet size of 0 would never advance.
    const size_t nPacket = std::max<DWORD>(options.dwPacketSize, 1);
    size_t nPos = 0;
    while (nPos < m_data.size()) {
        if (!bGoOn(nPos))
            return kSendCancelled;
        size_t n = std::min(nPacket, m_data.size() - nPos);
        if (options.bDelayAfterF7) {
            const auto itEnd = std::find(m_data.begin() + nPos, m_data.begin() + nPos + n, kSysxEnd);
            if (itEnd != m_data.begin() + nPos + n)
                n = static_cast<size_t>(itEnd - m_data.begin()) - nPos + 1;
            // Short naps, so that a cancel from the progress display is seen while waiting.
            const auto since = [] { return GetTickCount() - g_dwLastSend; };
            while (since() < options.dwDelayMsecs) {
                if (!bGoOn(nPos))
                    return kSendCancelled;
                if (const DWORD dwSince = since(); dwSince < options.dwDelayMsecs)
                    Sleep(std::min<DWORD>(options.dwDelayMsecs - dwSince, kWaitSliceMsecs));
            }
        }
        if (pDev->SendSysx(m_data.data() + nPos, static_cast<DWORD>(n)) != 0)
            return kSendRefused;
        g_dwLastSend = GetTickCount();
        nPos += n;
    }
    return bGoOn(m_data.size()) ? kSendOk : kSendCancelled;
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
    void SendBank(CSysxBank* pBank) override { pBank->Send(); }
};

} // namespace

void InstallSysxBankLink()
{
    static CEngineSysxBankLink s_link;
    SetSysxBankLink(&s_link);
}
