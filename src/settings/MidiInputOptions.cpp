/*
 * Converts a song's zero-based echo settings to the one-based numbers of the options page and
 * back, and replaces the channel part of its record filter. Showing fills a plain struct; applying
 * goes through a CMidiThru built on the song's thru record.
 */
#include "settings/MidiInputOptions.h"

#include <algorithm>

#include "engine/MidiThru.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"

namespace {

// The thru record's fields, as CMidiThru keeps them.
enum ThruField
{
    kMode = 0,
    kPort = 1,
    kChannel = 2,
    kKeyOffset = 3,
    kVelocityOffset = 4,
};

} // namespace

int ShownEchoPort(LONG nStoredPort, int nHardwarePorts)
{
    // Widened to 64 bits so that adding 1 to the largest LONG cannot overflow. A port beyond the
    // outputs is clamped, not wrapped: stored 5 with 4 outputs shows 4.
    const LONGLONG nShown = std::min<LONGLONG>(LONGLONG(nStoredPort) + 1, nHardwarePorts);
    return static_cast<int>(std::max<LONGLONG>(nShown, 1));
}

int EchoPortLimit(int nHardwarePorts)
{
    return std::max(nHardwarePorts, 1);
}

CMidiEchoOptions ShownMidiEchoOptions(const MidiThruInfo& thru, int nLocalOnPort, int nHardwarePorts)
{
    CMidiEchoOptions options;
    options.nMode = thru.aValue[kMode];
    options.nPort = ShownEchoPort(thru.aValue[kPort], nHardwarePorts);
    options.nChannel = thru.aValue[kChannel] + 1;
    options.nKeyOffset = thru.aValue[kKeyOffset];
    options.nVelocityOffset = thru.aValue[kVelocityOffset];
    options.nLocalOnPort = std::max(nLocalOnPort + 1, 0);
    return options;
}

void ApplyMidiEchoOptions(const CMidiEchoOptions& options, CSeq& seq)
{
    CMidiThru thru(seq.GetMidiThruRecord());
    thru.SetMode(options.nMode, TRUE);
    thru.SetPort(options.nPort - 1, TRUE);
    thru.SetChannel(options.nChannel - 1, TRUE);
    thru.SetKeyOffset(options.nKeyOffset, TRUE);
    thru.SetVelocityOffset(options.nVelocityOffset, TRUE);
    thru.SetLocalOnPort(options.nLocalOnPort - 1, TRUE);
}

void ApplyInputChannelMask(DWORD dwChannelMask, CSeq& seq)
{
    // Starts from the song's current filter so that its other fields survive the write.
    RecordFilter filter = seq.GetRecordFilterRecord();
    filter.nChannelMask = static_cast<LONG>(dwChannelMask);
    seq.SetRecordFilter(filter);
}
