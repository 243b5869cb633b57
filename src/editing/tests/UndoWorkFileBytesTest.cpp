// Undo and redo compared as saved work files: whatever an edit touches, undoing it must give
// back a song that saves to the very bytes it saved to before, and redoing it the bytes saved
// right after the edit.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "fileio/tests/WorkFileBytes.h"
#include "FakeDocument.h"
#include "FilterFixture.h"
#include "SongFixture.h"
#include "UndoActionFixture.h"
#include "UndoDataFakes.h"
#include "automation/AutomationHooks.h"
#include "editing/ApplyTrimming.h"
#include "editing/SearchReplace.h"
#include "editing/UndoData.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoTimeActions.h"
#include "model/Clip.h"
#include "model/TrackProps.h"
#include "platform/audioengine/AudEvent.h"

namespace {

// Two MIDI tracks of notes and controllers (the first clip trimmed to [200, 800)), an audio
// track, a tempo change and two markers. The tempo goes in first: a clip's saved range in
// samples is worked out when its window is set and again when an edit touches the clip, so a
// range left from an older tempo map would come back refreshed after an undo.
struct CByteSong
{
    CByteSong()
    {
        CSeq* pSeq = song.pSeq;
        CTempoEntry tempo;
        tempo.nTempo = 9000;
        tempo.nTick = 960;
        EXPECT_TRUE(pSeq->GetTempoMap()->AddTempo(pSeq, tempo, nullptr));
        EXPECT_TRUE(pSeq->GetMarkerList()->AddMarker(MakeMarker(pSeq, "Verse", 0)));
        EXPECT_TRUE(pSeq->GetMarkerList()->AddMarker(MakeMarker(pSeq, "Chorus", 1920)));
        pClip = song.Stream(0, 0, {ChannelNote(0, 60, 10), ChannelNote(100, 62, 20),
                                   ChannelEvent(CEvent::Control, 7, 50, 0, 300),
                                   ChannelNote(500, 64, 30), ChannelNote(900, 65, 40),
                                   ChannelNote(1200, 67, 50)});
        pClip->SetOffset(song.Ticks(200));
        pClip->SetLength(song.Ticks(600));
        pOther = song.Stream(1, 2000, {ChannelNote(2000, 48, 90), ChannelEvent(CEvent::Control, 10, 64, 1, 2100),
                                       ChannelNote(2400, 50, 100)});
        AddAudioTrack();
        doc.SelectTracks({0, 1, 2});
        doc.m_undoList.SetCapacity(64);   // room for every command, whatever the registry holds
    }

    // Track 2: two seconds of audio trimmed to its second half second, with an envelope on the
    // clip.
    void AddAudioTrack()
    {
        const LONG nRate = static_cast<LONG>(song.Conv()->GetSampleRate());
        pAudio = song.AudioClip(2, 2);
        pEnvelope = CStream::Create(song.Track(2), 0, TRUE);
        IClip* pClip = pAudio->GetClip();
        EXPECT_EQ(S_OK, pEnvelope->SetClip(pClip));
        pClip->Release();
        EXPECT_TRUE(pEnvelope->InsertEventAt(0, Node(pEnvelope, 400, 0.0, 1.0, 800)));
        EXPECT_TRUE(pEnvelope->InsertEventAt(1, Node(pEnvelope, 1600, 0.3, 0.3)));
        CXTime half(song.Conv(), 0);
        CXTime second(song.Conv(), 0);
        half.SetSamples(nRate / 2, 0);
        second.SetSamples(nRate, 0);
        pAudio->SetOffset(half);
        pAudio->SetLength(second);
    }

    static CEvent ChannelNote(int nTick, int nKey, int nVelocity)
    {
        CEvent event = ChannelEvent(CEvent::Note, nKey, nVelocity, 0, nTick);
        event.SetDuration(40);
        return event;
    }

