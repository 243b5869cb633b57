#pragma once
// The dialogs of the edit commands, by id, with their controls, and the call that registers
// them. The program calls it at start-up; tests of the dialogs call it first.
#include "platform/base/Types.h"

// The quantize page.
constexpr UINT IDD_EDIT_QUANTIZE = 338;
constexpr int IDC_QUANTIZE_RESOLUTION = 1252;
constexpr int IDC_QUANTIZE_STRENGTH = 1485;
constexpr int IDC_QUANTIZE_START_TIMES = 1481;
constexpr int IDC_QUANTIZE_DURATIONS = 1482;
constexpr int IDC_QUANTIZE_SWING = 1486;
constexpr int IDC_QUANTIZE_WINDOW = 1212;
constexpr int IDC_QUANTIZE_OFFSET = 1487;
constexpr int IDC_QUANTIZE_ONLY_NOTES = 1483;

// The velocity scale dialog.
constexpr UINT IDD_SCALE_VELOCITY = 303;
constexpr int IDC_VELOCITY_START = 1198;
constexpr int IDC_VELOCITY_END = 1199;
constexpr int IDC_VELOCITY_PERCENT = 1442;

// The slide dialog.
constexpr UINT IDD_EDIT_SLIDE = 202;
constexpr int IDC_SLIDE_AMOUNT = 1060;
constexpr int IDC_SLIDE_MEASURES = 1061;   // the first of the four unit buttons
constexpr int IDC_SLIDE_TICKS = 1062;
constexpr int IDC_SLIDE_SECONDS = 1063;
constexpr int IDC_SLIDE_FRAMES = 1064;
constexpr int IDC_SLIDE_EVENTS = 1007;
constexpr int IDC_SLIDE_MARKERS = 1010;

// The copy dialog.
constexpr UINT IDD_EDIT_COPY = 180;
constexpr int IDC_COPY_EVENTS = 1007;
constexpr int IDC_COPY_CLIP_AUTOMATION = 2034;
constexpr int IDC_COPY_TRACK_AUTOMATION = 2035;
constexpr int IDC_COPY_TEMPO = 1008;
constexpr int IDC_COPY_METERS = 1009;
constexpr int IDC_COPY_MARKERS = 1010;

// The cut and delete dialog.
constexpr UINT IDD_EDIT_CUT = 178;
constexpr int IDC_CUT_EVENTS = 1007;
constexpr int IDC_CUT_CLIP_AUTOMATION = 2034;
constexpr int IDC_CUT_TRACK_AUTOMATION = 2035;
constexpr int IDC_CUT_TEMPO = 1008;
constexpr int IDC_CUT_METERS = 1009;
constexpr int IDC_CUT_MARKERS = 1010;
constexpr int IDC_CUT_DELETE_HOLE = 1013;
constexpr int IDC_CUT_SHIFT_TO_MEASURES = 1014;

// Registers the dialogs. Harmless when repeated.
void RegisterCommandUiResources();
