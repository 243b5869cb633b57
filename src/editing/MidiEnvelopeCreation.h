#pragma once
// Making a MIDI envelope on a MIDI track: an envelope stream for one MIDI message on one channel
// (pitch wheel, channel aftertouch, a controller, an RPN or an NRPN) together with the track's
// MIDI output connection that sends the message, as one "Create Envelope" step on the undo list.
// Thread: user-interface thread; the stream is made under the edit guard.
#include "platform/base/Types.h"

class CBaseDocument;
class CStream;
class CTrack;

// The message as the MIDI envelope dialog gives it: kind 1 pitch wheel, 2 channel aftertouch,
// 3 controller, 4 RPN, 5 NRPN; the controller or parameter number (kinds 3 to 5); channel 0-15.
struct CMidiEnvelopeMessage
{
    enum EType
    {
        kWheel = 1,
        kAftertouch = 2,
        kController = 3,
        kRpn = 4,
        kNrpn = 5,
    };
    int nType = kController;
    int nValue = 0;
    int nChannel = 0;
};

// The parameter of message: its id and its number (the channel in the top 8 bits, the message
// number in the low 24). FALSE, the outputs untouched, for a kind, number or channel out of range.
BOOL GetMidiEnvelopeParam(const CMidiEnvelopeMessage& message, GUID& paramId, int& nNumber);

// The envelope of message on pTrack, shown, with its first node, and a MIDI output connection
// of the track that sends it; the track's own volume, pan, reverb and chorus (controllers 7, 10,
// 91 and 93 of the first channel) get none, as the track's own parameters send them. When the
// track has an envelope of the message already, message 157 says so and nothing changes. When
// the connection cannot be inserted, "Out of memory." says so and the envelope stays, in its
// step, without a connection. The new envelope, or null.
CStream* CreateMidiEnvelope(CBaseDocument* pDoc, CTrack* pTrack, const CMidiEnvelopeMessage& message);

// Registers message 157.
void RegisterMidiEnvelopeResources();
