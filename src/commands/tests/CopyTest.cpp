#include "commands/Copy.h"

#include <gtest/gtest.h>

#include "CommandSong.h"
#include "foundation/Dict.h"
#include "model/MarkerList.h"
#include "model/TempoMap.h"
#include "shell/SeqClipboard.h"

namespace {

class CmdCopy : public CommandTest
{
protected:
    CmdCopy() { GetCopyOptions().Reset(); }
    ~CmdCopy() override { GetSeqClipboard().Release(); }

    // The clipboard's only stream of track nTrack, or null.
    static CStream* ClipStream(int nTrack)
    {
        CSeq* pClip = GetSeqClipboard().m_pSeq;
        CTrack* pTrack = pClip ? pClip->GetTrack(nTrack) : nullptr;
        if (!pTrack || pTrack->GetStreamArray().GetCount() != 1)
            return nullptr;
        return pTrack->GetStreamArray().GetAt(0);
    }
};

int s_nAsked = 0;

BOOL CountAsking(CCommand*, CSelection*)
{
    ++s_nAsked;
    return TRUE;
}

}  // namespace

// Markers alone copy without a question, at their offsets from the range start; the copy is
// never kept for undo.
TEST_F(CmdCopy, MarkersAloneCopyWithoutTheDialogAndNeverForUndo)
{
    CSeq* pSeq = song.pSeq;
    ASSERT_TRUE(pSeq->GetMarkerList()->AddMarker(MakeMarker(pSeq, "Verse", 2400)));
    doc.GetSelection()->SetTimeRangeTicks(1920, 3840);
    s_nAsked = 0;
    CAnsweredOptions asking(CCmdCopy::kCommandId, CountAsking);

    EXPECT_FALSE(Run(new CCmdCopy));
    EXPECT_EQ(0, s_nAsked);
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    const CMarkerList* pCopied = GetSeqClipboard().m_pSeq->GetMarkerList();
    ASSERT_EQ(1, pCopied->GetCount());
    EXPECT_EQ(480 * kUTick, pCopied->GetMarkerUTicks(pCopied->GetMarker(0)));
    EXPECT_STREQ("Verse", static_cast<const char*>(pCopied->GetMarker(0).strName));
}

// Events ask first; the tempo in force at from stands at tick 0 of the clipboard, later
// changes at their offsets.
TEST_F(CmdCopy, TempoInForceAtFromStandsAtTickZero)
{
    CSeq* pSeq = song.pSeq;
    CTempoEntry slow;
    slow.nTempo = 9000;
    slow.nTick = 960;
    ASSERT_TRUE(pSeq->GetTempoMap()->AddTempo(nullptr, slow, nullptr));
    CTempoEntry fast;
    fast.nTempo = 15000;
    fast.nTick = 3000;
    ASSERT_TRUE(pSeq->GetTempoMap()->AddTempo(nullptr, fast, nullptr));
    song.Notes(0, 0, {2000, 2500});
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(1920, 3840);
    s_nAsked = 0;
    CAnsweredOptions asking(CCmdCopy::kCommandId, CountAsking);

    CCmdCopy command;
    EXPECT_TRUE(command.RunWithOptions(doc.GetCommandSelection()));
    EXPECT_EQ(1, s_nAsked);
    const CTempoMap* pCopied = GetSeqClipboard().m_pSeq->GetTempoMap();
    ASSERT_EQ(2, pCopied->GetCount());
    EXPECT_EQ(9000, pCopied->GetEntry(0).nTempo);
    EXPECT_EQ(0, pCopied->GetEntry(0).nTick);
    EXPECT_EQ(15000, pCopied->GetEntry(1).nTempo);
    EXPECT_EQ(3000 - 1920, pCopied->GetEntry(1).nTick);
    EXPECT_TRUE(GetSeqClipboard().m_bHasMidiEvents);
    EXPECT_TRUE(GetSeqClipboard().m_bHasTempoChanges);
}

// The second half of a clip becomes a clipboard clip whose window starts at from; a selected
// note reaching past thru, the clip's last, carries the clipboard's end to its own end.
TEST_F(CmdCopy, RangeOfAClipWindowsTheClipboardClip)
{
    const struct
    {
        const char* pszName;
        int nNote;          // the note at 2000 lasts this long
        int nThru;
        int nExpectedEnd;   // of the clipboard range and the copied window
    } kCases[] = {
        {"second half", 100, 3840, 3840},
        {"note past thru", 1500, 3000, 3500},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CSong fresh;
        CFakeDocument freshDoc{fresh.pSeq};
        fresh.Stream(0, 0, {TimedNote(500, 10), TimedNote(2000, c.nNote)}, 3840);
        freshDoc.SelectTracks({0});
        freshDoc.GetSelection()->SetTimeRangeTicks(1920, c.nThru);

        CCmdCopy command;
        ASSERT_TRUE(command.Execute(freshDoc.GetCommandSelection()));
        CStream* pCopy = ClipStream(0);
        ASSERT_NE(nullptr, pCopy);
        EXPECT_EQ(1920, pCopy->GetClipStart().GetRoundedTicks());
        CXTime end;
        pCopy->GetClipEndTime(end);
        EXPECT_EQ(c.nExpectedEnd, end.GetRoundedTicks());
        EXPECT_EQ(1920, GetSeqClipboard().m_pFrom->GetRoundedTicks());
        EXPECT_EQ(c.nExpectedEnd, GetSeqClipboard().m_pThru->GetRoundedTicks());
        GetSeqClipboard().Release();
    }
}

// A copy for a drag takes the streams of the dragged tracks only and records the whole clips
// it copied; the next one starts the record afresh.
TEST_F(CmdCopy, CopyForDragRecordsTheWholeClipsOfTheDraggedTracks)
{
    song.Notes(0, 0, {0, 100});
    CStream* pDragged = song.Notes(1, 0, {0, 200});
    doc.SelectTracks({0, 1});
    doc.GetSelection()->SetTimeRangeTicks(0, 1000);
    CDict<int, CTrack*> tracks;
    ASSERT_TRUE(tracks.SetAt(1, song.Track(1)));
    GetDragCopies().streams.insert(nullptr);

    CCmdCopy command;
    ASSERT_TRUE(command.CopyForDrag(doc.GetCommandSelection(), &tracks, FALSE));
    EXPECT_EQ(nullptr, ClipStream(0));
    CStream* pCopy = ClipStream(1);
    ASSERT_NE(nullptr, pCopy);
    EXPECT_EQ(std::set<const CStream*>{pCopy}, GetDragCopies().streams);
    EXPECT_EQ(std::vector<GUID>{pDragged->GetClipGuid()}, GetDragCopies().clips);
}

// Copy runs when the selection holds material of any kind, never while recording.
TEST_F(CmdCopy, CanCopyWhenMaterialIsSelectedAndNotRecording)
{
    doc.GetSelection()->SetTimeRangeTicks(100, 200);
    EXPECT_FALSE(CanCopy(doc.GetCommandSelection()));
    EXPECT_FALSE(CanCopy(nullptr));
    ASSERT_TRUE(song.pSeq->GetMarkerList()->AddMarker(MakeMarker(song.pSeq, "Verse", 150)));
    EXPECT_TRUE(CanCopy(doc.GetCommandSelection()));
    m_transport.m_bRecording = true;
    EXPECT_FALSE(CanCopy(doc.GetCommandSelection()));
}
