// The flat tool bar: its look under and away from the mouse, the hover check's 250 ms, the
// gripper of a docked bar, and its buttons' commands and update handlers.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/FlatBar.h"

namespace {

// Names both the bitmap and the tool bar, so LoadToolBar finds the two under one number.
constexpr UINT kFlatBarResource = 9870;
constexpr UINT kIdPlain = 9871;
constexpr UINT kIdChecked = 9872;
constexpr UINT kIdDisabled = 9873;
constexpr UINT kIdHolder = 9874;     // a separator widened for a control

// Three 16 x 15 images, each a black square on the silver that becomes the face colour.
const std::string& FlatBarPixels()
{
    // Built once and kept for good, since the bitmap record holds only a pointer to the text. In
    // each image columns 4 to 11 of rows 4 to 10 are black, 8 * 7 = 56 pixels; the tests' limits
    // of 40 rest on that number.
    static const std::string s_pixels = [] {
        std::string pixels;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 48; ++x)
                pixels += (x % 16 >= 4 && x % 16 < 12 && y >= 4 && y < 11) ? '0' : '7';
        return pixels;
    }();
    return s_pixels;
}

void RegisterFlatBarResources()
{
    RegisterUiResources();
    const CBitmapResource bitmaps[] = {{kFlatBarResource, 48, 15,
                                        {RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128),
                                         RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128),
                                         RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0), RGB(0, 0, 255),
                                         RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)},
                                        FlatBarPixels().c_str()}};
    GetResources().RegisterBitmaps("flat bar test", bitmaps);
    // Separators take a place but no image: the buttons sit at 0, 2 and 3 and use the three images
    // in turn, and the last separator is item 4.
    const CToolBarResource toolBars[] = {
        {kFlatBarResource, {16, 15, {kIdPlain, ID_SEPARATOR, kIdChecked, kIdDisabled, ID_SEPARATOR}}}};
    GetResources().RegisterToolBars("flat bar test", toolBars);
}

class CFlatBarFrame : public CFrameWnd
{
public:
    CFlatBarFrame()
    {
        AddCommand(kIdPlain, [this] { m_commands.push_back(kIdPlain); });
        AddCommand(kIdChecked, [] {});
        // Reads the flag on each update, so a test can change m_bCheckedEnabled and run
        // OnUpdateCmdUI to see the button disabled yet still checked.
        AddUpdateCommandUI(kIdChecked, [this](CCmdUI* pCmdUI) {
            pCmdUI->Enable(m_bCheckedEnabled);
            pCmdUI->SetCheck(1);
        });
        AddUpdateCommandUI(kIdDisabled, [](CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); });
    }
    CFlatBar m_bar;
    std::vector<UINT> m_commands;
    BOOL m_bCheckedEnabled = TRUE;
};

COLORREF LightColour()
{
    // Where the system's light colour equals the face, a checked button's background could not be
    // told from the bar, so the highlight colour is expected instead.
    const COLORREF crLight = GetSysColor(COLOR_3DLIGHT);
    return crLight == GetSysColor(COLOR_BTNFACE) ? GetSysColor(COLOR_BTNHIGHLIGHT) : crLight;
}

class FlatBar : public ::testing::Test
{
protected:
    CFlatBarFrame* m_pFrame = nullptr;

