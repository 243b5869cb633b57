// The staff view's tools in the running program (offscreen): a song given on the command line,
// its staff view opened from the View menu, and the mouse and keys on the view select, move,
// erase, scrub, draw and type lyrics as a musician does. Each gesture is one undo step that
// gives back the saved song byte for byte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "commands/DragDrop.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/resources.h"
#include "notation/ui/StaffTool.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/StaffViewFrame.h"
#include "notation/ui/resources.h"
#include "platform/base/Paths.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/ModalLoop.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/AppView.h"
#include "uikit/ui/PropEditCtrl.h"

namespace {

// Ticks per quarter note, also written into the song file as its division, so the times in the
// tests are the file's ticks unscaled. A measure of four quarters is 3840 ticks.
constexpr int kQuarter = 960;
constexpr int kMeasure = 4 * kQuarter;

// Track "One": C, E, G quarter notes and a C held from beat 4 across the bar line (a tied pair);
// track "Two": C and E an octave and a fifth lower, then a rest.
QByteArray TwoTrackSong()
{
    // Gives a note-on and its note-off as a pair; nChannel counts from 0, so 1 in the status byte
    // means MIDI channel 2.
    const auto note = [](int nTime, int nKey, int nLength, int nChannel) {
        return CSmfEvents{{nTime, ShortMessage(0x90 | nChannel, nKey, 100)},
                          {nTime + nLength, ShortMessage(0x80 | nChannel, nKey, 0)}};
    };
    // A track name meta event: FF 03, the length 3, then the text. SetUp finds the tracks by these
    // names.
    CSmfEvents one{{0, QByteArray("\xFF\x03\x03One", 6)}};
    // The last note starts at 2880 and lasts 1920, so it ends at 4800, 960 ticks past the bar line
    // at 3840. That is why the staff draws it as two tied heads.
    for (const CSmfEvents& events : {note(0, 60, kQuarter, 0), note(kQuarter, 64, kQuarter, 0),
                                     note(2 * kQuarter, 67, kQuarter, 0), note(3 * kQuarter, 72, 2 * kQuarter, 0)})
        one.insert(one.end(), events.begin(), events.end());
    CSmfEvents two{{0, QByteArray("\xFF\x03\x03Two", 6)}};
    for (const CSmfEvents& events : {note(0, 48, kQuarter, 1), note(kQuarter, 52, kQuarter, 1)})
        two.insert(two.end(), events.begin(), events.end());
    // The first chunk holds only the tempo; the two named tracks follow it.
    return SmfBytes(1, kQuarter, {{{0, TempoMeta(120)}}, one, two});
}

CVirtualMidi& VirtualPorts()
{
    // A cast to a reference throws when the sequencer core is of another type, so a wrong setup
    // stops the test here.
    return dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual();
}

// Note-on messages sent since the last call: key and velocity (0 for a release).
std::vector<std::pair<int, int>> TakeSentNotes()
{
    // Takes only three-byte messages with status 9x on output 0. A release sent as a true note-off
    // (8x) would not show up here, and AllSilenced would then count its note as sounding.
    std::vector<std::pair<int, int>> notes;
    for (const CVirtualMidiMessage& m : VirtualPorts().GetSent(0))
        if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90)
            notes.emplace_back(m.bytes[1], m.bytes[2]);
    // Emptying the record is what limits the next call to messages sent after this one.
    VirtualPorts().ClearSent(0);
    return notes;
}

// Every note still sounding after the messages: each note-on answered by a velocity-0 one.
bool AllSilenced(const std::vector<std::pair<int, int>>& notes)
{
    // A balance for each key: +1 for an attack, -1 for a release. After (60,100), (64,100), (60,0)
    // key 64 stands at 1 and the answer is false; a release without an attack gives -1 and is
    // false as well.
    std::map<int, int> sounding;
    for (const auto& [nKey, nVelocity] : notes)
        sounding[nKey] += nVelocity ? 1 : -1;
    for (const auto& [nKey, nCount] : sounding)
        if (nCount != 0)
            return false;
    return true;
}

