/*
 * Creates, copies, fills and frees banks while keeping the dictionary in step with their lives.
 * Create and Clone hand out a bank only once it is listed, and Delete unlists it before freeing
 * it. Bytes grow through Resize, which turns a memory failure into false, so AppendData and
 * ReadMessage can refuse without losing what the bank held.
 */
#include "model/SysxBank.h"

#include <algorithm>
#include <new>

#include "platform/base/CFile.h"

namespace {

constexpr DWORD kMaxSize = 0xFFFFFFFF;
// A corrupt length must not make us claim memory the file cannot fill: read in pieces, so a
// short file ends the read before much is allocated.
constexpr DWORD kReadPiece = 64 * 1024;
constexpr BYTE kSysxStart = 0xF0;
constexpr BYTE kSysxEnd = 0xF7;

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
    // Another bank may be listed under this number, so only the bank's own entry is removed.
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
    // An empty bank passes null and 0 here, which AppendData accepts without touching the pointer.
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
    // Subtracting keeps the check from wrapping: with 0xFFFFFFFE bytes held, a count of 2 exceeds
    // the 1 left and is refused.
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
        // Runs on every early return and when Read throws; shrinking back allocates nothing.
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
    // Only the new block is checked, since earlier messages may precede it. A lone F0 fails
    // because it is also the last byte.
    if (m_data[dwOld] != kSysxStart || m_data.back() != kSysxEnd)
        return kReadMalformed;
    restore.bKeep = true;
    return kReadOk;
}
