// The "MIDI Ввод" and "MIDI выход" options pages in a sheet on offscreen windows: the values
// shown, the enabling rule of the echo edits as the radio buttons are clicked, and the values
// taken back after OK.
#include <gtest/gtest.h>

#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ui/MidiInputPropPage.h"
#include "settings/ui/MidiOutPropPage.h"
#include "SettingsUiTest.h"
#include "settings/ui/resources.h"

using MidiInputPropPageTest = SettingsUiTest;

namespace {

// The echo's port, channel and offsets; the local-on port is always enabled.
constexpr int kManualOnly[] = {IDC_MIDI_ECHO_PORT, IDC_MIDI_ECHO_CHANNEL, IDC_MIDI_ECHO_KEY_OFFSET,
                               IDC_MIDI_ECHO_VELOCITY_OFFSET};

// Call this only from a step, while the page's window exists, because it looks the controls up by
// ID. EXPECT rather than ASSERT lets one call report each edit in the wrong state.
void ExpectManualEditsEnabled(CWnd* pPage, bool bEnabled)
{
    for (int nID : kManualOnly)
        EXPECT_EQ(bEnabled, pPage->GetDlgItem(nID)->IsWindowEnabled() != FALSE) << nID;
    EXPECT_TRUE(pPage->GetDlgItem(IDC_MIDI_LOCAL_ON_PORT)->IsWindowEnabled());
}

} // namespace

TEST_F(MidiInputPropPageTest, ShowsChannelsAndEchoAndEnablesTheEchoEditsOnlyWhenManual)
{
    CMidiInputPropPage page;
    // Bit n of the mask stands for the check box n places after the first, so 0x0101 checks boxes
    // 0 and 8 and leaves box 1 clear.
    page.SetChannelMask(0x0101);
    CMidiEchoOptions echo;
    echo.nMode = 0;
    echo.nPort = 2;
    echo.nChannel = 0;
    echo.nKeyOffset = -5;
    echo.nVelocityOffset = 9;
    echo.nLocalOnPort = 0;
    page.SetEcho(echo, 2);
    CGenPropertySheet sheet(nullptr);
    sheet.AddPage(&page);
    // The step is queued here and runs inside DoModal's loop below. It captures by reference, so
    // the page and sheet must outlive that loop, and its last click on OK is what ends it.
    RunStepsInLoop({[&] {
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_MIDI_INPUT_CHANNEL_FIRST));
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_MIDI_INPUT_CHANNEL_FIRST + 1));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_MIDI_INPUT_CHANNEL_FIRST + 8));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_MIDI_ECHO_NONE));
        EXPECT_STREQ("2", ItemText(&page, IDC_MIDI_ECHO_PORT).c_str());
        EXPECT_STREQ("0", ItemText(&page, IDC_MIDI_ECHO_CHANNEL).c_str());
        EXPECT_STREQ("-5", ItemText(&page, IDC_MIDI_ECHO_KEY_OFFSET).c_str());
        EXPECT_STREQ("0", ItemText(&page, IDC_MIDI_LOCAL_ON_PORT).c_str());
        ExpectManualEditsEnabled(&page, false);
        Click(page.GetDlgItem(IDC_MIDI_ECHO_MANUAL));
        ExpectManualEditsEnabled(&page, true);
        // Going from manual to auto proves that the edits are disabled again, and that a mode
        // other than "none" is not enough to enable them.
        Click(page.GetDlgItem(IDC_MIDI_ECHO_AUTO));
        ExpectManualEditsEnabled(&page, false);
        Click(page.GetDlgItem(IDC_MIDI_ECHO_MANUAL));
        // Clicks toggle the boxes: 0x0101 gains bit 15 (0x8000) and loses bit 0 (0x0001), which
        // gives the 0x8100 expected after OK.
        Click(page.GetDlgItem(IDC_MIDI_INPUT_CHANNEL_FIRST + 15));
        Click(page.GetDlgItem(IDC_MIDI_INPUT_CHANNEL_FIRST));
        Click(sheet.GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ(0x8100u, page.GetChannelMask());
    const CMidiEchoOptions taken = page.GetEcho();
    EXPECT_EQ(1, taken.nMode);
    EXPECT_EQ(2, taken.nPort);
    EXPECT_EQ(-5, taken.nKeyOffset);
    EXPECT_EQ(9, taken.nVelocityOffset);
}

// Without hardware outputs the echo port can only be 1 and the local-on port only 0.
TEST_F(MidiInputPropPageTest, NarrowsThePortsToTheHardwareOutputs)
{
    CMidiInputPropPage page;
    CMidiEchoOptions echo;
    page.SetEcho(echo, 0);
    int nMin = 0;
    int nMax = 0;
    // The properties are reached by position, 1 for the echo port and 5 for the local-on port.
    // Reordering them in the page would make these casts and checks address the wrong property.
    auto* pPort = static_cast<CPropInt*>(page.GetEchoProperties()[1]);
    pPort->GetMinMax(nMin, nMax);
    EXPECT_EQ(1, nMin);
    EXPECT_EQ(1, nMax);
    auto* pLocalOn = static_cast<CPropInt*>(page.GetEchoProperties()[5]);
    pLocalOn->GetMinMax(nMin, nMax);
    EXPECT_EQ(0, nMin);
    EXPECT_EQ(0, nMax);
    // The pointer taken before this second call is used again, so SetEcho must adjust the existing
    // property rather than replace it. The upper limit has to widen again, from 0 to 3.
    page.SetEcho(echo, 3);
    pLocalOn->GetMinMax(nMin, nMax);
    EXPECT_EQ(3, nMax);
}

// The two switches show words 1 and 0; confirming keeps the hidden words for the sheet.
TEST_F(MidiInputPropPageTest, TheOutputPageShowsAndTakesBackItsTwoSwitches)
{
    CMidiOutPropPage page;
    SyncSettings sync;
    // The two switches start in opposite states, so mixing up their words would fail the checks.
    sync.aField[0] = 1;
    sync.aField[1] = 0;
    sync.aField[6] = 44;
    page.SetSyncSettings(sync);
    CGenPropertySheet sheet(nullptr);
    sheet.AddPage(&page);
    RunStepsInLoop({[&] {
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_MIDI_OUT_ZERO_CONTROLLERS));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_MIDI_OUT_CHASE));
        Click(page.GetDlgItem(IDC_MIDI_OUT_ZERO_CONTROLLERS));
        Click(page.GetDlgItem(IDC_MIDI_OUT_CHASE));
        Click(sheet.GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, sheet.DoModal());
    const MidiOutValues values = page.GetValues();
    // The values have their own order: 7 is the zero-controllers switch (word 1), 8 the chase
    // switch (word 0), both flipped by the clicks, and 3 carries the untouched 44 from word 6.
    EXPECT_EQ(1, values[7]);
    EXPECT_EQ(0, values[8]);
    EXPECT_EQ(44, values[3]);
}
