/*
 * Stands in for the transport and supplies a configurable edit, so that tests can compare what an
 * edit did with what undo restores. The transport appends its playback and recording calls to
 * m_calls in order, while edit pauses and dropouts are kept as counters. The command takes its
 * options from public fields, which a test sets before Execute. Prepare asks the undo data for
 * copies of the song-wide data DoIt is set to change; DoIt then raises the notes and makes the
 * optional changes, reporting new tracks and streams through AddCreatedTrack and AddCreatedStream.
 */
#pragma once
// A transport that records what an edit asks of it, and an edit command run on the fake
// document's selection of whole tracks, for the undo tests.
#include <string>
#include <vector>

#include "FakeDocument.h"
#include "editing/Command.h"
#include "editing/EditGuard.h"
#include "editing/UndoData.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Stream.h"
#include "model/Track.h"

// Plays one song and records what an edit asks of the transport.
class CRecordingTransport final : public IEditTransport
{
public:
    CSeq* GetPlaySequence() override { return m_pPlaySeq; }
    bool IsPlaying() override { return m_bPlaying; }
    bool IsRecording() override { return m_bRecording; }
    void Stop(int) override
    {
        m_calls.push_back("stop");
        m_bPlaying = false;
    }
    void Play(int, int) override
    {
        m_calls.push_back("play");
        m_bPlaying = true;
    }
    // Only the call is recorded; GetPlaySequence goes on returning the m_pPlaySeq that the test
    // has set.
    void SetPlaySequence(CSeq*, int) override { m_calls.push_back("attach"); }
    void StopRecording() override
    {
        m_calls.push_back("stop recording");
        m_bRecording = false;
    }
    void StartRecording() override
    {
        m_calls.push_back("start recording");
        m_bRecording = true;
    }
    // Back at zero when each begin has had its end; a negative count means an end without a begin.
    void BeginEditPause() override { ++m_nEdit; }
    void EndEditPause() override { --m_nEdit; }
    // Pending while the two counters differ: with m_nDropouts at 2 and none acknowledged it is
    // true, and after AcknowledgeDropouts both are 2 and it is false.
    bool HasPendingDropout(CSeq*) override { return m_nDropouts != m_nAcknowledged; }
    void AcknowledgeDropouts(CSeq*) override { m_nAcknowledged = m_nDropouts; }
    void ResetFilterGraph(CSeq*) override { m_calls.push_back("reset graph"); }

    CSeq* m_pPlaySeq = nullptr;
    bool m_bPlaying = false;
    bool m_bRecording = false;
    int m_nEdit = 0;
    int m_nDropouts = 0;
    int m_nAcknowledged = 0;
    std::vector<std::string> m_calls;
};

// Raises every note of the selected tracks by one key; on request it also fails, creates a
// track and a stream, changes the tempo map and adds a marker. Records its deletion.
class CCmdRaiseNotes final : public CCommand
{
public:
    // The flag is written by the destructor, so it has to outlive the command.
    explicit CCmdRaiseNotes(bool* pbDeleted = nullptr) : m_pbDeleted(pbDeleted) {}
    ~CCmdRaiseNotes() override
    {
        if (m_pbDeleted)
            *m_pbDeleted = true;
    }
    UINT GetCommandId() override { return 32865; }
    BOOL Prepare(CSelection*, CDuperSwapper* pUndoData) override
    {
        if (m_bTempo && !pUndoData->DuplicateTimeServer())
            return FALSE;
        // Without the marker option no copy is asked for and the result is TRUE; with it, a failed
        // copy makes Prepare fail.
        return !m_bMarker || pUndoData->DuplicateMarkers();
    }
    BOOL DoIt(CSelection* pWorking) override
    {
        auto* pSelection = static_cast<CTrkEvtSelection*>(pWorking);
        CSeq* pSeq = pSelection->GetSeq();
        for (int t = 0; t < pSelection->GetTrackCount(); ++t) {
            CWArray<CStream*>& streams = pSeq->GetTrack(pSelection->GetTrackAt(t))->GetStreamArray();
            for (int i = 0; i < streams.GetCount(); ++i)
                for (int j = 0; j < streams.GetAt(i)->GetEventCount(); ++j) {
                    // The event is a local copy, so the new key reaches the stream only through
                    // SetEventAt. A failure there returns with the earlier notes already raised.
                    CEvent event;
                    streams.GetAt(i)->GetEventAbs(event, j);
                    event.SetKey(event.GetKey() + 1);
                    if (!streams.GetAt(i)->SetEventAt(j, event))
                        return FALSE;
                }
        }
        if (m_nNewTrack >= 0) {
            CTrack* pTrack = CTrack::Create(pSeq, m_nNewTrack);
            if (!pTrack)
                return FALSE;
            AddCreatedTrack(pTrack);
        }
        // Comes after the track step, so m_nNewStreamTrack may name the track that was created
        // just above.
        if (m_nNewStreamTrack >= 0) {
            m_pNewStream = CStream::Create(pSeq->GetTrack(m_nNewStreamTrack), 0, TRUE);
            if (!m_pNewStream)
                return FALSE;
            AddCreatedStream(m_pNewStream);
        }
        if (m_bTempo) {
            CTempoEntry entry;
            entry.nTempo = 6000;
            entry.nTick = 960;
            pSeq->GetTempoMap()->AddTempo(pSeq, entry, nullptr);
        }
        if (m_bMarker) {
            CMarkerList::Marker marker;
            marker.strName = "A";
            pSeq->GetMarkerList()->AddMarker(marker);
        }
        // The requested failure comes last, when the changes have already been made, so there is
        // something to take back.
        return !m_bFail;
    }

    bool* m_pbDeleted;
    bool m_bFail = false;
    bool m_bTempo = false;
    bool m_bMarker = false;
    int m_nNewTrack = -1;
    int m_nNewStreamTrack = -1;   // a selected track
    CStream* m_pNewStream = nullptr;
};
