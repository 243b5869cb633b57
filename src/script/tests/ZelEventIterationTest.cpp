// The body walk over the selected events: what the event variables read and write, the one
// undo step a walk makes, and index, delete, insert and a nested walk inside a body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZelTestWorld.h"
#include "fileio/SongFile.h"
#include "fileio/WorkFileStatus.h"
#include "model/ShapeEvent.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CFile.h"
#include "platform/base/Paths.h"
#include "model/TimeServer.h"
#include "script/ZelEventIteration.h"
#include "script/ZelProcedures.h"

namespace {

// One event as the tests compare it. The defaulted comparison lets whole vectors be checked in one
// expectation; the channel is not part of it.
struct CNoteState
{
    int nTick;
    int nKey;
    int nVelocity;
    int nDuration;
    bool operator==(const CNoteState&) const = default;
};

// Starts each test with an emptied first stream in track 0. Tests put events in, run a program
// whose second expression is the body run for each selected event, and compare what Notes() then
// finds in the track.
class ZelEventIteration : public ZelWorld
{
protected:
    ZelEventIteration()
    {
        InstallZelProcedures();
        m_pStream = m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0);
        // Events that the test world brought along are removed, so the expected lists hold only
        // what a test inserts.
        m_pStream->RemoveEvents(0, m_pStream->GetEventCount());
    }

    // Notes at the ticks (key 60 + i, velocity 64, 960 ticks long), the whole track selected.
    void PutNotes(const std::vector<int>& ticks)
    {
        // Notes are appended in the order given, and the callers list their ticks in ascending
        // order. A failed ASSERT leaves only this helper, not the test that called it.
        for (size_t i = 0; i < ticks.size(); ++i)
            ASSERT_TRUE(m_pStream->InsertEventAt(m_pStream->GetEventCount(), Note(ticks[i], 960, 60 + static_cast<int>(i))));
        Reselect();
    }
    // The selection is cleared and made again after events are inserted directly into the stream,
    // so that the walk has the new events to visit.
    void Reselect()
    {
        m_doc.GetSelection()->Clear();
        m_doc.SelectTracks({0});
    }
    std::vector<CNoteState> Notes()
    {
        std::vector<CNoteState> notes;
        CTrack* pTrack = m_pSeq->GetTrack(0);
        // Goes through the track's streams instead of m_pStream, because a walk can take a stream
        // out of the track and undo can bring one back. Events of every kind are listed, not just
        // notes.
        for (int s = 0; s < pTrack->GetStreamArray().GetCount(); ++s) {
            CStream* pStream = pTrack->GetStreamArray().GetAt(s);
            for (int i = 0; i < pStream->GetEventCount(); ++i) {
                CEvent event;
                pStream->GetEventAbs(event, i);
                notes.push_back({event.GetTickTime(), event.GetKey(), event.GetVelocity(), event.GetDuration()});
            }
        }
        return notes;
    }
    // The song as the program saves it as a work file.
    std::string WorkFileBytes()
    {
        InstallSongFileLink();
        m_pSeq->SetFileKind(0);
        const std::string strPath = GetConfigFolder() + "/walk.wrk";
        CFile file;
        std::string bytes;
        EXPECT_TRUE(file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_EQ(kWfOk, m_pSeq->WriteFile(&file));
        file.Close();
        EXPECT_TRUE(ReadWholeFile(strPath, bytes));
        return bytes;
    }
    int UndoCount()
    {
        // The list reports the index of the current undo step counted from 0, so one is added;
        // with nothing to undo the count is 0.
        int nIndex = -1;
        return m_doc.m_undoList.GetUndoIndex(&nIndex) ? nIndex + 1 : 0;
    }

    CStream* m_pStream = nullptr;
};

} // namespace

TEST_F(ZelEventIteration, KindNumbersAndNames)
{
    struct CKindCase
    {
        int nZelKind;
        int nEventKind;
        const char* pszName;
    };
    // A kind number with no event kind behind it, such as 12, maps to -1 and the name "Unknown!".
    // Such a row has no way back, so the reverse mapping is checked only for kinds from 0 up.
    const CKindCase kCases[] = {
        {0, CEvent::SysxBank, "SYSX"}, {3, CEvent::Audio, "WAVE"},   {4, CEvent::MciCmd, "MCI"},
        {9, CEvent::Rpn, "RPN"},       {11, CEvent::Shape, "SHAPE"}, {144, CEvent::Note, "NOTE"},
        {224, CEvent::Wheel, "WHEEL"}, {12, -1, "Unknown!"},
    };
    for (const CKindCase& c : kCases) {
        SCOPED_TRACE(c.nZelKind);
        EXPECT_EQ(c.nEventKind, EventKindOfZelKind(c.nZelKind));
        EXPECT_STREQ(c.pszName, ZelKindName(c.nZelKind));
        if (c.nEventKind >= 0) {
            EXPECT_EQ(c.nZelKind, ZelKindOfEvent(c.nEventKind));
        }
    }
    // Number 9 stands for two event kinds: Rpn and Kind9 both map to it, but mapping 9 back gives
    // Rpn.
    EXPECT_EQ(9, ZelKindOfEvent(CEvent::Kind9));
}

