#pragma once
// How the "MIDI Ввод" options page shows a song's recorded channels and MIDI echo settings:
// ports counted from 1 among the hardware outputs, the echo channel from 1 with 0 for none,
// the program-wide local-on port from 1 with 0 for none. Applying hands each echo setting to
// the song's thru object in a fixed order, each reaching the driver at once.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CSeq;
struct MidiThruInfo;

inline constexpr int kMidiChannels = 16;

struct CMidiEchoOptions
{
    int nMode = 0;           // CMidiThru::Mode
    int nPort = 1;           // from 1
    int nChannel = 0;        // from 1; 0 none
    int nKeyOffset = 0;
    int nVelocityOffset = 0;
    int nLocalOnPort = 0;    // from 1; 0 none
};

// The stored echo port as shown: min(port + 1, nHardwarePorts), at least 1.
int ShownEchoPort(LONG nStoredPort, int nHardwarePorts);
// The highest echo port the page accepts: the hardware output count, at least 1.
int EchoPortLimit(int nHardwarePorts);

CMidiEchoOptions ShownMidiEchoOptions(const MidiThruInfo& thru, int nLocalOnPort, int nHardwarePorts);
// Mode, port, channel, key offset, velocity offset and local-on port, in that order, each
// applied to the driver at once; the local-on port is also written to the engine INI.
void ApplyMidiEchoOptions(const CMidiEchoOptions& options, CSeq& seq);

// The song's recorded channels (bit n for channel n + 1); its event mask is kept.
void ApplyInputChannelMask(DWORD dwChannelMask, CSeq& seq);
