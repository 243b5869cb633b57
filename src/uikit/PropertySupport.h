#pragma once
// What the property kinds share in their sources: variant exchange, the character tests of
// typed text, what the time kinds read from their context song, and the variant operations of
// CPropRanged (each kind's source instantiates them for its kind). Not for callers of the
// properties.
#include <type_traits>

#include "platform/base/Variant.h"
#include "uikit/PropRanged.h"

class CMeterMap;
class CSeq;
class CTempoMap;
struct ITimeServer;

// var converted to vt; FALSE when the conversion fails. A VT_BSTR result is the caller's to
// clear.
BOOL VariantAs(const VARIANT& var, VARTYPE vt, VARIANT& out);
void SetVariantLong(VARIANT& var, LONG nValue);
void SetVariantDouble(VARIANT& var, double dValue);
void SetVariantText(VARIANT& var, const char* pszText);

inline bool IsDigitChar(int ch) { return ch >= '0' && ch <= '9'; }
// The separators of measure:beat:tick and SMPTE texts: colon, space, bar and point.
inline bool IsTimeSeparator(int ch) { return ch == ':' || ch == ' ' || ch == '|' || ch == '.'; }
inline int LowerAscii(int ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; }

struct CTimeContext
{
    ITimeServer* pServer = nullptr;
    CTempoMap* pTempo = nullptr;
    CMeterMap* pMeter = nullptr;
    int nResolution = 0;   // display ticks per quarter note
};

// FALSE without a song or without its time server and maps.
BOOL GetTimeContext(CSeq* pSeq, CTimeContext& context);
// Internal ticks as display ticks (x R / 960) and back (x 960 / R), truncated, in 64 bits.
LONGLONG ShownTicks(LONGLONG nTicks, int nResolution);
LONGLONG TypedTicks(LONGLONG nTicks, int nResolution);
// The tick of measure 1 at nBeat (1-based): one beat is the tick of beat 2.
int TickOfFirstMeasureBeat(const CMeterMap& meter, int nBeat);
// Limited to the 32-bit range.
int ClampToInt32(LONGLONG n);

template <typename TKind, typename T>
void CPropRanged<TKind, T>::GetValue(VARIANT& var) const
{
    if constexpr (std::is_floating_point_v<T>)
        SetVariantDouble(var, m_value);
    else
        SetVariantLong(var, static_cast<LONG>(m_value));
}

template <typename TKind, typename T>
BOOL CPropRanged<TKind, T>::SetValue(const VARIANT& var)
{
    VARIANT value;
    if constexpr (std::is_floating_point_v<T>) {
        if (!VariantAs(var, VT_R8, value) || !(value.dblVal >= m_min && value.dblVal <= m_max))
            return FALSE;
        m_value = static_cast<T>(value.dblVal);
    } else {
        if (!VariantAs(var, VT_I4, value) || value.lVal < m_min || value.lVal > m_max)
            return FALSE;
        m_value = static_cast<T>(value.lVal);
    }
    return TRUE;
}
