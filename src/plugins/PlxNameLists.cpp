/*
 * Gives plug-ins indexed access to name lists and copies their texts into buffers the plug-in
 * supplies. A set wraps the list at an index in a new object, which then answers for its title,
 * range and names. Both text methods end in one helper that cuts to the buffer's size.
 */
#include "plugins/PlxNameLists.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// At most cchBuffer - 1 bytes of the text and a terminator.
HRESULT CopyCut(const char* pszText, char* pszBuffer, int cchBuffer)
{
    if (!pszBuffer)
        return E_POINTER;
    // Must come before the subtraction below: a size of 0 would give -1, which turns into a huge
    // size_t. With size 4, a ten-byte name yields three bytes and the terminator.
    if (cchBuffer < 1)
        return E_INVALIDARG;
    const size_t cb = std::min(std::strlen(pszText), static_cast<size_t>(cchBuffer - 1));
    std::memcpy(pszBuffer, pszText, cb);
    pszBuffer[cb] = '\0';
    return S_OK;
}

} // namespace

HRESULT CIPlxNameList::GetTitle(char* pszBuffer, int cchBuffer)
{
    return CopyCut(m_pList->GetTitle(), pszBuffer, cchBuffer);
}

HRESULT CIPlxNameList::GetCount(int* pnCount)
{
    if (!pnCount)
        return E_POINTER;
    *pnCount = m_pList->GetRange();
    return S_OK;
}

HRESULT CIPlxNameList::GetName(int nValue, char* pszBuffer, int cchBuffer)
{
    if (!pszBuffer)
        return E_POINTER;
    // Keeps FormatName to values inside the list's range.
    if (nValue < 0 || nValue >= m_pList->GetRange())
        return E_INVALIDARG;
    return CopyCut(m_pList->FormatName(nValue), pszBuffer, cchBuffer);
}

HRESULT CIPlxNameListSet::GetCount(int* pnCount)
{
    if (!pnCount)
        return E_POINTER;
    *pnCount = m_pLists ? static_cast<int>(m_pLists->size()) : 0;
    return S_OK;
}

HRESULT CIPlxNameListSet::GetAt(int nIndex, IPlxNameList** ppList)
{
    // A set without a collection counts 0 lists, so every index is refused here and the output
    // stays unwritten.
    if (!m_pLists || nIndex < 0 || nIndex >= static_cast<int>(m_pLists->size()))
        return E_INVALIDARG;
    if (!ppList)
        return E_POINTER;
    *ppList = new (std::nothrow) CIPlxNameList((*m_pLists)[static_cast<size_t>(nIndex)]);
    return *ppList ? S_OK : E_OUTOFMEMORY;
}
