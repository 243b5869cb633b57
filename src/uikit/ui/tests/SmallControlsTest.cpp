/*
 * Drives four small controls through real windows: an edit look-alike, a colour menu, a button
 * with a popup menu and a toggle button. Each test gets a fresh parent window that both hands out
 * edit colours and records the notification codes sent to it. Input goes in as window messages or
 * direct calls, and results are read back as pixels, codes or getters. SetUp creates the fonts
 * before any control exists, since the tests measure and draw with those global fonts. Expected
 * colours come from the parent or from GetSysColor, so the checks follow the current colour
 * scheme.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/ColorMenu.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/FakeEdit.h"
#include "uikit/ui/MenuButton.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/ControlTestParent.h"

namespace {

constexpr WORD kFieldId = 700;
constexpr COLORREF kParentText = RGB(250, 240, 10);
constexpr COLORREF kParentBack = RGB(10, 20, 90);

// Answers WM_CTLCOLOREDIT with colours of its own.
class CColouringParent : public CRecordingParent
{
protected:
    // Edit requests alone get the test's colours; other control types go on to the recording
    // parent. The colours are set on the control's own DC, so they take effect in the paint that
    // asked for them.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        if (nCtlColor != CTLCOLOR_EDIT)
            return CRecordingParent::OnCtlColor(pDC, pWnd, nCtlColor);
        pDC->SetTextColor(kParentText);
        pDC->SetBkColor(kParentBack);
        return m_brush;
    }

private:
    // Kept as a member because OnCtlColor hands it out and the control fills with it after that
    // call has returned.
    CBrush m_brush{kParentBack};
};

class SmallControls : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        // Fills in the global fonts that the menu width and toggle button tests use below.
        CBaseApp::CreateFonts(8, 0, 700);
        ASSERT_TRUE(m_parent.Create(nullptr, "bar", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 200), nullptr, 0));
    }
    void TearDown() override
    {
        // Destroyed here rather than left to the destructor, so that the events this queues are
        // handled while the fixture still exists.
        m_parent.DestroyWindow();
        PumpUiEvents();
    }

    // Declared before the parent window, so it is constructed first and destroyed last.
    CWinApp m_app;
    CColouringParent m_parent;
};

} // namespace

TEST_F(SmallControls, TheEditLookAlikeReportsClicksAndKeysAndTakesItsParentsColours)
{
    CFakeEdit field;
    ASSERT_TRUE(field.Create(WS_EX_CLIENTEDGE, "1:01:000", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &m_parent, kFieldId));
    EXPECT_EQ("CC:FakeEdit", field.GetClassName());
    EXPECT_TRUE(field.HasOwnEdge());
    EXPECT_EQ(DLGC_STATIC, field.SendMessage(WM_GETDLGCODE));
    field.UpdateWindow();
    {
        // The inner block releases this DC before the clicks below change what the field shows.
        CClientDC dc(&field);
        EXPECT_EQ(kParentBack, dc.GetPixel(4, 4));
        EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), dc.GetPixel(0, 0));   // its own sunken edge
        int nText = 0;
        // Covers the inside of the 100 x 20 field: rows 2 to 17 and columns 2 to 96 leave the edge
        // out of the count.
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 97; ++x)
                nText += dc.GetPixel(x, y) == kParentText ? 1 : 0;
        // A loose lower bound, since the exact number of text pixels depends on the font and its
        // smoothing. Blended pixels do not equal the text colour and are not counted.
        EXPECT_GT(nText, 10);
    }
    m_parent.Act([&] {
        SendMouse(field, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
        field.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        field.SendMessage(WM_CHAR, '7', 0);
    });
    // The messages are sent directly, without key translation, so Return yields just a key-down
    // code and '7' just a character code. The order must match the order of sending.
    EXPECT_EQ((std::vector<WORD>{kCtrlNotifyClicked, kCtrlNotifyKeyDown, kCtrlNotifyChar}), m_parent.Codes());
    // The character came after Return and has replaced it as the last key.
    EXPECT_EQ(UINT{'7'}, field.GetLastKey());
    EXPECT_EQ(&field, CWnd::GetFocus());
    // Focused, it shows inverted.
    field.UpdateWindow();
    // A new DC after the repaint. Pixel (4, 4) held the parent's background colour before the
    // click and now holds the window text colour.
    CClientDC dc(&field);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), dc.GetPixel(4, 4));
}

// The tool bars set their displays on every idle pass: the same text is not drawn again,
// another text is.
TEST_F(SmallControls, TheEditLookAlikeRedrawsOnlyForANewText)
{
    // Counts paints by overriding the handler and then painting as usual, so the field behaves as
    // it would in use.
    class CCountingEdit : public CFakeEdit
    {
    public:
        void OnPaint() override
        {
            ++nPaints;
            CFakeEdit::OnPaint();
        }
        int nPaints = 0;
    };
    CCountingEdit field;
    ASSERT_TRUE(field.Create(0, "1:01:000", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &m_parent, kFieldId));
    field.UpdateWindow();
    PumpUiEvents();
    // Taken after the update and the pump, so that the paints caused by creation are already
    // counted and cannot be mistaken for one caused by the text.
    const int nPaints = field.nPaints;
    field.SetWindowText("1:01:000");
    PumpUiEvents();
    EXPECT_EQ(nPaints, field.nPaints);
    field.SetWindowText("1:02:000");
    PumpUiEvents();
    // Asks for more paints, not for exactly one, since the number of paints one change causes is
    // not fixed here.
    EXPECT_GT(field.nPaints, nPaints);
}

TEST_F(SmallControls, AStaticEdgeLeavesTheClientEdgeToTheSystem)
{
    CFakeEdit field;
    // The first test passes WS_EX_CLIENTEDGE alone and the field draws the edge itself. Adding
    // WS_EX_STATICEDGE is the one change of edge style that turns this off.
    ASSERT_TRUE(field.Create(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, "", WS_CHILD, CRect(10, 10, 110, 30), &m_parent, kFieldId));
    EXPECT_FALSE(field.HasOwnEdge());
}

TEST_F(SmallControls, ColourMenuItemsAreTheWidestCaptionAndThirtySixPixelsWide)
{
    CColorMenu menu(FALSE);
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendColorItem(801, RGB(255, 0, 0), "Red", FALSE, 1));
    ASSERT_TRUE(menu.AppendColorItem(802, RGB(0, 0, 255), "A rather longer blue", TRUE, 2));
    // The last argument of AppendColorItem comes back as the item's owner value, and an unknown
    // command gives a null pointer.
    EXPECT_EQ(2, menu.FindItem(802)->nOwnerValue);
    EXPECT_EQ(nullptr, menu.FindItem(803));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The caption has to be measured in the dialog font, or the expected width would belong to
    // another font than the menu's.
    CFont* pOld = dc.SelectObject(&g_fontDialog);
    const int nWidest = static_cast<int>(dc.GetTextExtent("A rather longer blue").cx);
    dc.SelectObject(pOld);
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ODT_MENU;
    measure.itemID = 801;
    // Asks about "Red", the short caption, and still expects the width of the longer one: the
    // result is the widest caption plus 4 + 32 pixels.
    menu.MeasureItem(&measure);
    EXPECT_EQ(static_cast<UINT>(nWidest + 4 + 32), measure.itemWidth);
    EXPECT_EQ(16u, measure.itemHeight);

    CColorMenu fixed(TRUE);
    ASSERT_TRUE(fixed.CreatePopupMenu());
    fixed.AppendColorItem(801, RGB(255, 0, 0), "A rather longer red", FALSE, 1);
    // The same request again, still for command 801. A menu made with TRUE answers 42 whatever the
    // caption's length, here with a long one.
    fixed.MeasureItem(&measure);
    EXPECT_EQ(42u, measure.itemWidth);
}

TEST_F(SmallControls, AColourMenuDrawsItsSwatchAndCheckMark)
{
    CColorMenu menu(TRUE);
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendColorItem(801, RGB(0, 160, 0), "Green", TRUE, 1);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    // Exactly the size of one item in a menu made with TRUE, so the item fills the bitmap and the
    // pixel positions below count from its corner.
    bitmap.CreateCompatibleBitmap(nullptr, 42, 16);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    DRAWITEMSTRUCT draw;
    draw.CtlType = ODT_MENU;
    draw.itemID = 801;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = ODS_CHECKED;
    draw.hDC = dc.GetSafeHdc();
    draw.rcItem = CRect(0, 0, 42, 16);
    menu.DrawItem(&draw);
    // The point (33, 8) lies in the swatch, (33, 0) in the margin above it and (5, 11) on the
    // check mark. The swatch takes the item's colour, the other two system colours.
    EXPECT_EQ(RGB(0, 160, 0), dc.GetPixel(33, 8));
    EXPECT_EQ(GetSysColor(COLOR_MENU), dc.GetPixel(33, 0));
    EXPECT_EQ(GetSysColor(COLOR_MENUTEXT), dc.GetPixel(5, 11));
    // Selected: the highlight behind, the swatch framed in the highlight text colour.
    draw.itemState = ODS_SELECTED;
    // Drawn over the first picture without clearing it. The state no longer holds ODS_CHECKED, so
    // the old check mark at (5, 11) must be painted over by the highlight.
    draw.itemAction = ODA_SELECT;
    menu.DrawItem(&draw);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), dc.GetPixel(33, 0));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), dc.GetPixel(26, 8));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), dc.GetPixel(5, 11));
    // Puts the old bitmap back, so that the test's own is no longer selected when the two objects
    // are destroyed.
    dc.SelectObject(pOld);
}

// Shown in a real popup, each item carries its swatch as its picture; the checked one is framed.
TEST_F(SmallControls, AColourMenuShowsItsSwatchesInARealPopup)
{
    CColorMenu menu(FALSE);
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendColorItem(801, RGB(255, 0, 0), "Red", FALSE, 1);
    menu.AppendColorItem(802, RGB(0, 0, 255), "Blue", TRUE, 2);
    std::vector<QImage> pictures;
    // Queued before the menu opens, because TrackPopupMenu returns only after the popup has
    // closed. The lambda runs in the popup's event loop, copies the pictures and closes it.
    QTimer::singleShot(0, [&pictures] {
        auto* pShown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(nullptr, pShown);
        for (QAction* pAction : pShown->actions())
            pictures.push_back(pAction->icon().pixmap(16, 16).toImage());
        pShown->close();
    });
    menu.TrackPopupMenu(TPM_RETURNCMD, 20, 20, &m_parent);
    // An ASSERT inside the lambda ends just the lambda, so the count is checked here before the
    // pictures are indexed.
    ASSERT_EQ(2u, pictures.size());
    // A QRgb and a COLORREF hold red and blue in opposite places, so the channels are taken out
    // one by one.
    const auto colour = [](const QImage& image, int x, int y) {
        const QRgb rgb = image.pixel(x, y);
        return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
    };
    EXPECT_EQ(RGB(255, 0, 0), colour(pictures[0], 8, 8));
    EXPECT_EQ(RGB(0, 0, 255), colour(pictures[1], 8, 8));
    EXPECT_EQ(GetSysColor(COLOR_MENU), colour(pictures[0], 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_MENUTEXT), colour(pictures[1], 0, 0)) << "the checked colour is framed";
}

TEST_F(SmallControls, TheMenuButtonSelectsAndReadsItsItem)
{
    CMenuButton button;
    button.SetCaptionPrefix("Выход: ");
    ASSERT_TRUE(button.Create(CRect(10, 40, 110, 60), &m_parent, 710));
    // A reference to the button's own menu: what is appended or deleted here changes what the
    // button can select.
    CMenu& menu = button.GetPopupMenu();
    menu.AppendMenu(MF_STRING, 901, "Master");
    menu.AppendMenu(MF_STRING, 902, "Bus A");
    menu.AppendMenu(MF_SEPARATOR);
    EXPECT_EQ(CMenuButton::kNoSelection, button.GetSelectedIndex());
    EXPECT_EQ(CString(""), button.GetSelectedText());

    // The argument is a position, not a command: 0 is "Master", 1 is "Bus A" and 2 the separator.
    // The prefix shows up in the tool tip but not on the button's face.
    EXPECT_TRUE(button.SelectItem(1));
    EXPECT_EQ(1, button.GetSelectedIndex());
    EXPECT_EQ(CString("Bus A"), button.GetSelectedText());
    EXPECT_EQ(CString("Выход: Bus A"), button.GetToolTipText());
    CString strShown;
    button.GetButton().GetWindowText(strShown);
    EXPECT_EQ(CString("Bus A"), strShown);
    EXPECT_EQ(MF_CHECKED, menu.GetMenuState(902, MF_BYCOMMAND) & MF_CHECKED);

    EXPECT_FALSE(button.SelectItem(2));   // a separator has no caption
    EXPECT_FALSE(button.SelectItem(7));
    // A refused selection leaves the previous one in place.
    EXPECT_EQ(902u, button.GetSelectedCommand());

    EXPECT_TRUE(button.SelectItem(0));
    EXPECT_EQ(0u, menu.GetMenuState(902, MF_BYCOMMAND) & MF_CHECKED);
    // Removes the selected item behind the button's back. The button then reports no selection
    // instead of moving on to "Bus A", which has slid to position 0.
    menu.DeleteMenu(901, MF_BYCOMMAND);
    EXPECT_EQ(CMenuButton::kNoSelection, button.GetSelectedIndex());
    EXPECT_EQ(CString(""), button.GetSelectedText());
}

TEST_F(SmallControls, AToggleButtonReportsPressReleaseAndChange)
{
    CToggleButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | 3, CRect(10, 70, 30, 90), &m_parent, 720, 0));
    m_parent.Act([&] {
        SendMouse(button, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
        SendMouse(button, WM_LBUTTONUP, 0, 5, 5);
    });
    EXPECT_TRUE(button.GetCheck());
    // One click gives four codes in this order: the value change is reported before the click, and
    // both lie between the start and end of the drag.
    EXPECT_EQ((std::vector<WORD>{kCtrlNotifyDragStart, kCtrlNotifyValueChanged, kCtrlNotifyClicked, kCtrlNotifyDragEnd}),
              m_parent.Codes());
    m_parent.Clear();
    // Turns off the mouse only: Return still toggles the button, from checked back to unchecked,
    // and reports a key-down without a value change.
    button.SetAcceptsMouse(FALSE);
    m_parent.Act([&] { SendMouse(button, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5); });
    EXPECT_TRUE(m_parent.Codes().empty());
    m_parent.Act([&] { button.SendMessage(WM_KEYDOWN, VK_RETURN, 0); });
    EXPECT_FALSE(button.GetCheck());
    EXPECT_EQ((std::vector<WORD>{kCtrlNotifyKeyDown}), m_parent.Codes());
    button.SetFont(&g_fontBold);
    EXPECT_EQ(g_nFontLineHeight, button.GetLineHeight());
}
