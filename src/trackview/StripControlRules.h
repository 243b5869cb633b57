#pragma once
// What the strips' sliders and input drop-downs show and how they step, without windows: the
// thirteen kinds of slider with their labels, defaults, display ranges, colours, value texts,
// tool tips, typed entries and steps, and the MIDI input mask as the list index the MIDI input
// drop-down steps through (0 none, 1 omni, 2..17 channels 1..16).
// Every slider's value lies in 0..1; the display range is what the user reads and types.
// Thread: plain functions without state; the texts need RegisterTrackViewResources.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

enum class EStripSlider
{
    kVolume,
    kMidiVolume,
    kVolumeTrim,
    kVelocityTrim,
    kPan,
    kMainBalance,
    kAuxPan,
    kAuxSendBalance,
    kAuxReturnBalance,
    kAuxLevel,
    kAuxMasterSend,
    kAuxReturn,
    kGenericMidi,
};

// How a slider's value is drawn: a bar from the left, a marker, or a bar from the centre.
enum EStripSliderStyle
{
    kSliderBar = 0,
    kSliderMarker = 1,
    kSliderCentred = 2,
};

// What typing a value edits: decibels, a whole number, a decimal or a pan position.
enum class EStripSliderEntry
{
    kDecibels,
    kNumber,
    kDecimal,
    kPan,
};

// Unity gain on the fader law (step 101 of 127), the volumes' and levels' default.
inline constexpr double kUnityFaderValue = 101.0 / 127.0;
// The generic MIDI sliders' default, controller value 100.
inline constexpr double kGenericMidiValue = 100.0 / 127.0;

struct CStripSliderRules
{
    int nStyle;
    UINT nLabel;
    double dDefault;
    double dDisplayMin;
    double dDisplayMax;
    // The colour-table entry of the light colour; the aux kinds add the send number modulo 8.
    int nColourEntry;
    bool bPerSendColour;
    // How much darker the dark colour is (DarkenColor).
    double dDarkening;
    EStripSliderEntry entry;
};

const CStripSliderRules& GetStripSliderRules(EStripSlider kind);
// The colour-table entry of a slider of that kind on send nSend.
int GetStripSliderColourEntry(EStripSlider kind, int nSend);

// Steps over the value range dMin..dMax: the pans step by half and five percent, the velocity
// trim by 1/254 and 1/64, the others by 1/127 and 1/32 of the range.
double GetStripSliderFineStep(EStripSlider kind, double dMin, double dMax);
double GetStripSliderCoarseStep(EStripSlider kind, double dMin, double dMax);
// The value change of a drag of nPixels: a base slider covers its range in 510 pixels, the
// velocity trim in 500.
double GetStripSliderDragDelta(EStripSlider kind, double dMin, double dMax, int nPixels);

// Half away from zero: -2.5 gives -3 and 2.5 gives 3.
int RoundHalfAwayFromZero(double d);

// The value text of a slider whose value dValue lies in dMin..dMax and reads dDisplay in its
// display range. bShowDisabled: the control shows its parameter switched off, which the MIDI
// sliders and a pan that can be disabled put in parentheses.
CString FormatStripSliderValue(EStripSlider kind, double dValue, double dMin, double dMax, double dDisplay,
                               bool bShowDisabled);
// The tool tip from the label and the value text; nSend for the aux kinds, nTip the generic
// MIDI slider's own text; dDisplay for the trims, which format their number themselves.
CString FormatStripSliderTip(EStripSlider kind, const CString& strLabel, const CString& strValue, int nSend,
                             UINT nTip, double dDisplay);

// The value in dMin..dMax that a typed level gives through the fader law; dDecibels at or below
// -144 (shown as "-INF") is silence, the minimum.
double DecibelsToStripSliderValue(double dDecibels, double dMin, double dMax);

// The MIDI input mask (0 none, bit 31 any channel, bit c channel c + 1) as the drop-down's index:
// 0 none, 1 omni, c + 2 for the lowest channel bit; -1 for a mask with no bit the list names.
int MidiInputMaskToIndex(DWORD dwMask);
// Index 0 gives 0, 1 omni, 2..17 one channel.
DWORD MidiInputIndexToMask(int nIndex);
// The lowest set channel bit among bits 0..15 as a channel 0..15; -1 when there is none.
int LowestMidiInputChannel(DWORD dwMask);