// Starts the whole program in this process for each test, with the two-track song open and its
// staff view showing both tracks. Gestures go in as mouse and key events on the view's widget;
// results are read from the tracks, the selection, the undo list, the virtual MIDI output and the
// saved file. The usual pattern is to take SavedSong() first, make the gesture, check the notes
// and end with ExpectUndoRestores().
class StaffTools : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString songPath = m_folder.filePath("tools.mid");
        ASSERT_TRUE(WriteFile(songPath, TwoTrackSong()));
        // The song file has to be written by now, as the program opens it while starting.
        m_pProgram = std::make_unique<CInProcessProgram>(songPath.toStdString());
        ASSERT_TRUE(m_pProgram->IsStarted());
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        CSeq* pSeq = m_pDoc->GetSeq();
        // Looks the tracks up by name, so the tests don't depend on the slots the import gives
        // them; empty slots come back null and are skipped.
        for (int i = 0; i < 16; ++i)
            if (CTrack* pTrack = pSeq->GetTrack(i)) {
                if (pTrack->GetName() == "One")
                    m_pOne = pTrack;
                else if (pTrack->GetName() == "Two")
                    m_pTwo = pTrack;
            }
        ASSERT_NE(nullptr, m_pOne);
        ASSERT_NE(nullptr, m_pTwo);
        // Drops go through without the options sheet.
        GetDragDropOptions().askEveryTime.Set(FALSE);
        StoreDragDropOptions(true);
        m_pProgram->MainFrame()->SendMessage(WM_COMMAND, ID_VIEW_STAFF, 0);
        PumpUiEvents();
        for (CBaseAppView* pView : GetAppViews())
            if (auto* pFrame = dynamic_cast<CStaffViewFrame*>(pView))
                m_pFrame = pFrame;
        ASSERT_NE(nullptr, m_pFrame);
        m_pView = m_pFrame->GetStaffView();
        ASSERT_NE(nullptr, m_pView);
        // Both staves in view; the tracks play on the virtual driver's first output.
        m_pFrame->GetOwner()->ShowWindow(SW_MAXIMIZE);
        // The tests work in pixels found by scanning the client area, so the size and the shown
        // tracks must be settled before the first Find.
        m_pView->SetPointSize(16);
        ASSERT_TRUE(m_pView->ShowTracks({m_pOne->GetNumber(), m_pTwo->GetNumber()}));
        // Other ports are dropped first so that the added one is the only output, the one whose
        // messages TakeSentNotes reads.
        ClearOutputPorts();
        ASSERT_TRUE(AddOutputPort(VirtualPorts().GetOutputName(0).c_str()));
        m_pView->SetFocus();
        PumpUiEvents();
        // Comes last, so that whatever the setup sent does not count as sound made by a gesture.
        VirtualPorts().ClearSent(0);
    }
    // Also runs after SetUp stopped at a failed assertion, hence the test for a program that is
    // missing or did not start.
    void TearDown() override
    {
        if (m_pProgram && m_pProgram->IsStarted()) {
            EXPECT_EQ(0, m_pProgram->Close());
        }
    }

    void Tool(UINT nID)
    {
        m_pView->SendMessage(WM_COMMAND, nID, 0);
        PumpUiEvents();
    }
    CStaffLayout& Layout() { return *m_pView->GetLayout(); }
    QWidget* Widget() { return m_pView->GetSafeWidget(); }

    // The middle of the first run of points, scanning rows, then columns, where the hit test
    // finds code for an event accepted by pick: a point well inside a head, a mark or a band.
    CPoint Find(StaffHitCode code, const std::function<bool(const StaffHitInfo&)>& pick, bool bSeek = true)
    {
        // Only what is visible can be found: the scan covers the client area from the view's
        // current start measure.
        CRect rc;
        m_pView->GetClientRect(&rc);
        // bSeek true suits things that are there, such as heads and marks. The tests pass false
        // for empty places, such as a bare staff position, a pedal band or a lyric slot; the hit
        // test's last flag is always the opposite.
        const auto hits = [&](int x, int y) {
            StaffHitInfo info{};
            return Layout().HitTest(m_pView->StartMeasure(), x, y, info, bSeek, false, !bSeek) == code && pick(info);
        };
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x) {
                if (!hits(x, y))
                    continue;
                // Follows the run to the right, then down the column at its middle. Nothing above
                // y needs a look, since the rows before it had no hit at all. A run from x 40 to
                // 48 gives 44, and rows 100 to 107 give 103.
                int xEnd = x;
                while (xEnd + 1 < rc.right && hits(xEnd + 1, y))
                    ++xEnd;
                const int xMiddle = (x + xEnd) / 2;
                int yEnd = y;
                while (yEnd + 1 < rc.bottom && hits(xMiddle, yEnd + 1))
                    ++yEnd;
                return CPoint(xMiddle, (y + yEnd) / 2);
            }
        // Not fatal: the test goes on with a point outside the view, so later failures in the same
        // test may only follow from this one.
        ADD_FAILURE() << "no hit " << code;
        return CPoint(-1, -1);
    }
    // Finds first heads only; the second head of a tied pair has the code TiedNoteHead. The trace
    // puts the wanted time and key into a failure message.
    CPoint Head(int nTime, int nKey)
    {
        SCOPED_TRACE(testing::Message() << "head " << nTime << " " << nKey);
        return Find(NoteHead, [&](const StaffHitInfo& info) {
            return info.event.GetTickTime() == nTime && info.event.GetKey() == nKey;
        });
    }
    // The client y of a key's step on the hit's row, at the same x.
    int StepY(CPoint at, int nSteps)
    {
        // The hit test supplies the row and the step under the point; nSteps counts upwards on the
        // staff, so a positive value gives a smaller y. Taking off the scroll position turns the
        // layout's y into the client's.
        StaffHitInfo info{};
        Layout().HitTest(m_pView->StartMeasure(), at.x, at.y, info, true, false, false);
        return Layout().StepToY(info.nRow, info.note.nStep + nSteps) - Layout().GetScrollY();
    }

    void Press(CPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(Widget(), Qt::LeftButton, modifiers, QPoint(at.x, at.y));
        PumpUiEvents();
    }
    void MoveTo(CPoint at, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        // Built by hand so that the test decides which buttons count as held. A move has no button
        // of its own, so that argument is NoButton.
        QMouseEvent move(QEvent::MouseMove, QPointF(at.x, at.y), Widget()->mapToGlobal(QPointF(at.x, at.y)),
                         Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(Widget(), &move);
        PumpUiEvents();
    }
    // The right button pressed and let go while the left one stays down.
    void RightClickDuringDrag(CPoint at)
    {
        const QPointF local(at.x, at.y);
        // Qt reports the buttons as they are after the event: both are down at the press, only the
        // left one at the release. Without the left button in both, the tool could take the drag
        // for finished.
        for (const auto& [type, buttons] : {std::make_pair(QEvent::MouseButtonPress, Qt::LeftButton | Qt::RightButton),
                                            std::make_pair(QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::LeftButton))}) {
            QMouseEvent event(type, local, Widget()->mapToGlobal(local), Qt::RightButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(Widget(), &event);
            PumpUiEvents();
        }
    }
    void Release(CPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseRelease(Widget(), Qt::LeftButton, modifiers, QPoint(at.x, at.y));
        PumpUiEvents();
    }
    void Click(CPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        Press(at, modifiers);
        Release(at, modifiers);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(Widget(), key, modifiers);
        PumpUiEvents();
    }

    // The track's notes as (time, key), in time order.
    std::vector<std::pair<int, int>> Notes(CTrack* pTrack)
    {
        return Events(pTrack, CEvent::Note, [](const CEvent& e) { return e.GetKey(); });
    }
    // Collects the events of one kind from all of the track's streams, as pairs of absolute time
    // and whatever value() picks. Sorting by time, then value, makes the result independent of how
    // the events are spread over streams.
    std::vector<std::pair<int, int>> Events(CTrack* pTrack, int nKind, const std::function<int(const CEvent&)>& value)
    {
        std::vector<std::pair<int, int>> events;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CEvent event;
            for (int i = 0; i < streams.GetAt(s)->GetEventCount(); ++i) {
                streams.GetAt(s)->GetEventAbs(event, i);
                if (event.GetKind() == nKind)
                    events.emplace_back(event.GetTickTime(), value(event));
            }
        }
        std::sort(events.begin(), events.end());
        return events;
    }
    // Sorted by time before the times are dropped, so the texts come in the order they are sung,
    // whichever stream holds them.
    std::vector<std::string> Lyrics(CTrack* pTrack)
    {
        std::vector<std::pair<int, std::string>> lyrics;
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CEvent event;
            for (int i = 0; i < streams.GetAt(s)->GetEventCount(); ++i) {
                streams.GetAt(s)->GetEventAbs(event, i);
                if (event.GetKind() == CEvent::Lyric)
                    lyrics.emplace_back(event.GetTickTime(), event.GetText());
            }
        }
        std::sort(lyrics.begin(), lyrics.end());
        std::vector<std::string> texts;
        for (const auto& [nTime, strText] : lyrics)
            texts.push_back(strText);
        return texts;
    }
    // Puts an event into the track's first stream as the song's own (not undoable) content.
    void AddEvent(CTrack* pTrack, const CEvent& event)
    {
        CStream* pStream = pTrack->GetStreamArray().GetAt(0);
        // The null last argument is the missing undo action. The position is looked up by tick so
        // that the stream stays in time order.
        ASSERT_TRUE(UndoableInsertEvent(pStream, pStream->FindEventAtTick(event.GetTickTime(), TRUE), event, nullptr));
        PumpUiEvents();
    }
    CTrkEvtSelection& Selection() { return *m_pView->GetEventSelection(); }
    // The first event of that kind at that time decides. A missing event also gives false, so an
    // expected false does not prove that the event exists.
    bool IsSelected(CTrack* pTrack, int nTime, int nKind)
    {
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s) {
            CEvent event;
            for (int i = 0; i < streams.GetAt(s)->GetEventCount(); ++i) {
                streams.GetAt(s)->GetEventAbs(event, i);
                if (event.GetKind() == nKind && event.GetTickTime() == nTime)
                    return Selection().IsEventSelected(streams.GetAt(s), i) != FALSE;
            }
        }
        return false;
    }
    // The cursor goes up with a recorded step and down with an undo, so tests compare it with an
    // earlier value and not with a fixed number.
    int UndoSteps() { return m_pDoc->GetUndoList().GetCursor(); }
    // The project saved as a work file, without the statistics chunk that counts the saves.
    std::string SavedSong()
    {
        const std::string strPath = m_folder.filePath("saved.wrk").toStdString();
        // Each call overwrites the same file; what the tests compare are the returned bytes.
        EXPECT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
        std::ifstream file(strPath, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(file), {});
        const std::size_t nStats = bytes.find("FILESTATS");
        // The chunk's content is preceded by five bytes: one byte, then the length as four bytes,
        // lowest first. With the text found at 205 and a length of 40, 45 bytes go from position
        // 200. The test for 5 keeps the subtraction from running below zero.
        if (nStats != std::string::npos && nStats >= 5) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + nStats - 4);
            const std::size_t nLength = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::size_t>(p[3]) << 24;
            bytes.erase(nStats - 5, 5 + nLength);
        }
        return bytes;
    }
    // Undo gives back the song as it was saved before the gesture.
    void ExpectUndoRestores(const std::string& before)
    {
        // Takes back exactly one step, so it also proves that the gesture was recorded as one. A
        // gesture with more steps needs its other undos made before this call.
        ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
        PumpUiEvents();
        EXPECT_EQ(before, SavedSong());
    }
    // Gives the prompts of all calls recorded so far, not just those since the last gesture.
    std::vector<UINT> Boxes()
    {
        std::vector<UINT> ids;
        for (const CMessageBoxCall& call : m_pProgram->Boxes().GetCalls())
            ids.push_back(call.nIDPrompt);
        return ids;
    }

    // Declared before the program so that it is destroyed after it: the folder holds the open song
    // and must not vanish first.
    QTemporaryDir m_folder;
    std::unique_ptr<CInProcessProgram> m_pProgram;
    // These pointers belong to the running program and are not deleted here; they are good only
    // until TearDown closes it.
    CZentrickDoc* m_pDoc = nullptr;
    CTrack* m_pOne = nullptr;
    CTrack* m_pTwo = nullptr;
    CStaffViewFrame* m_pFrame = nullptr;
    CStaffView* m_pView = nullptr;
};

}  // namespace

