// Every dialog the program's resources hold, built from its template as the program builds it:
// no control lies outside its dialog and every text a template gives shows whole in the
// dialog's font. A page is built inside a window large enough for it, as a sheet holds it.
#include <gtest/gtest.h>

#include <string>

#include "app/ProgramInstall.h"
#include "platform/resources/Resources.h"
#include "platform/testing/ControlRoom.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinDefs.h"

TEST(DialogTemplates, EveryControlLiesInsideItsDialogAndShowsItsWholeText)
{
    InitUiForTesting();
    InstallProgram();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "#32770", "host", WS_POPUP, CRect(0, 0, 1200, 1000), nullptr, 0));
    const std::vector<UINT> ids = GetResources().GetDialogIds();
    ASSERT_FALSE(ids.empty());
    for (UINT nId : ids) {
        const CDialogTemplate* pTemplate = GetResources().FindDialog(nId);
        SCOPED_TRACE("dialog " + std::to_string(nId) + " \"" + pTemplate->strCaption + "\"");
        CDialog dialog;
        ASSERT_TRUE(dialog.Create(nId, (pTemplate->dwStyle & WS_CHILD) ? &host : nullptr));
        dialog.ShowWindow(SW_SHOW);
        PumpUiEvents();
        for (const std::string& strProblem : FindCutControls(&dialog))
            ADD_FAILURE() << strProblem;
        dialog.DestroyWindow();
    }
    host.DestroyWindow();
}
