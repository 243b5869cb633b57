#pragma once
// The console windows' strings, dialogs and pictures.
#include "automation/resources.h"
#include "platform/base/Types.h"
#include "uikit/ui/resources.h"

// The interleave field's tool tips.
constexpr UINT IDS_INTERLEAVE_MONO_AUTO = 26741;
constexpr UINT IDS_INTERLEAVE_STEREO_AUTO = 26742;
constexpr UINT IDS_INTERLEAVE_MONO_MANUAL = 26743;
constexpr UINT IDS_INTERLEAVE_STEREO_MANUAL = 26744;

// The track strips' texts.
constexpr UINT IDS_CONSOLE_STRIP_BANK_LABEL = 17174;   // "Банк:", the track commands' own
constexpr UINT IDS_CONSOLE_STRIP_CHORUS_LABEL = 17269;   // the automation's own
constexpr UINT IDS_CONSOLE_STRIP_REVERB_LABEL = 17270;
constexpr UINT IDS_CONSOLE_STRIP_MUTE_TIP = 17296;
constexpr UINT IDS_CONSOLE_STRIP_MUTE_NAME = 17297;
constexpr UINT IDS_CONSOLE_STRIP_SOLO_TIP = 17298;
constexpr UINT IDS_CONSOLE_STRIP_SOLO_NAME = 17299;
constexpr UINT IDS_CONSOLE_STRIP_ARM_TIP = 17300;
constexpr UINT IDS_CONSOLE_STRIP_ARM_NAME = 17301;
constexpr UINT IDS_CONSOLE_STRIP_PAN_NAME = 17302;
constexpr UINT IDS_CONSOLE_STRIP_VOLUME_NAME = 17303;
constexpr UINT IDS_CONSOLE_STRIP_METER = 17304;
constexpr UINT IDS_CONSOLE_STRIP_PEAK_LIGHT = 17305;
constexpr UINT IDS_CONSOLE_STRIP_SOURCE_TIP = 17307;
constexpr UINT IDS_CONSOLE_STRIP_OUTPUT_TIP = 17308;
constexpr UINT IDS_CONSOLE_STRIP_PATCH_TIP = 17309;
constexpr UINT IDS_CONSOLE_STRIP_CHORUS_NAME = 17310;
constexpr UINT IDS_CONSOLE_STRIP_REVERB_NAME = 17311;
constexpr UINT IDS_CONSOLE_STRIP_CHANNEL_NONE = 17312;
constexpr UINT IDS_CONSOLE_STRIP_CHANNEL = 17313;
constexpr UINT IDS_CONSOLE_STRIP_BANK_NONE = 17314;
constexpr UINT IDS_CONSOLE_STRIP_PATCH_NONE = 17315;
constexpr UINT IDS_CONSOLE_STRIP_INPUT_CHANNELS = 17316;   // the track commands' own
constexpr UINT IDS_CONSOLE_STRIP_INPUT_NONE = 17317;
constexpr UINT IDS_CONSOLE_STRIP_INPUT_OMNI = 17318;       // the track commands' own
// The parameters' names, which the track view's strips share.
constexpr UINT IDS_CONSOLE_STRIP_VOLUME_PARAM = IDS_STRIP_VOLUME_PARAM;
constexpr UINT IDS_CONSOLE_STRIP_PAN_PARAM = IDS_STRIP_PAN_PARAM;
constexpr UINT IDS_CONSOLE_STRIP_CHORUS_PARAM = IDS_STRIP_CHORUS_PARAM;
constexpr UINT IDS_CONSOLE_STRIP_REVERB_PARAM = IDS_STRIP_REVERB_PARAM;
constexpr UINT IDS_CONSOLE_STRIP_CONNECTION_NAME = IDS_TRACK_STRIP_CONNECTION_NAME;

// The main strip's output field.
constexpr UINT IDS_MAIN_STRIP_OUTPUT_TIP = 26745;
constexpr UINT IDS_MAIN_STRIP_OUTPUT_NONE = 26746;
// The main strip's controls and their connections.
constexpr UINT IDS_MAIN_STRIP_VOLUME_NAME = 26790;
constexpr UINT IDS_MAIN_STRIP_BALANCE_NAME = 26791;
constexpr UINT IDS_MAIN_STRIP_CONNECTION_NAME = 26792;
constexpr UINT IDS_MAIN_STRIP_METER_TIP = 26793;
constexpr UINT IDS_MAIN_STRIP_LEFT_PEAK_TIP = 26794;
constexpr UINT IDS_MAIN_STRIP_RIGHT_PEAK_TIP = 26795;

// The aux strip's output selector tip, which the track view's strips share.
constexpr UINT IDS_AUX_STRIP_OUTPUT_TIP = 17306;

void RegisterConsoleUiResources();
// The MIDI strips' fader backing picture (MidiTrackStrip.cpp).
void RegisterMidiStripBitmaps();
