// The "Часы" options page in a sheet on offscreen windows: the song's timebase shown as its
// radio button, and the choice taken back after OK and applied to the song.
#include <gtest/gtest.h>

#include "model/Seq.h"
#include "model/TimeServer.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "settings/ui/ClockPropPage.h"
#include "SettingsUiTest.h"

using ClockPropPageTest = SettingsUiTest;

TEST_F(ClockPropPageTest, ShowsTheSongsTimebaseAndAppliesTheChoice)
{
    struct Case
    {
        int nSongTicks;
        int nShownIndex;
        int nClickedIndex;   // -1: confirmed unchanged
        int nTicksAfter;
    };
    const Case cases[] = {
        {960, 14, -1, 960},
        {264, 3, -1, 264},   // not in the table: shows 120 and keeps its value
        {264, 3, 11, 480},
        {120, 3, 0, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nSongTicks << " clicked " << c.nClickedIndex);
        CSeq* pSeq = CSeq::Create();
        ASSERT_EQ(S_OK, pSeq->SetTicksPerQuarter(c.nSongTicks));
        CClockPropPage page;
        const int nLoaded = TimebaseIndexOf(*pSeq);
        page.SetTimebaseIndex(nLoaded);
        CGenPropertySheet sheet(nullptr);
        sheet.AddPage(&page);
        RunStepsInLoop({[&] {
            for (int i = 0; i < static_cast<int>(kTimebaseTicks.size()); ++i)
                EXPECT_EQ(i == c.nShownIndex ? BST_CHECKED : BST_UNCHECKED,
                          page.IsDlgButtonChecked(IDC_CLOCK_TIMEBASE_FIRST + i)) << i;
            if (c.nClickedIndex >= 0)
                Click(page.GetDlgItem(IDC_CLOCK_TIMEBASE_FIRST + c.nClickedIndex));
            Click(sheet.GetDlgItem(IDOK));
        }});
        ASSERT_EQ(IDOK, sheet.DoModal());
        ApplyTimebaseChoice(*pSeq, nLoaded, page.GetTimebaseIndex());
        EXPECT_EQ(c.nTicksAfter, pSeq->GetTimeServer()->GetResolution());
        CSeq::Destroy(pSeq);
    }
}
