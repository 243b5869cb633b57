/*
 * Builds small documents in memory, renders them through the mixer and compares single samples
 * with values worked out by hand. Constant or ramp sources go into the source store, events show
 * windows of them as regions, tracks place the events in time, and a helper renders interleaved
 * stereo from any start frame. The two level tests are tables whose lambdas change a default
 * routing just before the render. The placement test renders one timeline again and again in
 * blocks of different sizes. The last two tests read an event's frames directly, with no document
 * or track between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

// A source of nFrames frames whose sample k of channel c is fnValue(k, c).
int AddSource(int nChannels, int nFrames, const std::function<float(int, int)>& fnValue)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = nChannels;
    // The same rate as the documents these tests mix, so one source frame lands on one output
    // frame and the expected values need no resampling.
    pSource->nSampleRate = 48000;
    // Frames outside, channels inside: the samples are interleaved, so sample k of channel c sits
    // at k * nChannels + c.
    for (int k = 0; k < nFrames; ++k)
        for (int c = 0; c < nChannels; ++c)
            pSource->samples.push_back(fnValue(k, c));
    return CAudSourceStore::Add(pSource);
}

// An event showing the whole of a constant source: left (or mono) fLeft, right fRight.
EventPtr MakeConstantEvent(int nChannels, int nFrames, float fLeft, float fRight)
{
    // The lambda borrows both levels by reference, which holds because AddSource has finished
    // calling it when it returns. A mono source asks for channel 0 only, so fRight then has no
    // effect.
    const int nSource = AddSource(nChannels, nFrames,
                                  [&](int, int c) { return c == 0 ? fLeft : fRight; });
    EventPtr pEvent(CAudEvent::Create());
    // A region names its source, the first source frame it shows, its length in frames and its
    // channel count.
    pEvent->AddRegion({nSource, 0, nFrames, nChannels});
    return pEvent;
}

std::vector<float> Mix(CAudDocument& doc, LONGLONG nStart, int nFrames)
{
    // The fill is a value no case expects, so a frame the mixer leaves unwritten fails the
    // comparison instead of passing as silence.
    std::vector<float> out(2 * nFrames, -9.0f);
    // Each call makes a new mixer, so consecutive blocks can only agree through the document and
    // the start frame.
    CAudMixer(doc).Mix(nStart, nFrames, out.data());
    return out;
}

} // namespace

// One constant track (mono 0.5, or stereo 0.5 | 0.25) on bus 0 beside a second, empty track;
// each case sets the mixer and reads the output's two sides.
TEST(AudMixer, TrackLevelsPanSendsAndMuteSolo)
{
    using Setup = std::function<void(CAudTrack&, CAudTrack&)>;
    struct CCase { const char* szName; int nChannels; Setup setup; float fLeft; float fRight; };
    // The equal-power gain of a mono track at the centre: sqrt(0.5) is about 0.7071, or -3 dB, so
    // 0.5 comes out as about 0.3536 on each side.
    const float kHalfPower = static_cast<float>(std::sqrt(0.5));
    // A stereo track's pan is a balance that only lowers the far side: at 0.25 the left stays 0.5
    // and the right is halved to 0.125. Played as mono it becomes the mean, (0.5 + 0.25) / 2 =
    // 0.375, which the hard left pan then puts on one side.
    const CCase kCases[] = {
        {"mono at the centre, -3 dB each side", 1, [](CAudTrack&, CAudTrack&) {},
         0.5f * kHalfPower, 0.5f * kHalfPower},
        {"mono hard left", 1, [](CAudTrack& t, CAudTrack&) { t.SetPan(0.0); }, 0.5f, 0.0f},
        {"mono hard right", 1, [](CAudTrack& t, CAudTrack&) { t.SetPan(1.0); }, 0.0f, 0.5f},
        {"stereo at the centre is whole", 2, [](CAudTrack&, CAudTrack&) {}, 0.5f, 0.25f},
        {"stereo balanced left", 2, [](CAudTrack& t, CAudTrack&) { t.SetPan(0.25); },
         0.5f, 0.125f},
        {"stereo played mono is the mean", 2,
         [](CAudTrack& t, CAudTrack&) { t.SetUserInterleaveMode(1, TRUE); t.SetPan(0.0); },
         0.375f, 0.0f},
        {"volume", 2, [](CAudTrack& t, CAudTrack&) { t.SetVolume(0.5); }, 0.25f, 0.125f},
        {"phase inverted", 2, [](CAudTrack& t, CAudTrack&) { t.SetPhase(FALSE); }, -0.5f, -0.25f},
        {"phase inverted through a send", 2,
         [](CAudTrack& t, CAudTrack&) {
             // With the output bus off, the send is the only path to the output, so this fails if
             // the inversion is applied to the bus path alone.
             t.SetPhase(FALSE); t.SetOutputChannel(-1);
             t.SetUseAuxBus(0, TRUE); t.SetSendLevel(0, 1.0);
         },
         -0.5f, -0.25f},
        {"trim -6.02 dB halves", 2,
         [](CAudTrack& t, CAudTrack&) { t.SetTrimDB(20.0 * std::log10(0.5)); }, 0.25f, 0.125f},
        {"muted", 2, [](CAudTrack& t, CAudTrack&) { t.SetMute(TRUE); }, 0.0f, 0.0f},
        {"soloed", 2, [](CAudTrack& t, CAudTrack&) { t.SetSolo(TRUE); }, 0.5f, 0.25f},
        {"another track soloed", 2, [](CAudTrack&, CAudTrack& o) { o.SetSolo(TRUE); },
         0.0f, 0.0f},
        {"no output bus", 2, [](CAudTrack& t, CAudTrack&) { t.SetOutputChannel(-1); },
         0.0f, 0.0f},
        {"a bus the document lacks", 2, [](CAudTrack& t, CAudTrack&) { t.SetOutputChannel(8); },
         0.0f, 0.0f},
        {"pre-fader send ignores the volume", 2,
         [](CAudTrack& t, CAudTrack&) {
             // The zero volume would silence a send taken after the fader. Taken before it, the
             // left gives 0.5 * 0.5 = 0.25, and the send's own pan at 0.0 removes the right.
             t.SetOutputChannel(-1); t.SetVolume(0.0);
             t.SetUseAuxBus(2, TRUE); t.SetSendLevel(2, 0.5); t.SetSendPan(2, 0.0);
         },
         0.25f, 0.0f},
        {"post-fader send follows the volume", 2,
         [](CAudTrack& t, CAudTrack&) {
             // Volume and send level multiply here: 0.5 * 0.5 * 0.5 = 0.125 on the left and half
             // of that on the right.
             t.SetOutputChannel(-1); t.SetVolume(0.5);
             t.SetUseAuxBus(2, TRUE); t.SetSendLevel(2, 0.5); t.SetPostFaderSend(2, TRUE);
         },
         0.125f, 0.0625f},
        {"send and bus add up", 2,
         [](CAudTrack& t, CAudTrack&) { t.SetUseAuxBus(0, TRUE); t.SetSendLevel(0, 1.0); },
         1.0f, 0.5f},
        {"a send switched off", 2,
         [](CAudTrack& t, CAudTrack&) { t.SetOutputChannel(-1); t.SetSendLevel(0, 1.0); },
         0.0f, 0.0f},
        {"a send past the aux buses", 2,
         [](CAudTrack& t, CAudTrack&) {
             // An index past the last aux bus has to be tolerated by both setters and add nothing
             // to the mix.
             t.SetOutputChannel(-1); t.SetUseAuxBus(8, TRUE); t.SetSendLevel(8, 1.0);
         },
         0.0f, 0.0f},
        {"muted sends nothing", 2,
         [](CAudTrack& t, CAudTrack&) {
             // The send is fully open, so a mute that stopped only the bus path would still let
             // 0.5 and 0.25 through.
             t.SetMute(TRUE); t.SetUseAuxBus(0, TRUE); t.SetSendLevel(0, 1.0);
         },
         0.0f, 0.0f},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::unique_ptr<CAudDocument> pDoc = MakeDocument(48000);
        EventPtr pEvent = MakeConstantEvent(c.nChannels, 64, 0.5f, 0.25f);
        CAudTrack* pTrack = pDoc->GetTrack(1, TRUE);
        // The second track has no events; it exists so that a case can solo it and silence the
        // first.
        CAudTrack* pOther = pDoc->GetTrack(2, TRUE);
        pTrack->SetOutputChannel(0);
        pTrack->Add(0, pEvent.get(), nullptr, nullptr, 0);
        // Runs after the default routing, so a case can take the track off bus 0 again.
        c.setup(*pTrack, *pOther);
        const std::vector<float> out = Mix(*pDoc, 0, 64);
        // The first and last frames of the block must agree, which shows that the level holds from
        // the very first sample and does not fade in.
        for (int i : {0, 63}) {
            EXPECT_NEAR(c.fLeft, out[2 * i], 1e-6);
            EXPECT_NEAR(c.fRight, out[2 * i + 1], 1e-6);
        }
    }
}

// A stereo track (0.5 | 0.25) on bus 0; each case sets bus levels and reads the output.
TEST(AudMixer, BusLevelsScaleWhatTheBusesSum)
{
    using Setup = std::function<void(CAudDocument&, CAudTrack&)>;
    struct CCase { const char* szName; Setup setup; float fLeft; float fRight; };
    // Bus pan balances like a stereo track's: at 0.75 the left is halved to 0.25 while the right
    // keeps its 0.25.
    const CCase kCases[] = {
        {"unity", [](CAudDocument&, CAudTrack&) {}, 0.5f, 0.25f},
        {"bus volume", [](CAudDocument& d, CAudTrack&) { d.SetVirtualBusVolume(0, 0.5); },
         0.25f, 0.125f},
        {"bus balanced right", [](CAudDocument& d, CAudTrack&) { d.SetVirtualBusPan(0, 0.75); },
         0.25f, 0.25f},
        {"another bus's volume", [](CAudDocument& d, CAudTrack&) { d.SetVirtualBusVolume(1, 0.0); },
         0.5f, 0.25f},
        {"aux return volume", [](CAudDocument& d, CAudTrack& t) {
             // Only the aux return carries the track here: 0.5 * 1.0 * 0.25 = 0.125 on the left.
             t.SetOutputChannel(-1); t.SetUseAuxBus(3, TRUE); t.SetSendLevel(3, 1.0);
             d.SetAuxBusVolume(3, 0.25);
         }, 0.125f, 0.0625f},
        {"a negative volume is refused", [](CAudDocument& d, CAudTrack&) {
             // A refused setter returns FALSE and must leave the old level in force, hence the
             // unchanged output.
             EXPECT_FALSE(d.SetVirtualBusVolume(0, -1.0));
         }, 0.5f, 0.25f},
        {"a pan past the right is refused", [](CAudDocument& d, CAudTrack&) {
             EXPECT_FALSE(d.SetVirtualBusPan(0, 1.5));
         }, 0.5f, 0.25f},
        {"a bus the document lacks is refused", [](CAudDocument& d, CAudTrack&) {
             // Buses count from zero, so the count itself is the first index out of range.
             EXPECT_FALSE(d.SetVirtualBusVolume(d.GetVirtualBusCount(), 0.0));
             EXPECT_FALSE(d.SetAuxBusVolume(CAudDocument::kAuxBuses, 0.0));
         }, 0.5f, 0.25f},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::unique_ptr<CAudDocument> pDoc = MakeDocument(48000);
        EventPtr pEvent = MakeConstantEvent(2, 64, 0.5f, 0.25f);
        CAudTrack* pTrack = pDoc->GetTrack(1, TRUE);
        pTrack->SetOutputChannel(0);
        pTrack->Add(0, pEvent.get(), nullptr, nullptr, 0);
        c.setup(*pDoc, *pTrack);
        const std::vector<float> out = Mix(*pDoc, 0, 64);
        EXPECT_NEAR(c.fLeft, out[0], 1e-6);
        EXPECT_NEAR(c.fRight, out[1], 1e-6);
    }
}

// Events sound from their position less start offset and anchor; regions follow each other
// through the windows they show; blocks that cut events anywhere give the same samples.
TEST(AudMixer, EventsSoundAtTheirPlaceWhateverTheBlocks)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument(48000);
    // Each sample is 0.001 times its source frame, so an output value tells which source frame it
    // came from.
    const int nRamp = AddSource(1, 1000, [](int k, int) { return 0.001f * k; });
    EventPtr pFirst(CAudEvent::Create());
    pFirst->AddRegion({nRamp, 100, 50, 1});          // 0.100 .. 0.149
    pFirst->AddRegion({nRamp, 500, 50, 1});          // 0.500 .. 0.549
    EventPtr pSecond(CAudEvent::Create());
    pSecond->AddRegion({nRamp, 0, 20, 1});
    // Offset and anchor move the event without trimming it: added at 210, it starts at 210 - 5 - 5
    // = 200 and still plays from source frame 0.
    pSecond->SetStartOffset(5);
    pSecond->SetAnchorPoint(5);
    CAudTrack* pTrack = pDoc->GetTrack(3, TRUE);
    pTrack->SetOutputChannel(1);
    // Hard left passes a mono source at full level, so the left output can be compared with the
    // ramp itself and the right must be exactly zero.
    pTrack->SetPan(0.0);
    pTrack->Add(10, pFirst.get(), nullptr, nullptr, 0);   // frames 10 .. 109
    pTrack->Add(210, pSecond.get(), nullptr, nullptr, 0); // frames 200 .. 219

    // Frames 0 to 9, 110 to 199 and 220 to 239 stay zero, so the gaps are checked as well.
    std::vector<float> expected(240, 0.0f);
    for (int k = 0; k < 50; ++k) {
        expected[10 + k] = 0.001f * (100 + k);
        expected[60 + k] = 0.001f * (500 + k);
    }
    for (int k = 0; k < 20; ++k)
        expected[200 + k] = 0.001f * k;

    // One block for the whole span, then sizes that cut regions midway: with 64, the second block
    // starts at frame 64, four frames into the first event's second region.
    for (int nBlock : {240, 64, 7, 1}) {
        SCOPED_TRACE(nBlock);
        for (int nFrom = 0; nFrom < 240; nFrom += nBlock) {
            // The last block may be shorter: blocks of 7 reach frame 238 and leave 2.
            const int nFrames = std::min(nBlock, 240 - nFrom);
            const std::vector<float> out = Mix(*pDoc, nFrom, nFrames);
            for (int i = 0; i < nFrames; ++i) {
                ASSERT_FLOAT_EQ(expected[nFrom + i], out[2 * i]) << "frame " << nFrom + i;
                ASSERT_EQ(0.0f, out[2 * i + 1]);
            }
        }
    }
}

// A region whose source holds no samples (or reaches past them) sounds as silence.
TEST(AudMixer, RegionsWithoutSamplesAreSilent)
{
    const int nShort = AddSource(2, 10, [](int, int c) { return c == 0 ? 1.0f : -1.0f; });
    EventPtr pEvent(CAudEvent::Create());
    // The unknown source still takes up its 10 frames, so the next region starts at event frame
    // 10.
    pEvent->AddRegion({12345, 0, 10, 1});             // a source this process never held
    // Source frames 5 to 9 sound at event frames 10 to 14; frames 15 to 19 have nothing behind
    // them.
    pEvent->AddRegion({nShort, 5, 10, 2});            // five frames, then past the end
    std::vector<float> out(2 * 20, 0.0f);
    AudAddEventFrames(*pEvent, 0, 20, 2, out.data());
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const bool bSounds = i >= 10 && i < 15;
        EXPECT_EQ(bSounds ? 1.0f : 0.0f, out[2 * i]);
        EXPECT_EQ(bSounds ? -1.0f : 0.0f, out[2 * i + 1]);
    }
}

// The mix reads a block's frames where the source stores them only when one region's source
// holds every one of them in the channels asked for.
TEST(AudMixer, FramesAreReadInPlaceOnlyWhenOneSourceHoldsThemAll)
{
    // Left samples are twice the source frame, so the first float read back shows where the
    // pointer landed: 20 means source frame 10.
    const int nStereo = AddSource(2, 100, [](int k, int c) { return static_cast<float>(2 * k + c); });
    const int nMono = AddSource(1, 100, [](int k, int) { return static_cast<float>(k); });
    EventPtr pEvent(CAudEvent::Create());
    pEvent->AddRegion({nStereo, 10, 50, 2});   // event frames 0 .. 49: source frames 10 .. 59
    pEvent->AddRegion({nMono, 0, 50, 1});      // 50 .. 99
    pEvent->AddRegion({nStereo, 80, 50, 2});   // 100 .. 149: the source ends at 100
    struct CCase { LONGLONG nFrom; int nFrames; int nChannels; float fFirst; };
    // No source here holds a negative sample, so -1 can stand for a null result.
    constexpr float kNone = -1.0f;
    // In the last region, event frame 100 is source frame 80: 20 frames end exactly at the
    // source's last one and start with 2 * 80 = 160. Ten frames later the same length would need
    // source frames 90 to 109, and the source stops at 99.
    const CCase kCases[] = {
        {0, 50, 2, 20.0f},     // the whole first region
        {5, 10, 2, 30.0f},
        {40, 20, 2, kNone},    // across two regions
        {60, 10, 1, 10.0f},    // within the mono region
        {60, 10, 2, kNone},    // mono frames asked as stereo
        {100, 20, 2, 160.0f},  // the last region's frames the source holds
        {110, 20, 2, kNone},   // past the source's end
    };
    CAudSourceCache sources;
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nFrom);
        const float* pFrames = AudEventFramesInPlace(*pEvent, c.nFrom, c.nFrames, c.nChannels, sources);
        if (c.fFirst == kNone) {
            EXPECT_EQ(nullptr, pFrames);
            continue;
        }
        ASSERT_NE(nullptr, pFrames);
        EXPECT_EQ(c.fFirst, pFrames[0]);
    }
    // Comes after the last returned pointer has been read, since those pointers lead into the
    // sources' own storage.
    sources.EndBlock();
}
