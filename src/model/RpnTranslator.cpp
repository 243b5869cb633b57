/*
 * Turns controllers into RPN and NRPN events with a small state machine per channel. Select
 * controllers only store mode and number; data entry, increment and decrement update a 14-bit
 * value, then share one tail that makes an event or amends the previous one. State carries over
 * between calls until Reset, so controllers must arrive in play order. TranslateIntoStream turns
 * the result code into an insert or a replacement.
 */
#include "model/RpnTranslator.h"

#include "model/Event.h"
#include "model/Stream.h"
#include "platform/base/MidiBytes.h"
#include "platform/base/Profile.h"

namespace {

constexpr int kCtrlIncrement = 96;
constexpr int kCtrlDecrement = 97;
constexpr int kMax14Bit = 16383;
// A data-entry LSB only completes an MSB event made no longer ago than a quarter note.
constexpr int kAmendWindowTicks = 960;

void MakeEvent(CEvent& out, int nKind, int nTick, int nChannel, int nNumber, int nValue, BOOL bFlag)
{
    CEvent event;
    event.InitChannelEvent(nKind, nNumber, nValue);
    event.SetControlValue(nValue, bFlag);
    event.SetChannel(nChannel);
    event.SetTimeFromTickValue(nTick);
    out = event;
}

}   // namespace

void RpnChannelState::Reset()
{
    nMode = kModeNone;
    nNumberMsb = 0;
    nNumberLsb = 0;
    nDataMsb = 0;
    nDataLsb = 0;
}

int RpnChannelState::Translate(int nTick, int nChannel, int nNumber, int nValue, CEvent* pPrevious,
                               CEvent& out, bool bTranslateRpn)
{
    // Data bytes are 7 bits; a wider value must not push the 14-bit sums out of range.
    const int nData = nValue & 0x7F;
    // Passes nValue on unmasked; the 7-bit nData serves the parameter state only.
    const auto plain = [&] {
        MakeEvent(out, CEvent::Control, nTick, nChannel, nNumber, nValue, FALSE);
        return 1;
    };
    if (!bTranslateRpn)
        return plain();

    switch (nNumber) {
    case kCtrlRpnMsb:
    case kCtrlNrpnMsb:
        nMode = nNumber == kCtrlRpnMsb ? kModeRpn : kModeNrpn;
        nNumberMsb = nData;
        nNumberLsb = 0;
        nDataMsb = 0;
        nDataLsb = 0;
        return 0;
    case kCtrlRpnLsb:
    case kCtrlNrpnLsb: {
        const int nWanted = nNumber == kCtrlRpnLsb ? kModeRpn : kModeNrpn;
        // The stored MSB belongs to the other kind of parameter, so it is dropped. Within one kind
        // it is kept: 99 with 1, then 98 with 8, selects 1 x 128 + 8 = 136.
        if (nMode != nWanted) {
            nMode = nWanted;
            nNumberMsb = 0;
        }
        nNumberLsb = nData;
        nDataMsb = 0;
        nDataLsb = 0;
        return 0;
    }
    case kCtrlDataEntryMsb:
        if (nMode == kModeNone)
            return plain();
        nDataMsb = nData;
        // A new MSB starts a new value, so the event made below holds MSB x 128, the form a
        // following LSB looks for.
        nDataLsb = 0;
        break;
    case kCtrlDataEntryLsb:
        if (nMode == kModeNone)
            return plain();
        nDataLsb = nData;
        break;
    case kCtrlIncrement: {
        if (nMode == kModeNone)
            return plain();
        // Carries between the halves: 5 and 127 are 767, so one more is 768, stored as 6 and 0. At
        // 16383 neither state nor output changes.
        const int v = nDataMsb * 128 + nDataLsb + 1;
        if (v > kMax14Bit)
            return 0;
        nDataMsb = v >> 7;
        nDataLsb = v & 0x7F;
        break;
    }
    case kCtrlDecrement: {
        if (nMode == kModeNone)
            return plain();
        const int v = nDataMsb * 128 + nDataLsb;
        if (v <= 0)
            return 0;
        nDataMsb = (v - 1) >> 7;
        nDataLsb = (v - 1) & 0x7F;
        break;
    }
    default:
        return plain();
    }

    const int nKind = nMode == kModeRpn ? CEvent::Rpn : CEvent::Nrpn;
    const int nParam = nNumberMsb * 128 + nNumberLsb;
    // Amends only an event that still holds the bare MSB: after MSB 64 it is 8192, and LSB 5 makes
    // it 8197. Another LSB then no longer matches and makes an event of its own.
    if (nNumber == kCtrlDataEntryLsb && pPrevious && pPrevious->GetKind() == nKind &&
        pPrevious->GetControlNum() == nParam && pPrevious->GetControlValue() == nDataMsb * 128 &&
        pPrevious->GetTickTime() >= nTick - kAmendWindowTicks && pPrevious->GetChannel() == nChannel) {
        pPrevious->SetControlValue(pPrevious->GetControlValue() | nDataLsb, FALSE);
        return 2;
    }
    MakeEvent(out, nKind, nTick, nChannel, nParam, nDataMsb * 128 + nDataLsb, TRUE);
    return 1;
}

void CRpnTranslator::Reset()
{
    for (RpnChannelState& state : m_channels)
        state.Reset();
}

int CRpnTranslator::TranslateController(int nTick, int nChannel, int nNumber, int nValue,
                                        CEvent* pPrevious, CEvent& out)
{
    // Keeps the index within the 16 channel states.
    nChannel &= 0x0F;
    return m_channels[nChannel].Translate(nTick, nChannel, nNumber, nValue, pPrevious, out,
                                         IsTranslateRpnOn());
}

BOOL CRpnTranslator::TranslateIntoStream(int nTick, int nChannel, int nNumber, int nValue,
                                         CStream* pStream, int nIndex)
{
    CEvent previous;
    CEvent* pPrevious = nullptr;
    if (nIndex > 0) {
        // Translate amends this local event, so the change reaches the stream only through
        // SetEventAt below.
        pStream->GetEventAbs(previous, nIndex - 1);
        pPrevious = &previous;
    }
    CEvent event;
    switch (TranslateController(nTick, nChannel, nNumber, nValue, pPrevious, event)) {
    case 1:
        return pStream->InsertEventAt(nIndex, event);
    case 2:
        return pStream->SetEventAt(nIndex - 1, previous);
    default:
        return TRUE;
    }
}

bool IsTranslateRpnOn()
{
    // The first call settles the value, and C++ runs the initialiser once even when threads arrive
    // together.
    static const bool bOn = GetPrivateProfileInt("Options", "TranslateRPN", 1, "VMRSEQ.INI") != 0;
    return bOn;
}
