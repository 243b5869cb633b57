#pragma once
// The resources of the system-exclusive view and of the remote-control list view, which
// borrows its tool bar and keys: commands, strings, tool bar, key tables and the list's id.
#include "platform/base/Types.h"
#include "shell/ui/resources.h"   // ID_VIEW_SYSX, the View menu's command that opens it

constexpr UINT ID_SYSX_SEND = 33264;
constexpr UINT ID_SYSX_SEND_ALL = 33265;
constexpr UINT ID_SYSX_AUTO_SEND = 33266;
constexpr UINT ID_SYSX_OUTPUT = 33267;
constexpr UINT ID_SYSX_CLEAR = 33269;
constexpr UINT ID_SYSX_RECEIVE = 33270;
constexpr UINT ID_SYSX_NAME = 33271;
constexpr UINT ID_SYSX_EDIT = 33272;
constexpr UINT ID_SYSX_SAVE = 33274;
constexpr UINT ID_SYSX_LOAD = 33275;
constexpr UINT IDR_SYSX = 399;
constexpr UINT IDI_SYSX = 417;
constexpr UINT IDS_SYSX_NAME = 18183;
constexpr UINT IDS_SYSX_CAPTION = 17228;
constexpr UINT IDS_NOT_DURING_PLAYBACK = 16405;
constexpr UINT IDS_SYSX_SEND_PROBLEM = 16407;
constexpr UINT IDS_DELETE_SYSX_BANK = 16607;
constexpr UINT IDS_SYSX_EMPTY = 16640;
constexpr int IDC_SYSX_LIST = 0;

// The remote-control list view: its open command (no menu offers it), caption, icon, key
// table, name and its three commands; only the caption and the name have texts.
constexpr UINT ID_VIEW_REMOTE_CONTROL = 65000;
constexpr UINT IDS_REMOTE_CONTROL_CAPTION = 65001;
constexpr UINT IDI_REMOTE_CONTROL = 65002;
constexpr UINT IDR_REMOTE_CONTROL_KEYS = 65003;
constexpr UINT IDS_REMOTE_CONTROL_NAME = 65004;
constexpr UINT ID_REMOTE_CONTROL_FIRST = 65005;
constexpr UINT ID_REMOTE_CONTROL_LAST = 65007;

void RegisterSysxResources();
