#pragma once
// The console windows' strings, dialogs and pictures.
#include "platform/base/Types.h"

// The interleave field's tool tips.
constexpr UINT IDS_INTERLEAVE_MONO_AUTO = 26741;
constexpr UINT IDS_INTERLEAVE_STEREO_AUTO = 26742;
constexpr UINT IDS_INTERLEAVE_MONO_MANUAL = 26743;
constexpr UINT IDS_INTERLEAVE_STEREO_MANUAL = 26744;

void RegisterConsoleUiResources();
