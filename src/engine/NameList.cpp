/*
 * Supplies the shared part of reference-counted lists that map numbers to names and may be based
 * on another list. Several methods are neutral defaults that answer null, empty or 0.
 */
#include "engine/NameList.h"

CNameList::CNameList(const char* pszTitle, CNameList* pBasedOn)
    : m_strTitle(pszTitle), m_pBasedOn(pBasedOn)
{
}

CNameList::~CNameList() = default;

ULONG CNameList::AddRef()
{
    // Relaxed order is enough, since a caller adding a reference already holds one.
    return m_cRef.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG CNameList::Release()
{
    // acq_rel: every write made through other references happens before the delete.
    const ULONG cRef = m_cRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (cRef == 0)
        delete this;
    return cRef;
}

CNameList* CNameList::GetBasedOn()
{
    // The caller gets its own reference and must release it.
    if (m_pBasedOn)
        m_pBasedOn->AddRef();
    return m_pBasedOn;
}

void CNameList::SetBasedOn(CNameList* pBasedOn)
{
    // A list based on itself would make the chain endless; generated lists are refused as a base
    // too.
    if (pBasedOn == this || (pBasedOn && pBasedOn->IsGenerated()))
        pBasedOn = nullptr;
    m_pBasedOn = pBasedOn;
}

CNameList* CNameList::Clone(const char*)
{
    return nullptr;
}

const char* CNameList::SetName(int, const char*)
{
    return nullptr;
}

CString CNameList::FormatName(int nValue)
{
    if (nValue == -1)
        return CString("---");
    CString strName = GetName(nValue);
    if (!strName.IsEmpty())
        return strName;
    // The list's own name wins, then the chain's; with neither, value 60 gives "60".
    if (AnyInChain([&](CNameList* pList) {
            strName = pList->GetName(nValue);
            return !strName.IsEmpty();
        }))
        return strName;
    strName.Format("%d", nValue);
    return strName;
}

void CNameList::RemoveAll()
{
}

CString CNameList::GetDefinitionFileName()
{
    return CString();
}

int CNameList::GetDefinitionId()
{
    return 0;
}
