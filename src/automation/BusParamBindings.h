#pragma once
// How the strips of the aux and main buses bind their controls to the buses' automatable
// parameters: which parameter kinds a bus strip makes, with what label, default and number, and
// the owner and name of the binding. The track view's bus pane and the console's aux strips
// bind the same parameters through this one table, so that both show and automate one value.
// Thread: plain functions without state; the texts need RegisterAutomationResources.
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
// The binding's display name: "Console Aux Strip %d" or "Console Main Strip %d" with nBus.
CString BusBindingName(bool bAux, int nBus);
