#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sndfile.h>

#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/base/CMemFile.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

// One source of 1000 samples, or two regions of 600 and 400 from different sources.
EventPtr MakeEventOf(std::vector<CAudRegion> regions)
{
    EventPtr pEvent(CAudEvent::Create());
    for (const CAudRegion& region : regions)
        pEvent->AddRegion(region);
    return pEvent;
}

const CAudRegion kWhole{7, 0, 1000, 1};

} // namespace

TEST(AudEvent, DeleteCutsRegionsOrRefusesWithoutChange)
{
    struct CCase { const char* szName; LONGLONG nFrom; LONGLONG nCount; BOOL bResult;
                   LONGLONG nDuration; int nRegions; };
    const CCase kCases[] = {
        {"the middle leaves a head and a tail", 200, 300, TRUE, 700, 2},
        {"the start keeps the tail", 0, 250, TRUE, 750, 1},
        {"a count past the end stops there", 600, 5000, TRUE, 600, 1},
        {"from the end removes nothing", 1000, 10, TRUE, 1000, 1},
        {"everything leaves no region", 0, 1000, TRUE, 0, 0},
        {"a start past the end is refused", 1001, 1, FALSE, 1000, 1},
        {"a negative start is refused", -1, 10, FALSE, 1000, 1},
        {"a negative count is refused", 10, -1, FALSE, 1000, 1},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EventPtr pEvent = MakeEventOf({kWhole});
        EXPECT_EQ(c.bResult, pEvent->Delete(c.nFrom, c.nCount));
        EXPECT_EQ(c.nDuration, pEvent->GetDuration());
        EXPECT_EQ(c.nRegions, pEvent->GetRegionCount());
    }
}

// A tail keeps showing the source from the cut on, across a region boundary too.
TEST(AudEvent, DeleteAcrossRegionsKeepsSourcePositions)
{
    EventPtr pEvent = MakeEventOf({{1, 100, 600, 1}, {2, 0, 400, 2}});
    ASSERT_TRUE(pEvent->Delete(500, 200));
    ASSERT_EQ(2, pEvent->GetRegionCount());
    EXPECT_EQ(1, pEvent->GetRegion(0).nSourceId);
    EXPECT_EQ(500, pEvent->GetRegion(0).nLength);
    EXPECT_EQ(2, pEvent->GetRegion(1).nSourceId);
    EXPECT_EQ(100, pEvent->GetRegion(1).nSourceStart);
    EXPECT_EQ(300, pEvent->GetRegion(1).nLength);
    EXPECT_EQ(2, pEvent->GetInterleave());
}

// Slicing a loop cuts a clone into head and tail; merging them back gives one whole region.
TEST(AudEvent, SplitThenMergeRestoresTheWholeRegion)
{
    EventPtr pHead = MakeEventOf({kWhole});
    EventPtr pTail(CAudEvent::CreateClone(pHead.get()));
    ASSERT_TRUE(pHead->Delete(400, 1000));
    ASSERT_TRUE(pTail->Delete(0, 400));
    EXPECT_EQ(400, pHead->GetDuration());
    EXPECT_EQ(600, pTail->GetDuration());

    ASSERT_TRUE(pHead->MergeAdjacentRegions(pTail.get()));
    ASSERT_EQ(1, pHead->GetRegionCount());
    EXPECT_EQ(0, pHead->GetRegion(0).nSourceStart);
    EXPECT_EQ(1000, pHead->GetRegion(0).nLength);
    EXPECT_EQ(600, pTail->GetDuration());
}

TEST(AudEvent, MergeKeepsRegionsThatDoNotContinueEachOther)
{
    EventPtr pEvent = MakeEventOf({{1, 0, 100, 1}});
    EventPtr pOther = MakeEventOf({{1, 200, 100, 1}, {2, 100, 50, 1}});
    ASSERT_TRUE(pEvent->MergeAdjacentRegions(pOther.get()));
    EXPECT_EQ(3, pEvent->GetRegionCount());
    EXPECT_EQ(250, pEvent->GetDuration());
    EXPECT_FALSE(pEvent->MergeAdjacentRegions(nullptr));
}

TEST(AudEvent, CloneIsIndependentOfItsSource)
{
    EventPtr pEvent = MakeEventOf({kWhole});
    pEvent->SetAnchorPoint(12);
    pEvent->SetStretchable(TRUE);
    EventPtr pClone(CAudEvent::CreateClone(pEvent.get()));
    ASSERT_TRUE(pClone);
    pEvent->DeleteAll();
    pEvent->SetAnchorPoint(0);
    EXPECT_EQ(1000, pClone->GetDuration());
    EXPECT_EQ(12, pClone->GetAnchorPoint());
    EXPECT_TRUE(pClone->GetStretchable());
    EventPtr pEmpty(CAudEvent::CreateClone(nullptr));
    ASSERT_TRUE(pEmpty);
    EXPECT_EQ(0, pEmpty->GetDuration());
}

