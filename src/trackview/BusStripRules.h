#pragma once
// What the bus pane's strips are made of, without windows: the width rules of their rows, and
// the bus levels that projects before file version 10 stored as 0..127 values, turned into
// today's fader positions and balances. Which control each parameter kind gives and how it is
// bound is the binding table the console shares (automation/BusParamBindings.h).
// Thread: plain functions without state; the texts need RegisterTrackViewResources.
#include "automation/BusParamBindings.h"
#include "foundation/ParamFormat.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The main interleave switch's default: off (mono) when the engine plays the bus mono
// (interleave 1), else on.
double BusInterleaveDefault(int nEngineInterleave);
// The aux strip's name while it has none from the engine: "Aux Bus %d" with nBus + 1.
CString AuxBusDefaultName(int nBus);

// The name control's width in a header nHeaderWidth wide with nButtonsWidth of size buttons:
// its first width, at most what the header leaves right of the icon, at least nMinWidth. The
// control is hidden when it had to be raised to the minimum.
struct CBusNameWidth
{
    int nWidth;
    bool bHidden;
};
CBusNameWidth BusNameWidth(int nFirstWidth, int nHeaderWidth, int nButtonsWidth, int nMinWidth);
// How many box units the effects bin takes: what its chain asks, no more than the columns the
// strip has, never fewer than five.
int BusBinWidthUnits(int nChainUnits, int nColumns);

// Levels stored by projects of file version 9 and below.
// Whether a file version text ("9.0") names such a project: its number before the first point
// is 9 or less. A text that does not start with a digit names none.
bool IsOldLevelsVersion(const char* pszVersion);
// An aux send or return stored as 0..127 (nStored -1: missing, which gives nMissing) as the
// fader position of the gain v x v x 0.00006200012; values outside 0..127 give unity.
double OldAuxLevelToFader(int nStored, int nMissing);
// An aux balance stored as 0..127 (missing: centre 64) as 0..1.
double OldAuxBalance(int nStored);
// A main bus's stored left and right levels (missing: 103) as a fader position and a balance
// (0 left, 0.5 centre, 1 right); bSquareLaw chooses between the two old level laws.
struct CBusVolumeBalance
{
    double dVolume;
    double dBalance;
};
CBusVolumeBalance OldMainBusLevels(int nLeft, int nRight, bool bSquareLaw);
// Where a main bus's stored levels are kept: the number of the left level (the right one is the
// next) and the control id, for bus nBus.
int OldMainBusLevelNumber(int nBus);
int OldMainBusLevelControl(int nBus);
// The control ids of an aux bus's stored send, return and their balances.
inline constexpr int kOldAuxSendControl = 95;
inline constexpr int kOldAuxReturnControl = 92;
inline constexpr int kOldAuxSendBalanceControl = 96;
inline constexpr int kOldAuxReturnBalanceControl = 93;
inline constexpr int kOldMainBusMissingLevel = 103;
