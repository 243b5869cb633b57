#include <gtest/gtest.h>

#include "editing/UndoList.h"
#include "midiviews/ui/NoteTools.h"
#include "midiviews/ui/tests/PianoRollFixture.h"

namespace {

// The piano roll with the tool of command nTool, centred on pitch 60.
class NoteTools : public PianoRoll
{
protected:
    CPianoRollView* OpenWithTool(UINT nTool)
    {
        m_pFrame = Open();
        if (!m_pFrame)
            return nullptr;
        Command(m_pFrame, nTool);
        m_pFrame->CenterOnPitch(60);
        PumpUiEvents();
        return m_pFrame->GetNoteView();
    }
    void AddNote(int nTick, int nDuration, int nKey) { InsertNote(0, nTick, nDuration, nKey); }

    CPianoRollViewFrame* m_pFrame = nullptr;
};

}  // namespace

TEST_F(NoteTools, EraseRemovesTheNotesItTouchesOneUndoStepEach)
{
    AddNote(0, 480, 60);
    AddNote(960, 480, 62);
    AddNote(1920, 480, 64);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_ERASE);
    ASSERT_NE(nullptr, pNotes);
    const std::string strBefore = SavedSongBytes("erase-before.wrk");
    ASSERT_NE(nullptr, dynamic_cast<CNoteToolErase*>(pNotes->GetTool()));
    QWidget* pWidget = pNotes->GetSafeWidget();
    const int nSteps = m_pDoc->GetUndoList().GetCount();

    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 240, 60));
    PumpUiEvents();
    EXPECT_EQ(2, FirstClip()->GetEventCount());
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1200, 62));
    PumpUiEvents();
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1500, 61));
    PumpUiEvents();
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 1500, 61));
    PumpUiEvents();
    ASSERT_EQ(1, FirstClip()->GetEventCount()) << "the drag erased the note it touched, and only that";
    EXPECT_EQ(64, FirstClip()->GetChild(0)->GetKey());
    QTest::mouseMove(pWidget, NotePoint(pNotes, 2000, 64));
    PumpUiEvents();
    EXPECT_EQ(1, FirstClip()->GetEventCount()) << "no button, no erasing";

    EXPECT_EQ(nSteps + 2, m_pDoc->GetUndoList().GetCount());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(strBefore, SavedSongBytes("erase-after.wrk"));
}

TEST_F(NoteTools, TheScrubLineSoundsNotesEnteringAndSilencesThemLeaving)
{
    AddNote(960, 960, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SCRUB);
    ASSERT_NE(nullptr, pNotes);
    QWidget* pWidget = pNotes->GetSafeWidget();
    TakeSentNotes();

    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 480, 70));
    PumpUiEvents();
    EXPECT_TRUE(TakeSentNotes().empty());
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1200, 70));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 100}}), TakeSentNotes()) << "entering";
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1500, 30));
    PumpUiEvents();
    EXPECT_TRUE(TakeSentNotes().empty()) << "still inside";
    QTest::mouseMove(pWidget, NotePoint(pNotes, 2400, 70));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 0}}), TakeSentNotes()) << "leaving";
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1000, 70));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 100}}), TakeSentNotes()) << "moved back over it";
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 1000, 70));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 0}}), TakeSentNotes()) << "the release silences it";
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}

TEST_F(NoteTools, AToolChangeDuringAScrubLeavesNoNoteSounding)
{
    AddNote(0, 1920, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SCRUB);
    ASSERT_NE(nullptr, pNotes);
    TakeSentNotes();
    QTest::mousePress(pNotes->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 480, 60));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 100}}), TakeSentNotes());
    m_pFrame->GetOwner()->SendMessage(WM_COMMAND, ID_PR_TOOL_SELECT, 0);
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 0}}), TakeSentNotes());
    EXPECT_EQ(nullptr, dynamic_cast<CNoteToolScrub*>(pNotes->GetTool()));
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}
