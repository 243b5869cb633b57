#include "editing/EditGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SongFixture.h"
#include "UndoDataFakes.h"

namespace {

// Plays one song and records what the guard asks of it.
class CRecordingTransport final : public IEditTransport
{
public:
    CSeq* GetPlaySequence() override { return m_pPlaySeq; }
    bool IsPlaying() override { return m_bPlaying; }
    bool IsRecording() override { return m_bRecording; }
    void Stop(int) override
    {
        m_calls.push_back("stop");
        m_bPlaying = false;
    }
    void Play(int, int) override
    {
        m_calls.push_back("play");
        m_bPlaying = true;
    }
    void SetPlaySequence(CSeq*, int) override { m_calls.push_back("attach"); }
    void StopRecording() override
    {
        m_calls.push_back("stop recording");
        m_bRecording = false;
    }
    void StartRecording() override
    {
        m_calls.push_back("start recording");
        m_bRecording = true;
    }
    void BeginEditPause() override { ++m_nEdit; }
    void EndEditPause() override { --m_nEdit; }
    bool HasPendingDropout(CSeq*) override { return m_nDropouts != m_nAcknowledged; }
    void AcknowledgeDropouts(CSeq*) override { m_nAcknowledged = m_nDropouts; }
    void ResetFilterGraph(CSeq*) override { m_calls.push_back("reset graph"); }

    CSeq* m_pPlaySeq = nullptr;
    bool m_bPlaying = false;
    bool m_bRecording = false;
    int m_nEdit = 0;
    int m_nDropouts = 0;
    int m_nAcknowledged = 0;
    std::vector<std::string> m_calls;
};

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
