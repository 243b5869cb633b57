// The tool bars' pictures in a frame's menus: a command on two bars shows the picture of the
// bar loaded last, the hardware-mixer console entries share the console picture, a colour change
// keeps every picture, and a popup's items get theirs as it opens.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/CoolMenuManager.h"
#include "uikit/ui/resources.h"

namespace {

// Bars A and Wide have their pictures under their own number. Bar B has none there, so its
// pictures must be named separately, as kPicturesOfB.
constexpr UINT kBarA = 9880;
constexpr UINT kBarB = 9881;
constexpr UINT kBarWide = 9882;
constexpr UINT kPicturesOfB = 9883;
constexpr UINT kIdCut = 9890;
constexpr UINT kIdCopy = 9891;
constexpr UINT kIdPaste = 9892;
constexpr UINT kIdPlain = 9893;
constexpr UINT kIdClear = 9894;
constexpr UINT kMenuResource = 9895;

// nCount 16 x 15 pictures, each filled with the colour-table digit of its place.
std::string Pictures(const std::string& digits, int nWidth = 16)
{
    // Works row by row, as the bitmap is stored: "92" gives sixteen 9s and then sixteen 2s,
    // fifteen times over, 480 characters in all.
    std::string pixels;
    for (int y = 0; y < 15; ++y)
        for (char digit : digits)
            pixels += std::string(static_cast<size_t>(nWidth), digit);
    return pixels;
}

void RegisterMenuPictureResources()
{
    // SetUp calls this before each test, but the registered resources last for the whole process,
    // so only the first call does the work.
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    RegisterUiResources();
    RegisterUikitUiResources();
    // The bitmap records hold bare pointers into these strings; being static, the strings stay
    // valid after this function returns.
    static const std::string s_a = Pictures("92");      // cut red, copy green
    static const std::string s_b = Pictures("4");       // copy navy
    static const std::string s_wide = Pictures("1", 20);
    const CBitmapResource bitmaps[] = {{kBarA, 32, 15, kSixteenColourTable, s_a.c_str()},
                                       {kPicturesOfB, 16, 15, kSixteenColourTable, s_b.c_str()},
                                       {kBarWide, 20, 15, kSixteenColourTable, s_wide.c_str()}};
    GetResources().RegisterBitmaps("menu pictures test", bitmaps);
    // The 0 in bar A is a separator and uses up no picture, so Copy takes the second one, the
    // green.
    const CToolBarResource toolBars[] = {{kBarA, {16, 15, {kIdCut, 0, kIdCopy}}},
                                         {kBarB, {16, 15, {kIdCopy}}},
                                         {kBarWide, {20, 15, {kIdPaste}}}};
    GetResources().RegisterToolBars("menu pictures test", toolBars);
    // The mnemonics matter to the tests: C belongs to both Cut and Close, P to Plain alone, while
    // Copy answers to O and Clear to L. Copy is the disabled item. Close's command, kIdClear + 1,
    // is 9895, the same number as kMenuResource; one is a command and the other a resource, so
    // they don't meet.
    GetResources().RegisterMenu("menu pictures test", kMenuResource,
                                {MenuPopup("&Edit", {MenuItem("&Cut", kIdCut), MenuItem("C&opy", kIdCopy, true),
                                                     MenuItem("&Plain", kIdPlain), MenuItem("C&lear", kIdClear),
                                                     MenuItem("&Close", kIdClear + 1)})});
}

COLORREF PixelOf(CBitmap* pImage, int x, int y)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(pImage);
    const COLORREF cr = dc.GetPixel(x, y);
    // The picture is the manager's, so it is taken out of the DC again before the DC is destroyed.
    dc.SelectObject(pOld);
    return cr;
}

// Column 8, row 7 is the middle of a 16 by 15 picture.
COLORREF CentreOf(CBitmap* pImage) { return PixelOf(pImage, 8, 7); }

// Counts the commands its menu posts.
class CCountingFrame : public CFrameWnd
{
public:
    CCountingFrame()
    {
        // The number is captured by value, because the loop variable is gone by the time a command
        // arrives. Copy and Clear get no handler here.
        for (UINT nID : {kIdCut, kIdPlain, kIdClear + 1})
            AddCommand(nID, [this, nID] { m_commands.push_back(nID); });
    }
    std::vector<UINT> m_commands;
};

class CoolMenuManager : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterMenuPictureResources();
    }
    // Each test runs on a fixture of its own, so it starts with a manager that has no pictures and
    // no frame.
    CCoolMenuManager m_manager;
};

} // namespace

