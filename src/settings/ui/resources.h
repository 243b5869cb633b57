#pragma once
// The dialogs, strings and commands of the settings windows, by id, and the call that registers
// them. The program calls it at start-up; tests that make these windows call it first.
#include "platform/base/Types.h"

// The MIDI devices dialog: open inputs and outputs, the outputs in port order.
constexpr UINT IDD_MIDI_PORTS = 260;
constexpr int IDC_MIDI_PORTS_INPUTS = 1282;
constexpr int IDC_MIDI_PORTS_OUTPUTS = 1283;
constexpr int IDC_MIDI_PORTS_MOVE_TO_TOP = 445;
// The notices that no input, or no output, is open.
constexpr UINT IDD_NO_MIDI_IN_PORTS = 263;
constexpr UINT IDD_NO_MIDI_OUT_PORTS = 264;

// The "MIDI" options page: the six recorded event kinds (1125 notes ... 1130 pitch wheel, in
// that order), system exclusive, the play-ahead time.
constexpr UINT IDD_MIDI_OPTIONS = 481;
constexpr int IDC_MIDI_RECORD_NOTES = 1125;
constexpr int IDC_MIDI_RECORD_SYSX = 1131;
constexpr int IDC_MIDI_SYSX_BUFFERS = 1132;
constexpr int IDC_MIDI_SYSX_ECHO = 1799;
constexpr int IDC_MIDI_PLAY_AHEAD = 1148;

// The "Часы" options page: one radio button per timebase entry, 1084 ... 1098 in table order.
constexpr UINT IDD_CLOCK_OPTIONS = 207;
constexpr int IDC_CLOCK_TIMEBASE_FIRST = 1084;

// The "Метроном" options page.
constexpr UINT IDD_METRONOME_OPTIONS = 140;
constexpr int IDC_METRO_PLAYBACK = 1067;
constexpr int IDC_METRO_RECORDING = 1068;
constexpr int IDC_METRO_ACCENT = 1069;
constexpr int IDC_METRO_COUNT_IN = 1070;
constexpr int IDC_METRO_PC_SPEAKER = 1071;
constexpr int IDC_METRO_MIDI_NOTE = 1072;
constexpr int IDC_METRO_PORT = 1073;
constexpr int IDC_METRO_CHANNEL = 1074;
constexpr int IDC_METRO_NOTE_LENGTH = 1075;
constexpr int IDC_METRO_FIRST_BEAT_KEY = 1076;
constexpr int IDC_METRO_FIRST_BEAT_VELOCITY = 1077;
constexpr int IDC_METRO_OTHER_BEAT_KEY = 1078;
constexpr int IDC_METRO_OTHER_BEAT_VELOCITY = 1079;
constexpr int IDC_METRO_COUNT_IN_MEASURES = 1747;
constexpr int IDC_METRO_COUNT_IN_BEATS = 1748;

void RegisterSettingsUiResources();
