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

// The video view: its context menu, commands, strings and the pages of its properties sheet.
constexpr UINT IDR_VIDEO_CONTEXT = 574;
constexpr UINT IDI_VIDEO_VIEW = 551;
constexpr UINT ID_VIDEO_ANIMATE = 33223;
constexpr UINT ID_VIDEO_INSERT = 33224;
constexpr UINT ID_VIDEO_DELETE = 33225;
constexpr UINT ID_VIDEO_PROPERTIES = 33228;
constexpr UINT ID_VIDEO_STRETCH_WINDOW = 33229;
constexpr UINT ID_VIDEO_STRETCH_ASPECT = 33230;
constexpr UINT ID_VIDEO_STRETCH_INTEGRAL = 33231;
constexpr UINT ID_VIDEO_FULL_SCREEN = 33232;
constexpr UINT ID_VIDEO_STRETCH_NATIVE = 33233;
constexpr UINT ID_VIDEO_TIME_SMPTE = 33234;
constexpr UINT ID_VIDEO_TIME_MBT = 33235;
constexpr UINT ID_VIDEO_TIME_FRAMES = 33236;
constexpr UINT ID_VIDEO_TIME_NONE = 33237;
constexpr UINT ID_VIDEO_FONT = 33238;
constexpr UINT ID_VIDEO_BACK_BLACK = 33240;
constexpr UINT ID_VIDEO_BACK_WHITE = 33241;

// Strings.
constexpr UINT IDS_VIDEO_VIEW_NAME = 18173;
constexpr UINT IDS_VIDEO_CAPTION = 17342;
constexpr UINT IDS_VIDEO_PROPERTIES = 17352;
constexpr UINT IDS_VIDEO_PCM = 17354;
constexpr UINT IDS_VIDEO_NO_VIDEO = 17355;
constexpr UINT IDS_VIDEO_MULTIPLE_CLIPS = 17356;
constexpr UINT IDS_VIDEO_TRIM_ORDER = 17357;
constexpr UINT IDS_VIDEO_MONO = 16800;
constexpr UINT IDS_VIDEO_STEREO = 16801;
// The time band's face is the big time view's.
constexpr UINT IDS_VIDEO_FONT_FACE = IDS_BIG_TIME_FACE;

// The properties sheet's pages and their controls.
constexpr UINT IDD_VIDEO_SETTINGS = 145;
constexpr UINT IDD_VIDEO_INFO = 576;
constexpr int IDC_VIDEO_START = 1792;
constexpr int IDC_VIDEO_TRIM_IN = 1793;
constexpr int IDC_VIDEO_TRIM_OUT = 1794;
constexpr int IDC_VIDEO_DECODER = 1816;
constexpr int IDC_VIDEO_DURATION = 1795;
constexpr int IDC_VIDEO_FRAME_COUNT = 1796;
constexpr int IDC_VIDEO_PATH = 1798;
constexpr int IDC_VIDEO_CURRENT_FRAME = 1802;
constexpr int IDC_VIDEO_FPS = 1803;
constexpr int IDC_VIDEO_NATIVE_SIZE = 1804;
constexpr int IDC_VIDEO_CURRENT_SIZE = 1805;
constexpr int IDC_VIDEO_MORE = 1808;
constexpr int IDC_VIDEO_AUDIO_TYPE = 1259;
constexpr int IDC_VIDEO_AUDIO_FORMAT = 1260;
constexpr int IDC_VIDEO_LENGTH = 1187;

