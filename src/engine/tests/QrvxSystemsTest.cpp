/*
 * Checks how the engine fills and empties its lists of mixer systems and transports, using fake
 * COM classes. A fake class list supplies class ids, creation goes through the factories the test
 * registered, and each created system is asked for an enumerator of its transports. The fake COM
 * objects count themselves in one shared counter, which exposes a leaked reference. The class list
 * is a local object the engine only points to, so each test unsets it before returning.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/QrvxSystems.h"
#include "platform/base/Com.h"

namespace {

// Objects of the fakes below that are still alive.
int g_nLive = 0;

class CFakeTransport final : public CUnknownImpl<IQrvxTransport>
{
public:
    CFakeTransport() { ++g_nLive; }
    ~CFakeTransport() override { --g_nLive; }
};

class CFakeEnum final : public CUnknownImpl<IEnumQrvxTransports>
{
public:
    explicit CFakeEnum(int nCount) : m_nCount(nCount) { ++g_nLive; }
    ~CFakeEnum() override { --g_nLive; }
    HRESULT Next(ULONG nCount, IQrvxTransport** ppTransports, ULONG* pnFetched) override
    {
        ULONG n = 0;
        for (; n < nCount && m_nNext < m_nCount; ++n, ++m_nNext)
            ppTransports[n] = new CFakeTransport;
        if (pnFetched)
            *pnFetched = n;
        // With two transports, fetching one at a time gives S_OK, S_OK and then S_FALSE with a
        // count of 0.
        return n == nCount ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_nNext = 0;
        return S_OK;
    }

private:
    int m_nCount;
    // 5 lies beyond the largest count used here, 2, so a walk without Reset fetches nothing. A
    // fake with more than five transports would defeat this.
    int m_nNext = 5;   // a fresh enumerator must be reset before its walk
};

// A system with kTransports transports; -1: it gives no enumerator.
template <int kTransports>
class CFakeSystem final : public CUnknownImpl<IQrvxSystem2>
{
public:
    CFakeSystem() { ++g_nLive; }
    ~CFakeSystem() override { --g_nLive; }
    HRESULT EnumTransports(IEnumQrvxTransports** ppEnum) override
    {
        *ppEnum = nullptr;
        if (kTransports < 0)
            return E_NOTIMPL;
        *ppEnum = new CFakeEnum(kTransports);
        return S_OK;
    }
};

CLSID ClassId(BYTE b)
{
    // The number goes into the first field and the last byte, so different numbers give different
    // ids.
    return {0x7A6B0000u + b, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, b}};
}

struct CClassEntry { bool bReadable; CLSID clsid; };

struct CFakeClassList final : IQrvxClassList
{
    int GetClassCount() override { return static_cast<int>(entries.size()); }
    BOOL GetClassId(int nIndex, CLSID* pClsid) override
    {
        if (!entries[nIndex].bReadable)
            return FALSE;
        *pClsid = entries[nIndex].clsid;
        return TRUE;
    }
    std::vector<CClassEntry> entries;
};

template <class T>
DWORD Register(const CLSID& clsid)
{
    auto* pFactory = new CClassFactory<T>;
    DWORD dwCookie = 0;
    EXPECT_EQ(S_OK, CoRegisterClassObject(clsid, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie));
    // The registration holds its own reference to the factory until the cookie is revoked.
    pFactory->Release();
    return dwCookie;
}

// Covers having no class list at all and having one without entries; releasing when nothing was
// created also succeeds.
TEST(QrvxSystems, WithoutRegisteredClassesBothListsStayEmpty)
{
    EXPECT_EQ(0, CreateQrvxSystems());
    EXPECT_EQ(0, GetQrvxSystems().GetCount());
    EXPECT_EQ(0, GetQrvxTransports().GetCount());
    CFakeClassList list;
    SetQrvxClassList(&list);
    EXPECT_EQ(0, CreateQrvxSystems());
    EXPECT_EQ(0, GetQrvxSystems().GetCount());
    EXPECT_EQ(0, ReleaseQrvxSystems());
    SetQrvxClassList(nullptr);
}

// Classes that cannot be read or created are skipped; a system without an enumerator is kept
// without transports; shut-down lets go of everything.
TEST(QrvxSystems, FailuresAreSkippedAndShutDownReleasesAll)
{
    const std::vector<DWORD> cookies = {Register<CFakeSystem<2>>(ClassId(1)),
                                        Register<CFakeSystem<-1>>(ClassId(4)),
                                        Register<CFakeSystem<1>>(ClassId(5))};
    CFakeClassList list;
    // Class 5 is registered, so its first entry is skipped purely because it cannot be read.
    list.entries = {{true, ClassId(1)}, {false, ClassId(5)}, {true, ClassId(3)},   // 3: not registered
                    {true, ClassId(4)}, {true, ClassId(5)}};
    SetQrvxClassList(&list);

    EXPECT_EQ(0, CreateQrvxSystems());
    EXPECT_EQ(3, GetQrvxSystems().GetCount());
    // Class 1 gives two transports, class 4 none and class 5 one.
    EXPECT_EQ(3, GetQrvxTransports().GetCount());
    EXPECT_EQ(6, g_nLive);   // three systems and three transports; the enumerators are gone

    EXPECT_EQ(0, ReleaseQrvxSystems());
    EXPECT_EQ(0, GetQrvxSystems().GetCount());
    EXPECT_EQ(0, GetQrvxTransports().GetCount());
    EXPECT_EQ(0, g_nLive);

    SetQrvxClassList(nullptr);
    for (DWORD dwCookie : cookies)
        CoRevokeClassObject(dwCookie);
}

}   // namespace
