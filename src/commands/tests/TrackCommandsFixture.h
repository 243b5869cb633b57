#pragma once
// The track command tests' world: the script world's song (track 0 with a clip of notes, track
// 0 selected) with an audio track 1 and the bus pseudo-track, an undo list, a transport that
// can record, and a script handler for each property keyword that runs its command as the
// document's handler does (kept for undo when it is done).
#include <string>
#include <vector>

#include "CommandSong.h"
#include "ZelTestWorld.h"
#include "commands/TrackProperties.h"
#include "commands/resources.h"
#include "model/TrackEngineLink.h"

// Runs a new command of kind T from the script call and keeps it for undo when it is done.
template <class T>
CZelValue RunTrackCommandScript(int nWords, char** ppWords, CZelScope& scope)
{
    CFakeDocument* pDoc = CFakeDocument::s_pDocument;
    auto* pCommand = new T;
    const CZelValue result = pCommand->RunFromScript(pDoc->GetCommandSelection(), nWords, ppWords, &scope);
    if (!pCommand->IsDone() || !pDoc->GetUndoList().Add(pCommand))
        delete pCommand;
    return result;
}

// An engine link that plays the song it is given and records what is sent through it.
struct CRecordingEngineLink final : ITrackEngineLink
{
    CSeq* GetPlaySequence() override { return pPlaySeq; }
    int SetPlaySequence(CSeq* pSeq, int) override
    {
        pPlaySeq = pSeq;
        return 1;
    }
    bool IsPlaying() override { return false; }
    ISeqCore* GetSeqCore() override { return nullptr; }
    void SendTrackState(CSeq*, int nTrack) override { states.push_back(nTrack); }
    void SendAllTrackStates(CSeq*) override {}
    void SendEventToTrackOutput(CSeq*, int nTrack, const CEvent& event) override
    {
        patches.push_back({nTrack, event.GetPatch()});
    }
    int GetHardwareOutPortCount() override { return 0; }

    CSeq* pPlaySeq = nullptr;
    std::vector<int> states;                   // track numbers
    std::vector<std::pair<int, int>> patches;  // track number, patch
};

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
