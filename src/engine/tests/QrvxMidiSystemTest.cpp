// The MIDI hardware-mixer system against the simulated mixer on the virtual driver's ports,
// through the engine's own ports and input thread: binding, reads from the system's copy, writes
// answered, refused or left unanswered, the mixer's own changes, the saved values, the reset,
// one mixer for every object of the class, and the class list an engine start writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/QrvxClassList.h"
#include "engine/QrvxMidiSystem.h"
#include "engine/QrvxMixerLink.h"
#include "engine/tests/QrvxSystemTestKit.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/Persist.h"
#include "platform/base/Registry.h"
#include "platform/base/Stream.h"
#include "platform/base/TaskMem.h"
#include "platform/hwmixer/QrvxInterfaces.h"
#include "platform/hwmixer/QrvxMixerState.h"

namespace {

using namespace QrvxProtocol;

// Several tests compare against these numbers directly: the start volume 0.8 must return after a
// reset, and the clock's 44100 is read back as the sample rate. A value changed here has to be
// changed in those tests too.
CDescription ThreeChannelMixer()
{
    CDescription d;
    d.groups = {"Analog 1", "Analog 2"};
    for (int i = 0; i < 3; ++i) {
        CStrip channel;
        channel.strName = "Ch " + std::to_string(i + 1);
        // The ids differ only in their first field, 0x1000 to 0x1002, so an id read from the wrong
        // channel does not compare equal.
        channel.id = {0x1000u + static_cast<DWORD>(i), 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        channel.fVolumeMin = 0;
        channel.fVolumeMax = 1;
        channel.fVolume = 0.8f;
        channel.nMeterChannels = 1;
        // The flag is added to the features a strip has by default; the bus below replaces the
        // whole set instead.
        channel.nFeatures |= kHasSourceSelect;
        channel.sources = {0, 1};
        channel.nSource = 0;
        channel.sends = {{0, 0.1f, 2, 1, 0, 0, 1}};
        d.channels.push_back(channel);
    }
    CStrip bus;
    bus.strName = "Main";
    bus.nChannels = 2;
    bus.nMeterChannels = 2;
    // A plain assignment drops the default features. The bus thus has no phase switch, which is
    // why GetPhase has to fail on it in the description test.
    bus.nFeatures = kHasMute | kHasBalance | kHasInserts;
    d.buses = {bus};
    d.clocks = {{"Internal", 1, true, 0.9f, 1.1f, 1, 44100}};
    d.outputs = {{"Out 1/2", 2, {0, 1}, 0}};
    return d;
}

class QrvxMidiSystemTest : public CQrvxSystemTest
{
protected:
    // SetUp calls this while it builds the simulated mixer, so each test starts from a fresh
    // description and no change carries over.
    CDescription MixerDescription() const override { return ThreeChannelMixer(); }
};

TEST_F(QrvxMidiSystemTest, AMixerThatDoesNotAnswerFailsCreationAfterTheTimeout)
{
    // The answer is set before the first creation because binding starts with the identity
    // request, and silence there is what runs into the timeout.
    m_pMixer->SetAnswer(kIdentityRequest, CSimulatedMixer::kSilent);
    IQrvxSystem* pSystem = nullptr;
    EXPECT_EQ(kQrvxNoAnswer, Create(&pSystem));
    EXPECT_EQ(nullptr, pSystem);
    // Nothing of the failed binding stays: the next creation binds afresh.
    m_pMixer->SetAnswer(kIdentityRequest, CSimulatedMixer::kAnswer);
    ComPtr<IQrvxSystem> pBound = CreateSystem();
    ASSERT_TRUE(pBound);
    // One request comes from the failed creation and one from the second. Had the failed binding
    // been kept, the second creation would not have asked again.
    EXPECT_EQ(2, m_pMixer->CountReceived(kIdentityRequest));
}

TEST_F(QrvxMidiSystemTest, MissingPortsFailCreation)
{
    // Only the output name is wrong; the input exists. One missing port is enough to fail, and the
    // mixer must not have seen any request.
    SetQrvxMidiSystemPorts("No Such Out", CVirtualPortWorld::InName(0).c_str());
    IQrvxSystem* pSystem = nullptr;
    EXPECT_EQ(kQrvxNoPort, Create(&pSystem));
    EXPECT_EQ(0, m_pMixer->CountReceived(kIdentityRequest));
}

TEST_F(QrvxMidiSystemTest, TheDescriptionReadsBack)
{
    ComPtr<IQrvxSystem> pSystem = CreateSystem();
    ASSERT_TRUE(pSystem);
    int nChannels = 0, nBuses = 0;
    ASSERT_EQ(S_OK, pSystem->GetChannelCount(&nChannels));
    ASSERT_EQ(S_OK, pSystem->GetBusCount(&nBuses));
    EXPECT_EQ(3, nChannels);
    EXPECT_EQ(1, nBuses);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ComPtr<IQrvxChannel> pChannel = Channel(pSystem.get(), i);
        ASSERT_TRUE(pChannel);
        IQrvxNamed* pNamed = nullptr;
        ASSERT_EQ(S_OK, pChannel->QueryInterface(IID_IQrvxNamed, reinterpret_cast<void**>(&pNamed)));
        LPWSTR pszName = nullptr;
        ASSERT_EQ(S_OK, pNamed->GetName(&pszName));
        // Utf8 frees the task memory that GetName handed out, so pszName must not be used after
        // this line.
        EXPECT_EQ("Ch " + std::to_string(i + 1), Utf8(pszName));
        GUID id = {};
        ASSERT_EQ(S_OK, pNamed->GetId(&id));
        // The expected id comes from a newly built description and not from the mixer, so both
        // sides cannot share the same mistake.
        EXPECT_EQ(ThreeChannelMixer().channels[static_cast<std::size_t>(i)].id, id);
        pNamed->Release();
    }
    IEnumQrvxBuses* pBuses = nullptr;
    ASSERT_EQ(S_OK, pSystem->EnumBuses(&pBuses));
    IQrvxBus* pBus = nullptr;
    ASSERT_EQ(S_OK, pBuses->Next(1, &pBus, nullptr));
    IQrvxBus* pNone = nullptr;
    // The mixer has one bus, so the second Next finds nothing and reports S_FALSE. The fetched
    // count may be null because just one element is asked for.
    EXPECT_EQ(S_FALSE, pBuses->Next(1, &pNone, nullptr));
    int nBusChannels = 0;
    EXPECT_EQ(S_OK, pBus->GetChannelCount(&nBusChannels));
    EXPECT_EQ(2, nBusChannels);
    EXPECT_TRUE(AnswersInterface(pBus, IID_IQrvxBalance));
    int nPhase = 0;
    EXPECT_TRUE(FAILED(pBus->GetPhase(&nPhase)));   // this bus has no phase switch
    pBus->Release();
    pBuses->Release();
    DWORD dwRate = 0;
    EXPECT_EQ(S_OK, pSystem->GetSampleRate(&dwRate));
    EXPECT_EQ(44100u, dwRate);
}

TEST_F(QrvxMidiSystemTest, AVolumeGoesOutAsASetAndAsControllerSeven)
{
    ComPtr<IQrvxSystem> pSystem = CreateSystem();
    ComPtr<IQrvxChannel> pChannel = Channel(pSystem.get(), 2);
    // Creating the system already exchanged messages with the mixer. They are dropped here so that
    // the single set is the only message counted below.
    m_pMixer->ClearReceived();
    ASSERT_EQ(S_OK, pChannel->SetVolume(0.5f));
    m_pMixer->WaitIdle();
    const std::vector<CMessage> received = m_pMixer->Received();
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(kSet, received[0].nCommand);
    EXPECT_EQ((CAddress{kTargetChannel, 2, 0, 0, kParamVolume}), received[0].address);
    EXPECT_EQ(0.5f, received[0].fValue);
    // 0xB2 is a control change on the third MIDI channel, matching channel index 2. Half of the
    // 0..1 volume range is 63.5 of 127, which goes out as 64.
    EXPECT_EQ((std::vector<std::vector<BYTE>>{{0xB2, 7, 64}}), m_pMixer->ReceivedShort());
    float fVolume = 0;
    EXPECT_EQ(S_OK, pChannel->GetVolume(&fVolume));
    EXPECT_EQ(0.5f, fVolume);
    // The new volume is checked in three places: the message sent, the system's copy through
    // GetVolume, and the mixer's own state. The value 0.5 is exact in a float, so plain equality
    // works.
    EXPECT_EQ(0.5f, m_pMixer->GetDescription().channels[2].fVolume);
}

TEST_F(QrvxMidiSystemTest, ARefusedOrUnansweredSetChangesNothing)
{
    ComPtr<IQrvxSystem> pSystem = CreateSystem();
    ComPtr<IQrvxChannel> pChannel = Channel(pSystem.get(), 0);
    // The two failures must stay distinguishable: a refusal gives the general failure code,
    // silence gives kQrvxNoAnswer.
    const struct { const char* szName; CSimulatedMixer::EAnswer answer; HRESULT hrExpected; } cases[] = {
        {"refused", CSimulatedMixer::kRefuse, static_cast<HRESULT>(0x80004005)},
        {"unanswered", CSimulatedMixer::kSilent, kQrvxNoAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        m_pMixer->SetAnswer(kSet, c.answer);
        m_pMixer->ClearReceived();
        EXPECT_EQ(c.hrExpected, pChannel->SetPan(0.25f));
        m_pMixer->WaitIdle();
        // Preset to a value other than the expected 0, so a GetPan that writes nothing is noticed.
        // The pan must still be 0 in the second round, which also shows that the first left no
        // trace.
        float fPan = 1;
        EXPECT_EQ(S_OK, pChannel->GetPan(&fPan));
        EXPECT_EQ(0.0f, fPan);
        EXPECT_TRUE(m_pMixer->ReceivedShort().empty());   // no controller for a failed set
    }
}

TEST_F(QrvxMidiSystemTest, AChangeTheMixerMakesByItselfIsReadBack)
{
    ComPtr<IQrvxSystem> pSystem = CreateSystem();
    IEnumQrvxClockSources* pClocks = nullptr;
    ASSERT_EQ(S_OK, pSystem->EnumClockSources(&pClocks));
    IQrvxClockSource* pClock = nullptr;
    ASSERT_EQ(S_OK, pClocks->Next(1, &pClock, nullptr));
    // The clock object was fetched before this change, so GetActive has to look at the current
    // state and not at a value taken when the object was made. MixerChanges settles before it
    // returns, so the read below does not race the input thread.
    MixerChanges({kTargetClock, 0, 0, 0, kParamClockActive}, 0);
    int nActive = 1;
    EXPECT_EQ(S_OK, pClock->GetActive(&nActive));
    EXPECT_EQ(0, nActive);
    ComPtr<IQrvxChannel> pChannel = Channel(pSystem.get(), 1);
    MixerChanges({kTargetChannel, 1, 0, 0, kParamMute}, 1);
    int nMute = 0;
    EXPECT_EQ(S_OK, pChannel->GetMute(&nMute));
    EXPECT_EQ(1, nMute);
    pClock->Release();
    pClocks->Release();
}

TEST_F(QrvxMidiSystemTest, SavedValuesLoadBackAndClearTheDirtyFlag)
{
    ComPtr<IQrvxSystem> pSystem = CreateSystem();
    IPersistStream* pPersist = nullptr;
    ASSERT_EQ(S_OK, pSystem->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist)));
    // IsDirty answers S_OK for changed and S_FALSE for unchanged. Both are success codes, so the
    // exact value has to be compared.
    EXPECT_EQ(S_FALSE, pPersist->IsDirty());
    ComPtr<IQrvxChannel> pChannel = Channel(pSystem.get(), 0);
    ASSERT_EQ(S_OK, pChannel->SetVolume(0.3f));
    ASSERT_EQ(S_OK, pChannel->SetMute(1));
    EXPECT_EQ(S_OK, pPersist->IsDirty());
    // Taken before the save as the reference for the comparison at the end, while the system is
    // still dirty.
    const CDescription saved = m_pMixer->GetDescription();

