/*
 * Drives a modal dialog with simulated mouse clicks and checks what it leaves behind. Each case
 * sets the starting tick, queues two steps, then enters DoModal, whose loop runs them: one toggles
 * the check box, the other ends the dialog.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/base/MessageBox.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/DropoutDlg.h"
#include "ShellUiTestSupport.h"

namespace {

void Click(CDialog& dlg, int nId)
{
    CWnd* pItem = dlg.GetDlgItem(nId);
    // A failed assertion returns from Click alone, not from the calling test.
    ASSERT_NE(nullptr, pItem);
    QTest::mouseClick(pItem->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

} // namespace

// Either way out, the dialog keeps what the check box says; Help is its first button and ends
// it with IDOK.
TEST(DropoutDlg, ClosingOrHelpTakesTheCheckBox)
{
    InitShellUiForTesting();
    struct CCase
    {
        const char* pszName;
        BOOL bShownAlways;
        int nButton;
    };
    const CCase kCases[] = {
        {"ticked, then closed", FALSE, IDCANCEL},
        {"cleared, then closed", TRUE, IDCANCEL},
        {"ticked, then help", FALSE, IDOK},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CDropoutDlg dlg;
        dlg.m_bShowAlways = c.bShownAlways;
        CString strHelp;
        // Queued before DoModal because that call blocks until a button ends the dialog.
        RunStepsInLoop({[&] { Click(dlg, IDC_DROPOUT_SHOW_ALWAYS); },
                        [&] {
                            // Read before the click, while the button still exists.
                            dlg.GetDlgItemText(IDOK, strHelp);
                            Click(dlg, c.nButton);
                        }});
        EXPECT_EQ(c.nButton, dlg.DoModal());
        // One click inverts the start value: FALSE must come back TRUE, even through IDCANCEL.
        EXPECT_EQ(!c.bShownAlways, dlg.m_bShowAlways);
        EXPECT_STREQ("Помощь", strHelp);
    }
}
