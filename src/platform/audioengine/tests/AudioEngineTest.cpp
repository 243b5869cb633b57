/*
 * Checks the engine's outer functions: opening and closing, the last error and its texts, the
 * configuration, the channels, the archive record of an event and the choice of back-end. The last
 * error, the device and the play document are process-wide. Tests that look for an error therefore
 * set or clear it first, and those that put in a null device drop it at their end with
 * SetDevice(nullptr). The streamer makes a device when it is next asked about one, which the
 * back-end test relies on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/audioengine/AudArchive.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudFilterGraph.h"
#include "platform/audioengine/AudStreamer.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/audioengine/AudTransport.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/CMemFile.h"
#include "platform/audioengine/tests/AudTestObjects.h"

// Opening clears an old failure; closing stops the transport and lets go of the play document,
// and the engine opens again afterwards.
TEST(AudioEngine, OpenAndCloseSequence)
{
    EXPECT_FALSE(AudInitializeKS());
    // An error is planted first, so that AUD_ERR_NONE after the opening shows it was cleared and
    // not merely absent.
    AudSetLastError(AUD_ERR_WRITE, AUD_ERR_DETAIL_DISK_FULL, E_FAIL, "Диск заполнен");
    ASSERT_EQ(AUD_OPEN_OK, AudOpen(2000, 0, 0x7FFFFFFF, 2, 1));
    EXPECT_EQ(AUD_ERR_NONE, AudGetLastError());
    EXPECT_EQ(nullptr, AudGetCoreAdvise());

    IAudFilterGraph* pGraph = nullptr;
    ASSERT_EQ(S_OK, CAudFilterGraphFactory::Create(&pGraph));
    std::unique_ptr<CAudDocument> pDoc(CAudDocument::Create(pGraph, nullptr, -1, -1));
    pGraph->Release();
    CAudTransport::SetPlayDocument(pDoc.get(), TRUE);
    // The transport is left playing on purpose, so that AudClose has something to stop.
    CAudTransport::Start();
    AudClose();
    EXPECT_FALSE(CAudTransport::IsPlaying());
    // The transport only borrowed the document: closing clears its pointer, and pDoc still frees
    // the object.
    EXPECT_EQ(nullptr, CAudTransport::m_pPlayDoc);
    // A close with nothing open must do no harm and must not hinder the next opening.
    AudClose();
    EXPECT_EQ(AUD_OPEN_OK, AudOpen(32, 0, 0x7FFFFFFF, 2, 1));
    AudClose();
}

TEST(AudioEngine, LastErrorKeepsStatusDetailResultAndText)
{
    AudSetLastError(AUD_ERR_WRITE, AUD_ERR_DETAIL_DISK_FULL, E_FAIL, "Диск заполнен");
    int nDetail = 0;
    HRESULT hr = S_OK;
    CString strText;
    EXPECT_EQ(AUD_ERR_WRITE, AudGetLastError(&nDetail, &hr, &strText));
    EXPECT_EQ(AUD_ERR_DETAIL_DISK_FULL, nDetail);
    EXPECT_EQ(E_FAIL, hr);
    EXPECT_EQ(CString("Диск заполнен"), strText);
    AudClearLastError();
    // The three variables still hold the values of the first call, so 0 and an empty text show
    // that they are written even when there is no error.
    EXPECT_EQ(AUD_ERR_NONE, AudGetLastError(&nDetail, &hr, &strText));
    EXPECT_EQ(0, nDetail);
    EXPECT_TRUE(strText.IsEmpty());
}

TEST(AudioEngine, ErrorTextsOfResultCodesStayWithinTheirLength)
{
    EXPECT_EQ(CString("Фильтр не принимает этот формат звука."), AudGetDXErrorText(AUD_E_FORMAT_NOT_ACCEPTED));
    // A code without a text of its own is shown as its number in hexadecimal; E_FAIL is
    // 0x80004005.
    EXPECT_EQ(CString("Ошибка 0x80004005"), AudGetDXErrorText(E_FAIL));
    // Cut by characters, not bytes: six Cyrillic letters are twelve bytes.
    EXPECT_EQ(CString("Ошибка"), AudGetDXErrorText(E_FAIL, 6));
    // A length of zero gives an empty text, whatever the code.
    EXPECT_EQ(CString(), AudGetDXErrorText(AUD_E_NO_ACCEPTABLE_FORMAT, 0));
}

TEST(AudioEngine, ConfigurationAndChannelsOfTheNullDevice)
{
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    IAudConfig* pConfig = nullptr;
    ASSERT_EQ(S_OK, AudGetAudioConfig(&pConfig));
    EXPECT_LE(pConfig->GetVirtualBusCount(), pConfig->GetMaxVirtualBusCount());
    EXPECT_LE(pConfig->GetAuxBusCount(), pConfig->GetMaxAuxBusCount());
    EXPECT_EQ(pConfig->GetAuxBusCount(), CAudChannels::GetAuxBusCount());
    // Kept past the release of pConfig: buses count from 0, so this number is the first one that
    // is out of range below.
    const int nBuses = pConfig->GetVirtualBusCount();
    EXPECT_EQ(2, pConfig->GetHardwareOutputCount());
    int nBuffers = 0;
    int nMsec = 0;
    EXPECT_EQ(S_OK, pConfig->GetBufferFigures(&nBuffers, &nMsec));
    EXPECT_EQ(2, nBuffers);
    EXPECT_EQ(20, nMsec);
    // AudGetAudioConfig hands out a reference, which the caller gives back.
    pConfig->Release();
    EXPECT_TRUE(AudIsHardwareInstalled());

    EXPECT_EQ(2, CAudChannels::GetInputCount());
    EXPECT_EQ(2, CAudChannels::GetOutputCount());
    struct CNameCase { int nChannel; const char* szInput; const char* szOutput; };
    // Channels count from 0 but their names from 1, so channel 0 is "Вход 1". With two channels, 2
    // and -1 lie just outside the range on either side and have empty names.
    const CNameCase kNames[] = {{0, "Вход 1", "Выход 1"}, {1, "Вход 2", "Выход 2"}, {2, "", ""}, {-1, "", ""}};
    for (const CNameCase& c : kNames) {
        SCOPED_TRACE(c.nChannel);
        EXPECT_EQ(CString(c.szInput), CAudChannels::GetInputDescription(c.nChannel));
        EXPECT_EQ(CString(c.szOutput), CAudChannels::GetOutputDescription(c.nChannel));
        // This runs for the channels out of range too, which also answer 1.
        EXPECT_EQ(1, CAudChannels::GetInputInterleave(c.nChannel)) << "each input is one mono channel";
    }
    EXPECT_TRUE(CAudChannels::OnController(0, 3, 7, 100));
    EXPECT_EQ(100, CAudChannels::GetControllerValue(0, 3, 7));
    // A bus out of range is refused, and asking for its value gives -1, which no controller can
    // hold.
    EXPECT_FALSE(CAudChannels::OnController(nBuses, 3, 7, 100));
    EXPECT_EQ(-1, CAudChannels::GetControllerValue(nBuses, 3, 7));
    CAudStreamer::Get().SetDevice(nullptr);
}

// What an input recorded is handed over once, at the samples it was recorded at.
TEST(AudioEngine, InputsHandOverTheirRecordedEventsOnce)
{
    CAudStreamer::Get().SetDevice(std::make_unique<CAudNullDevice>(false));
    // The later event is added first, so the order checked below can't come from the order of
    // adding.
    CAudEvent* pLate = CAudEvent::Create();
    CAudEvent* pEarly = CAudEvent::Create();
    ASSERT_TRUE(CAudChannels::AddRecordedEvent(1, 900, pLate));
    ASSERT_TRUE(CAudChannels::AddRecordedEvent(1, 300, pEarly));
    // The input count is one past the last input. This call and the one with a null event are
    // refused, and neither may leave an event behind.
    EXPECT_FALSE(CAudChannels::AddRecordedEvent(CAudChannels::GetInputCount(), 0, pEarly));
    EXPECT_FALSE(CAudChannels::AddRecordedEvent(0, 0, nullptr));

    CAudTrack track;
    // Input 0 is still empty, which shows that the refused null event was not stored.
    EXPECT_EQ(0, CAudChannels::GetRecordEvents(0, &track));
    // The events arrive sorted by sample: the one at 300 comes before the one at 900, though it
    // was added second.
    ASSERT_EQ(2, CAudChannels::GetRecordEvents(1, &track));
    ASSERT_EQ(2, track.GetEventCount());
    EXPECT_EQ(pEarly, track.GetEvent(0));
    EXPECT_EQ(300, track.GetEventSample(0));
    EXPECT_EQ(900, track.GetEventSample(1));
    // The first call emptied the input, so this one finds nothing; the track keeps what it was
    // given.
    EXPECT_EQ(0, CAudChannels::GetRecordEvents(1, &track));
    // The track is emptied before the events are destroyed, so it never holds pointers to freed
    // events. Neither the input nor the track frees them here, so the test does.
    track.RemoveAll();
    CAudEvent::Destroy(pLate);
    CAudEvent::Destroy(pEarly);
    CAudStreamer::Get().SetDevice(nullptr);
}

TEST(AudArchive, RecordRoundTripsAndAShortOneFailsWithAReadError)
{
    EventPtr pEvent(CAudEvent::Create());
    // A region gives its source, the start in it, its length and its interleave. The lengths 500
    // and 250 add up to the duration of 750 checked below, which the start offset of 17 doesn't
    // change.
    pEvent->AddRegion({3, 40, 500, 2});
    pEvent->AddRegion({4, 0, 250, 1});
    pEvent->SetStartOffset(17);
    pEvent->SetAnchorPoint(-5);
    pEvent->SetPatch(12);
    pEvent->SetBeats(4);
    CMemFile file;
    // The velocity is not part of the event: it is handed to Write beside it and comes back
    // through a separate argument of Read.
    ASSERT_TRUE(CAudArchive::Write(file, pEvent.get(), 200));
    // The refused write must add no bytes, or the cut below would fall behind the record and not
    // in it.
    EXPECT_FALSE(CAudArchive::Write(file, nullptr, 200));

    file.SeekToBegin();
    BYTE nVelocity = 0;
    EventPtr pRead(CAudArchive::Read(file, &nVelocity));
    ASSERT_TRUE(pRead);
    EXPECT_EQ(200, nVelocity);
    ASSERT_EQ(2, pRead->GetRegionCount());
    EXPECT_EQ(40, pRead->GetRegion(0).nSourceStart);
    EXPECT_EQ(2, pRead->GetRegion(0).nInterleave);
    EXPECT_EQ(750, pRead->GetDuration());
    EXPECT_EQ(17, pRead->GetStartOffset());
    EXPECT_EQ(-5, pRead->GetAnchorPoint());
    EXPECT_EQ(12, pRead->GetPatch());
    EXPECT_EQ(4, pRead->GetBeats());

    // Cleared so that the read error found at the end can only come from the read of the short
    // record.
    AudClearLastError();
    // One byte less is enough: the record must be whole to be accepted.
    file.SetLength(file.GetLength() - 1);
    file.SeekToBegin();
    // A marker value: a failed read must leave the caller's velocity as it was.
    nVelocity = 9;
    EXPECT_EQ(nullptr, CAudArchive::Read(file, &nVelocity));
    EXPECT_EQ(9, nVelocity);
    EXPECT_EQ(AUD_ERR_READ, AudGetLastError());
}

// The back-ends hold the null device, whatever the machine offers; a back-end chosen by name
// is what the device is made on next, and a name no back-end has leaves the engine its choice.
TEST(AudioEngine, BackEndsAreChosenByName)
{
    const std::vector<CAudBackend> backends = AudGetBackends();
    ASSERT_FALSE(backends.empty());
    // The null device stands last in the list, after whatever the machine offers.
    EXPECT_EQ(CString(kAudNullBackend), backends.back().strName);
    for (const CAudBackend& backend : backends) {
        SCOPED_TRACE(static_cast<const char*>(backend.strName));
        EXPECT_FALSE(backend.strName.IsEmpty());
        EXPECT_FALSE(backend.strDescription.IsEmpty());
    }
    // The current device is dropped, so the question for an output name below makes a new one on
    // the chosen back-end.
    CAudStreamer::Get().SetDevice(nullptr);
    AudSetBackend(kAudNullBackend);
    EXPECT_EQ(CString(kAudNullBackend), AudGetBackend());
    EXPECT_EQ(CString("Выход 1"), CAudChannels::GetOutputDescription(0)) << "the null device's naming";
    EXPECT_EQ(2, CAudChannels::GetOutputCount());

    // An old setting names a device of another system: the engine chooses as with none.
    AudSetBackend("\\\\?\\root#media#0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\wave");
    const CAudDeviceInfo chosen = CAudStreamer::Get().GetDeviceInfo();
    // An empty name means no choice. The device is dropped as well, so that the engine chooses
    // afresh for the comparison.
    AudSetBackend("");
    CAudStreamer::Get().SetDevice(nullptr);
    const CAudDeviceInfo engineChoice = CAudStreamer::Get().GetDeviceInfo();
    // Compared with the engine's own choice and not with fixed figures, since that choice depends
    // on the machine.
    EXPECT_EQ(engineChoice.nOutputs, chosen.nOutputs);
    EXPECT_EQ(engineChoice.strOutputName, chosen.strOutputName);
    CAudStreamer::Get().SetDevice(nullptr);
}
