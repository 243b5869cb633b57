#pragma once
// The strings of the automation library's logic: envelope names and menu texts. The program
// calls the registration at start-up; tests of this library call it first.

#include "platform/base/Types.h"

// The controller sliders' tips; the names of the strips' parameter bindings, which the track
// view's and the console's strips share.
constexpr UINT IDS_AUTOMATION_CHORUS = 17269;
constexpr UINT IDS_AUTOMATION_REVERB = 17270;
constexpr UINT IDS_STRIP_VOLUME_PARAM = 18186;
constexpr UINT IDS_STRIP_PAN_PARAM = 18187;
constexpr UINT IDS_STRIP_CHORUS_PARAM = 18189;
constexpr UINT IDS_STRIP_REVERB_PARAM = 18190;
// The bus strips' controls: their kind names and their bindings' display names.
constexpr UINT IDS_BUS_AUX_RETURN_LEVEL = 18193;
constexpr UINT IDS_BUS_AUX_RETURN_BALANCE = 18194;
constexpr UINT IDS_BUS_AUX_SEND_LEVEL = 18195;
constexpr UINT IDS_BUS_AUX_SEND_BALANCE = 18196;
constexpr UINT IDS_BUS_MAIN_BINDING_NAME = 18198;
constexpr UINT IDS_BUS_AUX_BINDING_NAME = 18199;
// An aux bus's controls for remote control, with the bus's number counted from 1.
constexpr UINT IDS_AUX_SEND_LEVEL_REMOTE = 17322;
constexpr UINT IDS_AUX_RETURN_LEVEL_REMOTE = 17324;
constexpr UINT IDS_AUX_RETURN_BALANCE_REMOTE = 17325;
constexpr UINT IDS_AUX_SEND_BALANCE_REMOTE = 17326;

// Registers the library's strings. Harmless when repeated.
void RegisterAutomationResources();
