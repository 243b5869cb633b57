// The track pickers and the track manager on offscreen windows, driven as the user does.
#include <gtest/gtest.h>

#include <QTest>

#include <vector>

#include "CommandUiFixture.h"
#include "commands/ui/ShowTracksDlg.h"
#include "commands/ui/TrackPickDlgs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ActiveSong.h"

namespace {

CSeq* g_pPickSong = nullptr;

class TrackPickers : public CommandUiTest
{
protected:
    TrackPickers()
    {
        g_pPickSong = song.pSeq;
        SetActiveSongLookup([] { return g_pPickSong; });
    }
    ~TrackPickers() override { SetActiveSongLookup(nullptr); }

    static CListBox* List(CWnd* pDlg, int nId) { return static_cast<CListBox*>(pDlg->GetDlgItem(nId)); }
};

// The kinds of the manager's lines: two MIDI tracks, two audio tracks, a main bus, an aux bus.
std::vector<CStripInfo> ManagerEntries()
{
    return {{"Piano", CStripInfo::kMidiTrack, TRUE, FALSE},   {"Voice", CStripInfo::kAudioTrack, TRUE, FALSE},
            {"Drums", CStripInfo::kMidiTrack, FALSE, FALSE},  {"Guitar", CStripInfo::kAudioTrack, FALSE, TRUE},
            {"Main", CStripInfo::kMainBus, TRUE, FALSE},      {"Reverb", CStripInfo::kAuxBus, TRUE, FALSE}};
}

// The entries' shown flags are the expected ones.
void ExpectShown(const std::vector<CStripInfo>& entries, const std::vector<BOOL>& expected)
{
    ASSERT_EQ(expected.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(expected[i], entries[i].bShown) << entries[i].strText;
}

} // namespace

// Eight tracks give nine rows: the ninth is the number without a track, shown as "<new>".
TEST_F(TrackPickers, OneRowPerTrackAndOneForANewTrack)
{
    for (int i = 0; i < 8; ++i) {
        CString strName;
        strName.Format("T%d", i + 1);
        song.Track(i)->SetName(strName);
    }
    int nIndex = 3;
    CPickTrackDlg dlg(8, &nIndex);
    RunStepsInLoop({[&] {
        CWnd* pDlg = FocusDialog();
        ASSERT_EQ(9, List(pDlg, IDC_TRACK_PICK_LIST)->GetCount());
        EXPECT_EQ(3, List(pDlg, IDC_TRACK_PICK_LIST)->GetCurSel());
        List(pDlg, IDC_TRACK_PICK_LIST)->SetCurSel(8);
        Click(pDlg->GetDlgItem(IDOK));
    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(8, nIndex);
    BOOL bNew = TRUE;
    EXPECT_STREQ("T8", CTrackPickList::RowName(7, &bNew));
    EXPECT_FALSE(bNew);
    EXPECT_STREQ("<new>", CTrackPickList::RowName(8, &bNew));
    EXPECT_TRUE(bNew);
}

// With nothing selected OK is disabled, and OK pressed anyway beeps and keeps the dialog open;
// once rows are selected OK replaces the set with them.
TEST_F(TrackPickers, MultiplePickerRefusesAnEmptyChoice)
{
    CSet<int> chosen;
    chosen.Add(1);
    CPickTracksDlg dlg(4, &chosen);
    RunStepsInLoop({[&] {
                        CWnd* pDlg = FocusDialog();
                        CListBox* pList = List(pDlg, IDC_TRACK_PICK_LIST);
                        EXPECT_EQ(1, pList->GetSelCount());
                        pList->SetSel(1, FALSE);
                        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TRACK_PICK_LIST, LBN_SELCHANGE),
                                          reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
                        EXPECT_FALSE(pDlg->GetDlgItem(IDOK)->IsWindowEnabled());
                        const int nBeeps = GetMessageBeepCount();
                        pDlg->SendMessage(WM_COMMAND, IDOK);
                        EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
                        EXPECT_TRUE(pDlg->IsWindowVisible());
                        pList->SetSel(0, TRUE);
                        pList->SetSel(4, TRUE);
                        pDlg->SendMessage(WM_COMMAND, IDOK);
                    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    ASSERT_EQ(2, chosen.GetCount());
    EXPECT_TRUE(chosen.Contains(0));
    EXPECT_TRUE(chosen.Contains(4));
}

// "Переключатель аудио" selects every audio line, then deselects them; Space on a selection
// with mixed checks checks them all; OK writes the checks into the shown flags.
TEST_F(TrackPickers, ManagerSelectsByKindAndChecksTheSelection)
{
    std::vector<CStripInfo> entries = ManagerEntries();
    CShowTracksDlg dlg(entries);
    RunStepsInLoop({[&] {
                        CWnd* pDlg = FocusDialog();
                        CListBox* pList = List(pDlg, IDC_SHOW_TRACKS_LIST);
                        ASSERT_EQ(6, pList->GetCount());
                        EXPECT_EQ(1, pList->GetSelCount());
                        Click(pDlg->GetDlgItem(IDC_SHOW_TRACKS_AUDIO));
                        EXPECT_EQ(2, pList->GetSelCount());
                        EXPECT_GT(pList->GetSel(1), 0);
                        EXPECT_GT(pList->GetSel(3), 0);
                        Click(pDlg->GetDlgItem(IDC_SHOW_TRACKS_AUDIO));
                        EXPECT_EQ(0, pList->GetSelCount());
                        Click(pDlg->GetDlgItem(IDC_SHOW_TRACKS_AUDIO));
                        EXPECT_EQ(pList->GetSafeHwnd(), CWnd::GetFocus()->GetSafeHwnd());
                        QTest::keyClick(pList->GetSafeWidget(), Qt::Key_Space);
                        Click(pDlg->GetDlgItem(IDOK));
                    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    ExpectShown(entries, {TRUE, TRUE, FALSE, TRUE, TRUE, TRUE});
}

// Space on a selection whose lines are all checked unchecks them; the hidden-buttons flag
// hides the four kind buttons.
TEST_F(TrackPickers, ManagerSpaceUnchecksAFullyCheckedSelection)
{
    std::vector<CStripInfo> entries = ManagerEntries();
    CShowTracksDlg dlg(entries, nullptr, TRUE);
    RunStepsInLoop({[&] {
                        CWnd* pDlg = FocusDialog();
                        EXPECT_FALSE(pDlg->GetDlgItem(IDC_SHOW_TRACKS_MIDI)->IsWindowVisible());
                        CListBox* pList = List(pDlg, IDC_SHOW_TRACKS_LIST);
                        pList->SetSel(-1, FALSE);
                        pList->SetSel(4, TRUE);
                        pList->SetSel(5, TRUE);
                        QTest::keyClick(pList->GetSafeWidget(), Qt::Key_Space);
                        Click(pDlg->GetDlgItem(IDOK));
                    }});
    ASSERT_EQ(IDOK, dlg.DoModal());
    ExpectShown(entries, {TRUE, TRUE, FALSE, FALSE, FALSE, FALSE});
}
