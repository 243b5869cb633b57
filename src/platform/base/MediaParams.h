#pragma once
// The parameter description record of media parameters, as plug-ins and the automation
// document hand it over: value type, capabilities, range and neutral value, unit text and label.
// Thread: a plain value record.
#include "platform/base/Types.h"

using MP_TYPE = DWORD;
constexpr MP_TYPE MPT_INT = 0;
constexpr MP_TYPE MPT_FLOAT = 1;
constexpr MP_TYPE MPT_BOOL = 2;                 // on or off; the range is 0..1
constexpr MP_TYPE MPT_ENUM = 3;

using MP_CAPS = DWORD;
using MP_DATA = float;

struct MP_PARAMINFO
{
    MP_TYPE mpType = MPT_INT;
    MP_CAPS mopCaps = 0;
    MP_DATA mpdMinValue = 0;
    MP_DATA mpdMaxValue = 0;
    MP_DATA mpdNeutralValue = 0;
    WCHAR szUnitText[32] = {};                  // UTF-16, zero-terminated unless all 32 are used
    WCHAR szLabel[32] = {};
};

// One segment of a parameter envelope as the audio engine reads it (32 bytes): from rtStart to
// rtEnd (100-nanosecond units) the value runs from valStart to valEnd along iCurve.
using MP_CURVE_TYPE = DWORD;
constexpr MP_CURVE_TYPE MP_CURVE_JUMP = 1;
constexpr MP_CURVE_TYPE MP_CURVE_LINEAR = 2;
constexpr MP_CURVE_TYPE MP_CURVE_SQUARE = 4;
constexpr MP_CURVE_TYPE MP_CURVE_INVSQUARE = 8;
constexpr MP_CURVE_TYPE MP_CURVE_SINE = 16;
using MP_FLAGS = DWORD;

struct MP_ENVELOPE_SEGMENT
{
    LONGLONG rtStart = 0;
    LONGLONG rtEnd = 0;
    MP_DATA valStart = 0;
    MP_DATA valEnd = 0;
    MP_CURVE_TYPE iCurve = MP_CURVE_JUMP;
    MP_FLAGS flags = 0;
};
static_assert(sizeof(MP_ENVELOPE_SEGMENT) == 32);
