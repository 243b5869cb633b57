#pragma once
// The instrument definitions' name lists as plug-ins see them: a set over one of the global
// collections (patch, note or controller names) and one list of it.
// Thread: whichever thread calls the plug-in; reference counts are atomic.
// Ownership: each born with one reference; a list holds a reference to its CNameList, a set
// only points at its collection, which lives as long as the program.
#include "instruments/NameLists.h"
#include "plugins/PlxHostInterfaces.h"

class CIPlxNameList final : public CUnknownImpl<IPlxNameList>
{
public:
    explicit CIPlxNameList(CNameList* pList) : m_pList(pList) {}

    HRESULT GetTitle(char* pszBuffer, int cchBuffer) override;
    HRESULT GetCount(int* pnCount) override;
    HRESULT GetName(int nValue, char* pszBuffer, int cchBuffer) override;

private:
    CWComPtr<CNameList> m_pList;
};

class CIPlxNameListSet final : public CUnknownImpl<IPlxNameListSet>
{
public:
    explicit CIPlxNameListSet(CNameListCollection* pLists) : m_pLists(pLists) {}

    HRESULT GetCount(int* pnCount) override;
    HRESULT GetAt(int nIndex, IPlxNameList** ppList) override;

private:
    CNameListCollection* m_pLists;
};
