#pragma once
// The resources of the auxiliary views: their strings, key tables, the markers view's tool
// bar and the ids of their commands and controls.
#include "platform/base/Types.h"
#include "shell/ui/resources.h"   // the View-menu commands of the file information and big time views

// The command the markers view is known by; no menu offers it.
constexpr UINT ID_VIEW_MARKERS = 32826;

// The markers view: its commands, key table and tool bar, its list and strings.
constexpr UINT ID_MARKER_LOCK = 33161;
constexpr UINT ID_MARKER_INSERT = 33162;
constexpr UINT ID_MARKER_DELETE = 33163;
constexpr UINT ID_MARKER_CHANGE = 33164;
constexpr UINT ID_MARKER_PRINT_FONT = 33117;
constexpr UINT IDR_MARKERS = 398;
constexpr int IDC_MARKERS_LIST = 59649;
constexpr UINT IDI_MARKERS = 413;
constexpr UINT IDS_MARKERS_NAME = 18176;
constexpr UINT IDS_MARKERS_CAPTION = 17225;
constexpr UINT IDS_DELETE_MARKER = 16988;
constexpr UINT IDS_CHANGE_MARKER = 16883;
constexpr UINT IDS_MARKERS_PRINT_FACE = 16742;

// The file information view.
constexpr UINT IDR_FILE_INFO = 510;
constexpr UINT IDI_FILE_INFO = 422;
constexpr UINT IDS_FILE_INFO_CAPTION = 17348;
constexpr UINT IDS_FILE_INFO_BUTTON = 17003;
constexpr UINT IDS_FILE_INFO_LABEL_FIRST = 16997;          // six labels, title to keywords
constexpr UINT IDS_FILE_INFO_MEASURE = 16720;              // the label column is measured on it
constexpr UINT IDS_COPYRIGHT_WARNING = 16897;
constexpr UINT IDS_FILE_INFO_PRINT_HEADER = 16670;
constexpr UINT IDS_FILE_INFO_PRINT_FACE = 16674;
constexpr UINT IDS_FILE_INFO_PRINT_LABEL_FIRST = 16676;    // six labels, title to keywords

// The big time view.
constexpr UINT IDR_BIG_TIME = 507;
constexpr UINT IDI_BIG_TIME = 421;
constexpr UINT IDS_BIG_TIME_NAME = 18174;
constexpr UINT IDS_BIG_TIME_CAPTION = 17238;
constexpr UINT IDS_BIG_TIME_FACE = 16927;
constexpr UINT IDS_BIG_TIME_FALLBACK_FACE = 16651;
constexpr UINT IDS_BIG_TIME_MINIMISED = 16652;

// Registers the strings, key tables and tool bar of the views. Harmless when repeated.
void RegisterViewsUiResources();
