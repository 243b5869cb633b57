#include "model/Seq.h"

#include <new>

#include "model/Stream.h"
#include "model/TimeServer.h"
#include "model/Track.h"

CSeq::CSeq(ITimeServer* pServer) : CXContainer<CTrack>(pServer), m_pServer(pServer) {}

CSeq::~CSeq()
{
    while (m_tracks.GetCount() > 0)
        CTrack::Delete(m_tracks.GetAt(m_tracks.GetCount() - 1));
    m_pServer->Release();
}

CSeq* CSeq::Create()
{
    ITimeServer* pServer = NewTimeServer();
    if (!pServer)
        return nullptr;
    CSeq* pSeq = new (std::nothrow) CSeq(pServer);
    if (!pSeq)
        pServer->Release();
    return pSeq;
}

void CSeq::Destroy(CSeq* pSeq)
{
    delete pSeq;
}

CTrack* CSeq::GetTrack(int nNumber) const
{
    CTrack* pTrack = nullptr;
    m_tracks.Lookup(nNumber, &pTrack);
    return pTrack;
}

int CSeq::CountStreamsWithClipGuid(int nTrack, const GUID& guid) const
{
    CTrack* pTrack = GetTrack(nTrack);
    if (!pTrack)
        return 0;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    int nCount = 0;
    for (int i = 0; i < streams.GetCount(); ++i) {
        if (streams.GetAt(i)->GetClipGuid() == guid)
            ++nCount;
    }
    return nCount;
}
