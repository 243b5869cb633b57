#pragma once
// The strings of the track view's operations without windows, by id, and the call that registers
// them. The program calls it at start-up; tests of the operations call it first.
#include "platform/base/Types.h"

// The names of the undo steps that insert an empty track.
constexpr UINT IDS_INSERT_AUDIO_TRACK = 18225;
constexpr UINT IDS_INSERT_MIDI_TRACK = 18226;

// Registers the strings. Harmless when repeated.
void RegisterTrackViewResources();
