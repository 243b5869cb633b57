#pragma once
// Resource ids of the auxiliary views: the video view's menu, dialogs, strings and commands.
#include "platform/base/Types.h"
#include "shell/ui/ViewKinds.h"

// The video view's kind and its context menu.
constexpr UINT ID_VIEW_VIDEO = kViewVideoCommand;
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
constexpr UINT IDS_VIDEO_FONT_FACE = 16927;
constexpr UINT IDS_VIDEO_FALLBACK_FACE = 16651;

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

void RegisterViewsUiResources();
