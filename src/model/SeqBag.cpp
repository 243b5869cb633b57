/*
 * Keeps named byte blocks and the array that owns them. A bag holds its own copy of its data, and
 * replacing, reading and destroying all go through FreeData, so pointer and size are cleared
 * together. AddBag, RemoveBag and CopyFrom rest on one lookup by name, which is how two bags of
 * the same name are kept out.
 */
#include "model/SeqBag.h"

#include <cstring>
#include <new>

#include "platform/base/CFile.h"

CSeqBag* CSeqBag::Create()
{
    return new (std::nothrow) CSeqBag;
}

CSeqBag* CSeqBag::Clone(const CSeqBag* pBag)
{
    CSeqBag* pCopy = Create();
    if (!pCopy)
        return nullptr;
    pCopy->SetName(pBag->m_szName);
    // An empty source skips the copy: the new bag already starts with null data and size 0.
    if (pBag->m_nSize > 0 && !pCopy->SetData(pBag->m_pData, pBag->m_nSize)) {
        Delete(pCopy);
        return nullptr;
    }
    return pCopy;
}

void CSeqBag::Delete(CSeqBag* pBag)
{
    delete pBag;
}

CSeqBag::~CSeqBag()
{
    FreeData();
}

void CSeqBag::SetName(const char* pszName)
{
    // strncpy writes no terminator when the name fills the count, so the next line adds it: a
    // 40-byte name keeps its first 31 bytes.
    std::strncpy(m_szName, pszName ? pszName : "", kMaxNameLength);
    m_szName[kMaxNameLength] = '\0';
}

bool CSeqBag::SetData(const BYTE* pData, DWORD nSize)
{
    // Copied before the old block goes: pData may lie inside it.
    BYTE* pCopy = nullptr;
    if (nSize > 0) {
        pCopy = new (std::nothrow) BYTE[nSize];
        if (!pCopy) {
            // The old data goes even on failure, so false always means an empty bag.
            FreeData();
            return false;
        }
        std::memcpy(pCopy, pData, nSize);
    }
    FreeData();
    m_pData = pCopy;
    m_nSize = nSize;
    return true;
}

bool CSeqBag::ReadData(CFile* pFile, DWORD nSize)
{
    FreeData();
    if (nSize == 0)
        return false;
    m_pData = new (std::nothrow) BYTE[nSize];
    if (!m_pData)
        return false;
    // m_nSize is still 0 here and is set only after a full read.
    if (pFile->Read(m_pData, nSize) != nSize) {
        FreeData();
        return false;
    }
    m_nSize = nSize;
    return true;
}

void CSeqBag::FreeData()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = 0;
}

int CSeqBagArray::IndexOf(const char* pszName) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (std::strcmp(GetAt(i)->GetName(), pszName) == 0)
            return i;
    }
    return -1;
}

bool CSeqBagArray::FindBag(const char* pszName, CSeqBag** ppBag) const
{
    const int nIndex = IndexOf(pszName);
    if (nIndex < 0)
        return false;
    *ppBag = GetAt(nIndex);
    return true;
}

bool CSeqBagArray::AddBag(CSeqBag* pBag)
{
    if (IndexOf(pBag->GetName()) >= 0)
        return false;
    return InsertAt(0, pBag) != FALSE;
}

bool CSeqBagArray::RemoveBag(const CSeqBag* pBag, BOOL bDelete)
{
    const int nIndex = IndexOf(pBag->GetName());
    if (nIndex < 0)
        return false;
    CSeqBag* pFound = GetAt(nIndex);
    RemoveAt(nIndex);
    if (bDelete)
        CSeqBag::Delete(pFound);
    return true;
}

void CSeqBagArray::RemoveAll(BOOL bDelete)
{
    // Each bag leaves the array before it is deleted, so no slot points at freed memory.
    while (GetCount() > 0) {
        CSeqBag* pBag = GetAt(0);
        RemoveAt(0);
        if (bDelete)
            CSeqBag::Delete(pBag);
    }
}

bool CSeqBagArray::CopyFrom(const CSeqBagArray& other)
{
    // Copying a non-empty array into itself fails at once, because the first name is already
    // present.
    for (int i = 0; i < other.GetCount(); ++i) {
        CSeqBag* pCopy = CSeqBag::Clone(other.GetAt(i));
        if (!pCopy)
            return false;
        // AddBag inserts at the front; appending keeps other's order.
        if (IndexOf(pCopy->GetName()) >= 0 || !InsertAt(GetCount(), pCopy)) {
            CSeqBag::Delete(pCopy);
            return false;
        }
    }
    return true;
}
