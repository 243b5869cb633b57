/*
 * Runs the modal yes/no/all question and checks the id that each way of answering returns. DoModal
 * and AskYesNoAll block until the dialog ends, so the steps that press buttons or keys are handed
 * to RunStepsInLoop beforehand and run while the dialog is open.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "uikit/ui/YesNoAllDlg.h"
#include "uikit/ui/resources.h"

namespace {

class YesNoAllDlg : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
    }

    CWinApp m_app;
};

} // namespace

TEST_F(YesNoAllDlg, EachButtonEndsTheDialogWithItsIdAndShowsTheTexts)
{
    for (const int nButton : {IDYES, IDNO, IDC_YES_TO_ALL, IDC_NO_TO_ALL}) {
        CYesNoAllDlg dlg(nullptr);
        dlg.SetQuestion("Replace the file?");
        dlg.SetCaption("Wave editor");
        // The texts are read before the click, because the click ends the dialog.
        RunStepsInLoop({[&] {
            EXPECT_EQ("Replace the file?", ItemText(&dlg, IDC_YES_NO_ALL_QUESTION).str());
            CString caption;
            dlg.GetWindowText(caption);
            EXPECT_EQ("Wave editor", caption.str());
            Click(dlg.GetDlgItem(nButton));
        }});
        EXPECT_EQ(nButton, dlg.DoModal());
    }
}

TEST_F(YesNoAllDlg, EscapeGivesCancelNotNo)
{
    CYesNoAllDlg dlg(nullptr);
    RunStepsInLoop({[&] { QTest::keyClick(dlg.GetSafeWidget(), Qt::Key_Escape); }});
    EXPECT_EQ(IDCANCEL, dlg.DoModal());

    // The parentless question answers the same way.
    RunStepsInLoop({[] {
        QWidget* pDialog = nullptr;
        // AskYesNoAll gives out no dialog object, so its window is found by title among the
        // visible top-level widgets.
        for (QWidget* pTop : QApplication::topLevelWidgets())
            if (pTop->isVisible() && pTop->windowTitle() == "Files")
                pDialog = pTop;
        ASSERT_NE(nullptr, pDialog);
        QTest::keyClick(pDialog, Qt::Key_Escape);
    }});
    EXPECT_EQ(IDCANCEL, AskYesNoAll("Replace?", "Files"));
}