TEST(AudEvent, LoopRemixPropsRoundTripAndAShortReadChangesNothing)
{
    EventPtr pEvent = MakeEventOf({kWhole});
    pEvent->SetStretchable(TRUE);
    pEvent->SetTransposable(TRUE);
    pEvent->SetBeats(8);
    pEvent->SetRefPitch(9);
    pEvent->SetOrigBPM(128.5);
    pEvent->SetFinePitch(1.0594630943592953);
    pEvent->SetUTicksPerSample(11.3);
    pEvent->SetRelStartUTicks(123456789012LL);
    CMemFile file;
    ASSERT_TRUE(pEvent->SaveLoopRemixProps(file));

    file.SeekToBegin();
    EventPtr pLoaded(CAudEvent::Create());
    ASSERT_TRUE(pLoaded->LoadLoopRemixProps(file));
    EXPECT_TRUE(pLoaded->GetStretchable());
    EXPECT_TRUE(pLoaded->GetTransposable());
    EXPECT_EQ(8, pLoaded->GetBeats());
    EXPECT_EQ(9, pLoaded->GetRefPitch());
    EXPECT_EQ(128.5, pLoaded->GetOrigBPM());
    EXPECT_EQ(1.0594630943592953, pLoaded->GetFinePitch());
    EXPECT_EQ(11.3, pLoaded->GetUTicksPerSample());
    EXPECT_EQ(123456789012LL, pLoaded->GetRelStartUTicks());

    file.SetLength(file.GetLength() - 1);
    file.SeekToBegin();
    EventPtr pShort(CAudEvent::Create());
    EXPECT_FALSE(pShort->LoadLoopRemixProps(file));
    EXPECT_FALSE(pShort->GetStretchable());
    EXPECT_EQ(1.0, pShort->GetFinePitch());
}

// Inside a bracket loads wait for its end; an aborted bracket loads nothing; a destroyed
// event leaves the bracket safely.
TEST(AudEvent, DeferredLoadBracket)
{
    EventPtr pA = MakeEventOf({kWhole});
    EventPtr pB = MakeEventOf({kWhole});
    ASSERT_TRUE(CAudEvent::BeginDeferLoadToMem());
    EXPECT_FALSE(CAudEvent::BeginDeferLoadToMem());
    ASSERT_TRUE(pA->LoadToMem());
    {
        EventPtr pGone = MakeEventOf({kWhole});
        pGone->LoadToMem();
    }
    EXPECT_FALSE(pA->IsLoadedToMem());
    ASSERT_TRUE(CAudEvent::EndDeferLoadToMem());
    EXPECT_TRUE(pA->IsLoadedToMem());
    EXPECT_FALSE(CAudEvent::EndDeferLoadToMem());

    ASSERT_TRUE(CAudEvent::BeginDeferLoadToMem());
    pB->LoadToMem();
    CAudEvent::AbortDeferLoadToMem();
    EXPECT_FALSE(pB->IsLoadedToMem());
    pB->LoadToMem();
    EXPECT_TRUE(pB->IsLoadedToMem());
}

// A wave file written from an event reads back as one region of a new source, as long and as
// wide as the event.
TEST(AudEvent, ExportedWaveImportsAsOneRegionOfANewSource)
{
    const std::string strPath = std::string(std::getenv("TONVALE_CONFIG_DIR")) + "/pieces.wav";
    EventPtr pPieces = MakeEventOf({{1, 100, 600, 1}, {2, 0, 5000, 2}});
    ASSERT_TRUE(pPieces->ExportRiffWave(strPath.c_str(), 2, 48000));

    EventPtr pFirst = MakeEventOf({});
    EventPtr pSecond = MakeEventOf({kWhole});
    ASSERT_TRUE(pFirst->ImportRiffWave(strPath.c_str()));
    ASSERT_TRUE(pSecond->ImportRiffWave(strPath.c_str()));
    ASSERT_EQ(1, pFirst->GetRegionCount());
    const CAudRegion& region = pFirst->GetRegion(0);
    EXPECT_GE(region.nSourceId, CAudRegion::kFirstFileSource);
    EXPECT_EQ(0, region.nSourceStart);
    EXPECT_EQ(5600, region.nLength);
    EXPECT_EQ(2, region.nInterleave);
    // Imported after what the event held, and each import a source of its own.
    ASSERT_EQ(2, pSecond->GetRegionCount());
    EXPECT_EQ(6600, pSecond->GetDuration());
    EXPECT_NE(region.nSourceId, pSecond->GetRegion(1).nSourceId);
}

