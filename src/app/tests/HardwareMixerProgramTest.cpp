// The program as main() installs it, with a hardware mixer (the tests' simulated one) on the
// MIDI port pair configured for the MIDI hardware-mixer system: the engine's start lists the
// system under "Qarvex"; with the song open the system is created through the class registry,
// as the hardware console creates it, binds to the mixer, and a value set through it reaches
// the mixer as the protocol's set and as a controller.
#include <gtest/gtest.h>

#include "app/tests/InProcessProgram.h"
#include "engine/QrvxMidiSystem.h"
#include "engine/QrvxSystems.h"
#include "platform/base/Com.h"
#include "engine/tests/SimulatedMixer.h"
#include "platform/base/Guid.h"
#include "platform/base/Profile.h"
#include "platform/base/Registry.h"
#include "platform/hwmixer/QrvxInterfaces.h"
#include "platform/seqdriver/ISeqCore.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/testing/SourceFolder.h"

namespace {

using namespace QrvxProtocol;

TEST(HardwareMixerProgram, TheMidiSystemIsListedAtStartAndDrivesTheMixerOnItsPorts)
{
    WritePrivateProfileString("MIDI Output Devices", "0", "Virtual MIDI Out 1", "VMRSEQ.INI");
    WritePrivateProfileString("MIDI Input Devices", "0", "Virtual MIDI In 1", "VMRSEQ.INI");
    SetQrvxMidiSystemPorts("Virtual MIDI Out 1", "Virtual MIDI In 1");
    CDescription description;
    CStrip channel;
    channel.strName = "Vox";
    channel.fVolumeMax = 1;
    description.channels = {channel};
    CSimulatedMixer mixer(static_cast<CSeqCore*>(SeqCoreGetObject())->GetVirtual(), 0, 0, description);

    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    HKEY hKey = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CLASSES_ROOT, ("Qarvex\\" + GuidToString(CLSID_QrvxMidiSystem)).c_str(),
                                          0, KEY_READ, &hKey));
    RegCloseKey(hKey);
    // At the engine's start no project was open, so the engine heard no mixer yet.
    EXPECT_EQ(0, GetQrvxSystems().GetCount());
    EXPECT_EQ(0, mixer.CountReceived(kIdentityRequest));

    IQrvxSystem* pSystem = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QrvxMidiSystem, nullptr, CLSCTX_INPROC_SERVER, IID_IQrvxSystem,
                                     reinterpret_cast<void**>(&pSystem)));
    EXPECT_EQ(1, mixer.CountReceived(kIdentityRequest));
    IEnumQrvxChannels* pChannels = nullptr;
    ASSERT_EQ(S_OK, pSystem->EnumChannels(&pChannels));
    IQrvxChannel* pChannel = nullptr;
    ASSERT_EQ(S_OK, pChannels->Next(1, &pChannel, nullptr));
    mixer.ClearReceived();    // what the ports sent when they opened (local control off)
    EXPECT_EQ(S_OK, pChannel->SetVolume(0.5f));
    mixer.WaitIdle();
    EXPECT_EQ(0.5f, mixer.GetDescription().channels[0].fVolume);
    EXPECT_EQ((std::vector<std::vector<BYTE>>{{0xB0, 7, 64}}), mixer.ReceivedShort());
    pChannel->Release();
    pChannels->Release();
    pSystem->Release();
    EXPECT_EQ(0, program.Close());
}

}   // namespace
