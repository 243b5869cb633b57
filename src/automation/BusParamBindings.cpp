/*
 * Holds the table that ties a bus strip's parameter kinds to its controls, a search in it, and the
 * formatter of the binding's name.
 */
#include "automation/BusParamBindings.h"

#include "automation/resources.h"
#include "foundation/ResString.h"

namespace {

// The layout groups a control shows in (the track view's strip sizes).
constexpr int kLayoutMaskMix = 1;
constexpr int kLayoutMaskAllButIo = 3;
// A level's default: the fader position of unity gain (step 101 of 127).
constexpr double kUnityLevel = 101.0 / 127.0;

// Keep each pair of bAux and type to one row, since the search stops at the first match.
const CBusControlRule kBusControlRules[] = {
    {PARAMKIND_Gain, EBusControl::kAuxSendLevel, true, IDS_BUS_AUX_SEND_LEVEL, kUnityLevel, kLayoutMaskAllButIo,
     false, false},
    {PARAMKIND_AudioVolume, EBusControl::kAuxReturnLevel, true, IDS_BUS_AUX_RETURN_LEVEL, kUnityLevel,
     kLayoutMaskAllButIo, false, true},
    {PARAMKIND_Pan, EBusControl::kAuxSendBalance, true, IDS_BUS_AUX_SEND_BALANCE, 0.5, kLayoutMaskAllButIo, false,
     false},
    {PARAMKIND_AudioPan, EBusControl::kAuxReturnBalance, true, IDS_BUS_AUX_RETURN_BALANCE, 0.5, kLayoutMaskAllButIo,
     false, true},
    {PARAMKIND_AudioVolume, EBusControl::kMainVolume, false, 0, kUnityLevel, kLayoutMaskMix, false, false},
    {PARAMKIND_AudioPan, EBusControl::kMainBalance, false, 0, 0.5, kLayoutMaskMix, false, false},
    {BusStripIds::kInterleaveKind, EBusControl::kMainInterleave, false, 0, 1.0, kLayoutMaskMix, true, false},
};

}  // namespace

const CBusControlRule* FindBusControlRule(bool bAux, const GUID& type)
{
    // The kind alone is not enough: PARAMKIND_AudioVolume gives kAuxReturnLevel for an aux and
    // kMainVolume for a main strip.
    for (const CBusControlRule& rule : kBusControlRules)
        if (rule.bAux == bAux && rule.type == type)
            return &rule;
    return nullptr;
}

CString BusBindingName(bool bAux, int nBus)
{
    CString str;
    // The number is printed as passed, so a caller that counts from zero gets a zero in the name.
    str.Format(LoadResString(nullptr, bAux ? IDS_BUS_AUX_BINDING_NAME : IDS_BUS_MAIN_BINDING_NAME), nBus);
    return str;
}
