#pragma once
// The plug-in host's own windows, by id, with their controls, and the call that registers them.
// The program calls it at start-up; tests of the windows call it first.
#include "platform/base/Types.h"

// The "Mixing" tab of the plug-in dialog: how processed audio is written, and the return track
// of a submix send.
constexpr UINT IDD_MIXING_TAB = 135;
constexpr int IDC_MIX_IN_PLACE_MONO = 1453;
constexpr int IDC_MIX_IN_PLACE_STEREO = 1454;
constexpr int IDC_MIX_SUBMIX_SEND = 1455;
constexpr int IDC_MIX_RETURN_LABEL = 1456;
constexpr int IDC_MIX_RETURN_TRACK = 1021;
constexpr int IDC_MIX_KEEP_SOURCE = 1457;
// The return-track entry of a track that does not exist yet.
constexpr UINT IDS_MIX_NEW_TRACK = 26755;

// The plug-in dialog: the preset row's label (the combo box and its buttons are the preset
// sheet's ids), the tabs of the plug-in's pages and the help button.
constexpr UINT IDD_PLUGIN_DLG = 327;
constexpr int IDC_PRESET_LABEL = 1447;
constexpr int IDC_PLUGIN_TABS = 1451;
constexpr int IDC_PLUGIN_HELP = 57670;

// The title of the generic parameter page of a plug-in that does not group its parameters.
constexpr UINT IDS_PARAM_PAGE_TITLE = 26756;

// The effect property view: its kind's name, the presets row's label, the tool tip of its reset
// button, the owner text of a track without a name and the title's armed mark.
constexpr UINT IDS_EFFECT_PROPS_NAME = 18185;
constexpr UINT IDS_EFFECT_PROPS_PRESETS = 17268;
constexpr UINT IDS_EFFECT_PROPS_RESET = 18092;
constexpr UINT IDS_EFFECT_PROPS_TRACK = 17237;
constexpr UINT IDS_EFFECT_PROPS_ARMED = 17349;

void RegisterPluginsUiResources();
