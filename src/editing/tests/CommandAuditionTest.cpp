#include "editing/CommandAudition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UndoDataFakes.h"
#include "editing/EditGuard.h"
#include "editing/tests/NullEditTransport.h"
#include "model/SeqRecords.h"

namespace {

// Plays for a few message steps and notes what the song looked like when playback started.
class CTrialApp final : public IAuditionApp, public CNullEditTransport
{
public:
    int GetAuditionDuration() override { return 3; }
    void StartPlayback() override
    {
        m_nStepsLeft = 2;
        const LoopInfo& loop = *m_pSeq->GetLoopRecord();
        m_nLoopStart = static_cast<int>(loop.nStart >> 16);
        m_nLoopEnd = static_cast<int>(loop.nEnd >> 16);
        m_bLooping = loop.IsLooping();
        for (int n = 0; n < 2; ++n)
            m_archived.push_back(m_pSeq->GetTrack(n)->GetProps().IsArchived());
        CEvent note;
        m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0)->GetEventAbs(note, 0);
        m_nKeyPlayed = note.GetKey();
    }
    void StopPlayback() override { m_nStepsLeft = 0; }
    void RunMessageStep() override { --m_nStepsLeft; }
    bool HasUnshownDropout() override { return m_bDropout; }
    void ShowTrialEnded() override { m_nNowShown = m_pSeq->GetNowTicks(); }

    CSeq* GetPlaySequence() override { return m_pSeq; }
    bool IsPlaying() override { return m_nStepsLeft > 0; }

    CSeq* m_pSeq = nullptr;
    int m_nStepsLeft = 0;
    bool m_bDropout = false;
    int m_nLoopStart = -1;
    int m_nLoopEnd = -1;
    bool m_bLooping = false;
    std::vector<BOOL> m_archived;
    int m_nKeyPlayed = 0;
    int m_nNowShown = -1;
};

class CRecordingHost final : public IAuditionHost
{
public:
    void OnAuditionStarted() override { m_calls.push_back("started"); }
    void OnAuditionEnded() override { m_calls.push_back("ended"); }
    std::vector<std::string> m_calls;
};

}  // namespace

TEST(CommandAudition, PlaysTheResultOverTheSelectionStartAndTakesItBack)
{
    // At the song's 100 quarter notes a minute, 3 seconds are 4800 ticks.
    struct CCase { const char* pszName; int nThru; bool bDropout; int nLoopEnd; std::vector<std::string> host; };
    const CCase kCases[] = {
        {"a long selection plays the audition length", 20000, false, 4800, {"started"}},
        {"a short selection plays to its end", 1500, false, 1500, {"started"}},
        {"a dropout ends the audition in the dialog", 20000, true, 4800, {"started", "ended"}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CSeq* pSeq = CSeq::Create();
        {
            CFakeDocument doc(pSeq);
            for (int n = 0; n < 2; ++n) {
                CStream* pStream = CStream::Create(CTrack::Create(pSeq, n), 0, TRUE);
                CEvent note;
                note.SetKind(CEvent::Note, 0);
                note.SetKey(60);
                pStream->InsertEventAt(0, note);
            }
            pSeq->GetTrack(1)->GetProps().SetArchived(TRUE);
            pSeq->GetTrack(0)->GetProps().SetArchived(TRUE);
            doc.SelectTracks({0});
            doc.GetSelection()->SetTimeRangeTicks(0, c.nThru);
            pSeq->SetNowTicks(700);
            const LoopInfo loop = *pSeq->GetLoopRecord();

            CTrialApp app;
            app.m_pSeq = pSeq;
            app.m_bDropout = c.bDropout;
            SetAuditionApp(&app);
            SetEditTransport(&app);
            CRecordingHost host;
            CCmdRaiseNotes command;
            EXPECT_TRUE(command.Audition(&host, &doc));
            SetEditTransport(nullptr);
            SetAuditionApp(nullptr);

            EXPECT_EQ(61, app.m_nKeyPlayed);
            EXPECT_TRUE(app.m_bLooping);
            EXPECT_EQ(0, app.m_nLoopStart);
            EXPECT_EQ(c.nLoopEnd, app.m_nLoopEnd);
            EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), app.m_archived);
            EXPECT_EQ(c.host, host.m_calls);

            EXPECT_TRUE(command.IsUndone());
            EXPECT_EQ(nullptr, command.GetUndoData());
            CEvent note;
            pSeq->GetTrack(0)->GetStreamArray().GetAt(0)->GetEventAbs(note, 0);
            EXPECT_EQ(60, note.GetKey());
            EXPECT_EQ(700, pSeq->GetNowTicks());
            EXPECT_EQ(700, app.m_nNowShown) << "the now time put back is shown";
            EXPECT_EQ(loop.nEnd, pSeq->GetLoopRecord()->nEnd);
            EXPECT_EQ(CSeq::kClockInternal, pSeq->GetClock());
            EXPECT_TRUE(pSeq->GetTrack(0)->GetProps().IsArchived());
            EXPECT_EQ(0, doc.m_undoList.GetLiveUndoData());
        }
        CSeq::Destroy(pSeq);
    }
}
