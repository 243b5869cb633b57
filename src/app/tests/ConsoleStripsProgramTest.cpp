// The console's MIDI track strips and its track manager in the running program, the console
// opened from the View menu on a song: the channel chosen from a strip's channel box and the patch
// stepped with the arrow keys reach the track; the track manager's space bar and kind buttons
// select and check lines, OK shows exactly the checked strips (a strip whose kind is switched off
// too) and Cancel changes nothing.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "commands/ui/resources.h"
#include "console/ui/MidiStripBoxes.h"
#include "console/ui/MidiTrackStrip.h"
#include "console/ui/ZentConsoleView.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "platform/testing/MenuSteps.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

// The console the View menu opens over the program's song.
CZentConsoleView* OpenConsole(CInProcessProgram& program)
{
    // The command goes straight to the main frame, and the events it leaves queued are pumped
    // before the lookup, which gives null if no console view came up.
    program.MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_CONSOLE, 0);
    PumpUiEvents();
    return FindAppView<CZentConsoleView>();
}

constexpr const char* kManagerCaption = "Менеджер трека";

// Looked up afresh in each step rather than kept, because every opening of the dialog has its own
// list. Null when no window with the caption is shown or the control is not a check list box.
CCheckListBox* ManagerList()
{
    CWnd* pDlg = FindShownWindow(kManagerCaption);
    return pDlg ? dynamic_cast<CCheckListBox*>(pDlg->GetDlgItem(IDC_SHOW_TRACKS_LIST)) : nullptr;
}

// One check state per line in list order, so the result can be compared index by index with
// VisibleFlags.
std::vector<int> Checks(CCheckListBox* pList)
{
    std::vector<int> checks;
    for (int i = 0; i < pList->GetCount(); ++i)
        checks.push_back(pList->GetCheck(i));
    return checks;
}

std::vector<int> Selected(CCheckListBox* pList)
{
    std::vector<int> lines;
    for (int i = 0; i < pList->GetCount(); ++i) {
        // GetSel gives a negative value on error, so only a positive one counts as selected.
        if (pList->GetSel(i) > 0)
            lines.push_back(i);
    }
    return lines;
}

// Reads each strip's own flag, which is separate from nKindHidden: a strip can have nVisible set
// and still be out of the row because its kind is off.
std::vector<int> VisibleFlags(CZentConsoleView* pConsole)
{
    std::vector<int> flags;
    for (const SStripInfo* pInfo : pConsole->GetStripInfos())
        flags.push_back(pInfo->nVisible);
    return flags;
}

}   // namespace

