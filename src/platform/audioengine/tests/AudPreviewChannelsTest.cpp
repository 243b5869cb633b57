#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudMixer.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

// An event of nFrames mono frames of a constant value.
CAudEvent* ConstantEvent(int nFrames, float fValue)
{
    auto pSource = std::make_shared<CAudSource>();
    pSource->nSampleRate = 48000;
    pSource->samples.assign(static_cast<size_t>(nFrames), fValue);
    CAudEvent* pEvent = CAudEvent::Create();
    pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, nFrames, 1});
    return pEvent;
}

std::vector<float> Mix(CAudDocument& doc, int nFrames)
{
    std::vector<float> out(2 * static_cast<size_t>(nFrames), -9.0f);
    CAudMixer(doc).Mix(0, nFrames, out.data());
    return out;
}

IAudFilterGraph* GraphOf(CAudDocument& doc)
{
    IAudFilterGraph* pGraph = nullptr;
    doc.GetFilterGraph(&pGraph);
    return pGraph;
}

} // namespace

// A running channel plays its events end to end and over again into its bus; held or stopped
// it is silent; the events it took go back to the engine when it closes.
TEST(AudPreviewChannels, RunningChannelsSoundInTheirBusOverAndOver)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument(48000);
    IAudFilterGraph* pGraph = GraphOf(*pDoc);
    ASSERT_NE(nullptr, pGraph);
    const int nLiveBefore = CAudEvent::GetLiveCount();
    int nChannel = 0;
    ASSERT_EQ(S_OK, pGraph->OpenPreviewChannel(0, &nChannel));
    EXPECT_LT(nChannel, 0);
    CAudEvent* events[] = {ConstantEvent(3, 0.5f), ConstantEvent(2, 0.25f)};
    ASSERT_EQ(S_OK, pGraph->SetPreviewEvents(nChannel, events, 2));
    EXPECT_EQ(S_OK, pGraph->IsPreviewIdle(nChannel));
    for (float f : Mix(*pDoc, 4))
        EXPECT_EQ(0.0f, f);

    ASSERT_EQ(S_OK, pGraph->StartPreview(nChannel));
    EXPECT_EQ(S_FALSE, pGraph->IsPreviewIdle(nChannel));
    std::vector<float> left;
    for (int nBlock = 0; nBlock < 3; ++nBlock) {
        const std::vector<float> out = Mix(*pDoc, 4);
        for (size_t i = 0; i < out.size(); i += 2)
            left.push_back(out[i]);
    }
    // 0.5 three times, 0.25 twice, again: the bus's centre pan keeps both sides alike.
    const float fHigh = left[0];
    const float fLow = left[3];
    EXPECT_GT(fHigh, fLow);
    EXPECT_GT(fLow, 0.0f);
    const std::vector<float> expected = {fHigh, fHigh, fHigh, fLow, fLow, fHigh, fHigh, fHigh, fLow, fLow, fHigh, fHigh};
    EXPECT_EQ(expected, left);

    ASSERT_EQ(S_OK, pGraph->HoldPreviewChannel(nChannel));
    for (float f : Mix(*pDoc, 4))
        EXPECT_EQ(0.0f, f);
    ASSERT_EQ(S_OK, pGraph->ReleasePreviewChannel(nChannel));
    ASSERT_EQ(S_OK, pGraph->StopPreview(nChannel));
    for (float f : Mix(*pDoc, 4))
        EXPECT_EQ(0.0f, f);

    ASSERT_EQ(S_OK, pGraph->ClosePreviewChannel(nChannel));
    EXPECT_EQ(nLiveBefore, CAudEvent::GetLiveCount());
    EXPECT_EQ(E_INVALIDARG, pGraph->StartPreview(nChannel));
    pGraph->Release();
}

TEST(AudPreviewChannels, OtherBusesAndUnknownChannelsAreLeftAlone)
{
    std::unique_ptr<CAudDocument> pDoc = MakeDocument(48000);
    IAudFilterGraph* pGraph = GraphOf(*pDoc);
    ASSERT_NE(nullptr, pGraph);
    int nChannel = 0;
    ASSERT_EQ(S_OK, pGraph->OpenPreviewChannel(5000, &nChannel));
    CAudEvent* events[] = {ConstantEvent(8, 0.5f)};
    ASSERT_EQ(S_OK, pGraph->SetPreviewEvents(nChannel, events, 1));
    ASSERT_EQ(S_OK, pGraph->StartPreview(nChannel));
    for (float f : Mix(*pDoc, 4))
        EXPECT_EQ(0.0f, f);
    EXPECT_EQ(E_INVALIDARG, pGraph->ClosePreviewChannel(nChannel - 1000));
    EXPECT_EQ(E_POINTER, pGraph->OpenPreviewChannel(0, nullptr));
    // Events handed to a channel that is not there still go back to the engine.
    const int nLive = CAudEvent::GetLiveCount();
    CAudEvent* stray[] = {ConstantEvent(2, 0.1f)};
    EXPECT_EQ(E_INVALIDARG, pGraph->SetPreviewEvents(nChannel - 1000, stray, 1));
    EXPECT_EQ(nLive, CAudEvent::GetLiveCount());
    pGraph->Release();
}

// Events with a loop length play every loop length: silent after events that end sooner, cut
// where they run past it; a clone keeps its source's loop length.
TEST(AudPreviewChannels, EventsWithALoopLengthRepeatEveryLoopLength)
{
    struct CCase
    {
        const char* pszName;
        LONGLONG nLoopLength;
        std::vector<bool> sounding;   // per frame of the first 12
    };
    const CCase kCases[] = {
        {"longer: silence after the events", 7, {1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1}},
        {"shorter: the second event cut", 4, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"none: end to end", 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        std::unique_ptr<CAudDocument> pDoc = MakeDocument(48000);
        IAudFilterGraph* pGraph = GraphOf(*pDoc);
        ASSERT_NE(nullptr, pGraph);
        int nChannel = 0;
        ASSERT_EQ(S_OK, pGraph->OpenPreviewChannel(0, &nChannel));
        CAudEvent* pFirst = ConstantEvent(3, 0.5f);
        pFirst->SetLoopLength(c.nLoopLength);
        CAudEvent* pSource = ConstantEvent(2, 0.25f);
        pSource->SetLoopLength(c.nLoopLength);
        CAudEvent* pSecond = CAudEvent::CreateClone(pSource);
        CAudEvent::Destroy(pSource);
        EXPECT_EQ(c.nLoopLength, pSecond->GetLoopLength());
        CAudEvent* events[] = {pFirst, pSecond};
        ASSERT_EQ(S_OK, pGraph->SetPreviewEvents(nChannel, events, 2));
        ASSERT_EQ(S_OK, pGraph->StartPreview(nChannel));
        const std::vector<float> out = Mix(*pDoc, 12);
        std::vector<bool> sounding;
        std::vector<float> left;
        for (size_t i = 0; i < out.size(); i += 2) {
            sounding.push_back(out[i] != 0.0f);
            left.push_back(out[i]);
        }
        EXPECT_EQ(c.sounding, sounding);
        if (c.nLoopLength == 4) {
            // Three frames of the first event, one of the second, again.
            EXPECT_EQ(left[0], left[4]);
            EXPECT_EQ(left[3], left[7]);
            EXPECT_GT(left[0], left[3]);
        }
        EXPECT_EQ(S_OK, pGraph->ClosePreviewChannel(nChannel));
        pGraph->Release();
    }
}
