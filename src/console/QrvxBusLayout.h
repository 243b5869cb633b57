#pragma once
// The number work of a hardware-mixer bus strip, kept apart from its windows so that it is
// tested alone: the strip's width and meter place by channel layout, the two fader positions
// that show a bus's volume and balance (the hardware keeps a stereo bus as one volume and a
// balance, the strip shows a left and a right level) and back, the trimmed decibel text of a
// fader position, and the volume faders' nine-mark decibel scale.
// Thread: plain functions without state; any thread.
#include "platform/base/CString.h"

// The strip's width: two 49-pixel fader columns for a stereo bus, one otherwise, and the edge.
int QrvxBusStripWidth(bool bStereo);
// The vertical meter's column: left edge and width in strip coordinates.
int QrvxBusMeterLeft(bool bStereo);
int QrvxBusMeterWidth(bool bStereo);

// The automation parameter numbers of bus k's controls.
constexpr int kQrvxBusAttenuatorParamBase = 8192;
constexpr int kQrvxBusLeftVolumeParamBase = 9216;
constexpr int kQrvxBusRightVolumeParamBase = 10240;

// The hardware mixer's table positions of a bus's two faders.
struct CQrvxBusFaders
{
    float fLeft = 0.0f;
    float fRight = 0.0f;
};

// What the hardware holds of a bus: its volume (linear gain) and balance (-1 left to 1 right).
struct CQrvxBusLevel
{
    float fVolume = 0.0f;
    float fBalance = 0.0f;
};

// The faders that show volume fVolume and balance fBalance of a bus whose volume range is
// fRange (maximum gain less minimum gain): a balance to the left lowers the right fader, one
// to the right the left fader; the other fader shows the volume.
CQrvxBusFaders QrvxBusFadersOf(float fVolume, float fBalance, float fRange);
// What two fader positions send: the louder side's gain as the volume and the difference of the
// gains over fRange as the balance (0 when fRange is not positive).
CQrvxBusLevel QrvxBusLevelOf(const CQrvxBusFaders& faders, float fRange);

// The value label of a fader position on a hardware strip (bus or channel): its decibels,
// trimmed ("0dB", "-.5dB", "-12dB").
CString QrvxPositionLabel(float fPosition);
// An attenuator scale mark's text: "%.1fdB" of the gain's decibels.
CString QrvxAttenuatorMarkLabel(float fGain);

// One mark of the volume faders' scale: its text and its decibels.
struct CQrvxScaleMark
{
    const char* pszLabel;
    float fDb;
};
inline constexpr int kQrvxBusScaleMarkCount = 9;
extern const CQrvxScaleMark kQrvxBusScaleMarks[kQrvxBusScaleMarkCount];
inline constexpr const char* kQrvxBusScaleUnit = "dB";
// Where a mark stands on the fader: its decibels on the mixer's taper.
float QrvxScaleMarkPosition(const CQrvxScaleMark& mark);
