#pragma once
// Readers for the undo action tests: a stream, a track's streams or a song's tempo map and
// markers written out as text, so that "undo restores the exact state" is one comparison, and
// an envelope node maker.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "model/MarkerList.h"
#include "model/Seq.h"
#include "model/ShapeEvent.h"
#include "model/Stream.h"
#include "model/TempoMap.h"
#include "model/Track.h"
#include "platform/audioengine/AudEvent.h"

constexpr LONGLONG kUTick = 65536;

// Window and events of a stream in whole ticks (uticks where not whole).
inline std::string Describe(CStream* pStream)
{
    std::ostringstream out;
    auto ticks = [&out](LONGLONG nUTicks) {
        if (nUTicks % kUTick == 0)
            out << nUTicks / kUTick;
        else
            out << nUTicks << "u";
    };
    out << "[";
    ticks(pStream->GetStart().GetTicks());
    out << " ";
    ticks(pStream->GetClipStart().GetTicks());
    out << "-";
    ticks(pStream->GetClipEnd().GetTicks());
    out << "]";
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        LONGLONG nTime = 0;
        CEvent* pEvent = pStream->GetEventAbsUTicks(i, &nTime);
        out << " " << pEvent->GetKind() << "@";
        ticks(nTime);
        if (pEvent->GetKind() == CEvent::Note)
            out << ":" << pEvent->GetKey() << "/" << pEvent->GetVelocity() << "/"
                << pEvent->GetDuration();
        if (const CShapeEvent* pNode = pEvent->GetShapeEvent())
            out << ":" << pNode->m_dStartValue << ">" << pNode->m_dEndValue;
        if (const CAudEvent* pAudio = pEvent->GetAudEvent())
            out << ":" << pAudio->GetDuration();
    }
    return out.str();
}

// Every stream of the track, sorted by description: streams that leave and come back are
// listed again at the end.
inline std::string DescribeTrack(CTrack* pTrack)
{
    std::vector<std::string> lines;
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i)
        lines.push_back(Describe(streams.GetAt(i)));
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

inline std::string DescribeTempo(CSeq* pSeq)
{
    std::ostringstream out;
    const CTempoMap* pMap = pSeq->GetTempoMap();
    for (int i = 0; i < pMap->GetCount(); ++i)
        out << pMap->GetEntry(i).nTempo << "@" << pMap->GetEntry(i).nTick << " ";
    return out.str();
}

inline std::string DescribeMarkers(CSeq* pSeq)
{
    std::ostringstream out;
    const CMarkerList* pList = pSeq->GetMarkerList();
    for (int i = 0; i < pList->GetCount(); ++i)
        out << pList->GetMarker(i).strName.c_str() << "@"
            << pList->GetMarkerUTicks(pList->GetMarker(i)) / kUTick << " ";
    return out.str();
}

inline CMarkerList::Marker MakeMarker(CSeq* pSeq, const char* pszName, int nTick)
{
    CMarkerList::Marker marker;
    marker.strName = pszName;
    pSeq->GetMarkerList()->SetMarkerTime(marker, nTick * kUTick);
    return marker;
}

// A tempo-map entry: nTempo hundredths of a beat a minute from nTick on.
inline CTempoEntry Tempo(int nTempo, int nTick)
{
    CTempoEntry entry;
    entry.nTempo = nTempo;
    entry.nTick = nTick;
    return entry;
}

// An envelope node at nTick (song time) ramping from dFrom to dTo over nLength ticks.
inline CEvent Node(CStream* pStream, int nTick, double dFrom, double dTo, int nLength = 0)
{
    CShapeEvent node(pStream->GetTimeBase());
    node.m_start = CXTime(pStream->GetTimeBase(), nTick);
    node.m_duration = CXTime(pStream->GetTimeBase(), nLength);
    node.m_dStartValue = dFrom;
    node.m_dEndValue = dTo;
    node.m_nShape = nLength > 0 ? 2 : 1;
    CEvent event;
    event.InitShape(&node);
    return event;
}
