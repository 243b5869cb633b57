#pragma once
// The command ids of the project document's Edit menu and its selection commands: the menu
// that shows them and the document's command table that handles them.
#include "platform/base/Types.h"
#include "uikit/RegionCommandIds.h"

constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;
constexpr UINT ID_EDIT_HISTORY = 32836;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_DELETE = 32800;
constexpr UINT ID_EDIT_APPLY_TRIMMING = 33621;
constexpr UINT ID_EDIT_SPLIT_CLIPS = 32786;
constexpr UINT ID_EDIT_SPLIT_CLIPS_AT_NOW = 33620;
constexpr UINT ID_EDIT_UNLINK_CLIPS = 32790;
// The audio processing commands (the "Звук" submenu) and the join of audio events.
constexpr UINT ID_EDIT_AUDIO_JOIN = 32853;
constexpr UINT ID_EDIT_AUDIO_REMOVE_SILENCE = 32854;
constexpr UINT ID_EDIT_AUDIO_GRAPHIC_EQ = 32857;
constexpr UINT ID_EDIT_AUDIO_PARAMETRIC_EQ = 32858;
constexpr UINT ID_EDIT_AUDIO_FADE = 32862;
constexpr UINT ID_EDIT_AUDIO_CROSSFADE = 32863;
// The Insert menu.
constexpr UINT ID_INSERT_TIME = 33055;
constexpr UINT ID_INSERT_CONTROLLERS = 32897;
constexpr UINT ID_SELECT_ALL = 32844;
constexpr UINT ID_SELECT_NONE = 32845;
constexpr UINT ID_SELECT_ALL_OR_NONE = 33589;
constexpr UINT ID_SELECT_BY_FILTER = 32846;
constexpr UINT ID_SELECT_BY_TIME = 32847;
constexpr UINT ID_SELECT_FROM_NOW = 32848;
constexpr UINT ID_SELECT_THRU_NOW = 32849;
constexpr UINT ID_SELECT_FROM_START = 32850;
constexpr UINT ID_SELECT_THRU_END = 32851;
constexpr UINT ID_SELECT_ENVELOPES_WITH_CLIPS = 33519;
constexpr UINT ID_SELECT_LINKED_CLIPS = 32792;