    IStream* pStream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &pStream));
    // TRUE asks Save to clear the dirty flag as well, which the next line checks.
    ASSERT_EQ(S_OK, pPersist->Save(pStream, TRUE));
    EXPECT_EQ(S_FALSE, pPersist->IsDirty());

    // Three values move away from the saved ones, two set through the interface and one changed by
    // the mixer itself. Load has to bring back both kinds.
    ASSERT_EQ(S_OK, pChannel->SetVolume(0.9f));
    ASSERT_EQ(S_OK, pChannel->SetMute(0));
    MixerChanges({kTargetChannel, 2, 0, 0, kParamPan}, -0.5f);
    LARGE_INTEGER zero = {};
    // Save leaves the stream position behind the written data, so Load would find nothing without
    // going back to the start.
    pStream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(S_OK, pPersist->Load(pStream));
    EXPECT_EQ(S_FALSE, pPersist->IsDirty());
    CDescription restored = m_pMixer->GetDescription();
    EXPECT_EQ(ValuesOf(saved).size(), ValuesOf(restored).size());
    for (const auto& [address, fValue] : ValuesOf(saved)) {
        // The reference was taken while dirty and Load leaves the system clean, so this one value
        // is expected to differ.
        if (address.nParam == kParamDirty)
            continue;
        float fNow = 0;
        ASSERT_TRUE(ValueAt(restored, address, &fNow));
        EXPECT_EQ(fValue, fNow) << int(address.nTarget) << "/" << address.nIndex << "/" << int(address.nParam);
    }
    pStream->Release();
    pPersist->Release();
}

