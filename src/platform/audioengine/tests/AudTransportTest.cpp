/*
 * Drives the static CAudTransport through its settings, a start and stop, and recording, with a
 * null device in place of a sound card. The transport, the streamer and the settings are
 * process-wide, so the tests that play put in their own device and document before they start. In
 * the recording tests an armed track with an input turns what the device delivers into an event,
 * which CAudChannels hands over after the stop.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFileImport.h"
#include "platform/audioengine/AudSettings.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/base/Profile.h"
#include "platform/audioengine/tests/AudTestObjects.h"

namespace {

// The reference got from the factory is given back here, so the document is the only thing the
// caller has to free.
std::unique_ptr<CAudDocument> MakeDocumentToPlay()
{
    IAudFilterGraph* pGraph = nullptr;
    CAudFilterGraphFactory::Create(&pGraph);
    std::unique_ptr<CAudDocument> pDoc(CAudDocument::Create(pGraph, nullptr, -1, -1));
    pGraph->Release();
    return pDoc;
}

// Writes starts and stops into one string, so a single comparison checks their number, their order
// and the start sample. Time notices are dropped, as their number would make the string
// unpredictable.
struct CRecordingAdvise : CAudTimeAdvise
{
    void OnStart(LONGLONG nSampleTime) override { strLog += "start " + std::to_string(nSampleTime) + ";"; }
    void OnNewTime(LONGLONG, LONGLONG) override {}
    void OnStop() override { strLog += "stop;"; }
    std::string strLog;
};

} // namespace

TEST(AudTransport, KeepsLoopAndSmpteSettings)
{
    CAudTransport::EnableLoopPlay(4410, 88200);
    EXPECT_TRUE(CAudTransport::m_bLoopEnabled);
    EXPECT_EQ(4410, CAudTransport::m_lLoopFrom);
    EXPECT_EQ(88200, CAudTransport::m_lLoopThru);
    CAudTransport::DisableLoopPlay();
    EXPECT_FALSE(CAudTransport::m_bLoopEnabled);

    CAudTransport::SetSmpteFormat(2);
    CAudTransport::SetSmpteOffset(1, 2, 3, 4, 0);
    EXPECT_EQ(2, CAudTransport::GetSmpteFormat());
    // The last field starts at -1 because 0 is expected: a getter that left it untouched would
    // fail the check.
    int h = 0, m = 0, s = 0, f = 0, sf = -1;
    CAudTransport::GetSmpteOffset(h, m, s, f, sf);
    EXPECT_EQ(1, h);
    EXPECT_EQ(2, m);
    EXPECT_EQ(3, s);
    EXPECT_EQ(4, f);
    EXPECT_EQ(0, sf);
}

TEST(AudTransport, PlaysItsDocumentAndTellsTheAdvise)
{
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    std::unique_ptr<CAudDocument> pDoc = MakeDocumentToPlay();
    CRecordingAdvise advise;
    CAudTransport::SetTimingCallbacks(&advise, 1, nullptr, 0, TRUE);
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
    EXPECT_EQ(pDoc.get(), CAudTransport::m_pPlayDoc);
    // Nothing was put into the document, so it has no length and nothing left to play.
    EXPECT_EQ(0, CAudTransport::GetAudioDuration());
    EXPECT_FALSE(CAudTransport::IsMoreAudioRemaining());

    // The pre-roll position is the sample the advise is told at the start, hence "start 300" in
    // the log.
    CAudTransport::PreRoll(300);
    CAudTransport::Start();
    // A second start, like the second stop below, must not reach the advise: the log holds one of
    // each.
    CAudTransport::Start();
    EXPECT_TRUE(CAudTransport::IsPlaying());
    EXPECT_TRUE(CAudTransport::PumpData());
    CAudTransport::Stop(FALSE);
    CAudTransport::Stop(FALSE);
    EXPECT_FALSE(CAudTransport::IsPlaying());
    EXPECT_EQ("start 300;stop;", advise.strLog);
    // The advise is a local object and the transport outlives it, so the pointer is taken back
    // before the test returns.
    CAudTransport::SetTimingCallbacks(nullptr, 0, nullptr, 0, TRUE);
}

// Recording needs an armed track with an input in the play document; a record begun before
// the start takes effect with it, and stopping the transport ends it.
TEST(AudTransport, RecordsOnlyWithAnArmedInput)
{
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    std::unique_ptr<CAudDocument> pDoc = MakeDocumentToPlay();
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
    CAudTrack* pTrack = pDoc->GetTrack(1, TRUE);
    pTrack->SetArm(TRUE);
    EXPECT_FALSE(CAudTransport::IsRecordEnabled());
    EXPECT_FALSE(CAudTransport::StartRecord());
    // Input 0 is a real channel, so a track with no input has to differ from one set to 0.
    pTrack->SetInputChannel(0);
    EXPECT_TRUE(CAudTransport::IsRecordEnabled());

    CAudTransport::BeginStartRecord();
    EXPECT_FALSE(CAudTransport::IsRecording());
    CAudTransport::Start();
    EXPECT_TRUE(CAudTransport::IsRecording());
    // Ends the record while the transport plays on; the second call answers FALSE because nothing
    // is being recorded any more.
    EXPECT_TRUE(CAudTransport::StopRecord());
    EXPECT_FALSE(CAudTransport::StopRecord());
    // With the transport running, the record starts at once, without BeginStartRecord.
    EXPECT_TRUE(CAudTransport::StartRecord());
    CAudTransport::Stop(FALSE);
    EXPECT_FALSE(CAudTransport::IsRecording());
}

// A recorded take carries the file bit depth of the audio options, which its file is written at.
TEST(AudTransport, RecordedTakesCarryTheFileBitDepth)
{
    for (const char* pszBits : {"16", "24"}) {
        SCOPED_TRACE(pszBits);
        // The depth is written and reloaded before the device, the document and the take are made.
        ASSERT_TRUE(WritePrivateProfileString("Aud", "FileBitDepth", pszBits, "AUD.INI"));
        AudReloadSettings();
        auto pOwned = std::make_unique<CAudNullDevice>(false);
        // The streamer takes ownership; this plain pointer is good only until SetDevice(nullptr)
        // at the end of the round.
        CAudNullDevice* pDevice = pOwned.get();
        CAudStreamer::Get().SetDevice(std::move(pOwned));
        std::unique_ptr<CAudDocument> pDoc = MakeDocumentToPlay();
        CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
        CAudTrack* pTrack = pDoc->GetTrack(1, TRUE);
        pTrack->SetArm(TRUE);
        pTrack->SetInputChannel(0);
        CAudTransport::BeginStartRecord();
        CAudTransport::Start();
        // The frames are run by hand and pumped before the stop, so the take has audio in it when
        // the recording ends.
        pDevice->RunFrames(4410);
        CAudTransport::PumpData();
        CAudTransport::Stop(FALSE);
        CAudTrack taken;
        ASSERT_EQ(1, CAudChannels::GetRecordEvents(0, &taken));
        const EventPtr pTake(taken.GetEvent(0));
        const std::shared_ptr<const CAudSource> pSource = CAudSourceStore::Find(pTake->GetRegion(0).nSourceId);
        ASSERT_TRUE(pSource);
        EXPECT_EQ(std::atoi(pszBits), pSource->nFileBits);
        // The document goes at the end of each round, so the transport lets go of it first.
        CAudTransport::SetPlayDocument(nullptr, FALSE);
        CAudStreamer::Get().SetDevice(nullptr);
    }
    // A null key removes the whole section, and the reload makes the engine forget the depth, so
    // later tests don't inherit it.
    WritePrivateProfileString("Aud", nullptr, nullptr, "AUD.INI");
    AudReloadSettings();
}