// --- Select ----------------------------------------------------------------------------------

TEST_F(StaffTools, APressSelectsAndACtrlClickDeselectsWithoutMovingAnything)
{
    Tool(ID_STAFF_TOOL_SELECT);
    // Selecting is not an edit: the saved bytes and the undo cursor taken here must be unchanged
    // at the end.
    const std::string before = SavedSong();
    const int nSteps = UndoSteps();
    Click(Head(0, 60));
    EXPECT_TRUE(IsSelected(m_pOne, 0, CEvent::Note));
    EXPECT_FALSE(IsSelected(m_pOne, kQuarter, CEvent::Note));
    Click(Head(kQuarter, 64), Qt::ShiftModifier);
    EXPECT_TRUE(IsSelected(m_pOne, 0, CEvent::Note)) << "Shift adds";
    EXPECT_TRUE(IsSelected(m_pOne, kQuarter, CEvent::Note));
    Click(Head(0, 60), Qt::ControlModifier);
    EXPECT_FALSE(IsSelected(m_pOne, 0, CEvent::Note));
    EXPECT_TRUE(IsSelected(m_pOne, kQuarter, CEvent::Note));
    EXPECT_EQ(nSteps, UndoSteps());
    EXPECT_EQ(before, SavedSong());
}

// The drag starts after 300 ms of holding, or at once when the pointer moves more than 2
// pixels; the drop moves by scale steps.
TEST_F(StaffTools, ADragStartsByTimeOrDistanceAndMovesByDiatonicSteps)
{
    Tool(ID_STAFF_TOOL_SELECT);
    const std::string before = SavedSong();
    const CPoint at = Head(kQuarter, 64);
    // Fetched after the tool was chosen, since the cast gives null for any other tool.
    auto* pSelect = dynamic_cast<CStaffToolSelect*>(m_pView->GetStaffTool());
    ASSERT_NE(nullptr, pSelect);
    {
        // Within this block time moves only by Advance, so the limit can be tested to the
        // millisecond: still pressed at 299, dragging at 300.
        CTestClock clock;
        Press(at);
        EXPECT_EQ(CStaffToolSelect::kPressed, pSelect->GetState());
        clock.Advance(299);
        EXPECT_EQ(CStaffToolSelect::kPressed, pSelect->GetState());
        clock.Advance(1);
        EXPECT_EQ(CStaffToolSelect::kDragging, pSelect->GetState());
        // Escape comes before the release, which must then find the tool idle and drop nothing.
        Key(Qt::Key_Escape);
        EXPECT_EQ(CStaffToolSelect::kIdle, pSelect->GetState());
        Release(at);
    }
    EXPECT_EQ(before, SavedSong()) << "a cancelled drag changes nothing";

    Press(at);
    MoveTo(CPoint(at.x, at.y - 2));
    EXPECT_EQ(CStaffToolSelect::kPressed, pSelect->GetState()) << "2 pixels are not a drag";
    // Three pixels sideways pass the limit that two pixels upwards did not.
    MoveTo(CPoint(at.x + 3, at.y));
    // Keeps the x of the head, so the drop changes the pitch but not the time.
    const CPoint up(at.x, StepY(at, 1));
    MoveTo(up);
    EXPECT_EQ(CStaffToolSelect::kDragging, pSelect->GetState());
    EXPECT_TRUE(pSelect->IsDropAllowed());
    Release(up);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 60}, {kQuarter, 65}, {2 * kQuarter, 67}, {3 * kQuarter, 72}}),
              Notes(m_pOne))
        << "E one step up is F";
    ExpectUndoRestores(before);
}

