// The note and pedal dialogs on offscreen windows, typed into as the user does.
#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "CommandUiFixture.h"
#include "commands/ui/NotePropsDlgs.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

using NotePropsDialogs = CommandUiTest;

} // namespace

// The note's channel, velocity and duration fill the fields; a velocity of 0 is refused with
// the range message and the dialog stays open; 1 is taken.
TEST_F(NotePropsDialogs, NoteOpensWithItsChannelAndRefusesVelocityZero)
{
    CEvent note = TimedNote(960, 240, 100);
    note.SetChannel(9);
    CNotePropsDlg dlg(song.pSeq, note, 0);
    CMessageBoxScript boxes;
    RunStepsInLoop({[&] {
                        CWnd* pDlg = FocusDialog();
                        EXPECT_STREQ("10", ItemText(pDlg, IDC_EVENT_CHANNEL));
                        EXPECT_STREQ("100", ItemText(pDlg, IDC_NOTE_VELOCITY));
                        TypeInto(pDlg, IDC_NOTE_VELOCITY, "0");
                        pDlg->SendMessage(WM_COMMAND, IDOK);
                        ASSERT_EQ(1U, boxes.GetCalls().size());
                        EXPECT_EQ("Please enter a value from 1 through 127", boxes.GetCalls()[0].strText);
                        TypeInto(pDlg, IDC_NOTE_VELOCITY, "1");
                    },
                    [&] { FocusDialog()->SendMessage(WM_COMMAND, IDOK); }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(1, dlg.m_velocity.Get());
    EXPECT_EQ(10, dlg.m_channel.Get());
    EXPECT_EQ(240, dlg.m_duration.Get());
    EXPECT_EQ(960, dlg.m_time.Get());
    EXPECT_EQ(note.GetKey(), dlg.m_pitch.GetNote());
}

// The pedal value takes 0..127: 127 is accepted, 128 refused with the range message.
TEST_F(NotePropsDialogs, PedalValueStopsAt127)
{
    const struct
    {
        const char* pszTyped;
        bool bAccepted;
    } kCases[] = {{"127", true}, {"128", false}, {"0", true}};
    for (const auto& c : kCases) {
        CPedalPropsDlg dlg(song.pSeq);
        CMessageBoxScript boxes;
        RunStepsInLoop({[&] {
                            CWnd* pDlg = FocusDialog();
                            EXPECT_STREQ("64", ItemText(pDlg, IDC_PEDAL_VALUE));
                            TypeInto(pDlg, IDC_PEDAL_VALUE, c.pszTyped);
                            pDlg->SendMessage(WM_COMMAND, IDOK);
                            if (!boxes.GetCalls().empty())
                                pDlg->SendMessage(WM_COMMAND, IDCANCEL);
                        }});
        const INT_PTR nResult = dlg.DoModal();
        EXPECT_EQ(c.bAccepted ? IDOK : IDCANCEL, nResult) << c.pszTyped;
        EXPECT_EQ(c.bAccepted ? 0U : 1U, boxes.GetCalls().size()) << c.pszTyped;
        EXPECT_EQ(c.bAccepted ? atoi(c.pszTyped) : 64, dlg.m_value.Get()) << c.pszTyped;
    }
}
