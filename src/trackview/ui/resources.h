#pragma once
// The resources the track view's windows show, by id, and the call that registers them with the
// program's resources. The program calls it at start-up; tests that make these windows call it
// first.
#include "platform/base/Types.h"
#include "shell/EditCommandIds.h"

// The track view ruler's context menu: the time ruler's commands with the display formats, loop
// on/off and the clips pane's view options.
constexpr UINT IDR_TRACK_RULER = 160;
constexpr UINT ID_LOOP_ON_OFF = 32953;
constexpr UINT ID_CLIPS_VIEW_OPTIONS = 32791;

// The track view frame: its accelerator table (also the kind's help id), caption, layout tabs,
// fader markings and the commands of its buttons, faders and keys.
constexpr UINT IDR_TRACK_VIEW = 196;
constexpr UINT IDS_TRACK_VIEW_CAPTION = 16698;
constexpr UINT IDS_LAYOUT_TAB_ALL = 17089;   // then "Mix", "FX" and "I/O"
constexpr UINT IDC_LAYOUT_TABS = 17093;
constexpr UINT IDS_ZOOM_IN_MARK = 18215;
constexpr UINT IDS_ZOOM_OUT_MARK = 18216;
// The same two texts label the strips' input and output drop-downs.
constexpr UINT IDS_STRIP_INPUT_LABEL = IDS_ZOOM_IN_MARK;
constexpr UINT IDS_STRIP_OUTPUT_LABEL = IDS_ZOOM_OUT_MARK;
constexpr UINT ID_TV_ZOOM_IN_VERT = 32942;
constexpr UINT ID_TV_ZOOM_OUT_VERT = 32943;
constexpr UINT ID_TV_SNAP = 32937;
constexpr UINT ID_TV_LASSO = 33119;
// The views a double click on a clip opens besides the shell's, and the clip properties.
constexpr UINT ID_TV_CLIP_PROPERTIES = 32789;
// The clips pane's command that anchors a selected audio clip at the now time.
constexpr UINT ID_CLIPS_SNAP_OFFSET_TO_NOW = 33619;
constexpr UINT ID_TV_LOOP_VIEW = 33434;
constexpr UINT ID_TV_LYRICS_VIEW = 32876;
constexpr UINT ID_TV_PANEL_VIEW = 32877;
constexpr UINT ID_TV_BUS_PANE = 33486;
constexpr UINT ID_TV_AUTO_CROSSFADE = 33487;
constexpr UINT ID_TV_BUS_ZOOM_IN = 33550;
constexpr UINT ID_TV_BUS_ZOOM_OUT = 33551;
constexpr UINT ID_TV_TRACK_FADER = 33124;
constexpr UINT ID_TV_BUS_FADER = 33553;
constexpr UINT ID_TV_LINEAR_ENVELOPES = 33653;
constexpr UINT ID_TV_ACTIVATE_TRACKS = 117;
constexpr UINT ID_TV_ACTIVATE_BUSES = 118;
constexpr UINT ID_TV_PREVIOUS_TAB = 119;
constexpr UINT ID_TV_NEXT_TAB = 120;
// The buttons' pictures: snap, automatic crossfade, bus pane shown and hidden.
constexpr UINT IDB_TV_SNAP = 502;
constexpr UINT IDB_TV_AUTO_CROSSFADE = 776;
constexpr UINT IDB_TV_BUS_PANE_SHOWN = 806;
constexpr UINT IDB_TV_BUS_PANE = 807;

// The bus strips' header icons (aux, main), in true colour and for low-colour displays.
constexpr UINT IDB_BUS_AUX_ICON = 752;
constexpr UINT IDB_BUS_MAIN_ICON = 753;
constexpr UINT IDB_BUS_AUX_ICON_8BIT = 793;
constexpr UINT IDB_BUS_MAIN_ICON_8BIT = 794;

// The options dialog: its check boxes and the two clip-viewer lists.
constexpr UINT IDD_TRACK_VIEW_OPTIONS = 296;
constexpr int IDC_TV_VERTICAL_RULES = 1426;
constexpr int IDC_TV_CLIP_NAMES = 1427;
constexpr int IDC_TV_CLIP_CONTENTS = 1428;
constexpr int IDC_TV_NOW_ON_RIGHT_CLICK = 1429;
constexpr int IDC_TV_NOW_ON_LEFT_CLICK = 1430;
constexpr int IDC_TV_MIDI_VIEWER = 1736;
constexpr int IDC_TV_AUDIO_VIEWER = 1737;
constexpr int IDC_TV_DIALOG_HELP = 57670;

// The strips: a track's name while it has none, and the size buttons' tips.
constexpr UINT IDS_STRIP_TRACK_NAME = 17237;
constexpr UINT IDS_STRIP_MINIMIZE = 17098;
constexpr UINT IDS_STRIP_RESTORE_SIZE = 17105;
constexpr UINT IDS_STRIP_MAXIMIZE = 17383;