TEST_F(CoolMenuManager, ACommandOnTwoBarsShowsThePictureOfTheBarLoadedLast)
{
    ASSERT_TRUE(m_manager.AddToolBarImages(kBarA));
    // Green at first, which proves that the navy seen below comes from the second bar and not from
    // the order of the pictures.
    EXPECT_EQ(RGB(0, 128, 0), CentreOf(m_manager.GetImage(m_manager.ImageOfCommand(kIdCopy))));
    ASSERT_TRUE(m_manager.AddToolBarImagesFrom(kBarB, kPicturesOfB));
    // Cut is only on bar A and must keep its red when bar B takes over Copy.
    EXPECT_EQ(RGB(255, 0, 0), CentreOf(m_manager.GetImage(m_manager.ImageOfCommand(kIdCut))));
    EXPECT_EQ(RGB(0, 0, 128), CentreOf(m_manager.GetImage(m_manager.ImageOfCommand(kIdCopy))));
    EXPECT_EQ(-1, m_manager.ImageOfCommand(kIdPlain));
    // Bar A has fixed the size at 16 by 15, so a bar of 20 by 15 is refused as a whole and its
    // Paste stays without a picture.
    EXPECT_FALSE(m_manager.AddToolBarImages(kBarWide)) << "pictures of another size";
    EXPECT_EQ(-1, m_manager.ImageOfCommand(kIdPaste));
    // No tool bar is registered under this number.
    EXPECT_FALSE(m_manager.AddToolBarImages(12345));
}

// Every console entry, and only those, shows the first picture of the console bitmap; it needs
// a tool bar's picture size and comes back when the pictures are made again.
TEST_F(CoolMenuManager, TheConsoleEntriesShareTheConsolePicture)
{
    EXPECT_FALSE(m_manager.AddConsoleViewImage()) << "no tool bar has fixed the picture size";
    ASSERT_TRUE(m_manager.AddToolBarImages(kBarA));
    ASSERT_TRUE(m_manager.AddConsoleViewImage());
    const int nConsole = m_manager.ImageOfCommand(0xDF00);
    ASSERT_NE(-1, nConsole);
    // Tries the inside and the last number of the range 0xDF00 to 0xDFFF; the next loop tries the
    // neighbours just outside it, 0xDEFF and 0xE000.
    for (UINT nCommand : {0xDF01u, 0xDF80u, 0xDFFFu})
        EXPECT_EQ(nConsole, m_manager.ImageOfCommand(nCommand)) << nCommand;
    for (UINT nCommand : {0xDEFFu, 0xE000u})
        EXPECT_EQ(-1, m_manager.ImageOfCommand(nCommand)) << nCommand;
    EXPECT_NE(nConsole, m_manager.ImageOfCommand(kIdCut));
    // The desk's frame at the top left, its grey body, a fader cap at the first fader's top.
    const auto ExpectDesk = [&] {
        // Looks the picture up afresh on each call, since ReloadImages may have replaced the
        // bitmap that an earlier pointer named.
        CBitmap* pDesk = m_manager.GetImage(m_manager.ImageOfCommand(0xDF42));
        // A failed ASSERT returns from the lambda only; the test itself goes on after the call.
        ASSERT_NE(nullptr, pDesk);
        EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), PixelOf(pDesk, 0, 0));
        EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), PixelOf(pDesk, 1, 1));
        EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), PixelOf(pDesk, 3, 6));
    };
    ExpectDesk();
    // The colours are checked before and after, so a reload that lost the console picture or mixed
    // it up with Cut's would show.
    m_manager.ReloadImages();
    EXPECT_EQ(RGB(255, 0, 0), CentreOf(m_manager.GetImage(m_manager.ImageOfCommand(kIdCut))));
    ExpectDesk();
}