TEST(AudEvent, BadExportsLeaveNoFileAndBadImportsChangeNothing)
{
    const std::string strFolder = std::getenv("TONVALE_CONFIG_DIR");
    const std::string strPath = strFolder + "/bad.wav";
    EventPtr pEvent = MakeEventOf({kWhole});
    EXPECT_FALSE(pEvent->ExportRiffWave(strPath.c_str(), 3, 44100));
    EXPECT_FALSE(pEvent->ExportRiffWave(strPath.c_str(), 1, 0));
    EXPECT_FALSE(pEvent->ExportRiffWave((strFolder + "/missing/x.wav").c_str(), 1, 44100));
    EXPECT_FALSE(std::filesystem::exists(strPath));

    EXPECT_FALSE(pEvent->ImportRiffWave(strPath.c_str()));
    std::ofstream(strPath) << "not a wave file";
    EXPECT_FALSE(pEvent->ImportRiffWave(strPath.c_str()));
    EXPECT_EQ(1, pEvent->GetRegionCount());
    EXPECT_EQ(1000, pEvent->GetDuration());
}

// Transients belong to sources: an event shows those inside its regions' windows, at its own
// positions, so a cut event keeps the transients of the audio it still holds.
TEST(AudEvent, TransientsFollowTheRegionsOfTheirSource)
{
    CAudEvent::SetSourceTransients(7, {900, 100, 500}, {30.0f, 10.0f, 20.0f});
    EventPtr pEvent = MakeEventOf({{7, 200, 800, 1}, {8, 0, 50, 1}, {7, 0, 150, 1}});
    std::vector<LONGLONG> positions{1};
    std::vector<float> strengths{1.0f};

    ASSERT_TRUE(pEvent->BuildTransientList(positions, strengths));
    EXPECT_EQ((std::vector<LONGLONG>{300, 700, 950}), positions);
    EXPECT_EQ((std::vector<float>{20.0f, 30.0f, 10.0f}), strengths);

    ASSERT_TRUE(pEvent->Delete(0, 400));
    ASSERT_TRUE(pEvent->BuildTransientList(positions, strengths));
    EXPECT_EQ((std::vector<LONGLONG>{300, 550}), positions);

    CAudEvent::SetSourceTransients(7, {}, {});
    ASSERT_TRUE(pEvent->BuildTransientList(positions, strengths));
    EXPECT_TRUE(positions.empty());
    EXPECT_TRUE(strengths.empty());
}

// Export writes the samples the regions show, in order, as 16-bit values.
TEST(AudEvent, ExportWritesTheSamplesOfItsRegions)
{
    const std::string strFolder = std::getenv("TONVALE_CONFIG_DIR");
    const std::string strIn = strFolder + "/steps.wav";
    {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* pFile = sf_open(strIn.c_str(), SFM_WRITE, &info);
        ASSERT_NE(nullptr, pFile);
        const float steps[] = {0.0f, 0.25f, 0.5f, -0.5f};
        sf_writef_float(pFile, steps, 4);
        sf_close(pFile);
    }
    EventPtr pSteps = MakeEventOf({});
    ASSERT_TRUE(pSteps->ImportRiffWave(strIn.c_str()));
    CAudRegion tail = pSteps->GetRegion(0);
    tail.nSourceStart = 2;
    tail.nLength = 2;
    pSteps->AddRegion(tail);
    pSteps->AddRegion({1, 0, 1, 1});                // a source without samples
    const std::string strOut = strFolder + "/steps-out.wav";
    ASSERT_TRUE(pSteps->ExportRiffWave(strOut.c_str(), 1, 44100));

    SF_INFO info{};
    SNDFILE* pFile = sf_open(strOut.c_str(), SFM_READ, &info);
    ASSERT_NE(nullptr, pFile);
    std::vector<short> samples(8);
    EXPECT_EQ(7, sf_readf_short(pFile, samples.data(), 8));
    sf_close(pFile);
    samples.resize(7);
    EXPECT_EQ((std::vector<short>{0, 8192, 16384, -16384, 16384, -16384, 0}), samples);
}