    CSong song;
    CActiveSongScope scope{song.pSeq};
    CFakeDocument doc{song.pSeq};
    CStream* pClip = nullptr;
    CStream* pOther = nullptr;
    CStream* pAudio = nullptr;
    CStream* pEnvelope = nullptr;
};

// Runs the command over the document's selection; 1 when it became an undo step.
BOOL RunCounted(CByteSong& s, CCommand* pCommand)
{
    const int nSteps = s.doc.m_undoList.GetCount();
    RunDocumentCommand(&s.doc, pCommand);
    return s.doc.m_undoList.GetCount() == nSteps + 1;
}

// Search and replace over the selection: every velocity inverted, controller values halved.
BOOL RunInterpolate(CByteSong& s)
{
    CActiveSongScope::SetRange(kFilterSearch, kCritNoteVelocity, 0, 127);
    CActiveSongScope::SetRange(kFilterReplace, kCritNoteVelocity, 127, 0);
    CActiveSongScope::SetRange(kFilterSearch, kCritControlValue, 0, 127);
    CActiveSongScope::SetRange(kFilterReplace, kCritControlValue, 0, 63);
    return RunCounted(s, new CCmdInterpolate);
}

BOOL RunApplyTrimming(CByteSong& s)
{
    return RunCounted(s, new CCmdApplyTrimming);
}

struct CCommandCase
{
    const char* szName;
    std::function<BOOL(CByteSong&)> run;
};

const CCommandCase kCommands[] = {
    {"insert a note before the clip start",
     [](CByteSong& s) { return UndoableInsertEvent(s.pClip, 0, CByteSong::ChannelNote(50, 70, 80), nullptr); }},
    {"move a note into the other track",
     [](CByteSong& s) {
         return UndoableModifyEvent(s.pClip, 3, s.pOther, CByteSong::ChannelNote(2200, 72, 60), nullptr,
                                    FALSE, nullptr, nullptr);
     }},
    {"remove a controller",
     [](CByteSong& s) { return UndoableRemoveEvent(s.pOther, 1, s.doc.GetSelection()); }},
    {"move an envelope node",
     [](CByteSong& s) {
         return UndoableModifyEvent(s.pEnvelope, 1, s.pEnvelope, Node(s.pEnvelope, 1800, 0.6, 0.6), nullptr,
                                    FALSE, nullptr, nullptr);
     }},
    {"add a tempo", [](CByteSong& s) { return UndoableAddTempo(s.song.pSeq, Tempo(6000, 1920), nullptr); }},
    {"modify a tempo",
     [](CByteSong& s) { return UndoableModifyTempo(s.song.pSeq, 1, Tempo(7000, 480), nullptr); }},
    {"add a marker",
     [](CByteSong& s) { return UndoableAddMarker(s.song.pSeq, MakeMarker(s.song.pSeq, "Bridge", 3840), nullptr); }},
    {"remove a marker", [](CByteSong& s) { return UndoableRemoveMarker(s.song.pSeq, 0, nullptr); }},
    {"modify a marker",
     [](CByteSong& s) {
         return UndoableModifyMarker(s.song.pSeq, 1, MakeMarker(s.song.pSeq, "Coda", 2880), nullptr);
     }},
    {"search and replace", RunInterpolate},
    {"apply trimming", RunApplyTrimming},
};

// The automation subsystem for as long as it lives: tracks made meanwhile carry live automation
// sets attached to the song's automation document.
struct CAutomationInstalled
{
    CAutomationInstalled() { InstallAutomationFactories(); }
    ~CAutomationInstalled() { RemoveAutomationFactories(); }
    CAutomationInstalled(const CAutomationInstalled&) = delete;
    CAutomationInstalled& operator=(const CAutomationInstalled&) = delete;
};

class UndoWorkFileBytes : public ::testing::Test
{
protected:
    UndoWorkFileBytes()
    {
        RegisterUndoActionResources();
        SetEditTransport(&m_transport);
    }
    ~UndoWorkFileBytes() override { SetEditTransport(nullptr); }

