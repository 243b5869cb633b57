/*
 * Checks that an offscreen DC can be given a larger bitmap and still, when destroyed, puts back
 * the bitmap that was selected before its first own one.
 */
#include <gtest/gtest.h>

#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/OffscreenDC.h"

TEST(OffscreenDC, KeepsTheFirstPreviousBitmapAndDeletesItsOwnOnDestruction)
{
    CWinApp app;
    InitUiForTesting();
    CBitmap previous;
    ASSERT_TRUE(previous.CreateCompatibleBitmap(nullptr, 4, 4));
    HGDIOBJ hOwn = nullptr;
    {
        COffscreenDC dc;
        EXPECT_EQ(-1, dc.m_nWidth);
        EXPECT_EQ(-1, dc.m_nHeight);
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        dc.SelectObject(&previous);
        ASSERT_TRUE(dc.PrepareBitmap(nullptr, 30, 20));
        // The second call must not take the 30 by 20 bitmap for the previous one.
        ASSERT_TRUE(dc.PrepareBitmap(nullptr, 60, 40));
        EXPECT_EQ(&previous, dc.m_pOldBitmap);
        EXPECT_EQ(60, dc.m_nWidth);
        EXPECT_EQ(40, dc.m_nHeight);
        hOwn = dc.m_bitmap.GetSafeHandle();
        ASSERT_NE(nullptr, hOwn);
        BITMAP info{};
        ASSERT_NE(0, dc.m_bitmap.GetBitmap(&info));
        EXPECT_EQ(60, info.bmWidth);
    }
    // The own bitmap is gone; the one selected before is intact and usable again.
    EXPECT_FALSE(::DeleteObject(hOwn));
    EXPECT_NE(nullptr, previous.GetSafeHandle());
    CDC other;
    ASSERT_TRUE(other.CreateCompatibleDC(nullptr));
    // GDI lets a bitmap be selected into one DC at a time, so success shows that the destroyed DC
    // let go of it.
    EXPECT_NE(nullptr, other.SelectObject(&previous));
}
