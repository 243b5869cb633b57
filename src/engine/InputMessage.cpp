/*
 * Splits a packed short message into status, channel and two data bytes, then fills the caller's
 * event according to the status. Cases that make no event return before touching it; the others
 * end in the shared steps that set channel and time. For example, 0x643C90 becomes a note-on on
 * channel 0 with key 60 and velocity 100.
 */
#include "engine/InputMessage.h"

#include "model/Event.h"
#include "model/PatchMessages.h"
#include "model/ShortMsg.h"

namespace {

constexpr int kAllNotesOff = 123;

}   // namespace

InputMsgKind InputMsgToEvent(DWORD dwMessage, int nTick, CEvent& event)
{
    const int nStatus = MidiKindOf(ShortMsgStatus(dwMessage));
    const int nChannel = MidiChannelOf(ShortMsgStatus(dwMessage));
    const int nData1 = (dwMessage >> 8) & 0x7F;
    const int nData2 = (dwMessage >> 16) & 0x7F;
    InputMsgKind nKind = InputMsgKind::Event;
    switch (nStatus) {
    case kMidiNoteOff:
    case kMidiNoteOn:
        // Velocity 0 turns a note-on into a note-off, so 0x003C90 releases key 60.
        nKind = nStatus == kMidiNoteOn && nData2 > 0 ? InputMsgKind::NoteOn : InputMsgKind::NoteOff;
        event.SetKind(CEvent::Note, nTick);
        event.SetKey(nData1);
        event.SetVelocity(nKind == InputMsgKind::NoteOn ? nData2 : 0);
        event.SetDuration(0);
        break;
    case kMidiKeyAftertouch:
        event.InitChannelEvent(CEvent::KeyAft, nData1, nData2);
        break;
    case kMidiController:
        if (nData1 == kAllNotesOff)
            return InputMsgKind::AllNotesOff;
        nKind = InputMsgKind::Controller;
        event.InitChannelEvent(CEvent::Control, nData1, nData2);
        break;
    case kMidiProgram:
        nKind = InputMsgKind::Patch;
        event.InitChannelEvent(CEvent::Patch, kPatchNoBank, nData1);
        break;
    case kMidiChannelAftertouch:
        event.InitValueEvent(CEvent::ChanAft, nData1);
        break;
    case kMidiWheel:
        // Joins two 7-bit halves, high half in the second byte: data bytes 0 and 64 give 8192, the
        // wheel's centre.
        event.InitValueEvent(CEvent::Wheel, nData2 << 7 | nData1);
        break;
    default:
        return InputMsgKind::None;
    }
    event.SetChannel(nChannel);
    event.SetTimeFromTickValue(nTick);
    return nKind;
}
