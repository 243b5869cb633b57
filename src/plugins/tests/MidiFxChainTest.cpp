// MIDI-effect chains make effects by class id, keep only the usable ones, and move them within
// and between chains; the registry readers list what the plug-in scan wrote.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "model/Seq.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/Persist.h"
#include "platform/base/TaskMem.h"
#include "plugins/MidiFxChain.h"
#include "plugins/PlugInRegistry.h"

namespace {

// The ids are namespace-scope constants because CPersistingEffect takes its id as a reference
// template argument, which needs an object with static storage.
constexpr CLSID kGoodEffect = {0x6D1F0A01, 0x0001, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kRefusesConnect = {0x6D1F0A01, 0x0002, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kNoPersist = {0x6D1F0A01, 0x0003, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kUnregisteredEffect = {0x6D1F0A01, 0x0004, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};

// Both counters are shared by all effect objects, and the tests compare them with absolute
// numbers, so each test relies on earlier ones having let go of their effects. They are atomic
// because the walker thread may drop the last reference to an effect.
std::atomic<int> g_nLiveEffects{0};
std::atomic<int> g_nConnected{0};

// A MIDI effect that counts itself and its connections; Connect answers hrConnect.
template <HRESULT hrConnect>
class CEffectBase : public IPlxEventFilter
{
public:
    HRESULT Connect(IUnknown* pContext) override
    {
        // A refusing effect returns before it takes the context, so it holds no reference, is not
        // counted as connected, and a later Disconnect finds nothing to undo.
        if (FAILED(hrConnect))
            return hrConnect;
        m_pContext = pContext;
        m_pContext->AddRef();
        ++g_nConnected;
        return S_OK;
    }
    HRESULT Disconnect() override
    {
        // The null test makes Disconnect harmless for an effect that never connected or was
        // already disconnected, so one connection is counted down only once.
        if (m_pContext) {
            m_pContext->Release();
            m_pContext = nullptr;
            --g_nConnected;
        }
        return S_OK;
    }
    HRESULT OnStart(LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnLoop(LONG, LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnStop(LONG, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnEvents(LONG, LONG, IPlxEventQueue*, IPlxEventQueue*) override { return S_OK; }
    HRESULT OnInput(IPlxDataQueue*, IPlxDataQueue*) override { return S_OK; }

protected:
    CEffectBase() { ++g_nLiveEffects; }
    ~CEffectBase() { --g_nLiveEffects; }
    IUnknown* m_pContext = nullptr;
};

template <HRESULT hrConnect, const CLSID& clsid>
class CPersistingEffect final : public CUnknownImpl<CEffectBase<hrConnect>, IPersistStream>
{
public:
    HRESULT GetClassID(CLSID* pClsid) override { *pClsid = clsid; return S_OK; }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(IStream*) override { return S_OK; }
    HRESULT Save(IStream*, BOOL) override { return S_OK; }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
};
using CGoodEffect = CPersistingEffect<S_OK, kGoodEffect>;
using CRefusesConnect = CPersistingEffect<E_FAIL, kRefusesConnect>;
// It connects like CGoodEffect but offers no IPersistStream, which isolates that lack as the
// reason a chain refuses it.
class CNoPersist final : public CUnknownImpl<CEffectBase<S_OK>>
{
};

}   // namespace

// CEffectBase is not itself an interface with an id, so each instantiation used above is mapped to
// the event filter's id. The specialisations sit outside the unnamed namespace because C++
// requires them in a namespace that encloses the primary template.
template <> inline constexpr IID IidOf<CEffectBase<S_OK>> = IID_IPlxEventFilter;
template <> inline constexpr IID IidOf<CEffectBase<E_FAIL>> = IID_IPlxEventFilter;

namespace {

CFxInfo EffectRecord(const CLSID& clsid)
{
    CFxInfo info;
    info.dwVersion = 2;
    info.clsid = clsid;
    return info;
}

class MidiFxChainTest : public testing::Test
{
protected:
    MidiFxChainTest()
    {
        Register<CGoodEffect>(kGoodEffect);
        Register<CRefusesConnect>(kRefusesConnect);
        Register<CNoPersist>(kNoPersist);
        m_pInsert = new CMidiFxInsert(m_pSeq);
        m_pOther = new CMidiFxInsert(m_pSeq);
    }
    ~MidiFxChainTest() override
    {
        // The inserts were built on m_pSeq, so they are released before it is destroyed; the class
        // registrations go last.
        m_pInsert->Release();
        m_pOther->Release();
        CSeq::Destroy(m_pSeq);
        for (DWORD dwCookie : m_cookies)
            CoRevokeClassObject(dwCookie);
    }
    template <class T>
    void Register(const CLSID& clsid)
    {
        auto* pFactory = new CClassFactory<T>();
        DWORD dwCookie = 0;
        CoRegisterClassObject(clsid, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie);
        pFactory->Release();
        m_cookies.push_back(dwCookie);
    }
    // The effects of a chain, as unknowns, in order.
    static std::vector<IUnknown*> Effects(CMidiFxChain* pChain)
    {
        std::vector<IUnknown*> effects;
        for (int i = 0; i < pChain->GetCount(); ++i) {
            IUnknown* p = nullptr;
            EXPECT_TRUE(pChain->GetUnknown(i, &p));
            effects.push_back(p);
            // Released at once, so the vector owns nothing: its pointers serve as identities and
            // stay valid only while something else holds the effects.
            p->Release();
        }
        return effects;
    }
    // Expects an empty chain: each index then equals the current count, so every insert appends.
    // An ASSERT here leaves only this helper, not the calling test.
    void FillThree()
    {
        const CFxInfo info = EffectRecord(kGoodEffect);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(S_OK, Chain()->Insert(i, &info));
    }
    CMidiFxChain* Chain() { return m_pInsert->GetMidiChain(); }

    std::vector<DWORD> m_cookies;
    CSeq* m_pSeq = CSeq::Create();
    CMidiFxInsert* m_pInsert = nullptr;
    CMidiFxInsert* m_pOther = nullptr;
};

TEST_F(MidiFxChainTest, InsertKeepsOnlyUsableEffectsAtValidIndices)
{
    struct Case
    {
        int nIndex;
        CLSID clsid;
        HRESULT hr;
    };
    // The cases run in order on one chain. Index 1 is valid only because the first case succeeded,
    // and 3 is refused because the count is 2 by then. The last three use the valid index 0, so
    // only the class can be the cause of the refusal.
    const Case cases[] = {
        {0, kGoodEffect, S_OK},
        {1, kGoodEffect, S_OK},        // at the count: appends
        {3, kGoodEffect, E_FAIL},      // count + 1
        {-1, kGoodEffect, E_FAIL},
        {0, kRefusesConnect, E_FAIL},
        {0, kNoPersist, E_FAIL},
        {0, kUnregisteredEffect, E_FAIL},
    };
    for (const Case& c : cases) {
        const CFxInfo info = EffectRecord(c.clsid);
        EXPECT_EQ(c.hr, Chain()->Insert(c.nIndex, &info)) << c.nIndex;
    }
    EXPECT_EQ(2, Chain()->GetCount());
    EXPECT_EQ(2, g_nLiveEffects.load());   // the refused ones are released
    EXPECT_EQ(2, g_nConnected.load());
    Chain()->RemoveAll();
    EXPECT_EQ(0, g_nLiveEffects.load());
    EXPECT_EQ(0, g_nConnected.load());
}

TEST_F(MidiFxChainTest, MovesWithinOneChain)
{
    FillThree();
    const std::vector<IUnknown*> e = Effects(Chain());
    ASSERT_TRUE(Chain()->Move(2, Chain(), 0));
    EXPECT_EQ((std::vector<IUnknown*>{e[2], e[0], e[1]}), Effects(Chain()));
    // The target index counts positions before the removal: e2 is taken from index 0 and put
    // before e1 at old index 2, so it ends at index 1.
    ASSERT_TRUE(Chain()->Move(0, Chain(), 2));   // put before the old index 2
    EXPECT_EQ((std::vector<IUnknown*>{e[0], e[2], e[1]}), Effects(Chain()));
    EXPECT_FALSE(Chain()->Move(3, Chain(), 0));
    EXPECT_EQ(3, g_nConnected.load());
}

TEST_F(MidiFxChainTest, MovesAcrossChainsOrLeavesBothUnchanged)
{
    FillThree();
    const std::vector<IUnknown*> e = Effects(Chain());
    CMidiFxChain* pOther = m_pOther->GetMidiChain();
    EXPECT_FALSE(Chain()->Move(1, pOther, 1));   // the empty chain refuses index 1
    EXPECT_EQ(e, Effects(Chain()));
    EXPECT_EQ(0, pOther->GetCount());
    ASSERT_TRUE(Chain()->Move(1, pOther, 0));
    EXPECT_EQ((std::vector<IUnknown*>{e[0], e[2]}), Effects(Chain()));
    EXPECT_EQ((std::vector<IUnknown*>{e[1]}), Effects(pOther));
    EXPECT_EQ(3, g_nConnected.load());   // neither disconnected nor reconnected
}

TEST_F(MidiFxChainTest, InfoDescribesEffectsAndIsZeroOutOfRange)
{
    FillThree();
    HKEY hKey = nullptr;
    const std::string strKey = "CLSID\\" + GuidToString(kGoodEffect);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CLASSES_ROOT, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                            &hKey, nullptr));
    // The byte count includes the terminator: 11 characters plus 1.
    RegSetValueEx(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("Good Effect"), 12);
    RegCloseKey(hKey);

    CFxInfo info;
    ASSERT_TRUE(Chain()->GetInfo(1, &info));
    EXPECT_EQ(kGoodEffect, info.clsid);
    EXPECT_STREQ("Good Effect", info.szName);
    EXPECT_EQ(1u, info.dwFlag1);
    EXPECT_EQ(1u, info.dwFlag2);
    // The version given to Insert was 2, yet GetInfo reports 0: it does not echo the inserted
    // record.
    EXPECT_EQ(0u, info.dwVersion);
    RegDeleteTree(HKEY_CLASSES_ROOT, strKey.c_str());

    for (int nIndex : {-1, 3}) {
        // Filling with 0xCD first proves that the failing GetInfo clears the record itself; memcmp
        // covers every byte, padding included.
        std::memset(static_cast<void*>(&info), 0xCD, sizeof(info));
        EXPECT_FALSE(Chain()->GetInfo(nIndex, &info));
        const CFxInfo zero{};
        EXPECT_EQ(0, std::memcmp(&zero, &info, sizeof(info)));
        IPlxEventFilter* pEffect = nullptr;
        EXPECT_FALSE(Chain()->GetEffect(nIndex, &pEffect));
        EXPECT_FALSE(Chain()->Remove(nIndex));
    }
}

// A walker keeps the list it took: an effect removed meanwhile lives until the walker lets go.
TEST_F(MidiFxChainTest, WalkersKeepTheEffectsTheyHold)
{
    FillThree();
    IPlxEventFilter* pHeld = nullptr;
    // GetEffect hands out a counted reference. After RemoveAll that reference alone keeps one of
    // the three effects alive, and its Release brings the count to 0.
    ASSERT_TRUE(Chain()->GetEffect(0, &pHeld));
    Chain()->RemoveAll();
    EXPECT_EQ(1, g_nLiveEffects.load());
    pHeld->Release();
    EXPECT_EQ(0, g_nLiveEffects.load());

    FillThree();
    std::atomic<bool> bStop{false};
    std::thread walker([&] {
        while (!bStop.load()) {
            // GetCount and GetEffect are separate calls, so the chain may shrink between them; a
            // false return from GetEffect is then normal and the index is skipped.
            for (int i = 0; i < Chain()->GetCount(); ++i) {
                IPlxEventFilter* p = nullptr;
                if (Chain()->GetEffect(i, &p)) {
                    p->OnEvents(0, 0, nullptr, nullptr);
                    p->Release();
                }
            }
        }
    });
    const CFxInfo info = EffectRecord(kGoodEffect);
    // The pairs cycle through 0 to 2, 1 to 0 and 2 to 1, all valid for three effects. Each round
    // then removes the front effect and appends a new one, so the count goes 3, 2, 3 and the
    // walker may hold an effect that the chain has just dropped.
    for (int n = 0; n < 200; ++n) {
        Chain()->Move(n % 3, Chain(), (n + 2) % 3);
        Chain()->Remove(0);
        Chain()->Insert(Chain()->GetCount(), &info);
    }
    bStop = true;
    walker.join();
    EXPECT_EQ(3, Chain()->GetCount());
}

TEST(PlugInRegistry, ReadsMidiFiltersAndSoftSynths)
{
    // The first checks need the key absent. A missing list gives S_FALSE, while index 1 in a list
    // of one below gives E_FAIL.
    RegDeleteTree(HKEY_CLASSES_ROOT, "PlxSoftSynths");
    EXPECT_EQ(0, GetSoftSynthCount());
    EXPECT_EQ(S_FALSE, GetSoftSynthInfo(0, nullptr, nullptr, nullptr, nullptr));

    const std::string strSynth = "PlxSoftSynths\\" + GuidToString(kGoodEffect);
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CLASSES_ROOT, strSynth.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                            nullptr, &hKey, nullptr));
    RegSetValueEx(hKey, "Description", 0, REG_SZ, reinterpret_cast<const BYTE*>("Sine"), 5);
    RegCloseKey(hKey);
    EXPECT_EQ(1, GetSoftSynthCount());
    CLSID clsid = GUID_NULL;
    char* pszDescription = nullptr;
    // Null outputs are skipped, but each value that is asked for must exist: this call succeeds
    // with only id and description, while the ones below fail for the missing topic and help. The
    // description is the caller's to free.
    ASSERT_EQ(S_OK, GetSoftSynthInfo(0, &clsid, &pszDescription, nullptr, nullptr));
    EXPECT_EQ(kGoodEffect, clsid);
    EXPECT_STREQ("Sine", pszDescription);
    CoTaskMemFree(pszDescription);
    DWORD dwTopic = 0;
    EXPECT_EQ(E_FAIL, GetSoftSynthInfo(0, &clsid, nullptr, nullptr, &dwTopic));   // no topic stored
    char* pszHelp = nullptr;
    EXPECT_EQ(E_FAIL, GetSoftSynthInfo(0, &clsid, nullptr, &pszHelp, nullptr));
    EXPECT_EQ(E_FAIL, GetSoftSynthInfo(1, &clsid, nullptr, nullptr, nullptr));
    RegDeleteTree(HKEY_CLASSES_ROOT, "PlxSoftSynths");

    const char* pszFilters = "Software\\Zentrick Reruv Software\\MIDI Filters";
    // The second name is no class id but still a subkey, so it counts towards 2 and keeps its
    // index, where GetMidiFilterClsid returns false.
    const std::string names[] = {GuidToString(kNoPersist), "not a class id"};
    for (const std::string& strName : names) {
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, (std::string(pszFilters) + "\\" + strName).c_str(),
                                                0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr));
        RegCloseKey(hKey);
    }
    EXPECT_EQ(2, GetMidiFilterCount());
    EXPECT_FALSE(GetMidiFilterClsid(0, &clsid));   // sorted: "not..." before "{6D..."
    EXPECT_TRUE(GetMidiFilterClsid(1, &clsid));
    EXPECT_EQ(kNoPersist, clsid);
    EXPECT_FALSE(GetMidiFilterClsid(2, &clsid));
    RegDeleteTree(HKEY_LOCAL_MACHINE, pszFilters);
    EXPECT_EQ(0, GetMidiFilterCount());
}

}   // namespace
