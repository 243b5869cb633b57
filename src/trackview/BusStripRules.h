#pragma once
// What the bus pane's strips are made of, without windows: which control each parameter kind
// gives on an aux or a main bus strip and how it is bound (the binding table), the width rules of
// their rows, and the bus levels that projects before file version 10 stored as 0..127 values,
// turned into today's fader positions and balances.
// Thread: plain functions without state; the texts need RegisterTrackViewResources.
#include "foundation/ParamFormat.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The controls the bus strips make through their factory.
enum class EBusControl
{
    kAuxSendLevel,
    kAuxReturnLevel,
    kAuxSendBalance,
    kAuxReturnBalance,
    kMainVolume,
    kMainBalance,
    kMainInterleave,
};

namespace BusStripIds {
// The parameter kinds of the factory that only the bus strips ask for.
inline constexpr GUID kInterleaveKind = PARAMKIND_BusInterleave;
// The owners the aux and main strips bind their parameters to (their object types).
inline constexpr GUID kAuxBusType = {0xB7BDD964, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
inline constexpr GUID kMainBusType = {0xB7BDD965, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// The category every strip parameter is made with; the automation arm selects by it.
inline constexpr GUID kStripParamCategory = {0xB7BDD966, 0x001C, 0x11D4, {0x85, 0x44, 0x00, 0x90, 0x27, 0xDC, 0x74, 0x5A}};
// The identities of the main strip's volume and balance, which focus moves between strips match.
inline constexpr GUID kMainVolumeIdentity = {0xB2951F44, 0x05C9, 0x4718, {0xA4, 0x7E, 0x8D, 0x7C, 0xD8, 0xF6, 0x00, 0x0D}};
inline constexpr GUID kMainBalanceIdentity = {0x7C3138C6, 0x24EE, 0x4506, {0x81, 0x98, 0x52, 0x6A, 0xF7, 0x24, 0x35, 0x4C}};
}   // namespace BusStripIds

// One row of the binding table.
struct CBusControlRule
{
    GUID type;
    EBusControl control;
    bool bAux;
    // The kind name's text; 0: the parameter kind's registered name.
    UINT nLabel;
    // The interleave's default follows the engine (BusInterleaveDefault).
    double dDefault;
    int nLayoutMask;
    // Bound to the switch class (no automation recording) instead of the strip class.
    bool bSwitch;
    // Bound to the parameter numbered by the aux's output bus instead of -1.
    bool bOutputBusIndex;
};

// The row of parameter kind `type` on an aux (bAux) or a main strip; null for a kind that strip
// does not make.
const CBusControlRule* FindBusControlRule(bool bAux, const GUID& type);
// The main interleave switch's default: off (mono) when the engine plays the bus mono
// (interleave 1), else on.
double BusInterleaveDefault(int nEngineInterleave);
// The binding's display name: "Console Aux Strip %d" or "Console Main Strip %d" with nBus.
CString BusBindingName(bool bAux, int nBus);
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
