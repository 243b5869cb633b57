// Window classes registered by name: one registration per name, and a window of a registered
// class takes the class's background and cursor.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WndClass.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class WndClassTest : public UiTest
{
};

} // namespace

TEST_F(WndClassTest, ANameRegistersOnceWithoutRegardToLetterCase)
{
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = "Test:Once";
    EXPECT_NE(0, RegisterClass(&wc));
    // The same letters in another case are a duplicate: the call returns 0 and the first
    // registration stays, as the lookup below shows by its spelling and style.
    wc.lpszClassName = "TEST:ONCE";
    EXPECT_EQ(0, RegisterClass(&wc));
    wc.lpszClassName = "";
    EXPECT_EQ(0, RegisterClass(&wc));
    EXPECT_EQ(0, RegisterClass(nullptr));
    WNDCLASS found;
    ASSERT_TRUE(GetClassInfo(nullptr, "test:once", &found));
    EXPECT_STREQ("Test:Once", found.lpszClassName);
    EXPECT_EQ(CS_DBLCLKS, found.style);
    EXPECT_FALSE(GetClassInfo(nullptr, "Test:Other", &found));
    EXPECT_TRUE(UnregisterClass("Test:Once", nullptr));
    EXPECT_FALSE(GetClassInfo(nullptr, "Test:Once", &found));
}

TEST_F(WndClassTest, AWindowOfARegisteredClassErasesWithItsBrushItsSystemColourOrNotAtAll)
{
    // The brush is declared first and its class is unregistered at the end, so the handle stays
    // valid for as long as the class refers to it.
    CBrush blue(RGB(0, 0, 200));
    WNDCLASS withBrush;
    withBrush.hbrBackground = blue;
    withBrush.lpszClassName = "Test:Blue";
    ASSERT_NE(0, RegisterClass(&withBrush));
    WNDCLASS bare;
    bare.lpszClassName = "Test:Bare";
    ASSERT_NE(0, RegisterClass(&bare));
    WNDCLASS withSysColor;
    // A class can name a system colour in place of a brush, as the colour's index plus one; the
    // one keeps index 0 apart from a null brush.
    withSysColor.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
    withSysColor.lpszClassName = "Test:Face";
    ASSERT_NE(0, RegisterClass(&withSysColor));

    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200), nullptr, 0));
    struct CCase { LPCTSTR pszClass; COLORREF crExpected; };
    // The bare class has no brush, so the colour painted beforehand must survive. "Plain" is not
    // registered here and is expected to erase to white.
    const CCase kCases[] = {{"Test:Blue", RGB(0, 0, 200)},
                            {"Test:Bare", RGB(10, 20, 30)},
                            {"Test:Face", GetSysColor(COLOR_BTNFACE)},
                            {"Plain", RGB(255, 255, 255)}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszClass);
        CWnd child;
        ASSERT_TRUE(child.Create(c.pszClass, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 1));
        {
            // Paints a colour that differs from the brush colours, so that an erase that did
            // nothing can be told from one that did. The scope gives the device context back
            // before the repaint.
            CClientDC dc(&child);
            dc.FillSolidRect(0, 0, 20, 20, RGB(10, 20, 30));
        }
        // TRUE asks for the background to be erased, and UpdateWindow has it done before the pixel
        // is read.
        child.Invalidate(TRUE);
        child.UpdateWindow();
        CClientDC dc(&child);
        EXPECT_EQ(c.crExpected, dc.GetPixel(5, 5));
        child.DestroyWindow();
    }
    parent.DestroyWindow();
    UnregisterClass("Test:Blue", nullptr);
    UnregisterClass("Test:Bare", nullptr);
    UnregisterClass("Test:Face", nullptr);
}
