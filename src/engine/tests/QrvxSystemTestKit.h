#pragma once
// Test support: the MIDI hardware-mixer system on the engine's ports, bound to a simulated mixer
// on the virtual driver's first output and input, with the engine's own input thread running.
// A test derives and gives the mixer's description.
#include <memory>
#include <string>

#include "engine/QrvxMidiSystem.h"
#include "engine/tests/DriverInputTest.h"
#include "engine/tests/SimulatedMixer.h"
#include "platform/base/Com.h"
#include "platform/base/TaskMem.h"
#include "platform/hwmixer/QrvxInterfaces.h"

// Releases a reference when the test is done with it.
template <class T>
struct CReleaser
{
    void operator()(T* p) const
    {
        if (p)
            p->Release();
    }
};
template <class T>
using ComPtr = std::unique_ptr<T, CReleaser<T>>;

// A name handed out in task memory, as text; the memory is freed.
inline std::string Utf8(LPWSTR psz)
{
    std::string str;
    for (LPWSTR p = psz; p && *p; ++p)
        str.push_back(static_cast<char>(*p));
    CoTaskMemFree(psz);
    return str;
}

class CQrvxSystemTest : public DriverInputTest
{
protected:
    void SetUp() override
    {
        DriverInputTest::SetUp();
        SetQrvxMidiSystemPorts(CVirtualPortWorld::OutName(0).c_str(), CVirtualPortWorld::InName(0).c_str());
        ASSERT_EQ(S_OK, RegisterQrvxMidiSystemClass());
        m_pMixer = std::make_unique<CSimulatedMixer>(Core().GetVirtual(), 0, 0, MixerDescription());
    }
    void TearDown() override
    {
        m_pMixer.reset();
        RevokeQrvxMidiSystemClass();
        DriverInputTest::TearDown();
    }

    HRESULT Create(IQrvxSystem** ppSystem)
    {
        return CoCreateInstance(CLSID_QrvxMidiSystem, nullptr, CLSCTX_INPROC_SERVER, IID_IQrvxSystem,
                                reinterpret_cast<void**>(ppSystem));
    }
    ComPtr<IQrvxSystem> CreateSystem()
    {
        IQrvxSystem* p = nullptr;
        EXPECT_EQ(S_OK, Create(&p));
        return ComPtr<IQrvxSystem>(p);
    }
    static ComPtr<IQrvxChannel> Channel(IQrvxSystem* pSystem, int n)
    {
        IEnumQrvxChannels* pEnum = nullptr;
        EXPECT_EQ(S_OK, pSystem->EnumChannels(&pEnum));
        pEnum->Skip(static_cast<ULONG>(n));
        IQrvxChannel* pChannel = nullptr;
        pEnum->Next(1, &pChannel, nullptr);
        pEnum->Release();
        return ComPtr<IQrvxChannel>(pChannel);
    }
    // The mixer's own messages reach the system through the engine's input thread.
    void MixerChanges(const QrvxProtocol::CAddress& address, float fValue)
    {
        m_pMixer->ChangeByItself(address, fValue);
        Settle();
    }

    // The mixer the test plays against.
    virtual QrvxProtocol::CDescription MixerDescription() const = 0;

    std::unique_ptr<CSimulatedMixer> m_pMixer;
};

