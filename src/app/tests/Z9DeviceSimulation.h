#pragma once
// The Halbrek Z-9 simulated for in-process program tests: its MIDI ports on the virtual driver
// (the second output and input, with the device's ids), an audio device whose inputs carry the
// device's name, the component's control file, and a project whose buses are the device's.
// The stand-in control component (automation/tests/Z9FakeController.h) is the test's own.
// Made before the program starts; gone after it closed.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "app/tests/ProgramSongFiles.h"
#include "engine/EngineThreads.h"
#include "engine/tests/MidiPortFixture.h"
#include "foundation/ProgramIni.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/tests/DescribedAudioDevice.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"

class CZ9DeviceSimulation
{
public:
    static constexpr int kDeviceOutput = 1;
    static constexpr int kDeviceInput = 1;
    // The project's buses 2 and 3 as ports.
    static constexpr int kMasterBusPort = -2;
    static constexpr int kEffectsBusPort = -3;

    CZ9DeviceSimulation()
    {
        CSeqCoreOptions options = SteppedVirtualDriverOptions(2, 2);
        options.virtualOutputIds = {{}, {24, 102}};
        options.virtualInputIds = {{}, {24, 104}};
        s_pCore = std::make_unique<CSeqCore>(options);
        SetEngineSeqCoreSource([]() -> ISeqCore* { return s_pCore.get(); });
        // The device is found by the ids its ports report.
        SetMidiDriver(CVirtualPortWorld::DriverFor(s_pCore.get()));
        CAudDeviceInfo info;
        info.strInputName = "Z-9 In";
        info.nInputs = 4;
        info.nOutputs = 2;
        CAudStreamer::Get().SetDevice(std::make_unique<CDescribedAudioDevice>(std::move(info)));
        const std::string strControlFile = GetConfigFolder() + "/Z9Effect.ctl";
        std::ofstream(strControlFile) << "control";
        WritePrivateProfileString(kProgramIniSection, "Z9ScriptPath", strControlFile.c_str(), kProgramIniFile);
    }
    ~CZ9DeviceSimulation()
    {
        SetEngineSeqCoreSource(nullptr);
        SetMidiDriver(CMidiDriver());
        s_pCore.reset();
        CAudStreamer::Get().SetDevice(nullptr);
    }
    CZ9DeviceSimulation(const CZ9DeviceSimulation&) = delete;
    CZ9DeviceSimulation& operator=(const CZ9DeviceSimulation&) = delete;

    static CVirtualMidi& Virtual() { return s_pCore->GetVirtual(); }

    // A project whose buses 2 and 3 are the device's master and effects buses, with a recorded
    // clip (one note) on each of the first nRecordedTracks tracks; its path, empty on failure.
    static std::string WriteDeviceProject(int nRecordedTracks)
    {
        std::vector<CSmfEvents> tracks;
        for (int i = 0; i < nRecordedTracks; ++i)
            tracks.push_back({{0, ShortMessage(0x90, 60, 100)}, {480, ShortMessage(0x80, 60, 0)}});
        const std::string strFolder = GetConfigFolder();
        const QString midiPath = QString::fromStdString(strFolder + "/device.mid");
        const std::string strPath = strFolder + "/device.wrk";
        const bool bSaved = WriteFile(midiPath, SmfBytes(1, 480, tracks))
                            && SaveAsWorkFile(midiPath, QString::fromStdString(strPath), [](CSeq& seq) {
                                   seq.GetAudDocument()->SetVirtualBusDescription(1, "Z-9 MASTER");
                                   seq.GetAudDocument()->SetVirtualBusDescription(2, "Z-9 EFFECTS");
                               });
        return bSaved ? strPath : std::string();
    }

private:
    static inline std::unique_ptr<CSeqCore> s_pCore;
};
