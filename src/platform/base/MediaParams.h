#pragma once
// The parameter description record of media parameters, as plug-ins and the automation
// document hand it over: value type, capabilities, range and neutral value, unit text and label.
// Thread: a plain value record.
#include "platform/base/Types.h"
#include "platform/base/Unknown.h"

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

struct IMediaParamInfo;
inline constexpr IID IID_IMediaParamInfo = {0x6D6CBB60, 0xA223, 0x44AA, {0x84, 0x2F, 0xA2, 0xF0, 0x67, 0x50, 0xBE, 0x6D}};
template <> inline constexpr IID IidOf<IMediaParamInfo> = IID_IMediaParamInfo;

// What an effect tells of its parameters: how many, and each one's description.
struct IMediaParamInfo : IUnknown
{
    virtual HRESULT GetParamCount(DWORD* pdwParams) = 0;
    // E_INVALIDARG for an index not below the count.
    virtual HRESULT GetParamInfo(DWORD dwParamIndex, MP_PARAMINFO* pInfo) = 0;

protected:
    ~IMediaParamInfo() = default;
};

struct IMediaParams;
inline constexpr IID IID_IMediaParams = {0x6D6CBB61, 0xA223, 0x44AA, {0x84, 0x2F, 0xA2, 0xF0, 0x67, 0x50, 0xBE, 0x6E}};
template <> inline constexpr IID IidOf<IMediaParams> = IID_IMediaParams;

// The current values of an effect's parameters, by the indexes IMediaParamInfo describes.
struct IMediaParams : IUnknown
{
    // E_INVALIDARG for an index not below the count.
    virtual HRESULT GetParam(DWORD dwParamIndex, MP_DATA* pValue) = 0;
    // Sets the value, held within the parameter's range; E_INVALIDARG for an index not below the
    // count.
    virtual HRESULT SetParam(DWORD dwParamIndex, MP_DATA value) = 0;

protected:
    ~IMediaParams() = default;
};