    void SetUp() override
    {
        InitUiForTesting();
        RegisterFlatBarResources();
        m_pFrame = new CFlatBarFrame;   // a frame deletes itself when destroyed
        ASSERT_TRUE(m_pFrame->Create(nullptr, "flat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 440, 230), nullptr, 0));
        ASSERT_TRUE(Bar().Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
        ASSERT_TRUE(Bar().LoadToolBar(kFlatBarResource));
        // Must follow LoadToolBar, which creates the items. Item 4 gets a command number of its
        // own, so that Item can find it, and a width of 20.
        Bar().SetButtonInfo(4, kIdHolder, TBBS_SEPARATOR, 20);
        m_pFrame->RecalcLayout();
        // Runs the update handlers at once, so that the checked and disabled states are in place
        // before a test looks at a button.
        Bar().OnUpdateCmdUI(m_pFrame, TRUE);
        // A cursor left over the bar by an earlier test could make a button hot from the start.
        MoveCursorAway();
        PumpUiEvents();
    }
    void TearDown() override
    {
        m_pFrame->DestroyWindow();
        PumpUiEvents();
    }

    CFlatBar& Bar() { return m_pFrame->m_bar; }
    CRect Item(UINT nID)
    {
        CRect rc;
        Bar().GetItemRect(Bar().CommandToIndex(nID), &rc);
        return rc;
    }
    // The mouse over a point of the bar, as the system tells the bar.
    void HoverAt(CPoint pt)
    {
        // Moves the cursor itself as well as sending the message: the message makes the button
        // hot, and the bar's later check has to find the cursor there too.
        CPoint ptScreen = pt;
        Bar().ClientToScreen(&ptScreen);
        SetCursorPos(ptScreen.x, ptScreen.y);
        Bar().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    }
    // Well outside the frame, which spans 40 to 440 by 30 to 230. No message is sent, so the bar
    // has to notice the move by itself.
    static void MoveCursorAway() { SetCursorPos(1000, 900); }
    COLORREF Pixel(int x, int y)
    {
        // Finishes any pending paint first; otherwise the pixel could still show the state before
        // the last change.
        Bar().UpdateWindow();
        CClientDC dc(&Bar());
        return dc.GetPixel(x, y);
    }
    int CountPixels(const CRect& rc, COLORREF cr)
    {
        Bar().UpdateWindow();
        CClientDC dc(&Bar());
        int nCount = 0;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
                nCount += dc.GetPixel(x, y) == cr ? 1 : 0;
        return nCount;
    }
};

} // namespace

TEST_F(FlatBar, AButtonUnderTheMouseIsRaisedAndFlatAwayFromIt)
{
    const CRect rc = Item(kIdPlain);
    // Looks at two opposite corners. Right and bottom lie just outside the rectangle, hence the -
    // 1. Once raised, the top left turns to highlight and the bottom right to shadow.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(rc.left, rc.top));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(rc.right - 1, rc.bottom - 1));
    HoverAt(rc.CenterPoint());
    EXPECT_EQ(0, Bar().GetHotButton());
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(rc.left, rc.top));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(rc.right - 1, rc.bottom - 1));
}

TEST_F(FlatBar, ACheckedButtonSitsOnTheLightColourAwayFromTheMouseAndOnTheFaceUnderIt)
{
    const CRect rc = Item(kIdChecked);
    // The check mark comes from the update handler that SetUp ran, not from a click.
    ASSERT_TRUE(Bar().GetButtonStyle(Bar().CommandToIndex(kIdChecked)) & TBBS_CHECKED);
    // Sunken, an inner frame of face, then the light background.
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(rc.left, rc.top));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(rc.left + 1, rc.top + 1));
    EXPECT_EQ(LightColour(), Pixel(rc.left + 2, rc.top + 2));
    HoverAt(rc.CenterPoint());
    Bar().Invalidate();
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(rc.left, rc.top));
    // The same pixel showed the light colour before the hover; the sunken edge at the corner
    // stays.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(rc.left + 2, rc.top + 2));
}

TEST_F(FlatBar, ADisabledImageIsEmbossedAndTheMouseDoesNotMakeItHot)
{
    const CRect rc = Item(kIdDisabled);
    ASSERT_TRUE(Bar().GetButtonStyle(Bar().CommandToIndex(kIdDisabled)) & TBBS_DISABLED);
    // An enabled image would show 56 black pixels here.
    EXPECT_EQ(0, CountPixels(rc, GetSysColor(COLOR_BTNTEXT)));
    EXPECT_GT(CountPixels(rc, GetSysColor(COLOR_BTNSHADOW)), 40);
    // A square of 8 by 7 moved one pixel each way leaves 56 - 7 * 6 = 14 pixels uncovered, so a
    // limit of 10 asks for a visible edge.
    EXPECT_GT(CountPixels(rc, GetSysColor(COLOR_BTNHIGHLIGHT)), 10);
    HoverAt(rc.CenterPoint());
    // -1 stands for no hot button.
    EXPECT_EQ(-1, Bar().GetHotButton());
    // The enabled image next to it keeps its black square.
    EXPECT_GT(CountPixels(Item(kIdPlain), GetSysColor(COLOR_BTNTEXT)), 40);
}

