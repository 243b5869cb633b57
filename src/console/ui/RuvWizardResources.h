#pragma once
// The guided wizards' page templates, control ids and pictures.
#include "platform/base/Types.h"

// Page templates.
constexpr UINT IDD_RUV_START = 2077;
constexpr UINT IDD_RUV_GT1 = 650;
constexpr UINT IDD_RUV_GT2_RECORD = 651;
constexpr UINT IDD_RUV_GT2_MIXDOWN = 2080;
constexpr UINT IDD_RUV_GT3 = 652;
constexpr UINT IDD_RUV_GT4_CHECK = 653;
constexpr UINT IDD_RUV_GT4 = 659;
constexpr UINT IDD_RUV_GT5 = 654;
constexpr UINT IDD_RUV_GT6 = 655;
constexpr UINT IDD_RUV_MIC1 = 656;
constexpr UINT IDD_RUV_MIX1 = 657;
constexpr UINT IDD_RUV_MIX3 = 658;
constexpr UINT IDD_RUV_MIX4 = 2081;

// Controls: the first radio of a group (the group binds to it) and the rest in order.
constexpr int IDC_RUV_CHOICE1 = 1701;
constexpr int IDC_RUV_CHOICE2 = 1702;
constexpr int IDC_RUV_CHOICE3 = 1703;
constexpr int IDC_RUV_INSERT1 = 1704;
constexpr int IDC_RUV_INSERT2 = 1705;
constexpr int IDC_RUV_INSERT3 = 1706;
constexpr int IDC_RUV_TRACK8 = 1708;
constexpr int IDC_RUV_LAST_PROJECT = 2076;
constexpr int IDC_RUV_APPLY_EFFECTS = 1624;
constexpr int IDC_RUV_PATCH_SELECTOR = 1625;
constexpr int IDC_RUV_PATCH_PLACE = 1914;
constexpr int IDC_RUV_METER_PLACE = 1957;

// The pictures of the device and its jacks; a picture's static on a page has the bitmap's id.
constexpr UINT IDB_RUV_FIRST = 652;
constexpr UINT IDB_RUV_LAST = 673;

void RegisterRuvWizardResources();
