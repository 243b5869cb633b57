/*
 * Drives Win32-style controls (edits, list and combo boxes, buttons, sliders, spin buttons,
 * progress bars) that are built on Qt widgets, and checks what a Win32 program would observe. Each
 * test creates its controls as children of a recording parent window and acts on them by synthetic
 * Qt input, window messages or the wrapper classes. It then compares return values, painted pixels
 * and the parent's log. That log is shared by the steps of a test, so a test clears it once its
 * set-up noise has passed, or filters it, before comparing exact sequences. Pixels are read back
 * after a forced repaint, and the small owner-drawn classes paint flat colours so that one pixel
 * identifies an item or a state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr int IDC_ONE = 101;
constexpr int IDC_TWO = 102;
constexpr int IDC_THREE = 103;

// A parent that keeps only what its controls tell it.
class CParentWnd : public CRecordingWnd
{
public:
    // Filters the log inherited from CRecordingWnd down to commands and scroll messages, keeping
    // their order. Other traffic, such as painting or focus messages to the parent itself, would
    // make exact comparisons fail. The result is a new vector, so a caller that needs later
    // messages must call again.
    std::vector<CRecordedMsg> Notifications() const
    {
        std::vector<CRecordedMsg> notifications;
        for (const CRecordedMsg& msg : m_log) {
            if (msg.message == WM_COMMAND || msg.message == WM_HSCROLL || msg.message == WM_VSCROLL)
                notifications.push_back(msg);
        }
        return notifications;
    }
};

// Builds the WM_COMMAND a control is expected to send: the identifier in the low word of wParam,
// the notification code in the high word, the control's handle in lParam. For identifier 101
// (0x65) and CBN_DROPDOWN (7), wParam is 0x00070065. The control must already be created, since
// its handle is read here.
CRecordedMsg Command(int nID, WORD nCode, const CWnd& ctrl)
{
    return {WM_COMMAND, MAKEWPARAM(nID, nCode), reinterpret_cast<LPARAM>(ctrl.m_hWnd)};
}

// Fixture giving each test a fresh application and a 300 by 200 top-level parent with an empty
// log.
class Controls : public UiTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first. After the parent is created its pending events are pumped
        // and then the log is cleared, in that order, so that messages caused by showing the
        // window do not turn up in a test's expectations.
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateTopLevel(300, 200));
        PumpUiEvents();
        m_parent.m_log.clear();
    }

    // Declared before m_parent: members are built in order and destroyed in reverse, so the
    // application exists before the first window and outlives it.
    CTestApp m_app;
    CParentWnd m_parent;
};

// Colour swatches: the item data is the colour, the parent's class draws it.
class CSwatchCombo : public CComboBox
{
public:
    // Copies of the structures passed to DrawItem, in paint order, so that back() is the latest
    // paint. The tests read the plain fields; the hDC inside belongs to a paint that has ended.
    std::vector<DRAWITEMSTRUCT> m_drawn;
    void DrawItem(LPDRAWITEMSTRUCT lpDis) override
    {
        m_drawn.push_back(*lpDis);
        CDC* pDC = CDC::FromHandle(lpDis->hDC);
        // An itemID of -1 means there is no item to draw, as in a combo box field without a
        // selection. itemData holds no colour then, so white is used.
        const COLORREF cr = lpDis->itemID == static_cast<UINT>(-1) ? RGB(255, 255, 255) : static_cast<COLORREF>(lpDis->itemData);
        pDC->FillSolidRect(&lpDis->rcItem, cr);
    }
    // The tests' arithmetic rests on this 12: item i of the dropped list begins 12 * i pixels
    // below the first one.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMis) override { lpMis->itemHeight = 12; }
};

// List counterpart of the swatch combo box. It also marks selected items, so a test can tell the
// selection from pixels as well as from the list's answers.
class CSwatchList : public CListBox
{
public:
    std::vector<DRAWITEMSTRUCT> m_drawn;
    void DrawItem(LPDRAWITEMSTRUCT lpDis) override
    {
        m_drawn.push_back(*lpDis);
        CDC* pDC = CDC::FromHandle(lpDis->hDC);
        pDC->FillSolidRect(&lpDis->rcItem, static_cast<COLORREF>(lpDis->itemData));
        // The mark covers only the item's top left 4 by 4 pixels, so a probe at x = 50 still finds
        // the item's own colour when it is selected, while one at x = 1 near the item's top finds
        // black.
        if (lpDis->itemState & ODS_SELECTED)
            pDC->FillSolidRect(lpDis->rcItem.left, lpDis->rcItem.top, 4, 4, RGB(0, 0, 0));
    }
    // Item i therefore covers y from 10 * i to 10 * i + 9, which the probes and mouse positions in
    // the list tests rely on.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMis) override { lpMis->itemHeight = 10; }
};

TEST_F(Controls, OwnerDrawnComboDrawsTheSelectionThroughDrawItem)
{
    CSwatchCombo combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 32), &m_parent, IDC_ONE));
    // Without CBS_HASSTRINGS the added "string" is the item's data.
    EXPECT_EQ(0, combo.AddString(reinterpret_cast<LPCTSTR>(static_cast<DWORD_PTR>(RGB(200, 0, 0)))));
    EXPECT_EQ(1, combo.AddString(reinterpret_cast<LPCTSTR>(static_cast<DWORD_PTR>(RGB(0, 0, 200)))));
    EXPECT_EQ(static_cast<DWORD_PTR>(RGB(0, 0, 200)), combo.GetItemData(1));
    // With no strings stored, the exact search compares the item data itself with the value passed
    // in the string's place. The start index -1 makes it begin at the first item.
    EXPECT_EQ(1, combo.FindStringExact(-1, reinterpret_cast<LPCTSTR>(static_cast<DWORD_PTR>(RGB(0, 0, 200)))));
    combo.SetCurSel(1);
    // Paints at once instead of waiting for the event loop, so both m_drawn and the pixels are up
    // to date below.
    combo.UpdateWindow();

    ASSERT_FALSE(combo.m_drawn.empty());
    // This refers to an element of m_drawn, and a later paint may append to that vector and move
    // its elements. The item's rectangle is therefore copied out below, before SetCurSel(0) causes
    // another paint.
    const DRAWITEMSTRUCT& dis = combo.m_drawn.back();
    EXPECT_EQ(ODT_COMBOBOX, dis.CtlType);
    EXPECT_EQ(static_cast<UINT>(IDC_ONE), dis.CtlID);
    EXPECT_EQ(1u, dis.itemID);
    EXPECT_TRUE(dis.itemState & ODS_COMBOBOXEDIT);
    EXPECT_EQ(combo.m_hWnd, dis.hwndItem);
    const CRect rcItem(dis.rcItem);
    CClientDC dc(&combo);
    EXPECT_EQ(RGB(0, 0, 200), dc.GetPixel(rcItem.CenterPoint()));
    EXPECT_EQ(RGB(0, 0, 200), dc.GetPixel(rcItem.left, rcItem.top));
    // A rectangle's right edge is exclusive: the pixel at rcItem.right is the first one past the
    // item and must not carry its colour.
    EXPECT_NE(RGB(0, 0, 200), dc.GetPixel(rcItem.right, rcItem.top));

    combo.SetCurSel(0);
    combo.UpdateWindow();
    EXPECT_EQ(RGB(200, 0, 0), dc.GetPixel(rcItem.CenterPoint()));
    // Programs change the selection silently; only the user's choice is told.
    EXPECT_TRUE(m_parent.Notifications().empty());
}

// A drop-down combo box's window is only its field, a line of its font and a border; the rest
// of the rectangle it is created with is room for its dropped list. A simple one keeps it all.
TEST_F(Controls, DropDownComboIsAsTallAsItsFieldAndSimpleKeepsItsRectangle)
{
    // bField tells whether the window shrinks to its field; if not, it keeps the full height it
    // was created with.
    struct CCase { const char* pszName; DWORD dwStyle; bool bField; };
    const CCase kCases[] = {
        {"drop-down list", CBS_DROPDOWNLIST, true},
        {"drop-down", CBS_DROPDOWN, true},
        {"owner-drawn drop-down list", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, true},
        {"simple", CBS_SIMPLE, false},
    };
    // The parent's font metrics give the expected field height. The inner scope releases the
    // device context before any combo box is created.
    TEXTMETRIC tm;
    {
        CClientDC dc(&m_parent);
        dc.GetTextMetrics(&tm);
    }
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(c.dwStyle | WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &m_parent, IDC_ONE));
        CRect rcWindow;
        CRect rcClient;
        combo.GetWindowRect(&rcWindow);
        combo.GetClientRect(&rcClient);
        EXPECT_EQ(100, rcWindow.Width());
        // The field is one line of text plus 8 pixels: a font 16 pixels high would give 24,
        // whatever height was asked for. The simple style keeps the 100 pixels from 10 to 110.
        EXPECT_EQ(c.bField ? tm.tmHeight + 8 : 100, rcWindow.Height());
        // Window and client sizes agree, so the border is drawn inside the client area and not
        // counted as a frame around it.
        EXPECT_EQ(rcWindow.Size(), rcClient.Size());
        // Dropped, the box reaches as far down as it was made.
        CRect rcDropped;
        combo.GetDroppedControlRect(&rcDropped);
        // Both rectangles are in screen coordinates, so the dropped one can be built from the
        // window's: same left, top and right, with the bottom 100 pixels below the top.
        EXPECT_EQ(CRect(rcWindow.left, rcWindow.top, rcWindow.right, rcWindow.top + 100), rcDropped);
        // Moving it asks for a list's room again; the field stays.
        combo.MoveWindow(10, 10, 100, 60);
        combo.GetWindowRect(&rcWindow);
        EXPECT_EQ(c.bField ? tm.tmHeight + 8 : 60, rcWindow.Height());
        combo.GetDroppedControlRect(&rcDropped);
        // The requested height of 60 replaces the earlier 100 as the dropped extent, even where
        // the window itself did not change its height.
        EXPECT_EQ(rcWindow.top + 60, rcDropped.bottom);
    }
}

// The owner-drawn list drops into the room left below the field, in whole items.
TEST_F(Controls, DroppedListFitsTheRoomBelowTheField)
{
    CSwatchCombo combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 70), &m_parent, IDC_ONE));
    // Twenty items of 12 pixels need 240, far more than the 60-pixel rectangle offers, so the list
    // has to be cut to fit.
    for (int i = 0; i < 20; ++i)
        combo.AddString(reinterpret_cast<LPCTSTR>(static_cast<DWORD_PTR>(RGB(i, 0, 0))));
    CRect rcField;
    combo.GetWindowRect(&rcField);
    combo.ShowDropDown(TRUE);
    // The dropped list is a window of its own that holds the mouse capture while it is open, which
    // is how these tests get hold of it.
    CWnd* pDrop = CWnd::GetCapture();
    ASSERT_NE(nullptr, pDrop);
    CRect rcDrop;
    pDrop->GetWindowRect(&rcDrop);
    EXPECT_EQ(rcField.bottom, rcDrop.top);
    EXPECT_LE(rcDrop.Height(), 60 - rcField.Height());
    // Two pixels of the height are border and the rest must be whole items. With a field of 22
    // pixels, for instance, 38 remain: three items and the border take 3 * 12 + 2 = 38, and a
    // fourth would not fit.
    EXPECT_EQ(0, (rcDrop.Height() - 2) % 12);
    combo.ShowDropDown(FALSE);
}

// The dropped list of an owner-drawn combo box is drawn by the same DrawItem; a click on an
// item chooses it and closes the list.
TEST_F(Controls, OwnerDrawnComboDropsAListOfItsItems)
{
    CSwatchCombo combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &m_parent, IDC_ONE));
    const COLORREF kColours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
    for (COLORREF cr : kColours)
        combo.AddString(reinterpret_cast<LPCTSTR>(static_cast<DWORD_PTR>(cr)));
    // Lets events from creation settle and drops what they logged, since the full sequence of
    // notifications is compared further down.
    PumpUiEvents();
    m_parent.m_log.clear();

    QTest::mouseClick(combo.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_TRUE(combo.GetDroppedState());
    CWnd* pDrop = CWnd::GetCapture();
    ASSERT_NE(nullptr, pDrop);
    EXPECT_EQ("ComboLBox", pDrop->GetClassName());
    CRect rcCombo;
    CRect rcDrop;
    combo.GetWindowRect(&rcCombo);
    pDrop->GetWindowRect(&rcDrop);
    EXPECT_EQ(rcCombo.bottom, rcDrop.top);
    // Here the room is large enough for the three items, so the list is as tall as its content: 36
    // pixels of items and 2 of border, not the whole room.
    EXPECT_EQ(3 * 12 + 2, rcDrop.Height());
    pDrop->UpdateWindow();
    CClientDC dc(pDrop);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The first 1 skips the top border and the 6 goes to the middle of an item, so the probes
        // are at y = 7, 19 and 31.
        EXPECT_EQ(kColours[i], dc.GetPixel(50, 1 + i * 12 + 6));
    }

    // y = 1 + 24 + 6 = 31 lies in the third item, index 2.
    QTest::mouseClick(pDrop->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 1 + 2 * 12 + 6));
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(nullptr, CWnd::GetCapture());
    EXPECT_EQ(2, combo.GetCurSel());
    // The order matters to a parent that reacts to these: the close is told before the new
    // selection. Focus comes first because the click on the field gave it to the combo box.
    EXPECT_EQ((std::vector<CRecordedMsg>{Command(IDC_ONE, CBN_SETFOCUS, combo), Command(IDC_ONE, CBN_DROPDOWN, combo),
                                         Command(IDC_ONE, CBN_CLOSEUP, combo), Command(IDC_ONE, CBN_SELCHANGE, combo)}),
              m_parent.Notifications());

    // A click outside closes the list and changes nothing.
    combo.ShowDropDown(TRUE);
    ASSERT_TRUE(combo.GetDroppedState());
    // The list is fetched anew, since the earlier one has closed. The click goes to the window
    // holding the capture, at a point up and left of its own corner, as a captured mouse would
    // report it.
    QTest::mouseClick(CWnd::GetCapture()->GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(-30, -30));
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(2, combo.GetCurSel());
}

TEST_F(Controls, OwnerDrawnListDrawsEachItemAtTheMeasuredHeight)
{
    CSwatchList list;
    ASSERT_TRUE(list.Create(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_CHILD | WS_VISIBLE, CRect(10, 40, 110, 90), &m_parent, IDC_TWO));
    const COLORREF kColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    // AddString returns the new item's index, which SetItemData needs. With LBS_HASSTRINGS the
    // text and the data are kept apart, so setting the colour does not disturb the string.
    for (COLORREF cr : kColours)
        list.SetItemData(list.AddString("x"), cr);
    list.SetCurSel(1);
    list.UpdateWindow();

    CClientDC dc(&list);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Probes at y = 5, 15 and 25, the middle of each 10-pixel item, and at x = 50, clear of
        // the selection mark.
        EXPECT_EQ(kColours[i], dc.GetPixel(50, i * 10 + 5));
    }
    // Item 1 begins at y = 10, so its mark covers y 10 to 13 and includes this point. The same
    // corner of item 0, probed next, shows the plain colour.
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(1, 11));       // the selected item's mark
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(1, 1));
    EXPECT_EQ(10, list.GetItemHeight(0));

    // A click picks the item under the mouse and tells the parent.
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 25));
    // y = 25 falls in item 25 / 10 = 2. The earlier SetCurSel(1) left nothing in the log, so the
    // comparison below sees just the click's focus and selection messages.
    EXPECT_EQ(2, list.GetCurSel());
    EXPECT_EQ((std::vector<CRecordedMsg>{Command(IDC_TWO, LBN_SETFOCUS, list), Command(IDC_TWO, LBN_SELCHANGE, list)}),
              m_parent.Notifications());
}

// An owner-drawn list longer than its box: its scroll bar counts items, and the bar's line,
// page and thumb moves scroll the items, which are drawn from the new first one.
TEST_F(Controls, OwnerDrawnListScrollsByItsScrollBar)
{
    CSwatchList list;
    ASSERT_TRUE(list.Create(LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | WS_CHILD | WS_VISIBLE, CRect(10, 40, 110, 90),
                            &m_parent, IDC_TWO));
    // Item i gets red i * 10, so the colour of the topmost pixel row tells which item is shown
    // first. SetItemData also replaces whatever AddString stored, as this list has no strings.
    for (int i = 0; i < 20; ++i)
        list.SetItemData(list.AddString(""), RGB(i * 10, 0, 0));
    list.UpdateWindow();
    SCROLLINFO si;
    ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &si));
    // The scroll range runs over item indexes, 0 to 19 for twenty items, and the page is the
    // number of whole rows shown.
    EXPECT_EQ(19, si.nMax);
    CRect rcClient;
    list.GetClientRect(&rcClient);
    EXPECT_EQ(static_cast<UINT>(rcClient.Height() / 10), si.nPage);

    // The cases build on one another, each starting where the previous one left the list. With a
    // page of 5 rows the first item shown becomes 1, then 1 + 5 - 1 = 5, as a page move keeps one
    // row in view, then 12 from the thumb, then 20 - 5 = 15 at the bottom, then 0.
    const struct
    {
        const char* pszName;
        WPARAM wParam;
        int nTop;
    } kCases[] = {
        {"line down", SB_LINEDOWN, 1},
        {"page down", SB_PAGEDOWN, 1 + static_cast<int>(si.nPage) - 1},
        {"thumb", MAKEWPARAM(SB_THUMBTRACK, 12), 12},
        {"bottom", SB_BOTTOM, 20 - static_cast<int>(si.nPage)},
        {"top", SB_TOP, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        list.SendMessage(WM_VSCROLL, c.wParam);
        list.UpdateWindow();
        EXPECT_EQ(c.nTop, list.GetScrollPos(SB_VERT));
        CClientDC dc(&list);
        // y = 5 is inside the first row shown. A scroll position that moved without the items
        // being redrawn from it would fail here.
        EXPECT_EQ(RGB(c.nTop * 10, 0, 0), dc.GetPixel(50, 5));
    }
}

// The keys move an owner-drawn list's selection as they move a standard list's: a line, a page
// (the rows shown less one) or to either end, keeping the selected item in view and telling the
// parent; with extended selection Shift selects from the anchor to it.
TEST_F(Controls, OwnerDrawnListMovesTheSelectionByLinesPagesAndEnds)
{
    // The same key sequence runs once with single and once with extended selection; the new row
    // must be the same in both, while the ways to read it and the notifications differ.
    for (const DWORD dwSelection : {DWORD{0}, DWORD{LBS_EXTENDEDSEL}}) {
        SCOPED_TRACE(dwSelection ? "extended selection" : "single selection");
        CSwatchList list;
        ASSERT_TRUE(list.Create(LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | WS_CHILD | WS_VISIBLE | dwSelection,
                                CRect(10, 40, 110, 90), &m_parent, IDC_TWO));
        for (int i = 0; i < 20; ++i)
            list.SetItemData(list.AddString(""), RGB(i * 10, 0, 0));
        CRect rcClient;
        list.GetClientRect(&rcClient);
        // A page is one row less than fit. A client area 50 pixels high shows 5 rows and gives 4.
        const int nPage = rcClient.Height() / 10 - 1;
        ASSERT_GT(nPage, 1);
        list.SetFocus();
        // Puts the selection on row 0 before the table starts, since its expected rows count from
        // there.
        QTest::keyClick(list.GetSafeWidget(), Qt::Key_Home);

        // Each case continues from the row reached by the one before. With nPage = 4 the rows are
        // 4, 8, 9, 5, 19, 19, 0, 0. The keys pressed at either end must leave the selection where
        // it is.
        const struct
        {
            const char* pszName;
            Qt::Key key;
            int nSelected;
            bool bMoves;   // the selection changes, and the parent is told
        } kCases[] = {
            {"page down", Qt::Key_PageDown, nPage, true},
            {"another page down", Qt::Key_PageDown, 2 * nPage, true},
            {"line down", Qt::Key_Down, 2 * nPage + 1, true},
            {"page up", Qt::Key_PageUp, nPage + 1, true},
            {"end", Qt::Key_End, 19, true},
            {"page down at the end", Qt::Key_PageDown, 19, false},
            {"home", Qt::Key_Home, 0, true},
            {"page up at the start", Qt::Key_PageUp, 0, false},
        };
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.pszName);
            // Cleared for each key, so the count below belongs to that key alone.
            m_parent.m_log.clear();
            QTest::keyClick(list.GetSafeWidget(), c.key);
            // With extended selection several rows may be selected, so the row the keys moved to
            // is read as the caret; with single selection it is the current selection.
            const int nSelected = dwSelection ? static_cast<int>(list.SendMessage(LB_GETCARETINDEX)) : list.GetCurSel();
            EXPECT_EQ(c.nSelected, nSelected);
            if (dwSelection) {
                EXPECT_EQ(1, list.GetSelCount());
            }
            list.UpdateWindow();
            const int nTop = list.GetScrollPos(SB_VERT);
            // nPage is already one less than the rows shown, so nTop + nPage is the last whole row
            // in view and is included: with the top at 5 and nPage 4, rows 5 to 9.
            EXPECT_TRUE(nSelected >= nTop && nSelected <= nTop + nPage) << "top " << nTop;
            // A multiple-selection box tells its parent of every key that selects.
            if (c.bMoves || !dwSelection) {
                EXPECT_EQ(c.bMoves ? 1u : 0u, m_parent.Notifications().size());
            }
        }
        if (dwSelection) {
            // The last plain key left caret and anchor on row 0. Shift+Page Down moves the caret
            // to row nPage and selects from 0 to it, both ends included: 5 rows when nPage is 4.
            QTest::keyClick(list.GetSafeWidget(), Qt::Key_PageDown, Qt::ShiftModifier);
            EXPECT_EQ(nPage + 1, list.GetSelCount()) << "Shift+Page Down selects from the anchor";
        }
    }
}

// An owner-drawn list with extended selection: a click selects its item alone, Ctrl adds one,
// Shift selects from the anchor; the caret moves apart from the selection, and each selected
// item is drawn selected.
TEST_F(Controls, OwnerDrawnListSelectsSeveralItemsWithACaret)
{
    CSwatchList list;
    ASSERT_TRUE(list.Create(LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_CHILD | WS_VISIBLE,
                            CRect(10, 40, 110, 100), &m_parent, IDC_TWO));
    for (int i = 0; i < 5; ++i)
        list.SetItemData(list.AddString(""), RGB(0, 0, 255));
    // Reads the selected indexes afresh at each call. GetSelItems reports failure as a negative
    // number, which std::max turns into an empty result instead of an invalid range. The buffer
    // has room for the five items the list holds.
    const auto selected = [&list] {
        int items[5] = {};
        const int n = list.GetSelItems(5, items);
        return std::vector<int>(items, items + std::max(n, 0));
    };
    // y = 15 selects item 1 alone; the Ctrl click at y = 35 then adds item 3 and takes the caret
    // there.
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 15));
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::ControlModifier, QPoint(50, 35));
    EXPECT_EQ((std::vector<int>{1, 3}), selected());
    EXPECT_EQ(3, list.SendMessage(LB_GETCARETINDEX));
    // The Ctrl click also moved the anchor to item 3, so the Shift click on item 0 selects 0 to 3.
    // Had the anchor stayed on item 1, the result would be 0 and 1.
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 5));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), selected());
    EXPECT_EQ(4, list.GetSelCount());

    // An index of -1 applies to the whole list, so this clears the selection before item 4 is
    // selected alone.
    list.SetSel(-1, FALSE);
    list.SetSel(4, TRUE);
    EXPECT_EQ(0, list.SendMessage(LB_SETCARETINDEX, 2));
    EXPECT_EQ(2, list.SendMessage(LB_GETCARETINDEX));
    EXPECT_EQ((std::vector<int>{4}), selected());
    // The list has items 0 to 4, so 9 is refused.
    EXPECT_EQ(LB_ERR, list.SendMessage(LB_SETCARETINDEX, 9));
    list.UpdateWindow();
    CClientDC dc(&list);
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(1, 41));    // item 4 is drawn selected
    EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(1, 21));  // the caret's item is not
}

TEST_F(Controls, DisabledCheckBoxLabelIsDrawnInTheSystemsGreyText)
{
    CButton check;
    ASSERT_TRUE(check.Create("Выключенный", BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_DISABLED, CRect(10, 10, 150, 30),
                             &m_parent, IDC_ONE));
    PumpUiEvents();
    // Grabbing renders the Qt widget itself into an image, so the label is examined as it is
    // painted on screen.
    const QImage image = check.GetSafeWidget()->grab().toImage();
    // The label's darkest pixel: the glyphs' own colour.
    int nDarkest = 255;
    // Starting at a third of the width leaves out the check box, whose frame or mark could be
    // darker than the label. Smoothed glyph edges blend into the background, so the darkest pixel
    // is the one nearest to the true text colour.
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() / 3; x < image.width(); ++x)
            nDarkest = std::min(nDarkest, qGray(image.pixel(x, y)));
    const COLORREF crGrey = GetSysColor(COLOR_GRAYTEXT);
    // The label may be up to 8 grey levels lighter than the system's grey text, which leaves room
    // for smoothing in thin strokes.
    EXPECT_LE(nDarkest, qGray(GetRValue(crGrey), GetGValue(crGrey), GetBValue(crGrey)) + 8);
}

TEST_F(Controls, NotificationsReachTheParentInOrder)
{
    CButton check;
    CEdit edit;
    CComboBox combo;
    CListBox list;
    ASSERT_TRUE(check.Create("Выкл.", BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 26), &m_parent, IDC_ONE));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 30, 90, 50), &m_parent, IDC_TWO));
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(100, 10, 200, 30), &m_parent, IDC_THREE));
    ASSERT_TRUE(list.Create(LBS_NOTIFY | WS_CHILD | WS_VISIBLE, CRect(100, 40, 200, 120), &m_parent, 104));
    for (const char* psz : {"a", "b", "c"}) {
        combo.AddString(psz);
        list.AddString(psz);
    }
    // Creating and filling the controls is over here; what is logged from now on must match the
    // expected list exactly.
    PumpUiEvents();
    m_parent.m_log.clear();

    QTest::mouseClick(check.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
    edit.SetFocus();
    // Keys go to the widget that has Qt's focus, because the control's handle belongs to an outer
    // widget and the typing is done in one inside it. Each of the two letters gives an EN_UPDATE
    // followed by an EN_CHANGE.
    QTest::keyClicks(QApplication::focusWidget(), "ok");
    combo.SetFocus();
    // With nothing selected, Down chooses the first item while the list stays closed, which gives
    // a CBN_SELCHANGE without a drop-down.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    combo.SetCurSel(2);         // a program's change: no notification
    combo.ShowDropDown(TRUE);
    combo.ShowDropDown(FALSE);
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    // The item is selected already, so the double click adds LBN_DBLCLK and no second
    // LBN_SELCHANGE.
    QTest::mouseDClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));

    // One sequence across the four controls, so the order between them is checked too: a control
    // losing the focus tells so before the next one reports gaining it.
    const std::vector<CRecordedMsg> expected = {
        Command(IDC_ONE, BN_CLICKED, check),
        Command(IDC_TWO, EN_SETFOCUS, edit),
        Command(IDC_TWO, EN_UPDATE, edit), Command(IDC_TWO, EN_CHANGE, edit),
        Command(IDC_TWO, EN_UPDATE, edit), Command(IDC_TWO, EN_CHANGE, edit),
        Command(IDC_TWO, EN_KILLFOCUS, edit),
        Command(IDC_THREE, CBN_SETFOCUS, combo),
        Command(IDC_THREE, CBN_SELCHANGE, combo),
        Command(IDC_THREE, CBN_DROPDOWN, combo),
        Command(IDC_THREE, CBN_CLOSEUP, combo),
        Command(IDC_THREE, CBN_KILLFOCUS, combo),
        Command(104, LBN_SETFOCUS, list),
        Command(104, LBN_SELCHANGE, list),
        Command(104, LBN_DBLCLK, list),
    };
    EXPECT_EQ(expected, m_parent.Notifications());
    EXPECT_EQ(BST_CHECKED, check.GetCheck());
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ("ok", text);
    EXPECT_EQ(2, combo.GetCurSel());
    EXPECT_EQ(0, list.GetCurSel());
}

// The list and combo families answer the same item messages, shown by Qt or owner-drawn.
TEST_F(Controls, ListAndComboBoxesKeepItemsSortedWithDataAndFindThem)
{
    // pszClass picks the family of messages and dwStyle picks between the Qt-shown and the
    // owner-drawn kind.
    struct CCase { const char* szName; const char* pszClass; DWORD dwStyle; };
    const CCase kCases[] = {
        {"combo box", "ComboBox", CBS_DROPDOWNLIST | CBS_SORT},
        {"owner-drawn combo box", "ComboBox", CBS_DROPDOWNLIST | CBS_SORT | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS},
        {"list box", "ListBox", LBS_SORT},
        {"owner-drawn list box", "ListBox", LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Compares the text, not the pointers. The two families number their messages differently,
        // so each operation is looked up once here and the steps below are written a single time.
        const bool bCombo = std::string(c.pszClass) == "ComboBox";
        const UINT nAdd = bCombo ? CB_ADDSTRING : LB_ADDSTRING;
        const UINT nInsert = bCombo ? CB_INSERTSTRING : LB_INSERTSTRING;
        const UINT nDelete = bCombo ? CB_DELETESTRING : LB_DELETESTRING;
        const UINT nCount = bCombo ? CB_GETCOUNT : LB_GETCOUNT;
        const UINT nGetCur = bCombo ? CB_GETCURSEL : LB_GETCURSEL;
        const UINT nSetCur = bCombo ? CB_SETCURSEL : LB_SETCURSEL;
        const UINT nGetText = bCombo ? CB_GETLBTEXT : LB_GETTEXT;
        const UINT nSetData = bCombo ? CB_SETITEMDATA : LB_SETITEMDATA;
        const UINT nGetData = bCombo ? CB_GETITEMDATA : LB_GETITEMDATA;
        const UINT nFindExact = bCombo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
        const UINT nFind = bCombo ? CB_FINDSTRING : LB_FINDSTRING;
        const UINT nReset = bCombo ? CB_RESETCONTENT : LB_RESETCONTENT;
        const LRESULT nErr = bCombo ? CB_ERR : LB_ERR;
        auto text = [](const char* psz) { return reinterpret_cast<LPARAM>(psz); };

        // A plain CWnd created by class name, so the control is addressed through messages alone
        // and no wrapper class can supply the behaviour.
        CWnd ctrl;
        ASSERT_TRUE(ctrl.Create(c.pszClass, nullptr, c.dwStyle | WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &m_parent, IDC_ONE));
        EXPECT_EQ(nErr, ctrl.SendMessage(nGetCur));
        // Sorted adding returns the place found: the Cyrillic word goes to 0, "barabany" before it
        // to 0, and "Bass" between them to 1. The insertion at 3 ignores the sorting and puts
        // "aaa" last, giving barabany, Bass, Микшер, aaa, the order the indexes below refer to.
        EXPECT_EQ(0, ctrl.SendMessage(nAdd, 0, text("Микшер")));
        EXPECT_EQ(0, ctrl.SendMessage(nAdd, 0, text("barabany")));
        EXPECT_EQ(1, ctrl.SendMessage(nAdd, 0, text("Bass")));             // sorted without case
        EXPECT_EQ(3, ctrl.SendMessage(nInsert, 3, text("aaa")));          // inserting keeps the place
        // Index 9 is past the end of four items; the insertion is refused and the count stays 4.
        EXPECT_EQ(nErr, ctrl.SendMessage(nInsert, 9, text("zzz")));
        EXPECT_EQ(4, ctrl.SendMessage(nCount));
        ctrl.SendMessage(nSetData, 1, 0x1234);
        EXPECT_EQ(0x1234, ctrl.SendMessage(nGetData, 1));
        EXPECT_EQ(nErr, ctrl.SendMessage(nGetData, 7));

        char buffer[32] = {};
        // The length is in bytes without the terminating zero: six Cyrillic letters of two bytes
        // each make 12.
        EXPECT_EQ(12, ctrl.SendMessage(nGetText, 2, reinterpret_cast<LPARAM>(buffer)));
        EXPECT_STREQ("Микшер", buffer);
        // The exact search ignores case but needs the whole text, so "Микш" fails in it and
        // succeeds in the prefix search after it.
        EXPECT_EQ(2, ctrl.SendMessage(nFindExact, static_cast<WPARAM>(-1), text("микшер")));
        EXPECT_EQ(nErr, ctrl.SendMessage(nFindExact, static_cast<WPARAM>(-1), text("Микш")));
        EXPECT_EQ(2, ctrl.SendMessage(nFind, static_cast<WPARAM>(-1), text("Микш")));
        // A search starts after the index given and comes round from the top.
        EXPECT_EQ(1, ctrl.SendMessage(nFind, 0, text("b")));
        // Starting after index 1, the search passes items 2 and 3 without a match and wraps round
        // to "barabany" at 0.
        EXPECT_EQ(0, ctrl.SendMessage(nFind, 1, text("b")));

        EXPECT_EQ(2, ctrl.SendMessage(nSetCur, 2));
        EXPECT_EQ(2, ctrl.SendMessage(nGetCur));
        CString selected;
        if (bCombo) {
            ctrl.GetWindowText(selected);
            EXPECT_EQ("Микшер", selected);
        }
        // An index out of range returns the error value and also drops the selection, as the next
        // line shows.
        EXPECT_EQ(nErr, ctrl.SendMessage(nSetCur, 9));
        EXPECT_EQ(nErr, ctrl.SendMessage(nGetCur));
        ctrl.SendMessage(nSetCur, 1);
        // Deleting returns the number of items left, here 3. The deleted item was the selected
        // one, and the selection is not passed on to a neighbour.
        EXPECT_EQ(3, ctrl.SendMessage(nDelete, 1));
        EXPECT_EQ(nErr, ctrl.SendMessage(nGetCur));
        // Three items remain, with indexes 0 to 2, so 3 is out of range.
        EXPECT_EQ(nErr, ctrl.SendMessage(nDelete, 3));
        ctrl.SendMessage(nReset);
        EXPECT_EQ(0, ctrl.SendMessage(nCount));
        // Adding, selecting and deleting by message are a program's acts and reach the parent as
        // no notification. The log is not cleared between cases, so this covers the earlier ones
        // too.
        EXPECT_TRUE(m_parent.Notifications().empty());
    }
}

TEST_F(Controls, EditAnswersSelectionLimitAndReadOnly)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 20), &m_parent, IDC_ONE));
    edit.SetWindowText("Громкость");
    // Nine letters of two bytes each.
    EXPECT_EQ(18, edit.GetWindowTextLength());
    // Positions count the bytes of the text, as CString's do; one inside a character stands
    // for the character's start.
    struct CSelCase { int nFrom; int nTo; int nStart; int nEnd; };
    // Letters start at even offsets here, so 3 and 7 fall back to 2 and 6. An end of -1 means the
    // end of the text, and 99 is cut to its length, 18.
    const CSelCase kSelections[] = {{2, 6, 2, 6}, {3, 7, 2, 6}, {0, -1, 0, 18}, {4, 99, 4, 18}};
    for (const CSelCase& c : kSelections) {
        SCOPED_TRACE(c.nFrom);
        edit.SetSel(c.nFrom, c.nTo);
        int nStart = 0;
        int nEnd = 0;
        edit.GetSel(nStart, nEnd);
        EXPECT_EQ(c.nStart, nStart);
        EXPECT_EQ(c.nEnd, nEnd);
    }
    edit.SetSel(2, 6);
    CString selected;
    edit.GetWindowText(selected);
    // Bytes 2 to 5 hold the second and third letters; the offsets an edit reports can be used
    // directly on the CString.
    EXPECT_EQ("ро", selected.Mid(2, 4));
    edit.SetSel(0, -1);
    edit.ReplaceSel("Пан");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ("Пан", text);

    // The limit counts characters, not bytes: "Пан" is three characters in six bytes, so one more
    // letter fits and "y" and "z" are refused. ReplaceSel left the caret behind its text, which is
    // why typing appends.
    edit.LimitText(4);
    edit.SetFocus();
    QTest::keyClicks(QApplication::focusWidget(), "xyz");
    edit.GetWindowText(text);
    EXPECT_EQ("Панx", text);

    edit.SetReadOnly(TRUE);
    edit.SetSel(0, -1);
    // The whole text is selected, so an edit that accepted the key would be emptied.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    edit.GetWindowText(text);
    EXPECT_EQ("Панx", text);
    // Room for four bytes and the terminating zero, which is exactly two Cyrillic letters; the
    // returned length leaves out the zero.
    char small[5];
    EXPECT_EQ(4, edit.SendMessage(WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)));
    EXPECT_STREQ("Па", small);
}

// A drop-down combo's field selects by bytes of its text as an edit does; a drop-down list has
// no field to select in.
TEST_F(Controls, DropDownComboSelectsInItsField)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 100), &m_parent, IDC_ONE));
    combo.SetWindowText("Четверть");
    struct CSelCase { int nFrom; int nTo; DWORD nStart; DWORD nEnd; };
    // Eight letters make 16 bytes, so 99 and the end -1 both become 16. A start of -1 removes the
    // selection, which reads back as an empty one at the end of the text.
    const CSelCase kSelections[] = {{2, 6, 2, 6}, {0, -1, 0, 16}, {4, 99, 4, 16}, {-1, 0, 16, 16}};
    for (const CSelCase& c : kSelections) {
        SCOPED_TRACE(c.nFrom);
        // The message carries both positions in one lParam, start in the low word and end in the
        // high word, so -1 travels as 0xFFFF.
        if (c.nFrom >= 0)
            combo.SendMessage(CB_SETEDITSEL, 0, MAKELONG(static_cast<WORD>(c.nFrom), static_cast<WORD>(c.nTo)));
        else
            combo.SendMessage(CB_SETEDITSEL, 0, MAKELONG(0xFFFF, 0));
        // 99 is not an expected answer in the table, so an output the message failed to write
        // would be noticed.
        DWORD nStart = 99;
        DWORD nEnd = 99;
        const auto nResult = static_cast<DWORD>(combo.SendMessage(CB_GETEDITSEL, reinterpret_cast<WPARAM>(&nStart),
                                                                  reinterpret_cast<LPARAM>(&nEnd)));
        EXPECT_EQ(c.nStart, nStart);
        EXPECT_EQ(c.nEnd, nEnd);
        // The positions come back twice, through the two pointers and packed into the return
        // value, and the two must agree.
        EXPECT_EQ(MAKELONG(static_cast<WORD>(c.nStart), static_cast<WORD>(c.nEnd)), static_cast<LONG>(nResult));
    }

    CComboBox list;
    ASSERT_TRUE(list.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(0, 30, 120, 100), &m_parent, IDC_TWO));
    EXPECT_EQ(CB_ERR, list.SendMessage(CB_SETEDITSEL, 0, MAKELONG(0, 0xFFFF)));
}

TEST_F(Controls, AComboListOpensOnTheItemSetFirstWithoutSelectingIt)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWN | WS_VSCROLL | WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 100), &m_parent, IDC_ONE));
    for (int i = 0; i < 40; ++i)
        combo.AddString(std::to_string(i).c_str());
    // Forty items have indexes 0 to 39, so 40 is one too far, while 12 is accepted with 0 for
    // success even though the list is still closed.
    EXPECT_EQ(CB_ERR, combo.SendMessage(CB_SETTOPINDEX, 40));
    EXPECT_EQ(0, combo.SendMessage(CB_SETTOPINDEX, 12));
    EXPECT_EQ(12, combo.SendMessage(CB_GETTOPINDEX));
    combo.ShowDropDown(TRUE);
    PumpUiEvents();
    EXPECT_EQ(12, combo.SendMessage(CB_GETTOPINDEX)) << "the open list starts there";
    EXPECT_EQ(CB_ERR, combo.GetCurSel()) << "nothing chosen";
    combo.ShowDropDown(FALSE);
}

// A multi-line edit shows Win32 code CR LF line breaks and counts them in its positions.
TEST_F(Controls, MultiLineEditKeepsLinesWithCrLf)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_CHILD | WS_VISIBLE, CRect(0, 0, 160, 60), &m_parent, IDC_ONE));
    edit.SetWindowText("До\r\nре");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ("До\r\nре", text);
    // Two letters of two bytes, the CR LF pair and two more letters: 4 + 2 + 4 = 10.
    EXPECT_EQ(10, edit.GetWindowTextLength());
    edit.SetSel(6, 8);                  // "р" on the second line
    edit.ReplaceSel("м");
    edit.GetWindowText(text);
    EXPECT_EQ("До\r\nме", text);
    int nStart = 0;
    int nEnd = 0;
    edit.GetSel(nStart, nEnd);
    // The replacement began at byte 6 and the new letter takes two bytes, so the caret stands at
    // 8.
    EXPECT_EQ(8, nStart);

    edit.SetFocus();
    // With the text selected, the first typed letter replaces it.
    edit.SetSel(0, -1);
    QTest::keyClicks(QApplication::focusWidget(), "a");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "b");
    edit.GetWindowText(text);
    EXPECT_EQ("a\r\nb", text);
    // "a", CR, LF and "b" count as four towards the limit, so "c" is the fifth and "d" is refused.
    edit.LimitText(5);
    QTest::keyClicks(QApplication::focusWidget(), "cd");
    edit.GetWindowText(text);
    EXPECT_EQ("a\r\nbc", text);
}

// A multi-line edit tells the line of an offset and its first shown line, and scrolls by lines.
TEST_F(Controls, MultiLineEditScrollsByLines)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(ES_MULTILINE | WS_VSCROLL | WS_CHILD | WS_VISIBLE, CRect(0, 0, 160, 60), &m_parent, IDC_ONE));
    std::string strText;
    for (int i = 0; i < 30; ++i)
        strText += "line " + std::to_string(i) + "\r\n";
    edit.SetWindowText(strText.c_str());
    PumpUiEvents();
    const int nLine12 = static_cast<int>(strText.find("line 12"));
    EXPECT_EQ(12, edit.SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nLine12), 0));
    edit.SetSel(nLine12, nLine12);
    EXPECT_EQ(12, edit.SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)) << "the caret's line";
    const auto nFirst = static_cast<int>(edit.SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(nFirst, 0) << "the selection scrolled into view";
    EXPECT_LE(nFirst, 12);
    // wParam is the sideways amount and lParam the number of lines. The first line was at most 12,
    // so five more leaves it well short of the end and the scroll is not cut off.
    edit.SendMessage(EM_LINESCROLL, 0, 5);
    EXPECT_EQ(nFirst + 5, edit.SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0));
    edit.SetSel(0, 0);
    // The scroll position is put right by this message once the caret has been moved to the start.
    edit.SendMessage(EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(0, edit.SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0)) << "the caret brought into view";
}

// A parent colours its edits: red text on yellow; statics keep the default look.
class CColouringParent : public CParentWnd
{
public:
    // A member, because OnCtlColor returns its handle and the control goes on to paint with it
    // after that call has returned.
    CBrush m_yellow{RGB(255, 255, 0)};
    // The control kinds asked about, in order and with repeats.
    std::vector<UINT> m_asked;

protected:
    // Notes the kind, then lets the base class answer. Only for edits is that answer replaced: the
    // text colour is passed back through the device context and the background as the returned
    // brush.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        m_asked.push_back(nCtlColor);
        const HBRUSH hDefault = CParentWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        if (nCtlColor != CTLCOLOR_EDIT)
            return hDefault;
        pDC->SetTextColor(RGB(255, 0, 0));
        return m_yellow;
    }
};

TEST_F(Controls, TheParentColoursItsControlsThroughOnCtlColor)
{
    CColouringParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(200, 100));
    CEdit edit;
    CStatic label;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &parent, IDC_ONE));
    ASSERT_TRUE(label.Create("Темп", SS_LEFT | WS_CHILD | WS_VISIBLE, CRect(10, 40, 110, 60), &parent, IDC_TWO));
    edit.SetWindowText("abc");

    // The colours are applied to the Qt widget inside the control's own, so that one is examined.
    QWidget* pEditInner = edit.GetSafeWidget()->findChild<QWidget*>();
    QWidget* pLabelInner = label.GetSafeWidget()->findChild<QWidget*>();
    ASSERT_NE(nullptr, pEditInner);
    ASSERT_NE(nullptr, pLabelInner);
    // Taken before the label is grabbed and so painted, to be compared with the palette it has
    // afterwards.
    const QPalette labelBefore = pLabelInner->palette();
    const QImage image = pEditInner->grab().toImage();
    pLabelInner->grab();

    EXPECT_NE(parent.m_asked.end(), std::find(parent.m_asked.begin(), parent.m_asked.end(), CTLCOLOR_EDIT));
    EXPECT_NE(parent.m_asked.end(), std::find(parent.m_asked.begin(), parent.m_asked.end(), CTLCOLOR_STATIC));
    EXPECT_EQ(QColor(255, 0, 0), pEditInner->palette().color(QPalette::Text));
    EXPECT_EQ(QColor(255, 255, 0), pEditInner->palette().color(QPalette::Base));
    // Four pixels from the right edge at half height: the short text "abc" stands at the left, so
    // this point is background.
    EXPECT_EQ(QColor(255, 255, 0), image.pixelColor(image.width() - 4, image.height() / 2));
    EXPECT_EQ(labelBefore, pLabelInner->palette());
}

// A check list box keeps each item's check with the item, changes it on a click on the box or
// Space, and draws the box before the item.
TEST_F(Controls, CheckListBoxChecksItemsByClickAndSpace)
{
    CCheckListBox list;
    ASSERT_TRUE(list.Create(LBS_SORT | LBS_NOTIFY | WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 90), &m_parent, IDC_ONE));
    list.AddString("Бас");
    list.AddString("Ударные");
    // "Ударные" is checked while at index 1. Adding "Альт" at 0 then pushes it to 2, and its check
    // must be found there and not at 1.
    list.SetCheck(1, BST_CHECKED);
    EXPECT_EQ(0, list.AddString("Альт"));          // sorted in before: the checks move with their items
    EXPECT_EQ(BST_CHECKED, list.GetCheck(2));
    EXPECT_EQ(BST_UNCHECKED, list.GetCheck(1));
    // The three items end at index 2; -1 is the answer for an index out of range.
    EXPECT_EQ(-1, list.GetCheck(3));
    const int nHeight = list.GetItemHeight(0);
    // The box is 13 pixels high (see yBox below), so a row of 15 leaves at least a pixel above and
    // below it.
    EXPECT_GE(nHeight, 15);
    PumpUiEvents();
    m_parent.m_log.clear();

    // A click on the second item's box checks it; a click on its text only selects.
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, nHeight + nHeight / 2));
    // The click was at x = 5, in the box, and one and a half rows down, which is row 1.
    EXPECT_EQ(BST_CHECKED, list.GetCheck(1));
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(60, nHeight / 2));
    EXPECT_EQ(BST_UNCHECKED, list.GetCheck(0));
    EXPECT_EQ(0, list.GetCurSel());
    QTest::keyClick(list.GetSafeWidget(), Qt::Key_Space);
    EXPECT_EQ(BST_CHECKED, list.GetCheck(0));
    // A disabled item can still be selected by the program, but Space does not change its check.
    list.Enable(2, FALSE);
    list.SetCurSel(2);
    QTest::keyClick(list.GetSafeWidget(), Qt::Key_Space);
    EXPECT_EQ(BST_CHECKED, list.GetCheck(2));

    // The log also holds the list's focus and selection messages, so the check changes are picked
    // out by the code in the high word of wParam.
    std::vector<CRecordedMsg> checks;
    for (const CRecordedMsg& msg : m_parent.Notifications()) {
        if (HIWORD(msg.wParam) == CLBN_CHKCHANGE)
            checks.push_back(msg);
    }
    // Two changes came from the user: the click on row 1's box and Space on row 0. The click on
    // the text, Space on the disabled item and the program's SetCheck add none.
    EXPECT_EQ((std::vector<CRecordedMsg>{Command(IDC_ONE, CLBN_CHKCHANGE, list), Command(IDC_ONE, CLBN_CHKCHANGE, list)}), checks);

    list.UpdateWindow();
    CClientDC dc(&list);
    const int yBox = (nHeight - 13) / 2;
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(1, yBox));                 // the box's frame
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), dc.GetPixel(100, 2 * nHeight + nHeight / 2));   // the selected item
    // Removing row 0 moves "Бас", checked by the click above, to index 0 together with its check.
    list.DeleteString(0);
    EXPECT_EQ(BST_CHECKED, list.GetCheck(0));
    EXPECT_EQ(2, list.GetCount());
}

// Only the automatic styles change their check when clicked; an automatic radio button
// clears the others of its group, and no further.
TEST_F(Controls, ButtonsCheckThemselvesOnlyWhenAutomatic)
{
    // WS_GROUP on radioA and radioC splits the radio buttons into two groups: A and B, then C and
    // the plain one. The creation order sets the groups, so it must be kept.
    CButton autoCheck, plainCheck, radioA, radioB, radioC, plainRadio;
    ASSERT_TRUE(autoCheck.Create("a", BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 16), &m_parent, 201));
    ASSERT_TRUE(plainCheck.Create("b", BS_CHECKBOX | WS_CHILD | WS_VISIBLE, CRect(0, 20, 60, 36), &m_parent, 202));
    ASSERT_TRUE(radioA.Create("1", BS_AUTORADIOBUTTON | WS_GROUP | WS_CHILD | WS_VISIBLE, CRect(0, 40, 60, 56), &m_parent, 203));
    ASSERT_TRUE(radioB.Create("2", BS_AUTORADIOBUTTON | WS_CHILD | WS_VISIBLE, CRect(0, 60, 60, 76), &m_parent, 204));
    ASSERT_TRUE(radioC.Create("3", BS_AUTORADIOBUTTON | WS_GROUP | WS_CHILD | WS_VISIBLE, CRect(0, 80, 60, 96), &m_parent, 205));
    ASSERT_TRUE(plainRadio.Create("4", BS_RADIOBUTTON | WS_CHILD | WS_VISIBLE, CRect(0, 100, 60, 116), &m_parent, 206));

    autoCheck.SendMessage(BM_CLICK);
    plainCheck.SendMessage(BM_CLICK);
    EXPECT_EQ(BST_CHECKED, autoCheck.GetCheck());
    EXPECT_EQ(BST_UNCHECKED, plainCheck.GetCheck());

    // radioC is checked first so that a click on radioB clearing too much would show.
    // CheckRadioButton then checks 203, radioA, among 203 to 204, giving that click something to
    // clear. Neither call adds a notification to the list compared below.
    radioC.SetCheck(BST_CHECKED);
    m_parent.CheckRadioButton(203, 204, 203);
    radioB.SendMessage(BM_CLICK);
    EXPECT_EQ(BST_UNCHECKED, radioA.GetCheck());
    EXPECT_EQ(BST_CHECKED, radioB.GetCheck());
    EXPECT_EQ(BST_CHECKED, radioC.GetCheck());        // another group
    plainRadio.SendMessage(BM_CLICK);
    EXPECT_EQ(BST_UNCHECKED, plainRadio.GetCheck());

    // Each click told the parent, whether or not the check changed.
    EXPECT_EQ((std::vector<CRecordedMsg>{Command(201, BN_CLICKED, autoCheck), Command(202, BN_CLICKED, plainCheck),
                                         Command(204, BN_CLICKED, radioB), Command(206, BN_CLICKED, plainRadio)}),
              m_parent.Notifications());
}

// Paints the button black while pressed and green otherwise, so one pixel tells its state.
class CColourButton : public CButton
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDis) override
    {
        CDC::FromHandle(lpDis->hDC)->FillSolidRect(&lpDis->rcItem, (lpDis->itemState & ODS_SELECTED) ? RGB(0, 0, 0) : RGB(0, 160, 0));
    }
};

// Marks its top left corner in the text colour the parent chose, and leaves the rest.
class CMarkButton : public CButton
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDis) override
    {
        CDC* pDC = CDC::FromHandle(lpDis->hDC);
        // The colour is read from the device context and not chosen here, so the mark shows
        // whether the parent's SetTextColor reached the same context that DrawItem gets.
        pDC->FillSolidRect(0, 0, 4, 4, pDC->GetTextColor());
    }
};

// Answers for buttons with red text and a yellow brush and leaves other control kinds to the base
// class.
class CButtonColourParent : public CParentWnd
{
public:
    CBrush m_yellow{RGB(255, 255, 0)};
    std::vector<UINT> m_asked;

protected:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        m_asked.push_back(nCtlColor);
        if (nCtlColor != CTLCOLOR_BTN)
            return CParentWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        pDC->SetTextColor(RGB(255, 0, 0));
        return m_yellow;
    }
};

// Before an owner-drawn button draws, the parent's WM_CTLCOLORBTN brush fills it and its text
// colour is the DC's.
TEST_F(Controls, OwnerDrawnButtonTakesItsColoursFromTheParent)
{
    CButtonColourParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(200, 100));
    CMarkButton button;
    ASSERT_TRUE(button.Create("", BS_OWNERDRAW | WS_CHILD | WS_VISIBLE, CRect(10, 10, 40, 30), &parent, IDC_ONE));
    button.UpdateWindow();
    EXPECT_NE(parent.m_asked.end(), std::find(parent.m_asked.begin(), parent.m_asked.end(), CTLCOLOR_BTN));
    CClientDC dc(&button);
    // This point is inside the 4 by 4 mark. The next probe, at the middle of the 30 by 20 button,
    // is left alone by DrawItem and so shows the parent's brush.
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(1, 1));
    EXPECT_EQ(RGB(255, 255, 0), dc.GetPixel(15, 10));
}

// An owner-drawn button is drawn pressed while the mouse holds it and clicks on release over it.
TEST_F(Controls, OwnerDrawnButtonDrawsItsStatesAndClicksOnRelease)
{
    CColourButton button;
    ASSERT_TRUE(button.Create("", BS_OWNERDRAW | WS_CHILD | WS_VISIBLE, CRect(10, 10, 40, 30), &m_parent, IDC_ONE));
    button.UpdateWindow();
    CClientDC dc(&button);
    EXPECT_EQ(RGB(0, 160, 0), dc.GetPixel(5, 5));

    QWidget* pWidget = button.GetSafeWidget();
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The press only changes the state; the repaint is forced so that the pixel read next reflects
    // it.
    button.UpdateWindow();
    EXPECT_EQ(RGB(0, 0, 0), dc.GetPixel(5, 5));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    button.UpdateWindow();
    EXPECT_EQ(RGB(0, 160, 0), dc.GetPixel(5, 5));

    // Released away from the button: no click.
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // x = 60 is past the 30-pixel width, so this release is not a click. Of the two notifications
    // expected below, one is from the first press and release and the other from BM_CLICK.
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(60, 5));
    button.SendMessage(BM_CLICK);
    EXPECT_EQ((std::vector<CRecordedMsg>{Command(IDC_ONE, BN_CLICKED, button), Command(IDC_ONE, BN_CLICKED, button)}),
              m_parent.Notifications());
}

TEST_F(Controls, SliderSpinAndProgressKeepTheirRangesAndPositions)
{
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(TBS_VERT | WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 100), &m_parent, 301));
    slider.SetRange(-24, 24);
    // 30 lies above the range and is cut to its upper end, 24.
    slider.SetPos(30);
    EXPECT_EQ(24, slider.GetPos());
    slider.SetPos(-5);
    EXPECT_EQ(-5, slider.GetPos());
    EXPECT_EQ(-24, slider.GetRangeMin());
    slider.SetFocus();
    // Only a key makes the slider tell its parent, as WM_VSCROLL because it is vertical; the
    // SetPos calls would otherwise stand first in the log.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_NE(-5, slider.GetPos());
    ASSERT_FALSE(m_parent.Notifications().empty());
    EXPECT_EQ(static_cast<UINT>(WM_VSCROLL), m_parent.Notifications().front().message);
    EXPECT_EQ(reinterpret_cast<LPARAM>(slider.m_hWnd), m_parent.Notifications().front().lParam);
    m_parent.m_log.clear();

    // UDS_AUTOBUDDY takes the control created just before the spin button as its buddy, so the
    // edit has to be created directly ahead of it. UDS_SETBUDDYINT then writes the position into
    // the edit.
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE, CRect(40, 0, 80, 20), &m_parent, 302));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(UDS_AUTOBUDDY | UDS_SETBUDDYINT | WS_CHILD | WS_VISIBLE, CRect(80, 0, 96, 20), &m_parent, 303));
    EXPECT_EQ(&buddy, spin.GetBuddy());
    spin.SetRange32(1, 16);
    spin.SetPos(16);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ("16", text);
    m_parent.m_log.clear();
    // In a button 20 pixels high, y = 3 is on the upper arrow and y = 17, used next, on the lower
    // one.
    spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 3));
    spin.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(8, 3));
    EXPECT_EQ(16, spin.GetPos());                // at the top already
    spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 17));
    spin.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(8, 17));
    EXPECT_EQ(15, spin.GetPos());
    buddy.GetWindowText(text);
    EXPECT_EQ("15", text);
    // The buddy tells of its new text too; the spin button tells its new position.
    std::vector<CRecordedMsg> scrolls;
    for (const CRecordedMsg& msg : m_parent.Notifications()) {
        if (msg.message == WM_VSCROLL)
            scrolls.push_back(msg);
    }
    const LPARAM lSpin = reinterpret_cast<LPARAM>(spin.m_hWnd);
    // The press on the upper arrow at 16 changed nothing and sent no scroll message. Both of these
    // come from the lower arrow and carry the new position, 15, in the high word.
    EXPECT_EQ((std::vector<CRecordedMsg>{{WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 15), lSpin},
                                         {WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 15), lSpin}}),
              scrolls);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 120, 100, 136), &m_parent, 304));
    progress.SetRange32(0, 50);
    // SetPos, StepIt and OffsetPos return the position before the change. StepIt goes from 40 by
    // 20 to 60, which is 10 past the end, and continues at 10; OffsetPos(100) stops at 50 instead.
    EXPECT_EQ(0, progress.SetPos(40));
    progress.SetStep(20);
    EXPECT_EQ(40, progress.StepIt());
    EXPECT_EQ(10, progress.GetPos());            // past the end it starts again
    EXPECT_EQ(10, progress.OffsetPos(100));
    EXPECT_EQ(50, progress.GetPos());
    int nLower = 0;
    int nUpper = 0;
    progress.GetRange(nLower, nUpper);
    EXPECT_EQ(0, nLower);
    EXPECT_EQ(50, nUpper);
}

// A C++ class that takes over a control keeps the control's behaviour and sees its messages
// first: this one refuses digits.
class CLettersEdit : public CEdit
{
protected:
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override
    {
        // Returning without calling the base class swallows the character. Anything else has to be
        // passed on, or the edit would not insert it; Backspace, tested below, takes that path
        // too.
        if (nChar >= '0' && nChar <= '9')
            return;
        CEdit::OnChar(nChar, nRepCnt, nFlags);
    }
};

TEST_F(Controls, SubclassingKeepsTheControlAndSeesItsMessagesFirst)
{
    CWnd plain;
    ASSERT_TRUE(plain.Create("Edit", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 20), &m_parent, IDC_ONE));
    const HWND hEdit = plain.m_hWnd;
    CLettersEdit letters;
    // The existing window is taken over, not replaced: the handle stays the same, moves from plain
    // to letters, and lookups by handle or identifier now find letters.
    ASSERT_TRUE(letters.SubclassDlgItem(IDC_ONE, &m_parent));
    EXPECT_EQ(hEdit, letters.m_hWnd);
    EXPECT_EQ(nullptr, plain.m_hWnd);
    EXPECT_EQ(&letters, CWnd::FromHandle(hEdit));
    EXPECT_EQ(&letters, m_parent.GetDlgItem(IDC_ONE));
    EXPECT_EQ("Edit", letters.GetClassName());
    // The window already belongs to a C++ object, so a second attempt is refused.
    EXPECT_FALSE(letters.SubclassDlgItem(IDC_ONE, &m_parent));

    letters.SetFocus();
    QTest::keyClicks(QApplication::focusWidget(), "a1b2");
    CString text;
    letters.GetWindowText(text);
    EXPECT_EQ("ab", text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    letters.GetWindowText(text);
    EXPECT_EQ("a", text);
}

// An edit that keeps the keys it is sent.
class CKeysEdit : public CEdit
{
public:
    // Key codes of the WM_KEYDOWN messages that reached this edit, in order.
    std::vector<WPARAM> m_keys;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN)
            m_keys.push_back(wParam);
        // The message is handed on after it is noted, so the edit behaves as usual.
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

// The text box's own context menu takes its keys itself: the Escape that closes it is not the
// edit's (an owner that closes on Escape stays open).
TEST_F(Controls, EscapeClosesAnEditsContextMenuAndOnlyTheMenu)
{
    CKeysEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 20), &m_parent, IDC_ONE));
    edit.SetWindowText("text");
    edit.SetFocus();
    QWidget* pField = QApplication::focusWidget();
    ASSERT_NE(nullptr, pField);
    // The event needs the position both in the field's own coordinates and on the screen, where
    // the menu opens.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10), pField->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(pField, &request);
    // The menu is a popup window of its own, reached through Qt's active popup. The Escape is sent
    // there, as Qt would deliver it while a popup is open.
    QWidget* pMenu = QApplication::activePopupWidget();
    ASSERT_NE(nullptr, pMenu) << "the menu opens";
    QTest::keyClick(pMenu, Qt::Key_Escape);
    EXPECT_EQ(nullptr, QApplication::activePopupWidget()) << "Escape closes it";
    EXPECT_TRUE(edit.m_keys.empty()) << "and does not reach the edit";
}

} // namespace

// An extended-selection list gives its selected rows in ascending order, as many as asked for;
// a single-selection list has none to give.
TEST_F(Controls, ListBoxGivesItsSelectedRows)
{
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, CRect(0, 0, 120, 80), &m_parent, IDC_ONE));
    for (const char* pszRow : {"a", "b", "c", "d", "e"})
        list.AddString(pszRow);
    // Selected in the order 3, 1, so the ascending result shows that rows come by index and not by
    // the time they were chosen.
    list.SetSel(3);
    list.SetSel(1);
    EXPECT_EQ(2, list.GetSelCount());
    int rows[4] = {-1, -1, -1, -1};
    EXPECT_EQ(2, list.GetSelItems(4, rows));
    EXPECT_EQ(1, rows[0]);
    EXPECT_EQ(3, rows[1]);
    // With room for one, the lowest selected row is given and the count returned is the number
    // written, not the two selected.
    EXPECT_EQ(1, list.GetSelItems(1, rows));
    CListBox single;
    ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE, CRect(0, 90, 120, 160), &m_parent, IDC_ONE + 1));
    single.AddString("a");
    single.SetCurSel(0);
    // Row 0 is selected here, yet the answer is the error value and not a count of one, so a
    // caller must check for a negative result.
    EXPECT_EQ(LB_ERR, single.GetSelItems(4, rows));
}