// The reset has to reach the mixer as exactly one message, and the system's copy has to follow:
// the volume goes from 0.1 back to the described 0.8. A reset the mixer refuses must come back as
// a failure.
TEST_F(QrvxMidiSystemTest, InitNewResetsTheMixer)
{
    ComPtr<IQrvxSystem> pSystem = CreateSystem();
    ComPtr<IQrvxChannel> pChannel = Channel(pSystem.get(), 0);
    ASSERT_EQ(S_OK, pChannel->SetVolume(0.1f));
    IPersistStreamInit* pInit = nullptr;
    ASSERT_EQ(S_OK, pSystem->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&pInit)));
    EXPECT_EQ(S_OK, pInit->InitNew());
    EXPECT_EQ(1, m_pMixer->CountReceived(kReset));
    float fVolume = 0;
    EXPECT_EQ(S_OK, pChannel->GetVolume(&fVolume));
    EXPECT_EQ(0.8f, fVolume);
    m_pMixer->SetAnswer(kReset, CSimulatedMixer::kRefuse);
    EXPECT_TRUE(FAILED(pInit->InitNew()));
    pInit->Release();
}

TEST_F(QrvxMidiSystemTest, TwoObjectsOfTheClassSeeOneMixer)
{
    ComPtr<IQrvxSystem> pFirst = CreateSystem();
    ComPtr<IQrvxSystem> pSecond = CreateSystem();
    // The second object joins the existing binding, so the mixer is asked for its identity just
    // once.
    EXPECT_EQ(1, m_pMixer->CountReceived(kIdentityRequest));
    // The channel object is a temporary released at the end of this statement. The value must
    // therefore live in the shared mixer state, where the second object finds it.
    ASSERT_EQ(S_OK, Channel(pFirst.get(), 1)->SetAttenuator(1.5f));
    float fGain = 0;
    EXPECT_EQ(S_OK, Channel(pSecond.get(), 1)->GetAttenuator(&fGain));
    EXPECT_EQ(1.5f, fGain);
}

