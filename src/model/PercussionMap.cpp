#include "model/PercussionMap.h"

#include <new>

namespace {

void PutU16(BYTE*& p, WORD n)
{
    *p++ = static_cast<BYTE>(n);
    *p++ = static_cast<BYTE>(n >> 8);
}

void PutU32(BYTE*& p, DWORD n)
{
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<BYTE>(n >> (8 * i));
}

DWORD GetU32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

}   // namespace

CPercussionMap* CPercussionMap::Clone() const
{
    CPercussionMap* pCopy = new (std::nothrow) CPercussionMap;
    if (!pCopy)
        return nullptr;
    pCopy->m_nSetting = m_nSetting;
    pCopy->m_dwValue = m_dwValue;
    pCopy->m_entries = m_entries;
    return pCopy;
}

bool CPercussionMap::AddEntry(BYTE nKey, DWORD dwBinding)
{
    if (nKey > kMaxKey)
        return false;
    return m_entries.emplace(nKey, dwBinding).second;
}

bool CPercussionMap::GetEntry(BYTE nKey, DWORD* pdwBinding) const
{
    const auto it = m_entries.find(nKey);
    if (it == m_entries.end())
        return false;
    *pdwBinding = it->second;
    return true;
}

void CPercussionMap::Pack(BYTE* pBuffer) const
{
    BYTE* p = pBuffer;
    *p++ = m_nSetting;
    PutU32(p, m_dwValue);
    PutU16(p, static_cast<WORD>(m_entries.size()));
    for (const auto& [nKey, dwBinding] : m_entries) {
        *p++ = nKey;
        PutU32(p, dwBinding);
    }
}

bool CPercussionMap::Unpack(const BYTE* pBuffer, int nSize)
{
    m_entries.clear();
    if (nSize < 7)
        return false;
    m_nSetting = pBuffer[0];
    m_dwValue = GetU32(pBuffer + 1);
    const int nCount = pBuffer[5] | pBuffer[6] << 8;
    const BYTE* p = pBuffer + 7;
    for (int i = 0; i < nCount; ++i, p += 5) {
        if (p + 5 > pBuffer + nSize || !AddEntry(p[0], GetU32(p + 1)))
            return false;
    }
    return true;
}

void DeletePercussionMap(CPercussionMap* pMap)
{
    delete pMap;
}
