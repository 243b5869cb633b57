#pragma once
#include "platform/base/Types.h"

// The script editor: its template's menu and the frame's tool bar (Run, Record, Stop), and the
// tool bar's pictures.
constexpr UINT IDR_ZEL_VIEW = 349;
constexpr UINT IDB_ZEL_VIEW_BUTTONS = 840;
constexpr UINT ID_ZEL_RUN = 32969;
constexpr UINT ID_ZEL_STOP_RECORDING = 32970;
constexpr UINT ID_ZEL_RECORD = 32971;
constexpr UINT IDS_ZEL_VIEW_NAME = 16703;
constexpr UINT IDS_ZEL_RECORDING_START = 16704;
constexpr UINT IDS_ZEL_RECORDING_END = 16705;
constexpr UINT IDS_ZEL_NEEDS_PROJECT = 18058;
// The help topic of the scripting language, when the caret is on no keyword.
constexpr DWORD kZelHelpContext = 98424;
// Ours: a script file that could not be written or read.
constexpr UINT IDS_ZEL_CANNOT_SAVE = 34851;
constexpr UINT IDS_ZEL_CANNOT_OPEN = 34852;

void RegisterScriptUiResources();
