// The clips pane's drag and drop through the window layer's drag route: a press on a selected
// clip and a move start the drag; the drag loop hook carries it over a pane (enter, moves,
// drop) as the desktop would; files dropped from the desktop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/DragDrop.h"
#include "editing/TrkEvtSelection.h"
#include "fileio/SongFile.h"
#include "model/Event.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/DragInternal.h"
#include "platform/ui/FormatMimeData.h"
#include "platform/ui/OleData.h"
#include "shell/SeqClipboard.h"
#include "shell/ui/SystemClipboardLink.h"
#include "trackview/ui/ClipsViewDragDrop.h"
#include "trackview/ui/tests/ClipsProject.h"

using namespace clips_test;

namespace {

// Clip A on row 0 (480..960 ticks) and clip B on row 1 (1920..2880), each with a note.
class CDragProject : public CClipsProject
{
public:
    // Rows are 30 pixels high, row 2 ending at y 90, so the tests use y 15, 45 and 75 for the
    // middles of rows 0, 1 and 2.
    explicit CDragProject(LONGLONG nNowTicks = 0) : CClipsProject(nNowTicks)
    {
        a = Clip(0, 480, 480);
        b = Clip(1, 1920, 960);
        // The third track stays empty: a note found on track 2 must have come from a drop, and
        // tests that count tracks start from 3.
        CTrack::Create(m_doc.m_pSeq, 2, 0);
        // Paints at once, so tests that read pixels see the clips without waiting for the event
        // loop.
        m_pPane->Invalidate();
        m_pPane->UpdateWindow();
    }
    CStream* Clip(int nTrack, int nStart, int nLength) { return AddNoteClip(nTrack, nStart, nLength); }
    int X(int nTicks) const { return m_pPane->PixelOf(nTicks * kTestUTick); }
    // The cast gives null when the command selection has another type; Select dereferences the
    // result, so it needs a document whose command selection is a CTrkEvtSelection.
    CTrkEvtSelection* Selection() { return dynamic_cast<CTrkEvtSelection*>(m_doc.GetCommandSelection()); }
    void Select(CStream* pClip)
    {
        // Cleared first so that the drag carries this one clip and nothing left from an earlier
        // selection.
        Selection()->Clear();
        Selection()->SelectWholeStream(pClip);
    }
    // Building the clips leaves no undo step behind, so tests compare this with absolute counts: 0
    // for nothing changed, 1 for one drop.
    int UndoSteps() { return m_doc.m_undoList.GetCount(); }
    // The start of the first clip holding a note on a track, in uticks; -1 when none.
    LONGLONG NoteClipStart(int nTrack)
    {
        CTrack* pTrack = m_doc.m_pSeq->GetTrack(nTrack);
        // A missing track fails the loop condition at once and gives -1, the same answer as a
        // track without note clips.
        for (int i = 0; pTrack && i < pTrack->GetStreamArray().GetCount(); ++i) {
            CStream* pStream = pTrack->GetStreamArray().GetAt(i);
            // The first event alone decides the kind of clip; the count is tested before it
            // because an empty stream has no event 0.
            if (pStream->GetEventCount() > 0 && pStream->GetEventClass(0) != CStream::kClassAudio)
                return pStream->GetStart().GetTicks();
        }
        return -1;
    }
    // Whether a note lies on the track within a pixel's time of nTicks (a drop's notes may join
    // the clips there).
    bool HasNoteAt(int nTrack, int nTicks)
    {
        CTrack* pTrack = m_doc.m_pSeq->GetTrack(nTrack);
        // Drop positions come from whole pixels, so a note may land a little off the tick asked
        // for; one pixel's time plus one tick absorbs that rounding.
        const LONGLONG nTolerance = m_pPane->PixelToTime(1) + kTestUTick;
        for (int i = 0; pTrack && i < pTrack->GetStreamArray().GetCount(); ++i) {
            CStream* pStream = pTrack->GetStreamArray().GetAt(i);
            // Looks at every event and not just at the clip's start, since a dropped note may sit
            // in the middle of a clip it was joined to.
            for (int k = 0; k < pStream->GetEventCount(); ++k) {
                LONGLONG nAt = 0;
                if (pStream->GetEventClass(k) != CStream::kClassAudio && pStream->GetEventAbsUTicks(k, &nAt) &&
                    std::llabs(nAt - nTicks * kTestUTick) <= nTolerance)
                    return true;
            }
        }
        return false;
    }
    int AudioClipCount(int nTrack)
    {
        CTrack* pTrack = m_doc.m_pSeq->GetTrack(nTrack);
        int nCount = 0;
        for (int i = 0; pTrack && i < pTrack->GetStreamArray().GetCount(); ++i) {
            CStream* pStream = pTrack->GetStreamArray().GetAt(i);
            // Adds the truth of the whole condition, so an audio clip counts 1 and an empty or a
            // note clip counts 0.
            nCount += pStream->GetEventCount() > 0 && pStream->GetEventClass(0) == CStream::kClassAudio;
        }
        return nCount;
    }
    int TrackCount() { return m_doc.m_pSeq->GetTrackDict().GetCount(); }
    // The start of the track's first audio clip, in uticks; -1 without one.
    LONGLONG AudioClipStart(int nTrack)
    {
        CTrack* pTrack = m_doc.m_pSeq->GetTrack(nTrack);
        for (int i = 0; pTrack && i < pTrack->GetStreamArray().GetCount(); ++i) {
            CStream* pStream = pTrack->GetStreamArray().GetAt(i);
            if (pStream->GetEventCount() > 0 && pStream->GetEventClass(0) == CStream::kClassAudio)
                return pStream->GetStart().GetTicks();
        }
        return -1;
    }

