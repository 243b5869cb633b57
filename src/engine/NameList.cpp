#include "engine/NameList.h"

CNameList::CNameList(const char* pszTitle, CNameList* pBasedOn)
    : m_strTitle(pszTitle), m_pBasedOn(pBasedOn)
{
}

CNameList::~CNameList() = default;

ULONG CNameList::AddRef()
{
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