// A source lives while some region of a live event shows it: a clone keeps it, cutting the
// only region that shows it away or ending the last event frees its samples.
TEST(AudEvent, SourcesEndWithTheLastRegionThatShowsThem)
{
    auto MakeSource = [] {
        auto pSource = std::make_shared<CAudSource>();
        pSource->nSampleRate = 8000;
        pSource->samples.assign(100, 0.25f);
        return CAudSourceStore::Add(pSource);
    };
    const int nFirst = MakeSource();
    const int nSecond = MakeSource();
    ASSERT_NE(nullptr, CAudSourceStore::Find(nFirst));     // the store keeps it until taken up

    EventPtr pEvent = MakeEventOf({{nFirst, 0, 100, 1}, {nSecond, 0, 100, 1}});
    EventPtr pClone(CAudEvent::CreateClone(pEvent.get()));
    ASSERT_TRUE(pEvent->Delete(100, 100));                  // the second source's region
    EXPECT_NE(nullptr, CAudSourceStore::Find(nSecond));     // the clone still shows it
    pClone.reset();
    EXPECT_EQ(nullptr, CAudSourceStore::Find(nSecond));
    EXPECT_NE(nullptr, CAudSourceStore::Find(nFirst));
    pEvent->DeleteAll();
    EXPECT_EQ(nullptr, CAudSourceStore::Find(nFirst));
}

namespace {

// A stored source of the given interleaved samples; the caller's event holds it.
int AddRawReadSource(int nChannels, std::vector<float> samples)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nChannels = nChannels;
    pSource->nSampleRate = 44100;
    pSource->samples = std::move(samples);
    return CAudSourceStore::Add(pSource);
}

} // namespace

// Raw reads give the frames as the regions show them, in the event's channels, at both full
// scales; what lies outside the event reads as silence.
TEST(AudEvent, RawReadsGiveRegionFramesAtBothScales)
{
    const int nMono = AddRawReadSource(1, {0.5f, -0.25f, 1.0f, -1.0f});
    const int nStereo = AddRawReadSource(2, {0.125f, -0.5f, 0.75f, 0.0f});
    // Frames 0-1 the mono source's middle (both sides), frames 2-3 the stereo source.
    EventPtr pEvent = MakeEventOf({{nMono, 1, 2, 1}, {nStereo, 0, 2, 2}});
    ASSERT_EQ(2, pEvent->GetInterleave());

    struct CCase { const char* szName; LONGLONG nFrom; LONGLONG nTo; std::vector<double> frames; };
    const CCase kCases[] = {
        {"the whole event", 0, 4, {-0.25, -0.25, 1.0, 1.0, 0.125, -0.5, 0.75, 0.0}},
        {"across the region boundary", 1, 3, {1.0, 1.0, 0.125, -0.5}},
        {"past the end is padded", 3, 6, {0.75, 0.0, 0.0, 0.0, 0.0, 0.0}},
        {"before the start is padded", -2, 1, {0.0, 0.0, 0.0, 0.0, -0.25, -0.25}},
        {"an empty range", 2, 2, {}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        std::vector<LONG> longs(c.frames.size() + 1, 77);
        std::vector<SHORT> shorts(c.frames.size() + 1, 77);
        ASSERT_TRUE(pEvent->GetWaveDataLong(c.nFrom, c.nTo, longs.data()));
        ASSERT_TRUE(pEvent->GetWaveDataShort(c.nFrom, c.nTo, shorts.data()));
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            // Full scale itself does not fit: +1.0 clips to the largest value.
            EXPECT_EQ(static_cast<LONG>(std::min(c.frames[i] * 2147483648.0, 2147483647.0)), longs[i]) << i;
            EXPECT_EQ(static_cast<SHORT>(std::min(c.frames[i] * 32768.0, 32767.0)), shorts[i]) << i;
        }
        EXPECT_EQ(77, longs.back()) << "no value past the range";
        EXPECT_EQ(77, shorts.back()) << "no value past the range";
    }
}

TEST(AudEvent, RawReadsRefuseBadArgumentsWithoutWriting)
{
    EventPtr pEvent = MakeEventOf({{AddRawReadSource(1, {0.5f, 0.5f}), 0, 2, 1}});
    LONG nLong = 77;
    SHORT nShort = 77;
    EXPECT_FALSE(pEvent->GetWaveDataLong(1, 0, &nLong));
    EXPECT_FALSE(pEvent->GetWaveDataShort(1, 0, &nShort));
    EXPECT_FALSE(pEvent->GetWaveDataLong(0, 1, nullptr));
    EXPECT_FALSE(pEvent->GetWaveDataShort(0, 1, nullptr));
    EXPECT_EQ(77, nLong);
    EXPECT_EQ(77, nShort);
}
