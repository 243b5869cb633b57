// The paste dialog on offscreen windows, opened by a menu paste through the document's
// command runner and worked by real clicks and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <vector>

#include "CommandUiFixture.h"
#include "commands/Copy.h"
#include "commands/Paste.h"
#include "commands/ui/CommandDialogs.h"
#include "commands/ui/resources.h"
#include "fileio/tests/WorkFileBytes.h"
#include "foundation/RegKey.h"
#include "platform/base/SettingsKey.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WndWidget.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/SeqClipboard.h"

namespace {

// The shown paste dialog, or null.
CWnd* PasteDialog()
{
    return FindShownWindow("Вставить");
}

// A control's rectangle in its dialog's client coordinates.
CRect ItemRect(CWnd* pDlg, int nID)
{
    CRect rect;
    pDlg->GetDlgItem(nID)->GetWindowRect(&rect);
    pDlg->ScreenToClient(&rect);
    return rect;
}

class EditPasteDlg : public CommandUiTest
{
protected:
    EditPasteDlg()
    {
        InstallCommandDialogs();
        DeleteRegistryTree(CRegKey("", 0).GetKey(), "PasteOptions");
        GetPasteProps() = CPasteProps();
        song.Notes(0, 0, {0, 100}, 960);
        song.Notes(1, 0, {50}, 960);
        doc.SelectTracks({0, 1});
        doc.GetSelection()->SetTimeRangeTicks(0, 960);
        CCmdCopy copy;
        EXPECT_TRUE(copy.Execute(doc.GetCommandSelection()));
        doc.GetSelection()->Clear();
        song.pSeq->SetNowTicks(3840);
        doc.SetCurrentItem(2, FALSE);
    }
    ~EditPasteDlg() override { GetSeqClipboard().Release(); }
};

}  // namespace

// ">>" grows the dialog to its advanced part with OK, Cancel and Help at its right edge; four
// linked repetitions put four clips sharing one buffer on each destination track; one Undo
// gives the work file back byte for byte; the choices are stored.
TEST_F(EditPasteDlg, AdvancedLinkedRepetitionsThroughTheRunner)
{
    const Bytes before = SaveBytes(song.pSeq);
    int nNarrow = 0;
    int nWide = 0;
    std::vector<CRect> buttons;
    CRect client;
    CRect advancedEdge;
    RunStepsInLoop({[&] {
                        CRect rect;
                        PasteDialog()->GetWindowRect(&rect);
                        nNarrow = rect.Width();
                        EXPECT_FALSE(PasteDialog()->GetDlgItem(IDC_PASTE_LINK_REPETITIONS)->IsWindowVisible());
                        Click(PasteDialog()->GetDlgItem(IDC_PASTE_ADVANCED));
                    },
                    [&] {
                        CWnd* pDlg = PasteDialog();
                        CRect rect;
                        pDlg->GetWindowRect(&rect);
                        nWide = rect.Width();
                        pDlg->GetClientRect(&client);
                        for (int nID : {IDOK, IDCANCEL, IDC_COMMAND_HELP})
                            buttons.push_back(ItemRect(pDlg, nID));
                        advancedEdge = ItemRect(pDlg, IDC_PASTE_TRACK_AUTOMATION);
                        TypeInto(pDlg, IDC_PASTE_REPETITIONS, "4");
                    },
                    [&] { Click(PasteDialog()->GetDlgItem(IDC_PASTE_LINK_REPETITIONS)); },
                    [&] { Click(PasteDialog()->GetDlgItem(IDOK)); }});
    RunPasteCommand(&doc);

    EXPECT_GT(nWide, nNarrow);
    ASSERT_EQ(3u, buttons.size());
    for (const CRect& button : buttons) {
        EXPECT_EQ(buttons[0].left, button.left);
        EXPECT_GT(button.left, advancedEdge.right);
        EXPECT_GT(client.right, button.right);
        EXPECT_LT(client.right - button.right, 20);
    }
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    for (int nTrack : {2, 3}) {
        CTrack* pTrack = song.pSeq->GetTrack(nTrack);
        ASSERT_NE(nullptr, pTrack);
        ASSERT_EQ(4, pTrack->GetStreamArray().GetCount()) << nTrack;
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(pTrack->GetStreamArray().GetAt(0)->GetEventBuffer(), pTrack->GetStreamArray().GetAt(i)->GetEventBuffer());
    }
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    CRegKey stored("PasteOptions", 0);
    EXPECT_EQ(1, stored.GetInt("PasteLinkRepetitions", -1));
    EXPECT_EQ(1, stored.GetInt("PasteAdvanced", -1));
}

// An option changed and then cancelled is stored all the same; the kept options go back.
TEST_F(EditPasteDlg, CancelledChangeIsStoredButNotKept)
{
    GetPasteProps().nAdvanced = 1;
    GetPasteProps().bLoaded = true;
    RunStepsInLoop({[&] { Click(PasteDialog()->GetDlgItem(IDC_PASTE_SLIDE)); },
                    [&] { Click(PasteDialog()->GetDlgItem(IDCANCEL)); }});
    RunPasteCommand(&doc);
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    EXPECT_EQ(2, CRegKey("PasteOptions", 0).GetInt("PasteDoWithExisting", -1));
    EXPECT_EQ(EPasteExisting::kBlend, GetPasteProps().existing.Get());
}

// "<new>", the track combo's last row, pastes from the first number after the song's tracks.
TEST_F(EditPasteDlg, NewRowPastesToTheFirstFreeTrack)
{
    doc.SetCurrentItem(0, FALSE);
    CString strRow;
    RunStepsInLoop({[&] {
                        CWnd* pCombo = PasteDialog()->GetDlgItem(IDC_PASTE_TRACK);
                        pCombo->SetFocus();
                        QTest::keyClick(pCombo->GetSafeWidget(), Qt::Key_End);
                        strRow = ItemText(PasteDialog(), IDC_PASTE_TRACK);
                    },
                    [&] { Click(PasteDialog()->GetDlgItem(IDOK)); }});
    RunPasteCommand(&doc);
    EXPECT_STREQ("<new>", strRow.c_str());
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ(1, song.pSeq->GetTrack(0)->GetStreamArray().GetCount());
    ASSERT_NE(nullptr, song.pSeq->GetTrack(2));
    ASSERT_NE(nullptr, song.pSeq->GetTrack(3));
    EXPECT_EQ(3840, song.pSeq->GetTrack(2)->GetStreamArray().GetAt(0)->GetClipStart().GetRoundedTicks());
}
