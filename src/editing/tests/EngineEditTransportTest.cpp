// The edit guard over the engine's transport, with the engine and its play thread running on
// the virtual driver's stepped clock: an edit of the playing song stops the playback, and it
// goes on afterwards.
#include "editing/EngineEditTransport.h"

#include <gtest/gtest.h>

#include <vector>

#include "EditTransportInstalled.h"
#include "editing/EditGuard.h"
#include "editing/tests/NullEditTransport.h"
#include "engine/tests/SteppedClockEngine.h"
#include "model/Seq.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/seqdriver/VirtualMidi.h"

namespace {

// The song's note-ons, without the metronome's clicks on channel 10.
std::vector<BYTE> SentNoteOnKeys(CSeqCore& core)
{
    std::vector<BYTE> keys;
    for (const CVirtualMidiMessage& m : core.GetVirtual().GetSent(0))
        if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] != 0 && (m.bytes[0] & 0x0F) != 9)
            keys.push_back(m.bytes[1]);
    return keys;
}

} // namespace

TEST(EngineEditTransport, AnEditStopsRealPlaybackAndTheOutermostGuardRestartsIt)
{
    // A note every 120 ticks, 75 ms at the default 100 beats a minute. Made before the engine,
    // so the engine lets it go first whatever the test asserts.
    CPlaySong song;
    CSteppedClockEngine engine;
    ASSERT_TRUE(engine.bStarted);
    CEditTransportInstalled installed;
    ASSERT_NE(nullptr, GetEditTransport());
    std::vector<BYTE> keys;
    for (int i = 0; i < 10; ++i) {
        song.Note(1, i * 120, 0, static_cast<BYTE>(60 + i), 100, 60);
        keys.push_back(static_cast<BYTE>(60 + i));
    }
    ASSERT_EQ(1, CTransport::SetPlaySequence(song.Seq(), 0));
    ASSERT_EQ(1, CTransport::StartRecording());
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    // Halfway between two notes, so the restart at the stop position repeats none.
    ASSERT_EQ(0, engine.PlayOnUntil([&] { return song.Seq()->GetNowTicks() >= 300; }, 5000));
    ASSERT_GE(song.Seq()->GetNowTicks(), 300);

    size_t nSent = 0;
    {
        CPauseEngine outer(song.Seq());
        EXPECT_FALSE(CTransport::IsPlaying());
        EXPECT_FALSE(CTransport::IsRecording());
        nSent = SentNoteOnKeys(engine.core).size();
        {
            CPauseEngine inner(song.Seq());
            EXPECT_EQ(2, CTransport::GetEditPauseCount());
        }
        EXPECT_EQ(1, CTransport::GetEditPauseCount());
        EXPECT_FALSE(CTransport::IsPlaying());
        // Two notes' time: nothing more reaches the driver while the edit lasts.
        engine.Advance(150);
        EXPECT_EQ(nSent, SentNoteOnKeys(engine.core).size());
    }
    EXPECT_EQ(0, CTransport::GetEditPauseCount());
    EXPECT_TRUE(CTransport::IsPlaying());
    EXPECT_TRUE(CTransport::IsRecording());
    EXPECT_GE(nSent, 3u);
    EXPECT_LT(nSent, keys.size());

    ASSERT_EQ(1, CTransport::StopRecording());
    EXPECT_EQ(1, engine.PlayOn(5000));
    EXPECT_EQ(keys, SentNoteOnKeys(engine.core));
}

TEST(EngineEditTransport, RemovingLeavesAnotherTransportInstalled)
{
    InstallEngineEditTransport();
    IEditTransport* pEngine = GetEditTransport();
    ASSERT_NE(nullptr, pEngine);
    RemoveEngineEditTransport();
    EXPECT_EQ(nullptr, GetEditTransport());
    CNullEditTransport other;
    SetEditTransport(&other);
    RemoveEngineEditTransport();
    EXPECT_EQ(&other, GetEditTransport());
    SetEditTransport(nullptr);
}

// Dropouts are the song's audio document's: pending while counted and not acknowledged.
TEST(EngineEditTransport, DropoutsArePendingUntilAcknowledged)
{
    CEditTransportInstalled installed;
    IEditTransport* pTransport = GetEditTransport();
    CSeq* pSeq = CSeq::Create();
    ASSERT_NE(nullptr, pSeq->GetAudDocument());
    EXPECT_FALSE(pTransport->HasPendingDropout(pSeq));
    pSeq->GetAudDocument()->CountDropout();
    EXPECT_TRUE(pTransport->HasPendingDropout(pSeq));
    pTransport->AcknowledgeDropouts(pSeq);
    EXPECT_FALSE(pTransport->HasPendingDropout(pSeq));
    EXPECT_FALSE(pTransport->HasPendingDropout(nullptr));
    CSeq::Destroy(pSeq);
}
