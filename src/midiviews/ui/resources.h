#pragma once
// The resources of the MIDI editing views: the piano roll's strings, key table, tool bar,
// button pictures and the ids of its commands and controls.
#include "platform/base/Types.h"
#include "shell/ui/resources.h"   // ID_VIEW_PIANO_ROLL, the View-menu command that opens a piano roll

// The piano roll's tool bar, its key table and the MDI frame's resource.
constexpr UINT IDR_PIANO_ROLL = 198;
constexpr UINT IDR_PIANO_ROLL_FRAME = 158;
constexpr UINT IDI_PIANO_ROLL = 415;
constexpr UINT IDS_PIANO_ROLL_NAME = 18177;

// Tools.
constexpr UINT ID_PR_TOOL_SELECT = 32810;
constexpr UINT ID_PR_TOOL_SCRUB = 32812;
constexpr UINT ID_PR_TOOL_ERASE = 32813;
constexpr UINT ID_PR_TOOL_DRAW = 32814;
constexpr UINT ID_PR_TOOL_LINE = 32815;
// Zooms: vertical in and out, the vertical and horizontal faders, lasso.
constexpr UINT ID_PR_ZOOM_IN_VERT = 32942;
constexpr UINT ID_PR_ZOOM_OUT_VERT = 32943;
constexpr UINT ID_PR_VERT_FADER = 33124;
constexpr UINT ID_PR_LASSO = 33119;
// Tracks and panes.
constexpr UINT ID_PR_PICK_TRACKS = 32818;
constexpr UINT ID_PR_PREVIOUS_TRACKS = 33314;
constexpr UINT ID_PR_NEXT_TRACKS = 33315;
constexpr UINT ID_PR_TRACK_PANE = 33349;
constexpr UINT ID_PR_CONTROLLER_PANE = 33448;
constexpr UINT ID_PR_ALL_TRACKS = 33350;
constexpr UINT ID_PR_NO_TRACKS = 33351;
constexpr UINT ID_PR_INVERT_TRACKS = 33354;
// The note pane's context menu: the MIDI effects (their placeholder's id) and the edit
// commands of the main window.
constexpr UINT IDR_PR_NOTES_MENU = 571;
constexpr UINT ID_PR_MIDI_PLUGIN_ROOT = 33122;

// The controller combo boxes on the tool bar: kind, number, channel.
constexpr int IDC_PR_CONTROLLER_KIND = 1652;
constexpr int IDC_PR_CONTROLLER_NUMBER = 1653;
constexpr int IDC_PR_CONTROLLER_CHANNEL = 1654;

// The controller pane button's picture (the zoom buttons' come from the base library).
constexpr UINT IDB_PR_CONTROLLER_PANE = 716;

constexpr UINT IDS_PR_MASKED_CURRENT_TRACK = 17065;
constexpr UINT IDS_PR_OUT_OF_MEMORY = 17146;
constexpr UINT IDS_PR_ONE_TRACK = 17232;
constexpr UINT IDS_PR_CAPTION = 17240;
constexpr UINT IDS_PR_TRACKS = 17275;

// Registers the library's strings, key table, tool bar and pictures. Harmless when repeated.
void RegisterMidiViewsUiResources();
