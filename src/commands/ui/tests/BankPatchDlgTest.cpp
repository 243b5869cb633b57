// The insertion of a bank/patch change on offscreen windows, answered by real keys and clicks:
// at the now time 0 it changes the track's own bank and patch, at any other time it puts one
// patch change into the track's clip there (a new clip without one), each as one undo step;
// Cancel changes nothing.
#include <gtest/gtest.h>

#include <QTest>

#include <iterator>
#include <string>
#include <vector>

#include "CommandUiFixture.h"
#include "commands/tests/BankTestInstrument.h"
#include "commands/ui/BankPatchDlg.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackProps.h"

namespace {

constexpr const char* kBankPatchCaption = "Банк/Изменения патча";

class BankPatchDlgTest : public CommandUiTest
{
protected:
    // A new MIDI track nTrack, the current one.
    void UseNewTrack(int nTrack)
    {
        CTrack::Create(song.pSeq, nTrack, 0);
        doc.m_nCurrentItem = nTrack;
    }
    CTrack* Track() { return song.pSeq->GetTrack(doc.m_nCurrentItem); }
    static CWnd* Dialog() { return FindShownWindow(kBankPatchCaption); }
    static void KeyIn(int nId, Qt::Key key, int nTimes)
    {
        CWnd* pItem = Dialog()->GetDlgItem(nId);
        pItem->SetFocus();
        for (int i = 0; i < nTimes; ++i)
            QTest::keyClick(pItem->GetSafeWidget(), key);
    }
    // Inserts at nNow, choosing bank 300 (third line below "-none-") and its patch 1, then
    // pressing nButton.
    void InsertAt(int nNow, int nButton)
    {
        song.pSeq->SetNowTicks(nNow);
        RunStepsInLoop({[] {
                            KeyIn(IDC_BANK_PATCH_BANK, Qt::Key_Down, 3);
                            KeyIn(IDC_BANK_PATCH_PATCH, Qt::Key_Down, 1);
                        },
                        [nButton] { Click(Dialog()->GetDlgItem(nButton)); }});
        InsertBankPatchChange(&doc, nullptr);
    }
    // Each patch change of the track as "tick method bank patch", and the number of clips.
    std::vector<std::string> PatchChanges()
    {
        std::vector<std::string> changes;
        CWArray<CStream*>& streams = Track()->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s)
            for (int i = 0; i < streams.GetAt(s)->GetEventCount(); ++i) {
                CEvent event;
                streams.GetAt(s)->GetEventAbs(event, i);
                if (event.GetKind() == CEvent::Patch)
                    changes.push_back(std::to_string(event.GetTickTime()) + " " +
                                      std::to_string(event.GetBankSelMethod()) + " " +
                                      std::to_string(event.GetBank()) + " " + std::to_string(event.GetPatch()));
            }
        changes.push_back(std::to_string(streams.GetCount()) + " clips");
        return changes;
    }

    CBankTestInstrument m_instrument;
};

}  // namespace

TEST_F(BankPatchDlgTest, OkInsertsTheChoiceAtTheNowTimeAsOneUndoStep)
{
    struct CCase
    {
        int nNow;
        bool bClip;   // the track has a clip with a note before the insertion
        std::vector<std::string> inserted;
        int nBank;    // the track's own bank and patch afterwards
        int nPatch;
    };
    const CCase kCases[] = {
        {0, false, {"0 clips"}, 300, 1},
        {960, false, {"960 0 300 1", "1 clips"}, -1, -1},
        {960, true, {"960 0 300 1", "1 clips"}, -1, -1},
    };
    for (int n = 0; n < static_cast<int>(std::size(kCases)); ++n) {
        const CCase& c = kCases[n];
        SCOPED_TRACE(n);
        UseNewTrack(n);
        if (c.bClip) {
            ASSERT_TRUE(CStream::Create(Track(), 1, TRUE)->InsertEventAt(0, Note(0, 1920)));
        }
        const std::vector<std::string> before = PatchChanges();

        InsertAt(c.nNow, IDOK);
        EXPECT_EQ(c.inserted, PatchChanges());
        EXPECT_EQ(c.nBank, Track()->GetProps().GetBank());
        EXPECT_EQ(c.nPatch, Track()->GetProps().GetPatch());
        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_FALSE(doc.m_undoList.CanUndo());
        EXPECT_EQ(before, PatchChanges());
        EXPECT_EQ(-1, Track()->GetProps().GetBank());
        EXPECT_EQ(-1, Track()->GetProps().GetPatch());
    }
}

TEST_F(BankPatchDlgTest, CancelChangesNothing)
{
    UseNewTrack(0);
    for (int nNow : {0, 960}) {
        SCOPED_TRACE(nNow);
        InsertAt(nNow, IDCANCEL);
        EXPECT_EQ(std::vector<std::string>{"0 clips"}, PatchChanges());
        EXPECT_EQ(-1, Track()->GetProps().GetBank());
        EXPECT_EQ(0, doc.m_undoList.GetCount());
    }
}

// The patch names follow the bank shown, a bank the instrument does not list shows its plain
// number, and OK writes method, bank and patch into the event.
TEST_F(BankPatchDlgTest, ThePatchNamesFollowTheBankAndOkWritesTheEvent)
{
    UseNewTrack(0);
    CEvent event;
    event.SetKind(CEvent::Patch, 0);
    event.SetBank(77);
    CString strUnlisted;
    CString strDrums;
    CString strTyped;
    RunStepsInLoop({[&] {
                        Dialog()->GetDlgItem(IDC_BANK_PATCH_BANK)->GetWindowText(strUnlisted);
                        KeyIn(IDC_BANK_PATCH_BANK, Qt::Key_Down, 5);
                        static_cast<CComboBox*>(Dialog()->GetDlgItem(IDC_BANK_PATCH_PATCH))->GetLBText(0, strDrums);
                        TypeInto(Dialog(), IDC_BANK_PATCH_BANK, "300");
                        static_cast<CComboBox*>(Dialog()->GetDlgItem(IDC_BANK_PATCH_PATCH))->GetLBText(0, strTyped);
                        KeyIn(IDC_BANK_PATCH_METHOD, Qt::Key_Down, 2);
                        KeyIn(IDC_BANK_PATCH_PATCH, Qt::Key_Down, 1);
                    },
                    [] { Click(Dialog()->GetDlgItem(IDOK)); }});
    ASSERT_TRUE(EditBankPatchEvent(song.pSeq, 0, event, nullptr));
    EXPECT_EQ(CString("77"), strUnlisted);
    EXPECT_EQ(CString("Standard Kit"), strDrums);
    EXPECT_EQ(CString("Violin"), strTyped);
    EXPECT_EQ(2, event.GetBankSelMethod());
    EXPECT_EQ(300, event.GetBank());
    EXPECT_EQ(1, event.GetPatch());
}
