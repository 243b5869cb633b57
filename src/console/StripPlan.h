#pragma once
// Which strips the console shows for a song, in row order: the kinds of strip and the plan the
// console builds its strips from.
// Thread: user-interface thread; the track dictionary is borrowed for the call.
#include <vector>

#include "foundation/Dict.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CTrack;

// The kinds of strip; a hardware-mixer bus strip gives its own.
enum EStripKind
{
    kMidiTrackStrip = 0,
    kAudioTrackStrip = 1,
    kAuxBusStrip = 2,
    kAuxGroupStrip = 3,
    kMainBusStrip = 4,
    kHardwareChannelStrip = 5,
};

// The aux group strip's name.
constexpr UINT IDS_AUX_BUSES = 16782;

// One strip CreateStrips makes, in row order.
struct CPlannedStrip
{
    int nKind = kMidiTrackStrip;
    int nNumber = 0;        // track number, aux count for the group, or bus index
    CString strName;
    BOOL bCurrent = FALSE;  // the document's current track
};

struct CStripPlan
{
    std::vector<CPlannedStrip> strips;
    int nReservedTrack = -1;
};

// The console's strips for the tracks in number order (an audio track carrying the reserved
// flag gets none, nor does track nTakeTrack, where the current recording take goes (-1: none),
// while it is unarmed and holds no clip), then the aux group when the engine offers an effect
// factory (nAuxBuses -1 when it does not), then one strip per main bus.
CStripPlan PlanConsoleStrips(CDict<int, CTrack*>& tracks, int nCurrentTrack, int nTakeTrack, int nAuxBuses,
                             const std::vector<CString>& mainBuses);
