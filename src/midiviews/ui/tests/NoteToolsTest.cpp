/*
 * Drives a piano roll with synthetic mouse and key events and checks what follows in the song, the
 * undo list, the selection, the notes sent out and the painted pixels. A test opens the window
 * with one tool chosen, turns song times and pitches into widget points, plays a gesture and then
 * reads the result. Undo steps are counted from a number read after the window is open, and
 * several tests undo everything and compare the saved bytes of the song. Time-dependent gestures
 * run on a test clock that moves only when the test advances it.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QTimer>

#include <algorithm>

#include "commands/DragDrop.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoList.h"
#include "engine/tests/LinkedTestInstrument.h"
#include "foundation/WComPtr.h"
#include "instruments/NameLists.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "midiviews/ui/NoteTools.h"
#include "midiviews/ui/PianoRollKeyboard.h"
#include "midiviews/ui/tests/PianoRollFixture.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/UiClock.h"
#include "uikit/PropTime.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/SnapGrid.h"
#include "uikit/ui/TimeRulerView.h"

namespace {

// The piano roll with the tool of command nTool, centred on pitch 60.
class NoteTools : public PianoRoll
{
protected:
    // Returns null when the window can't be opened, so callers assert on the result before they
    // touch it or m_pFrame. Centring on pitch 60 brings the rows that the tests click into the
    // pane, and the pump lets the window settle before points are computed from its scroll
    // position.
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
    // The first argument is fixed at 0, so the notes go to the track that TrackNotes, TrackKeys
    // and FirstClip read back.
    void AddNote(int nTick, int nDuration, int nKey) { InsertNote(0, nTick, nDuration, nKey); }
    // Track 0's notes in every clip, with their song times.
    std::vector<CEvent> TrackNotes() const
    {
        // Notes come in clip order, then in event order within the clip. GetEventAbs fills the
        // element that emplace_back has just added, so an event's time is its song time and not
        // its place in the clip.
        std::vector<CEvent> notes;
        CWArray<CStream*>& streams = m_pSeq->GetTrack(0)->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s)
            for (int i = 0; i < streams.GetAt(s)->GetEventCount(); ++i)
                streams.GetAt(s)->GetEventAbs(notes.emplace_back(), i);
        return notes;
    }
    // The keys of track 0's notes in every clip, ascending.
    std::vector<int> TrackKeys() const
    {
        std::vector<int> keys;
        for (const CEvent& note : TrackNotes())
            keys.push_back(note.GetKey());
        // Sorting makes the comparison independent of event order, so a copy that lands before or
        // after its original gives the same list.
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // Null until OpenWithTool has run.
    CPianoRollViewFrame* m_pFrame = nullptr;
};

// An instrument whose patch 5 is a drum map naming key 61 "."; the other patches name none.
class CDrumMapInstrument final : public CLinkedTestInstrument
{
public:
    // The list is created with one reference, which this object keeps until its destructor gives
    // it up. Key 61 gets a name of a single dot, short enough to leave the row's background
    // visible where the tests probe it.
    CDrumMapInstrument() : m_pNames(new CRealNameList("Drums", 128)) { m_pNames->SetName(61, "."); }
    ~CDrumMapInstrument() { m_pNames->Release(); }

    CNameList* GetNoteNames(int, int nPatch) override
    {
        // Returning null for the other patches lets a test tell from the names alone which patch
        // the view asked for.
        if (nPatch != 5)
            return nullptr;
        // The caller receives a reference of its own and has to release it, while the object keeps
        // the one from its constructor.
        m_pNames->AddRef();
        return m_pNames;
    }
    // Adds no reference, so the pointer is for comparing only and is valid as long as the
    // instrument lives.
    CNameList* Names() const { return m_pNames; }

private:
    CRealNameList* m_pNames;
};

}  // namespace

// One drag passes over two of three notes. Each erased note has to be an undo step of its own, so
// a single drag can leave several steps behind.
TEST_F(NoteTools, EraseRemovesTheNotesItTouchesOneUndoStepEach)
{
    AddNote(0, 480, 60);
    AddNote(960, 480, 62);
    AddNote(1920, 480, 64);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_ERASE);
    ASSERT_NE(nullptr, pNotes);
    // Taken before the first erase, so that two undos have to give back exactly these bytes and
    // not merely the same number of notes.
    const std::string strBefore = SavedSongBytes("erase-before.wrk");
    ASSERT_NE(nullptr, dynamic_cast<CNoteToolErase*>(pNotes->GetTool()));
    QWidget* pWidget = pNotes->GetSafeWidget();
    const int nSteps = m_pDoc->GetUndoList().GetCount();

    // Tick 240 is the middle of the first note, 0 to 480. The press alone erases it, before any
    // movement.
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 240, 60));
    PumpUiEvents();
    EXPECT_EQ(2, FirstClip()->GetEventCount());
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1200, 62));
    PumpUiEvents();
    // Tick 1500 is past the second note, which ends at 1440, and row 61 holds no note, so this
    // part of the drag must erase nothing.
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1500, 61));
    PumpUiEvents();
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 1500, 61));
    PumpUiEvents();
    ASSERT_EQ(1, FirstClip()->GetEventCount()) << "the drag erased the note it touched, and only that";
    EXPECT_EQ(64, FirstClip()->GetChild(0)->GetKey());
    // The pointer is now over the remaining note, 1920 to 2400, but with the button up the tool
    // has to ignore it.
    QTest::mouseMove(pWidget, NotePoint(pNotes, 2000, 64));
    PumpUiEvents();
    EXPECT_EQ(1, FirstClip()->GetEventCount()) << "no button, no erasing";

    EXPECT_EQ(nSteps + 2, m_pDoc->GetUndoList().GetCount());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(strBefore, SavedSongBytes("erase-after.wrk"));
}

// The scrub line covers all pitches at one time, so only the pointer's tick decides what sounds.
// The pairs are key and velocity, and velocity 0 silences the key.
TEST_F(NoteTools, TheScrubLineSoundsNotesEnteringAndSilencesThemLeaving)
{
    AddNote(960, 960, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SCRUB);
    ASSERT_NE(nullptr, pNotes);
    QWidget* pWidget = pNotes->GetSafeWidget();
    // Drops whatever opening the window sent, so the next call returns only what the scrub causes.
    TakeSentNotes();

    // Tick 480 is before the note, which runs from 960 to 1920, so the press sends nothing.
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 480, 70));
    PumpUiEvents();
    EXPECT_TRUE(TakeSentNotes().empty());
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1200, 70));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 100}}), TakeSentNotes()) << "entering";
    // The pitch changes from 70 to 30 but tick 1500 is still within the note, so it must not be
    // struck again.
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1500, 30));
    PumpUiEvents();
    EXPECT_TRUE(TakeSentNotes().empty()) << "still inside";
    QTest::mouseMove(pWidget, NotePoint(pNotes, 2400, 70));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 0}}), TakeSentNotes()) << "leaving";
    // The line goes from 2400 back to 1000 and enters the note from its end, which must sound it
    // just as entering from the start does.
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1000, 70));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 100}}), TakeSentNotes()) << "moved back over it";
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 1000, 70));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 0}}), TakeSentNotes()) << "the release silences it";
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}

// The button is never released here, so the tool change itself has to silence the note and give up
// the mouse capture. Otherwise the note would sound on with no tool left to stop it.
TEST_F(NoteTools, AToolChangeDuringAScrubLeavesNoNoteSounding)
{
    AddNote(0, 1920, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SCRUB);
    ASSERT_NE(nullptr, pNotes);
    TakeSentNotes();
    QTest::mousePress(pNotes->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 480, 60));
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 100}}), TakeSentNotes());
    // SendMessage returns only after the command is handled, so the tool is replaced in the middle
    // of the drag.
    m_pFrame->GetOwner()->SendMessage(WM_COMMAND, ID_PR_TOOL_SELECT, 0);
    PumpUiEvents();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 0}}), TakeSentNotes());
    EXPECT_EQ(nullptr, dynamic_cast<CNoteToolScrub*>(pNotes->GetTool()));
    EXPECT_EQ(nullptr, CWnd::GetCapture());
}

// Walks one selection through every case in order. Each click starts from the state the one before
// it left, so the steps can't be reordered on their own.
TEST_F(NoteTools, SelectClicksPickNotesShiftAndCtrlKeepTheOthersCtrlClickDeselects)
{
    AddNote(0, 480, 60);
    AddNote(960, 480, 62);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    ASSERT_NE(nullptr, dynamic_cast<CNoteToolSelect*>(pNotes->GetTool()));
    QWidget* pWidget = pNotes->GetSafeWidget();
    CTrkEvtSelection* pSelection = pNotes->GetEventSelection();
    ASSERT_NE(nullptr, pSelection);
    // The comparisons with FALSE turn the BOOL results into bool, which lets the pair compare
    // equal with make_pair(true, false).
    const auto selected = [&] {
        return std::make_pair(pSelection->IsEventSelected(FirstClip(), 0) != FALSE,
                              pSelection->IsEventSelected(FirstClip(), 1) != FALSE);
    };
    const int nSteps = m_pDoc->GetUndoList().GetCount();

    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 100, 60));
    EXPECT_EQ(std::make_pair(true, false), selected());
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 1000, 62));
    EXPECT_EQ(std::make_pair(false, true), selected()) << "a plain click clears the others";
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::ShiftModifier, NotePoint(pNotes, 100, 60));
    EXPECT_EQ(std::make_pair(true, true), selected()) << "Shift keeps them";
    // Both notes are selected at this point, so Ctrl takes away only the clicked one and the first
    // stays selected.
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::ControlModifier, NotePoint(pNotes, 1000, 62));
    EXPECT_EQ(std::make_pair(true, false), selected()) << "Ctrl on a selected note deselects it on release";
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::ControlModifier, NotePoint(pNotes, 1000, 62));
    EXPECT_EQ(std::make_pair(true, true), selected()) << "Ctrl on an unselected note selects it";
    // Tick 3000 is after both notes and row 40 holds none, so nothing is hit.
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 3000, 40));
    EXPECT_EQ(std::make_pair(false, false), selected()) << "a click on empty space clears";
    EXPECT_EQ(nSteps, m_pDoc->GetUndoList().GetCount()) << "selecting changes no song";
}

// A press becomes a drag through distance or through time. The two halves keep these apart: the
// first moves too little and waits, the second moves far enough without waiting.
TEST_F(NoteTools, SelectDragsStartAfterThreePixelsOrThreeHundredMilliseconds)
{
    AddNote(0, 960, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    auto* pTool = dynamic_cast<CNoteToolSelect*>(pNotes->GetTool());
    ASSERT_NE(nullptr, pTool);
    QWidget* pWidget = pNotes->GetSafeWidget();
    const QPoint press = NotePoint(pNotes, 480, 60);
    const int nSteps = m_pDoc->GetUndoList().GetCount();
    {
        // The hold time runs on this clock, so the boundary between 299 and 300 ms is exact and
        // doesn't depend on the machine's speed. The block ends its use before the distance half
        // begins.
        CTestClock clock;
        QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, press);
        // The pointer is 2 pixels off on each axis. Summed that would be 4, so the limit of 3
        // isn't taken from the sum of both.
        QTest::mouseMove(pWidget, press + QPoint(2, 2));
        EXPECT_EQ(CNoteToolSelect::kPressed, pTool->GetState()) << "2 pixels is no drag";
        clock.Advance(299);
        EXPECT_EQ(CNoteToolSelect::kPressed, pTool->GetState());
        clock.Advance(1);
        EXPECT_EQ(CNoteToolSelect::kDragging, pTool->GetState()) << "held 300 ms";
        // The drag has begun by time alone and ends where it started, so the drop changes nothing
        // and must leave no undo step.
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, press);
        EXPECT_EQ(nSteps, m_pDoc->GetUndoList().GetCount()) << "no movement, no command";
    }
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(pWidget, press + QPoint(0, 3));
    EXPECT_EQ(CNoteToolSelect::kDragging, pTool->GetState()) << "3 pixels is";
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, press);
    EXPECT_EQ(CNoteToolSelect::kIdle, pTool->GetState());
}

// Moves the note up two rows, then copies it down three. Each drop is one undo step, and two undos
// must restore the saved bytes.
TEST_F(NoteTools, SelectDragMovesOrCopiesOneUndoStep)
{
    AddNote(0, 960, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    const std::string strBefore = SavedSongBytes("drag-before.wrk");
    // The options sheet each drop asks with is answered OK.
    SetDragDropOptionsSheet([](int, BOOL) { return TRUE; });
    QWidget* pWidget = pNotes->GetSafeWidget();
    const int h = pNotes->NoteHeight();
    const int nSteps = m_pDoc->GetUndoList().GetCount();

    const QPoint press = NotePoint(pNotes, 480, 60);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, press);
    // Rows run upwards in pitch, so a negative y raises the note: two row heights up take key 60
    // to 62. The x offset of 0 keeps its time.
    QTest::mouseMove(pWidget, press + QPoint(0, -2 * h));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, press + QPoint(0, -2 * h));
    PumpUiEvents();
    EXPECT_EQ((std::vector<int>{62}), TrackKeys()) << "two rows up";
    EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount());

    // The note now lies in row 62, so the second drag has to take hold of it there.
    const QPoint again = NotePoint(pNotes, 480, 62);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, again);
    QTest::mouseMove(pWidget, again + QPoint(0, 3 * h));
    // The press and the move carry no modifier. Ctrl counts at the drop, where 62 - 3 = 59 is
    // added and 62 remains.
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::ControlModifier, again + QPoint(0, 3 * h));
    PumpUiEvents();
    EXPECT_EQ((std::vector<int>{59, 62}), TrackKeys()) << "Ctrl at the release copies";
    EXPECT_EQ(nSteps + 2, m_pDoc->GetUndoList().GetCount());

    // The replacement sheet isn't part of the window, so it is taken out again before the test
    // ends.
    SetDragDropOptionsSheet(nullptr);
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(strBefore, SavedSongBytes("drag-after.wrk"));
}

// A note is taken only if it lies wholly within the lasso's time span and within the rows between
// its first and last. The notes on 60 and 62 end at 960, the one on 61 at 2880, so a lasso that
// ends at 1200 leaves 61 out.
TEST_F(NoteTools, ALassoTakesWholeNotesInsideItsInnerRowsAndCtrlToggles)
{
    AddNote(480, 480, 60);
    AddNote(480, 480, 62);
    AddNote(480, 2400, 61);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    QWidget* pWidget = pNotes->GetSafeWidget();
    CTrkEvtSelection* pSelection = pNotes->GetEventSelection();
    // Keys come in event order without sorting, so the expected lists follow the order of the
    // notes in the clip.
    const auto selectedKeys = [&] {
        std::vector<int> keys;
        for (int i = 0; i < FirstClip()->GetEventCount(); ++i)
            if (pSelection->IsEventSelected(FirstClip(), i))
                keys.push_back(FirstClip()->GetChild(i)->GetKey());
        return keys;
    };
    // From the row of 63 to the row of 59: those two edge rows are left out.
    const QPoint from = NotePoint(pNotes, 240, 63);
    const QPoint to = NotePoint(pNotes, 1200, 59);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(pWidget, to);
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ((std::vector<int>{60, 62}), selectedKeys()) << "61 reaches past the lasso";

    // From row 61 to row 59 only row 60 is an inner row. Its note was selected and is toggled off,
    // while 62, outside this lasso, keeps its state because Ctrl clears nothing.
    const QPoint narrow = NotePoint(pNotes, 240, 61);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::ControlModifier, narrow);
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1200, 59));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::ControlModifier, NotePoint(pNotes, 1200, 59));
    EXPECT_EQ((std::vector<int>{62}), selectedKeys()) << "Ctrl + lasso toggled 60";
}

// Released past the right and the bottom edge, the lasso ends at the edges it was shown
// reaching, not at the pointer beyond them.
TEST_F(NoteTools, ALassoReleasedPastTheEdgesTakesWhatItsBandShowed)
{
    // 480 * 4 * 200 = 384000 ticks, far enough that the second note is outside the pane.
    constexpr int kFarTicks = 480 * 4 * 200;
    constexpr int kLowKey = 5;
    AddNote(480, 480, 60);
    AddNote(kFarTicks, 480, 60);
    AddNote(480, 480, kLowKey);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    QWidget* pWidget = pNotes->GetSafeWidget();
    // These two checks hold the set-up in place: the far note must lie more than two pane widths
    // to the right and the low note more than eight rows below the bottom. In a larger pane the
    // test would otherwise prove nothing.
    ASSERT_GT(NotePoint(pNotes, kFarTicks, 60).x(), 2 * pWidget->width());
    ASSERT_GT(NotePoint(pNotes, 480, kLowKey).y(), pWidget->height() + 8 * pNotes->NoteHeight());
    // No repeated step comes due: the test clock stands still.
    CTestClock clock;

    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 240, 63));
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1200, 59));
    // Taken at its word, this point would enclose all three notes: it ends at tick 384960, past
    // the far note's end at 384480, and in row 4, so that row 5 is an inner row. Ending at the
    // pane's edges leaves only the note at 480 on key 60.
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, kFarTicks + 960, kLowKey - 1));
    PumpUiEvents();
    CTrkEvtSelection* pSelection = pNotes->GetEventSelection();
    std::vector<std::pair<int, int>> selected;
    for (int i = 0; i < FirstClip()->GetEventCount(); ++i)
        if (pSelection->IsEventSelected(FirstClip(), i)) {
            CEvent note;
            // The absolute time is needed to tell the near note from the far one, since both have
            // key 60.
            FirstClip()->GetEventAbs(note, i);
            selected.emplace_back(note.GetTickTime(), note.GetKey());
        }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{480, 60}}), selected) << "only the note inside the pane";
}

// A note the Draw tool carries past the right edge lands at the edge it was shown reaching.
TEST_F(NoteTools, ANoteDrawnPastTheEdgeLandsWhereItWasShown)
{
    AddNote(960, 960, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_DRAW);
    ASSERT_NE(nullptr, pNotes);
    QWidget* pWidget = pNotes->GetSafeWidget();
    // One pane width in ticks gives the test a measure that doesn't depend on the window's size or
    // zoom.
    const int nPaneTicks = pNotes->XToTicks(pWidget->width());
    const int nFarTicks = 960 + 20 * nPaneTicks;
    CTestClock clock;

    // Tick 1000 is close to the note's start at 960, where the Draw tool takes hold of the whole
    // note and moves it in time.
    const QPoint head = NotePoint(pNotes, 1000, 60);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, head);
    QTest::mouseMove(pWidget, NotePoint(pNotes, 1500, 60));
    // The release is some 20 pane widths to the right of the note, although the last move was
    // still at tick 1500.
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, nFarTicks, 60));
    PumpUiEvents();
    const std::vector<CEvent> notes = TrackNotes();
    ASSERT_EQ(1u, notes.size());
    EXPECT_GT(notes[0].GetTickTime(), 960);
    // Three pane widths leave room for scrolling during the drag and are still far below the 20 of
    // the pointer, so the exact landing place isn't fixed here.
    EXPECT_LT(notes[0].GetTickTime(), 960 + 3 * nPaneTicks) << "at the edge, not at the pointer beyond it";
}

// Runs the same click with both tools. The duration, velocity and channel come from the last note
// handed to the view, and only the time and pitch come from the pointer.
TEST_F(NoteTools, DrawPlacesANoteWithTheLastValuesAndLineDrawsAlike)
{
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_DRAW);
    ASSERT_NE(nullptr, pNotes);
    const struct
    {
        UINT nTool;
        int nTicks;
        int nKey;
    } kCases[] = {{ID_PR_TOOL_DRAW, 960, 64}, {ID_PR_TOOL_LINE, 1920, 65}};
    for (const auto& c : kCases)
    {
        Command(m_pFrame, c.nTool);
        // This must hold for the Line command too, so its tool has to be a kind of CNoteToolDraw.
        ASSERT_NE(nullptr, dynamic_cast<CNoteToolDraw*>(pNotes->GetTool()));
        CEvent last;
        last.SetKind(CEvent::Note, 0);
        last.SetDuration(240);
        last.SetVelocity(77);
        last.SetChannel(3);
        // Handed over anew in each pass, so neither pass relies on defaults left by the one
        // before.
        pNotes->TakeNoteDefaults(last);
        const int nSteps = m_pDoc->GetUndoList().GetCount();
        QTest::mouseClick(pNotes->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, c.nTicks, c.nKey));
        PumpUiEvents();
        EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount());
        CStream* pClip = FirstClip();
        // The second case lies later, at 1920 after 960, so the note just placed is the clip's
        // last event in both passes. An empty clip gives -1 and is stopped by the next check.
        const int nIndex = pClip->GetEventCount() - 1;
        ASSERT_GE(nIndex, 0);
        CEvent placed;
        pClip->GetEventAbs(placed, nIndex);
        EXPECT_EQ(c.nKey, placed.GetKey());
        // The click was rounded to a whole pixel, so the time may be off by as many ticks as one
        // pixel covers.
        EXPECT_NEAR(c.nTicks, placed.GetTickTime(), pNotes->XToTicks(1));
        EXPECT_EQ(240, placed.GetDuration());
        EXPECT_EQ(77, placed.GetVelocity());
        EXPECT_EQ(3, placed.GetChannel());
    }
    // The loop ends with the Line command, so its own tool must still be the current one.
    EXPECT_NE(nullptr, dynamic_cast<CNoteToolLine*>(pNotes->GetTool()));
}

// A note drawn on a track without a clip makes the clip in the same undo step: one undo
// leaves the song as it was, one redo gives back the clip with the note.
TEST_F(NoteTools, DrawOnATrackWithoutAClipMakesTheClipInTheNotesUndoStep)
{
    // Has to come before the window opens, so that the piano roll never sees a track 0 with a
    // clip.
    CStream::Delete(FirstClip());
    ASSERT_EQ(0, m_pSeq->GetTrack(0)->GetStreamArray().GetCount());
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_DRAW);
    ASSERT_NE(nullptr, pNotes);
    // Checked again because opening the window must not create a clip by itself. If it did, the
    // saved bytes and the step count below would start from the wrong state.
    ASSERT_EQ(0, m_pSeq->GetTrack(0)->GetStreamArray().GetCount());
    const std::string strBefore = SavedSongBytes("newclip-before.wrk");
    const int nSteps = m_pDoc->GetUndoList().GetCount();

    QTest::mouseClick(pNotes->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 960, 64));
    PumpUiEvents();
    EXPECT_EQ(nSteps + 1, m_pDoc->GetUndoList().GetCount());
    EXPECT_EQ(std::vector<int>{64}, TrackKeys());

    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    // The undo must take away the clip as well as the note. An empty clip left behind would also
    // change the saved bytes.
    EXPECT_EQ(0, m_pSeq->GetTrack(0)->GetStreamArray().GetCount());
    EXPECT_EQ(strBefore, SavedSongBytes("newclip-after.wrk"));
    ASSERT_TRUE(m_pDoc->GetUndoList().Redo());
    EXPECT_EQ(std::vector<int>{64}, TrackKeys());
}

// Drags the end of one note five times. The steps build on each other: the note's length after one
// drag decides where the next takes hold, and the undo count runs through to the end.
TEST_F(NoteTools, DrawResizesOnTheGridEscRestoresDeleteDeletes)
{
    AddNote(480, 480, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_DRAW);
    ASSERT_NE(nullptr, pNotes);
    CSnapGrid& grid = m_pFrame->GetTimeRuler()->GetSnapGrid();
    grid.SetResolution(240);
    grid.SetEnabled(TRUE);
    QWidget* pWidget = pNotes->GetSafeWidget();
    const std::string strBefore = SavedSongBytes("resize-before.wrk");
    const int nSteps = m_pDoc->GetUndoList().GetCount();

    // With the note starting at 480 and a grid of 240, tick 1500 snaps to 1440 and gives 1440 -
    // 480 = 960, and 1700 snaps to 1680 and gives 1200. The third would leave a length of 0, so
    // the note keeps its 1200.
    struct
    {
        int nEndTicks;
        int nDuration;
    } const kCases[] = {{1500, 960}, {1700, 1200}, {500, 1200}};   // 500 snaps to 480, the start
    for (const auto& c : kCases)
    {
        // Takes hold 60 ticks before the current end, read anew in each pass because the end
        // moves: 900, then 1380, then 1620.
        const QPoint from = NotePoint(pNotes, 480 + FirstClip()->GetChild(0)->GetDuration() - 60, 60);
        QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(pWidget, NotePoint(pNotes, c.nEndTicks, 60));
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, c.nEndTicks, 60));
        PumpUiEvents();
        EXPECT_EQ(c.nDuration, FirstClip()->GetChild(0)->GetDuration()) << c.nEndTicks;
    }
    // Three drags make two steps, since the third changed nothing.
    EXPECT_EQ(nSteps + 2, m_pDoc->GetUndoList().GetCount()) << "an unchanged note takes no step";

    const QPoint end = NotePoint(pNotes, 480 + 1200 - 60, 60);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, end);
    QTest::mouseMove(pWidget, NotePoint(pNotes, 3000, 60));
    // The button is still down, so Esc has to end the drag itself.
    QTest::keyClick(pWidget, Qt::Key_Escape);
    PumpUiEvents();
    // This release belongs to a drag that is already cancelled. It must neither resize the note
    // nor add a step.
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 3000, 60));
    EXPECT_EQ(1200, FirstClip()->GetChild(0)->GetDuration()) << "Esc puts it back";
    EXPECT_EQ(nSteps + 2, m_pDoc->GetUndoList().GetCount());

    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, end);
    QTest::mouseMove(pWidget, NotePoint(pNotes, 3000, 60));
    // The same drag as before, ended by Delete. The unfinished resize must not become a step of
    // its own, so the count grows by one for the deletion alone.
    QTest::keyClick(pWidget, Qt::Key_Delete);
    PumpUiEvents();
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 3000, 60));
    EXPECT_TRUE(TrackKeys().empty()) << "Delete during the drag deletes it";
    EXPECT_EQ(nSteps + 3, m_pDoc->GetUndoList().GetCount());

    // Three undos take back the deletion, the resize to 1200 and the resize to 960, in that order.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    EXPECT_EQ(strBefore, SavedSongBytes("resize-after.wrk"));
}

// Dragging a note by its middle changes only its pitch, and each new pitch is heard. The one
// before is silenced first, so two pitches never sound together.
TEST_F(NoteTools, DrawDraggedVerticallySoundsEachPitchAndSilencesTheLast)
{
    AddNote(480, 960, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_DRAW);
    ASSERT_NE(nullptr, pNotes);
    QWidget* pWidget = pNotes->GetSafeWidget();
    TakeSentNotes();
    // The note runs from 480 to 1440, so tick 960 is its middle, clear of the parts near the ends
    // that move or resize it.
    const QPoint middle = NotePoint(pNotes, 480 + 480, 60);
    const int h = pNotes->NoteHeight();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(pWidget, middle + QPoint(0, -h));
    // One pixel further is still the same pitch. The list below holds a single {61, 100}, so a
    // move within a row must send nothing.
    QTest::mouseMove(pWidget, middle + QPoint(0, -h - 1));
    QTest::mouseMove(pWidget, middle + QPoint(0, -2 * h));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, middle + QPoint(0, -2 * h));
    PumpUiEvents();
    // The last pair comes from the release, which silences 62 although the pitch didn't change
    // again.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 100}, {60, 0}, {61, 100}, {61, 0}, {62, 100}, {62, 0}}),
              TakeSentNotes());
    EXPECT_EQ((std::vector<int>{62}), TrackKeys());
    CEvent moved;
    FirstClip()->GetEventAbs(moved, 0);
    EXPECT_EQ(480, moved.GetTickTime()) << "the middle moves in pitch only";
}

// The keyboard works on sound and selection at once: each key the pointer enters is played, and
// the notes on the keys passed become selected.
TEST_F(NoteTools, TheKeyboardSoundsEachKeyOnceAndSelectsTheNotesOfTheKeysPassed)
{
    AddNote(0, 480, 60);
    AddNote(960, 480, 60);
    AddNote(480, 480, 62);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    // The frame returns the keyboard as a general view, so the cast also proves that it is the
    // label view with keys.
    auto* pKeys = dynamic_cast<CPianoRollLabelView*>(m_pFrame->GetKeyboardView());
    ASSERT_NE(nullptr, pKeys);
    QWidget* pWidget = pKeys->GetSafeWidget();
    const int k = pKeys->KeyHeight();
    // The top key has row 0 and pitch falls downwards. With key 70 on top and rows of 8 pixels,
    // key 60 would be at (70 - 60) * 8 + 4 = 84, the middle of its row.
    const auto keyPoint = [&](int nKey) { return QPoint(5, (pKeys->GetTopKey() - nKey) * k + k / 2); };
    CTrkEvtSelection* pSelection = pNotes->GetEventSelection();
    const auto selectedKeys = [&] {
        std::vector<int> keys;
        for (int i = 0; i < FirstClip()->GetEventCount(); ++i)
            if (pSelection->IsEventSelected(FirstClip(), i))
                keys.push_back(FirstClip()->GetChild(i)->GetKey());
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    TakeSentNotes();

    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, keyPoint(60));
    // One pixel up is still key 60, so the key must not be struck a second time.
    QTest::mouseMove(pWidget, keyPoint(60) + QPoint(0, -1));
    QTest::mouseMove(pWidget, keyPoint(61));
    QTest::mouseMove(pWidget, keyPoint(62));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, keyPoint(62));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{60, 100}, {60, 0}, {61, 100}, {61, 0}, {62, 100}, {62, 0}}),
              TakeSentNotes());
    // Key 61 was played too but has no notes, and 60 appears twice because two notes lie on it.
    EXPECT_EQ((std::vector<int>{60, 60, 62}), selectedKeys()) << "the keys passed over";

    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier, keyPoint(62));
    EXPECT_EQ((std::vector<int>{62}), selectedKeys()) << "one key, the rest cleared";
    // A key stands for all its notes, so one Ctrl click adds both notes on 60.
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::ControlModifier, keyPoint(60));
    EXPECT_EQ((std::vector<int>{60, 60, 62}), selectedKeys()) << "Ctrl adds";
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::ControlModifier, keyPoint(62));
    EXPECT_EQ((std::vector<int>{60, 60}), selectedKeys()) << "Ctrl toggles";
    // Discards the sounds of the three clicks above, so the Esc check sees only key 64.
    TakeSentNotes();

    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, keyPoint(64));
    QTest::keyClick(pWidget, Qt::Key_Escape);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{64, 100}, {64, 0}}), TakeSentNotes()) << "Esc silences it";
    // The key was already silenced by Esc, so the release must not send a second {64, 0}.
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, keyPoint(64));
    EXPECT_TRUE(TakeSentNotes().empty());
}

// A larger vertical zoom number means lower rows. The loop takes one value on each side of 7 and
// reads the same spot in key 61's row.
TEST_F(NoteTools, TheKeyboardDropsItsBlackKeysFromZoomSeven)
{
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    auto* pKeys = dynamic_cast<CPianoRollLabelView*>(m_pFrame->GetKeyboardView());
    ASSERT_NE(nullptr, pKeys);
    for (const int nZoom : {2, 8})
    {
        m_pFrame->SetVerticalZoom(nZoom);
        m_pFrame->CenterOnPitch(60);
        // Asks for a fresh painting, so the pixel doesn't come from the zoom of the pass before.
        pKeys->Invalidate();
        // The sample point is one pixel above the middle of the row. In a row 1 pixel high the
        // middle is already 0, and one less would read the row of key 62, hence the exception for
        // low rows.
        const int k = pKeys->KeyHeight();
        ASSERT_GT(k, 0);
        // The middle of the left part of C#4's row: a black key, or the white keyboard.
        const int y = (pKeys->GetTopKey() - 61) * k + k / 2 - (k > 2 ? 1 : 0);
        // A COLORREF holds red in its lowest byte, so 0xEFFFFF is full red and green with slightly
        // less blue, a pale yellow.
        const COLORREF expected = nZoom < 7 ? RGB(0, 0, 0) : 0xEFFFFF;
        EXPECT_EQ(expected, Pixel(pKeys, 3, y)) << nZoom;
    }
}

// The keyboard lists the instrument's note names for the patch in force at the now time: the
// track's own patch, else its last patch event at or before the now time.
TEST_F(NoteTools, TheKeyboardShowsTheNoteNamesOfTheCurrentTracksInstrument)
{
    // Created before the window, so the instrument is in place when the view first asks for names.
    CDrumMapInstrument instrument;
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    auto* pKeys = dynamic_cast<CPianoRollLabelView*>(m_pFrame->GetKeyboardView());
    ASSERT_NE(nullptr, pKeys);
    CTrackProps& props = m_pSeq->GetTrack(0)->GetProps();
    // Half-way across C#4's row: the black key, or the background beside a name.
    auto keyPixel = [&] {
        // Measured anew at each call, since the key height and the top key belong to the view's
        // present state.
        CRect rc;
        pKeys->GetClientRect(&rc);
        const int k = pKeys->KeyHeight();
        return Pixel(pKeys, rc.Width() / 2, (pKeys->GetTopKey() - 61) * k + k / 2 - 1);
    };
    // Checks the list the view holds and what it painted, because a new list without a repaint
    // would pass the first check alone.
    auto expectNames = [&](bool bNames, const char* pszStep) {
        EXPECT_EQ(bNames ? instrument.Names() : nullptr, pNotes->GetNoteNames()) << pszStep;
        EXPECT_EQ(bNames ? 0xEFFFFF : RGB(0, 0, 0), keyPixel()) << pszStep;
    };
    expectNames(false, "patch 0");

    props.SetPatch(5);
    // SetPatch on the properties tells no view, so the hint for track 0 has to be sent by hand.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackOutput, CBaseDocument::NumberHint(0));
    expectNames(true, "the track's own patch 5");

    // With the track's own patch back at 0, the patch events in its clip decide.
    props.SetPatch(0);
    CEvent patch;
    patch.SetKind(CEvent::Patch, 960);
    patch.SetPatch(5);
    // No hint follows here, so the insertion itself has to bring the view up to date with the
    // change back to patch 0 as well.
    ASSERT_TRUE(UndoableInsertEvent(FirstClip(), 0, patch, nullptr));
    expectNames(false, "a patch event after the now time");
    // Only the hint carries the new time, as the song's own now time isn't set. Time 960 equals
    // the event's time, which counts as in force.
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(960));
    expectNames(true, "the now time at the patch event");
    // The view must look the patch up again when time runs backwards and not keep the last one
    // found.
    m_pDoc->NotifyViews(nullptr, kHintNowTime, CBaseDocument::NumberHint(480));
    expectNames(false, "the now time back before it");
}

// A right click on the keyboard opens the note-name dialog: a chosen list stands in for the
// instrument's names until the instrument's are chosen again.
TEST_F(NoteTools, TheKeyboardsRightClickChoosesTheNoteNames)
{
    // This collection is not part of the fixture, so what is added here has to be removed at the
    // end.
    CNameListCollection* pLists = GetNoteNameLists();
    ASSERT_NE(nullptr, pLists);
    CWComPtr<CNameList> pBells(new CRealNameList("Bells", 128));
    // The smart pointer holds a reference of its own, so this gives up the one from new and leaves
    // no extra reference behind.
    pBells->Release();
    pBells->SetName(61, ".");
    ASSERT_TRUE(AddNameList(*pLists, pBells));
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    auto* pKeys = dynamic_cast<CPianoRollLabelView*>(m_pFrame->GetKeyboardView());
    ASSERT_NE(nullptr, pKeys);
    // Samples key 61's row half-way across: black while the keyboard is drawn, the pale background
    // once a list of names is.
    auto keyPixel = [&] {
        CRect rc;
        pKeys->GetClientRect(&rc);
        const int k = pKeys->KeyHeight();
        return Pixel(pKeys, rc.Width() / 2, (pKeys->GetTopKey() - 61) * k + k / 2 - 1);
    };
    auto choose = [&](int nMode) {
        // The steps are set up before the click, because they have to run while the dialog that
        // the click opens is waiting for input.
        RunStepsInLoop({[&] {
            // The dialog has no variable of its own here. It is found as the parent of the control
            // that has the focus.
            CWnd* pDlg = CWnd::GetFocus()->GetParent();
            Click(pDlg->GetDlgItem(nMode));
            // A start index of -1 makes the combo box search from its first entry.
            pDlg->SendDlgItemMessage(IDC_NOTE_NAMES_LIST, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>("Bells"));
            pDlg->SendMessage(WM_COMMAND, IDOK);
        }});
        QTest::mouseClick(pKeys->GetSafeWidget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        PumpUiEvents();
    };

    choose(IDC_NOTE_NAMES_CHOSEN);
    EXPECT_EQ(static_cast<CNameList*>(pBells), pNotes->GetNoteNames());
    EXPECT_EQ(0xEFFFFFu, keyPixel());
    // A hint about changed events makes the view look at its names again. A chosen list must
    // survive that and not be replaced by the instrument's.
    m_pDoc->NotifyViews(nullptr, CBaseDocument::kHintTrackEvents, CBaseDocument::NumberHint(-1));
    EXPECT_EQ(static_cast<CNameList*>(pBells), pNotes->GetNoteNames()) << "kept over the hints";

    // The steps select "Bells" in the list this time too, but with the linked mode clicked that
    // selection must have no effect.
    choose(IDC_NOTE_NAMES_LINKED);
    CNameList* pNames = pNotes->GetNoteNames();
    // Without a drum map the view may hold no list or a diatonic one, and both are drawn as a
    // keyboard.
    EXPECT_TRUE(pNames == nullptr || pNames->IsDiatonic()) << "the instrument's names again";
    EXPECT_EQ(RGB(0, 0, 0), keyPixel());
    RemoveNameList(*pLists, pBells);
}

// A click in lasso zoom zooms one step in (Alt: out) on both axes, puts the now time there and
// keeps the clicked pitch in view; one lasso ends the mode and gives the tool back.
TEST_F(NoteTools, ALassoZoomClickZoomsOneStepThereAndEndsTheMode)
{
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_DRAW);
    ASSERT_NE(nullptr, pNotes);
    CTimeRulerView* pRuler = m_pFrame->GetTimeRuler();
    auto* pButton = dynamic_cast<CChkBit*>(m_pFrame->GetLassoButton());
    ASSERT_NE(nullptr, pButton);
    // Vertical zoom falls when zooming in, so from 6 a step in gives 4 and a step out gives 8. The
    // ruler counts the other way, and there a larger number means closer.
    const struct
    {
        Qt::KeyboardModifiers modifiers;
        int nZoomAfter;
        bool bRulerIn;
    } kCases[] = {{Qt::NoModifier, 4, true}, {Qt::AltModifier, 8, false}};
    for (const auto& c : kCases)
    {
        m_pFrame->SetVerticalZoom(6);
        m_pFrame->CenterOnPitch(60);
        // Read in each pass, because the ruler isn't reset and the second pass starts from where
        // the first left it.
        const int nRulerZoom = pRuler->GetZoom();
        Command(m_pFrame, ID_PR_LASSO);
        ASSERT_TRUE(pNotes->IsLassoZoom());
        EXPECT_TRUE(pButton->GetCheck());
        // Lasso zoom borrows the Select tool for the gesture. The Draw tool chosen at the start
        // must come back afterwards.
        EXPECT_NE(nullptr, dynamic_cast<CNoteToolSelect*>(pNotes->GetTool()));
        const int nTicks = pNotes->GetLeftTime() + 1920;
        QTest::mouseClick(pNotes->GetSafeWidget(), Qt::LeftButton, c.modifiers, NotePoint(pNotes, nTicks, 60));
        PumpUiEvents();
        EXPECT_EQ(c.nZoomAfter, m_pFrame->GetVerticalZoom());
        EXPECT_EQ(c.bRulerIn, pRuler->GetZoom() > nRulerZoom) << pRuler->GetZoom();
        // Without this check the zoom-out case would also pass with a ruler that hadn't moved,
        // since the comparison above only says it didn't zoom in.
        EXPECT_NE(nRulerZoom, pRuler->GetZoom());
        // The click is rounded to a pixel, so the now time may be off by two pixels' worth of
        // ticks and a little more.
        EXPECT_NEAR(nTicks, m_pSeq->GetNowTicks(), 2 * pNotes->XToTicks(1) + 2);
        EXPECT_LE(pNotes->LowestVisiblePitch(), 60);
        EXPECT_GE(pNotes->GetTopPitch(), 60);
        EXPECT_FALSE(pNotes->IsLassoZoom()) << "one lasso ends it";
        EXPECT_FALSE(pButton->GetCheck());
        EXPECT_NE(nullptr, dynamic_cast<CNoteToolDraw*>(pNotes->GetTool())) << "the tool of before";
    }
}

// The right button during a lasso turns the box into a pitch band and then a time band: a band
// zooms on its own axis only, and the pitch band leaves the now time alone.
TEST_F(NoteTools, TheRightButtonCyclesTheLassoZoomShapes)
{
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    CTimeRulerView* pRuler = m_pFrame->GetTimeRuler();
    QWidget* pWidget = pNotes->GetSafeWidget();
    // The three shapes form a ring, so a third press returns to the box, and the last case must
    // behave like the first.
    const struct
    {
        int nRightPresses;
        int nShape;
        bool bZoomsTime;
        bool bZoomsPitch;
    } kCases[] = {{0, CPianoRollView::kLassoBox, true, true},
                  {1, CPianoRollView::kLassoPitchBand, false, true},
                  {2, CPianoRollView::kLassoTimeBand, true, false},
                  {3, CPianoRollView::kLassoBox, true, true}};
    for (const auto& c : kCases)
    {
        // Zoom, position and now time are put back in each pass, so every shape starts from the
        // same view.
        m_pFrame->SetVerticalZoom(12);
        m_pFrame->CenterOnPitch(60);
        pRuler->SetZoom(10);
        PumpUiEvents();
        m_pSeq->SetNowTicks(0);
        // The zoom is read back after the reset and used as the base of the comparison.
        const int nRulerZoom = pRuler->GetZoom();
        Command(m_pFrame, ID_PR_LASSO);
        ASSERT_TRUE(pNotes->IsLassoZoom());
        const int nLeft = pNotes->GetLeftTime();
        const QPoint from = NotePoint(pNotes, nLeft + 960, 64);
        const QPoint to = NotePoint(pNotes, nLeft + 2880, 57);
        QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(pWidget, to);
        for (int i = 0; i < c.nRightPresses; ++i)
        {
            // The left button stays down during these presses, so they change the lasso in
            // progress and don't end it.
            QTest::mousePress(pWidget, Qt::RightButton, Qt::NoModifier, to);
            QTest::mouseRelease(pWidget, Qt::RightButton, Qt::NoModifier, to);
        }
        EXPECT_EQ(c.nShape, pNotes->GetLassoShape()) << c.nRightPresses;
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, to);
        PumpUiEvents();
        EXPECT_EQ(c.bZoomsTime, pRuler->GetZoom() != nRulerZoom) << c.nRightPresses;
        EXPECT_EQ(c.bZoomsPitch, m_pFrame->GetVerticalZoom() != 12) << c.nRightPresses;
        // The lasso runs from 960 to 2880 after the left edge, so its middle is at 1920, and that
        // is where the now time goes. A pitch band has no time span and must leave the 0 set
        // above.
        if (c.bZoomsTime)
            EXPECT_NEAR(nLeft + 1920, m_pSeq->GetNowTicks(), 2 * pRuler->WidthToTicks(1) + 2);
        else
            EXPECT_EQ(0, m_pSeq->GetNowTicks()) << "a pitch band keeps the now time";
        EXPECT_FALSE(pNotes->IsLassoZoom());
    }
}

// Z held keeps lasso zoom on over a lasso, and its release ends it; a double-click on the Lasso
// button latches it on until the button is clicked again.
TEST_F(NoteTools, TheZKeyOrALatchedButtonHoldLassoZoom)
{
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    QWidget* pWidget = pNotes->GetSafeWidget();
    auto* pButton = dynamic_cast<CChkBit*>(m_pFrame->GetLassoButton());
    ASSERT_NE(nullptr, pButton);
    // The points are worked out from the left edge at each call, because every lasso changes the
    // zoom and may move the view.
    const auto lasso = [&] {
        const QPoint from = NotePoint(pNotes, pNotes->GetLeftTime() + 960, 64);
        const QPoint to = NotePoint(pNotes, pNotes->GetLeftTime() + 1920, 58);
        QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(pWidget, to);
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, to);
        PumpUiEvents();
    };

    QTest::keyPress(pWidget, Qt::Key_Z);
    PumpUiEvents();
    ASSERT_TRUE(pNotes->IsLassoZoom());
    EXPECT_TRUE(pButton->GetCheck());
    // A pointer move is needed here, as the cursor shape is read after the view has had a chance
    // to set it.
    QTest::mouseMove(pWidget, NotePoint(pNotes, pNotes->GetLeftTime() + 480, 60));
    EXPECT_EQ(LoadCursor(kMidiViewsModule, MAKEINTRESOURCE(IDC_PR_LASSO_ZOOM)), GetCursor());
    // Without Z held this would end the mode, as it does after a click on the command.
    lasso();
    EXPECT_TRUE(pNotes->IsLassoZoom()) << "Z holds it";
    QTest::keyRelease(pWidget, Qt::Key_Z);
    PumpUiEvents();
    EXPECT_FALSE(pNotes->IsLassoZoom());
    EXPECT_FALSE(pButton->GetCheck());

    QWidget* pButtonWidget = pButton->GetSafeWidget();
    const QPoint centre = pButtonWidget->rect().center();
    QTest::mouseDClick(pButtonWidget, Qt::LeftButton, Qt::NoModifier, centre);
    PumpUiEvents();
    ASSERT_TRUE(pNotes->IsLassoZoom());
    EXPECT_TRUE(m_pFrame->IsLassoLatched());
    // Two lassos in a row show that the latch isn't used up by the first.
    lasso();
    lasso();
    EXPECT_TRUE(pNotes->IsLassoZoom()) << "latched";
    EXPECT_TRUE(pButton->GetCheck());
    // One plain click has to end the mode and the latch together, or the next lasso would find the
    // mode still held.
    QTest::mouseClick(pButtonWidget, Qt::LeftButton, Qt::NoModifier, centre);
    PumpUiEvents();
    EXPECT_FALSE(pNotes->IsLassoZoom());
    EXPECT_FALSE(m_pFrame->IsLassoLatched());
}

// With Shift down the Select tool's cursor over a note shows the axis a drag from there keeps
// to, at once when Shift goes down; and the drag keeps to it.
TEST_F(NoteTools, ShiftShowsAndKeepsTheDragAxisOfEachThirdOfANote)
{
    AddNote(960, 2880, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    SetDragDropOptionsSheet([](int, BOOL) { return TRUE; });
    QWidget* pWidget = pNotes->GetSafeWidget();
    const int h = pNotes->NoteHeight();
    // The width in pixels of 960 ticks at the present zoom, so the drag below moves the note by
    // exactly that much time.
    const int nStep = pNotes->XOfTicks(960 + 960) - pNotes->XOfTicks(960);
    const HCURSOR hArrow = LoadCursor(nullptr, IDC_ARROW);
    // The note lasts 2880 ticks, so each third is 960 long and the grabs at 480, 1440 and 2400 hit
    // their middles. The first keeps to time, 960 + 960 = 1920, the second to pitch, 60 + 2 = 62,
    // and the third changes both.
    const struct
    {
        int nGrabTicks;   // after the note's start
        LPCTSTR pszCursor;
        int nTimeAfter;
        int nKeyAfter;
    } kCases[] = {{480, IDC_SIZEWE, 1920, 60}, {1440, IDC_SIZENS, 960, 62}, {2400, IDC_ARROW, 1920, 62}};
    for (const auto& c : kCases)
    {
        const QPoint grab = NotePoint(pNotes, 960 + c.nGrabTicks, 60);
        QTest::mouseMove(pWidget, grab);
        // A key event carries no pointer position, so the real cursor is placed on the note as
        // well before Shift goes down.
        QCursor::setPos(pWidget->mapToGlobal(grab));
        QTest::keyPress(pWidget, Qt::Key_Shift);
        EXPECT_EQ(LoadCursor(nullptr, c.pszCursor), GetCursor()) << c.nGrabTicks;
        QTest::keyRelease(pWidget, Qt::Key_Shift);
        EXPECT_EQ(hArrow, GetCursor()) << "without Shift, the arrow";

        QTest::mousePress(pWidget, Qt::LeftButton, Qt::ShiftModifier, grab);
        // The same diagonal movement is used in each case, so any difference in the result comes
        // from the third that was grabbed.
        QTest::mouseMove(pWidget, grab + QPoint(nStep, -2 * h));
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::ShiftModifier, grab + QPoint(nStep, -2 * h));
        PumpUiEvents();
        const std::vector<CEvent> after = TrackNotes();
        ASSERT_EQ(1u, after.size());
        EXPECT_EQ(c.nTimeAfter, after[0].GetTickTime()) << c.nGrabTicks;
        EXPECT_EQ(c.nKeyAfter, after[0].GetKey()) << c.nGrabTicks;
        // Puts the note back at 960 on key 60, where the next case expects to grab it.
        ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    }
    SetDragDropOptionsSheet(nullptr);
}

// A lasso held past the pane's right edge scrolls it a step at once and another every 100 ms
// on the test clock while the button stays down; the lasso's anchor stays on its time.
TEST_F(NoteTools, ALassoPastTheEdgeScrollsEveryHundredMilliseconds)
{
    AddNote(960, 480, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    QWidget* pWidget = pNotes->GetSafeWidget();
    CTestClock clock;
    std::vector<int> lefts;
    // Each pass of the wait's event loop moves the clock 10 ms; the button comes up at 250 ms.
    int nElapsed = 0;
    // A timer of 0 ms fires on each pass of the event loop, also while the pane is waiting within
    // its own handling of the drag.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Recorded before the clock moves, so entry i holds the left edge as it was at i * 10 ms.
        lefts.push_back(pNotes->GetLeftTime());
        nElapsed += 10;
        clock.Advance(10);
        // 250 ms lies between the steps due at 200 and 300 ms, so exactly two repeats follow the
        // first step. The ticker stops before the release and adds no more entries.
        if (nElapsed == 250)
        {
            ticker.stop();
            const QPoint outside(pWidget->width() + 20, NotePoint(pNotes, 0, 59).y());
            QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, outside);
        }
    });
    // The rows from 61 to 59 leave 60 as the only inner row, where the note lies.
    const QPoint from = NotePoint(pNotes, 480, 61);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, from);
    const QPoint outside(pWidget->width() + 20, NotePoint(pNotes, 0, 59).y());
    QCursor::setPos(pWidget->mapToGlobal(outside));
    // Started before the move, so it is already running when the first scroll step comes.
    ticker.start(0);
    QTest::mouseMove(pWidget, outside);
    // The limit of 100 passes keeps a release that never comes from hanging the test. The check
    // after it reports that case.
    for (int i = 0; i < 100 && ticker.isActive(); ++i)
        PumpUiEvents();
    ASSERT_FALSE(ticker.isActive());
    PumpUiEvents();
    std::vector<int> steps;
    // Drops repeated values, so what remains is one entry for each position the pane stood at.
    for (int nLeft : lefts)
        if (steps.empty() || steps.back() != nLeft)
            steps.push_back(nLeft);
    // The step taken at once is already in the first entry, so three positions mean that step and
    // two repeats.
    ASSERT_EQ(3u, steps.size()) << "a step at once, at 100 ms and at 200 ms";
    EXPECT_GT(steps[1], steps[0]);
    EXPECT_GT(steps[2], steps[1]);
    // The first nine entries cover 0 to 80 ms, well before the first repeat.
    EXPECT_EQ(0u, std::count(lefts.begin(), lefts.begin() + 9, steps[1])) << "not before 100 ms";
    // The note starts at 960, after the anchor at 480. An anchor that kept its pixel would have
    // drifted to later times with each scroll and could have passed the note's start.
    EXPECT_TRUE(pNotes->GetEventSelection()->IsEventSelected(FirstClip(), 0)) << "the lasso kept its anchor";
}

// A note the Draw tool moves leaves its place at once and is painted where it would land; a
// resized note's duration shows in the info pane until the release.
TEST_F(NoteTools, DrawCarriesTheNoteAndShowsTheResizedDuration)
{
    AddNote(960, 960, 60);
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_DRAW);
    ASSERT_NE(nullptr, pNotes);
    // This zoom has to bring tick 4800, the end of the moved note, into the pane. That is checked
    // once the drag is under way.
    m_pFrame->GetTimeRuler()->SetZoom(60);
    PumpUiEvents();
    ASSERT_EQ(0, pNotes->GetLeftTime());
    QWidget* pWidget = pNotes->GetSafeWidget();
    // Masks off the top byte, which is not part of a COLORREF's colour, so that the value can be
    // compared with a pixel.
    const COLORREF crTrack = m_pFrame->GetTrackDrawColor(0) & 0xFFFFFF;
    const QPoint inside = NotePoint(pNotes, 1440, 60);
    // The spot is the middle of the note, 960 to 1920. Seeing the track colour here first makes
    // its absence during the drag mean something.
    ASSERT_EQ(crTrack, Pixel(pNotes, inside.x(), inside.y()));

    const QPoint head = NotePoint(pNotes, 1000, 60);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, head);
    // The shift is worth 3840 - 960 = 2880 ticks, so the note would now cover 3840 to 4800. The
    // button stays down, and all that is painted is a preview.
    QTest::mouseMove(pWidget, head + QPoint(pNotes->XOfTicks(3840) - pNotes->XOfTicks(960), 0));
    ASSERT_LT(NotePoint(pNotes, 4800, 60).x(), pWidget->width());
    EXPECT_NE(crTrack, Pixel(pNotes, inside.x(), inside.y())) << "the note left its place";
    // The middle of the place where the note would land.
    const QPoint landed = NotePoint(pNotes, 3840 + 480, 60);
    EXPECT_EQ(crTrack, Pixel(pNotes, landed.x(), landed.y())) << "and shows where it lands";
    QTest::keyClick(pWidget, Qt::Key_Escape);
    PumpUiEvents();
    EXPECT_EQ(crTrack, Pixel(pNotes, inside.x(), inside.y())) << "Esc puts it back";
    EXPECT_NE(crTrack, Pixel(pNotes, landed.x(), landed.y()));
    // Esc has ended the drag, so this release changes nothing and only frees the button for the
    // next press.
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, head);

    CString strDuration;
    // The expected text is made by the same formatter for 1920 ticks, so the test doesn't fix how
    // a duration is written.
    CPropDur(1920).Format(strDuration, m_pSeq);
    const auto infoText = [&] {
        CString strText;
        m_pFrame->GetInfoPane()->GetWindowText(strText);
        return std::string(strText.c_str());
    };
    // Tick 1900 is just before the note's end at 1920, where a drag resizes. Pulled to 2880, the
    // note lasts 2880 - 960 = 1920.
    const QPoint tail = NotePoint(pNotes, 1900, 60);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, tail);
    QTest::mouseMove(pWidget, NotePoint(pNotes, 2880, 60));
    const std::string strLastLine = "\n" + std::string(strDuration.c_str());
    const std::string strShown = infoText();
    // The text has to be at least as long as the line looked for, or the subtraction below would
    // wrap around.
    ASSERT_GE(strShown.size(), strLastLine.size());
    EXPECT_EQ(strLastLine, strShown.substr(strShown.size() - strLastLine.size())) << strShown;
    EXPECT_EQ(2, std::count(strShown.begin(), strShown.end(), '\n')) << "time, pitch and the duration";
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, NotePoint(pNotes, 2880, 60));
    PumpUiEvents();
    EXPECT_EQ(1920, FirstClip()->GetChild(0)->GetDuration());
    // The duration line is gone after the release, which leaves the two lines for time and pitch
    // with one line break.
    const std::string strAfter = infoText();
    EXPECT_EQ(1, std::count(strAfter.begin(), strAfter.end(), '\n')) << "cleared at the release: " << strAfter;
}

// A current-track change by hint 21 gives the keyboard the new current track's note names.
TEST_F(NoteTools, TheKeyboardTakesTheNamesOfATrackMadeCurrentByTheHint)
{
    CDrumMapInstrument instrument;
    CPianoRollView* pNotes = OpenWithTool(ID_PR_TOOL_SELECT);
    ASSERT_NE(nullptr, pNotes);
    // Track 1 gets a clip before it joins the window's tracks.
    ASSERT_NE(nullptr, FindOrCreateClipAt(m_pSeq, 1, 0, FALSE, FALSE, nullptr));
    // Only track 1 uses the patch with drum names, so the names show which track the keyboard
    // follows.
    m_pSeq->GetTrack(1)->GetProps().SetPatch(5);
    m_pFrame->GetTracks().Append(1);
    auto* pKeys = dynamic_cast<CPianoRollLabelView*>(m_pFrame->GetKeyboardView());
    ASSERT_NE(nullptr, pKeys);
    const auto keyPixel = [&] {
        CRect rc;
        pKeys->GetClientRect(&rc);
        const int k = pKeys->KeyHeight();
        return Pixel(pKeys, rc.Width() / 2, (pKeys->GetTopKey() - 61) * k + k / 2 - 1);
    };
    // Adding a track must not make it current, so the keyboard still follows track 0.
    ASSERT_EQ(nullptr, pNotes->GetNoteNames());
    EXPECT_EQ(RGB(0, 0, 0), keyPixel()) << "track 0: the keyboard";

    // The hint packs two track numbers into one pointer-sized value: the upper part names the
    // track made current and the low 16 bits the one that was current. Here (1 << 16) | 0 goes
    // from track 0 to 1.
    m_pDoc->NotifyViews(nullptr, kHintCurrentTrack, reinterpret_cast<void*>(intptr_t{(1 << 16) | 0}));
    PumpUiEvents();
    EXPECT_EQ(1, m_pFrame->GetTracks().GetCurrent());
    EXPECT_EQ(instrument.Names(), pNotes->GetNoteNames());
    EXPECT_EQ(0xEFFFFF, keyPixel()) << "track 1's drum names";

    // The way back, from track 1 to 0. The drum names must be dropped, although track 1 is still
    // among the window's tracks.
    m_pDoc->NotifyViews(nullptr, kHintCurrentTrack, reinterpret_cast<void*>(intptr_t{(0 << 16) | 1}));
    PumpUiEvents();
    EXPECT_EQ(nullptr, pNotes->GetNoteNames());
    EXPECT_EQ(RGB(0, 0, 0), keyPixel());
}
