// The track input sources dialog on offscreen windows: rows selected and boxes pressed as the
// user does, over MIDI and audio tracks of a song.
#include <gtest/gtest.h>

#include "CommandUiFixture.h"
#include "commands/TrackSources.h"
#include "commands/ui/TrackSourcesDlg.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

class TrackSourcesDialog : public CommandUiTest
{
protected:
    // Track 1: channels 1, 2 and 10; track 2: Omni; track 3: channel 3; track 4: audio.
    TrackSourcesDialog()
    {
        // The inputs of the null device, whatever the machine has.
        AudSetBackend(kAudNullBackend);
        const DWORD masks[] = {0x0203, kInputOmni, 0x0004};
        for (int i = 0; i < 3; ++i)
            song.Track(i)->GetProps().SetInputMask(masks[i], 0xFFFFFFFFu);
        song.Track(0)->SetName("Keys");
        song.Track(3)->GetProps().SetPort(-1);
    }
    ~TrackSourcesDialog() override { AudSetBackend(""); }

    static CListCtrl* List(CWnd* pDlg) { return static_cast<CListCtrl*>(pDlg->GetDlgItem(IDC_SOURCES_LIST)); }
    static void Select(CWnd* pDlg, std::initializer_list<int> rows)
    {
        for (int nRow = 0; nRow < List(pDlg)->GetItemCount(); ++nRow)
            List(pDlg)->SetItemState(nRow, 0, LVIS_SELECTED);
        for (int nRow : rows)
            List(pDlg)->SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
    }
    static void Press(CWnd* pDlg, int nId) { Click(pDlg->GetDlgItem(nId)); }
    static UINT Check(CWnd* pDlg, int nId) { return pDlg->IsDlgButtonChecked(nId); }

    DWORD Mask(int nTrack) { return song.Track(nTrack)->GetProps().GetInputMask(); }
};

constexpr int kChannel3 = IDC_SOURCES_CHANNEL_FIRST + 2;
constexpr int kChannel5 = IDC_SOURCES_CHANNEL_FIRST + 4;

} // namespace

// Rows show the sources; an Omni track and a channel-3 track show both boxes mixed; checking
// channel 5 for the Omni track leaves channel 5 only; OK sets the masks and sends hint 6.
TEST_F(TrackSourcesDialog, RowsBoxesAndOkOverTheTracks)
{
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        ASSERT_TRUE(pDlg);
        ASSERT_EQ(4, List(pDlg)->GetItemCount());
        EXPECT_STREQ("Track 1 - Keys", List(pDlg)->GetItemText(0, 0));
        EXPECT_STREQ("MIDI Кнл. 1, 2, 10", List(pDlg)->GetItemText(0, 1));
        EXPECT_STREQ("MIDI Omni", List(pDlg)->GetItemText(1, 1));
        EXPECT_STREQ("-none-", List(pDlg)->GetItemText(3, 1));
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_SOURCES_OMNI)->IsWindowEnabled());
        Select(pDlg, {1, 2});
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_SOURCES_OMNI)->IsWindowEnabled());
        EXPECT_FALSE(pDlg->GetDlgItem(IDC_SOURCES_AUDIO)->IsWindowEnabled());
        EXPECT_EQ(static_cast<UINT>(BST_INDETERMINATE), Check(pDlg, IDC_SOURCES_OMNI));
        EXPECT_EQ(static_cast<UINT>(BST_INDETERMINATE), Check(pDlg, kChannel3));
        Select(pDlg, {1});
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), Check(pDlg, IDC_SOURCES_OMNI));
        Press(pDlg, kChannel5);
        EXPECT_EQ(static_cast<UINT>(BST_CHECKED), Check(pDlg, kChannel5));
        EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), Check(pDlg, IDC_SOURCES_OMNI));
        EXPECT_STREQ("MIDI Кнл. 5", List(pDlg)->GetItemText(1, 1));
        Select(pDlg, {3});
        EXPECT_TRUE(pDlg->GetDlgItem(IDC_SOURCES_AUDIO)->IsWindowEnabled());
        EXPECT_EQ(0, pDlg->SendDlgItemMessage(IDC_SOURCES_AUDIO, CB_GETCURSEL));
        pDlg->SendDlgItemMessage(IDC_SOURCES_AUDIO, CB_SETCURSEL, 1);
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SOURCES_AUDIO, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(pDlg->GetDlgItem(IDC_SOURCES_AUDIO)->GetSafeHwnd()));
        EXPECT_STREQ(CAudChannels::GetInputDescription(0), List(pDlg)->GetItemText(3, 1));
        pDlg->SendMessage(WM_COMMAND, IDOK);
    }});
    ASSERT_TRUE(EditTrackSources(&doc));
    EXPECT_EQ(0x0203u, Mask(0));
    EXPECT_EQ(0x0010u, Mask(1));
    EXPECT_EQ(0x0004u, Mask(2));
    EXPECT_EQ(0, song.Track(3)->GetProps().GetAudioInput());
    EXPECT_EQ(std::vector<int>{CBaseDocument::kHintTrackProps}, doc.TakeCodes());
}

// Cancel leaves every track as it was and sends nothing.
TEST_F(TrackSourcesDialog, CancelChangesNoTrack)
{
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        Select(pDlg, {0, 1, 2});
        Press(pDlg, IDC_SOURCES_OMNI);
        pDlg->SendMessage(WM_COMMAND, IDCANCEL);
    }});
    EXPECT_FALSE(EditTrackSources(&doc));
    EXPECT_EQ(0x0203u, Mask(0));
    EXPECT_EQ(kInputOmni, Mask(1));
    EXPECT_EQ(0x0004u, Mask(2));
    EXPECT_TRUE(doc.TakeCodes().empty());
}
