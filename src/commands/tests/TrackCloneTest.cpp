// Cloning the current track: the target number, what is copied, linked clips, undo, and the
// script keyword's refusals.
#include <gtest/gtest.h>

#include <string>

#include "TrackCommandsFixture.h"
#include "commands/TrackClone.h"
#include "commands/TrackDialogHooks.h"
#include "commands/TrackRenumbering.h"
#include "editing/UndoList.h"
#include "platform/base/MessageBox.h"

namespace {

// Answers the clone dialog with the options it is given.
struct CCloneAnswer final : ITrackDialogs
{
    BOOL AskSortOrder(CSortTracksOptions&) override { return FALSE; }
    BOOL AskCloneOptions(CCloneOptions& options) override
    {
        bEventsOffered = options.events.Get();
        options.properties.Set(bProperties);
        options.link.Set(bLink);
        options.effects.Set(FALSE);   // the tests host no effects
        return TRUE;
    }
    BOOL AskNewTrackKind(ENewTrackKind&) override { return FALSE; }
    void Beep() override { ++nBeeps; }

    BOOL bProperties = TRUE;
    BOOL bLink = FALSE;
    BOOL bEventsOffered = FALSE;
    int nBeeps = 0;
};

CZelValue RunTrackClone(int nWords, char** ppWords, CZelScope& scope)
{
    return TrackClone(CFakeDocument::s_pDocument, nWords, ppWords, &scope);
}

class TrackCloneTest : public TrackCommandsTest
{
protected:
    TrackCloneTest()
    {
        SetTrackDialogs(&m_answer);
        GetScriptCloneOptions().effects.Set(FALSE);   // the tests host no effects
    }
    ~TrackCloneTest() override
    {
        SetTrackDialogs(nullptr);
        GetCloneOptions().link.Set(FALSE);
        GetCloneOptions().effects.Set(TRUE);
        GetScriptCloneOptions().effects.Set(TRUE);
    }

    CCloneAnswer m_answer;
};

}  // namespace

// The clone takes the first free number after its source.
TEST_F(TrackCloneTest, TargetIsTheFirstFreeNumberAfterTheSource)
{
    for (int i = 2; i <= 9; ++i)
        CTrack::Create(m_pSeq, i);
    m_pSeq->GetTrack(3)->SetName("Three");
    EXPECT_EQ(10, FindCloneTarget(m_pSeq, 9));
    m_doc.m_nCurrentItem = 9;
    ASSERT_TRUE(CloneCurrentTrack(&m_doc));
    EXPECT_NE(nullptr, m_pSeq->GetTrack(10));
    m_pSeq->GetTrack(6)->SetNumber(20);
    m_doc.m_nCurrentItem = 3;
    ASSERT_TRUE(CloneCurrentTrack(&m_doc));
    ASSERT_NE(nullptr, m_pSeq->GetTrack(6));
    EXPECT_STREQ("Three", m_pSeq->GetTrack(6)->GetName().c_str());
    // The search ends at the last ordinary number: the bus pseudo-track's is never taken.
    CTrack::Create(m_pSeq, kLastOrdinaryTrack);
    EXPECT_EQ(-1, FindCloneTarget(m_pSeq, kLastOrdinaryTrack - 1));
    m_doc.m_nCurrentItem = kLastOrdinaryTrack;
    EXPECT_FALSE(CloneCurrentTrack(&m_doc));
    EXPECT_EQ(1, m_answer.nBeeps);
}

// A source without clips gives its properties and effects only, even with events asked.
TEST_F(TrackCloneTest, ATrackWithoutClipsGivesItsPropertiesOnly)
{
    CTrack* pSource = CTrack::Create(m_pSeq, 4, 3);
    pSource->GetProps().SetChannel(9);
    m_doc.m_nCurrentItem = 4;
    GetCloneOptions().events.Set(TRUE);
    ASSERT_TRUE(CloneCurrentTrack(&m_doc));
    EXPECT_FALSE(m_answer.bEventsOffered);
    CTrack* pClone = m_pSeq->GetTrack(5);
    ASSERT_NE(nullptr, pClone);
    EXPECT_EQ(3, pClone->GetProps().GetPort());
    EXPECT_EQ(9, pClone->GetProps().GetChannel());
    EXPECT_EQ(0, pClone->GetStreamArray().GetCount());
}