// The tempo view: its commands, tool bar and key table, zoom controls, cursors and strings.
constexpr UINT IDR_TEMPO_VIEW = 371;
constexpr UINT IDI_TEMPO_VIEW = 418;
constexpr UINT ID_TEMPO_SELECT = 32810;
constexpr UINT ID_TEMPO_ERASE = 32813;
constexpr UINT ID_TEMPO_DRAW = 32814;
constexpr UINT ID_TEMPO_LINE = 32815;
constexpr UINT ID_TEMPO_VZOOM_IN = 32942;
constexpr UINT ID_TEMPO_VZOOM_OUT = 32943;
constexpr UINT ID_TEMPO_LASSO = 33119;
constexpr UINT ID_TEMPO_VZOOM_FADER = 33124;
constexpr UINT ID_TEMPO_INSERT = 33165;
constexpr UINT ID_TEMPO_DELETE = 33166;
constexpr UINT ID_TEMPO_PROPERTIES = 33167;
constexpr UINT ID_TEMPO_LIST = 33168;
constexpr int IDC_TEMPO_LIST = 0xE900;
constexpr UINT IDC_TEMPO_PENCIL = 26730;
constexpr UINT IDC_TEMPO_ERASER = 26731;
constexpr UINT IDC_LASSO_ZOOM = 26732;
constexpr UINT IDS_TEMPO_VIEW_NAME = 18182;
constexpr UINT IDS_TEMPO_CAPTION = 17227;
constexpr UINT IDS_DRAW_TEMPOS = 16543;
constexpr UINT IDS_CHANGE_TEMPO = 16895;
constexpr UINT IDS_VIEWS_OUT_OF_MEMORY = 17146;
// Video import and export: the undo names, the questions and messages, the file dialogs'
// extension, filters and panels.
constexpr UINT IDS_VIDEO_INSERT = 16578;
constexpr UINT IDS_VIDEO_REMOVE = 16579;
constexpr UINT IDS_VIDEO_REPLACE = 17353;
constexpr UINT IDS_VIDEO_IMPORT_FAILED = 17358;
constexpr UINT IDS_VIDEO_EXPORT_FAILED = 17364;
constexpr UINT IDS_VIDEO_MPEG_WARNING = 18096;
constexpr UINT IDS_VIDEO_EXTENSION = 16950;
constexpr UINT IDS_VIDEO_OPEN_FILTER = 16874;
constexpr UINT IDS_VIDEO_SAVE_FILTER = 16949;
constexpr UINT IDS_VIDEO_DEFAULT_CODEC = 16955;
constexpr UINT IDD_VIDEO_OPEN_PANEL = 552;
constexpr int IDC_VIDEO_IMPORT_AUDIO = 1745;
constexpr int IDC_VIDEO_SPLIT_STEREO = 1258;
constexpr int IDC_VIDEO_SHOW_INFO = 1800;
constexpr UINT IDD_VIDEO_SAVE_PANEL = 575;
constexpr int IDC_VIDEO_CODEC = 1807;
constexpr int IDC_VIDEO_AUDIO_CODEC = 1809;
constexpr int IDC_VIDEO_KEY_FRAMES = 1812;
constexpr int IDC_VIDEO_DATA_RATE = 1813;
constexpr int IDC_VIDEO_QUALITY = 1814;
constexpr int IDC_VIDEO_QUALITY_TEXT = 1818;
constexpr int IDC_VIDEO_MODIFY_AVI = 1806;
constexpr int IDC_VIDEO_CODEC_PROPS = 1810;
constexpr int IDC_VIDEO_AUDIO_CODEC_PROPS = 1811;
constexpr int IDC_VIDEO_MIX_OPTIONS = 2072;
// The list of an encoder's own options that its "Свойства" button opens.
constexpr UINT IDD_VIDEO_CODEC_OPTIONS = 578;
constexpr int IDC_VIDEO_CODEC_OPTION_TEXT = 1000;
// The document commands the views serve.
constexpr UINT ID_INSERT_TEMPO_SERIES = 32898;
constexpr UINT ID_INSERT_METER_KEY_AT_NOW = 32894;

// The meter/key view: the command it is known by (no menu offers it), its commands, tool bar,
// key table, list, strings and dialog.
constexpr UINT ID_VIEW_METER_KEY = 32883;
constexpr UINT ID_METER_KEY_DELETE = 33158;
constexpr UINT ID_METER_KEY_CHANGE = 33159;
constexpr UINT ID_METER_KEY_INSERT = 33160;
constexpr UINT IDR_METER_KEY = 558;
constexpr UINT IDR_METER_KEY_KEYS = 400;
constexpr int IDC_METER_KEY_LIST = 0xE901;
constexpr UINT IDI_METER_KEY = 414;
constexpr UINT IDS_METER_KEY_NAME = 18181;
constexpr UINT IDS_METER_KEY_CAPTION = 17229;
constexpr UINT IDS_CHANGE_METER_KEY = 16881;
constexpr UINT IDD_METER_KEY = 431;
constexpr int IDC_METER_MEASURE = 1278;
constexpr int IDC_METER_MEASURE_LABEL = 1698;
constexpr int IDC_METER_NUMERATOR = 1279;
constexpr int IDC_METER_DENOMINATOR = 1280;
constexpr int IDC_METER_KEY = 1281;

// The tempo dialog.
constexpr UINT IDD_TEMPO = 293;
constexpr int IDC_TEMPO_VALUE = 1420;
constexpr int IDC_TEMPO_TAP = 1421;
constexpr int IDC_TEMPO_TYPE_CHANGE = 1422;
constexpr int IDC_TEMPO_TYPE_INSERT = 1423;
constexpr int IDC_TEMPO_TIME = 1019;
// The help button of the views' dialogs.
constexpr int IDC_VIEWS_DIALOG_HELP = 57670;
// The main window's delete of the selected items, which the graph pane's Delete key posts.
constexpr UINT ID_DELETE_SELECTED = 32800;

// Registers the strings, key tables and tool bar of the views. Harmless when repeated.
void RegisterViewsUiResources();

// The loop construction view: its kind's icon, name and caption, its cursors and the labels
// of its slicing tool bar.
constexpr UINT IDI_LOOP_CONSTRUCTION = 682;
constexpr UINT IDS_LOOP_CONSTRUCTION_NAME = 18292;
constexpr UINT IDS_LOOP_CONSTRUCTION_CAPTION = 18294;
constexpr UINT IDC_LOOP_ERASER = IDC_TEMPO_ERASER;
constexpr UINT IDC_LOOP_SLIP_START = 26733;
constexpr UINT IDC_LOOP_SLIP_END = 26734;