// Runs the track manager twice over the same strips, first cancelled and then accepted. An index
// into the strip infos doubles as a line number in the dialog's list, which the size and check
// comparisons after the second run confirm.
TEST(ConsoleStripsProgram, TheManagerShowsTheCheckedStripsWhateverTheirKind)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CZentConsoleView* pConsole = OpenConsole(program);
    ASSERT_NE(nullptr, pConsole);
    // The vector is a copy but its pointers are the console's own, so reading through them after
    // the dialog closes shows the new flags.
    const std::vector<SStripInfo*> strips = pConsole->GetStripInfos();
    ASSERT_GE(strips.size(), 3u);
    int nMidi = -1;
    int nMain = -1;
    // Keeps the first strip of each kind; -1 stands for none found and is ruled out before either
    // index is used.
    for (size_t i = 0; i < strips.size(); ++i) {
        if (strips[i]->pStrip->GetKind() == kMidiTrackStrip && nMidi < 0)
            nMidi = static_cast<int>(i);
        if (strips[i]->pStrip->GetKind() == kMainBusStrip && nMain < 0)
            nMain = static_cast<int>(i);
    }
    ASSERT_GE(nMidi, 0);
    ASSERT_GE(nMain, 0);
    // The main buses' kind switched off: their strips leave the row but stay listed.
    pConsole->SendMessage(WM_COMMAND, ID_CONSOLE_SHOW_MAINS, 0);
    PumpUiEvents();
    ASSERT_TRUE(strips[static_cast<size_t>(nMain)]->nKindHidden);

    // Cancel first: whatever the lines show, nothing changes.
    const std::vector<int> before = VisibleFlags(pConsole);
    bool bCancelled = false;
    // The steps are handed over before the command is sent, since they have to act while the
    // dialog that the command opens is up.
    RunStepsInLoop({[&] {
        CCheckListBox* pList = ManagerList();
        ASSERT_NE(nullptr, pList);
        for (int i = 0; i < pList->GetCount(); ++i)
            pList->SetCheck(i, BST_UNCHECKED);
        Click(FindShownWindow(kManagerCaption)->GetDlgItem(IDCANCEL));
        // A failed ASSERT inside the lambda leaves only the lambda, so this flag is what tells the
        // test that the step ran to its end.
        bCancelled = true;
    }});
    pConsole->SendMessage(WM_COMMAND, ID_CONSOLE_TRACK_BUS_VISIBILITY, 0);
    PumpUiEvents();
    ASSERT_TRUE(bCancelled);
    EXPECT_EQ(before, VisibleFlags(pConsole));
    program.MainFrame()->SetFocus();

    // The space bar and the kind buttons, then OK with the MIDI strip unchecked.
    std::vector<int> lineChecks;
    std::vector<int> afterFirstSpace, afterSecondSpace, midiSelected, midiDeselected;
    RunStepsInLoop({[&] {
                        CCheckListBox* pList = ManagerList();
                        ASSERT_NE(nullptr, pList);
                        // Taken before the step alters any line, so it shows how the dialog was
                        // filled from the strips' flags.
                        lineChecks = Checks(pList);
                        // A mixed selection: one line checked, one not.
                        pList->SetCheck(0, BST_UNCHECKED);
                        pList->SetCheck(1, BST_CHECKED);
                        pList->SetSel(0, TRUE);
                        pList->SetSel(1, TRUE);
                        pList->SetFocus();
                        QTest::keyClick(pList->GetSafeWidget(), Qt::Key_Space);
                        afterFirstSpace = Checks(pList);
                        QTest::keyClick(pList->GetSafeWidget(), Qt::Key_Space);
                        afterSecondSpace = Checks(pList);
                        // Index -1 addresses all lines; clearing them leaves only what the kind
                        // button selects for the next step to read.
                        pList->SetSel(-1, FALSE);
                    },
                    [&] { Click(FindShownWindow(kManagerCaption)->GetDlgItem(IDC_SHOW_TRACKS_MIDI)); },
                    [&] {
                        // The effect of a click is read in the step after it. A second click on
                        // the same button must take the selection away again.
                        midiSelected = Selected(ManagerList());
                        Click(FindShownWindow(kManagerCaption)->GetDlgItem(IDC_SHOW_TRACKS_MIDI));
                    },
                    [&] {
                        CCheckListBox* pList = ManagerList();
                        midiDeselected = Selected(pList);
                        // Sets every line anew, so nothing of the space bar trial reaches OK. The
                        // main bus line is checked although its kind is switched off.
                        for (int i = 0; i < pList->GetCount(); ++i)
                            pList->SetCheck(i, i == nMidi ? BST_UNCHECKED : BST_CHECKED);
                        Click(FindShownWindow(kManagerCaption)->GetDlgItem(IDOK));
                    }});
    pConsole->SendMessage(WM_COMMAND, ID_CONSOLE_TRACK_BUS_VISIBILITY, 0);
    PumpUiEvents();

    // Also guards the indexing below: had the first step stopped early, lineChecks would be empty
    // and the test would end here instead of reading element 0 of an empty vector.
    ASSERT_EQ(strips.size(), lineChecks.size()) << "one line per strip";
    EXPECT_EQ(before, lineChecks) << "each line checked by its strip's own flag";
    EXPECT_EQ(BST_CHECKED, afterFirstSpace[0]);
    EXPECT_EQ(BST_CHECKED, afterFirstSpace[1]);
    EXPECT_EQ(BST_UNCHECKED, afterSecondSpace[0]);
    EXPECT_EQ(BST_UNCHECKED, afterSecondSpace[1]);
    // Built in ascending order, as Selected builds its result, so the two vectors compare
    // directly.
    std::vector<int> midiLines;
    for (size_t i = 0; i < strips.size(); ++i) {
        if (strips[i]->pStrip->GetKind() == kMidiTrackStrip)
            midiLines.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(midiLines, midiSelected);
    EXPECT_TRUE(midiDeselected.empty());

    for (size_t i = 0; i < strips.size(); ++i) {
        SCOPED_TRACE(std::string(strips[i]->pStrip->GetName()));
        // Expects 1 for the main bus strip too: OK sets its own flag while its kind stays hidden.
        EXPECT_EQ(static_cast<int>(i) == nMidi ? 0 : 1, strips[i]->nVisible);
    }
    EXPECT_FALSE(strips[static_cast<size_t>(nMidi)]->pStrip->GetSafeWidget()->isVisible());
    EXPECT_TRUE(strips[static_cast<size_t>(nMain)]->nKindHidden) << "the kind switch stays off";
    const std::vector<CBaseConsoleStrip*> laidOut = pConsole->GetLaidOutStrips();
    EXPECT_EQ(laidOut.end(), std::find(laidOut.begin(), laidOut.end(), strips[static_cast<size_t>(nMidi)]->pStrip));
    EXPECT_TRUE(GetActiveProjectDoc()->IsModified());

    EXPECT_EQ(0, program.Close());
}

