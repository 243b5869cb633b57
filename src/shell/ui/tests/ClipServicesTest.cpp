// Finding or making a stream of a kind on a track of a project's song.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CView.h"
#include "shell/resources.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "ShellUiTestSupport.h"

namespace {

// The track hints its project sends (the edit guard's own hints left out).
struct CTrackHintLog : CView
{
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override
    {
        // These hints carry a track index in the pointer argument, so it is kept as a number and
        // must not be dereferenced: track 4 is logged as {kHintTrackEvents, 4}.
        if (lHint == kHintTrackEvents || lHint == kHintTrackProps)
            hints.emplace_back(static_cast<int>(lHint), reinterpret_cast<intptr_t>(pHint));
    }
    std::vector<std::pair<int, intptr_t>> hints;
};

// Gives each test a new project with the hint log attached as a view, so a test can check both the
// song and what its views were told.
class ClipServicesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        m_pDoc = std::make_unique<CZentrickDoc>();
        // The unique_ptr owns the document. As in MFC, one left on auto delete could delete itself
        // when its last view is removed in TearDown, and would then be freed twice.
        m_pDoc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        // Attached only after OnNewDocument, so hints sent while the project is set up stay out of
        // the log.
        m_pDoc->AddView(&m_log);
    }
    // m_log is declared after m_pDoc and so is destroyed first; detaching it here keeps the
    // document from holding a dead view.
    void TearDown() override { m_pDoc->RemoveView(&m_log); }

    std::unique_ptr<CZentrickDoc> m_pDoc;
    CTrackHintLog m_log;
};

} // namespace

TEST_F(ClipServicesTest, AMissingTrackIsCreatedUnmutedWithAStreamAndTheProjectIsTold)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    BOOL bCreated = FALSE;
    CStream* pStream = FindOrCreateClipAt(pSeq, 4, CStream::kClassMidi, TRUE, TRUE, &bCreated);
    ASSERT_NE(nullptr, pStream);
    EXPECT_TRUE(bCreated);
    ASSERT_NE(nullptr, pSeq->GetTrack(4));
    EXPECT_EQ(0, pSeq->GetTrack(4)->GetProps().GetFlags() & CTrackProps::kMute);
    EXPECT_EQ(pStream, pSeq->GetTrack(4)->GetStreamArray().GetAt(0));
    // The comparison covers order too: the events hint comes before the props hint, both with
    // index 4.
    const std::vector<std::pair<int, intptr_t>> expected = {{kHintTrackEvents, 4}, {kHintTrackProps, 4}};
    EXPECT_EQ(expected, m_log.hints);

    // The empty stream is found again, whatever kind is asked, and nothing is told.
    m_log.hints.clear();
    // bCreated is still TRUE from the first call, so the check below proves that a find writes
    // FALSE.
    EXPECT_EQ(pStream, FindOrCreateClipAt(pSeq, 4, CStream::kClassShape, TRUE, TRUE, &bCreated));
    EXPECT_FALSE(bCreated);
    EXPECT_TRUE(m_log.hints.empty());
}

TEST_F(ClipServicesTest, AStreamOfAnotherKindGetsANewStreamBesideIt)
{
    CSeq* pSeq = m_pDoc->GetSeq();
    CStream* pMidi = CStream::Create(CTrack::Create(pSeq, 2), 0, TRUE);
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    // The note makes the stream count as MIDI; while empty it would match a request for any kind.
    pMidi->InsertEventAt(0, note);
    BOOL bCreated = FALSE;
    EXPECT_EQ(pMidi, FindOrCreateClipAt(pSeq, 2, CStream::kClassMidi, TRUE, FALSE, &bCreated));
    EXPECT_FALSE(bCreated);
    // Kind -1 accepts a stream whatever its kind, even one with events.
    EXPECT_EQ(pMidi, FindOrCreateClipAt(pSeq, 2, -1, TRUE, FALSE, &bCreated));

    CStream* pShape = FindOrCreateClipAt(pSeq, 2, CStream::kClassShape, TRUE, FALSE, &bCreated);
    ASSERT_NE(nullptr, pShape);
    EXPECT_NE(pMidi, pShape);
    EXPECT_TRUE(bCreated);
    EXPECT_EQ(2, pSeq->GetTrack(2)->GetStreamArray().GetCount());
    EXPECT_TRUE(m_log.hints.empty()) << "nothing is told without bNotify";
}

TEST_F(ClipServicesTest, ATrackThatCannotBeMadeIsToldOnceWhenAskedAndGivesNull)
{
    for (BOOL bWarn : {TRUE, FALSE}) {
        SCOPED_TRACE(bWarn);
        CMessageBoxScript boxes;
        BOOL bCreated = FALSE;
        EXPECT_EQ(nullptr, FindOrCreateClipAt(m_pDoc->GetSeq(), -3, CStream::kClassMidi, bWarn, TRUE, &bCreated));
        // An ASSERT, because the element 0 read below exists only if a box was recorded.
        ASSERT_EQ(bWarn ? 1u : 0u, boxes.GetCalls().size());
        if (bWarn) {
            EXPECT_EQ(IDS_CANNOT_ALLOCATE_TRACK, boxes.GetCalls()[0].nIDPrompt);
        }
    }
    EXPECT_TRUE(m_log.hints.empty());
}