// The strip menu: the first popup for track strips, the second for bus strips. The commands the
// shell does not name already.
constexpr UINT IDR_STRIP_MENU = 690;
constexpr UINT ID_STRIP_INSERT_AUDIO_TRACK = 33445;
constexpr UINT ID_STRIP_INSERT_MIDI_TRACK = 33446;
constexpr UINT ID_STRIP_DELETE_TRACK = 32785;
constexpr UINT ID_STRIP_RECORD_METER = 33457;
constexpr UINT ID_STRIP_PLAY_METER = 33458;
constexpr UINT ID_STRIP_HIDE = 33520;
constexpr UINT ID_STRIP_TRACK_PROPERTIES = ID_TRACK_PROPERTIES;
constexpr UINT ID_STRIP_BUS_METER = 33481;

// The strips' effects bins: the label, the bypassed mark of the chain list and the envelope
// picker's command (its text is the audio plug-in manager's); the texts both kinds of bin share
// are uikit's.
constexpr UINT IDS_STRIP_CHORUS_LABEL = 18242;
constexpr UINT IDS_STRIP_REVERB_LABEL = 18243;
constexpr UINT IDS_FX_BIN_LABEL = 17094;
constexpr UINT IDS_FX_BIN_BYPASSED = 17392;
constexpr UINT ID_FX_BIN_PARAM_ENVELOPE = 0xDA00;
// The header pane above the strips: its buttons' commands (the tool commands are the clips
// pane's), pictures, tip and menu texts, and the two menus its arrow buttons open.
constexpr UINT ID_TV_ENVELOPE_TOOL = 33450;
constexpr UINT ID_TV_SCRUB_TOOL = 32812;
constexpr UINT ID_TV_SELECT_TOOL = 32810;
constexpr UINT ID_TV_ENVELOPE_OPTIONS = 33514;
constexpr UINT ID_TV_SELECT_OPTIONS = 33518;
constexpr UINT ID_TV_RECORD_METER_OPTIONS = 18235;
constexpr UINT ID_TV_PLAY_METER_OPTIONS = 18234;
constexpr UINT ID_TV_BUS_METERS = 18255;
constexpr UINT ID_TV_BUS_METER_OPTIONS = 18256;
constexpr UINT ID_TV_TRACK_MANAGER = 33488;
constexpr UINT IDB_HEADER_ENVELOPE_TOOL = 701;
constexpr UINT IDB_HEADER_SELECT_ALL = 711;
constexpr UINT IDB_HEADER_RECORD_METERS = 705;
constexpr UINT IDB_HEADER_PLAY_METERS = 713;
constexpr UINT IDB_HEADER_BUS_METERS = 761;
constexpr UINT IDB_HEADER_TRACK_MANAGER = 747;
constexpr UINT IDB_HEADER_SCRUB_TOOL = 313;
constexpr UINT IDB_HEADER_SELECT_TOOL = 308;
constexpr UINT IDB_HEADER_SELECT_WITH_ENVELOPES = 764;
constexpr UINT IDB_HEADER_ARROW = 714;
constexpr UINT IDS_HEADER_ENVELOPE_TOOL = 18227;
constexpr UINT IDS_HEADER_SCRUB_TOOL = 16907;
constexpr UINT IDS_HEADER_SELECT_TOOL = 16904;
constexpr UINT IDS_HEADER_PLAY_METERS = 18232;
constexpr UINT IDS_HEADER_RECORD_METERS = 18233;
constexpr UINT IDS_HEADER_TRACK_MANAGER_TIP = 18290;
constexpr UINT IDS_HEADER_SELECT_ALL = 18228;
constexpr UINT IDS_HEADER_TRACK_MANAGER = 17426;
constexpr UINT IDS_HEADER_SELECT_OPTIONS = 17427;
constexpr UINT IDR_TV_ENVELOPE_MENU = 764;
constexpr UINT IDR_TV_SELECT_MENU = 765;

// The frame's envelope commands: show every envelope of one kind, and give the current and
// selected tracks a volume or pan envelope.
constexpr UINT ID_TV_SHOW_PAN_ENVELOPES = 33555;
constexpr UINT ID_TV_SHOW_VOLUME_ENVELOPES = 33556;
constexpr UINT ID_TV_SHOW_AUX_ENVELOPES = 33557;
constexpr UINT ID_TV_SHOW_PLUGIN_ENVELOPES = 33558;
constexpr UINT ID_TV_SHOW_MUTE_ENVELOPES = 33559;
constexpr UINT ID_TV_SHOW_MIDI_ENVELOPES = 33560;
constexpr UINT ID_TV_CREATE_VOLUME_ENVELOPES = 33214;
constexpr UINT ID_TV_CREATE_PAN_ENVELOPES = 33215;

// Registers the library's menus, strings, keys and pictures. Harmless when repeated.
void RegisterTrackViewUiResources();
