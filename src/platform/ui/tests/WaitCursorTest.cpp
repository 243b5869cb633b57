/*
 * Checks how nested wait cursors count up and down, and that the last one to end brings back the
 * cursor shown before. Each step compares both the emulated cursor handle and, at the ends, the
 * shape set on the Qt widget.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>

#include "platform/ui/Cursor.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

using WaitCursor = UiTest;

TEST_F(WaitCursor, NestedWaitsShowTheHourglassUntilTheLastEndsThenTheCursorShownBefore)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel(200, 100));
    QWidget* pWidget = wnd.GetSafeWidget();
    QTest::mouseMove(pWidget, QPoint(10, 10));
    const HCURSOR hCross = LoadCursor(nullptr, IDC_CROSS);
    const HCURSOR hWait = LoadCursor(nullptr, IDC_WAIT);
    SetCursor(hCross);
    {
        CWaitCursor outer;
        EXPECT_EQ(hWait, GetCursor());
        EXPECT_EQ(Qt::WaitCursor, pWidget->cursor().shape());
        {
            CWaitCursor inner;
            EXPECT_EQ(2, GetWaitCursorCount());
            // A message box put the arrow back.
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
            // Restoring puts the hourglass back without ending a wait, so the count drops from 2
            // to 1 only when inner leaves its scope.
            inner.Restore();
            EXPECT_EQ(hWait, GetCursor());
        }
        EXPECT_EQ(hWait, GetCursor());
        EXPECT_EQ(1, GetWaitCursorCount());
    }
    EXPECT_EQ(hCross, GetCursor());
    EXPECT_EQ(Qt::CrossCursor, pWidget->cursor().shape());

    // An end without a begin, or a restore without a wait, changes nothing.
    EndWaitCursor();
    RestoreWaitCursor();
    // The surplus end must not take the count to -1, or the next wait would start from the wrong
    // number.
    EXPECT_EQ(0, GetWaitCursorCount());
    EXPECT_EQ(hCross, GetCursor());
}

} // namespace