// With two notes dragged, scale steps and half steps tell apart: C and E two steps up become E
// and G; with the right button pressed during the drag, three half steps up, D sharp and G.
TEST_F(StaffTools, TheRightButtonDuringADragMovesByHalfSteps)
{
    Tool(ID_STAFF_TOOL_SELECT);
    // The grabbed E lands on 67 either way, so only the lower note tells the modes apart. Two
    // scale steps take C from 60 to 64; E to G is three half steps, which takes it to 63.
    struct CCase { bool bRight; int nLowKey; };
    for (const CCase c : {CCase{false, 64}, CCase{true, 63}}) {
        SCOPED_TRACE(c.bRight ? "half steps" : "scale steps");
        const std::string before = SavedSong();
        Click(Head(0, 60));
        const CPoint at = Head(kQuarter, 64);
        // The same press adds E to the selected C and takes hold of both.
        Press(at, Qt::ShiftModifier);
        // Five pixels are enough to start the drag, which has to be under way before the right
        // button goes down.
        MoveTo(CPoint(at.x, at.y - 5));
        if (c.bRight) {
            RightClickDuringDrag(CPoint(at.x, at.y - 5));
            EXPECT_TRUE(dynamic_cast<CStaffAltModeTool*>(m_pView->GetStaffTool())->IsAltMode());
        }
        const CPoint up(at.x, StepY(at, 2));
        MoveTo(up);
        Release(up);
        const std::vector<std::pair<int, int>> notes = Notes(m_pOne);
        // Fatal, because the next lines index into the list.
        ASSERT_EQ(4u, notes.size());
        EXPECT_EQ(std::make_pair(0, c.nLowKey), notes[0]);
        EXPECT_EQ(std::make_pair(kQuarter, 67), notes[1]);
        // Also puts the song back for the second case, which looks for the same heads.
        ExpectUndoRestores(before);
    }
}

