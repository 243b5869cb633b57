#include "audio/AudioProgress.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "audio/AudEventSniffer.h"

namespace {

// The percent-done window as the program shows it: records each report and whether the window
// is open. One at a time.
class CRecordingReporter
{
public:
    CRecordingReporter()
    {
        s_pActive = this;
        SetPercentDoneReporter(&Report);
    }
    ~CRecordingReporter()
    {
        SetPercentDoneReporter(nullptr);
        s_pActive = nullptr;
    }

    std::vector<std::pair<long long, long long>> reports;
    bool bOpen = false;

private:
    static BOOL Report(long long nDone, long long nTotal, const char*, BOOL)
    {
        s_pActive->reports.emplace_back(nDone, nTotal);
        s_pActive->bOpen = nTotal > 0;
        return TRUE;
    }
    static inline CRecordingReporter* s_pActive = nullptr;
};

// One engine operation that gets half way, then all the way, then ends.
void RunEngineOperation(std::vector<bool>* pOpenAfterEnd, const CRecordingReporter& reporter)
{
    {
        CAudProgress progress("Обработка", TRUE);
        EXPECT_TRUE(progress.Update(50, 100));
        EXPECT_TRUE(progress.Update(100, 100));
    }
    pOpenAfterEnd->push_back(reporter.bOpen);
}

class AudioProgress : public ::testing::Test
{
protected:
    AudioProgress() : doc(song.pSeq) {}

    // An audio clip of nSeconds on track nTrack, its event starting at nStartSeconds.
    CStream* ClipAt(int nTrack, int nStartSeconds, int nSeconds)
    {
        CStream* pClip = song.AudioClip(nTrack, nSeconds);
        CXTime start(song.Conv(), 0);
        start.SetSamples(static_cast<LONGLONG>(nStartSeconds) * Rate(), 0);
        pClip->SetStart(start);
        LONG nStart = -1;
        pClip->GetEventTickSpan(0, &nStart, nullptr);
        EXPECT_EQ(nStartSeconds * Rate(), nStart);
        return pClip;
    }
    LONG Rate() const { return static_cast<LONG>(song.Conv()->GetSampleRate()); }
    // Selects the tracks over [from, thru) seconds.
    void SelectSeconds(int nFrom, int nThru)
    {
        CXTime from(song.Conv(), 0);
        CXTime thru(song.Conv(), 0);
        from.SetSamples(static_cast<LONGLONG>(nFrom) * Rate(), 0);
        thru.SetSamples(static_cast<LONGLONG>(nThru) * Rate(), 0);
        doc.SelectTracks({0, 1, 2});
        doc.GetSelection()->SelectInTimeRange(from, thru);
    }

    CSong song;
    CFakeDocument doc;
};

} // namespace

// An event counts when part of it lies in the range; touching an edge is not enough.
TEST_F(AudioProgress, SnifferCountsEventsOverlappingTheRange)
{
    ClipAt(0, 0, 2);   // [0 s, 2 s)
    ClipAt(1, 4, 2);   // [4 s, 6 s)
    struct CCase
    {
        int nFrom, nThru, nCount;
    };
    const CCase kCases[] = {
        {2, 4, 0},    // the first ends at from, the second starts at thru
        {1, 3, 1},    // the first in part
        {0, 6, 2},
        {1, 5, 2},    // both in part
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nFrom << ".." << c.nThru);
        SelectSeconds(c.nFrom, c.nThru);
        int nCount = -1;
        EXPECT_EQ(c.nCount > 0, CAudEventSniffer::HasAudio(doc.GetSelection(), &nCount));
        EXPECT_EQ(c.nCount, nCount);
        // Stopping at the first gives the same answer.
        CAudEventSniffer first(FALSE);
        EXPECT_EQ(c.nCount > 0, first.Count(doc.GetSelection(), nullptr));
    }
    SelectSeconds(0, 6);
    EXPECT_TRUE(CAudEventSniffer::HasAudio(doc.GetSelection(), nullptr));
}

