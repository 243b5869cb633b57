/*
 * Tests the snap grid on a small song whose times can be worked out by hand. Musical and absolute
 * modes compute grid lines from meter, resolution or a fixed step, while marker, event and clip
 * modes search a sorted list of points that BuildPoints collects. The fixtures supply the
 * document, its clips and a grid set to quarter notes, and PointTicks turns the list into whole
 * ticks for comparison. Ties go to the later line or point. A separate search moves an audio
 * position to a zero crossing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "uikit/SeqDocument.h"
#include "uikit/SnapGrid.h"
#include "uikit/tests/PropTestSupport.h"

namespace {

// Uticks per tick: the grid works on 65536ths of a tick, while the expected values here are whole
// ticks.
constexpr LONGLONG kUTick = 65536;
// At 120 BPM and 44100 samples per second one tick lasts 22.96875 samples.
constexpr double kSamplesPerTick = 44100.0 * 0.5 / 960.0;

// A document holding the test song, 4/4 at 120 BPM unless a meter is set.
struct CSnapSong : ISeqDocument
{
    CSeq* GetSeq() override { return song.Get(); }
    // The denominator is given as a power of two, so 2 means quarters and 3 means eighths. A
    // failed ASSERT leaves only this helper; the test that called it runs on.
    void SetMeter(int nNumerator, int nDenomPower)
    {
        CMeterEntry entry;
        entry.nNumerator = nNumerator;
        entry.nDenomPower = nDenomPower;
        ASSERT_TRUE(song.Meter().AddMeter(entry));
    }
    // Creates the track on first use, so several clips can be placed on the same track number.
    CTrack* Track(int nNumber)
    {
        CTrack* pTrack = song.Get()->GetTrack(nNumber);
        return pTrack ? pTrack : CTrack::Create(song.Get(), nNumber);
    }
    CXTime Ticks(int nTicks) const { return CXTime(song.Get()->GetTimeServer(), nTicks); }
    // A clip of track nTrack at nStart ticks, nLength ticks long, holding the events at their
    // times from the clip start.
    CStream* Clip(int nTrack, int nStart, int nLength, const std::vector<CEvent>& events)
    {
        // Events are appended in the order given, so callers list them by time. The zero offset
        // set below makes event time 0 fall on the clip start.
        CStream* pStream = CStream::Create(Track(nTrack), 0, TRUE);
        pStream->SetStart(Ticks(nStart));
        for (const CEvent& event : events)
            EXPECT_TRUE(pStream->InsertEvent(pStream->GetEventCount(), event));
        pStream->SetOffset(Ticks(0));
        pStream->SetLength(Ticks(nLength));
        return pStream;
    }

    CTestSong song;
};

// A grid on the document's song at quarter notes, in nMode.
struct CSongGrid : CSnapGrid
{
    // The grid gets only the document's address, so the document has to be declared first and
    // outlive the grid.
    CSongGrid(CSnapSong& doc, int nMode) : CSnapGrid(FALSE, FALSE)
    {
        SetDocument(&doc);
        SetResolution(960);
        SetMode(nMode);
    }
};

// The division drops any fraction of a tick, so a point slightly off a whole tick would not show
// up here.
std::vector<LONGLONG> PointTicks(const CSnapGrid& grid)
{
    std::vector<LONGLONG> ticks;
    for (int i = 0; i < grid.GetPoints().GetCount(); ++i)
        ticks.push_back(grid.GetPoints().GetAt(i).GetTicks() / kUTick);
    return ticks;
}

CEvent NoteAt(int nTick, int nDuration)
{
    CEvent event;
    event.SetKind(CEvent::Note, nTick);
    event.SetDuration(nDuration);
    return event;
}

CEvent KindAt(int nKind, int nTick)
{
    CEvent event;
    event.SetKind(nKind, nTick);
    return event;
}

} // namespace

// Every snapping rule of the grid as one table, in whole ticks.
TEST(SnapGrid, SnapsByModeResolutionAndMeter)
{
    // nAbsStep counts 100-nanosecond units, so 10000000 is one second, and -1 means no step. It
    // matters only to the absolute modes, as nResolution does to the musical one.
    struct CCase
    {
        const char* szName;
        int nNumerator;
        int nDenomPower;
        int nMode;
        int nResolution;
        LONGLONG nAbsStep;
        int nTicks;
        int nExpected;
    };
    constexpr int kMeasure = CSnapGrid::kMeasure;
    // Musical lines restart at each measure, and the measure end is itself a line. A 7/8 measure
    // is 3360 ticks, so halves give lines at 0, 1920 and 3360. The last two meet at 2640: 3000
    // goes up to 3360 and 2500 back to 1920. For the absolute half-second step of 960, 2500 lies
    // nearest the third step, 2880.
    const CCase kCases[] = {
        {"a measure in 3/4 before its middle", 3, 2, 0, kMeasure, -1, 1439, 0},
        {"a measure in 3/4 at its middle", 3, 2, 0, kMeasure, -1, 1440, 2880},
        {"a measure in 3/4, second measure", 3, 2, 0, kMeasure, -1, 4400, 5760},
        {"halves in 7/8: 3000 ticks in goes to the next measure", 7, 3, 0, 1920, -1, 3000, 3360},
        {"halves in 7/8: 2500 ticks in goes to 1920", 7, 3, 0, 1920, -1, 2500, 1920},
        {"halves in 7/8, second measure", 7, 3, 0, 1920, -1, 3360 + 2500, 3360 + 1920},
        {"quarters: halfway goes to the later line", 4, 2, 0, 960, -1, 480, 960},
        {"quarters: just before halfway", 4, 2, 0, 960, -1, 479, 0},
        {"a negative time in the musical grid", 4, 2, 0, 960, -1, -500, 0},
        // One second is 1920 ticks at 120 BPM.
        {"absolute seconds: halfway goes to the later step", 4, 2, 2, 960, 10000000, 960, 1920},
        {"absolute seconds: just before halfway", 4, 2, 2, 960, 10000000, 959, 0},
        {"absolute samples, third step", 4, 2, 1, 960, 5000000, 2500, 2880},
        {"absolute grid without a step", 4, 2, 3, 960, -1, 777, 777},
        {"markers without points", 4, 2, 4, 960, -1, 1234, 1234},
        {"events without points, before zero", 4, 2, 5, 960, -1, -20, 0},
        {"clips without points", 4, 2, 6, 960, -1, 99, 99},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSnapSong doc;
        doc.SetMeter(c.nNumerator, c.nDenomPower);
        CSnapGrid grid(FALSE, FALSE);
        grid.SetDocument(&doc);
        grid.SetMode(c.nMode);
        grid.SetResolution(c.nResolution);
        grid.SetAbsStep(c.nAbsStep);
        // Both entry points must agree: the same time in uticks and in ticks has to reach the same
        // line.
        EXPECT_EQ(c.nExpected * kUTick, grid.SnapUTicks(c.nTicks * kUTick));
        EXPECT_EQ(c.nExpected, grid.SnapTicks(c.nTicks));
    }
}

// Without snapping a time still lands on a whole sample, though whole ticks stay as they are.
TEST(SnapGrid, SnappingOffStillMovesUTicksToTheNearestSample)
{
    CSnapSong doc;
    // Turning snapping off and setting a resolution of 1 or less must have the same effect.
    for (const auto& [bEnabled, nResolution] : {std::pair{FALSE, 960}, {TRUE, 1}, {TRUE, 0}, {TRUE, -1}}) {
        SCOPED_TRACE(nResolution);
        CSnapGrid grid(TRUE, TRUE);
        grid.SetDocument(&doc);
        grid.SetEnabled(bEnabled);
        grid.SetResolution(nResolution);
        const LONGLONG nIn = 10 * kUTick + 30000;           // 240.2 samples
        const LONGLONG nOut = grid.SnapUTicks(nIn);
        EXPECT_NE(nIn, nOut);
        // A utick is about 0.00035 samples, so the result can't sit exactly on sample 240; the
        // tolerance leaves room for that rounding.
        EXPECT_NEAR(240.0, static_cast<double>(nOut) / kUTick * kSamplesPerTick, 1e-3);
        // Tick 123 lies at about sample 2825.16, so this shows that the tick form skips the move
        // to whole samples.
        EXPECT_EQ(123, grid.SnapTicks(123));
        EXPECT_EQ(0, grid.GetStepTicksAt(0));
    }
}

TEST(SnapGrid, WithinFormsSnapOnlyWhenThePointIsClose)
{
    CSnapSong doc;
    CSongGrid grid(doc, CSnapGrid::kModeMusical);
    const LONGLONG nPixel = 10 * kUTick;                    // the crop tool's 6 pixels: 60 ticks
    // 900 is exactly 60 ticks from the line at 960, and the reach of 6 pixels includes its end.
    EXPECT_EQ(960 * kUTick, grid.SnapUTicksWithin(900 * kUTick, 6, nPixel));
    // 70 ticks away is too far, so the line is ignored, but the time still goes to the nearest
    // sample: 890 ticks are 20442.19 samples, which becomes 20442.
    const LONGLONG nFar = grid.SnapUTicksWithin(890 * kUTick, 6, nPixel);
    EXPECT_NEAR(890.0, static_cast<double>(nFar) / kUTick, 1.0 / kSamplesPerTick);
    EXPECT_NEAR(std::round(890 * kSamplesPerTick), static_cast<double>(nFar) / kUTick * kSamplesPerTick, 1e-3);
    EXPECT_EQ(960, grid.SnapTicksWithin(900, 6, 10));
    EXPECT_EQ(890, grid.SnapTicksWithin(890, 6, 10));
}

TEST(SnapGrid, StepInForceIsLimitedToTheMeasure)
{
    struct CCase { const char* szName; int nNumerator; int nMode; int nResolution; LONGLONG nAbsStep; int nStep; };
    // The step never exceeds one measure. In 2/4, 3840 is cut to 1920, and three seconds, 5760
    // ticks, are cut to the 3840 of a 4/4 measure.
    const CCase kCases[] = {
        {"one measure in 3/4", 3, 0, CSnapGrid::kMeasure, -1, 2880},
        {"quarters", 4, 0, 960, -1, 960},
        {"a step longer than the measure", 2, 0, 3840, -1, 1920},
        {"half a second, absolute", 4, 2, 960, 5000000, 960},
        {"three seconds, absolute, limited", 4, 1, 960, 30000000, 3840},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CSnapSong doc;
        doc.SetMeter(c.nNumerator, 2);
        CSnapGrid grid(FALSE, FALSE);
        grid.SetDocument(&doc);
        grid.SetMode(c.nMode);
        grid.SetResolution(c.nResolution);
        grid.SetAbsStep(c.nAbsStep);
        EXPECT_EQ(c.nStep, grid.GetStepTicksAt(5000));
        EXPECT_EQ(c.nStep, grid.GetStepTicksAt(-7)) << "a negative time counts as 0";
    }
}

TEST(SnapGrid, MarkerPointsAreSortedAndFoundByBisection)
{
    CSnapSong doc;
    CMarkerList& markers = *doc.song.Get()->GetMarkerList();
    // Added out of order on purpose, since the search by halves only works if the points end up
    // sorted.
    for (int nTick : {3000, 1000, 2000}) {
        CMarkerList::Marker marker;
        markers.SetMarkerTime(marker, nTick * kUTick);
        ASSERT_TRUE(markers.AddMarker(marker));
    }
    CSongGrid grid(doc, CSnapGrid::kModeMarkers);
    grid.BuildPoints(0);
    EXPECT_EQ((std::vector<LONGLONG>{1000, 2000, 3000}), PointTicks(grid));

    struct CCase { const char* szName; int nTicks; int nExpected; };
    const CCase kCases[] = {
        {"before the first point", 10, 1000}, {"nearer the earlier", 1499, 1000},
        {"exactly between goes later", 1500, 2000}, {"on a point", 2000, 2000},
        {"after the last", 9000, 3000}, {"between the last two", 2600, 3000},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nExpected, grid.SnapTicks(c.nTicks));
    }

    // The rulers rebuild marker points at every press; other modes lose theirs then.
    CMarkerList::Marker late;
    // Adding a marker does not by itself update the points under test; RefreshPoints is called to
    // bring in the new one at 500.
    markers.SetMarkerTime(late, 500 * kUTick);
    ASSERT_TRUE(markers.AddMarker(late));
    grid.RefreshPoints();
    EXPECT_EQ((std::vector<LONGLONG>{500, 1000, 2000, 3000}), PointTicks(grid));
    // Points belong to the mode they were collected for, so changing the mode has to empty the
    // list.
    grid.SetMode(CSnapGrid::kModeEvents);
    EXPECT_EQ(0, grid.GetPoints().GetCount());
}

TEST(SnapGrid, EventPointsTakeStartsAndTheEndsOfKindsWithLength)
{
    CSnapSong doc;
    // One second of audio: 1920 ticks at 120 BPM.
    const int nSource = CAudSourceStore::Add(std::make_shared<CAudSource>(CAudSource{1, 44100, std::vector<float>(44100)}));
    CAudEvent* pAudio = CAudEvent::Create();
    pAudio->AddRegion({nSource, 0, 44100, 1});
    CEvent audio;
    audio.InitAudio(pAudio);
    audio.SetTimeFromTickValue(4000);
    // The test is done with its own audio object here, before the clip is built; the event must
    // still report its length of one second afterwards.
    CAudEvent::Destroy(pAudio);
    CShapeEvent node(doc.song.Get()->GetTimeServer());
    node.m_start = doc.Ticks(6000);
    node.m_nShape = kShapeLinear;
    node.SetDuration(doc.Ticks(300));
    CEvent shape;
    shape.InitShape(&node);
    CEvent hairpin = KindAt(CEvent::Hairpin, 2000);
    hairpin.SetDuration(100);

    // The clip starts at 1000 ticks; event times count from there.
    doc.Clip(1, 1000, 9000, {NoteAt(0, 50), KindAt(CEvent::Control, 200), hairpin, audio, shape});
    doc.Clip(2, 0, 500, {NoteAt(7, 1)});
    CSongGrid grid(doc, CSnapGrid::kModeEvents);
    grid.BuildPoints(1);
    // Each time is the clip start of 1000 plus the event time. The note gives 1000 and 1050, the
    // hairpin 3000 and 3100, the audio 5000 and 6920, and the shape 7000 and 7300. The control
    // event has no length and adds only 1200.
    EXPECT_EQ((std::vector<LONGLONG>{1000, 1050, 1200, 3000, 3100, 5000, 5000 + 1920, 7000, 7300}), PointTicks(grid));
    EXPECT_EQ(7300, grid.SnapTicks(7200));

    // Another track's points come only while points are built.
    grid.OnTrackChanged(2);
    // The changed track replaces the list instead of adding to it: only the note of track 2
    // remains, from 7 to 8.
    EXPECT_EQ((std::vector<LONGLONG>{7, 8}), PointTicks(grid));
    // After this the old points can still be read, but a track change no longer triggers a
    // rebuild, so track 1 does not come back.
    grid.InvalidatePoints();
    grid.OnTrackChanged(1);
    EXPECT_EQ((std::vector<LONGLONG>{7, 8}), PointTicks(grid));
    grid.BuildPoints(99);
    EXPECT_EQ(0, grid.GetPoints().GetCount()) << "no such track";
}

TEST(SnapGrid, ClipPointsAreEachClipsEdges)
{
    CSnapSong doc;
    // The later clip is created first, so the expected order depends on sorting. The note in the
    // other clip adds nothing, as this mode takes clip edges only.
    doc.Clip(3, 4000, 1000, {});
    doc.Clip(3, 100, 400, {NoteAt(0, 10)});
    CSongGrid grid(doc, CSnapGrid::kModeClips);
    grid.BuildPoints(3);
    EXPECT_EQ((std::vector<LONGLONG>{100, 500, 4000, 5000}), PointTicks(grid));
    // The gap between 500 and 4000 has its middle at 2250, where the tie goes to the later edge.
    EXPECT_EQ(500, grid.SnapTicks(2249));
    EXPECT_EQ(4000, grid.SnapTicks(2250));
}

TEST(SnapGrid, WithoutADocumentNothingMoves)
{
    CSnapGrid grid(FALSE, FALSE);
    grid.SetResolution(960);
    // With no document there is no tempo to convert with, so even the move to a whole sample is
    // left out and the time comes back unchanged.
    EXPECT_EQ(12345, grid.SnapUTicks(12345));
    grid.SetMode(CSnapGrid::kModeMarkers);
    grid.BuildPoints(0);
    EXPECT_EQ(0, grid.GetPoints().GetCount());
    EXPECT_EQ(0, grid.GetStepTicksAt(100));
}

// The search reads the event through the engine; a stereo clip is pulled to where both
// channels are quiet rather than to the nearest crossing of one.
TEST(SnapGrid, ZeroCrossingSearchReadsTheEventAroundThePosition)
{
    constexpr int kFrames = 10000;
    std::vector<float> samples;
    // Samples alternate between the two channels. At 4999 the first channel changes sign while the
    // second is still at 0.9; at 5100 both are within 0.001 of zero.
    for (int i = 0; i < kFrames; ++i) {
        samples.push_back(i < 5000 ? 0.5f : -0.001f);               // crosses at 4999
        samples.push_back(i <= 5100 ? (i == 5100 ? 0.001f : 0.9f) : -0.9f);   // crosses at 5100
    }
    const int nSource = CAudSourceStore::Add(std::make_shared<CAudSource>(CAudSource{2, 44100, samples}));
    // Audio events are freed through their own Destroy, so the pointer carries it as deleter and
    // frees the event even when a check fails.
    std::unique_ptr<CAudEvent, void (*)(CAudEvent*)> pEvent(CAudEvent::Create(), &CAudEvent::Destroy);
    pEvent->AddRegion({nSource, 0, kFrames, 2});

    CSnapGrid grid(FALSE, FALSE);
    EXPECT_EQ(4900, grid.SnapToZeroCrossing(pEvent.get(), 4900)) << "the option is off";
    grid.SetZeroCrossing(TRUE);
    // 4999 is nearer to 4900, but a cut there would be loud in the second channel, so the search
    // goes on to 5100.
    EXPECT_EQ(5100, grid.SnapToZeroCrossing(pEvent.get(), 4900));
    // The nearest sign change is about 4000 frames away, beyond the search, so the position comes
    // back as given.
    EXPECT_EQ(1000, grid.SnapToZeroCrossing(pEvent.get(), 1000)) << "nothing crosses within reach";
    EXPECT_EQ(20000, grid.SnapToZeroCrossing(pEvent.get(), 20000)) << "past the event";
    // Turning the option off again must restore the plain answer, with nothing left over from the
    // earlier search.
    grid.SetZeroCrossing(FALSE);
    EXPECT_EQ(4900, grid.SnapToZeroCrossing(pEvent.get(), 4900));
}
