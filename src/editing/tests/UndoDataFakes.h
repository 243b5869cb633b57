#pragma once
// An edit command for the undo tests, run on the fake document's selection of whole tracks.
#include "FakeDocument.h"
#include "editing/Command.h"
#include "editing/UndoData.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Stream.h"
#include "model/Track.h"

// Raises every note of the selected tracks by one key; on request it also fails, creates a
// track and a stream, changes the tempo map and adds a marker. Records its deletion.
class CCmdRaiseNotes final : public CCommand
{
public:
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
