#pragma once
// The strings of the MIDI editing views' window-free parts: the names the event list's cells
// show. The program calls the registration at start-up; tests of this library call it first.
#include "platform/base/Types.h"

// Bank-select methods, by method 0 to 3.
constexpr UINT IDS_CELL_METHOD_NORMAL = 16571;
constexpr UINT IDS_CELL_METHOD_CONTROLLER_32 = 16572;
constexpr UINT IDS_CELL_METHOD_CONTROLLER_0 = 16573;
constexpr UINT IDS_CELL_METHOD_PATCH_100 = 16574;
constexpr UINT IDS_CELL_CRESCENDO = 16856;
constexpr UINT IDS_CELL_DECRESCENDO = 16857;
// Shape names: jump, linear, slow, fast, sine.
constexpr UINT IDS_CELL_SHAPE_JUMP = 18164;
constexpr UINT IDS_CELL_SHAPE_LINEAR = 18165;
constexpr UINT IDS_CELL_SHAPE_SLOW = 18166;
constexpr UINT IDS_CELL_SHAPE_FAST = 18167;
constexpr UINT IDS_CELL_SHAPE_SINE = 18168;
constexpr UINT IDS_CELL_SHAPE_VALUES = 18169;
constexpr UINT IDS_CELL_AUDIO_SAMPLES = 16979;
constexpr UINT IDS_CELL_NO_CHANNEL = 16740;

// Registers the library's strings. Harmless when repeated.
void RegisterMidiViewsResources();
