// Laying out a staff view: 24 dense tracks across 1920 pixels, scrolled measure by measure
// over the first 20 measures. A pass reads only the measures in view and the pre-scan window
// before them, through each clip's index by time, so the cost of a screen must not grow with
// the length of the song: a song of 10^5 events should cost about what one of 10^4 does.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/MeterMap.h"
#include "model/RawEventInsert.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/StaffMetrics.h"
#include "notation/resources.h"

namespace {

constexpr int kTracks = 24;
constexpr int kEighth = 480;
constexpr int kScreens = 20;

class CBenchMetrics final : public IStaffMetrics
{
public:
    int GetNoteHeadWidth() const override { return 10; }
    int GetLineGap() const override { return 8; }
    int GetGlyphWidth(char) const override { return 10; }
    int GetTextWidth(CStaffDoc::EFont, const char*, int nLength) const override { return 6 * nLength; }
};

// Eighth notes on every track, treble range, one after the other.
CSeq* MakeEighthsSong(int nEvents)
{
    CSeq* pSeq = CSeq::Create();
    const int nPerTrack = nEvents / kTracks;
    for (int t = 0; t < kTracks; ++t) {
        CStream* pStream = CStream::Create(CTrack::Create(pSeq, t), nPerTrack, TRUE);
        CRawEventInsertScope raw;
        for (int i = 0; i < nPerTrack; ++i) {
            CEvent note;
            note.SetKind(CEvent::Note, i * kEighth);
            note.SetKey(60 + (i * 5 + t) % 19);
            note.SetVelocity(80);
            note.SetDuration(kEighth);
            pStream->InsertEvent(i, note);
        }
        pStream->SetLength(CXTime(pStream->GetTimeBase(), nPerTrack * kEighth));
    }
    return pSeq;
}

// args: events in all. One iteration lays out 20 screens, from measure 1 to 20.
void BM_StaffLayoutScroll(benchmark::State& state)
{
    RegisterNotationResources();
    CSeq* pSeq = MakeEighthsSong(static_cast<int>(state.range(0)));
    CStaffDoc doc(nullptr);
    CBenchMetrics metrics;
    CStaffLayout layout(doc);
    layout.SetMetrics(&metrics);
    std::vector<int> tracks;
    for (int t = 0; t < kTracks; ++t)
        tracks.push_back(t);
    layout.SetupStaffRows(pSeq, tracks);
    for (auto _ : state) {
        for (int nMeasure = 1; nMeasure <= kScreens; ++nMeasure) {
            layout.SetViewStartTime(pSeq->GetMeterMap()->MbtToTicks(nMeasure, 1, 0));
            benchmark::DoNotOptimize(layout.LayoutMeasures(-1, nMeasure, 1920, nullptr));
        }
    }
    state.counters["measures"] = layout.GetShownSlotCount();
    state.SetItemsProcessed(state.iterations() * kScreens);
    CSeq::Destroy(pSeq);
}
BENCHMARK(BM_StaffLayoutScroll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}   // namespace
