// The select-by-time and tempo-series dialogs on offscreen windows.
#include <gtest/gtest.h>

#include <climits>

#include "CommandUiFixture.h"
#include "commands/ui/TimeRangeDlgs.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

using TimeRangeDialogs = CommandUiTest;

// The tempo series' properties as the inserting command keeps them at first.
struct CTempoSeriesProps
{
    CPropTime from{0, 0, INT_MAX};
    CPropTime thru{3840, 0, INT_MAX};
    CPropIntFix100 begin{10000, 800, 25000, 100, 1000};
    CPropIntFix100 end{10000, 800, 25000, 100, 1000};
    CPropIntFix100 step{100, 1, 100, 1, 10};
    CPropBool stretch{TRUE};
};

} // namespace

// The focus flag chooses the edit that holds the focus first.
TEST_F(TimeRangeDialogs, SelectByTimeFocusesTheChosenEdit)
{
    for (const BOOL bFocusFrom : {TRUE, FALSE}) {
        CPropXTime from(song.pSeq, 0, 0, CPropXTime::kNoMaximum);
        CPropXTime thru(song.pSeq, 960, 0, CPropXTime::kNoMaximum);
        CSelectByTimeDlg dlg(&from, &thru, bFocusFrom);
        dlg.SetContextSeq(song.pSeq);
        RunStepsInLoop({[&] {
            CWnd* pDlg = FocusDialog();
            EXPECT_EQ(pDlg->GetDlgItem(bFocusFrom ? IDC_RANGE_FROM : IDC_RANGE_THRU)->GetSafeHwnd(),
                      CWnd::GetFocus()->GetSafeHwnd());
            pDlg->SendMessage(WM_COMMAND, IDOK);
        }});
        EXPECT_EQ(IDOK, dlg.DoModal());
    }
}

// The stretch box is never shown and comes back false; tempos outside 8.00..250.00 are refused
// with the range message, and the dialog stays open.
TEST_F(TimeRangeDialogs, TempoSeriesHidesStretchingAndRefusesTemposOutOfRange)
{
    CTempoSeriesProps props;
    CSeriesOfTemposDlg dlg(&props.from, &props.thru, &props.begin, &props.end, &props.step, &props.stretch);
    dlg.SetContextSeq(song.pSeq);
    CMessageBoxScript boxes;
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_TEMPO_STRETCH_AUDIO)->IsWindowVisible());
        EXPECT_STREQ("100.00", ItemText(pDlg, IDC_TEMPO_BEGIN));
        const struct
        {
            int nId;
            const char* pszTyped;
        } kRefused[] = {{IDC_TEMPO_BEGIN, "250.01"}, {IDC_TEMPO_END, "7.99"}};
        for (const auto& c : kRefused) {
            TypeInto(pDlg, c.nId, c.pszTyped);
            const size_t nBoxes = boxes.GetCalls().size();
            pDlg->SendMessage(WM_COMMAND, IDOK);
            ASSERT_EQ(nBoxes + 1, boxes.GetCalls().size()) << c.pszTyped;
            EXPECT_EQ("Please enter a value from 8.00 through 250.00", boxes.GetCalls().back().strText);
            TypeInto(pDlg, c.nId, "250.00");
        }
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(props.stretch.Get());
    EXPECT_EQ(25000, props.begin.Get());
    EXPECT_EQ(25000, props.end.Get());
}