    CStream* a = nullptr;
    CStream* b = nullptr;
};

// Logs the file drop's hints (31), with their values.
class CDropHintLog final : public CView
{
public:
    std::vector<intptr_t> m_values;

protected:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        // The hint object is really a small number carried in the pointer, so it is stored as an
        // integer and must not be dereferenced.
        if (lHint == kHintAudioFileDrop)
            m_values.push_back(reinterpret_cast<intptr_t>(pHint));
    }
};

// Where the drag loop carries a drag: the pane it goes over, the points it moves through
// (entering at the first, dropped at the last) and the keys held at each.
struct CPlannedDrag
{
    // With no pane, or with no points, CarryDrag only records the payload and reports that nothing
    // was dropped.
    CClipsView* pTarget = nullptr;
    std::vector<QPoint> points;
    // Matched to points by index; a point past the end of this list has no keys held, so an empty
    // list means a drag without modifiers.
    std::vector<Qt::KeyboardModifiers> keys;
    int nDrags = 0;
};

// A 16-bit mono WAV file of silence.
void WriteWav(const std::filesystem::path& path, int nFrames)
{
    std::ofstream out(path, std::ios::binary);
    // Writes the number's bytes as they lie in memory. WAV wants the low byte first, so this gives
    // a valid file on little-endian machines.
    const auto put32 = [&out](uint32_t n) { out.write(reinterpret_cast<const char*>(&n), 4); };
    const auto put16 = [&out](uint16_t n) { out.write(reinterpret_cast<const char*>(&n), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
    // header, then 2 bytes a frame. For 4410 frames that is 36 + 8820 = 8856.
    put32(36 + 2 * nFrames);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(44100);
    // Bytes per second: 44100 frames of 2 bytes each.
    put32(88200);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(2 * nFrames);
    out.write(std::string(2 * nFrames, '\0').data(), 2 * nFrames);
}

// Stands in for the desktop's drag loop. A test fills m_plan and calls DragFrom; the pane starts
// its drag, the hook hands the data to CarryDrag, and CarryDrag sends the drag events straight to
// the target widget. What it saw stays in the members, to be checked once DragFrom returns.
class ClipsDragDrop : public ClipsView
{
protected:
    void SetUp() override
    {
        ClipsView::SetUp();
        InstallSystemClipboard();
        InstallSongFileLink();
        // The options sheet would ask at every drop.
        GetDragDropOptions().askEveryTime.Set(FALSE);
        // The options are shared by the tests, so they are set for each one; a test that turns the
        // question on need not turn it off again.
        StoreDragDropOptions(true);
        SetDragLoopHook([this](QMimeData* pData, DROPEFFECT) { return CarryDrag(pData); });
    }
    void TearDown() override
    {
        // The hook holds this fixture's pointer, so it is taken out before anything it relies on
        // is torn down.
        SetDragLoopHook(nullptr);
        GetSeqClipboard().Release();
        RemoveSystemClipboard();
        ClipsView::TearDown();
    }

    // Plays the whole drag synchronously and returns the effect to the pane that started it. That
    // pane acts on the answer: after a move into another project it removes its clips, after
    // DROPEFFECT_NONE it keeps them.
    DROPEFFECT CarryDrag(QMimeData* pData)
    {
        ++m_plan.nDrags;
        // The payload is copied before the plan is looked at, so a test can run a drag with an
        // empty plan just to obtain the bytes.
        m_work = pData->data(kWorkType);
        m_plainMidi = pData->data(QStringLiteral("audio/midi"));
        m_midi = pData->data(MimeTypeOfFormat(GetSongClipFormat(kSongClipMidi)));
        if (!m_plan.pTarget || m_plan.points.empty())
            return DROPEFFECT_NONE;
        QWidget* pWidget = m_plan.pTarget->GetSafeWidget();
        const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction;
        const auto keys = [this](std::size_t i) {
            return i < m_plan.keys.size() ? m_plan.keys[i] : Qt::KeyboardModifiers(Qt::NoModifier);
        };
        // The first point gets both an enter and a move. m_onMove is called for moves only, so it
        // runs exactly once for each point.
        QDragEnterEvent enter(m_plan.points[0], allowed, pData, Qt::LeftButton, keys(0));
        QCoreApplication::sendEvent(pWidget, &enter);
        for (std::size_t i = 0; i < m_plan.points.size(); ++i) {
            QDragMoveEvent move(m_plan.points[i], allowed, pData, Qt::LeftButton, keys(i));
            QCoreApplication::sendEvent(pWidget, &move);
            // Overwritten by each move, so after the drag it tells what the pane answered at the
            // last point; IgnoreAction means that it refused.
            m_lastMove = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
            // Called while the drag is still over the pane, before the drop clears the outline, so
            // feedback state and pixels can be read here.
            if (m_onMove)
                m_onMove(i);
        }
        const std::size_t nLast = m_plan.points.size() - 1;
        // Sent even when the moves were refused, so the refusal tests also check that the drop
        // handler itself changes nothing.
        QDropEvent drop(QPointF(m_plan.points[nLast]), allowed, pData, Qt::LeftButton, keys(nLast));
        QCoreApplication::sendEvent(pWidget, &drop);
        m_dropEffect = drop.isAccepted() ? FromQtActions(drop.dropAction()) : DROPEFFECT_NONE;
        return m_dropEffect;
    }

    // Presses on a selected clip at press and moves past the drag distance: the drag runs
    // through the plan; then the button comes up.
    void DragFrom(CDragProject& source, QPoint press, Qt::KeyboardModifiers pressKeys = Qt::NoModifier)
    {
        QWidget* pWidget = source.m_pPane->GetSafeWidget();
        QTest::mousePress(pWidget, Qt::LeftButton, pressKeys, press);
        // This move starts the drag, and CarryDrag runs before the release below is sent. The call
        // takes no modifiers; the keys held during the drag come from m_plan.keys.
        QTest::mouseMove(pWidget, press + QPoint(6, 0));
        QTest::mouseRelease(pWidget, Qt::LeftButton, pressKeys, press + QPoint(6, 0));
        // Handles events still queued by the drag before the test looks at the result.
        PumpUiEvents();
    }

    // Must equal the MIME name under which the pane offers its song data; otherwise m_work stays
    // empty and the tests that reuse the payload stop at their asserts.
    static inline const QString kWorkType = QStringLiteral("application/x-tonvale-cf_zentrick_40");
    CPlannedDrag m_plan;
    QByteArray m_work;
    QByteArray m_midi;
    QByteArray m_plainMidi;
    Qt::DropAction m_lastMove = Qt::IgnoreAction;
    DROPEFFECT m_dropEffect = DROPEFFECT_NONE;
    // Tests put lambdas here that refer to their own locals, so no drag may run after those locals
    // are gone.
    std::function<void(std::size_t)> m_onMove;
};

} // namespace

TEST_F(ClipsDragDrop, ADropOnItsOwnPlaceChangesNothing)
{
    CDragProject project;
    project.Select(project.a);
    const QPoint press(project.X(700), 15);
    // The drag starts 6 pixels to the right and returns to the press point, so the clip's total
    // shift is zero when it is dropped.
    m_plan = {project.m_pPane, {press + QPoint(6, 0), press}, {}};
    // The outline's left edge, 3 pixels wide, inverts what lies under it while the drag is over.
    CPoint edge;
    COLORREF crDuring = 0;
    m_onMove = [&](std::size_t) {
        CClipsDrag& drag = project.m_pPane->GetDropTarget()->GetDrag();
        // The outline is kept as a time and a row and is turned into pixels here; the sample is
        // its third pixel from the left, at half height, still inside the 3-pixel edge.
        const RECT rc = project.m_pPane->DragRectToPixels(drag.FeedbackRect(drag.nFeedbackTime, drag.nFeedbackRow));
        edge = CPoint(rc.left + 2, (rc.top + rc.bottom) / 2);
        crDuring = project.Pixel(edge.x, edge.y);
    };
    DragFrom(project, press);
    // A colour and its inverse differ in every bit, so XOR gives FFFFFF: 123456 with EDCBA9, for
    // example. The second read comes after the drop, when the original colour must be back.
    EXPECT_EQ(0xFFFFFFu, crDuring ^ project.Pixel(edge.x, edge.y)) << "inverted, then put back";
    EXPECT_EQ(1, m_plan.nDrags);
    // The drag is accepted as a move although nothing changes; the drop itself recognises the
    // unchanged place and adds no undo step.
    EXPECT_EQ(Qt::MoveAction, m_lastMove);
    EXPECT_EQ(480 * kTestUTick, project.NoteClipStart(0));
    EXPECT_EQ(0, project.UndoSteps());
    EXPECT_EQ(0u, project.m_pPane->GetDropTarget()->GetDrag().dwFeedbackShown) << "the outline is gone";
}

// Moves and copies within the pane: one undo step each, the clips where the pointer took them.
TEST_F(ClipsDragDrop, MovesAndCopiesOnTheOwnPane)
{
    struct CCase
    {
        const char* szName;
        int nDxTicks;        // the pointer's move right
        int yDrop;
        // The keys at the start and at the drop; the second entry decides between move and copy,
        // as the case that releases Ctrl shows.
        std::vector<Qt::KeyboardModifiers> keys;
        bool bCopy;
        int nDestTrack;
        int nDestStart;
    };
    // The press is at tick 700, 220 ticks into the clip, and the clip keeps that offset: a pointer
    // moved 960 ticks to 1660 puts its start at 1440. Near time 0 the start would be about -220,
    // and it is held at 0.
    const CCase kCases[] = {
        {"a move to the right", 960, 15, {}, false, 0, 1440},
        {"a move down a row", 0, 45, {}, false, 1, 480},
        {"Ctrl copies", 960, 15, {Qt::ControlModifier, Qt::ControlModifier}, true, 0, 1440},
        {"Ctrl released before the drop moves", 960, 15, {Qt::ControlModifier, Qt::NoModifier}, false, 0, 1440},
        {"left beyond time 0 lands on 0", -2000, 15, {}, false, 0, 0},
        {"Shift keeps the time and changes rows", 960, 75, {Qt::ShiftModifier, Qt::ShiftModifier}, false, 2, 480},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // A new project for each case, so a single undo step and the original clip positions can
        // be expected every time.
        CDragProject project;
        project.Select(project.a);
        const QPoint press(project.X(700), 15);
        // Kept at pixel 1 or more, so that the case going 2000 ticks left still drops inside the
        // pane.
        const QPoint drop(std::max(project.X(700 + c.nDxTicks), 1), c.yDrop);
        m_plan = {project.m_pPane, {press + QPoint(6, 0), drop}, c.keys};
        DragFrom(project, press);
        EXPECT_EQ(1, project.UndoSteps());
        EXPECT_TRUE(project.HasNoteAt(c.nDestTrack, c.nDestStart));
        EXPECT_EQ(c.bCopy, project.HasNoteAt(0, 480)) << "the source stays only for a copy";
        EXPECT_TRUE(project.HasNoteAt(1, 1920)) << "the other clip stays";
    }
}

// A move on the own pane cancelled in the options sheet answers no drop and changes nothing.
TEST_F(ClipsDragDrop, ACancelledMoveOnTheOwnPaneDropsNothing)
{
    // Makes the drop ask, which the fixture otherwise turns off; the function set below then
    // answers for the user.
    GetDragDropOptions().askEveryTime.Set(TRUE);
    StoreDragDropOptions(true);
    // FALSE stands for cancelling the sheet.
    SetDragDropOptionsSheet([](int, BOOL) { return FALSE; });
    CDragProject project;
    project.Select(project.a);
    const QPoint press(project.X(700), 15);
    // Tick 1660 would move the clip to 1440 if the sheet were accepted, so an unchanged project is
    // due to the cancel and not to a drop in place.
    m_plan = {project.m_pPane, {press + QPoint(6, 0), QPoint(project.X(1660), 15)}, {}};
    DragFrom(project, press);
    SetDragDropOptionsSheet(nullptr);
    EXPECT_EQ(DROPEFFECT_NONE, m_dropEffect);
    EXPECT_EQ(0, project.UndoSteps());
    EXPECT_TRUE(project.HasNoteAt(0, 480));
}

// With Shift the outline stays at the starting time whatever the pointer's time.
TEST_F(ClipsDragDrop, ShiftKeepsTheOutlineAtTheStartingTime)
{
    CDragProject project;
    project.Select(project.a);
    const QPoint press(project.X(700), 15);
    std::vector<LONGLONG> times;
    m_onMove = [&](std::size_t) { times.push_back(project.m_pPane->GetDropTarget()->GetDrag().nFeedbackTime); };
    // Without Shift the outline would follow the pointer, to about 1280 and 2280 ticks, the
    // pointer's time less the 220 ticks of the grab. Only the row may change here, from 0 to 1.
    m_plan = {project.m_pPane, {QPoint(project.X(1500), 45), QPoint(project.X(2500), 45)},
              {Qt::ShiftModifier, Qt::ShiftModifier}};
    DragFrom(project, press, Qt::ShiftModifier);
    ASSERT_EQ(2u, times.size());
    EXPECT_EQ(480 * kTestUTick, times[0]);
    EXPECT_EQ(480 * kTestUTick, times[1]);
    EXPECT_TRUE(project.HasNoteAt(1, 480));
}

// Song data from another program after a drag in the pane: nothing of that drag's block stays,
// and with Shift the clips go to the pointer's time, not to the earlier drag's.
TEST_F(ClipsDragDrop, AForeignDragForgetsTheEarlierDrag)
{
    CDragProject project;
    project.Select(project.a);
    // The first drag moves clip A down to row 1 with its time kept, and leaves in m_work a payload
    // that can be sent again.
    m_plan = {project.m_pPane, {QPoint(project.X(700), 45)}, {Qt::ShiftModifier}};
    DragFrom(project, QPoint(project.X(700), 15), Qt::ShiftModifier);
    ASSERT_TRUE(project.HasNoteAt(1, 480));
    ASSERT_FALSE(m_work.isEmpty());

    QMimeData data;
    // Only the song data is offered, without the pane's private format, so the pane cannot link it
    // to a drag of its own.
    data.setData(kWorkType, m_work);
    const QPoint at(project.X(2400), 75);
    QWidget* pWidget = project.m_pPane->GetSafeWidget();
    const Qt::DropActions allowed = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(at, allowed, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(pWidget, &enter);
    const CClipsDrag& drag = project.m_pPane->GetDropTarget()->GetDrag();
    // The earlier drag's block must be gone right after the enter; zero geometry shows that no
    // span or strip position was carried over.
    EXPECT_EQ(0, drag.GetGeometry().span.nEnd);
    EXPECT_EQ(0, drag.GetGeometry().nFirstStripPos);
    EXPECT_EQ(drag.StartTimeAt(at.x()), drag.nFeedbackTime);
    QDropEvent drop(QPointF(at), allowed, &data, Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(pWidget, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(project.HasNoteAt(2, 2400));
    // Tick 480 is where the earlier drag's kept time would have put the clips.
    EXPECT_FALSE(project.HasNoteAt(2, 480));
}

// Below the last track every 18 pixels is one more row; the drop makes the tracks.
TEST_F(ClipsDragDrop, BelowTheLastTrackRowsCountOnAndTracksAreMade)
{
    CDragProject project;
    project.Select(project.b);
    const QPoint press(project.X(2400), 45);
    std::vector<int> rows;
    m_onMove = [&](std::size_t) { rows.push_back(project.m_pPane->GetDropTarget()->GetDrag().nFeedbackRow); };
    // The last row (2) ends at y 90.
    m_plan = {project.m_pPane, {QPoint(project.X(2400), 95), QPoint(project.X(2400), 107), QPoint(project.X(2400), 108)}, {}};
    DragFrom(project, press);
    EXPECT_EQ((std::vector<int>{3, 3, 4}), rows);
    EXPECT_EQ(1, project.UndoSteps());
    // The drop is on row 4, yet only one track is made and the clip goes to track 3, directly
    // after the last; no gap is left for the skipped row.
    EXPECT_EQ(4, project.TrackCount()) << "a track after the last";
    EXPECT_TRUE(project.HasNoteAt(3, 1920));
    EXPECT_FALSE(project.HasNoteAt(1, 1920));
}

// A move into another project's pane: the clips leave the source, one undo step each side.
TEST_F(ClipsDragDrop, AMoveIntoAnotherProjectRemovesTheClipsFromTheSource)
{
    CDragProject source;
    CDragProject target;
    source.Select(source.b);
    // Row 2 of the target is empty, so a note clip found there afterwards is the pasted one.
    m_plan = {target.m_pPane, {QPoint(target.X(100), 75), QPoint(target.X(100), 75)}, {}};
    DragFrom(source, QPoint(source.X(2400), 45));
    EXPECT_EQ(Qt::MoveAction, m_lastMove);
    EXPECT_EQ(1, source.UndoSteps());
    EXPECT_EQ(-1, source.NoteClipStart(1)) << "moved away";
    EXPECT_EQ(1, target.UndoSteps());
    EXPECT_GE(target.NoteClipStart(2), 0) << "pasted on the row under the pointer";
}

// Another sample rate: the drag is refused at the door, nothing drawn, nothing dropped.
TEST_F(ClipsDragDrop, AProjectOfAnotherSampleRateIsRefused)
{
    CDragProject source;
    {
        // A project takes its sample rate from this setting when it is built, so the setting is
        // changed only around the target's construction. The braces release the lock before the
        // project is made.
        auto lock = AudLockSettings();
        AudGetSettingsLocked().nDefaultSampleRate = 48000;
    }
    CDragProject target;
    {
        auto lock = AudLockSettings();
        AudGetSettingsLocked().nDefaultSampleRate = 44100;
    }
    // Guards the test itself: with equal rates the drag would be accepted, and the checks below
    // would say nothing about refusal.
    ASSERT_NE(source.m_doc.m_pSeq->GetSampleRate(), target.m_doc.m_pSeq->GetSampleRate());
    source.Select(source.b);
    m_plan = {target.m_pPane, {QPoint(target.X(100), 15), QPoint(target.X(200), 15)}, {}};
    DragFrom(source, QPoint(source.X(2400), 45));
    EXPECT_EQ(Qt::IgnoreAction, m_lastMove);
    EXPECT_EQ(0u, target.m_pPane->GetDropTarget()->GetDrag().dwFeedbackShown);
    EXPECT_EQ(0, target.UndoSteps());
    EXPECT_EQ(0, source.UndoSteps());
    EXPECT_EQ(1920 * kTestUTick, source.NoteClipStart(1));
}

// Within "DragScrollInset" of the left edge the pane scrolls; with Shift, which keeps the
// clips' time, it does not.
TEST_F(ClipsDragDrop, TheEdgeScrollsThePaneUnlessShiftIsHeld)
{
    for (const bool bShift : {false, true}) {
        SCOPED_TRACE(bShift ? "Shift" : "no keys");
        // Starting this far along leaves the pane scrolled away from time 0; without room on the
        // left the edge could not scroll it.
        CDragProject project(200000);
        CStream* pClip = project.Clip(2, 200000, 960);
        project.Select(pClip);
        const LONGLONG nOrigin = project.m_pPane->GetTimeOrigin();
        ASSERT_GT(nOrigin, 0);
        const QPoint press(project.X(200400), 75);
        const Qt::KeyboardModifiers keys = bShift ? Qt::ShiftModifier : Qt::NoModifier;
        // The middle point, x 3, lies within the inset of the left edge. The drag then returns to
        // the press point, so the scroll is the effect under test, not the clip's move.
        m_plan = {project.m_pPane, {press + QPoint(6, 0), QPoint(3, 75), press}, {keys, keys, keys}};
        DragFrom(project, press, keys);
        // Scrolling left makes the origin smaller; with Shift it must not have become smaller.
        EXPECT_EQ(!bShift, project.m_pPane->GetTimeOrigin() < nOrigin);
    }
}

// Data from other programs: a payload without its range, or with crafted times, or naming an
// unknown pane, is refused with the message and changes nothing.
TEST_F(ClipsDragDrop, CraftedDragDataIsRefused)
{
    CDragProject source;
    source.Select(source.b);
    // Our own payload, to craft from.
    m_plan = {};
    DragFrom(source, QPoint(source.X(2400), 45));
    ASSERT_GT(m_work.size(), 16);
    // The payload ends with two 8-byte times, from and thru. They are cut off below and replaced
    // by chosen values, while the song in front stays valid.
    const auto range = [](QByteArray song, int64_t nFrom, int64_t nThru) {
        song.append(reinterpret_cast<const char*>(&nFrom), 8);
        song.append(reinterpret_cast<const char*>(&nThru), 8);
        return song;
    };
    const QByteArray song = m_work.left(m_work.size() - 16);
    struct CCase { const char* szName; QByteArray bytes; bool bMessage; };
    const CCase kCases[] = {
        {"a work file without its trailing times", song, true},
        {"thru before from", range(song, 960 * kTestUTick, 480 * kTestUTick), true},
        {"a thru past the largest time", range(song, 0, (int64_t{0x7FFFFFFF} << 16) + 1), true},
        {"a 3-byte private payload and no song", QByteArray(), false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CDragProject target;
        // Records the message boxes shown during this case and answers them, so that the test does
        // not wait for a user.
        CMessageBoxScript boxes;
        QMimeData data;
        // Present in every case. The explicit length 3 makes it too short to be taken for a real
        // private payload.
        data.setData(MimeTypeOfFormat(GetClipsViewFormat()), QByteArray("\x01\x02\x03", 3));
        // The last case leaves the song data out altogether; with nothing to decode the pane
        // refuses without a message.
        if (!c.bytes.isEmpty())
            data.setData(kWorkType, c.bytes);
        const QPoint at(target.X(100), 15);
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target.m_pPane->GetSafeWidget(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target.m_pPane->GetSafeWidget(), &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target.m_pPane->GetSafeWidget(), &drop);
        EXPECT_FALSE(drop.isAccepted());
        EXPECT_EQ(0, target.UndoSteps());
        EXPECT_EQ(c.bMessage ? 1u : 0u, boxes.GetCalls().size());
        // Checked again because a failed EXPECT does not stop the test, and an empty list has no
        // element 0.
        if (c.bMessage && !boxes.GetCalls().empty()) {
            EXPECT_EQ(IDS_CLIPS_DROP_DATA_REFUSED, boxes.GetCalls()[0].nIDPrompt);
        }
    }
}

// Files from the desktop: audio files go to consecutive rows at the pointer's time, a song is
// pasted, and mixed files are refused with the warning.
TEST_F(ClipsDragDrop, DroppedFilesAreImportedOrRefused)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zk-clips-drop-files";
    // Succeeds as well when the folder is already there from an earlier run.
    std::filesystem::create_directories(folder);
    WriteWav(folder / "one.wav", 4410);
    // The upper-case extension checks that file types are recognised whatever the case of their
    // letters.
    WriteWav(folder / "two.WAV", 4410);
    {
        std::ofstream midi(folder / "song.mid", std::ios::binary);
        const char smf[] = "MThd\0\0\0\6\0\1\0\2\0\x78" "MTrk\0\0\0\4\0\xFF\x2F\0"
                           "MTrk\0\0\0\x0C\0\x90\x3C\x64\x3C\x80\x3C\0\0\xFF\x2F\0";
        // The data contains zero bytes, so its length comes from the array; one is taken off for
        // the terminator that the literal adds.
        midi.write(smf, sizeof smf - 1);
    }
    const auto urls = [&folder](std::vector<const char*> names) {
        auto* pData = new QMimeData;
        QList<QUrl> list;
        for (const char* pszName : names)
            list.append(QUrl::fromLocalFile(QString::fromStdString((folder / pszName).string())));
        pData->setUrls(list);
        return std::unique_ptr<QMimeData>(pData);
    };
    // Offers only a copy, so the pane has to accept without a move being allowed. The data stays
    // the caller's and must live until this returns.
    const auto dropAt = [](CDragProject& project, QMimeData* pData, QPoint at) {
        QWidget* pWidget = project.m_pPane->GetSafeWidget();
        QDragEnterEvent enter(at, Qt::CopyAction, pData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, pData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, pData, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &drop);
        PumpUiEvents();
        return drop.isAccepted();
    };
    {
        SCOPED_TRACE("two audio files, while playing");
        CDragProject project;
        CDropHintLog log;
        project.m_doc.AddView(&log);
        CRecordingTransport transport;
        transport.m_bPlaying = true;
        // The transport and the log view are locals, so both are disconnected again before the
        // block ends.
        SetEditTransport(&transport);
        EXPECT_TRUE(dropAt(project, urls({"one.wav", "two.WAV"}).get(), QPoint(project.X(960), 45)));
        SetEditTransport(nullptr);
        project.m_doc.RemoveView(&log);
        EXPECT_EQ((std::vector<intptr_t>{1, 1}), log.m_values) << "one hint a file, playback stopped";
        EXPECT_EQ(1, project.AudioClipCount(1));
        EXPECT_EQ(1, project.AudioClipCount(2));
        EXPECT_EQ(0, project.AudioClipCount(0));
        // The same route from pixel to time to snap grid that the drop takes. Tick 960 itself may
        // differ, because X rounds it to a whole pixel.
        const LONGLONG nTime = project.m_pRuler->GetSnapGrid().SnapUTicks(project.m_pPane->TimeAtX(project.X(960)));
        EXPECT_EQ(nTime, project.AudioClipStart(1));
        EXPECT_EQ(nTime, project.AudioClipStart(2));
        ASSERT_FALSE(transport.m_calls.empty());
        // Only the first and last calls are fixed: playback stops before the import and starts
        // again after it, with other calls allowed in between.
        EXPECT_EQ("stop", transport.m_calls.front());
        EXPECT_EQ("play", transport.m_calls.back());
    }
    {
        SCOPED_TRACE("an audio file that cannot be read, while playing");
        std::ofstream(folder / "bad.wav", std::ios::binary) << "not a wave file";
        CDragProject project;
        CMessageBoxScript boxes;
        CRecordingTransport transport;
        transport.m_bPlaying = true;
        SetEditTransport(&transport);
        EXPECT_FALSE(dropAt(project, urls({"bad.wav"}).get(), QPoint(project.X(960), 45)));
        SetEditTransport(nullptr);
        EXPECT_EQ(0, project.UndoSteps());
        // Exactly one call: playback was stopped for the import and, since that failed, not
        // started again.
        EXPECT_EQ(std::vector<std::string>{"stop"}, transport.m_calls) << "playback stays stopped";
    }
    {
        SCOPED_TRACE("an audio file and a MIDI file");
        CDragProject project;
        CMessageBoxScript boxes;
        EXPECT_FALSE(dropAt(project, urls({"one.wav", "song.mid"}).get(), QPoint(project.X(960), 45)));
        ASSERT_EQ(1u, boxes.GetCalls().size());
        EXPECT_EQ(IDS_CLIPS_ONE_FILE_AT_A_TIME, boxes.GetCalls()[0].nIDPrompt);
        EXPECT_EQ(0, project.UndoSteps());
        // Still the three tracks the project began with, so no row was made before the files were
        // refused.
        EXPECT_EQ(3, project.TrackCount());
    }
    {
        SCOPED_TRACE("one MIDI file");
        CDragProject project;
        EXPECT_TRUE(dropAt(project, urls({"song.mid"}).get(), QPoint(project.X(960), 75)));
        EXPECT_EQ(1, project.UndoSteps());
    }
    std::filesystem::remove_all(folder);
}