TEST_F(StaffTools, ADropBeforeTimeZeroOrOffTheShownTracksIsRefused)
{
    Tool(ID_STAFF_TOOL_SELECT);
    const std::string before = SavedSong();
    const int nSteps = UndoSteps();
    auto* pSelect = dynamic_cast<CStaffToolSelect*>(m_pView->GetStaffTool());
    // Both tracks' first notes, dragged one staff down: the second would leave the tracks.
    Click(Head(0, 48));
    const CPoint at = Head(0, 60);
    Press(at, Qt::ShiftModifier);
    // Only its y is used: it lies on the second staff, so the first track's note would move to the
    // second track and the second track's note to none.
    const CPoint below = Head(kQuarter, 52);
    // A small move first starts the drag; the next one carries it to the target.
    MoveTo(CPoint(at.x + 4, at.y));
    MoveTo(CPoint(at.x, below.y));
    EXPECT_FALSE(pSelect->IsDropAllowed());
    EXPECT_EQ(LoadCursor(nullptr, IDC_NO), GetCursor());
    Release(CPoint(at.x, below.y));
    EXPECT_EQ(before, SavedSong());

    // A quarter note earlier than time 0.
    Click(Head(kQuarter, 64));
    // Gives the width of one quarter note in pixels. Moving left by that much would put the C from
    // time 0 at -960.
    const CPoint second = Head(kQuarter, 64);
    Press(Head(0, 60), Qt::ShiftModifier);
    MoveTo(CPoint(at.x + 4, at.y));
    MoveTo(CPoint(at.x - (second.x - at.x), at.y));
    EXPECT_FALSE(pSelect->IsDropAllowed());
    Release(CPoint(at.x - (second.x - at.x), at.y));
    EXPECT_EQ(before, SavedSong());
    // Neither refused drop may leave even an empty step in the undo list.
    EXPECT_EQ(nSteps, UndoSteps());
}

TEST_F(StaffTools, DeleteDuringADragDeletesTheSelection)
{
    Tool(ID_STAFF_TOOL_SELECT);
    const std::string before = SavedSong();
    const CPoint at = Head(kQuarter, 64);
    Press(at);
    // Five pixels start the drag, so Delete reaches the tool while it is dragging.
    MoveTo(CPoint(at.x + 5, at.y));
    Key(Qt::Key_Delete);
    // The button is let go only after the note is gone; this release must not drop it back into
    // the song.
    Release(CPoint(at.x + 5, at.y));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 60}, {2 * kQuarter, 67}, {3 * kQuarter, 72}}), Notes(m_pOne));
    ExpectUndoRestores(before);
}

// From just above E on the first staff to just below E on the second: the first track's notes
// at or below E with all its marks below the staff, the second's notes at or above E with its
// chord symbol.
TEST_F(StaffTools, ARubberBandAcrossTwoStavesTakesTheMarksBetweenItsCorners)
{
    CEvent lyric;
    lyric.SetKind(CEvent::Lyric, 0);
    lyric.SetText("la");
    AddEvent(m_pOne, lyric);
    CEvent expression;
    expression.SetKind(CEvent::Expression, 0);
    expression.SetText("mf");
    AddEvent(m_pOne, expression);
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, kQuarter);
    hairpin.SetDuration(kQuarter / 4);
    AddEvent(m_pOne, hairpin);
    CEvent pedal;
    pedal.SetKind(CEvent::Control, 0);
    // Controller 64 is the sustain pedal in the MIDI standard; 127 is fully down.
    pedal.SetControlNum(64);
    pedal.SetControlValue(127, FALSE);
    AddEvent(m_pOne, pedal);
    CEvent chord;
    chord.SetKind(CEvent::Chord, 0);
    chord.SetText("C");
    // The same symbol goes into both tracks: the band must take the one above the second staff and
    // leave the one above the first.
    AddEvent(m_pTwo, chord);
    AddEvent(m_pOne, chord);
    Tool(ID_STAFF_TOOL_SELECT);

    const CPoint e1 = Head(kQuarter, 64);
    const CPoint e2 = Head(kQuarter, 52);
    const int w = m_pView->GetFonts().GetNoteHeadWidth();
    // Starts two head widths left of the first notes, on empty paper, so the press opens a rubber
    // band and does not take hold of a note.
    const CPoint from(Head(0, 60).x - 2 * w, StepY(e1, 1));
    const CPoint to(e2.x + 2 * w, StepY(e2, -1));
    Press(from);
    // First a short move to get the band going, then the far corner.
    MoveTo(CPoint(from.x + 10, from.y + 10));
    MoveTo(to);
    Release(to);
    EXPECT_TRUE(IsSelected(m_pOne, 0, CEvent::Note));
    EXPECT_TRUE(IsSelected(m_pOne, kQuarter, CEvent::Note));
    EXPECT_FALSE(IsSelected(m_pOne, 2 * kQuarter, CEvent::Note)) << "G lies above the corner";
    for (int nKind : {static_cast<int>(CEvent::Lyric), static_cast<int>(CEvent::Expression),
                      static_cast<int>(CEvent::Control)})
        EXPECT_TRUE(IsSelected(m_pOne, 0, nKind)) << nKind;
    EXPECT_TRUE(IsSelected(m_pOne, kQuarter, CEvent::Hairpin));
    EXPECT_FALSE(IsSelected(m_pOne, 0, CEvent::Chord)) << "above the first staff";
    EXPECT_TRUE(IsSelected(m_pTwo, 0, CEvent::Chord));
    EXPECT_TRUE(IsSelected(m_pTwo, kQuarter, CEvent::Note));
    EXPECT_FALSE(IsSelected(m_pTwo, 0, CEvent::Note)) << "C lies below the corner";
}

// --- Erase -----------------------------------------------------------------------------------

