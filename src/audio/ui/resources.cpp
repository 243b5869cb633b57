#include "audio/ui/resources.h"

#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

void RegisterAudioUiResources()
{
    static const CDialogResource kDialogs[] = {
        {IDD_PARAMETRIC_EQ,
         {"Параметрический EQ", WS_CHILD | WS_CAPTION | DS_CONTROL, {0, 0, 200, 110}, "MS Shell Dlg", 8,
          {{"Button", "Верхние частоты", IDC_EQ_HIGH_PASS, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {7, 7, 90, 10}},
           {"Button", "Нижние частоты", IDC_EQ_LOW_PASS, BS_AUTORADIOBUTTON, {7, 21, 90, 10}},
           {"Button", "Полосовой (Пик)", IDC_EQ_BAND_PASS_PEAK, BS_AUTORADIOBUTTON, {7, 35, 90, 10}},
           {"Button", "Полосовой", IDC_EQ_BAND_PASS, BS_AUTORADIOBUTTON, {7, 49, 90, 10}},
           {"Static", "F1 (Hz):", -1, SS_LEFT | WS_GROUP, {104, 9, 40, 8}},
           {"Edit", "", IDC_EQ_F1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {146, 7, 47, 12}},
           {"Static", "F2 (Hz):", IDC_EQ_F2_LABEL, SS_LEFT, {104, 25, 40, 8}},
           {"Edit", "", IDC_EQ_F2, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {146, 23, 47, 12}},
           {"Static", "Качество:", -1, SS_LEFT, {104, 41, 40, 8}},
           {"Edit", "", IDC_EQ_QUALITY, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {146, 39, 47, 12}},
           {"Static", "Вырезать:", -1, SS_LEFT, {104, 73, 40, 8}},
           {"Edit", "", IDC_EQ_CUT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {146, 71, 47, 12}},
           {"Static", "Увеличить:", -1, SS_LEFT, {104, 89, 40, 8}},
           {"Edit", "", IDC_EQ_BOOST, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {146, 87, 47, 12}}}}},
    };
    GetResources().RegisterDialogs("audio ui", kDialogs);
}