TEST_F(CoolMenuManager, AColourChangeKeepsEveryPictureAndAnOpeningPopupShowsThem)
{
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->LoadFrame(kMenuResource));
    pFrame->ShowWindow(SW_SHOW);
    m_manager.AttachToFrame(pFrame);
    ASSERT_TRUE(m_manager.AddToolBarImages(kBarA));
    ASSERT_TRUE(m_manager.AddToolBarImagesFrom(kBarB, kPicturesOfB));
    // Sent to the frame, not to the manager: the manager hears of it only through its hold on the
    // frame, made by AttachToFrame.
    pFrame->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(RGB(255, 0, 0), CentreOf(m_manager.GetImage(m_manager.ImageOfCommand(kIdCut))));
    EXPECT_EQ(RGB(0, 0, 128), CentreOf(m_manager.GetImage(m_manager.ImageOfCommand(kIdCopy))));

    auto* pBar = pFrame->GetSafeWidget()->findChild<QMenuBar*>();
    ASSERT_NE(nullptr, pBar);
    auto* pEdit = pBar->findChild<QMenu*>();
    ASSERT_NE(nullptr, pEdit);
    // The signal is raised by hand, so the items get their pictures without a popup being opened
    // on the screen.
    emit pEdit->aboutToShow();
    const QList<QAction*> actions = pEdit->actions();
    // Guards the indexing below: the popup's five items in order, Cut at 0, Copy at 1 and Plain at
    // 2.
    ASSERT_EQ(5, actions.size());
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_FALSE(actions[1]->icon().isNull()) << "a disabled item keeps its picture, drawn greyed";
    EXPECT_FALSE(actions[1]->isEnabled());
    // Greyed: the navy of the picture shows as a grey.
    const QColor greyed = actions[1]->icon().pixmap(QSize(16, 15), QIcon::Disabled).toImage().pixelColor(8, 7);
    // Equal red, green and blue make a grey; the navy, 0, 0, 128, would fail the second
    // comparison.
    EXPECT_EQ(greyed.red(), greyed.green());
    EXPECT_EQ(greyed.green(), greyed.blue());
    // Without a mode the icon gives its normal picture, so the greying has not touched the
    // original colour.
    const QColor normal = actions[1]->icon().pixmap(QSize(16, 15)).toImage().pixelColor(8, 7);
    EXPECT_EQ(QColor(0, 0, 128), normal);
    EXPECT_TRUE(actions[2]->icon().isNull());
    pFrame->DestroyWindow();
    PumpUiEvents();
    // Destroying the frame must also end the manager's hold on it, as the manager outlives the
    // frame here.
    EXPECT_FALSE(m_manager.IsHooked());
}

// A mnemonic that several items share moves the highlight among them; one of a single item runs it.
TEST_F(CoolMenuManager, AMnemonicSharedByTwoItemsMovesTheHighlightAndASingleOneRuns)
{
    auto* pFrame = new CCountingFrame;
    ASSERT_TRUE(pFrame->LoadFrame(kMenuResource));
    pFrame->ShowWindow(SW_SHOW);
    m_manager.AttachToFrame(pFrame);
    ASSERT_TRUE(m_manager.AddToolBarImages(kBarA));
    auto* pEdit = pFrame->GetSafeWidget()->findChild<QMenuBar*>()->findChild<QMenu*>();
    ASSERT_NE(nullptr, pEdit);
    // Opened for real this time, because the key presses need a popup that is showing.
    pEdit->popup(QPoint(0, 0));
    PumpUiEvents();
    // C fits Cut and Close, so each press only moves the highlight. The test compares the two
    // texts and leaves open which item comes first.
    QTest::keyClick(pEdit, Qt::Key_C);
    ASSERT_NE(nullptr, pEdit->activeAction());
    const QString first = pEdit->activeAction()->text();
    QTest::keyClick(pEdit, Qt::Key_C);
    ASSERT_NE(nullptr, pEdit->activeAction());
    EXPECT_NE(first, pEdit->activeAction()->text());
    // Pumps before looking, so that a command posted by mistake would have arrived.
    PumpUiEvents();
    EXPECT_TRUE(pFrame->m_commands.empty());
    QTest::keyClick(pEdit, Qt::Key_P);
    PumpUiEvents();
    // Comparing the whole list also proves that Plain ran exactly once.
    EXPECT_EQ((std::vector<UINT>{kIdPlain}), pFrame->m_commands);
    pFrame->DestroyWindow();
    PumpUiEvents();
}

// An item's text by position or by command, with its pictures; nothing for a missing item.
TEST_F(CoolMenuManager, AnItemsTextIsReadWhateverDrawsIt)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenuResource));
    CMenu* pEdit = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, pEdit);
    m_manager.AddToolBarImages(kBarA);
    // Prepares the menu directly, with no frame attached, so that its texts are read after the
    // manager has worked on it.
    m_manager.PrepareMenu(pEdit->GetSafeHmenu());
    CString strText;
    EXPECT_TRUE(GetMenuItemTextAny(pEdit->GetSafeHmenu(), kIdCut, FALSE, strText));
    EXPECT_STREQ("&Cut", strText.c_str());
    // TRUE makes the number a place counted from 0, so 2 is Plain; FALSE above made it a command.
    // The ampersand stays in the text.
    EXPECT_TRUE(GetMenuItemTextAny(pEdit->GetSafeHmenu(), 2, TRUE, strText));
    EXPECT_STREQ("&Plain", strText.c_str());
    EXPECT_FALSE(GetMenuItemTextAny(pEdit->GetSafeHmenu(), 12345, FALSE, strText));
    // The text still held "&Plain" from the call before, so a failed lookup has to empty it.
    EXPECT_TRUE(strText.IsEmpty());
    EXPECT_FALSE(GetMenuItemTextAny(pEdit->GetSafeHmenu(), 9, TRUE, strText));
}