TEST_F(StaffTools, ErasingAcrossAMeasureTakesHeadsAndMarksButNoTieContinuation)
{
    CEvent lyric;
    // Tick 3840 + 960 = 4800, exactly where the held C ends, so the new marks don't overlap it.
    lyric.SetKind(CEvent::Lyric, kMeasure + kQuarter);
    lyric.SetText("la");
    AddEvent(m_pOne, lyric);
    CEvent note;
    note.SetKind(CEvent::Note, kMeasure + kQuarter);
    note.SetKey(67);
    AddEvent(m_pOne, note);
    Tool(ID_STAFF_TOOL_ERASE);
    // Taken after the additions, so the undos must lead back to the song that includes them.
    const std::string before = SavedSong();
    const int nSteps = UndoSteps();
    // The continuation of the held C, the G and the lyric, passed over with the button held.
    const CPoint tied = Find(TiedNoteHead, [](const StaffHitInfo& info) { return info.event.GetKey() == 72; });
    const CPoint head = Head(kMeasure + kQuarter, 67);
    const CPoint mark =
        Find(Lyric, [](const StaffHitInfo& info) { return info.event.GetTickTime() == kMeasure + kQuarter; });
    Press(tied);
    MoveTo(head);
    MoveTo(mark);
    Release(mark);
    // The held C is still there although the gesture began on its second head.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 60}, {kQuarter, 64}, {2 * kQuarter, 67}, {3 * kQuarter, 72}}),
              Notes(m_pOne));
    EXPECT_TRUE(Lyrics(m_pOne).empty());
    EXPECT_EQ(nSteps + 2, UndoSteps()) << "one step for each removal";
    // The first of the two steps; ExpectUndoRestores takes back the other and compares.
    ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    ExpectUndoRestores(before);
}

// --- Scrub -----------------------------------------------------------------------------------

TEST_F(StaffTools, ScrubbingSoundsAndColoursTheNotesUnderTheLineAndSilencesThemAtTheEnd)
{
    Tool(ID_STAFF_TOOL_SCRUB);
    const CPoint c = Head(0, 60);
    const CPoint e = Head(kQuarter, 64);
    const auto contains = [](const std::vector<std::pair<int, int>>& notes, int nKey, int nVelocity) {
        return std::find(notes.begin(), notes.end(), std::make_pair(nKey, nVelocity)) != notes.end();
    };
    Press(c);
    const std::vector<std::pair<int, int>> first = TakeSentNotes();
    // The velocity is the song's own 100, and the scrub line reaches through both staves: 60 from
    // the first track, 48 from the second.
    EXPECT_TRUE(contains(first, 60, 100));
    EXPECT_TRUE(contains(first, 48, 100)) << "every shown track";
    EXPECT_FALSE(contains(first, 64, 100));
    // The sounding C is drawn in the colour of sounding notes.
    EXPECT_EQ(ENoteColor::Sounding, Layout().GetNoteColor(m_pOne->GetStreamArray().GetAt(0), 0, Layout().XToTime(c.x, false)));
    // One head width beyond E's middle, so that the line has left C and reached E.
    const CPoint past(e.x + m_pView->GetFonts().GetNoteHeadWidth(), e.y);
    MoveTo(past);
    const std::vector<std::pair<int, int>> second = TakeSentNotes();
    // The C is released when the line leaves it, not only when the button goes up.
    EXPECT_TRUE(contains(second, 60, 0));
    EXPECT_TRUE(contains(second, 64, 100));
    Release(past);
    const std::vector<std::pair<int, int>> last = TakeSentNotes();
    EXPECT_TRUE(contains(last, 64, 0));
    // No batch is balanced by itself: C starts in the first and ends in the second, E starts in
    // the second and ends in the third. Only the three together can show that nothing goes on
    // sounding.
    std::vector<std::pair<int, int>> all = first;
    all.insert(all.end(), second.begin(), second.end());
    all.insert(all.end(), last.begin(), last.end());
    EXPECT_TRUE(AllSilenced(all));
    EXPECT_EQ(ENoteColor::Black, Layout().GetNoteColor(m_pOne->GetStreamArray().GetAt(0), 0, 0)) << "scrub over";

    // A tool change in the middle of a scrub ends it.
    Press(c);
    const std::vector<std::pair<int, int>> sounded = TakeSentNotes();
    EXPECT_TRUE(contains(sounded, 60, 100));
    Tool(ID_STAFF_TOOL_DRAW);
    // Read before the button is let go, so the silence must come from the tool change and not from
    // the release.
    const std::vector<std::pair<int, int>> silenced = TakeSentNotes();
    Release(c);
    all = sounded;
    all.insert(all.end(), silenced.begin(), silenced.end());
    EXPECT_TRUE(AllSilenced(all));
}

// --- Draw ------------------------------------------------------------------------------------

TEST_F(StaffTools, ClickingATieContinuationIsRefusedAndClickingANoteOnlyTakesItsValue)
{
    Tool(ID_STAFF_TOOL_DRAW);
    const std::string before = SavedSong();
    const int nSteps = UndoSteps();
    // The second head belongs to a note that starts in the measure before, so it offers nothing to
    // pick; the box says so.
    Click(Find(TiedNoteHead, [](const StaffHitInfo& info) { return info.event.GetKey() == 72; }));
    EXPECT_EQ(std::vector<UINT>{IDS_STAFF_TIED_HEAD}, Boxes());
    EXPECT_EQ(before, SavedSong());

    // The held C is a half note: the palette takes its value.
    Click(Head(3 * kQuarter, 72));
    EXPECT_EQ(before, SavedSong());
    EXPECT_EQ(nSteps, UndoSteps());
    // The note's whole length counts, not the quarter drawn on beat 4: 1920 ticks.
    EXPECT_EQ(2 * kQuarter, m_pView->GetInsertDuration());
}

