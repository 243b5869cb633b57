#include "editing/EditGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SongFixture.h"
#include "UndoDataFakes.h"

namespace {

class EditGuard : public ::testing::Test
{
protected:
    EditGuard() { SetEditTransport(&m_transport); }
    ~EditGuard() override { SetEditTransport(nullptr); }
    void Play(bool bRecording)
    {
        m_transport.m_pPlaySeq = m_pSeq;
        m_transport.m_bPlaying = true;
        m_transport.m_bRecording = bRecording;
    }

    CRecordingTransport m_transport;
    CSong m_song;
    CSeq* m_pSeq = m_song.pSeq;
    CFakeDocument m_doc{m_pSeq};
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(EditGuard, ASongThatDoesNotPlayGetsOnlyTheCounterAndTheHints)
{
    {
        CPauseEngine guard(m_pSeq);
        EXPECT_EQ(1, m_transport.m_nEdit);
        EXPECT_EQ(1, CPauseEngine::GetNestingCount());
    }
    EXPECT_EQ(0, m_transport.m_nEdit);
    EXPECT_EQ(0, CPauseEngine::GetNestingCount());
    EXPECT_TRUE(m_transport.m_calls.empty());
    EXPECT_EQ((std::vector<int>{28, 29}), m_doc.TakeCodes());
}

TEST_F(EditGuard, NestedGuardsStopAndRestartOnceAndNotifyOnce)
{
    Play(false);
    {
        CPauseEngine outer(m_pSeq);
        {
            CPauseEngine inner(m_pSeq);
            EXPECT_FALSE(m_transport.m_bPlaying);
        }
        EXPECT_FALSE(m_transport.m_bPlaying);
    }
    EXPECT_TRUE(m_transport.m_bPlaying);
    EXPECT_EQ((Calls{"stop", "reset graph", "attach", "play"}), m_transport.m_calls);
    EXPECT_EQ((std::vector<int>{28, 29}), m_doc.TakeCodes());
}

TEST_F(EditGuard, RecordingIsOffDuringTheGuardAndBackAfterIt)
{
    Play(true);
    {
        CPauseEngine guard(m_pSeq);
        EXPECT_FALSE(m_transport.m_bRecording);
        guard.Resume();
        guard.Resume();
    }
    EXPECT_TRUE(m_transport.m_bRecording);
    EXPECT_TRUE(m_transport.m_bPlaying);
    EXPECT_EQ((Calls{"stop recording", "stop", "reset graph", "attach", "start recording", "play"}),
              m_transport.m_calls);
}

TEST_F(EditGuard, OnlyDropoutsCausedByTheEditAreAcknowledged)
{
    Play(false);
    struct CCase { const char* pszName; int nBefore; int nDuring; bool bPendingAfter; };
    const CCase kCases[] = {
        {"none", 0, 0, false},
        {"caused by the edit", 0, 1, false},
        {"pending before", 1, 0, true},
        {"pending before and more during", 1, 1, true},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        m_transport.m_nDropouts = m_transport.m_nAcknowledged = 0;
        m_transport.m_nDropouts += c.nBefore;
        {
            CPauseEngine guard(m_pSeq);
            m_transport.m_nDropouts += c.nDuring;
        }
        EXPECT_EQ(c.bPendingAfter, m_transport.HasPendingDropout(m_pSeq));
    }
}