// Drives the strip's boxes with real mouse and key events, then checks both ends: the value in the
// song's track and the text in the box.
TEST(ConsoleStripsProgram, TheChannelMenuAndTheArrowKeysChangeTheTrack)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CZentConsoleView* pConsole = OpenConsole(program);
    ASSERT_NE(nullptr, pConsole);
    CMidiTrackStrip* pStrip = nullptr;
    for (CBaseConsoleStrip* pLaidOut : pConsole->GetLaidOutStrips()) {
        // The loop runs on after a match, and the null test keeps the first MIDI strip.
        if (auto* pFound = dynamic_cast<CMidiTrackStrip*>(pLaidOut); pFound && !pStrip)
            pStrip = pFound;
    }
    ASSERT_NE(nullptr, pStrip);
    CTrack* pTrack = GetActiveProjectDoc()->GetSeq()->GetTrack(pStrip->GetTrackNumber());
    ASSERT_NE(nullptr, pTrack);
    // Finds the box again on each call, so the text is the current one and not that from before an
    // edit.
    const auto boxText = [&](int nId) { return std::string(*pStrip->FindControlInfo(nId)->pText); };
    const auto boxPoint = [&](int nId) {
        const CPoint pt = pStrip->FindControlInfo(nId)->rect.CenterPoint();
        return QPoint(pt.x, pt.y);
    };

    // The menu choice is arranged before the click that opens the menu. Channels count from 0 in
    // the track and from 1 in the box, so the item at offset 4 stores 4 and shows 5.
    ChooseWhenShown(MidiStripMenu::kFirstChannel + 4);
    QTest::mouseClick(pStrip->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, boxPoint(kStripChannelBox));
    PumpUiEvents();
    EXPECT_EQ(4, pTrack->GetProps().GetChannel());
    EXPECT_EQ("Кнл: 5", boxText(kStripChannelBox));

    // The patch box, focused by a click whose menu closes unchosen, steps with the arrows.
    pTrack->GetProps().SetPatch(-1);
    ChooseWhenShown(0);
    QTest::mouseClick(pStrip->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, boxPoint(kStripPatchBox));
    PumpUiEvents();
    // From -1 three presses down give 0, 1 and 2, and one up goes back to 1, so both directions
    // are covered by the single expected value.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(pStrip->GetSafeWidget(), Qt::Key_Down);
    QTest::keyClick(pStrip->GetSafeWidget(), Qt::Key_Up);
    PumpUiEvents();
    EXPECT_EQ(1, pTrack->GetProps().GetPatch());
    // Only rules out the text Нет; the name shown for patch 1 is left open.
    EXPECT_NE("Нет", boxText(kStripPatchBox));
    EXPECT_TRUE(GetActiveProjectDoc()->IsModified());

    EXPECT_EQ(0, program.Close());
}
