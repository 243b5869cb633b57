#pragma once
// A document that records its hints, and a selection of whole tracks, for the editing tests.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editing/BaseDocument.h"
#include "editing/Command.h"
#include "editing/UndoData.h"
#include "editing/UndoDataSelection.h"
#include "editing/UndoList.h"
#include "model/Event.h"
#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "model/Stream.h"
#include "model/Track.h"

using CHint = std::pair<int, intptr_t>;

class CFakeDocument final : public CBaseDocument
{
public:
    explicit CFakeDocument(CSeq* pSeq) : m_pSeq(pSeq)
    {
        s_pDocument = this;
        SetDocumentFinder([](CSeq* p) -> CBaseDocument* {
            return s_pDocument && s_pDocument->m_pSeq == p ? s_pDocument : nullptr;
        });
    }
    ~CFakeDocument()
    {
        m_undoList.Clear();
        SetDocumentFinder(nullptr);
        s_pDocument = nullptr;
    }

    CSeq* GetSeq() override { return m_pSeq; }
    CUndoList& GetUndoList() override { return m_undoList; }
    IUndoSelection* GetCommandSelection() override { return m_pSelection; }
    void NotifyViews(void*, int nHint, intptr_t nObject) override
    {
        m_hints.emplace_back(nHint, nObject);
    }
    void NotifySelectionChanged() override { m_hints.emplace_back(CBaseDocument::kHintSelection, 0); }

    // The hint codes received since the last call.
    std::vector<int> TakeCodes()
    {
        std::vector<int> codes;
        for (const CHint& hint : m_hints)
            codes.push_back(hint.first);
        m_hints.clear();
        return codes;
    }

    CSeq* m_pSeq;
    CUndoList m_undoList;
    IUndoSelection* m_pSelection = nullptr;
    std::vector<CHint> m_hints;
    static inline CFakeDocument* s_pDocument = nullptr;
};

// Selects whole tracks by number; m_nRange stands for the rest of a selection's state.
class CTrackSelection final : public IUndoSelection
{
public:
    CTrackSelection(CBaseDocument* pDoc, CSeq* pSeq, std::set<int> tracks)
        : m_pDoc(pDoc), m_pSeq(pSeq), m_tracks(std::move(tracks))
    {
    }
    ~CTrackSelection() override
    {
        for (IUndoSelectionSink* pSink : std::vector<IUndoSelectionSink*>(m_sinks))
            pSink->OnSelectionGone(this);
    }

    CBaseDocument* GetDocument() override { return m_pDoc; }
    IUndoSelection* Clone(CSeq* pSeq) override
    {
        auto* pClone = new CTrackSelection(m_pDoc, pSeq, m_tracks);
        pClone->m_nRange = m_nRange;
        pClone->m_nFrom = m_nFrom;
        pClone->m_nThru = m_nThru;
        return pClone;
    }
    BOOL Advise(IUndoSelectionSink* pSink) override
    {
        m_sinks.push_back(pSink);
        return TRUE;
    }
    void Unadvise(IUndoSelectionSink* pSink) override { std::erase(m_sinks, pSink); }
    BOOL CreateUndoData(CDuperSwapper** ppUndoData, IUndoSelection** ppWorking) override
    {
        CDuperSwapper* pUndo = CDuperSwapper::Create(m_pSeq, this);
        if (!pUndo)
            return FALSE;
        for (int nTrack : m_tracks) {
            CTrack* pCopy = nullptr;
            CTrack* pTrack = m_pSeq->GetTrack(nTrack);
            bool bMade = pTrack && pUndo->DuplicateTrack(nTrack, &pCopy);
            for (int i = 0; bMade && i < pTrack->GetStreamArray().GetCount(); ++i) {
                CStream* pStreamCopy = nullptr;
                bMade = pUndo->DuplicateLinkedStreams(pTrack->GetStreamArray().GetAt(i),
                                                      &pStreamCopy);
            }
            if (!bMade) {
                CDuperSwapper::Free(pUndo);
                return FALSE;
            }
        }
        *ppUndoData = pUndo;
        *ppWorking = new CTrackSelection(m_pDoc, pUndo->GetDuplicateSeq(), m_tracks);
        return TRUE;
    }
    void ReplaceStream(CStream*, CStream*) override { ++m_nReplaced; }
    void SetTimeBase(ITimeServer*) override {}
    void ExchangeStream(IUndoSelection*, CStream*, CStream*, BOOL) override { ++m_nExchanged; }
    void UpdateRange() override { ++m_nUpdates; }
    void SwapRange(IUndoSelection* pOther) override
    {
        std::swap(m_nRange, static_cast<CTrackSelection*>(pOther)->m_nRange);
    }
    CXTime GetFrom() override { return CXTime(m_pSeq->GetTimeServer(), m_nFrom); }
    CXTime GetThru() override { return CXTime(m_pSeq->GetTimeServer(), m_nThru); }
    void SetRange(const CXTime& from, const CXTime& thru) override
    {
        m_nFrom = from.GetRoundedTicks();
        m_nThru = thru.GetRoundedTicks();
    }
    BOOL IsTrackSelected(int nTrack) override { return m_tracks.count(nTrack) != 0; }
    BOOL HasAudioEvents() override { return FALSE; }

    CBaseDocument* m_pDoc;
    CSeq* m_pSeq;
    std::set<int> m_tracks;
    std::vector<IUndoSelectionSink*> m_sinks;
    int m_nRange = 0;
    int m_nFrom = 0;    // ticks
    int m_nThru = 0;
    int m_nReplaced = 0;
    int m_nExchanged = 0;
    int m_nUpdates = 0;
};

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
    BOOL Prepare(IUndoSelection*, CDuperSwapper* pUndoData) override
    {
        if (m_bTempo && !pUndoData->DuplicateTimeServer())
            return FALSE;
        return !m_bMarker || pUndoData->DuplicateMarkers();
    }
    BOOL DoIt(IUndoSelection* pWorking) override
    {
        auto* pSelection = static_cast<CTrackSelection*>(pWorking);
        CSeq* pSeq = pSelection->m_pSeq;
        for (int nTrack : pSelection->m_tracks) {
            CWArray<CStream*>& streams = pSeq->GetTrack(nTrack)->GetStreamArray();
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
