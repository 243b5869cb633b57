#pragma once
// How the "MIDI выход" options page carries a song's sync-output record: its nine words in the
// page's property order, the output port counted from 1 (0 none).
// Thread: user-interface thread.
#include <array>

#include "model/SeqRecords.h"

// In page order: words 3, 4, 2, 6, 5 + 1, 7, 8, then zero controllers when playback stops
// (word 1) and chase before playback starts (word 0).
using MidiOutValues = std::array<LONG, SyncSettings::kFieldCount>;

MidiOutValues MidiOutValuesFromSync(const SyncSettings& sync);
// What the project options confirm: the two switches the page shows and the port; word 7 is
// cleared and the other words stay as in current.
SyncSettings SyncFromMidiOutChoice(const MidiOutValues& values, const SyncSettings& current);
// Every word from the values, as a script gives them all.
SyncSettings SyncFromMidiOutValues(const MidiOutValues& values);
