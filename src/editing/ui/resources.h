#pragma once
// The dialogs and strings of the editing core's windows, by id, and the call that registers
// them. The program calls it at start-up; tests that make these windows call it first.
#include "platform/base/Types.h"

// The undo history: the list of steps, the capacity field and the clear button, and the
// question the clear button asks with its help id.
constexpr UINT IDD_UNDO_HISTORY = 204;
constexpr int IDC_UNDO_HISTORY_LIST = 1065;
constexpr int IDC_UNDO_HISTORY_CLEAR = 1066;
constexpr int IDC_UNDO_HISTORY_CAPACITY = 1675;
constexpr UINT IDS_UNDO_HISTORY_CLEAR = 18059;
constexpr UINT IDH_UNDO_HISTORY_CLEAR = 32836;
// The last row of the list: every action undone.
constexpr const char* kUndoHistoryStart = "<start>";

// The event filter page; its controls are in editing/EvtFiltProps.h.
constexpr UINT IDD_EVT_FILTER = 351;

// The MIDI message choice dialogs and their three boxes.
constexpr UINT IDD_MIDI_TO_SHAPES = 854;
constexpr UINT IDD_MIDI_ENVELOPE = 710;
constexpr int IDC_MIDI_MESSAGE_TYPE = 2008;
constexpr int IDC_MIDI_MESSAGE_VALUE = 1221;
constexpr int IDC_MIDI_MESSAGE_CHANNEL = 1197;

constexpr int IDC_DIALOG_HELP = 57670;

void RegisterEditingUiResources();
