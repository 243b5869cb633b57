#pragma once
// The number work behind the console's level controls: decibels against linear gain, the
// hardware mixer's table taper (positions 0..120 against decibels, unity at 104), the decibel
// and percentage texts of the readouts, and the decibel scale beside a volume fader. The fader
// law itself (GainToFaderPosition, FaderPosToGain) is foundation's: every subsystem needs it.
// Thread: plain functions without state; any thread. No allocation except the texts.
#include "platform/base/CString.h"
#include "platform/base/CodePage.h"
#include "platform/base/TaskMem.h"
#include "platform/base/Types.h"

// 20·log10(gain); -120 (the table's bottom point) for silence, for gains below 0 and for a
// gain that is not a number, so that silence lands on position 0.
float GainToDb(float fGain);
// 10 to the power of dB × 0.05.
float DbToGain(float fDb);
// The hardware mixer's taper: linear between the 16 points of its table. Above 24 dB (position
// 120) the top segment goes on; below -120 dB, below position 0 and for values that are not
// numbers the bottom point's value is given.
float DbToMixerPosition(float fDb);
float MixerPositionToDb(float fPosition);
float GainToMixerPosition(float fGain);
float MixerPositionToGain(float fPosition);

// "%1.1fdB"; bTrim shortens it: "0dB" for 0, no zero before the point between -1 and 1
// (".5dB", "-.5dB"), and no ".0" elsewhere ("3dB", "-12dB").
void FormatDecibels(CString& strText, float fDb, BOOL bTrim);
// The hardware-mixer strips' second entry: the same text.
void FormatMixerDecibels(CString& strText, float fDb, BOOL bTrim);
// fValue limited to fMin..fMax as a percentage of its half of the range: "  C" at the centre,
// else "%.2f%%" of fValue over the half's width (meant for ranges centred on 0).
void FormatPercentOfRange(CString& strText, float fValue, float fMin, float fMax);

// Calls (pObject->*pfnGet)(&psz) for a UTF-16 text that the callee allocated with the task
// allocator, stores it in strText as UTF-8 and frees it. A failure or no text leaves strText
// empty; returns the call's result.
template <class TObject>
HRESULT WideResultToString(CString& strText, TObject* pObject, HRESULT (TObject::*pfnGet)(LPWSTR*))
{
    strText.Empty();
    if (!pObject)
        return E_POINTER;
    LPWSTR psz = nullptr;
    const HRESULT hr = (pObject->*pfnGet)(&psz);
    if (psz) {
        if (SUCCEEDED(hr))
            strText = Utf16ToUtf8(std::u16string_view(psz)).c_str();
        CoTaskMemFree(psz);
    }
    return hr;
}

// One mark of the volume fader's decibel scale: its label, the gain it marks (0: the bottom)
// and its style (1: drawn in the symbol font).
struct CVolumeScaleMark
{
    const char* pszLabel;
    float fGain;
    int nStyle;
};
inline constexpr int kVolumeScaleMarkCount = 13;
extern const CVolumeScaleMark kVolumeScaleMarks[kVolumeScaleMarkCount];
// The scale's unit text.
inline constexpr const char* kVolumeScaleTitle = "dB";
// The fader step (0..127) a mark stands on: the whole-step part of its gain's position; the
// bottom mark stands on step 0.
int VolumeScaleMarkStep(const CVolumeScaleMark& mark);
