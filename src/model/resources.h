#pragma once
// The strings the sequence data model names, by id, and the call that registers them with the
// program's resources. The program calls it at start-up; tests that show texts call it first.
#include "platform/base/Types.h"

// Names of the event kinds, as the event display table shows them.
constexpr UINT IDS_EVENT_NOTE = 16724;
constexpr UINT IDS_EVENT_KEYAFT = 16725;
constexpr UINT IDS_EVENT_CONTROL = 16726;
constexpr UINT IDS_EVENT_PATCH = 16727;
constexpr UINT IDS_EVENT_CHANAFT = 16728;
constexpr UINT IDS_EVENT_WHEEL = 16729;
constexpr UINT IDS_EVENT_SYSXBANK = 16730;
constexpr UINT IDS_EVENT_TEXT = 16762;
constexpr UINT IDS_EVENT_LYRIC = 16836;
constexpr UINT IDS_EVENT_MCICMD = 16837;
constexpr UINT IDS_EVENT_AUDIO = 16838;
constexpr UINT IDS_EVENT_EXPRESSION = 16853;
constexpr UINT IDS_EVENT_HAIRPIN = 16854;
constexpr UINT IDS_EVENT_CHORD = 16855;
constexpr UINT IDS_EVENT_SYSXDATA = 16990;
constexpr UINT IDS_EVENT_RPN = 16991;
constexpr UINT IDS_EVENT_NRPN = 16992;
constexpr UINT IDS_EVENT_SHAPE = 18163;

// The progress title of cutting a loop into its slices.
constexpr UINT IDS_UPDATING_SLICE_MARKERS = 26808;

// Registers the model's strings with the program's resources. Harmless when repeated.
void RegisterModelResources();
