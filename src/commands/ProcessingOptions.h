#pragma once
// The option sets of the four audio processing commands (pitch detection, timing extraction,
// silence removal, graphic equaliser), as their pages edit them and their presets store them:
// the properties in binding order. Each command keeps one set for the whole run, so the last
// values are offered again.
// Thread: user-interface thread.
#include <array>
#include <cstdint>

#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"

struct CPitchDetectOptions
{
    CPropPitch lowNote{45, 0};
    CPropPitch highNote{93, 0};
    CPropInt threshold{85, 0, 100};            // percent
    CPropInt minDurationTicks{15, 0, 32767};   // the page's note-value combo, not bound
    CPropInt bend{2, 1, 24};
    CPropInt interval{1, 1, 100};
    // The track number, counted from 1; 2048 would be the bus pseudo-track, which holds no notes.
    CPropInt resultTrack{1, 1, 2047};
};

struct CExtractTimingOptions
{
    // Older versions stored a percentage here; CExtractTimingPropPage turns it into decibels.
    CPropInt triggerLevel{1, -96, 100};
    CPropInt minLengthMs{1, 1, 32767};
    CPropBool steadyRhythm{FALSE};
    CPropInt expectedDuration{2, INT32_MIN, INT32_MAX};   // a note-value index; the combo's
    CPropBool beatsToNotes{TRUE};
    CPropPitch beatNote{42, 0};
    CPropBool insertTempos{FALSE};
    CPropInt velocityChoice{0, INT32_MIN, INT32_MAX};      // 0: the beat's level, 1: one value
    CPropInt velocity{127, INT32_MIN, INT32_MAX};
};

struct CRemoveSilenceOptions
{
    // Both levels: percentages of older versions until CRemoveSilenceDlg converts them.
    CPropInt openLevel{1, -96, 100};
    CPropInt closeLevel{1, -96, 100};
    CPropWord attackMs{0, 0, 65535};
    CPropWord holdMs{0, 0, 65535};
    CPropWord releaseMs{0, 0, 65535};
    CPropWord lookAheadMs{1, 1, 65535};
    CPropBool splitClips{TRUE};
};

struct CGraphicEqOptions
{
    static constexpr int kBands = 10;

    CGraphicEqOptions();

    std::array<CPropInt, kBands> gains;    // half decibels, -24..24
    // 1 where the command can apply the band; it sets them before each show.
    std::array<CPropInt, kBands> usable;
};

// Turns a level property that may hold an older version's percentage into decibels
// (LevelFromOldPercent) and narrows its range to -96..0 dB.
void ConvertOldPercentLevel(CPropInt& level);