TEST_F(FlatBar, AnEtchedSeparatorIsDrawnAndAWidenedOneIsNot)
{
    CRect rcNarrow;
    // Fetched by place, because a plain separator has no command number of its own to look up.
    Bar().GetItemRect(1, &rcNarrow);
    const int x = rcNarrow.CenterPoint().x;
    // The line is two pixels wide, shadow on the left and highlight on the right, with the item's
    // centre at the highlight.
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(x - 1, rcNarrow.top + 5));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(x, rcNarrow.top + 5));
    const CRect rcWide = Item(kIdHolder);
    ASSERT_EQ(20, rcWide.Width());
    // A widened separator only keeps room for a control, so no line may show behind it.
    EXPECT_EQ(0, CountPixels(rcWide, GetSysColor(COLOR_BTNSHADOW)));
}

TEST_F(FlatBar, TheHotButtonClearsWithinAQuarterSecondOfTheMouseLeaving)
{
    // Set up before the hover, so that the waiting time runs on this clock and passes only through
    // Advance.
    CTestClock clock;
    HoverAt(Item(kIdPlain).CenterPoint());
    ASSERT_EQ(0, Bar().GetHotButton());
    clock.Advance(250);
    EXPECT_EQ(0, Bar().GetHotButton());   // still over the bar
    // Hovers anew to start a fresh wait. The cursor then leaves unannounced: after 249 ms the
    // button is still hot, and one more millisecond clears it.
    HoverAt(Item(kIdPlain).CenterPoint());
    MoveCursorAway();
    clock.Advance(249);
    EXPECT_EQ(0, Bar().GetHotButton());
    clock.Advance(1);
    EXPECT_EQ(-1, Bar().GetHotButton());
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(Item(kIdPlain).left, Item(kIdPlain).top));
}

TEST_F(FlatBar, SetFlatWithTheSameValueRepaintsNothingAndOffDrawsPlainButtons)
{
    // Clears any paint still pending, which GetUpdateRect would otherwise report as if SetFlat had
    // caused it.
    Bar().UpdateWindow();
    Bar().SetFlat(TRUE);
    EXPECT_FALSE(Bar().GetUpdateRect(nullptr));
    Bar().SetFlat(FALSE);
    EXPECT_FALSE(Bar().IsFlat());
    const CRect rc = Item(kIdPlain);
    // With the flat look off the button is raised although the mouse is elsewhere.
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(rc.left, rc.top));
    Bar().SetFlat(TRUE);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(rc.left, rc.top));
}

TEST_F(FlatBar, ADockedBarShowsAGripperAndMakesRoomForIt)
{
    // Taken before docking, as the buttons then move 4 pixels to the right to make room for the
    // gripper.
    const int nLeftBefore = Item(kIdPlain).left;
    Bar().EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(&Bar());
    PumpUiEvents();
    EXPECT_EQ(nLeftBefore + 4, Item(kIdPlain).left);
    CRect rcBar;
    Bar().GetClientRect(&rcBar);
    const int y = rcBar.Height() / 2;
    // Read at half height, clear of the gripper's ends: the first ridge runs from highlight at 4
    // to shadow at 6, and a second begins at 7.
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(4, y));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), Pixel(6, y));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), Pixel(7, y));
    m_pFrame->FloatControlBar(&Bar(), CPoint(100, 100));
    PumpUiEvents();
    Bar().Invalidate();
    // Floating takes the gripper away, so column 4 shows the plain face again.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(4, y));
}

TEST_F(FlatBar, AClickSendsTheButtonsCommandToTheFrame)
{
    // Goes through the widget's own mouse events, press and release, rather than calling the
    // command directly.
    QTest::mouseClick(Bar().GetSafeWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(Item(kIdPlain).CenterPoint().x, Item(kIdPlain).CenterPoint().y));
    PumpUiEvents();
    // Comparing the whole list also shows that one click sends the command just once.
    EXPECT_EQ(std::vector<UINT>{kIdPlain}, m_pFrame->m_commands);
}

TEST_F(FlatBar, ADisabledCheckedButtonKeepsItsLightBackgroundAroundTheEmbossedImage)
{
    m_pFrame->m_bCheckedEnabled = FALSE;
    // The changed flag has no effect until the update handlers run again.
    Bar().OnUpdateCmdUI(m_pFrame, TRUE);
    const CRect rc = Item(kIdChecked);
    // Three pixels in lies past the edge and the inner frame but still outside the image's square,
    // so only the background can show there.
    EXPECT_EQ(LightColour(), Pixel(rc.left + 3, rc.top + 3));
    EXPECT_GT(CountPixels(rc, GetSysColor(COLOR_BTNSHADOW)), 40);
    EXPECT_EQ(0, CountPixels(rc, GetSysColor(COLOR_BTNTEXT)));
}