// One undo step named after the walk; undo puts every note back.
TEST_F(ZelEventIteration, TransposingBodyIsOneUndoStep)
{
    PutNotes({0, 960, 1920});
    const std::vector<CNoteState> before = Notes();
    // The saved bytes are taken before the walk so that undo can be checked against the whole
    // song, not just the notes.
    const std::string savedBefore = WorkFileBytes();
    // The first line, NIL, is the prologue and does nothing; the second line is the body. Keys 60,
    // 61 and 62 become 72, 73 and 74.
    EXPECT_EQ("", RunForWarning("NIL\n(+= Note.Key 12)"));
    EXPECT_EQ((std::vector<CNoteState>{{0, 72, 64, 960}, {960, 73, 64, 960}, {1920, 74, 64, 960}}), Notes());
    EXPECT_NE(savedBefore, WorkFileBytes());
    ASSERT_EQ(1, UndoCount());
    EXPECT_NE(std::string::npos, std::string(m_doc.m_undoList.GetUndoText()).find("ZEL (forEachEvent)"));
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(before, Notes());
    EXPECT_EQ(savedBefore, WorkFileBytes());
    // A NIL body changes nothing and still makes its step.
    EXPECT_EQ("", RunForWarning("NIL\nNIL"));
    EXPECT_EQ(before, Notes());
    // The earlier step was undone, so the count is 1 again with the new, empty step.
    EXPECT_EQ(1, UndoCount());
    EXPECT_NE(std::string::npos, std::string(m_doc.m_undoList.GetUndoText()).find("ZEL (forEachEvent)"));
}

TEST_F(ZelEventIteration, OutOfRangeWriteBackLeavesTheProjectAlone)
{
    PutNotes({0, 960});
    const std::vector<CNoteState> before = Notes();
    // 128 is one above the highest key. The error ends the run with both notes unchanged and no
    // undo step left behind.
    EXPECT_EQ("ZEL Error 014:\n  Value out of range\nNote.Key", RunForWarning("NIL\n(= Note.Key 128)"));
    EXPECT_EQ(before, Notes());
    EXPECT_EQ(0, UndoCount());
    // An event variable cannot be removed with undef: it is reported as unknown and the events
    // stay as they were.
    EXPECT_EQ("ZEL Error 005:\n  Unknown variable\nNote.Key", RunForWarning("NIL\n(undef Note.Key)"));
    EXPECT_EQ(before, Notes());
}

TEST_F(ZelEventIteration, NegativeTimeMovesTheEventToTheStart)
{
    PutNotes({960});
    EXPECT_EQ("", RunForWarning("NIL\n(= Event.Time -5)"));
    // The time -5 is not an error here; it is held at 0, and key, velocity and length are kept.
    EXPECT_EQ((std::vector<CNoteState>{{0, 60, 64, 960}}), Notes());
}

TEST_F(ZelEventIteration, DurationsReadInTheSongsTimebase)
{
    // At a resolution of 480 a length that Notes() reports as 960 reads as 480 in the script, and
    // writing 240 is reported as 480. Reading alone must leave the stored length untouched.
    ASSERT_EQ(S_OK, m_pSeq->GetTimeServer()->SetResolution(480));
    PutNotes({0});
    EXPECT_EQ("0 480 ", Run("(long seen 0)\n(= seen Note.Dur)\nseen"));
    EXPECT_EQ((std::vector<CNoteState>{{0, 60, 64, 960}}), Notes());
    Run("NIL\n(= Note.Dur 240)");
    EXPECT_EQ((std::vector<CNoteState>{{0, 60, 64, 480}}), Notes());
}

// Shapes and kind 9 have no write-back of their own and keep their kind.
TEST_F(ZelEventIteration, KindsWithoutANumberOfTheirOwnStayAsTheyAre)
{
    CShapeEvent node(m_pStream->GetTimeBase());
    node.m_start = CXTime(m_pStream->GetTimeBase(), 480);
    node.m_dStartValue = 0.5;
    CEvent shape;
    shape.InitShape(&node);
    CEvent kind9;
    kind9.InitValueEvent(CEvent::Kind9, 1234);
    kind9.SetTimeFromTickValue(960);
    ASSERT_TRUE(m_pStream->InsertEventAt(0, shape));
    ASSERT_TRUE(m_pStream->InsertEventAt(1, kind9));
    Reselect();
    // The body only reads the kind, so the walk's write-back must leave both events as they are,
    // including the value 1234.
    EXPECT_EQ("11 9 ", Run("(string kinds \"\")\n(= kinds (format kinds Event.Kind))\nkinds"));
    ASSERT_EQ(2, m_pStream->GetEventCount());
    CEvent event;
    m_pStream->GetEventAbs(event, 0);
    EXPECT_EQ(CEvent::Shape, event.GetKind());
    m_pStream->GetEventAbs(event, 1);
    // Since 9 maps back to Rpn, converting the number again on write-back would turn this event
    // into another kind.
    EXPECT_EQ(CEvent::Kind9, event.GetKind());
    EXPECT_EQ(1234, event.GetSysxBank());
}

