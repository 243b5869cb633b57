#include "uikit/ui/resources.h"

#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

void RegisterUikitUiResources()
{
    static const CStringResource kStrings[] = {
        {IDS_PERCENT_DONE, "%3d%% done"},
    };
    GetResources().RegisterStrings("uikit", kStrings);

    // The bar is a plain window the dialog paints; "PercentBar" names no standard control.
    static const CDialogResource kDialogs[] = {
        {IDD_PERCENT_DONE,
         {"", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, {0, 0, 186, 46}, "MS Shell Dlg", 8,
          {{"PercentBar", "", IDC_PERCENT_BAR, 0, {7, 7, 172, 14}},
           {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, {68, 26, 50, 14}}}}},
    };
    GetResources().RegisterDialogs("uikit", kDialogs);
}
