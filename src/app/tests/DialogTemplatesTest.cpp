// Every dialog the program's resources hold, built from its template as the program builds it:
// no control lies outside its dialog, none covers another's text, and every text a template
// gives shows whole in the dialog's font. A page is built inside a window large enough for it,
// as a sheet holds it. Controls that a dialog shows one at a time in one place are checked one
// at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/ProgramInstall.h"
#include "platform/resources/Resources.h"
#include "platform/testing/ControlRoom.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/resources.h"

namespace {

// Two controls in one place, of which the dialog shows one.
struct CAlternates
{
    UINT nDialog;
    int nShown;
    int nInstead;
};

// The snap dialog names the resolution where its time choice stands when there is no move choice.
constexpr CAlternates kAlternates[] = {{IDD_SNAP, IDC_SNAP_TIME, IDC_SNAP_RESOLUTION_CAPTION}};

void ExpectShownWhole(CDialog& dialog)
{
    for (const std::string& strProblem : FindCutControls(&dialog))
        ADD_FAILURE() << strProblem;
}

} // namespace

TEST(DialogTemplates, EveryControlLiesInsideItsDialogAndShowsItsWholeText)
{
    InitUiForTesting();
    InstallProgram();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "#32770", "host", WS_POPUP, CRect(0, 0, 1200, 1000), nullptr, 0));
    host.ShowWindow(SW_SHOW);       // a page's controls show only in a window that shows
    const std::vector<UINT> ids = GetResources().GetDialogIds();
    ASSERT_FALSE(ids.empty());
    for (UINT nId : ids) {
        const CDialogTemplate* pTemplate = GetResources().FindDialog(nId);
        SCOPED_TRACE("dialog " + std::to_string(nId) + " \"" + pTemplate->strCaption + "\"");
        CDialog dialog;
        ASSERT_TRUE(dialog.Create(nId, (pTemplate->dwStyle & WS_CHILD) ? &host : nullptr));
        dialog.ShowWindow(SW_SHOW);
        PumpUiEvents();
        const auto* pPair = std::find_if(std::begin(kAlternates), std::end(kAlternates),
                                         [nId](const CAlternates& pair) { return pair.nDialog == nId; });
        if (pPair == std::end(kAlternates)) {
            ExpectShownWhole(dialog);
        } else {
            for (bool bInstead : {false, true}) {
                SCOPED_TRACE(bInstead ? "the other of the two" : "the first of the two");
                dialog.GetDlgItem(pPair->nShown)->ShowWindow(bInstead ? SW_HIDE : SW_SHOW);
                dialog.GetDlgItem(pPair->nInstead)->ShowWindow(bInstead ? SW_SHOW : SW_HIDE);
                ExpectShownWhole(dialog);
            }
        }
        dialog.DestroyWindow();
    }
    host.DestroyWindow();
}