    CRecordingTransport m_transport;
};

}  // namespace

TEST_F(UndoWorkFileBytes, UndoAndRedoOfEachCommandRestoreTheSavedBytes)
{
    for (const CCommandCase& c : kCommands) {
        SCOPED_TRACE(c.szName);
        CByteSong s;
        const Bytes before = SaveBytes(s.song.pSeq);
        ASSERT_TRUE(c.run(s));
        const Bytes after = SaveBytes(s.song.pSeq);
        EXPECT_NE(before, after);
        ASSERT_EQ(1, s.doc.m_undoList.GetCount());

        ASSERT_TRUE(s.doc.m_undoList.Undo());
        EXPECT_EQ(before, SaveBytes(s.song.pSeq));
        ASSERT_TRUE(s.doc.m_undoList.Redo());
        EXPECT_EQ(after, SaveBytes(s.song.pSeq));
    }
}

// Every command in turn on one song: undoing them all, last first, gives the first bytes;
// redoing them all gives the bytes after the last.
TEST_F(UndoWorkFileBytes, UndoingEveryCommandRestoresTheFirstBytes)
{
    CByteSong s;
    const Bytes before = SaveBytes(s.song.pSeq);
    for (const CCommandCase& c : kCommands) {
        SCOPED_TRACE(c.szName);
        ASSERT_TRUE(c.run(s));
    }
    const Bytes after = SaveBytes(s.song.pSeq);
    const int nSteps = s.doc.m_undoList.GetCount();
    ASSERT_EQ(static_cast<int>(std::size(kCommands)), nSteps);

    for (int i = 0; i < nSteps; ++i)
        ASSERT_TRUE(s.doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(s.song.pSeq));
    for (int i = 0; i < nSteps; ++i)
        ASSERT_TRUE(s.doc.m_undoList.Redo());
    EXPECT_EQ(after, SaveBytes(s.song.pSeq));
}

// A new project empties its automation document after making its bus pseudo-track. An edit of
// the whole song (every track duplicated for undo, the bus pseudo-track among them) and its
// undo then give back the saved bytes: the bus keeps its mute-parameter flag and the automation
// document gains no parameters.
TEST_F(UndoWorkFileBytes, UndoOfAWholeSongEditAfterAnAutomationResetRestoresTheSavedBytes)
{
    CAutomationInstalled automation;
    CByteSong s;
    CSeq* pSeq = s.song.pSeq;
    CTrack* pBus = CTrack::Create(pSeq, CTrack::kBusTrackNumber);
    ASSERT_NE(nullptr, pBus);
    ASSERT_TRUE(pBus->SetBusTrack(TRUE));
    ASSERT_TRUE(SUCCEEDED(pSeq->ResetAutomationDocument()));
    pBus->GetProps().SetFlags(CTrackProps::kMuteParam, 0);
    const Bytes before = SaveBytes(pSeq);

    CDuperSwapper* pUndo = CDuperSwapper::Create(pSeq, nullptr);
    ASSERT_NE(nullptr, pUndo);
    ASSERT_TRUE(pUndo->DuplicateAllTracksAndEnvelopes());
    ASSERT_NE(nullptr, pUndo->GetDuplicateSeq()->GetTrack(CTrack::kBusTrackNumber));
    pUndo->GetDuplicateSeq()->GetTrack(0)->SetName("Changed");
    pUndo->Swap(TRUE);
    const Bytes after = SaveBytes(pSeq);
    EXPECT_NE(before, after);

    pUndo->Swap(FALSE);
    EXPECT_EQ(before, SaveBytes(pSeq));
    EXPECT_TRUE(pBus->GetProps().GetFlags() & CTrackProps::kMuteParam);
    pUndo->Swap(FALSE);
    EXPECT_EQ(after, SaveBytes(pSeq));
    CDuperSwapper::Free(pUndo);
}