// Three operations over three audio events show as one bar of three parts that closes only
// after the third; afterwards the single sink reports again.
TEST_F(AudioProgress, NestedRunShowsOneBarOverEveryOperation)
{
    ClipAt(0, 0, 1);
    ClipAt(1, 0, 1);
    ClipAt(2, 0, 1);
    SelectSeconds(0, 1);
    CRecordingReporter reporter;
    AudSetProgressAdvise(GetAudProgressAdvise());
    std::vector<bool> openAfterEnd;
    {
        CNestedAudProgressScope scope(doc.GetSelection(), TRUE);
        ASSERT_EQ(3, scope.GetEventCount());
        for (int i = 0; i < 3; ++i)
            RunEngineOperation(&openAfterEnd, reporter);
    }
    EXPECT_EQ((std::vector<bool>{true, true, false}), openAfterEnd);
    using R = std::pair<long long, long long>;
    EXPECT_EQ((std::vector<R>{{50, 300}, {100, 300}, {150, 300}, {200, 300}, {250, 300}, {300, 300}, {0, 0}}),
              reporter.reports);

    // The single sink again: each operation opens and closes its own bar.
    reporter.reports.clear();
    openAfterEnd.clear();
    RunEngineOperation(&openAfterEnd, reporter);
    EXPECT_EQ((std::vector<bool>{false}), openAfterEnd);
    EXPECT_EQ(3u, reporter.reports.size());
    AudSetProgressAdvise(nullptr);
}

// A run stopped early (an operation failed) still closes the bar and puts the sink back.
TEST_F(AudioProgress, NestedRunStoppedEarlyClosesItsBar)
{
    ClipAt(0, 0, 1);
    ClipAt(1, 0, 1);
    SelectSeconds(0, 1);
    CRecordingReporter reporter;
    AudSetProgressAdvise(GetAudProgressAdvise());
    std::vector<bool> openAfterEnd;
    {
        CNestedAudProgressScope scope(doc.GetSelection(), TRUE);
        RunEngineOperation(&openAfterEnd, reporter);
        EXPECT_TRUE(reporter.bOpen);
    }
    EXPECT_FALSE(reporter.bOpen);
    EXPECT_EQ(GetAudProgressAdvise(), AudSetProgressAdvise(nullptr));

    // Not wanted, or no audio: the sink stays as it was.
    CAudProgressAdvise* pBefore = AudSetProgressAdvise(GetAudProgressAdvise());
    {
        CNestedAudProgressScope unwanted(doc.GetSelection(), FALSE);
        EXPECT_EQ(GetAudProgressAdvise(), AudSetProgressAdvise(GetAudProgressAdvise()));
        SelectSeconds(3, 4);
        CNestedAudProgressScope silent(doc.GetSelection(), TRUE);
        EXPECT_EQ(0, silent.GetEventCount());
        EXPECT_EQ(GetAudProgressAdvise(), AudSetProgressAdvise(GetAudProgressAdvise()));
    }
    AudSetProgressAdvise(pBefore);
}

// The counting sink: total and position set directly; the first operation starts the bar
// afresh, each end moves the position on, and clearing closes the bar.
TEST_F(AudioProgress, CountingRunTakesItsTotalAndPositionDirectly)
{
    CRecordingReporter reporter;
    CCountingAudAdvise* pCounting = GetCountingProgressAdvise();
    pCounting->SetTotal(2);
    pCounting->SetPosition(0);
    CAudProgressAdvise* pBefore = AudSetProgressAdvise(pCounting);
    std::vector<bool> openAfterEnd;
    RunEngineOperation(&openAfterEnd, reporter);
    RunEngineOperation(&openAfterEnd, reporter);
    EXPECT_EQ((std::vector<bool>{true, true}), openAfterEnd);
    pCounting->Clear();
    EXPECT_FALSE(reporter.bOpen);
    using R = std::pair<long long, long long>;
    EXPECT_EQ((std::vector<R>{{0, 200}, {50, 200}, {100, 200}, {150, 200}, {200, 200}, {0, 0}}), reporter.reports);

    // A position set midway shows from there.
    reporter.reports.clear();
    pCounting->SetTotal(4);
    pCounting->SetPosition(3);
    RunEngineOperation(&openAfterEnd, reporter);
    pCounting->Clear();
    EXPECT_EQ((std::vector<R>{{0, 400}, {350, 400}, {400, 400}, {0, 0}}), reporter.reports);
    AudSetProgressAdvise(pBefore);
}
