#pragma once
// The packed short MIDI message that the driver, soft synths and MIDI effects pass around: one
// 32-bit word with the status byte in bits 0-7, the first data byte in bits 8-15 and the second
// in bits 16-23. Bits 24-31 travel along unread. The status bytes are named in
// platform/base/MidiBytes.h; EventShortMsgs is the one way from a song's event to the messages
// it sends.
// Thread: pure functions.
#include "platform/base/MidiBytes.h"
#include "platform/base/Types.h"

class CEvent;

constexpr DWORD PackShortMsg(int nStatus, int nData1, int nData2)
{
    return static_cast<DWORD>(nStatus & 0xFF) | (static_cast<DWORD>(nData1 & 0xFF) << 8) |
           (static_cast<DWORD>(nData2 & 0xFF) << 16);
}

constexpr int ShortMsgStatus(DWORD dwMsg) { return static_cast<int>(dwMsg & 0xFF); }
constexpr int ShortMsgData1(DWORD dwMsg) { return static_cast<int>((dwMsg >> 8) & 0xFF); }
constexpr int ShortMsgData2(DWORD dwMsg) { return static_cast<int>((dwMsg >> 16) & 0xFF); }

// The most short messages one event makes: an RPN or NRPN's four controllers.
inline constexpr int kMaxEventShortMsgs = 4;

// The short messages event sends on nChannel (-1: the event's own channel) into out, in sending
// order, and how many (0 for kinds that are not channel messages). A note's key is moved by
// nKeyOffset (TransposeKey) and a non-zero velocity by nVelocityOffset, held to 1..127, so a
// velocity of 0 stays a note-off; an RPN or NRPN gives its four controllers; a patch its bank
// select and program change (EmitPatchMessages).
int EventShortMsgs(const CEvent& event, int nChannel, int nKeyOffset, int nVelocityOffset,
                   DWORD out[kMaxEventShortMsgs]);
