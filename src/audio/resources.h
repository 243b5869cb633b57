#pragma once
// The strings of audio processing, by id, and the call that registers them. The program calls
// it at start-up; tests of this library call it first.
#include "platform/base/Types.h"

// The engine-error messages.
constexpr UINT IDS_AUDIO_INCOMPATIBLE_FORMAT = 16886;
constexpr UINT IDS_AUDIO_DISK_FULL = 16884;
constexpr UINT IDS_AUDIO_FILTER_FORMAT = 17046;
constexpr UINT IDS_AUDIO_UNKNOWN_ERROR = 17048;
constexpr UINT IDS_AUDIO_ERROR_HEADING = 17049;
constexpr UINT IDS_AUDIO_OUT_OF_MEMORY = 17146;
// Asked before what clears the undo history and the song clipboard.
constexpr UINT IDS_AUDIO_CLEARS_UNDO_WARNING = 102;
// A tempo change the audio cannot follow.
constexpr UINT IDS_AUDIO_STRETCH_TOO_EXTREME = 17101;

// A stretch ratio limited to the engine's range; %1 is the ratio used.
constexpr UINT IDS_AUDIO_RATIO_OUT_OF_RANGE = 16440;

// The encoded audio exports.
constexpr UINT IDS_WMA_NO_LIBRARY = 105;
constexpr UINT IDS_MP3_NO_ENCODER = 16723;
constexpr UINT IDS_REALAUDIO_NO_LIBRARY = 17111;
constexpr UINT IDS_REALAUDIO_SETTINGS = 17113;
constexpr UINT IDS_REALAUDIO_NO_TARGET = 17114;

void RegisterAudioResources();
