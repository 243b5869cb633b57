#pragma once
// The clips pane's context menu and the envelope commands it and the track view frame reach:
// the menu's resource and command ids, and the registration of the menu. The pane's handlers
// live in ClipsViewContextMenu.cpp.
#include "platform/base/Types.h"

// The context menu: the plug-in lists, the document's edit commands, the clip commands, the
// envelope popup's place and the view options.
constexpr UINT IDR_CLIPS_CONTEXT_MENU = 339;
constexpr UINT ID_CLIPS_ENVELOPES_MENU = 33456;
constexpr UINT ID_CLIPS_AUDIO_PLUGIN_ROOT = 33123;
constexpr UINT ID_CLIPS_MIDI_PLUGIN_ROOT = 33122;
// The envelope popup's commands: one per parameter of the track and of the clip under the
// pointer, from the first id up; the MIDI envelope item ends the create list of a MIDI track.
constexpr UINT ID_CLIPS_FIRST_ENVELOPE = 0xD800;
constexpr UINT ID_CLIPS_LAST_ENVELOPE = 0xD9FF;
constexpr UINT ID_CLIPS_MIDI_ENVELOPE = 33480;
// The current track's volume and pan envelopes shown (keys V and P), every envelope shown or
// hidden.
constexpr UINT ID_CLIPS_SHOW_VOLUME_ENVELOPE = 33454;
constexpr UINT ID_CLIPS_SHOW_PAN_ENVELOPE = 33455;
constexpr UINT ID_CLIPS_SHOW_ALL_ENVELOPES = 33515;
constexpr UINT ID_CLIPS_HIDE_ALL_ENVELOPES = 33516;

// Registers the context menu; RegisterTrackViewUiResources calls it.
void RegisterClipsContextMenuResources();
