#include "engine/InputMessage.h"

#include "model/Event.h"
#include "model/PatchMessages.h"

namespace {

constexpr int kAllNotesOff = 123;

}   // namespace

InputMsgKind InputMsgToEvent(DWORD dwMessage, int nTick, CEvent& event)
{
    const int nStatus = dwMessage & 0xF0;
    const int nChannel = dwMessage & 0x0F;
    const int nData1 = (dwMessage >> 8) & 0x7F;
    const int nData2 = (dwMessage >> 16) & 0x7F;
    InputMsgKind nKind = InputMsgKind::Event;
    switch (nStatus) {
    case 0x80:
    case 0x90:
        nKind = nStatus == 0x90 && nData2 > 0 ? InputMsgKind::NoteOn : InputMsgKind::NoteOff;
        event.SetKind(CEvent::Note, nTick);
        event.SetKey(nData1);
        event.SetVelocity(nKind == InputMsgKind::NoteOn ? nData2 : 0);
        event.SetDuration(0);
        break;
    case 0xA0:
        event.InitChannelEvent(CEvent::KeyAft, nData1, nData2);
        break;
    case 0xB0:
        if (nData1 == kAllNotesOff)
            return InputMsgKind::AllNotesOff;
        nKind = InputMsgKind::Controller;
        event.InitChannelEvent(CEvent::Control, nData1, nData2);
        break;
    case 0xC0:
        nKind = InputMsgKind::Patch;
        event.InitChannelEvent(CEvent::Patch, kPatchNoBank, nData1);
        break;
    case 0xD0:
        event.InitValueEvent(CEvent::ChanAft, nData1);
        break;
    case 0xE0:
        event.InitValueEvent(CEvent::Wheel, nData2 << 7 | nData1);
        break;
    default:
        return InputMsgKind::None;
    }
    event.SetChannel(nChannel);
    event.SetTimeFromTickValue(nTick);
    return nKind;
}
