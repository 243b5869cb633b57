#pragma once
// The strings of the track view's operations without windows, by id, and the call that registers
// them. The program calls it at start-up; tests of the operations call it first.
#include "platform/base/Types.h"

// The names of the undo steps that insert an empty track.
constexpr UINT IDS_INSERT_AUDIO_TRACK = 18225;
constexpr UINT IDS_INSERT_MIDI_TRACK = 18226;

// The strip sliders' labels and tool tips.
constexpr UINT IDS_SLIDER_VOLUME = 16695;
constexpr UINT IDS_SLIDER_PAN = 16696;
constexpr UINT IDS_SLIDER_TRIM = 17079;
constexpr UINT IDS_SLIDER_VELOCITY = 17080;
constexpr UINT IDS_SLIDER_AUX_PAN_TIP = 17082;
constexpr UINT IDS_SLIDER_VELOCITY_TIP = 17085;
constexpr UINT IDS_SLIDER_TRIM_TIP = 17086;
constexpr UINT IDS_SLIDER_AUX_LEVEL_TIP = 17087;
constexpr UINT IDS_SLIDER_SEND = 17097;
constexpr UINT IDS_SLIDER_AUX_RETURN_BALANCE_TIP = 17384;
constexpr UINT IDS_SLIDER_BALANCE = 17387;
constexpr UINT IDS_SLIDER_AUX_MASTER_SEND_TIP = 17389;
constexpr UINT IDS_SLIDER_AUX_RETURN_TIP = 17390;
constexpr UINT IDS_SLIDER_MAIN_BALANCE_TIP = 17433;
constexpr UINT IDS_SLIDER_AUX_SEND_BALANCE_TIP = 17436;
constexpr UINT IDS_SLIDER_MASTER_SEND = 18353;
constexpr UINT IDS_SLIDER_RETURN = 18354;

// The input and output drop-downs' texts.
constexpr UINT IDS_STRIP_NO_PORTS = 16691;
constexpr UINT IDS_STRIP_OUTPUT_TIP = 17306;
constexpr UINT IDS_STRIP_SOURCE_TIP = 17307;
constexpr UINT IDS_STRIP_MIDI_OUTPUT_TIP = 17308;
constexpr UINT IDS_STRIP_MIDI_CHANNEL = 17313;
constexpr UINT IDS_STRIP_NONE = 17317;
constexpr UINT IDS_STRIP_MIDI_CHANNEL_ITEM = 17320;

// The channel, bank, patch, key and time controls' labels, texts and tool tips.
constexpr UINT IDS_STRIP_KEY_LABEL = 16688;
constexpr UINT IDS_STRIP_TIME_LABEL = 16690;
constexpr UINT IDS_STRIP_CHANNEL_LABEL = 16692;
constexpr UINT IDS_STRIP_BANK_LABEL = 16693;
constexpr UINT IDS_STRIP_PATCH_LABEL = 16694;
constexpr UINT IDS_STRIP_PATCH_TIP = 17309;
constexpr UINT IDS_STRIP_NO_BANK = 17314;
constexpr UINT IDS_STRIP_NO_PATCH = 17315;
constexpr UINT IDS_STRIP_CHANNEL_TIP = 17385;
constexpr UINT IDS_STRIP_BANK_TIP = 17386;
constexpr UINT IDS_STRIP_NO_CHANNEL = 17388;
constexpr UINT IDS_STRIP_KEY_TIP = 17431;
constexpr UINT IDS_STRIP_TIME_TIP = 17432;

// An aux bus strip's name while the engine gives none. (The bus controls' own texts are the
// automation library's, which the console shares.)
constexpr UINT IDS_BUS_AUX_NAME = 18223;

// The clip property command's undo step and its sheet's caption.
constexpr UINT IDS_CLIP_PROPERTIES_NAME = 16871;
constexpr UINT IDS_CLIP_PROPERTIES_TITLE = 17454;

// Registers the strings. Harmless when repeated.
void RegisterTrackViewResources();
