// The "MIDI" options page in a sheet on offscreen windows: the options shown, the enabling rule
// of the system-exclusive controls, and the options taken back after OK.
#include <gtest/gtest.h>

#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ui/MidiPropPage.h"
#include "SettingsUiTest.h"
#include "settings/ui/resources.h"

using MidiPropPageTest = SettingsUiTest;

// A stored mask with one note bit shows notes checked and comes back with both; the buffer
// count and the echo follow the system-exclusive check box, clicked.
TEST_F(MidiPropPageTest, ShowsTheOptionsFollowsTheSysxSwitchAndGivesThemBack)
{
    CMidiPropPage page;
    CMidiOptions options;
    options.dwEventMask = 0x01 | 0x40;
    options.bSysxRecord = 0;
    options.nSysxBuffers = 64;
    options.bSysxEcho = 0;
    options.nPumpDataMsec = 500;
    page.SetOptions(options);
    CGenPropertySheet sheet(nullptr);
    sheet.AddPage(&page);
    RunStepsInLoop({[&] {
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_MIDI_RECORD_NOTES));
        EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(IDC_MIDI_RECORD_NOTES + 2));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_MIDI_RECORD_NOTES + 5));
        EXPECT_STREQ("500", ItemText(&page, IDC_MIDI_PLAY_AHEAD).c_str());
        for (int nID : {IDC_MIDI_SYSX_BUFFERS, IDC_MIDI_SYSX_ECHO})
            EXPECT_FALSE(page.GetDlgItem(nID)->IsWindowEnabled()) << nID;
        Click(page.GetDlgItem(IDC_MIDI_RECORD_SYSX));
        for (int nID : {IDC_MIDI_SYSX_BUFFERS, IDC_MIDI_SYSX_ECHO})
            EXPECT_TRUE(page.GetDlgItem(nID)->IsWindowEnabled()) << nID;
        Click(page.GetDlgItem(IDC_MIDI_SYSX_ECHO));
        Click(page.GetDlgItem(IDC_MIDI_RECORD_SYSX));
        EXPECT_FALSE(page.GetDlgItem(IDC_MIDI_SYSX_ECHO)->IsWindowEnabled());
        Click(page.GetDlgItem(IDC_MIDI_RECORD_SYSX));
        Click(sheet.GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, sheet.DoModal());
    const CMidiOptions taken = page.GetOptions();
    EXPECT_EQ(0x43u, taken.dwEventMask);
    EXPECT_EQ(1, taken.bSysxRecord);
    EXPECT_EQ(1, taken.bSysxEcho);
    EXPECT_EQ(64, taken.nSysxBuffers);
    EXPECT_EQ(500, taken.nPumpDataMsec);
}
