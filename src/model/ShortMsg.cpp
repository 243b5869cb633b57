/*
 * Turns one song event into the packed words to send, choosing the message by the event's kind.
 * The channel is settled first, since every channel status byte built here carries it in its low
 * bits; the chosen case then fills the caller's array from index 0 and returns the count.
 */
#include "model/ShortMsg.h"

#include <algorithm>

#include "model/Event.h"
#include "model/PatchMessages.h"

namespace {

int OffsetVelocity(int nVelocity, int nVelocityOffset)
{
    // An offset must not turn a sounding note into a note-off: velocity 20 with offset -50 gives
    // 1, and velocity 100 with offset 40 gives 127.
    if (nVelocityOffset == 0 || nVelocity == 0)
        return nVelocity;
    return std::clamp(nVelocity + nVelocityOffset, 1, 127);
}

}   // namespace

int EventShortMsgs(const CEvent& event, int nChannel, int nKeyOffset, int nVelocityOffset,
                   DWORD out[kMaxEventShortMsgs])
{
    const int ch = MidiChannelOf(nChannel == -1 ? event.GetChannel() : nChannel);
    switch (event.GetKind()) {
    case CEvent::Note:
        out[0] = PackShortMsg(kMidiNoteOn | ch, TransposeKey(event.GetKey(), nKeyOffset),
                              OffsetVelocity(event.GetVelocity() & 0x7F, nVelocityOffset));
        return 1;
    case CEvent::KeyAft:
        out[0] = PackShortMsg(kMidiKeyAftertouch | ch, event.GetKey(), event.GetPressure() & 0x7F);
        return 1;
    case CEvent::Control:
        out[0] = PackShortMsg(kMidiController | ch, event.GetControlNum(), event.GetControlValue());
        return 1;
    case CEvent::ChanAft:
        out[0] = PackShortMsg(kMidiChannelAftertouch | ch, event.GetPressure(), 0);
        return 1;
    case CEvent::Wheel: {
        const int nValue = event.GetWheelValue();
        // The low seven bits go first: a wheel value of 8192 is sent as 0 and 64.
        out[0] = PackShortMsg(kMidiWheel | ch, nValue & 0x7F, (nValue >> 7) & 0x7F);
        return 1;
    }
    case CEvent::Rpn:
    case CEvent::Nrpn: {
        int nCount = 0;
        for (const CMidiControl& control :
             ParameterNumberControls(event.GetKind() == CEvent::Rpn, event.GetControlNum(), event.GetControlValue()))
            out[nCount++] = PackShortMsg(kMidiController | ch, control.nNumber, control.nValue);
        return nCount;
    }
    case CEvent::Patch: {
        int nCount = 0;
        // The callback stores without a bound check, so the patch messages must fit in
        // kMaxEventShortMsgs.
        EmitPatchMessages(event, static_cast<DWORD>(ch), [&](DWORD dwMsg) { out[nCount++] = dwMsg; });
        return nCount;
    }
    default:
        return 0;
    }
}
