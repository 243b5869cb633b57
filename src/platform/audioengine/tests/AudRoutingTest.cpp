// Main buses play on their hardware destinations, heard at the outputs of a four-output null
// device that the test runs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

constexpr int kRoutingRate = 8000;
constexpr int kOutputs = 4;

// Gives each test a fresh document with one stereo track on bus 0 and an unpaced null device whose
// output lands in m_output. The two channels differ, so swapped, folded and missing channels can
// be told apart.
class AudRouting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback assigns instead of appending, so m_output holds just the last buffer
        // played. It also captures the fixture, so the device must not outlive it.
        auto pDevice = std::make_unique<CAudNullDevice>(
            false, [this](const float* pOut, int nFrames) { m_output.assign(pOut, pOut + kOutputs * nFrames); },
            kOutputs);
        // Taken before the move: the streamer owns the device from then on, and this pointer is
        // good until TearDown removes it.
        m_pDevice = pDevice.get();
        CAudStreamer::Get().SetDevice(std::move(pDevice));
        m_pDoc = MakeDocument(kRoutingRate);
        CAudTransport::SetPlayDocument(m_pDoc.get(), TRUE);
        // A stereo track, 0.5 left and 0.25 right, on bus 0.
        auto pSource = std::make_shared<CAudSource>();
        pSource->nChannels = 2;
        pSource->nSampleRate = kRoutingRate;
        for (int k = 0; k < kRoutingRate; ++k)
            pSource->samples.insert(pSource->samples.end(), {0.5f, 0.25f});
        m_pEvent.reset(CAudEvent::Create());
        m_pEvent->AddRegion({CAudSourceStore::Add(pSource), 0, kRoutingRate, 2});
        CAudTrack* pTrack = m_pDoc->GetTrack(1, TRUE);
        pTrack->SetOutputChannel(0);
        pTrack->Add(0, m_pEvent.get(), nullptr, nullptr, 0);
    }

    void TearDown() override
    {
        // Playback stops first, then the document is detached and the device dropped, so nothing
        // still plays when the members are destroyed.
        CAudTransport::Stop(FALSE);
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudStreamer::Get().SetDevice(nullptr);
    }

    // The four outputs of the first frame the device plays.
    std::vector<float> PlayFirstFrame()
    {
        // Start mixes ahead of the device, so a test has to set the routing before it calls this
        // method.
        CAudTransport::PreRoll(0);
        CAudTransport::Start();
        // 160 frames are one 20 ms buffer at 8000 Hz, so the callback runs once and m_output
        // begins with the very first frame. A longer run would leave a later buffer there.
        m_pDevice->RunFrames(160);
        CAudTransport::Stop(FALSE);
        return {m_output.begin(), m_output.begin() + kOutputs};
    }

    std::unique_ptr<CAudDocument> m_pDoc;
    EventPtr m_pEvent;
    std::vector<float> m_output;
    CAudNullDevice* m_pDevice = nullptr;
};

} // namespace

TEST_F(AudRouting, EachBusPlaysOnItsHardwareDestination)
{
    using Setup = std::function<void(CAudDocument&)>;
    struct CCase { const char* szName; Setup setup; std::vector<float> outputs; };
    // Where two channels share one output they are averaged: (0.5 + 0.25) / 2 = 0.375. That
    // happens on destination 3, which has no output 4 beside it, and on a bus set to one channel.
    const CCase kCases[] = {
        {"stereo on the first pair", [](CAudDocument&) {}, {0.5f, 0.25f, 0.0f, 0.0f}},
        {"stereo on outputs 2 and 3", [](CAudDocument& d) { d.SetVirtualBusHardwareDest(0, 2); },
         {0.0f, 0.0f, 0.5f, 0.25f}},
        {"stereo on the last output alone, folded",
         [](CAudDocument& d) { d.SetVirtualBusHardwareDest(0, 3); }, {0.0f, 0.0f, 0.0f, 0.375f}},
        {"a mono bus on one output",
         [](CAudDocument& d) {
             d.SetVirtualBusHardwareDest(0, 1);
             d.SetVirtualBusInterleave(0, 1);
         },
         {0.0f, 0.375f, 0.0f, 0.0f}},
        {"-1 plays nowhere", [](CAudDocument& d) { d.SetVirtualBusHardwareDest(0, -1); },
         {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The cases share the fixture's document, so each starts again from the first pair in
        // stereo; otherwise a mono bus or a destination of -1 would carry over.
        m_pDoc->SetVirtualBusHardwareDest(0, 0);
        m_pDoc->SetVirtualBusInterleave(0, 2);
        c.setup(*m_pDoc);
        // Exact comparison works because 0.5, 0.25 and 0.375 have exact binary float values.
        EXPECT_EQ(c.outputs, PlayFirstFrame());
    }
}

TEST_F(AudRouting, ADestinationTheDeviceLacksIsRefused)
{
    ASSERT_EQ(kOutputs, CAudChannels::GetOutputCount());
    ASSERT_TRUE(m_pDoc->SetVirtualBusHardwareDest(0, 2));
    // With four outputs the destinations are 0 to 3, plus -1 for none, so 4 and -2 are the nearest
    // values outside. Both refusals leave destination 2 in force.
    EXPECT_FALSE(m_pDoc->SetVirtualBusHardwareDest(0, kOutputs));
    EXPECT_FALSE(m_pDoc->SetVirtualBusHardwareDest(0, -2));
    EXPECT_EQ(2, m_pDoc->GetVirtualBusHardwareDest(0));
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.5f, 0.25f}), PlayFirstFrame());
}

TEST_F(AudRouting, AStoredDestinationFoldsOntoTheOutputsWhenAskedAndPlaysThere)
{
    struct Case
    {
        int nStored;
        int nDest;      // on the four outputs; the old destination 2 stays for a value below -1
    };
    // Values past the outputs wrap by their count: 4 becomes 0 and 6 becomes 2.
    const Case cases[] = {{0, 0}, {3, 3}, {4, 0}, {6, 2}, {-1, -1}, {-6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nStored);
        // Gives -6 a known destination to keep; without it the -1 of the case before would still
        // stand.
        ASSERT_TRUE(m_pDoc->SetVirtualBusHardwareDest(0, 2));
        ASSERT_TRUE(m_pDoc->SetVirtualBusStoredDest(0, c.nStored));
        EXPECT_EQ(c.nStored, m_pDoc->GetVirtualBusStoredDest(0)) << "a file gets it back as it came";
        EXPECT_EQ(c.nDest, m_pDoc->GetVirtualBusHardwareDest(0));
        // Stored again because asking for the hardware destination has already folded it; this
        // time the playback has to do so.
        ASSERT_TRUE(m_pDoc->SetVirtualBusStoredDest(0, c.nStored));
        // In mono the bus sounds on one output, so a single 0.375 marks the destination, the last
        // output included.
        m_pDoc->SetVirtualBusInterleave(0, 1);
        std::vector<float> expected(kOutputs, 0.0f);
        if (c.nDest >= 0)
            expected[static_cast<size_t>(c.nDest)] = 0.375f;
        EXPECT_EQ(expected, PlayFirstFrame());
        EXPECT_EQ(c.nDest, m_pDoc->GetVirtualBusStoredDest(0)) << "playing folded it";
    }
    // Buses count from 0, so the count itself is the first index without a bus.
    EXPECT_FALSE(m_pDoc->SetVirtualBusStoredDest(m_pDoc->GetVirtualBusCount(), 0));
}
