// The strips header's twelve buttons in an offscreen pane of several widths: which are shown,
// the overflow button, and the overflow menu with the hidden buttons' commands.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/ResString.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CRect.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/MenuSteps.h"
#include "trackview/HeaderLayout.h"
#include "trackview/resources.h"
#include "trackview/ui/TVHeaderLayoutMgr.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/ColorMenu.h"
#include "uikit/ui/resources.h"

namespace {

constexpr int kHeaderPaneHeight = 24;

// The header pane's stand-in: it hears the commands of its buttons and of the overflow menu.
class CHeaderTestPane final : public CWnd
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(LOWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

class TVHeaderLayoutMgr : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterTrackViewResources();
        RegisterTrackViewUiResources();
        ASSERT_TRUE(m_pane.Create(nullptr, "header", WS_POPUP | WS_VISIBLE, CRect(10, 10, 610, 10 + kHeaderPaneHeight),
                                  nullptr, 0));
        ASSERT_TRUE(m_mgr.Create(&m_pane));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        for (int i = 0; i < kHeaderButtonCount; ++i) {
            const CHeaderButtonSpec& spec = GetHeaderButtons()[i];
            m_buttons.push_back(std::make_unique<CButton>());
            ASSERT_TRUE(m_buttons.back()->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &m_pane, spec.nCommand));
            m_pictures.push_back(std::make_unique<CBitmap>());
            m_pictures.back()->CreateCompatibleBitmap(&dc, 16, 16);
            ASSERT_TRUE(m_mgr.AddItem(m_buttons.back().get(), spec.nText, spec.nWidthCount, spec.nGapCount,
                                      spec.bMenuPicture, *m_pictures.back()));
        }
    }
    void TearDown() override
    {
        m_pane.DestroyWindow();
        PumpUiEvents();
    }
    int LayoutAt(int cx)
    {
        m_pane.MoveWindow(10, 10, cx, kHeaderPaneHeight, TRUE);
        return m_mgr.Layout(cx, kHeaderPaneHeight);
    }
    int HiddenCount() const
    {
        int n = 0;
        for (const auto& pButton : m_buttons)
            n += pButton->IsWindowVisible() ? 0 : 1;
        return n;
    }

    CWinApp m_app;
    CHeaderTestPane m_pane;
    CTVHeaderLayoutMgr m_mgr{kHeaderMinLeft, kHeaderRightMargin};
    std::vector<std::unique_ptr<CButton>> m_buttons;
    std::vector<std::unique_ptr<CBitmap>> m_pictures;
};

}  // namespace

TEST_F(TVHeaderLayoutMgr, AWidePaneShowsEveryButtonAndNoOverflowButton)
{
    EXPECT_EQ(kHeaderButtonCount, LayoutAt(600));
    EXPECT_TRUE(m_mgr.IsAllShown());
    EXPECT_EQ(0, HiddenCount());
    EXPECT_FALSE(m_mgr.GetOverflowButton()->IsWindowVisible());
    CRect rc;
    m_buttons.back()->GetWindowRect(&rc);
    m_pane.ScreenToClient(&rc);
    EXPECT_EQ(CRect(600 - 24, 2, 600 - 14, 22), rc);
}

TEST_F(TVHeaderLayoutMgr, NarrowingHidesTheLeftmostAndTheMenuListsExactlyThem)
{
    int nHiddenBefore = 0;
    for (int cx : {250, 200, 150, 100, 60}) {
        SCOPED_TRACE(cx);
        const int nShown = LayoutAt(cx);
        const int nHidden = kHeaderButtonCount - nShown;
        EXPECT_GT(nHidden, nHiddenBefore);
        nHiddenBefore = nHidden;
        EXPECT_EQ(nHidden, HiddenCount());
        for (int i = 0; i < kHeaderButtonCount; ++i)
            EXPECT_EQ(i >= nHidden, static_cast<bool>(m_buttons[i]->IsWindowVisible())) << i;
        ASSERT_TRUE(m_mgr.GetOverflowButton()->IsWindowVisible());
        CRect rc;
        m_mgr.GetOverflowButton()->GetWindowRect(&rc);
        m_pane.ScreenToClient(&rc);
        EXPECT_EQ(CRect(cx - 12, 2, cx - 2, 22), rc);
        // The menu: the hidden buttons, leftmost first, with their texts and pictures.
        CColorMenu menu(FALSE);
        ASSERT_TRUE(menu.CreatePopupMenu());
        EXPECT_TRUE(m_mgr.FillOverflowMenu(&menu));
        ASSERT_EQ(nHidden, menu.GetMenuItemCount());
        for (int i = 0; i < nHidden; ++i) {
            const CHeaderButtonSpec& spec = GetHeaderButtons()[i];
            EXPECT_EQ(spec.nCommand, menu.GetMenuItemID(i));
            const CColorMenu::CItem* pItem = menu.FindItem(spec.nCommand);
            ASSERT_NE(nullptr, pItem);
            EXPECT_STREQ(LoadResString(nullptr, spec.nText), pItem->strCaption);
            EXPECT_EQ(spec.bMenuPicture ? m_mgr.GetMenuPicture() : static_cast<HBITMAP>(*m_pictures[i]),
                      pItem->hBitmap);
        }
    }
}

TEST_F(TVHeaderLayoutMgr, ChoosingAnOverflowEntrySendsTheHiddenButtonsCommand)
{
    LayoutAt(150);
    ASSERT_FALSE(m_buttons[1]->IsWindowVisible());
    // The anchor is the overflow button's lower right corner on the screen.
    CRect rc;
    m_mgr.GetOverflowButton()->GetWindowRect(&rc);
    EXPECT_EQ(rc.right, m_mgr.GetOverflowAnchor().x);
    EXPECT_EQ(rc.bottom, m_mgr.GetOverflowAnchor().y);
    ChooseWhenShown(33457);
    m_mgr.ShowOverflowMenu(&m_pane);
    PumpUiEvents();
    EXPECT_EQ((std::vector<UINT>{33457}), m_pane.commands);
}

TEST_F(TVHeaderLayoutMgr, AButtonThatWouldStartLeftOfThirtyIsHidden)
{
    // The row is 214 pixels from the first button's left edge, with 14 more at the right: at
    // 258 every button fits, at 257 the first would start at x = 29 and is hidden though the
    // pane has room left of it.
    EXPECT_EQ(kHeaderButtonCount, LayoutAt(258));
    EXPECT_EQ(kHeaderButtonCount - 1, LayoutAt(257));
    EXPECT_FALSE(m_buttons[0]->IsWindowVisible());
    CRect rc;
    m_buttons[1]->GetWindowRect(&rc);
    m_pane.ScreenToClient(&rc);
    EXPECT_GE(rc.left, 30);
}
