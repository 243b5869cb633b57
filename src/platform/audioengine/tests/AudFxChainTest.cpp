// Effect chains make their effects by class id through the class registry and hand back the
// records they were given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/base/Com.h"

namespace {

constexpr CLSID kRegistered = {0x1B2C3D4E, 0x0001, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
// Differs from kRegistered in its second field alone, and no class object is registered for it, so
// making an effect from it has to fail.
constexpr CLSID kUnregistered = {0x1B2C3D4E, 0x0002, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};

class CPlainEffect final : public CUnknownImpl<IUnknown>
{
};

// Fills the fields with values that can be told apart, such as 7 and 8 in the two flags for
// dwValue 7, so a swapped or dropped field shows up in a comparison. Records start bypassed, which
// the bypass test relies on.
CFxInfo Record(const CLSID& clsid, const char* pszName, DWORD dwValue)
{
    CFxInfo info;
    info.dwVersion = 2;
    info.clsid = clsid;
    std::strncpy(info.szName, pszName, sizeof(info.szName) - 1);
    info.dwFlag1 = dwValue;
    info.dwFlag2 = dwValue + 1;
    info.bBypassed = 1;
    // An id without a registered class: inserting still succeeds, because the effect is made from
    // clsid and not from this field.
    info.instanceId = kUnregistered;
    return info;
}

class FxChain : public testing::Test
{
protected:
    FxChain()
    {
        auto* pFactory = new CClassFactory<CPlainEffect>();
        CoRegisterClassObject(kRegistered, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                              &m_dwCookie);
        // Drops the creator's reference; the registration holds its own until the destructor
        // revokes it by the cookie.
        pFactory->Release();
    }
    ~FxChain() override { CoRevokeClassObject(m_dwCookie); }

    DWORD m_dwCookie = 0;
};

}   // namespace

TEST_F(FxChain, InsertsRegisteredClassesAndKeepsTheirRecords)
{
    CAudFxChain chain;
    const CFxInfo first = Record(kRegistered, "first", 7);
    const CFxInfo second = Record(kRegistered, "second", 40);
    ASSERT_EQ(S_OK, chain.Insert(0, &second));
    // Inserting at 0 again pushes the earlier effect to index 1, so the chain reads first, second.
    ASSERT_EQ(S_OK, chain.Insert(0, &first));
    const CFxInfo unknown = Record(kUnregistered, "absent", 1);
    // Position 1 is valid and only the class is missing; the next call has a known class but
    // position 3 in a chain of two. The count of 2 afterwards shows that neither left an entry
    // behind.
    EXPECT_EQ(E_FAIL, chain.Insert(1, &unknown));
    EXPECT_EQ(E_FAIL, chain.Insert(3, &first));
    ASSERT_EQ(2, chain.GetCount());

    for (int i = 0; i < 2; ++i) {
        const CFxInfo& expected = i == 0 ? first : second;
        CFxInfo info;
        ASSERT_TRUE(chain.GetInfo(i, &info));
        // Compares the whole record byte by byte, including the part of szName behind the
        // terminator.
        EXPECT_EQ(0, std::memcmp(&expected, &info, sizeof(info)));
        IUnknown* pEffect = nullptr;
        ASSERT_TRUE(chain.GetUnknown(i, &pEffect));
        EXPECT_EQ(1u, pEffect->Release());   // the chain keeps its own reference
    }
    // Starts from a filled record, so the null class id below proves that the failed call cleared
    // it.
    CFxInfo info = first;
    EXPECT_FALSE(chain.GetInfo(2, &info));
    EXPECT_EQ(GUID_NULL, info.clsid);
}

// The names of the effects of a chain, in order.
static std::string ChainNames(IFxChain& chain)
{
    std::string names;
    for (int i = 0; i < chain.GetCount(); ++i) {
        CFxInfo info;
        chain.GetInfo(i, &info);
        names += std::string(info.szName) + (i + 1 < chain.GetCount() ? " " : "");
    }
    return names;
}

TEST_F(FxChain, MovesRemovesAndBypassesEffects)
{
    struct CMoveCase
    {
        const char* szName;
        int nFrom;
        bool bOther;
        // Position in the receiving chain, which may equal its count: moving a from 0 to 3 in "a b
        // c" gives "b c a". For the other chain, holding only x, 1 is the end and 2 is refused,
        // leaving both chains as they were.
        int nTo;
        BOOL bMoved;
        const char* szHere;
        const char* szOther;
    };
    const CMoveCase kCases[] = {
        {"last to first", 2, false, 0, TRUE, "c a b", "x"},
        {"first past the last", 0, false, 3, TRUE, "b c a", "x"},
        {"onto its own place", 1, false, 1, TRUE, "a b c", "x"},
        {"to another chain's end", 1, true, 1, TRUE, "a c", "x b"},
        {"to another chain's start", 0, true, 0, TRUE, "b c", "a x"},
        {"from past the end", 3, false, 0, FALSE, "a b c", "x"},
        {"to past the other's end", 0, true, 2, FALSE, "a b c", "x"},
    };
    for (const CMoveCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Both chains are built anew for each case, so no move affects the next one.
        CAudFxChain chain;
        CAudFxChain other;
        for (const char* pszName : {"a", "b", "c"}) {
            const CFxInfo info = Record(kRegistered, pszName, 0);
            chain.Insert(chain.GetCount(), &info);
        }
        const CFxInfo x = Record(kRegistered, "x", 0);
        other.Insert(0, &x);
        EXPECT_EQ(c.bMoved, chain.Move(c.nFrom, c.bOther ? static_cast<IFxChain*>(&other) : &chain, c.nTo));
        EXPECT_EQ(c.szHere, ChainNames(chain));
        EXPECT_EQ(c.szOther, ChainNames(other));
    }
    CAudFxChain chain;
    const CFxInfo info = Record(kRegistered, "a", 0);
    chain.Insert(0, &info);
    // The bypass state comes from the inserted record, where Record sets it to 1.
    EXPECT_TRUE(chain.IsBypassed(0));
    chain.SetBypassed(0, FALSE);
    EXPECT_FALSE(chain.IsBypassed(0));
    // Index 1 is past the end of this one-effect chain: the query answers false and Remove refuses
    // it.
    EXPECT_FALSE(chain.IsBypassed(1));
    EXPECT_FALSE(chain.Remove(1));
    EXPECT_TRUE(chain.Remove(0));
    EXPECT_EQ(0, chain.GetCount());
}

TEST(FxFactory, MakesLoopsWithAnOutputBusAndMasters)
{
    IFxFactory* pFactory = nullptr;
    ASSERT_TRUE(AudGetFxFactory(&pFactory));
    IFxLoop* pLoop = nullptr;
    ASSERT_EQ(S_OK, pFactory->CreateFxLoop(&pLoop));
    EXPECT_EQ(IFxLoop::kHasSend | IFxLoop::kHasOutputBus | IFxLoop::kHasChain, pLoop->GetFlags());
    // The chain is reached through its loop and not released here, so it is used only while pLoop
    // is held.
    EXPECT_EQ(0, pLoop->GetChain()->GetCount());
    pLoop->Release();
    IFxMaster* pMaster = nullptr;
    ASSERT_EQ(S_OK, pFactory->CreateFxMaster(&pMaster));
    EXPECT_EQ(0, pMaster->GetChain()->GetCount());
    pMaster->Release();
    pFactory->Release();
}

// Envelopes on a loop's send belong to the loop alone; those on its return follow the bus it
// returns to, bus 0 while it names none.
TEST(FxLoop, AnswersTheValuesOfItsSendAndReturnParameters)
{
    // nReturn is the value expected once bus 3 is set; 0 also marks the loop without
    // kHasOutputBus, whose answer must stay 0 when the bus changes to 5.
    const struct { const char* szName; DWORD dwFlags; int nReturn; } kCases[] = {
        {"with an output bus", IFxLoop::kHasOutputBus | IFxLoop::kHasChain, 3},
        {"without one", IFxLoop::kHasChain, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szName);
        IFxLoop* pLoop = new CAudFxLoop(c.dwFlags);
        pLoop->SetOutputBus(3);
        EXPECT_EQ(-1, pLoop->GetSendParamValue());
        EXPECT_EQ(c.nReturn, pLoop->GetReturnParamValue());
        pLoop->SetOutputBus(5);
        EXPECT_EQ(c.nReturn == 0 ? 0 : 5, pLoop->GetReturnParamValue()) << "follows the bus";
        pLoop->Release();
    }
}

// The factory reports the configuration's aux buses; it offers no effects of its own.
TEST(FxFactory, ReportsTheAuxBusesAndNoEffectsOfItsOwn)
{
    IFxFactory* pFactory = nullptr;
    ASSERT_TRUE(AudGetFxFactory(&pFactory));
    EXPECT_EQ(AudGetBusCounts().nAuxBuses, pFactory->GetAuxBusCount());
    EXPECT_EQ(0, pFactory->GetFxCount());
    // Filled beforehand, so that a null class id can only come from the failed GetFxInfo call.
    CFxInfo info = Record(kRegistered, "x", 1);
    EXPECT_FALSE(pFactory->GetFxInfo(0, &info));
    EXPECT_EQ(GUID_NULL, info.clsid) << "cleared";
    pFactory->Release();
}
