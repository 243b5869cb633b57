#pragma once
// The "MIDI Ввод" options page: the MIDI channels that are recorded and echoed, and the song's
// MIDI echo settings with the program's local-on port. Its sheet hands the values in before it
// runs and takes them back after OK; the page's properties are fixed in kind, range and order,
// for presets and scripts read them by position.
// Thread: user-interface thread. The page owns its properties.
#include <array>
#include <vector>

#include "engine/MidiThru.h"
#include "settings/MidiInputOptions.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/GenDialog.h"

class CMidiInputPropPage : public CGenPropertyPage
{
public:
    CMidiInputPropPage();

    BOOL OnInitDialog() override;

    // Bit n: channel n + 1.
    void SetChannelMask(DWORD dwMask);
    DWORD GetChannelMask() const;
    // The port ranges narrowed to the hardware outputs.
    void SetEcho(const CMidiEchoOptions& options, int nHardwarePorts);
    CMidiEchoOptions GetEcho() const;

    // The channels' sixteen switches, and the six echo values (mode, port, channel, key offset,
    // velocity offset, local-on port), in that order.
    std::vector<CProperty*> GetChannelProperties();
    std::vector<CProperty*> GetEchoProperties();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    static constexpr int kMaxInt = 2147483647;

    // The echo's port, channel and offsets matter only in the manual mode.
    void UpdateControls();

    std::array<CPropBool, kMidiChannels> m_channels{
        CPropBool(0), CPropBool(0), CPropBool(0), CPropBool(0), CPropBool(0), CPropBool(0),
        CPropBool(0), CPropBool(0), CPropBool(0), CPropBool(0), CPropBool(0), CPropBool(0),
        CPropBool(0), CPropBool(0), CPropBool(0), CPropBool(0)};
    CPropEnum<CMidiThru::Mode> m_mode{CMidiThru::Off, 0, 2};
    CPropInt m_port{1, 1, kMaxInt};
    CPropInt m_channel{0, 0, 16};
    CPropInt m_keyOffset{0, -127, 127};
    CPropInt m_velocityOffset{0, -127, 127};
    CPropInt m_localOnPort{0, 0, kMaxInt};
};
