// A song loaded from a standard MIDI file, played by the engine on the virtual driver's stepped
// clock through the play thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/DeferredSends.h"
#include "engine/tests/PortPlaybackKit.h"
#include "engine/tests/SteppedClockEngine.h"
#include "fileio/tests/SmfTestBytes.h"
#include "platform/seqdriver/VirtualMidi.h"

namespace {

// The file's resolution and tempo: 480 ticks a quarter at 120 beats a minute.
constexpr int kFileTicksPerQuarter = 480;
constexpr LONGLONG kMicrosecondsPerQuarter = 500000;

struct CFileEvent
{
    uint32_t nTick;
    std::vector<BYTE> bytes;
};

// Notes, a controller and the pitch wheel on two channels, with events that share a tick; note
// offs are written as the driver sends them (velocity 0).
const std::vector<CFileEvent> kEvents = {
    {0, {0x90, 60, 100}},   {0, {0x91, 48, 90}},   {120, {0xB0, 1, 64}},
    {240, {0x80, 60, 0}},   {240, {0x90, 62, 80}}, {360, {0xE0, 0x00, 0x48}},
    {480, {0x81, 48, 0}},   {480, {0x80, 62, 0}},  {480, {0x90, 64, 110}},
    {720, {0x80, 64, 0}},
};

Bytes MakeFile()
{
    CTrackBody body;
    body.Ev(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});   // 500000 microseconds a quarter
    uint32_t nLast = 0;
    for (const CFileEvent& e : kEvents) {
        PutVarLen(body.bytes, e.nTick - nLast);
        body.bytes.insert(body.bytes.end(), e.bytes.begin(), e.bytes.end());
        nLast = e.nTick;
    }
    body.End();
    return MakeSmf(0, kFileTicksPerQuarter, {body});
}

} // namespace

TEST(SmfPlayback, EveryEventOfTheFileReachesTheDriverInOrderWithin50Ms)
{
    // Made before the engine, so the engine lets it go first whatever the test asserts.
    const std::unique_ptr<CSeq, void (*)(CSeq*)> pSong(CSeq::Create(), DestroySong);
    CSeq* pSeq = pSong.get();
    CSteppedClockEngine engine;
    ASSERT_TRUE(engine.bStarted);
    Bytes file = MakeFile();
    {
        CMemFile data(file.data(), static_cast<UINT>(file.size()));
        ASSERT_EQ(kWfOk, pSeq->ReadFile(&data, nullptr));
    }
    ASSERT_EQ(1, CTransport::SetPlaySequence(pSeq, 0));
    const LONGLONG llStart = engine.core.GetClock().Now();
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    EXPECT_EQ(1, engine.PlayOn(10000));
    // The idle check moved the song's now time along with the driver.
    EXPECT_GE(pSeq->GetNowTicks(), pSeq->GetEndTicks(FALSE));

    const std::vector<CVirtualMidiMessage> sent = engine.core.GetVirtual().GetSent(0);
    ASSERT_EQ(kEvents.size(), sent.size());
    const LONGLONG llOrigin = sent[0].llDue;
    // The song starts at once: its first event is due when the start returned.
    EXPECT_LE(std::llabs(llOrigin - llStart), 50000);
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kEvents[i].bytes, sent[i].bytes);
        const LONGLONG llDue = llOrigin + kEvents[i].nTick * kMicrosecondsPerQuarter / kFileTicksPerQuarter;
        EXPECT_LE(std::llabs(sent[i].llDue - llDue), 1000);
        EXPECT_LE(std::llabs(sent[i].llTime - llDue), 50000);
    }
}

// A system-exclusive message that the file leaves without its F7, and that no continuation
// packet ends, is sent ended through the program's output port: the receiver does not wait on
// it, and the message after it goes out as it is.
TEST(SmfPlayback, AMessageTheFileLeftUnendedIsSentEnded)
{
    const std::unique_ptr<CSeq, void (*)(CSeq*)> pSong(CSeq::Create(), DestroySong);
    CSeq* pSeq = pSong.get();
    CPortPlaybackEngine engine(1);
    ASSERT_TRUE(engine.bStarted);
    CTrackBody body;
    body.Ev(0, {0x90, 60, 100}).Ev(120, {0xF0, 0x03, 0x43, 0x10, 0x4C}).Ev(120, {0x80, 60, 0});
    body.Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}).Ev(120, {0x90, 62, 100}).Ev(120, {0x80, 62, 0});
    Bytes file = MakeSmf(1, kFileTicksPerQuarter, {body.End()});
    {
        CMemFile data(file.data(), static_cast<UINT>(file.size()));
        ASSERT_EQ(kWfOk, pSeq->ReadFile(&data, nullptr));
    }
    engine.Play(pSeq, 0, 960);
    // System-exclusive data waits for its tick in the deferred queue, which the user-interface
    // thread's idle work sends.
    CTransport::SetPlaySequence(pSeq, 0);
    RunAllDeferred();

    Messages sysx;
    for (const Bytes& m : engine.Sent(0))
        if (!m.empty() && m[0] == 0xF0)
            sysx.push_back(m);
    EXPECT_EQ((Messages{{0xF0, 0x43, 0x10, 0x4C, 0xF7}, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}), sysx);
    CTransport::SetPlaySequence(nullptr, 0);
}
