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

// Registers the library's strings. Harmless when repeated.
void RegisterAutomationResources();
