// Effect chains make their effects by class id through the class registry and hand back the
// records they were given.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audioengine/AudConfig.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/base/Com.h"

namespace {

constexpr CLSID kRegistered = {0x1B2C3D4E, 0x0001, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kUnregistered = {0x1B2C3D4E, 0x0002, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};

class CPlainEffect final : public CUnknownImpl<IUnknown>
{
};

CFxInfo Record(const CLSID& clsid, const char* pszName, DWORD dwValue)
{
    CFxInfo info;
    info.dwVersion = 2;
    info.clsid = clsid;
    std::strncpy(info.szName, pszName, sizeof(info.szName) - 1);
    info.dwFlag1 = dwValue;
    info.dwFlag2 = dwValue + 1;
    info.bBypassed = 1;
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
    ASSERT_EQ(S_OK, chain.Insert(0, &first));
    const CFxInfo unknown = Record(kUnregistered, "absent", 1);
    EXPECT_EQ(E_FAIL, chain.Insert(1, &unknown));
    EXPECT_EQ(E_FAIL, chain.Insert(3, &first));
    ASSERT_EQ(2, chain.GetCount());

    for (int i = 0; i < 2; ++i) {
        const CFxInfo& expected = i == 0 ? first : second;
        CFxInfo info;
        ASSERT_TRUE(chain.GetInfo(i, &info));
        EXPECT_EQ(0, std::memcmp(&expected, &info, sizeof(info)));
        IUnknown* pEffect = nullptr;
        ASSERT_TRUE(chain.GetUnknown(i, &pEffect));
        EXPECT_EQ(1u, pEffect->Release());   // the chain keeps its own reference
    }
    CFxInfo info = first;
    EXPECT_FALSE(chain.GetInfo(2, &info));
    EXPECT_EQ(GUID_NULL, info.clsid);
}

TEST(FxFactory, MakesLoopsWithAnOutputBusAndMasters)
{
    IFxFactory* pFactory = nullptr;
    ASSERT_TRUE(AudGetFxFactory(&pFactory));
    IFxLoop* pLoop = nullptr;
    ASSERT_EQ(S_OK, pFactory->CreateFxLoop(&pLoop));
    EXPECT_EQ(IFxLoop::kHasOutputBus | IFxLoop::kHasChain, pLoop->GetFlags());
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
    CFxInfo info = Record(kRegistered, "x", 1);
    EXPECT_FALSE(pFactory->GetFxInfo(0, &info));
    EXPECT_EQ(GUID_NULL, info.clsid) << "cleared";
    pFactory->Release();
}
