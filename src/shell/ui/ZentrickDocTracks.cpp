// The project's dictionary of its tracks and its bus pseudo-track.
#include "model/Seq.h"
#include "model/Track.h"
#include "shell/ui/ZentrickDoc.h"

CDict<int, CTrack*>& CZentrickDoc::GetTrackDict()
{
    // The dictionary is built on first need. An empty one counts as not built, so a song without
    // ordinary tracks is scanned again on each call, and a filled one is returned as it is until
    // RebuildTrackDict runs.
    if (m_trackDict.GetCount() == 0)
        RebuildTrackDict();
    return m_trackDict;
}

void CZentrickDoc::RebuildTrackDict()
{
    // Emptied before the song test, so that without a song no pointers to earlier tracks remain.
    m_trackDict.RemoveAll();
    if (!m_pSeq)
        return;
    CTypedCollection<CTrack*>* pTracks = m_pSeq->GetChildren();
    for (int i = 0; pTracks && i < pTracks->GetCount(); ++i) {
        CTrack* pTrack = pTracks->GetAt(i);
        // The bus pseudo-track is left out, so loops over the dictionary meet ordinary tracks
        // only; GetBusTrack reaches it through the song.
        if (!pTrack->IsBusTrack())
            m_trackDict.Insert(pTrack->GetNumber(), pTrack);
    }
}

int CZentrickDoc::FindTrackIndex(int nTrack)
{
    // Turns a track number into a position in the dictionary. With entries numbered 0, 1, 3 in
    // that order, number 3 fails the quick test because 3 is not below the count of 3, and the
    // scan finds it at position 2.
    CDict<int, CTrack*>& tracks = GetTrackDict();
    int nKey = 0;
    CTrack* pTrack = nullptr;
    // Tracks numbered from 0 without gaps sit at their own number.
    if (nTrack >= 0 && nTrack < tracks.GetCount() && tracks.GetEntryAt(nTrack, nKey, pTrack) && nKey == nTrack)
        return nTrack;
    for (int i = 0; i < tracks.GetCount(); ++i) {
        if (tracks.GetEntryAt(i, nKey, pTrack) && nKey == nTrack)
            return i;
    }
    // No entry has this number, which is also the answer for the bus track and for a project
    // without a song.
    return -1;
}

CTrack* CZentrickDoc::GetBusTrack() const
{
    return m_pSeq ? m_pSeq->GetTrack(CTrack::kBusTrackNumber) : nullptr;
}

BOOL CZentrickDoc::CreateBusTrack()
{
    if (!m_pSeq)
        return FALSE;
    CTrack* pTrack = GetBusTrack();
    // An existing track with the bus number is reused, so calling this again creates no second
    // one; SetBusTrack then marks it in either case.
    if (!pTrack)
        pTrack = CTrack::Create(m_pSeq, CTrack::kBusTrackNumber);
    return pTrack && pTrack->SetBusTrack(TRUE);
}