TEST_F(ZelEventIteration, DeleteVisitsTheFollowingEventNext)
{
    PutNotes({0, 960, 1920});
    // The note at 0 is visited as index 0 and deleted, the note at 960 moves up to index 0 and is
    // visited there, and the one at 1920 follows as index 1. Advancing the index after a delete
    // would skip the note at 960.
    EXPECT_EQ("0 0 1 ", Run("(string visits \"\")\n"
                            "(do (= visits (format visits (index))) (if (== Event.Time 0) (delete)))\n"
                            "visits"));
    EXPECT_EQ((std::vector<CNoteState>{{960, 61, 64, 960}, {1920, 62, 64, 960}}), Notes());
}

TEST_F(ZelEventIteration, AStreamWhoseEventsAreAllDeletedLeavesItsTrack)
{
    PutNotes({0, 960});
    Run("NIL\n(delete)");
    // The stream itself is gone from the track, not just its events, and undo has to restore both.
    EXPECT_EQ(0, m_pSeq->GetTrack(0)->GetStreamArray().GetCount());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(2u, Notes().size());
}

TEST_F(ZelEventIteration, InsertedEventsAreNotVisitedAndStayAfterTheWalk)
{
    PutNotes({0, 960});
    // The note inserted at 480 lies ahead of the walk's position, yet the visits list only 0 and
    // 960. The insert belongs to the walk's undo step, so the count stays at 1.
    EXPECT_EQ("0 960 ", Run("(string visits \"\")\n"
                            "(do (= visits (format visits Event.Time)) (if (== Event.Time 0) (insert 480 2 NOTE 72 100 240)))\n"
                            "visits"));
    EXPECT_EQ((std::vector<CNoteState>{{0, 60, 64, 960}, {480, 72, 100, 240}, {960, 61, 64, 960}}), Notes());
    EXPECT_EQ(1, UndoCount());
    // Outside a body: into the current track, an undo step of its own.
    Run("(insert 1440 0 CONTROL 7 100)");
    EXPECT_EQ(2, UndoCount());
    // The controller event counts too, since Notes() does not filter by kind: three notes and one
    // controller make 4.
    EXPECT_EQ(4u, Notes().size());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(3u, Notes().size());
}

TEST_F(ZelEventIteration, InsertChecksItsWords)
{
    const struct
    {
        const char* pszProgram;
        const char* pszWarning;
    } kCases[] = {
        {"(insert 0 0 NOTE 60 64)", "ZEL Error 003:\n  Wrong number of arguments\ninsert"},
        {"(insert 0 16 NOTE 60 64 10)", "ZEL Error 014:\n  Value out of range\n16"},
        {"(insert 0 0 TEXT 1)", "ZEL Error 014:\n  Value out of range\nEvent.Kind"},
        {"(insert 0 0 WHEEL 8192)", "ZEL Error 014:\n  Value out of range\n8192"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszProgram);
        EXPECT_EQ(c.pszWarning, RunForWarning(c.pszProgram));
    }
    // A refused insert must not leave an empty undo step.
    EXPECT_EQ(0, UndoCount());
}

TEST_F(ZelEventIteration, BodyOnlyKeywordsOutsideABody)
{
    // The message quotes the whole expression, parentheses included, not only the keyword.
    EXPECT_EQ("ZEL Error 015:\n  Valid only in (forEachEvent), or, body expression\n(index)", RunForWarning("(index)"));
    EXPECT_EQ("ZEL Error 015:\n  Valid only in (forEachEvent), or, body expression\n(delete)", RunForWarning("(delete)"));
}

// The inner walk changes every event; the outer event's write-back still acts on the outer
// event with the outer event's own values.
TEST_F(ZelEventIteration, NestedWalkKeepsTheOuterWriteBack)
{
    PutNotes({0, 960});
    EXPECT_EQ("", RunForWarning("NIL\n"
                                "(if (== Event.Time 0) (do (forEachEvent (= Note.Vel 100)) (= Note.Key 70)))"));
    // The inner walk sets both velocities to 100. The outer event is then written back with the
    // values it was read with, so its velocity returns to 64 and only its key becomes 70; the
    // second note keeps the 100.
    EXPECT_EQ((std::vector<CNoteState>{{0, 70, 64, 960}, {960, 61, 100, 960}}), Notes());
    // The inner walk joins the outer walk's undo step instead of adding one.
    EXPECT_EQ(1, UndoCount());
    // forEachEvent in the prologue is a walk and an undo step of its own.
    Run("(forEachEvent (++ Note.Vel))");
    // The velocities rise by one from where the nested walk left them, 64 to 65 and 100 to 101.
    EXPECT_EQ((std::vector<CNoteState>{{0, 70, 65, 960}, {960, 61, 101, 960}}), Notes());
    EXPECT_EQ(2, UndoCount());
}
