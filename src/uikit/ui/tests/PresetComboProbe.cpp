// A fresh run of the program's preset combo box: fills a combo box with the test plug-in's
// presets of kPresetTestClass (no factory presets), as a dialog opening for the first time in a
// run does, and prints the number of items and the selected index. The preset tests start it as
// a second process to see what a restart keeps.
#include <cstdio>

#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/PresetCombo.h"
#include "uikit/ui/resources.h"
#include "plugins/tests/PresetTestPlugIn.h"

int main()
{
    InitUiForTesting();
    RegisterUikitUiResources();
    CWnd parent;
    CComboBox combo;
    if (!parent.CreateEx(0, nullptr, "presets", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0) ||
        !combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(10, 10, 200, 150), &parent, IDC_PRESET_COMBO))
        return 1;
    auto* pPlugIn = new CPresetTestPlugIn(0);
    {
        CPresetCombo presets(&combo, kPresetTestClass, nullptr, pPlugIn, pPlugIn->AsUnknown());
        presets.Fill(TRUE);
        std::printf("%d %d\n", combo.GetCount(), combo.GetCurSel());
    }
    pPlugIn->Release();
    parent.DestroyWindow();
    return 0;
}
