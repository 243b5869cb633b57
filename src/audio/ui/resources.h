#pragma once
// The audio processing windows, by id, with their controls, and the call that registers them.
// The program calls it at start-up; tests of the windows call it first.
#include "platform/base/Types.h"

// The parametric equaliser page: filter type radios, the two corner frequencies (F2's label
// and field are enabled for the band filters only), quality, cut and boost.
constexpr UINT IDD_PARAMETRIC_EQ = 271;
constexpr int IDC_EQ_HIGH_PASS = 1295;
constexpr int IDC_EQ_LOW_PASS = 1296;
constexpr int IDC_EQ_BAND_PASS_PEAK = 1297;
constexpr int IDC_EQ_BAND_PASS = 1298;
constexpr int IDC_EQ_F1 = 1299;
constexpr int IDC_EQ_F2_LABEL = 1300;
constexpr int IDC_EQ_F2 = 1301;
constexpr int IDC_EQ_QUALITY = 1302;
constexpr int IDC_EQ_CUT = 1303;
constexpr int IDC_EQ_BOOST = 1304;

// The Windows Media export's options: the five texts, stereo, sample rate and bit rate.
constexpr UINT IDD_MS_AUDIO_OPTIONS = 584;
constexpr int IDC_WMA_STEREO = 1624;
constexpr int IDC_WMA_TITLE = 1921;
constexpr int IDC_WMA_AUTHOR = 1922;
constexpr int IDC_WMA_DESCRIPTION = 1923;
constexpr int IDC_WMA_RATING = 1924;
constexpr int IDC_WMA_COPYRIGHT = 1925;
constexpr int IDC_WMA_SAMPLE_RATE = 1926;
constexpr int IDC_WMA_BIT_RATE = 1927;

// The RealAudio settings sheet's pages and the progress window.
constexpr UINT IDD_REALAUDIO_FORMATS = 278;
constexpr UINT IDD_REALAUDIO_PROGRESS = 279;
constexpr UINT IDD_REALAUDIO_SETTINGS = 280;
constexpr int IDC_RA_PROGRESS = 1343;
constexpr int IDC_RA_PROGRESS_TEXT = 1344;
constexpr int IDC_RA_FILE_NAME = 1357;
constexpr int IDC_RA_TITLE = 1358;
constexpr int IDC_RA_AUTHOR = 1359;
constexpr int IDC_RA_COPYRIGHT = 1360;
constexpr int IDC_RA_SELECTIVE_RECORD = 1361;
constexpr int IDC_RA_BEST_PLAYBACK = 1362;
constexpr int IDC_RA_FLEXIBLE_PLAYBACK = 1363;
constexpr int IDC_RA_TARGET_28K = 1915;
constexpr int IDC_RA_TARGET_56K = 1916;
constexpr int IDC_RA_TARGET_ISDN = 1917;
constexpr int IDC_RA_TARGET_DUAL_ISDN = 1918;
constexpr int IDC_RA_TARGET_XDSL = 1919;
constexpr int IDC_RA_TARGET_LAN = 1920;
constexpr int IDC_RA_COMPATIBLE_5 = 1921;
constexpr int IDC_RA_CONTENT_VOICE = 1922;
constexpr int IDC_RA_CONTENT_VOICE_MUSIC = 1923;
constexpr int IDC_RA_CONTENT_MUSIC = 1924;
constexpr int IDC_RA_CONTENT_STEREO = 1925;

// The panel of the audio import's open-file dialog: the stereo-split switch, the button that
// plays the chosen file, and the chosen wave file's format name, format line and length line
// (the lines' initial texts are their templates); the dialog's filter, default extension and
// channel words.
constexpr UINT IDD_AUDIO_IMPORT_PANEL = 251;
constexpr int IDC_IMPORT_PLAY = 443;
constexpr int IDC_IMPORT_LENGTH_LINE = 1187;
constexpr int IDC_IMPORT_STEREO_SPLIT = 1258;
constexpr int IDC_IMPORT_FORMAT_NAME = 1259;
constexpr int IDC_IMPORT_FORMAT_LINE = 1260;
constexpr UINT IDS_IMPORT_AUDIO_FILTER = 16797;
constexpr UINT IDS_IMPORT_AUDIO_EXTENSION = 16798;
constexpr UINT IDS_IMPORT_MONO = 16800;
constexpr UINT IDS_IMPORT_STEREO = 16801;

// The play button's two texts and the refusal of a file that does not play.
constexpr UINT IDS_PREVIEW_PLAY = 16799;
constexpr UINT IDS_PREVIEW_STOP = 16841;
constexpr UINT IDS_PREVIEW_CANNOT_PLAY = 16601;

// The clean-disk dialog: the list of unused files, its buttons and status line; its messages.
constexpr UINT IDD_CLEAN_AUDIO_DISK = 231;
constexpr int IDC_CLEAN_LIST = 1181;
constexpr int IDC_CLEAN_FIND = 1182;
constexpr int IDC_CLEAN_PLAY = 1183;
constexpr int IDC_CLEAN_DELETE = 1184;
constexpr int IDC_CLEAN_DELETE_ALL = 1185;
constexpr int IDC_CLEAN_STATUS = 1186;
constexpr UINT IDS_CLEAN_DELETE_ALL = 103;
constexpr UINT IDS_CLEAN_CANNOT_OPEN = 16417;
constexpr UINT IDS_CLEAN_UNREADABLE = 16872;
constexpr UINT IDS_CLEAN_FILES_FOUND = 16893;
constexpr UINT IDS_CLEAN_CANNOT_DELETE = 17070;
constexpr UINT IDS_CLEAN_CAPTION = 30879;

// The bounce-to-tracks dialog, with its destination list and the name of the new track offered
// last. Its controls are the shared mixdown controls (commands/ui/MixdownOptionsDlg.h).
constexpr UINT IDD_MIXDOWN = 261;
constexpr UINT IDS_MIXDOWN_NEW_TRACK = 17391;

void RegisterAudioUiResources();
