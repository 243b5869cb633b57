/*
 * Turns the events of a song into short strings that tests can compare and print. TrackNumbers
 * lists the numbers that DumpTrack accepts; DumpTrack walks the streams of one track and passes
 * each event to DescribeEvent.
 */
#pragma once
// Songs as short texts for tests: every event of a track in song time, one string each.
#include <string>
#include <vector>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

// The kind comes first and the tick last. A note on channel 0 with key 60, velocity 100 and
// duration 240 at tick 480 gives "note c0 k60 v100 d240@480". Texts, lyrics and system-exclusive
// events are shown without a channel.
inline std::string DescribeEvent(const CEvent& e)
{
    const std::string at = "@" + std::to_string(e.GetTickTime());
    const std::string ch = " c" + std::to_string(e.GetChannel());
    switch (e.GetKind()) {
    case CEvent::Note:
        return "note" + ch + " k" + std::to_string(e.GetKey()) + " v" + std::to_string(e.GetVelocity()) + " d" +
               std::to_string(e.GetDuration()) + at;
    case CEvent::Control:
        return "ctl" + ch + " " + std::to_string(e.GetControlNum()) + "=" + std::to_string(e.GetControlValue()) + at;
    case CEvent::Rpn:
    case CEvent::Nrpn:
        return std::string(e.GetKind() == CEvent::Rpn ? "rpn" : "nrpn") + ch + " " +
               std::to_string(e.GetControlNum()) + "=" + std::to_string(e.GetControlValue()) + at;
    case CEvent::Patch:
        return "patch" + ch + " " + std::to_string(e.GetPatch()) + " bank " + std::to_string(e.GetBank()) + " m" +
               std::to_string(e.GetBankSelMethod()) + at;
    case CEvent::KeyAft:
        return "keyaft" + ch + " k" + std::to_string(e.GetKey()) + " " + std::to_string(e.GetPressure()) + at;
    case CEvent::ChanAft:
        return "chanaft" + ch + " " + std::to_string(e.GetPressure()) + at;
    case CEvent::Wheel:
        return "wheel" + ch + " " + std::to_string(e.GetWheelValue()) + at;
    case CEvent::Text:
        return "text '" + std::string(e.GetText()) + "'" + at;
    case CEvent::Lyric:
        return "lyric '" + std::string(e.GetText()) + "'" + at;
    case CEvent::SysxBank:
        return "bank " + std::to_string(e.GetSysxBank()) + at;
    // Only the length is shown, so two messages of equal length at the same tick give the same
    // string.
    case CEvent::SysxData:
        return "sysx " + std::to_string(e.GetSysxLength()) + at;
    // Other kinds still give a string with their number, so they count in a comparison.
    default:
        return "kind " + std::to_string(e.GetKind()) + at;
    }
}

// Events come stream by stream and are not sorted together, so ticks can step back where the next
// stream starts. An unknown track number gives the single entry "no track", which differs from the
// empty result of a track without events.
inline std::vector<std::string> DumpTrack(CSeq* pSeq, int nTrack)
{
    std::vector<std::string> out;
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    if (!pTrack)
        return {"no track"};
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        for (int i = 0; i < streams.GetAt(s)->GetEventCount(); ++i) {
            CEvent event;
            streams.GetAt(s)->GetEventAbs(event, i);
            out.push_back(DescribeEvent(event));
        }
    }
    return out;
}

// The index in the dictionary is not the track number, so each number is asked of the track
// itself. The result keeps the dictionary's order.
inline std::vector<int> TrackNumbers(CSeq* pSeq)
{
    std::vector<int> out;
    for (int i = 0; i < pSeq->GetTrackDict().GetCount(); ++i)
        out.push_back(pSeq->GetTrackDict().GetAt(i)->GetNumber());
    return out;
}