TEST_F(StaffTools, APedalMarkInAnEmptyBandComesWithItsRelease)
{
    Tool(ID_STAFF_TOOL_DRAW);
    m_pView->SendMessage(WM_COMMAND, ID_STAFF_PEDAL, 0);
    PumpUiEvents();
    const std::string before = SavedSong();
    // Beat 2 of the first track holds no pedal event yet, so the empty band is looked for, without
    // seeking.
    const CPoint at = Find(PedalBand, [](const StaffHitInfo& info) {
        return info.event.GetTickTime() == kQuarter && info.pTrack && info.pTrack->GetName() == "One";
    }, false);
    Click(at);
    // Down at 960 and up 1920 ticks later, at 2880. A single undo removes both.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kQuarter, 127}, {kQuarter + 1920, 0}}),
              Events(m_pOne, CEvent::Control, [](const CEvent& e) { return e.GetControlValue(); }));
    ExpectUndoRestores(before);
}

// Quarter-note triplets: a click where a group starts gives the group, at its second place one
// note.
TEST_F(StaffTools, InTripletModeAGroupStartGetsThreeNotes)
{
    Tool(ID_STAFF_TOOL_DRAW);
    m_pView->SendMessage(WM_COMMAND, ID_STAFF_TRIPLET, 0);
    PumpUiEvents();
    // Stops here unless the command took effect, as the clicks below would otherwise enter plain
    // notes.
    ASSERT_EQ(48, m_pView->GetPalette().Values().nDivisor);
    struct CCase { int nTime; std::vector<int> added; };
    // Three notes share a half note: 1920 / 3 = 640 ticks each. The first click, at 3840, gives
    // 3840, 4480 and 5120. The second, at 6400, is the middle place of the group that starts at
    // 5760, so it gives a single note.
    for (const CCase& c : {CCase{kMeasure, {kMeasure, kMeasure + 640, kMeasure + 1280}},
                           CCase{kMeasure + 2 * kQuarter + 640, {kMeasure + 2 * kQuarter + 640}}}) {
        SCOPED_TRACE(c.nTime);
        const std::string before = SavedSong();
        const std::vector<std::pair<int, int>> old = Notes(m_pTwo);
        // Asking for the track as well keeps the scan from accepting a place on the other staff.
        const CPoint at = Find(StaffPosition, [&](const StaffHitInfo& info) {
            return info.event.GetTickTime() == c.nTime && info.event.GetKey() == 55 && info.pTrack == m_pTwo;
        }, false);
        Click(at);
        std::vector<std::pair<int, int>> expected = old;
        for (int nTime : c.added)
            expected.emplace_back(nTime, 55);
        // Notes() returns its list sorted, so the expected one must be too.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, Notes(m_pTwo));
        // One undo takes out the whole group, and the next case starts from the same song.
        ExpectUndoRestores(before);
    }
}

// With the right button pressed during the drag the pointer's offset within a step chooses a
// sharp (above its middle) or a flat (below).
TEST_F(StaffTools, TheAltModeChoosesSharpsAndFlatsByTheOffsetWithinAStep)
{
    Tool(ID_STAFF_TOOL_DRAW);
    const CPoint at = Find(StaffPosition, [&](const StaffHitInfo& info) {
        return info.event.GetTickTime() == kMeasure && info.event.GetKey() == 55 && info.pTrack == m_pTwo;
    }, false);
    const int g = m_pView->GetFonts().GetLineGap();
    struct CCase { int dy; int nKey; };
    // Above the step's own y the G at 55 becomes 56, below it 54.
    for (const CCase& c : {CCase{-(g / 4), 56}, CCase{g / 4, 54}}) {
        SCOPED_TRACE(c.nKey);
        const std::string before = SavedSong();
        // Zero steps away gives the step's own y, which need not be where Find landed; the offset
        // has to be measured from there.
        const int y = StepY(at, 0) + c.dy;
        Press(CPoint(at.x, y));
        RightClickDuringDrag(CPoint(at.x, y));
        // Repeats the same place, so the tool gets a move in the new mode before the release.
        MoveTo(CPoint(at.x, y));
        Release(CPoint(at.x, y));
        const std::vector<std::pair<int, int>> notes = Notes(m_pTwo);
        EXPECT_NE(notes.end(), std::find(notes.begin(), notes.end(), std::make_pair(kMeasure, c.nKey)));
        ExpectUndoRestores(before);
    }
}

TEST_F(StaffTools, DeleteDuringADrawDragDeletesThePickedEvent)
{
    Tool(ID_STAFF_TOOL_DRAW);
    const std::string before = SavedSong();
    const CPoint at = Head(2 * kQuarter, 67);
    Press(at);
    // One step up, so a drag that went on despite Delete would show as a moved note.
    MoveTo(CPoint(at.x, StepY(at, 1)));
    Key(Qt::Key_Delete);
    Release(CPoint(at.x, StepY(at, 1)));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 60}, {kQuarter, 64}, {3 * kQuarter, 72}}), Notes(m_pOne));
    ExpectUndoRestores(before);
}

// --- Lyric and expression entry --------------------------------------------------------------

