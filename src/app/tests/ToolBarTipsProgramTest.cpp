// Every button of the main window's tool bars, in the program as main() installs it, shows a tool
// tip while the pointer rests on it, hidden bars shown first. The file information button is the
// one without: its command's string has no tip part.
#include <gtest/gtest.h>

#include <QPoint>
#include <QTest>
#include <QWidget>

#include "app/tests/InProcessProgram.h"
#include "platform/testing/SourceFolder.h"
#include "shell/ui/MainFrameBars.h"
#include "shell/ui/resources.h"
#include "uikit/ui/FlatBar.h"

TEST(ToolBarTipsProgram, EveryButtonOfTheMainWindowsBarsShowsATip)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pFrame = program.MainFrame();
    for (int nRow = 0; nRow < kToolBarCount; ++nRow) {
        CFlatBar* pBar = pFrame->GetToolBar(nRow);
        ASSERT_NE(nullptr, pBar);
        pFrame->ShowControlBar(pBar, TRUE, FALSE);
        PumpUiEvents();
        QWidget* pWidget = pBar->GetSafeWidget();
        ASSERT_NE(nullptr, pWidget);
        for (int nIndex = 0; nIndex < pBar->GetCount(); ++nIndex) {
            const UINT nID = pBar->GetItemID(nIndex);
            if ((pBar->GetButtonStyle(nIndex) & TBBS_SEPARATOR) || nID == ID_VIEW_FILE_INFO)
                continue;
            CRect rc;
            pBar->GetItemRect(nIndex, &rc);
            QTest::mouseMove(pWidget, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
            PumpUiEvents();
            EXPECT_FALSE(pWidget->toolTip().isEmpty()) << "bar " << nRow << ", command " << nID;
        }
    }
    EXPECT_EQ(0, program.Close());
}