TEST_F(QrvxMidiSystemTest, LevelReportsReachTheMeterSource)
{
    ComPtr<IQrvxSystem> pSystem = CreateSystem();
    ComPtr<IQrvxChannel> pChannel = Channel(pSystem.get(), 0);
    float fLevel = 0;
    EXPECT_TRUE(FAILED(pChannel->ReadLevels(1, &fLevel, nullptr)));
    EXPECT_FALSE(m_pMixer->ReportLevels({kTargetChannel, 0, 0, 0, 0}, {0.5f}));   // metering is off
    // This turns metering on at the mixer too, which is why the same report that was rejected
    // above is now sent.
    ASSERT_EQ(S_OK, pChannel->SetMetering(TRUE));
    ASSERT_TRUE(m_pMixer->ReportLevels({kTargetChannel, 0, 0, 0, 0}, {0.5f}));
    Settle();
    int nRead = 0;
    // Four levels are requested but the channel has one meter channel, so one is read. With more
    // meter channels in the description, fLevel would have to become an array.
    EXPECT_EQ(S_OK, pChannel->ReadLevels(4, &fLevel, &nRead));
    EXPECT_EQ(1, nRead);
    EXPECT_EQ(0.5f, fLevel);
}

// The class list an engine start writes: each MIDI system while its ports exist, nothing else.
TEST_F(QrvxMidiSystemTest, AStartListsTheMidiSystemsWhileTheirPortsExist)
{
    const std::string strEntry = "Qarvex\\" + GuidToString(CLSID_QrvxMidiSystem);
    HKEY hForeign = nullptr;
    // A foreign entry is planted first, so the test can show that installing the list removes what
    // does not belong to it.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CLASSES_ROOT, "Qarvex\\{00000000-1111-2222-3333-444444444444}", 0,
                                            nullptr, 0, KEY_WRITE, nullptr, &hForeign, nullptr));
    RegCloseKey(hForeign);
    InstallQrvxClassList();
    HKEY hKey = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CLASSES_ROOT, strEntry.c_str(), 0, KEY_READ, &hKey));
    RegCloseKey(hKey);
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CLASSES_ROOT, "Qarvex\\{00000000-1111-2222-3333-444444444444}", 0,
                                          KEY_READ, &hKey));
    CString strName;
    EXPECT_TRUE(GetQrvxClassTypeName(CLSID_QrvxMidiSystem, strName));
    EXPECT_EQ(CString(kQrvxMidiSystemTypeName), strName);

    // The engine start creates it through the class registry.
    ASSERT_EQ(0, CreateQrvxSystems());
    EXPECT_EQ(1, GetQrvxSystems().GetCount());
    // The created systems are released before the ports change, so the later count of 0 starts
    // from an empty list.
    ReleaseQrvxSystems();

    // A second class given ports is a second system, with its own class id and name.
    SetQrvxMidiSystemPorts(CVirtualPortWorld::OutName(0).c_str(), CVirtualPortWorld::InName(0).c_str(), 1);
    InstallQrvxClassList();
    EXPECT_EQ(2, CountQarvexSystems());
    EXPECT_TRUE(GetQrvxClassTypeName(QrvxMidiSystemClsid(1), strName));
    EXPECT_EQ(CString("MIDI Hardware Mixer 2"), strName);
    IPersistStream* pSecond = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(QrvxMidiSystemClsid(1), nullptr, CLSCTX_INPROC_SERVER, IID_IPersistStream,
                                     reinterpret_cast<void**>(&pSecond)));
    CLSID clsid{};
    EXPECT_EQ(S_OK, pSecond->GetClassID(&clsid));
    EXPECT_EQ(QrvxMidiSystemClsid(1), clsid);
    // Without this check, the comparison above would also pass if both indexes gave the same class
    // id.
    EXPECT_NE(CLSID_QrvxMidiSystem, clsid);
    pSecond->Release();
    SetQrvxMidiSystemPorts("", "", 1);

    // Neither name matches a port. The entry written earlier must disappear at the next install,
    // and creation then succeeds with no systems.
    SetQrvxMidiSystemPorts("Gone", "Gone too");
    InstallQrvxClassList();
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CLASSES_ROOT, strEntry.c_str(), 0, KEY_READ, &hKey));
    ASSERT_EQ(0, CreateQrvxSystems());
    EXPECT_EQ(0, GetQrvxSystems().GetCount());
    // The class list is global state, so it is unset here to keep it from reaching later tests.
    SetQrvxClassList(nullptr);
}

}   // namespace
