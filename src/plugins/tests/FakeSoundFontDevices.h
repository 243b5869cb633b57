/*
 * In-memory fakes for two interfaces, so that SoundFont code can be tested without real ports or a
 * synth. A test fills the ports and device names directly, runs the code under test, then reads
 * the warnings, the bank map and the close count to see what it did. The bank methods ignore the
 * device index and share one map, so a bank loaded through one device is reported as loaded by the
 * others too.
 */
#pragma once
// The output ports and SoundFont devices of the SoundFont tests.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "instruments/InstrMgrHost.h"
#include "plugins/SoundFontBanks.h"

// Output ports by name, and the warnings given.
struct CPortsHost : IInstrMgrHostApp
{
    int GetPortCount() override { return static_cast<int>(ports.size()); }
    CString GetPortName(int nPort) override { return ports[static_cast<std::size_t>(nPort)].c_str(); }
    void SetStatusText(const char*, va_list) override {}
    void WarningBox(const char* pszText) override { warnings.emplace_back(pszText); }
    void OnAssignmentsChanged() override {}
    std::vector<std::string> ports;
    std::vector<std::string> warnings;
};

// Devices that keep what is loaded where; a file loads when it exists and holds "SF".
struct CFakeSoundFontDevices : ISoundFontDevices
{
    int GetDeviceCount() override { return static_cast<int>(names.size()); }
    CString GetDeviceName(int nDevice) override { return names[static_cast<std::size_t>(nDevice)].c_str(); }
    BOOL OpenDevice(int nDevice) override { return nDevice != nRefusesToOpen; }
    void CloseDevice(int) override { ++nClosed; }
    BOOL QueryBank(int, int nBank) override { return banks.contains(nBank); }
    void SetSynthEmulation(int, int) override {}
    int LoadBank(int, int nBank, const char* pszPath) override
    {
        std::ifstream in(pszPath);
        std::string strText;
        // A missing or empty file fails the read here, before the map is touched, so a bank loaded
        // earlier under this number stays.
        if (!std::getline(in, strText) || strText != "SF")
            return kSoundFontInvalidPath;
        banks[nBank] = pszPath;
        return 0;
    }
    void UnloadBank(int, int nBank) override { banks.erase(nBank); }
    CString GetPresetName(int, int nBank, int nPreset) override
    {
        // Presets 0 and 1 of a loaded bank have names; from preset 2 on, or in an unloaded bank,
        // the name is empty.
        return nPreset < 2 && banks.contains(nBank) ? CString(("Preset " + std::to_string(nPreset)).c_str()) : CString();
    }
    std::vector<std::string> names;
    std::map<int, std::string> banks;
    // No device has index -1, so OpenDevice succeeds until a test puts an index here.
    int nRefusesToOpen = -1;
    int nClosed = 0;
};
