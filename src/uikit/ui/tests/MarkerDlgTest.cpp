/*
 * Runs the modal marker dialog and operates it from within its own message loop. Each test queues
 * a step with RunStepsInLoop before it calls RunMarkerDialog, since that call does not return
 * until the dialog closes. The step finds the dialog through the focused control, checks and edits
 * its fields, and clicks a button. After that the test compares the caller's marker with what the
 * button should have left in it.
 */
#include <gtest/gtest.h>

#include "model/MarkerList.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/tests/PropTestSupport.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/MarkerDlg.h"
#include "uikit/ui/resources.h"

namespace {

class MarkerDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
    }
    CTestSong m_song;
};

// Relies on the focus being on a control directly inside the dialog, whose parent is then the
// dialog. Returns null when no window has the focus.
CWnd* ShownDialog()
{
    CWnd* pFocus = CWnd::GetFocus();
    return pFocus ? pFocus->GetParent() : nullptr;
}

// The dialog fills name, lock, time and pitch from the marker; OK writes them back, the time
// stored in the new kind (SMPTE frames once locked).
TEST_F(MarkerDlgTest, OkWritesNameLockPitchAndTimeInTheNewKind)
{
    // The test does not add its marker to the list; it uses the list to convert between ticks and
    // the marker's kind of time.
    CMarkerList& list = *m_song.Get()->GetMarkerList();
    CMarkerList::Marker marker;
    marker.strName = "Intro";
    marker.nPitch = 2;
    // Times carry 16 fractional bits below the tick. 960 ticks are one beat, hence 1:02:000.
    list.SetMarkerTime(marker, 960LL << 16);
    RunStepsInLoop({[&] {
        CWnd* pDlg = ShownDialog();
        ASSERT_NE(nullptr, pDlg);
        CString strName, strTime;
        pDlg->GetDlgItemText(IDC_MARKER_NAME, strName);
        pDlg->GetDlgItemText(IDC_MARKER_TIME, strTime);
        EXPECT_STREQ("Intro", strName.c_str());
        EXPECT_STREQ("1:02:000", strTime.c_str());
        EXPECT_EQ(0, pDlg->SendDlgItemMessage(IDC_MARKER_LOCK, BM_GETCHECK));
        EXPECT_EQ(13, pDlg->SendDlgItemMessage(IDC_MARKER_PITCH, CB_GETCOUNT));
        // The first entry stands for no pitch (-1), so an entry's index is the pitch plus one: 2
        // gives 3, and twelve pitches make 13 entries.
        EXPECT_EQ(3, pDlg->SendDlgItemMessage(IDC_MARKER_PITCH, CB_GETCURSEL));
        pDlg->SetDlgItemText(IDC_MARKER_NAME, "Verse");
        pDlg->SetDlgItemText(IDC_MARKER_TIME, "2:01:000");
        pDlg->SendDlgItemMessage(IDC_MARKER_LOCK, BM_SETCHECK, BST_CHECKED);
        pDlg->SendDlgItemMessage(IDC_MARKER_PITCH, CB_SETCURSEL, 0);
        Click(pDlg->GetDlgItem(IDOK));
    }});
    ASSERT_TRUE(RunMarkerDialog(m_song.Get(), marker));
    EXPECT_STREQ("Verse", marker.strName.c_str());
    EXPECT_EQ(CMarkerList::kTimeFrames, marker.nTimeKind);
    EXPECT_EQ(-1, marker.nPitch);
    // The start of bar 2 is four beats of 960 ticks. It survives the change to frames without
    // loss.
    EXPECT_EQ(3840LL << 16, list.GetMarkerUTicks(marker));
    EXPECT_EQ(60u, marker.dwTimeLow);   // two seconds of 30 frames
}

// A locked marker shows its time as SMPTE; Cancel leaves the caller's copy as it was.
TEST_F(MarkerDlgTest, CancelLeavesTheMarkerAndALockedTimeShowsAsSmpte)
{
    CMarkerList& list = *m_song.Get()->GetMarkerList();
    CMarkerList::Marker marker;
    marker.strName = "Bridge";
    // Set before the time, because SetMarkerTime stores the time in the kind the marker has at
    // that moment.
    marker.nTimeKind = CMarkerList::kTimeFrames;
    list.SetMarkerTime(marker, 3840LL << 16);
    const CMarkerList::Marker before = marker;
    RunStepsInLoop({[&] {
        CWnd* pDlg = ShownDialog();
        ASSERT_NE(nullptr, pDlg);
        CString strTime;
        pDlg->GetDlgItemText(IDC_MARKER_TIME, strTime);
        EXPECT_STREQ("00:00:02:00", strTime.c_str());
        EXPECT_EQ(BST_CHECKED, pDlg->SendDlgItemMessage(IDC_MARKER_LOCK, BM_GETCHECK));
        // Gives Cancel an edit to discard.
        pDlg->SetDlgItemText(IDC_MARKER_NAME, "Other");
        Click(pDlg->GetDlgItem(IDCANCEL));
    }});
    EXPECT_FALSE(RunMarkerDialog(m_song.Get(), marker));
    EXPECT_TRUE(before == marker);
}

} // namespace
