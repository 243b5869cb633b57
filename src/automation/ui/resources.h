#pragma once
// The dialogs and strings of the envelope editing windows, by id, and the call that registers
// them. The program calls it at start-up; tests that make these windows call it first.
#include "platform/base/Types.h"

// The envelope picker: which plug-in parameters have envelopes (850) or are armed (851).
constexpr UINT IDD_ENVELOPE_PICKER = 850;
constexpr UINT IDD_ENVELOPE_ARMING = 851;
constexpr int IDC_PICKER_HEADER = 2055;
constexpr int IDC_PICKER_ALL = 2056;
constexpr int IDC_PICKER_NONE = 2057;
constexpr int IDC_PICKER_LIST = 2059;
constexpr int IDC_PICKER_SWATCH = 1189;
constexpr int IDC_PICKER_COLOR = 1190;
constexpr UINT IDS_PICKER_ENVELOPE_EXISTS = 1650;
constexpr UINT IDS_PICKER_PARAM_ARMED = 1651;

// The choice of the plug-in parameter an envelope moves to.
constexpr UINT IDD_REASSIGN_PARAM = 856;
constexpr int IDC_REASSIGN_FROM = 1200;
constexpr int IDC_REASSIGN_TO = 2074;
constexpr int IDC_REASSIGN_LIST = 1268;

// The envelope node dialog: the node's time in one of four formats and its value.
constexpr UINT IDD_EDIT_NODE = 680;
constexpr int IDC_NODE_TIME = 1675;
constexpr int IDC_NODE_VALUE = 1020;
constexpr int IDC_NODE_FORMAT_MBT = 1973;
constexpr int IDC_NODE_FORMAT_SAMPLES = 1974;
constexpr int IDC_NODE_FORMAT_SMPTE = 1981;
constexpr int IDC_NODE_FORMAT_SECONDS = 1984;

// The fade curve dialog of the audio fade commands: the shape list, "Сброс", the place of the
// curve control, the crossfade caption and the shapes' names.
constexpr UINT IDD_FADE_ENVELOPE = 242;
constexpr int IDC_FADE_SHAPES = 1044;
constexpr int IDC_FADE_RESET = 1223;
constexpr int IDC_FADE_CURVE = 1224;
constexpr UINT IDS_CROSSFADE_CAPTION = 16865;
// The stock curves' names (our numbers: the program's string table gives none).
constexpr UINT IDS_FADE_EXPONENTIAL_IN = 30870;
constexpr UINT IDS_FADE_EXPONENTIAL_OUT = 30871;
constexpr UINT IDS_FADE_INVERSE_EXPONENTIAL_IN = 30872;
constexpr UINT IDS_FADE_INVERSE_EXPONENTIAL_OUT = 30873;
constexpr UINT IDS_FADE_LINEAR_IN = 30874;
constexpr UINT IDS_FADE_LINEAR_OUT = 30875;
constexpr UINT IDS_CROSSFADE_EXPONENTIAL = 30876;
constexpr UINT IDS_CROSSFADE_INVERSE_EXPONENTIAL = 30877;
constexpr UINT IDS_CROSSFADE_LINEAR = 30878;

// The envelope control's cursor over its curve: a pencil, loaded from this module.
inline const HINSTANCE kAutomationUiModule = reinterpret_cast<HINSTANCE>(1);
constexpr UINT IDC_ENVELOPE_PENCIL = 26740;

void RegisterAutomationUiResources();

// The remote-control dialog: the message types' radio buttons, their number edits, the MIDI
// channel, the system-exclusive start and end bytes and "Изучить".
constexpr UINT IDD_REMOTE_CONTROL = 387;
constexpr int IDC_REMOTE_NOTE_ON = 1603;
constexpr int IDC_REMOTE_NOTE_ON_OFF = 1604;
constexpr int IDC_REMOTE_CONTROLLER = 1152;
constexpr int IDC_REMOTE_WHEEL = 1605;
constexpr int IDC_REMOTE_RPN = 1194;
constexpr int IDC_REMOTE_NRPN = 1195;
constexpr int IDC_REMOTE_SYSX_BYTE = 1984;
constexpr int IDC_REMOTE_SYSX_MSB_FIRST = 1985;
constexpr int IDC_REMOTE_SYSX_LSB_FIRST = 1986;
constexpr int IDC_REMOTE_NOTE_ON_PITCH = 1606;
constexpr int IDC_REMOTE_NOTE_ON_OFF_PITCH = 1607;
constexpr int IDC_REMOTE_CONTROLLER_NUM = 1608;
constexpr int IDC_REMOTE_RPN_NUM = 1609;
constexpr int IDC_REMOTE_NRPN_NUM = 1610;
constexpr int IDC_REMOTE_CHANNEL = 1611;
constexpr int IDC_REMOTE_SYSX_START = 1987;
constexpr int IDC_REMOTE_SYSX_END = 1988;
constexpr int IDC_REMOTE_LEARN = 1335;
