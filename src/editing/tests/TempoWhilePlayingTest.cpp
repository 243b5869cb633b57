// Tempo edits while the engine plays the song on the virtual driver's stepped clock: the play
// thread renders on while the user-interface thread changes, adds and undoes tempos, and what
// the driver plays after a changed tempo entry follows the changed tempo. Run under
// ThreadSanitizer this shows that the play thread never reads a song being rebound to a new
// time server.
#include <gtest/gtest.h>

#include <vector>

#include "EditTransportInstalled.h"
#include "FakeDocument.h"
#include "UndoActionFixture.h"
#include "editing/EngineEditTransport.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoTimeActions.h"
#include "engine/EngineIni.h"
#include "engine/TimeEngineLink.h"
#include "engine/tests/SteppedClockEngine.h"
#include "platform/seqdriver/VirtualMidi.h"

namespace {

constexpr int kStep = 120;   // ticks between notes

// When the driver had the song's note-ons due, in driver microseconds; the metronome's clicks
// on channel 10 left out.
std::vector<LONGLONG> NoteOnDues(CSeqCore& core)
{
    std::vector<LONGLONG> dues;
    for (const CVirtualMidiMessage& m : core.GetVirtual().GetSent(0))
        if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] != 0 && (m.bytes[0] & 0x0F) != 9)
            dues.push_back(m.llDue);
    return dues;
}

// The engine's time link, as the engine's start-up installs it.
struct CTimeLinkInstalled
{
    CTimeLinkInstalled() { SetTimeEngineLink(&GetTransportTimeLink()); }
    ~CTimeLinkInstalled() { SetTimeEngineLink(nullptr); }
    CTimeLinkInstalled(const CTimeLinkInstalled&) = delete;
    CTimeLinkInstalled& operator=(const CTimeLinkInstalled&) = delete;
};

} // namespace

TEST(TempoWhilePlaying, EditsLeaveThePlayThreadAWholeSongAndTheNewTempoPlays)
{
    // Made before the engine, so the engine lets it go first. Far longer than the test plays.
    CPlaySong song;
    // Short windows: the play thread renders many times while the edits go on.
    ASSERT_TRUE(WriteEngineIniInt("PumpDataMsec", 20));
    CSteppedClockEngine engine;
    ASSERT_TRUE(engine.bStarted);
    CEditTransportInstalled installed;
    RegisterUndoActionResources();
    CFakeDocument doc(song.Seq());
    CSeq* pSeq = song.Seq();
    for (int i = 0; i < 2000; ++i)
        song.Note(1, i * kStep, 0, 48 + i % 24, 100, kStep / 2);
    pSeq->GetTempoMap()->ReplaceAll(pSeq, Tempo(30000, 0));
    ASSERT_EQ(CSeq::kClockInternal, pSeq->GetClock());
    ASSERT_EQ(1, CTransport::SetPlaySequence(pSeq, 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));

    // Changing a tempo plays on; adding one, and undoing that, restarts playback.
    for (int i = 0; i < 150; ++i) {
        ASSERT_TRUE(UndoableModifyTempo(pSeq, 0, Tempo(24000 + i % 5 * 3000, 0), nullptr));
        if (i % 25 == 0) {
            ASSERT_TRUE(UndoableAddTempo(pSeq, Tempo(20000, pSeq->GetNowTicks() + 4 * kStep), nullptr));
            ASSERT_TRUE(doc.m_undoList.Undo());
        }
        // The idle loop: the song follows the driver's position.
        ASSERT_EQ(0, engine.PlayOn(kDriverStepMs));
    }
    ASSERT_TRUE(CTransport::IsPlaying());

    // A tempo entry well beyond what is rendered ahead (two short windows, and a restart's
    // slack), then changed while playing on: the buffers rendered afterwards carry the changed
    // tempo.
    ASSERT_EQ(36000, pSeq->GetTempoMap()->GetEntry(0).nTempo);
    const int nAt = (pSeq->GetNowTicks() / kStep + 120) * kStep;
    const int nFinal = 18000;
    ASSERT_TRUE(UndoableAddTempo(pSeq, Tempo(36000, nAt), nullptr));
    ASSERT_TRUE(UndoableModifyTempo(pSeq, 1, Tempo(nFinal, nAt), nullptr));
    ASSERT_EQ(2, pSeq->GetTempoMap()->GetCount());
    ASSERT_EQ(0, engine.PlayOnUntil([&] { return pSeq->GetNowTicks() >= nAt + 8 * kStep; }, 10000));
    EXPECT_TRUE(CTransport::IsPlaying());
    CTransport::Stop(0);

    // The last notes, all after the changed entry, are due one step of its tempo apart.
    const std::vector<LONGLONG> dues = NoteOnDues(engine.core);
    ASSERT_GE(dues.size(), 6u);
    const double dStepUs = kStep * 6.0e9 / (static_cast<double>(nFinal) * 960);
    for (size_t i = dues.size() - 5; i < dues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(dStepUs, static_cast<double>(dues[i] - dues[i - 1]), 2.0);
    }
}

TEST(TempoWhilePlaying, ChangingTheTempoInForcePlaysOnInTheNewTempo)
{
    CPlaySong song;
    ASSERT_TRUE(WriteEngineIniInt("PumpDataMsec", 20));
    CSteppedClockEngine engine;
    ASSERT_TRUE(engine.bStarted);
    CTimeLinkInstalled link;
    CEditTransportInstalled installed;
    RegisterUndoActionResources();
    CFakeDocument doc(song.Seq());
    CSeq* pSeq = song.Seq();
    for (int i = 0; i < 400; ++i)
        song.Note(1, i * kStep, 0, 48 + i % 24, 100, kStep / 2);
    pSeq->GetTempoMap()->ReplaceAll(pSeq, Tempo(30000, 0));
    ASSERT_EQ(1, CTransport::SetPlaySequence(pSeq, 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    const auto playUntil = [&](int nTick) {
        EXPECT_EQ(0, engine.PlayOnUntil([&] { return pSeq->GetNowTicks() >= nTick; }, 10000));
    };
    playUntil(4 * kStep);

    // The only tempo entry, the one in force, halved while playing on.
    const int nChanged = pSeq->GetNowTicks();
    const int nFinal = 15000;
    ASSERT_TRUE(UndoableModifyTempo(pSeq, 0, Tempo(nFinal, 0), nullptr));
    playUntil(nChanged + 10 * kStep);
    EXPECT_TRUE(CTransport::IsPlaying());
    CTransport::Stop(0);

    // The notes the driver played after the change, beyond what was rendered ahead of it, are
    // one step of the new tempo apart.
    const std::vector<LONGLONG> dues = NoteOnDues(engine.core);
    ASSERT_GE(dues.size(), 10u);
    const double dStepUs = kStep * 6.0e9 / (static_cast<double>(nFinal) * 960);
    for (size_t i = dues.size() - 5; i < dues.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(dStepUs, static_cast<double>(dues[i] - dues[i - 1]), 2.0);
    }
}