namespace {

// One action on an in-place editor; bEnds when it ends that editor.
struct CEditorStep
{
    // Gets the editor that has the focus at that moment, not one chosen when the step was written.
    std::function<void(CWnd*)> act;
    bool bEnds;
};

struct CEditorSteps
{
    std::vector<CEditorStep> steps;
    size_t nNext = 0;
    // The editor last ended. It may keep the focus for a while, so polls pass it over until
    // another editor has the focus; otherwise the next step would go to the old one.
    HWND hEnded = nullptr;
};

// Polls from the event loop until every step ran; the pending timer alone holds the steps, so
// they go with the last poll.
void PollEditors(const std::shared_ptr<CEditorSteps>& pState)
{
    // No new timer is started here, so the last reference to the state goes with this call.
    if (pState->nNext >= pState->steps.size())
        return;
    CWnd* pFocus = CWnd::GetFocus();
    // With no focus, or with the focus on some other window, the cast gives null and the poll just
    // tries again.
    if (dynamic_cast<CCellPropEditCtrl*>(pFocus) && pFocus->m_hWnd != pState->hEnded) {
        const CEditorStep& step = pState->steps[pState->nNext++];
        // Noted before the step acts, because a key that ends the editor may destroy its window.
        const HWND hEditor = pFocus->m_hWnd;
        step.act(pFocus);
        if (step.bEnds)
            pState->hEnded = hEditor;
    }
    // Started again only after the step has acted, so there is one step to a poll and steps never
    // overlap.
    QTimer::singleShot(1, [pState] { PollEditors(pState); });
}

// Runs the steps from the event loop, each once an editor has the focus (after an ending step,
// a new one), so they reach the editors the view opens one after another.
void RunInEditors(std::vector<CEditorStep> steps)
{
    // Shared, because this function returns at once and the steps run later. It must therefore be
    // called before the click that opens the first editor.
    auto pState = std::make_shared<CEditorSteps>();
    pState->steps = std::move(steps);
    QTimer::singleShot(0, [pState] { PollEditors(pState); });
}

CEditorStep Type(const char* pszText)
{
    // Keeps the pointer, not a copy, so the text must live until the step runs; a string literal
    // does.
    return {[pszText](CWnd* pEditor) { QTest::keyClicks(pEditor->GetSafeWidget(), pszText); }, false};
}

CEditorStep EndWith(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    return {[key, modifiers](CWnd* pEditor) { QTest::keyClick(pEditor->GetSafeWidget(), key, modifiers); }, true};
}

}  // namespace

TEST_F(StaffTools, LyricsAreTypedFromNoteToNote)
{
    Tool(ID_STAFF_TOOL_DRAW);
    m_pView->SendMessage(WM_COMMAND, ID_STAFF_LYRIC, 0);
    PumpUiEvents();
    const std::string before = SavedSong();
    const int nSteps = UndoSteps();
    const CPoint at = Find(LyricSlot, [&](const StaffHitInfo& info) {
        return info.event.GetTickTime() == 0 && info.pTrack == m_pOne;
    }, false);
    // Minus closes the syllable, keeps the hyphen in its text and moves to the next note, so "hel"
    // is stored as "hel-"; Return ends the entry.
    RunInEditors({Type("hel"), EndWith(Qt::Key_Minus), Type("lo"), EndWith(Qt::Key_Return)});
    Click(at);
    EXPECT_EQ((std::vector<std::string>{"hel-", "lo"}), Lyrics(m_pOne));
    EXPECT_EQ(nSteps + 2, UndoSteps()) << "one step per syllable";
    // The value is a constant 0 because only the times matter here; the texts were checked above.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}, {kQuarter, 0}}),
              Events(m_pOne, CEvent::Lyric, [](const CEvent&) { return 0; }))
        << "under the first two notes";

    // At the last note Tab beeps and opens the lyric just typed again, kept meanwhile; empty
    // text then removes the lyric.
    const CPoint last = Find(LyricSlot, [&](const StaffHitInfo& info) {
        return info.event.GetTickTime() == 3 * kQuarter && info.pTrack == m_pOne;
    }, false);
    // A running total, so the check below looks at the difference.
    const int nBeeps = GetMessageBeepCount();
    std::vector<std::string> during;
    RunInEditors({Type("end"), EndWith(Qt::Key_Tab),
                  {[&](CWnd* pEditor) {
                       // Read while the reopened editor is still up: the lyric typed before Tab
                       // must already be in the track.
                       during = Lyrics(m_pOne);
                       pEditor->SetWindowText("");
                   },
                   false},
                  EndWith(Qt::Key_Return)});
    Click(last);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    EXPECT_EQ((std::vector<std::string>{"hel-", "lo", "end"}), during) << "kept while the editor ran";
    EXPECT_EQ((std::vector<std::string>{"hel-", "lo"}), Lyrics(m_pOne));
    // Undoes back to the cursor from the start, so the test need not know how many steps the added
    // and removed lyric left behind.
    while (UndoSteps() > nSteps)
        ASSERT_TRUE(m_pDoc->GetUndoList().Undo());
    PumpUiEvents();
    EXPECT_EQ(before, SavedSong());
}

TEST_F(StaffTools, ExpressionEntryMovesBetweenTheTracksExpressions)
{
    for (int nTime : {0, kQuarter, 2 * kQuarter}) {
        CEvent expression;
        expression.SetKind(CEvent::Expression, nTime);
        // Different texts, p, mf and f in time order, so that what an editor shows tells which
        // expression it opened on.
        expression.SetText(nTime == 0 ? "p" : nTime == kQuarter ? "mf" : "f");
        AddEvent(m_pOne, expression);
    }
    Tool(ID_STAFF_TOOL_DRAW);
    const CPoint middle = Find(Expression, [](const StaffHitInfo& info) { return info.event.GetTickTime() == kQuarter; });
    std::vector<std::string> seen;
    // Only looks at the editor, so the step after it still works on the same one.
    const CEditorStep read{[&seen](CWnd* pEditor) {
                               CString text;
                               pEditor->GetWindowText(text);
                               seen.emplace_back(text.c_str());
                           },
                           false};
    // Starts in the middle to have a neighbour on both sides: Tab goes from mf to f, then two
    // Shift+Tabs go back over mf to p, and Escape leaves. Qt reports Shift+Tab as Key_Backtab,
    // hence that key with the modifier.
    RunInEditors({read, EndWith(Qt::Key_Tab), read, EndWith(Qt::Key_Backtab, Qt::ShiftModifier), read,
                  EndWith(Qt::Key_Backtab, Qt::ShiftModifier), read, EndWith(Qt::Key_Escape)});
    Click(middle);
    EXPECT_EQ((std::vector<std::string>{"mf", "f", "mf", "p"}), seen);
}
