#pragma once
// The command tests' surroundings: a song with a document over it, a transport that records
// what the edits ask of it, the command strings, and the options of every command back at
// their defaults; runners that confirm a command's options dialog; readers of a stream's notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "UndoActionFixture.h"
#include "UndoDataFakes.h"
#include "commands/CommandOptions.h"
#include "commands/DocumentCommands.h"
#include "commands/Quantize.h"
#include "commands/Slide.h"
#include "commands/resources.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/tests/AudSineEvents.h"

// A note of nDuration ticks at nTick.
inline CEvent TimedNote(int nTick, int nDuration, int nVelocity = 64)
{
    CEvent event = Note(nTick, nDuration);
    event.SetVelocity(nVelocity);
    return event;
}

inline CEvent Lyric(int nTick)
{
    CEvent event;
    event.SetKind(CEvent::Lyric, nTick);
    return event;
}

// A clip on track nTrack of song holding one second of a 440 Hz sine at time 0.
inline CStream* SineClip(CSong& song, int nTrack)
{
    const int nRate = song.pSeq->GetSampleRate();
    CStream* pClip = CStream::Create(song.Track(nTrack), 0, TRUE);
    CAudEvent* pData = MakeSineEvent(440.0, -6.0, nRate, nRate);
    CEvent audio;
    audio.InitAudio(pData);
    CAudEvent::Destroy(pData);
    EXPECT_TRUE(pClip->InsertEventAt(0, audio));
    return pClip;
}

// The samples of a clip's first audio event as the engine reads them, channels interleaved.
inline std::vector<SHORT> ClipSamples(CStream* pClip)
{
    const CAudEvent& audio = *pClip->GetChild(0)->GetAudEvent();
    std::vector<SHORT> samples(static_cast<size_t>(audio.GetDuration() * audio.GetInterleave()));
    EXPECT_TRUE(audio.GetWaveDataShort(0, audio.GetDuration(), samples.data()));
    return samples;
}

// Start and duration (0 for kinds without one) of each event, in ticks, in stream order.
inline std::vector<std::pair<int, int>> Spans(CStream* pStream)
{
    std::vector<std::pair<int, int>> spans;
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        CEvent event;
        pStream->GetEventAbs(event, i);
        const bool bTimed = event.GetKind() == CEvent::Note || event.GetKind() == CEvent::Hairpin;
        spans.emplace_back(RoundUTicksToTicks(event.GetTimeUTicks()), bTimed ? event.GetDuration() : 0);
    }
    return spans;
}

// The kinds of a stream's events in stream order.
inline std::vector<int> Kinds(CStream* pStream)
{
    std::vector<int> kinds;
    for (int i = 0; i < pStream->GetEventCount(); ++i)
        kinds.push_back(pStream->GetChild(i)->GetKind());
    return kinds;
}

// Each clip of the track, earliest window first, as "window start-window end:event ticks".
inline std::vector<std::string> ClipLayout(CTrack* pTrack)
{
    std::vector<std::string> clips;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i) {
        CStream* pStream = streams.GetAt(i);
        std::string text = std::to_string(pStream->GetClipStart().GetRoundedTicks()) + "-"
                           + std::to_string(pStream->GetClipEnd().GetRoundedTicks()) + ":";
        for (const auto& [nTick, nDuration] : Spans(pStream))
            text += " " + std::to_string(nTick) + (nDuration > 0 ? "/" + std::to_string(nDuration) : "");
        clips.push_back(text);
    }
    std::sort(clips.begin(), clips.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a) < std::stoi(b);
    });
    return clips;
}

// Each track of the song in number order as "number:name".
inline std::vector<std::string> TrackLayout(CSeq* pSeq)
{
    std::vector<std::string> layout;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i)
        layout.push_back(std::to_string(tracks.GetAt(i)->GetNumber()) + ":" + tracks.GetAt(i)->GetName().c_str());
    return layout;
}

// While it lives, the options dialog of command nCommandId is answered by pfnRunner (OK
// without a change unless told otherwise).
class CAnsweredOptions
{
public:
    explicit CAnsweredOptions(UINT nCommandId, CommandOptionsRunner pfnRunner = Confirm) : m_nCommandId(nCommandId)
    {
        SetCommandOptionsRunner(nCommandId, pfnRunner);
    }
    ~CAnsweredOptions() { SetCommandOptionsRunner(m_nCommandId, nullptr); }
    CAnsweredOptions(const CAnsweredOptions&) = delete;
    CAnsweredOptions& operator=(const CAnsweredOptions&) = delete;

    static BOOL Confirm(CCommand*, CSelection*) { return TRUE; }
    static BOOL Cancel(CCommand*, CSelection*) { return FALSE; }

private:
    UINT m_nCommandId;
};

class CommandTest : public ::testing::Test
{
protected:
    CommandTest()
    {
        RegisterCommandResources();
        SetEditTransport(&m_transport);
        GetQuantizeOptions().Reset();
        GetSlideOptions().Reset();
        doc.m_undoList.SetCapacity(64);
    }
    ~CommandTest() override { SetEditTransport(nullptr); }

    // What the document's command table is handed for the fixture's document, nothing playing.
    CDocCommandContext TableContext()
    {
        CDocCommandContext context;
        context.pDoc = &doc;
        context.pTracks = &song.pSeq->GetTrackDict();
        return context;
    }

    // Runs the command as a menu handler does; TRUE when it became the last undo step.
    BOOL Run(CCommand* pCommand)
    {
        RunDocumentCommand(&doc, pCommand);
        const int nSteps = doc.m_undoList.GetCount();
        return nSteps > 0 && doc.m_undoList.GetAt(nSteps - 1) == pCommand;
    }

    CRecordingTransport m_transport;
    CSong song;
    CFakeDocument doc{song.pSeq};
};
