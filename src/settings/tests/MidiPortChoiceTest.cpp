// The devices the user chose, applied to the engine's port tables on the virtual driver, and
// the reordering of a list's selected lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MidiPortFixture.h"
#include "automation/Z9Device.h"
#include "automation/tests/Z9FakeController.h"
#include "settings/MidiPortChoice.h"

namespace {

// Section pszSection of the engine INI as "key=value" lines.
std::vector<std::string> PortSection(const char* pszSection)
{
    char szBuffer[4096] = {};
    const DWORD nLength = GetPrivateProfileSection(pszSection, szBuffer, sizeof(szBuffer), "VMRSEQ.INI");
    std::vector<std::string> lines;
    for (DWORD i = 0; i < nLength; i += static_cast<DWORD>(lines.back().size()) + 1)
        lines.emplace_back(szBuffer + i);
    return lines;
}

} // namespace

TEST(MoveSelectedToTop, TakesTheSelectedLinesUpInTheirOrder)
{
    struct Case
    {
        std::vector<bool> selected;
        std::vector<int> order;
    };
    const Case cases[] = {
        {{false, true, false, true, false}, {1, 3, 0, 2, 4}},
        {{true, true, false}, {0, 1, 2}},
        {{false, false, true}, {2, 0, 1}},
        {{false, false}, {0, 1}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.order, MoveSelectedToTop(c.selected));
}

TEST(ApplyMidiPortChoice, OpensTheChosenDevicesInOrderAndWritesBothSections)
{
    CVirtualPortWorld world(3, 2);
    ASSERT_TRUE(OpenOutputPorts());
    ASSERT_TRUE(OpenInputPorts());
    ApplyMidiPortChoice({"Virtual MIDI In 2", "No Such Input"},
                        {"Virtual MIDI Out 3", "Virtual MIDI Out 1", "No Such Output"});

    ASSERT_EQ(2, GetHardwareOutPortCount());
    EXPECT_EQ(CString("Virtual MIDI Out 3"), GetHardwareOutPort(0)->GetName());
    EXPECT_EQ(CString("Virtual MIDI Out 1"), GetHardwareOutPort(1)->GetName());
    ASSERT_EQ(1, GetInPortCount());
    EXPECT_EQ(CString("Virtual MIDI In 2"), GetInPort(0)->GetName());
    EXPECT_EQ((std::vector<std::string>{"0=Virtual MIDI Out 3", "1=Virtual MIDI Out 1", "MaxOutPort=1"}),
              PortSection("MIDI Output Devices"));
    EXPECT_EQ((std::vector<std::string>{"0=Virtual MIDI In 2", "MaxInPort=0"}), PortSection("MIDI Input Devices"));

    // Choosing nothing closes everything and leaves empty sections.
    ApplyMidiPortChoice({}, {});
    EXPECT_EQ(0, GetHardwareOutPortCount());
    EXPECT_EQ(0, GetInPortCount());
    EXPECT_EQ((std::vector<std::string>{"MaxOutPort=-1"}), PortSection("MIDI Output Devices"));
}

// The hardware device keeps its own ports: when the user's choice left them out, the device
// opens them again after the chosen ones.
TEST(ApplyMidiPortChoice, TheHardwareDeviceReopensItsPortsAfterTheChoice)
{
    CSeqCoreOptions options = SteppedVirtualDriverOptions(2, 2);
    options.virtualOutputIds = {{}, {24, 102}};
    options.virtualInputIds = {{}, {24, 104}};
    CVirtualPortWorld world(options);
    ASSERT_TRUE(OpenOutputPorts());
    ASSERT_TRUE(OpenInputPorts());
    CZ9FakeControllerClass component;
    ASSERT_EQ(S_OK, CreateZ9Controller());
    ApplyMidiPortChoice({"Virtual MIDI In 1"}, {"Virtual MIDI Out 1"});
    ASSERT_EQ(2, GetHardwareOutPortCount());
    EXPECT_EQ(CString("Virtual MIDI Out 2"), GetHardwareOutPort(1)->GetName());
    ASSERT_EQ(2, GetInPortCount());
    EXPECT_EQ(CString("Virtual MIDI In 2"), GetInPort(1)->GetName());
    EXPECT_EQ((std::vector<std::string>{"0=Virtual MIDI Out 1", "1=Virtual MIDI Out 2", "MaxOutPort=1"}),
              PortSection("MIDI Output Devices"));
    ShutdownZ9Device();
}
