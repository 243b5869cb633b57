#pragma once
// The play list's resources: its document string and key table, the frame's tool bar, the
// delay dialog, the commands of the document and the view, and the texts of its rows and waits.
#include "platform/base/Types.h"

// The registry key of the list's settings: "ShowFullPath", "StayOnTop" and the frame's "Layout".
constexpr const char* kPlayListSettingsKey = "Play List view";

constexpr UINT IDR_PLAYLIST = 373;              // document string and key table
constexpr UINT IDR_PLAYLIST_TOOLBAR = 405;
constexpr UINT ID_PLAYLIST_ENABLE = 33038;
constexpr UINT ID_PLAYLIST_ADD = 33039;
constexpr UINT ID_PLAYLIST_REMOVE = 33040;
constexpr UINT ID_PLAYLIST_DELAY = 33041;
constexpr UINT ID_PLAYLIST_NEXT = 33042;
constexpr UINT ID_PLAYLIST_FULL_PATH = 33043;
constexpr UINT ID_PLAYLIST_REPEAT = 33044;
constexpr UINT ID_PLAYLIST_STAY_ON_TOP = 33412;
constexpr int IDC_PLAYLIST_LIST = 59649;
constexpr UINT IDC_PLAYLIST_DRAGMOVE = 26890;
constexpr UINT IDC_PLAYLIST_DRAGCOPY = 26891;

constexpr UINT IDD_PLAYLIST_DELAY = 276;
constexpr int IDC_PLAYLIST_NO_DELAY = 1330;
constexpr int IDC_PLAYLIST_WAIT_KEY = 1331;
constexpr int IDC_PLAYLIST_WAIT = 1332;
constexpr int IDC_PLAYLIST_SECONDS = 1019;

constexpr UINT IDS_PLAYLIST_CURRENT = 16469;
constexpr UINT IDS_PLAYLIST_NEXT = 16470;
constexpr UINT IDS_PLAYLIST_ADD_FILTER = 16765;
constexpr UINT IDS_PLAYLIST_ADD_TITLE = 16766;
constexpr UINT IDS_PLAYLIST_ADD_EXTENSION = 16767;
constexpr UINT IDS_PLAYLIST_WAIT_SECONDS = 16777;
constexpr UINT IDS_PLAYLIST_ROW_WAIT_SECONDS = 16783;
constexpr UINT IDS_PLAYLIST_ROW_WAIT_KEY = 16784;
constexpr UINT IDS_PLAYLIST_END = 16785;
constexpr UINT IDS_PLAYLIST_TOO_MANY_SONGS = 16786;
constexpr UINT IDS_PLAYLIST_START_NEXT = 16793;
constexpr UINT IDS_PLAYLIST_OUT_OF_MEMORY = 17146;

void RegisterPlayListResources();
