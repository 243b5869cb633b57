#pragma once
// The options of the parametric equaliser command, in the order of its script arguments and of
// its stored presets: two corner frequencies, quality, filter type, boost and cut.
// Thread: user-interface thread.
#include "uikit/PropNumeric.h"

enum EFilterType
{
    kFilterHighPass = 0,
    kFilterLowPass = 1,
    kFilterBandPassPeak = 2,
    kFilterBandPass = 3,
};

struct CParametricEqOptions
{
    CPropInt firstFrequency{2000, 1, 32767};    // Hz
    CPropInt secondFrequency{4000, 1, 32767};   // Hz; used by the band filters only
    CPropInt quality{2, 1, 200};
    CPropEnum<EFilterType> filterType{kFilterHighPass, kFilterHighPass, kFilterBandPass};
    CPropInt boost{0, -32768, 32767};
    CPropInt cut{-96, -32768, 32767};
};
