#pragma once
// The enumerators of the automation document: a walk over a list of items taken when the
// enumerator was made, each holding a reference for the enumerator's life.
// Thread: one thread at a time per enumerator.
#include <new>
#include <vector>

#include "platform/audioengine/AutomationInterfaces.h"

template <class IEnum, class Item>
class CAudEnumItems final : public CUnknownImpl<IEnum>
{
public:
    // *ppEnum gets a walk over items, which it references: S_OK, E_POINTER or E_OUTOFMEMORY.
    static HRESULT Create(std::vector<Item*> items, IEnum** ppEnum)
    {
        if (!ppEnum)
            return E_POINTER;
        *ppEnum = new (std::nothrow) CAudEnumItems(std::move(items));
        return *ppEnum ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT Next(ULONG nCount, Item** ppItems, ULONG* pnFetched) override
    {
        if (!ppItems)
            return E_POINTER;
        ULONG nFetched = 0;
        for (; nFetched < nCount && m_nNext < m_items.size(); ++nFetched, ++m_nNext) {
            ppItems[nFetched] = m_items[m_nNext];
            ppItems[nFetched]->AddRef();
        }
        if (pnFetched)
            *pnFetched = nFetched;
        return nFetched == nCount ? S_OK : S_FALSE;
    }

    HRESULT Skip(ULONG nCount) override
    {
        const size_t nLeft = m_items.size() - m_nNext;
        m_nNext += nCount < nLeft ? nCount : nLeft;
        return nCount <= nLeft ? S_OK : S_FALSE;
    }

    HRESULT Reset() override
    {
        m_nNext = 0;
        return S_OK;
    }

private:
    explicit CAudEnumItems(std::vector<Item*> items) : m_items(std::move(items))
    {
        for (Item* pItem : m_items)
            pItem->AddRef();
    }
    ~CAudEnumItems() override
    {
        for (Item* pItem : m_items)
            pItem->Release();
    }

    std::vector<Item*> m_items;
    size_t m_nNext = 0;
};

using CAudEnumConnections = CAudEnumItems<IEnumParamConnections, IParamConnection>;
using CAudEnumParams = CAudEnumItems<IEnumAutomationParams, IAutomationParam>;
using CAudEnumGangs = CAudEnumItems<IEnumAutomationGangs, IAutomationGang>;