// Linked clones share the source clips' events; undo deletes the new track.
TEST_F(TrackCloneTest, LinkedClonesShareTheEvents)
{
    m_answer.bLink = TRUE;
    m_doc.m_nCurrentItem = 0;
    const int nNotes = m_pMidi->GetStreamArray().GetAt(0)->GetEventCount();
    ASSERT_TRUE(CloneCurrentTrack(&m_doc));
    EXPECT_TRUE(m_answer.bEventsOffered);
    CTrack* pClone = m_pSeq->GetTrack(2);
    ASSERT_NE(nullptr, pClone);
    ASSERT_EQ(1, pClone->GetStreamArray().GetCount());
    CStream* pCopy = pClone->GetStreamArray().GetAt(0);
    ASSERT_TRUE(m_pMidi->GetStreamArray().GetAt(0)->InsertEventAt(nNotes, Note(900)));
    EXPECT_EQ(nNotes + 1, pCopy->GetEventCount());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(nullptr, m_pSeq->GetTrack(2));
    ASSERT_TRUE(m_doc.m_undoList.Redo());
    EXPECT_NE(nullptr, m_pSeq->GetTrack(2));
}

// Independent copies keep their own events.
TEST_F(TrackCloneTest, CopiedClipsAreIndependent)
{
    m_doc.m_nCurrentItem = 0;
    const int nNotes = m_pMidi->GetStreamArray().GetAt(0)->GetEventCount();
    ASSERT_TRUE(CloneTrack(&m_doc, TRUE, TRUE, FALSE, FALSE, 7));
    CStream* pCopy = m_pSeq->GetTrack(7)->GetStreamArray().GetAt(0);
    ASSERT_TRUE(m_pMidi->GetStreamArray().GetAt(0)->InsertEventAt(nNotes, Note(900)));
    EXPECT_EQ(nNotes, pCopy->GetEventCount());
}

// A script clone with events onto an existing track warns and changes nothing; without events
// the existing track takes the properties as one undoable step.
TEST_F(TrackCloneTest, ScriptCloneOntoAnExistingTrack)
{
    CInstalledHandler clone("TrackClone", RunTrackClone);
    m_doc.m_nCurrentItem = 0;
    m_pMidi->GetProps().SetChannel(4);
    CMessageBoxScript boxes;
    EXPECT_EQ("", RunForWarning("(TrackClone 1 1 1)"));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("Cannot clone events to a non-empty track.", boxes.GetCalls()[0].strText);
    EXPECT_EQ(-1, m_pAudio->GetProps().GetChannel());
    EXPECT_EQ(0, m_doc.m_undoList.GetCount());
    EXPECT_EQ("", RunForWarning("(TrackClone 0 1 1)"));
    EXPECT_EQ(4, m_pAudio->GetProps().GetChannel());
    EXPECT_EQ(0, m_pAudio->GetStreamArray().GetCount());
    ASSERT_TRUE(m_doc.m_undoList.Undo());
    EXPECT_EQ(-1, m_pAudio->GetProps().GetChannel());
    // Targets outside the ordinary numbers and wrong counts change nothing.
    const std::vector<int> before = TrackNumbers();
    EXPECT_EQ("", RunForWarning("(TrackClone 1 1 2047)"));
    EXPECT_EQ("", RunForWarning("(TrackClone 1 1 -1)"));
    EXPECT_EQ("ZEL Error 003:\n  Wrong number of arguments\nTrackClone", RunForWarning("(TrackClone 1 1)"));
    EXPECT_EQ(before, TrackNumbers());
}

// The keyword alone clones as the menu does, with the script's own options.
TEST_F(TrackCloneTest, TheKeywordAloneAsksWithTheScriptsOptions)
{
    m_doc.m_nCurrentItem = 1;
    GetScriptCloneOptions().properties.Set(FALSE);
    GetCloneOptions().properties.Set(FALSE);
    m_answer.bProperties = TRUE;
    char szKeyword[] = "TrackClone";
    char* words[] = {szKeyword};
    TrackClone(&m_doc, 1, words, nullptr);
    ASSERT_NE(nullptr, m_pSeq->GetTrack(2));
    EXPECT_EQ(-1, m_pSeq->GetTrack(2)->GetProps().GetPort());
    EXPECT_TRUE(GetScriptCloneOptions().properties.Get());
    EXPECT_FALSE(GetCloneOptions().properties.Get());
    GetCloneOptions().properties.Set(TRUE);
}
