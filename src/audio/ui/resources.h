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

void RegisterAudioUiResources();
