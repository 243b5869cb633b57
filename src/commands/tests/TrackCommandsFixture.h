#pragma once
// The track command tests' world: the script world's song (track 0 with a clip of notes, track
// 0 selected) with an audio track 1 and the bus pseudo-track, an undo list, a transport that
// can record, and a script handler for each property keyword that runs its command as the
// document's handler does (kept for undo when it is done).
#include <memory>
#include <string>
#include <vector>

#include "CommandSong.h"
#include "ZelTestWorld.h"
#include "commands/TrackProperties.h"
#include "commands/resources.h"

// Runs a new command of kind T from the script call and keeps it for undo when it is done.
template <class T>
CZelValue RunTrackCommandScript(int nWords, char** ppWords, CZelScope& scope)
{
    CFakeDocument* pDoc = CFakeDocument::s_pDocument;
    // A bad call throws out of RunFromScript; the command goes with it.
    auto pCommand = std::make_unique<T>();
    const CZelValue result = pCommand->RunFromScript(pDoc->GetCommandSelection(), nWords, ppWords, &scope);
    if (pCommand->IsDone() && pDoc->GetUndoList().Add(pCommand.get()))
        pCommand.release();
    return result;
}

class TrackCommandsTest : public ZelWorld
{
protected:
    TrackCommandsTest()
    {
        RegisterCommandResources();
        SetEditTransport(&m_transport);
        m_doc.m_undoList.SetCapacity(64);
        m_pMidi = m_pSeq->GetTrack(0);
        m_pAudio = CTrack::Create(m_pSeq, 1, -1);
        m_pBus = CTrack::Create(m_pSeq, CTrack::kBusTrackNumber, 0);
        m_pBus->SetBusTrack(TRUE);
        m_pBus->SetName("Buses");
    }
    ~TrackCommandsTest() override { SetEditTransport(nullptr); }

    // Selects exactly the given tracks.
    void Select(std::initializer_list<int> tracks)
    {
        m_doc.GetSelection()->Clear();
        m_doc.SelectTracks(tracks);
    }
    std::vector<int> TrackNumbers() const
    {
        std::vector<int> numbers;
        CDict<int, CTrack*>& tracks = m_pSeq->GetTrackDict();
        for (int i = 0; i < tracks.GetCount(); ++i)
            numbers.push_back(tracks.GetAt(i)->GetNumber());
        return numbers;
    }

    CRecordingTransport m_transport;
    CTrack* m_pMidi = nullptr;
    CTrack* m_pAudio = nullptr;
    CTrack* m_pBus = nullptr;
};
