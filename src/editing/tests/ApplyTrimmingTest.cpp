#include "editing/ApplyTrimming.h"

#include <gtest/gtest.h>

#include <string>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "UndoActionFixture.h"
#include "model/Clip.h"
#include "platform/base/TimeConvert.h"

namespace {

// Notes at 0, 100, 500, 900 and 1200 in a clip trimmed to the window [200, 800).
CStream* MakeTrimmedClip(CSong& song)
{
    CStream* pStream = song.Stream(0, 0, {Note(0), Note(100), Note(500), Note(900), Note(1200)});
    pStream->SetOffset(song.Ticks(200));
    pStream->SetLength(song.Ticks(600));
    return pStream;
}

}  // namespace

TEST(ApplyTrimming, TrimsTheEndsTheSelectionReaches)
{
    struct CCase
    {
        const char* szName;
        int nSelectedEvent;   // -1 the whole track
        int nFrom, nThru;     // the range when an event is selected
        bool bLooped;
        const char* szAfter;
    };
    const CCase kCases[] = {
        {"covered wholly: both ends", -1, 0, 0, false, "[200 200-800] 144@500:60/64/10"},
        {"wholly selected, range inside: both ends", 2, 0, 0, false,
         "[200 200-800] 144@500:60/64/10"},
        {"clip starts before the range: end only", 2, 300, 1000, false,
         "[0 200-800] 144@0:60/64/10 144@100:60/64/10 144@500:60/64/10"},
        {"clip ends after the range: start only", 2, 100, 700, false,
         "[200 200-800] 144@500:60/64/10 144@900:60/64/10 144@1200:60/64/10"},
        {"looped clip: never", -1, 0, 0, true, nullptr},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSong song;
        CFakeDocument doc(song.pSeq);
        CStream* pStream = MakeTrimmedClip(song);
        if (c.bLooped) {
            IClip* pClip = pStream->GetClip();
            pClip->SetLoop(TRUE);
            pClip->Release();
        }
        CTrkEvtSelection* pSelection = doc.GetSelection();
        if (c.nSelectedEvent < 0) {
            doc.SelectTracks({0});
        } else if (c.nFrom == c.nThru) {
            pSelection->SetTimeRangeTicks(400, 600);
            for (int i = 0; i < pStream->GetEventCount(); ++i)
                pSelection->SelectEvent(pStream, i);
        } else {
            pSelection->SelectEvent(pStream, c.nSelectedEvent);
            pSelection->SetTimeRangeTicks(c.nFrom, c.nThru);
        }
        const auto range = RangeTicks(*pSelection);
        const std::string before = Describe(pStream);

        RunDocumentCommand(&doc, new CCmdApplyTrimming);
        ASSERT_EQ(1, doc.m_undoList.GetCount());
        EXPECT_EQ(c.szAfter ? c.szAfter : before, Describe(pStream));

        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(before, Describe(pStream));
        EXPECT_EQ(range, RangeTicks(*pSelection));
    }
}

// The audio is cut to the window, the clip starts where its window started, and the clip's
// envelope nodes stay where they were in the song.
TEST(ApplyTrimming, AnAudioClipKeepsItsEnvelopeInPlace)
{
    CSong song;
    CFakeDocument doc(song.pSeq);
    const LONG nRate = static_cast<LONG>(song.Conv()->GetSampleRate());
    CStream* pAudio = song.AudioClip(0, 2);
    CStream* pEnvelope = CStream::Create(song.Track(0), 0, TRUE);
    IClip* pClip = pAudio->GetClip();
    ASSERT_EQ(S_OK, pEnvelope->SetClip(pClip));
    pClip->Release();
    ASSERT_TRUE(pEnvelope->InsertEventAt(0, Node(pEnvelope, 400, 0.0, 1.0, 800)));
    for (int nTick : {1600, 2000})
        ASSERT_TRUE(pEnvelope->InsertEventAt(pEnvelope->GetEventCount(),
                                             Node(pEnvelope, nTick, 0.3, 0.3)));
    CXTime half(song.Conv(), 0);
    CXTime second(song.Conv(), 0);
    half.SetSamples(nRate / 2, 0);
    second.SetSamples(nRate, 0);
    pAudio->SetOffset(half);
    pAudio->SetLength(second);
    const LONGLONG nWindowStart = pAudio->GetClipStart().GetTicks();
    const std::string before = Describe(pAudio) + Describe(pEnvelope);
    doc.SelectTracks({0});

    RunDocumentCommand(&doc, new CCmdApplyTrimming);
    ASSERT_EQ(1, doc.m_undoList.GetCount());
    EXPECT_EQ(nRate, pAudio->GetChild(0)->GetAudEvent()->GetDuration());
    EXPECT_TRUE(pAudio->GetOffset().IsZero());
    EXPECT_EQ(nWindowStart, pAudio->GetStart().GetTicks());
    // The node crossing the window start is cut there.
    EXPECT_EQ("[800 800-2400] 10@800:0.5>1 10@1600:0.3>0.3 10@2000:0.3>0.3", Describe(pEnvelope));

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, Describe(pAudio) + Describe(pEnvelope));
}
