#include "commands/AudCommand.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CommandSong.h"
#include "model/Clip.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudTrack.h"

namespace {

// An audio command that records what it is handed and may cut samples from each event.
class CCmdRecordAudio final : public CCmdAud
{
public:
    UINT GetCommandId() override { return 33000; }

    BOOL ProcessTrack(CSelection*) override
    {
        ++nRuns;
        range = {m_nFromSample, m_nThruSample};
        for (int i = 0; i < GetEngineTrack()->GetEventCount(); ++i) {
            starts.push_back(GetEngineTrack()->GetEventSample(i));
            if (nCut > 0 && !GetEngineTrack()->GetEvent(i)->Delete(0, nCut))
                return FALSE;
        }
        return bResult;
    }

    int nRuns = 0;
    std::pair<LONG, LONG> range;
    std::vector<LONGLONG> starts;
    LONGLONG nCut = 0;
    BOOL bResult = TRUE;
};

class AudCommand : public CommandTest
{
protected:
    LONGLONG DurationOf(CStream* pStream) { return pStream->GetChild(0)->GetAudEvent()->GetDuration(); }
    LONG Rate() const { return static_cast<LONG>(song.Conv()->GetSampleRate()); }
};

} // namespace

// The selected audio events reach the processing at their song positions, in samples, with
// the range; what the processing changes is one undo step.
TEST_F(AudCommand, ProcessesTheSelectedAudioEventsAsOneUndoStep)
{
    song.AudioClip(0, 2);
    CStream* pSecond = song.AudioClip(1, 1);
    CXTime start(song.Conv(), 0);
    start.SetSamples(Rate(), 0);
    pSecond->SetStart(start);
    song.Notes(2, 0, {0, 480});
    doc.SelectTracks({0, 1, 2});
    doc.GetSelection()->SetTimeRangeTicks(0, 3840);

    auto* pCommand = new CCmdRecordAudio;
    pCommand->nCut = 100;
    ASSERT_TRUE(Run(pCommand));
    EXPECT_EQ(1, pCommand->nRuns);
    CXTime thru;
    doc.GetSelection()->GetThru(thru);
    EXPECT_EQ(std::make_pair(0, thru.GetSamples(nullptr, 0)), pCommand->range);
    EXPECT_EQ((std::vector<LONGLONG>{0, Rate()}), pCommand->starts);
    EXPECT_EQ(2 * Rate() - 100, DurationOf(song.pSeq->GetTrack(0)->GetStreamArray().GetAt(0)));
    EXPECT_EQ(Rate() - 100, DurationOf(song.pSeq->GetTrack(1)->GetStreamArray().GetAt(0)));

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(2 * Rate(), DurationOf(song.pSeq->GetTrack(0)->GetStreamArray().GetAt(0)));
    EXPECT_EQ(Rate(), DurationOf(song.pSeq->GetTrack(1)->GetStreamArray().GetAt(0)));
}

// Without audio events nothing is processed and the command still succeeds; a failing
// processing leaves the song as it was.
TEST_F(AudCommand, EmptyTrackSucceedsAndFailureChangesNothing)
{
    song.Notes(0, 0, {0, 480});
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    CCmdRecordAudio silent;
    EXPECT_TRUE(silent.Execute(doc.GetCommandSelection()));
    EXPECT_EQ(0, silent.nRuns);

    CStream* pAudio = song.AudioClip(1, 1);
    doc.SelectTracks({1});
    CCmdRecordAudio failing;
    failing.nCut = 100;
    failing.bResult = FALSE;
    EXPECT_FALSE(failing.Execute(doc.GetCommandSelection()));
    EXPECT_EQ(1, failing.nRuns);
    EXPECT_EQ(Rate(), DurationOf(pAudio));
}

// The engine track holds the clips only while the command runs: their counts come back.
TEST_F(AudCommand, ClipReferencesComeBackAfterTheRun)
{
    CStream* pAudio = song.AudioClip(0, 1);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    IClip* pClip = pAudio->GetClip();
    ASSERT_NE(nullptr, pClip);
    const ULONG nBefore = pClip->AddRef();
    pClip->Release();
    CCmdRecordAudio command;
    ASSERT_TRUE(command.DoIt(doc.GetCommandSelection()));
    EXPECT_EQ(1, command.nRuns);
    EXPECT_EQ(nBefore, pClip->AddRef());
    pClip->Release();
    pClip->Release();
}
