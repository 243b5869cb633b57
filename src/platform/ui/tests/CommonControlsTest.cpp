/*
 * Drives the layer's common controls with simulated mouse and key input and checks both their
 * state and what they told their parent. A typical test creates a control on a recording parent,
 * clears the records left by set-up, acts, pumps the events and compares. Parents also steer the
 * control: the notification code stored in m_nRefuse is answered with 1, which refuses a change
 * or, for the end of a label edit, accepts it. Drawing is checked by reading pixels back after
 * UpdateWindow, and delays pass on a test clock that the test advances by hand.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DragListBox.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// Shared by the controls under test; CClickParent registers its click handler for this same id.
constexpr int IDC_CTRL = 120;

// What a WM_NOTIFY carried, copied while the message was handled.
struct CNote
{
    // What the other fields hold depends on this code: list states, tree item data and action, a
    // header's width or a spin's step. CNotifyParent::OnNotify decides which.
    UINT nCode = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT uOldState = 0;
    UINT uNewState = 0;
    // Compares all the fields, so those a notification does not fill must be 0 in the expected
    // note too.
    bool operator==(const CNote&) const = default;
};

// Lets gtest print notes in a failed comparison. The code is shown signed, because common control
// codes are defined as negative numbers.
std::ostream& operator<<(std::ostream& out, const CNote& note)
{
    return out << "{" << static_cast<int>(note.nCode) << ", item " << note.iItem << ", sub " << note.iSubItem << ", "
               << note.uOldState << " -> " << note.uNewState << "}";
}

// A parent that records its controls' notifications and answers them as told.
class CNotifyParent : public CRecordingWnd
{
public:
    std::vector<CNote> m_notes;
    // Answering 1 vetoes a change for the "-ING" and "BEGIN" codes, but for the end of a label
    // edit it takes the new text. Tests set it to 0 to stop refusing.
    UINT m_nRefuse = 0;                 // a notification with this code is answered 1

    // For tests that care about which notifications came and in what order, not about their
    // details.
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const CNote& note : m_notes)
            codes.push_back(note.nCode);
        return codes;
    }

protected:
    // Reads lParam as the structure that belongs to the code, so a code needs its own branch
    // before any field beyond NMHDR may be read. The note is stored before the answer is chosen,
    // so refused notifications are recorded as well.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        // Codes without a branch below keep this note: the code, and 0 in the other fields.
        CNote note{pHdr->code};
        if (pHdr->code == LVN_ITEMCHANGED || pHdr->code == LVN_ITEMCHANGING || pHdr->code == LVN_COLUMNCLICK) {
            const auto* pList = reinterpret_cast<const NMLISTVIEW*>(lParam);
            note = {pHdr->code, pList->iItem, pList->iSubItem, pList->uOldState, pList->uNewState};
        } else if ((pHdr->code == NM_CLICK || pHdr->code == NM_DBLCLK)
                   && CWnd::FromHandle(pHdr->hwndFrom)->GetClassName() == CString("SysListView32")) {
            // NM_CLICK and NM_DBLCLK come from several kinds of control, but the item fields exist
            // only in the list view's structure, hence the check of the sender's class. A tree's
            // click is noted as the bare code.
            const auto* pActivate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            note = {pHdr->code, pActivate->iItem, pActivate->iSubItem, 0, 0};
        } else if (pHdr->code == TVN_SELCHANGED || pHdr->code == TVN_SELCHANGING || pHdr->code == TVN_ITEMEXPANDING
                   || pHdr->code == TVN_ITEMEXPANDED) {
            const auto* pTree = reinterpret_cast<const NMTREEVIEW*>(lParam);
            // Trees identify items by handle, which a test cannot predict, so the item data stands
            // in for it. The state is masked to the two bits under test, so other bits cannot
            // upset a comparison.
            note = {pHdr->code, static_cast<int>(pTree->itemNew.lParam), static_cast<int>(pTree->action),
                    static_cast<UINT>(pTree->itemOld.lParam), pTree->itemNew.state & (TVIS_SELECTED | TVIS_EXPANDED)};
        } else if (pHdr->code == TVN_DELETEITEM) {
            // A deletion describes the item in itemOld, not in itemNew as the selection codes do.
            note = {pHdr->code, static_cast<int>(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemOld.lParam), 0, 0, 0};
        } else if (pHdr->code == HDN_BEGINTRACK || pHdr->code == HDN_TRACK || pHdr->code == HDN_ENDTRACK) {
            const auto* pHeader = reinterpret_cast<const NMHEADER*>(lParam);
            // The sender's id goes into uOldState, so a test can tell the header, whose id is 0,
            // from the list with IDC_CTRL.
            note = {pHdr->code, pHeader->iItem, pHeader->pitem->cxy, static_cast<UINT>(pHdr->idFrom), 0};
        } else if (pHdr->code == UDN_DELTAPOS) {
            const auto* pUpDown = reinterpret_cast<const NMUPDOWN*>(lParam);
            // Holds the position before the step and the step proposed, not the resulting
            // position.
            note = {pHdr->code, pUpDown->iPos, pUpDown->iDelta, 0, 0};
        }
        m_notes.push_back(note);
        if (pHdr->code == m_nRefuse) {
            *pResult = 1;
            return TRUE;
        }
        return CRecordingWnd::OnNotify(wParam, lParam, pResult);
    }
};

class CommonControls : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateTopLevel(320, 240));
        PumpUiEvents();
        // Drops what creating the window logged, so a test starts with an empty log.
        m_parent.m_log.clear();
    }

    CTestApp m_app;
    // Declared after m_app and so destroyed before it; controls created in a test body are locals
    // and go earlier still.
    CNotifyParent m_parent;
};

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

TEST_F(CommonControls, ListClickSelectsTheItemAndTellsTheOldAndNewState)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(kChild | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 200), &m_parent, IDC_CTRL));
    EXPECT_EQ(CString("SysListView32"), list.GetClassName());
    list.InsertColumn(0, "Имя", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Размер", LVCFMT_RIGHT, 80);
    for (int n = 0; n < 3; ++n) {
        const std::string text = "item " + std::to_string(n);
        ASSERT_EQ(n, list.InsertItem(n, text.c_str()));
        list.SetItemText(n, 1, std::to_string(n * 10).c_str());
        list.SetItemData(n, 100 + n);
    }
    // Item 0 starts selected and focused, so the click on item 2 has to take both states away from
    // it.
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    PumpUiEvents();
    m_parent.m_notes.clear();

    CRect rcItem;
    ASSERT_TRUE(list.GetItemRect(2, &rcItem, LVIR_BOUNDS));
    // x 120 lies in the second column, which spans 100 to 180, so the click must report sub-item
    // 1.
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(120, rcItem.CenterPoint().y));
    PumpUiEvents();

    // Keeps the change notes alone, in order; the veto questions and the click would otherwise sit
    // between them.
    const std::vector<CNote> changed = [&] {
        std::vector<CNote> notes;
        for (const CNote& note : m_parent.m_notes)
            if (note.nCode == LVN_ITEMCHANGED)
                notes.push_back(note);
        return notes;
    }();
    // Item 0 first loses its selection, then its focus, in two separate notes; item 2 then gains
    // both states in one.
    const std::vector<CNote> expected = {
        {LVN_ITEMCHANGED, 0, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_FOCUSED},
        {LVN_ITEMCHANGED, 0, 0, LVIS_FOCUSED, 0},
        {LVN_ITEMCHANGED, 2, 0, 0, LVIS_SELECTED | LVIS_FOCUSED},
    };
    EXPECT_EQ(expected, changed);
    // The click is reported last, after the selection has changed.
    EXPECT_EQ((CNote{NM_CLICK, 2, 1, 0, 0}), m_parent.m_notes.back());
    EXPECT_EQ(2, list.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ(1u, list.GetSelectedCount());
    EXPECT_EQ(102u, list.GetItemData(2));
    EXPECT_EQ(CString("20"), list.GetItemText(2, 1));
}

// Answers an owner-data list's questions with "row N" / "cell N.M".
class COwnerDataParent : public CNotifyParent
{
protected:
    // Answers display queries itself and returns before the base class sees them, so they do not
    // show up in m_notes.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* pInfo = reinterpret_cast<NMLVDISPINFO*>(lParam);
        if (pInfo->hdr.code == LVN_GETDISPINFO) {
            // The mask says which parts are wanted; the text is written only when it is asked for.
            if (pInfo->item.mask & LVIF_TEXT) {
                const std::string text = pInfo->item.iSubItem == 0 ? "row " + std::to_string(pInfo->item.iItem)
                                                                   : "cell " + std::to_string(pInfo->item.iItem) + "." + std::to_string(pInfo->item.iSubItem);
                // Writes into the buffer the list supplied; snprintf cuts the text to cchTextMax,
                // terminator included.
                std::snprintf(pInfo->item.pszText, static_cast<size_t>(pInfo->item.cchTextMax), "%s", text.c_str());
            }
            return TRUE;
        }
        return CNotifyParent::OnNotify(wParam, lParam, pResult);
    }
};

TEST_F(CommonControls, OwnerDataListAsksTheParentForItsItemsAndKeepsTheirStates)
{
    COwnerDataParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(300, 200));
    CListCtrl list;
    ASSERT_TRUE(list.Create(kChild | LVS_REPORT | LVS_OWNERDATA, CRect(0, 0, 300, 200), &parent, IDC_CTRL));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 100);
    // An owner-data list stores no items, so inserting one fails with -1; its size comes from
    // SetItemCount alone.
    EXPECT_EQ(-1, list.InsertItem(0, "ignored"));
    ASSERT_TRUE(list.SetItemCount(100000));
    EXPECT_EQ(100000, list.GetItemCount());
    // The text is made by the parent on demand from the row number, so a far row needs no earlier
    // set-up.
    EXPECT_EQ(CString("row 70000"), list.GetItemText(70000, 0));
    EXPECT_EQ(CString("cell 5.1"), list.GetItemText(5, 1));
    list.UpdateWindow();

    CRect rcItem;
    list.GetItemRect(3, &rcItem, LVIR_BOUNDS);
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, rcItem.CenterPoint().y));
    PumpUiEvents();
    // The parent supplies texts but no states, so the selection has to be kept by the list.
    EXPECT_EQ(3, list.GetNextItem(-1, LVNI_SELECTED));
    EXPECT_EQ((CNote{LVN_ITEMCHANGED, 3, 0, 0, LVIS_SELECTED | LVIS_FOCUSED}),
              *std::find_if(parent.m_notes.begin(), parent.m_notes.end(), [](const CNote& note) { return note.nCode == LVN_ITEMCHANGED; }));
}

TEST_F(CommonControls, ListRefusedChangeKeepsTheSelection)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(kChild | LVS_REPORT, CRect(0, 0, 300, 200), &m_parent, IDC_CTRL));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertItem(0, "one");
    list.InsertItem(1, "two");
    // Refuses changes of item state from here on. Both items are already inserted, and neither is
    // selected.
    m_parent.m_nRefuse = LVN_ITEMCHANGING;
    CRect rcItem;
    list.GetItemRect(1, &rcItem, LVIR_BOUNDS);
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, rcItem.CenterPoint().y));
    PumpUiEvents();
    // The click would have selected item 1; as the change was refused, the selection stays empty.
    EXPECT_EQ(0u, list.GetSelectedCount());
    EXPECT_EQ(0u, list.GetItemState(1, LVIS_SELECTED));
}

TEST_F(CommonControls, ListHeaderClickNotifiesTheColumnAndDoubleClickTheItem)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(kChild | LVS_REPORT, CRect(0, 0, 300, 200), &m_parent, IDC_CTRL));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 100);
    list.InsertItem(0, "one");
    PumpUiEvents();
    m_parent.m_notes.clear();
    m_parent.m_nRefuse = 0;
    // y 5 is in the header, and x 150 is in the second column, which spans 100 to 200.
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 5));
    PumpUiEvents();
    // A header click belongs to no item, so the item is -1 and the column is in iSubItem. The
    // selection is untouched.
    EXPECT_EQ((CNote{LVN_COLUMNCLICK, -1, 1, 0, 0}), m_parent.m_notes.back());
    EXPECT_EQ(0u, list.GetSelectedCount());

    CRect rcItem;
    list.GetItemRect(0, &rcItem, LVIR_BOUNDS);
    m_parent.m_notes.clear();
    QTest::mouseDClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, rcItem.CenterPoint().y));
    PumpUiEvents();
    EXPECT_EQ((CNote{NM_DBLCLK, 0, 0, 0, 0}), m_parent.m_notes.back());

    // Dragging the divider after a header sizes its column and clicks no column.
    m_parent.m_notes.clear();
    QWidget* pWidget = list.GetSafeWidget();
    // The divider is at x 100 and is grabbed one pixel to its right. Moving from 101 to 141 adds
    // 40, so the column grows from 100 to 140; the offset of the grab does not count.
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(101, 5));
    QTest::mouseMove(pWidget, QPoint(141, 6));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(141, 6));
    PumpUiEvents();
    EXPECT_EQ(140, list.GetColumnWidth(0));
    EXPECT_EQ(100, list.GetColumnWidth(1));
    for (const CNote& note : m_parent.m_notes)
        EXPECT_NE(LVN_COLUMNCLICK, note.nCode);
    // The header told the parent as the column was sized (column, width, the header's id 0).
    EXPECT_EQ((std::vector<CNote>{{HDN_BEGINTRACK, 0, 100, 0, 0}, {HDN_TRACK, 0, 140, 0, 0}, {HDN_ENDTRACK, 0, 140, 0, 0}}),
              m_parent.m_notes);

    // A parent that refuses the drag keeps the width.
    m_parent.m_notes.clear();
    // The first drag left the divider at x 140, so this one grabs at 141. Without the refusal the
    // column would grow to 170.
    m_parent.m_nRefuse = HDN_BEGINTRACK;
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(141, 5));
    QTest::mouseMove(pWidget, QPoint(171, 6));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(171, 6));
    PumpUiEvents();
    EXPECT_EQ(140, list.GetColumnWidth(0));
    // Other notifications may follow the refused one, so the test checks that it came first and
    // that no track or end code came at all.
    const std::vector<UINT> codes = m_parent.Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(HDN_BEGINTRACK, codes.front());
    EXPECT_EQ(codes.end(), std::find(codes.begin(), codes.end(), HDN_TRACK));
    EXPECT_EQ(codes.end(), std::find(codes.begin(), codes.end(), HDN_ENDTRACK));
}

// The icon views lay items out across rows, the list view down columns; each draws its image
// list's picture and the label, and clicks and arrow keys find the items where they are drawn.
TEST_F(CommonControls, IconSmallIconAndListViewsPlaceDrawAndFindTheirItems)
{
    constexpr COLORREF kBlue = RGB(0, 0, 200);
    struct CViewCase
    {
        const char* szName;
        DWORD dwView;
        int cxImage;
        CSize offNext;      // where item 1 lies from item 0: (1, 0) to the right, (0, 1) below
        int nKey;           // the arrow that moves from item 1 to item 2
    };
    const CViewCase cases[] = {
        {"icons", LVS_ICON, 32, CSize(1, 0), Qt::Key_Right},
        {"small icons", LVS_SMALLICON, 16, CSize(1, 0), Qt::Key_Right},
        {"list", LVS_LIST, 16, CSize(0, 1), Qt::Key_Down},
    };
    for (const CViewCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CClientDC screen(&m_parent);
        CDC memDC;
        memDC.CreateCompatibleDC(&screen);
        CBitmap image;
        image.CreateCompatibleBitmap(&screen, c.cxImage, c.cxImage);
        CBitmap* pOld = memDC.SelectObject(&image);
        memDC.FillSolidRect(0, 0, c.cxImage, c.cxImage, kBlue);
        // Takes the bitmap out of the DC before the image list uses it, as GDI expects of a bitmap
        // passed on.
        memDC.SelectObject(pOld);
        CImageList images;
        ASSERT_TRUE(images.Create(c.cxImage, c.cxImage, ILC_COLOR24, 1, 1));
        images.Add(&image, CLR_NONE);

        CListCtrl list;
        ASSERT_TRUE(list.Create(kChild | c.dwView, CRect(0, 0, 200, 100), &m_parent, IDC_CTRL));
        // The large icon view draws from the normal image list, the other two views from the small
        // one.
        list.SetImageList(&images, c.dwView == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL);
        for (int n = 0; n < 8; ++n)
            list.InsertItem(n, std::string(1, static_cast<char>('a' + n)).c_str(), 0);
        PumpUiEvents();

        CRect rcFirst;
        CRect rcNext;
        list.GetItemRect(0, &rcFirst, LVIR_BOUNDS);
        list.GetItemRect(1, &rcNext, LVIR_BOUNDS);
        // Multiplies the direction by the item's size: (1, 0) gives one width to the right, (0, 1)
        // one height down.
        EXPECT_EQ(rcFirst.TopLeft() + CSize(c.offNext.cx * rcFirst.Width(), c.offNext.cy * rcFirst.Height()), rcNext.TopLeft());
        // The next line starts beside (list) or under (icons) the first item.
        const int nPerLine = c.dwView == LVS_LIST ? 100 / rcFirst.Height() : 200 / rcFirst.Width();
        // A line holds items 0 to nPerLine - 1, so index nPerLine is the first on the next line.
        // The division drops a partly fitting item, and the result must stay below the eight items
        // inserted.
        CRect rcNextLine;
        list.GetItemRect(nPerLine, &rcNextLine, LVIR_BOUNDS);
        EXPECT_EQ(c.dwView == LVS_LIST ? CPoint(rcFirst.right, rcFirst.top) : CPoint(rcFirst.left, rcFirst.bottom),
                  rcNextLine.TopLeft());

        CRect rcIcon;
        CRect rcLabel;
        list.GetItemRect(0, &rcIcon, LVIR_ICON);
        list.GetItemRect(0, &rcLabel, LVIR_LABEL);
        // Paints at once; the pixels read below would otherwise not be drawn yet.
        list.UpdateWindow();
        {
            // The DC lives only in this block, so it is released before the clicks and before the
            // list is destroyed.
            CClientDC dc(&list);
            // Samples the middle of the picture, for instance 16 pixels in from each edge for a
            // 32-pixel image.
            EXPECT_EQ(kBlue, dc.GetPixel(rcIcon.left + c.cxImage / 2, rcIcon.top + c.cxImage / 2));
            int nText = 0;
            for (int y = rcLabel.top; y < rcLabel.bottom; ++y) {
                for (int x = rcLabel.left; x < rcLabel.right; ++x)
                    nText += dc.GetPixel(x, y) == GetSysColor(COLOR_WINDOWTEXT) ? 1 : 0;
            }
            // The glyph shapes depend on the font, so a single pixel in the text colour is enough
            // to prove that the label was drawn.
            EXPECT_GT(nText, 0);
        }

        list.GetItemRect(1, &rcLabel, LVIR_LABEL);
        // The same point is tried twice: HitTest must name item 1, and a real click there must
        // select it.
        EXPECT_EQ(1, list.HitTest(rcLabel.CenterPoint()));
        QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rcLabel.CenterPoint().x, rcLabel.CenterPoint().y));
        PumpUiEvents();
        EXPECT_EQ(1, list.GetNextItem(-1, LVNI_SELECTED));
        // The arrow starts from the item just clicked, so it must reach item 2.
        QTest::keyClick(list.GetSafeWidget(), static_cast<Qt::Key>(c.nKey));
        PumpUiEvents();
        EXPECT_EQ(2, list.GetNextItem(-1, LVNI_SELECTED));
        list.DestroyWindow();
    }
}

TEST_F(CommonControls, ListLabelEditAsksTheParentAndTakesTheTextItAccepts)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(kChild | LVS_REPORT | LVS_EDITLABELS, CRect(0, 0, 300, 200), &m_parent, IDC_CTRL));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertItem(0, "old");
    PumpUiEvents();

    struct CCase { const char* szName; int nKey; LRESULT nAnswer; const char* szAfter; };
    // The escape case sets an accepting answer on purpose: the text still stays "old", so a
    // cancelled edit takes nothing whatever the parent would say.
    const CCase kCases[] = {
        {"enter, accepted", Qt::Key_Return, 1, "new"},
        {"enter, refused", Qt::Key_Return, 0, "old"},
        {"escape", Qt::Key_Escape, 1, "old"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // The accepted round leaves "new" behind, so the text is put back before each case.
        list.SetItemText(0, 0, "old");
        // The parent's non-zero answer to LVN_ENDLABELEDIT takes the text.
        m_parent.m_nRefuse = c.nAnswer ? LVN_ENDLABELEDIT : 0;
        CEdit* pEdit = list.EditLabel(0);
        ASSERT_NE(nullptr, pEdit);
        CString text;
        pEdit->GetWindowText(text);
        EXPECT_EQ(CString("old"), text);
        pEdit->SetWindowText("new");
        // The edit may wrap an inner widget that holds the focus; the key has to go there, and to
        // the edit's own widget if there is none.
        QTest::keyClick(pEdit->GetSafeWidget()->focusWidget() ? pEdit->GetSafeWidget()->focusWidget() : pEdit->GetSafeWidget(),
                        static_cast<Qt::Key>(c.nKey));
        PumpUiEvents();
        // The edit closes in all three cases, refusal included; only the item's text tells them
        // apart.
        EXPECT_EQ(nullptr, list.GetEditControl());
        EXPECT_EQ(CString(c.szAfter), list.GetItemText(0, 0));
    }
    // A parent that refuses the start keeps the edit from opening.
    m_parent.m_nRefuse = LVN_BEGINLABELEDIT;
    EXPECT_EQ(nullptr, list.EditLabel(0));
}

// Notes of tree notifications: iItem the new item's data, iSubItem the action, uOldState the
// old item's data, uNewState the new item's selected and expanded bits.
TEST_F(CommonControls, TreeExpandsAndSelectsByMouseAndTellsTheParent)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(kChild | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 200), &m_parent, IDC_CTRL));
    EXPECT_EQ(CString("SysTreeView32"), tree.GetClassName());
    const HTREEITEM hSongs = tree.InsertItem("Песни");
    const HTREEITEM hFirst = tree.InsertItem("first", hSongs);
    tree.InsertItem("second", hSongs);
    const HTREEITEM hOther = tree.InsertItem("Другое");
    // Small distinct numbers identify the items in the notes. "second" gets none, as no
    // notification about it is compared.
    tree.SetItemData(hSongs, 1);
    tree.SetItemData(hFirst, 2);
    tree.SetItemData(hOther, 3);
    EXPECT_EQ(4u, tree.GetCount());
    EXPECT_EQ(hSongs, tree.GetParentItem(hFirst));
    EXPECT_EQ(hOther, tree.GetNextSiblingItem(hSongs));
    // "first" is a child of a collapsed item, so the next visible item is the other root.
    EXPECT_EQ(hOther, tree.GetNextVisibleItem(hSongs));     // collapsed
    PumpUiEvents();
    m_parent.m_notes.clear();

    // A click on the button asks to expand; a refusal keeps it closed.
    CRect rcRow;
    ASSERT_TRUE(tree.GetItemRect(hSongs, &rcRow, FALSE));
    UINT nFlags = 0;
    // x 9 is expected to fall on the root item's button; the hit test below confirms it before the
    // click relies on it.
    const QPoint ptButton(9, rcRow.CenterPoint().y);
    ASSERT_EQ(hSongs, tree.HitTest(CPoint(ptButton.x(), ptButton.y()), &nFlags));
    ASSERT_EQ(TVHT_ONITEMBUTTON, nFlags);
    m_parent.m_nRefuse = TVN_ITEMEXPANDING;
    QTest::mouseClick(tree.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, ptButton);
    PumpUiEvents();
    // The refused expansion leaves the item collapsed, so the second click on the same point has
    // to expand it, not collapse it.
    EXPECT_EQ(0u, tree.GetItemState(hSongs, TVIS_EXPANDED));
    m_parent.m_nRefuse = 0;
    m_parent.m_notes.clear();
    QTest::mouseClick(tree.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, ptButton);
    PumpUiEvents();
    // The question comes while the item is still collapsed, so its state is 0; the report
    // afterwards carries TVIS_EXPANDED.
    const std::vector<CNote> expanded = {
        {TVN_ITEMEXPANDING, 1, static_cast<int>(TVE_EXPAND), 0, 0},
        {TVN_ITEMEXPANDED, 1, static_cast<int>(TVE_EXPAND), 0, TVIS_EXPANDED},
    };
    EXPECT_EQ(expanded, m_parent.m_notes);
    EXPECT_EQ(hFirst, tree.GetNextVisibleItem(hSongs));

    // A click on a label selects it.
    m_parent.m_notes.clear();
    CRect rcLabel;
    ASSERT_TRUE(tree.GetItemRect(hFirst, &rcLabel, TRUE));
    // Three pixels inside the label's left edge, so the click lands on the text and not on the
    // button or the indent.
    QTest::mouseClick(tree.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rcLabel.left + 3, rcLabel.CenterPoint().y));
    PumpUiEvents();
    // The old item's data is 0 because nothing was selected before. The closing click carries the
    // code alone, since the sender is a tree and not a list.
    const std::vector<CNote> selected = {
        {TVN_SELCHANGING, 2, static_cast<int>(TVC_BYMOUSE), 0, 0},
        {TVN_SELCHANGED, 2, static_cast<int>(TVC_BYMOUSE), 0, TVIS_SELECTED},
        {NM_CLICK, 0, 0, 0, 0},
    };
    EXPECT_EQ(selected, m_parent.m_notes);
    EXPECT_EQ(hFirst, tree.GetSelectedItem());

    // A refused change keeps the selection; deleting the selected item leaves none.
    m_parent.m_nRefuse = TVN_SELCHANGING;
    // A selection made from code asks the parent too, so it can be refused just like a click.
    EXPECT_FALSE(tree.SelectItem(hOther));
    EXPECT_EQ(hFirst, tree.GetSelectedItem());
    m_parent.m_nRefuse = 0;
    // Deletes the item with both its children, one of them selected. Of the four items one is
    // left, and there is no selection.
    EXPECT_TRUE(tree.DeleteItem(hSongs));
    EXPECT_EQ(1u, tree.GetCount());
    EXPECT_EQ(nullptr, tree.GetSelectedItem());
    // hFirst went with its parent; asking for the text of a deleted item yields an empty string.
    EXPECT_EQ(CString(), tree.GetItemText(hFirst));
}

// A parent of a tree that records keys and the texts its label edits end with.
class CTreeEditParent : public CNotifyParent
{
public:
    std::vector<std::string> m_events;

protected:
    // Logs the event and then hands it to the base, which records the note and gives the answer
    // chosen by m_nRefuse.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        if (pHdr->code == TVN_KEYDOWN)
            m_events.push_back("key " + std::to_string(reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey));
        if (pHdr->code == TVN_BEGINLABELEDIT || pHdr->code == TVN_ENDLABELEDIT) {
            const auto* pInfo = reinterpret_cast<const NMTVDISPINFO*>(lParam);
            // A cancelled edit ends with a null text pointer, so it is tested before a string is
            // built from it.
            m_events.push_back(std::string(pHdr->code == TVN_BEGINLABELEDIT ? "begin " : "end ")
                               + (pInfo->item.pszText ? pInfo->item.pszText : "(cancelled)"));
        }
        return CNotifyParent::OnNotify(wParam, lParam, pResult);
    }
};

// Destroying a tree tells the parent of each item going, children first, so the parent can free
// what it keeps in the items' data.
TEST_F(CommonControls, ADestroyedTreeTellsTheParentOfEveryItem)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(kChild, CRect(0, 0, 300, 200), &m_parent, IDC_CTRL));
    const HTREEITEM hSongs = tree.InsertItem("Песни");
    tree.SetItemData(hSongs, 1);
    tree.SetItemData(tree.InsertItem("first", hSongs), 2);
    tree.SetItemData(tree.InsertItem("Другое"), 3);
    m_parent.m_notes.clear();
    tree.DestroyWindow();
    // The roots go last to first, and "first" goes before the item that holds it: 3, 2, 1. The
    // fields not listed are 0.
    EXPECT_EQ((std::vector<CNote>{{TVN_DELETEITEM, 3}, {TVN_DELETEITEM, 2}, {TVN_DELETEITEM, 1}}), m_parent.m_notes);
}

TEST_F(CommonControls, TreeLabelEditAsksTheParentAndTakesTheTextItAccepts)
{
    CTreeEditParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(320, 240));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(kChild | TVS_EDITLABELS, CRect(0, 0, 300, 200), &parent, IDC_CTRL));
    const HTREEITEM hItem = tree.InsertItem("old");
    PumpUiEvents();

    struct CCase { const char* szName; int nKey; LRESULT nAnswer; const char* szAfter; const char* szEnd; };
    // A refused edit still logs "end new", because the parent is shown the new text before it
    // answers; escape gives it no text at all.
    const CCase kCases[] = {
        {"enter, accepted", Qt::Key_Return, 1, "new", "end new"},
        {"enter, refused", Qt::Key_Return, 0, "old", "end new"},
        {"escape", Qt::Key_Escape, 1, "old", "end (cancelled)"},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        tree.SetItemText(hItem, "old");
        parent.m_events.clear();
        parent.m_nRefuse = c.nAnswer ? TVN_ENDLABELEDIT : 0;
        CEdit* pEdit = tree.EditLabel(hItem);
        ASSERT_NE(nullptr, pEdit);
        EXPECT_EQ(pEdit, tree.GetEditControl());
        CString text;
        pEdit->GetWindowText(text);
        EXPECT_EQ(CString("old"), text);
        pEdit->SetWindowText("new");
        QTest::keyClick(pEdit->GetSafeWidget()->focusWidget() ? pEdit->GetSafeWidget()->focusWidget() : pEdit->GetSafeWidget(),
                        static_cast<Qt::Key>(c.nKey));
        PumpUiEvents();
        EXPECT_EQ(nullptr, tree.GetEditControl());
        EXPECT_EQ(CString(c.szAfter), tree.GetItemText(hItem));
        // One start and one end per edit. The start carries the text the item had, not the one
        // typed.
        EXPECT_EQ((std::vector<std::string>{"begin old", c.szEnd}), parent.m_events);
    }
    // Deleting the item cancels its edit; a refused start opens none.
    parent.m_nRefuse = 0;
    ASSERT_NE(nullptr, tree.EditLabel(hItem));
    // Drops the "begin" entry, so that only the effect of the deletion remains to be compared.
    parent.m_events.clear();
    tree.DeleteItem(hItem);
    EXPECT_EQ(nullptr, tree.GetEditControl());
    EXPECT_EQ(std::vector<std::string>{"end (cancelled)"}, parent.m_events);
    // The earlier item has been deleted, so the refused start needs a new one.
    const HTREEITEM hOther = tree.InsertItem("other");
    parent.m_nRefuse = TVN_BEGINLABELEDIT;
    EXPECT_EQ(nullptr, tree.EditLabel(hOther));

    // Keys reach the parent before the tree acts on them (the program starts edits on F2).
    parent.m_events.clear();
    tree.SetFocus();
    QTest::keyClick(tree.GetSafeWidget(), Qt::Key_F2);
    PumpUiEvents();
    // Function key codes are consecutive, so VK_F1 + 1 is the code of F2: 112 + 1 gives "key 113".
    EXPECT_EQ(std::vector<std::string>{"key " + std::to_string(VK_F1 + 1)}, parent.m_events);
    tree.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(CommonControls, TreeLinesJoinChildrenToTheirParentOnlyWithTheStyle)
{
    // Two rounds that differ in TVS_HASLINES alone, so a difference in the pixels can come only
    // from that style.
    for (const DWORD dwLines : {DWORD(0), TVS_HASLINES}) {
        SCOPED_TRACE(dwLines ? "lines" : "no lines");
        CTreeCtrl tree;
        // TVS_HASBUTTONS is left out, so no button is drawn that could add pixels to the count.
        ASSERT_TRUE(tree.Create(kChild | TVS_LINESATROOT | dwLines, CRect(0, 0, 300, 200), &m_parent, IDC_CTRL));
        const HTREEITEM hParent = tree.InsertItem("parent");
        const HTREEITEM hFirst = tree.InsertItem("first", hParent);
        tree.InsertItem("second", hParent);
        // The child's row exists on screen only while its parent is expanded.
        tree.Expand(hParent, TVE_EXPAND);
        tree.UpdateWindow();
        CRect rcRow;
        ASSERT_TRUE(tree.GetItemRect(hFirst, &rcRow, FALSE));
        CRect rcLabel;
        ASSERT_TRUE(tree.GetItemRect(hFirst, &rcLabel, TRUE));
        // The child's row, left of its label: the connector to the parent's level.
        CClientDC dc(&tree);
        // Counts pixels in the line colour between the left edge and the child's label. With the
        // style more than eight are required, so a few stray ones do not pass; without it there
        // must be none.
        int nLine = 0;
        for (int y = rcRow.top; y < rcRow.bottom; ++y) {
            for (int x = 0; x < rcLabel.left; ++x)
                nLine += dc.GetPixel(x, y) == GetSysColor(COLOR_BTNSHADOW) ? 1 : 0;
        }
        if (dwLines)
            EXPECT_GT(nLine, 8);
        else
            EXPECT_EQ(0, nLine);
        tree.DestroyWindow();
    }
}

TEST_F(CommonControls, TabChangeAsksFirstAndARefusalKeepsTheTab)
{
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(kChild, CRect(0, 0, 300, 200), &m_parent, IDC_CTRL));
    EXPECT_EQ(CString("SysTabControl32"), tabs.GetClassName());
    tabs.InsertItem(0, "Первая");
    tabs.InsertItem(1, "Вторая");
    // The first tab inserted becomes the current one without a call to SetCurSel.
    EXPECT_EQ(0, tabs.GetCurSel());
    CRect rcTab;
    ASSERT_TRUE(tabs.GetItemRect(1, &rcTab));
    PumpUiEvents();

    m_parent.m_nRefuse = TCN_SELCHANGING;
    QTest::mouseClick(tabs.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rcTab.CenterPoint().x, rcTab.CenterPoint().y));
    PumpUiEvents();
    // The notes were not cleared after the tabs were inserted, so this also shows that inserting
    // tells the parent nothing. The refusal stops the sequence before TCN_SELCHANGE.
    EXPECT_EQ((std::vector<UINT>{TCN_SELCHANGING}), m_parent.Codes());
    EXPECT_EQ(0, tabs.GetCurSel());

    m_parent.m_nRefuse = 0;
    m_parent.m_notes.clear();
    QTest::mouseClick(tabs.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rcTab.CenterPoint().x, rcTab.CenterPoint().y));
    PumpUiEvents();
    EXPECT_EQ((std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}), m_parent.Codes());
    EXPECT_EQ(1, tabs.GetCurSel());

    // Changing it from code tells nobody.
    m_parent.m_notes.clear();
    // SetCurSel returns the tab that was current before, here 1.
    EXPECT_EQ(1, tabs.SetCurSel(0));
    EXPECT_TRUE(m_parent.m_notes.empty());
    CRect rcPage(0, 0, 300, 200);
    // With FALSE the rectangle of the whole control is cut down to the page area, which must begin
    // below the tabs.
    tabs.AdjustRect(FALSE, &rcPage);
    EXPECT_GE(rcPage.top, rcTab.bottom);
}

TEST_F(CommonControls, BottomTabsSitUnderThePageAndButtonsHaveNoPageFrame)
{
    struct CCase { const char* szName; DWORD dwStyle; bool bBottom; bool bFrame; };
    const CCase kCases[] = {
        {"top", 0, false, true},
        {"bottom", TCS_BOTTOM, true, true},
        {"buttons", TCS_BUTTONS, false, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CTabCtrl tabs;
        ASSERT_TRUE(tabs.Create(kChild | c.dwStyle, CRect(0, 0, 300, 200), &m_parent, IDC_CTRL));
        tabs.InsertItem(0, "Первая");
        tabs.InsertItem(1, "Вторая");
        CRect rcTab;
        ASSERT_TRUE(tabs.GetItemRect(1, &rcTab));
        CRect rcPage(0, 0, 300, 200);
        tabs.AdjustRect(FALSE, &rcPage);
        // Bottom tabs must lie under the page and in the lower half of the 200-pixel control;
        // other styles have the page under the tabs.
        if (c.bBottom) {
            EXPECT_LE(rcPage.bottom, rcTab.top);
            EXPECT_GT(rcTab.top, 100);
        } else {
            EXPECT_GE(rcPage.top, rcTab.bottom);
        }
        // AdjustRect's two ways undo each other.
        CRect rcWhole = rcPage;
        tabs.AdjustRect(TRUE, &rcWhole);
        EXPECT_EQ(CRect(0, 0, 300, 200), rcWhole);
        // A click on a tab still chooses it.
        QTest::mouseClick(tabs.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rcTab.CenterPoint().x, rcTab.CenterPoint().y));
        PumpUiEvents();
        EXPECT_EQ(1, tabs.GetCurSel());
        // The page's frame runs down the left edge halfway down, unless the tabs are buttons.
        tabs.UpdateWindow();
        CClientDC dc(&tabs);
        // Looks at one pixel on the left edge, half of the height down. The frame colour must be
        // there for both tab styles and absent for buttons.
        EXPECT_EQ(c.bFrame, dc.GetPixel(0, 100) == GetSysColor(COLOR_BTNSHADOW));
        tabs.DestroyWindow();
    }
}

TEST_F(CommonControls, SpinRefusalKeepsTheValue)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(kChild, CRect(0, 0, 20, 40), &m_parent, IDC_CTRL));
    spin.SetRange32(0, 10);
    spin.SetPos(5);
    PumpUiEvents();
    QWidget* pWidget = spin.GetSafeWidget();
    m_parent.m_nRefuse = UDN_DELTAPOS;
    // y 5 is in the upper half of the 40-pixel control, on the up arrow. The child widget under
    // that point receives the click.
    QTest::mouseClick(pWidget->childAt(10, 5), Qt::LeftButton);
    PumpUiEvents();
    // The note holds the position 5 and the proposed step of 1. It is the only one, so SetRange32
    // and SetPos told the parent nothing.
    EXPECT_EQ((std::vector<CNote>{{UDN_DELTAPOS, 5, 1, 0, 0}}), m_parent.m_notes);
    EXPECT_EQ(5, spin.GetPos());

    m_parent.m_nRefuse = 0;
    QTest::mouseClick(pWidget->childAt(10, 5), Qt::LeftButton);
    PumpUiEvents();
    // The same click without a refusal applies the step: 5 + 1.
    EXPECT_EQ(6, spin.GetPos());
}

// Gives each item of an owner-drawn box the height its data says, records where each is drawn
// and colours the box's background.
class CMeasuringParent : public CRecordingWnd
{
public:
    std::vector<CRect> m_drawn;         // by item
    std::vector<UINT> m_measured;       // item ids, in order
    // Kept as a member because OnCtlColor hands out its handle, which must stay valid while the
    // box paints.
    CBrush m_background{RGB(250, 0, 0)};

protected:
    // Answers the measure and draw messages itself and passes the rest on to the base.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MEASUREITEM) {
            auto* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            m_measured.push_back(pMeasure->itemID);
            // The test stores the wanted height as the item's data, so the answer needs no table.
            pMeasure->itemHeight = static_cast<UINT>(pMeasure->itemData);
            return TRUE;
        }
        if (message == WM_DRAWITEM) {
            const auto* pDraw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Items can be drawn in any order, so the vector grows to fit the id; an item not
            // drawn keeps an empty rectangle.
            if (pDraw->itemID >= m_drawn.size())
                m_drawn.resize(pDraw->itemID + 1);
            m_drawn[pDraw->itemID] = pDraw->rcItem;
            return TRUE;
        }
        return CRecordingWnd::WindowProc(message, wParam, lParam);
    }
    HBRUSH OnCtlColor(CDC*, CWnd*, UINT nCtlColor) override
    {
        // For other kinds of control a null brush means this parent supplies none.
        return nCtlColor == CTLCOLOR_LISTBOX ? static_cast<HBRUSH>(m_background) : nullptr;
    }
};

TEST_F(CommonControls, VariableOwnerDrawnListMeasuresEachItem)
{
    CMeasuringParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(200, 200));
    CListBox list;
    ASSERT_TRUE(list.Create(kChild | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, CRect(0, 0, 150, 150), &parent, IDC_CTRL));
    // An owner-drawn box without LBS_HASSTRINGS stores lParam as the item's data instead of
    // reading it as a string, so the height can be passed here.
    for (LPARAM cy : {10, 25, 15})
        list.SendMessage(LB_ADDSTRING, 0, cy);
    // Each item is measured once, as it is added and before anything is painted.
    EXPECT_EQ((std::vector<UINT>{0, 1, 2}), parent.m_measured);
    EXPECT_EQ(25, list.GetItemHeight(1));
    list.UpdateWindow();
    // Each item starts where the one before ends: 0 + 10 = 10, 10 + 25 = 35, 35 + 15 = 50.
    const std::vector<CRect> expected = {CRect(0, 0, 150, 10), CRect(0, 10, 150, 35), CRect(0, 35, 150, 50)};
    EXPECT_EQ(expected, parent.m_drawn);
    CClientDC dc(&list);
    // y 100 lies below the last item, which ends at 50, so the pixel shows the brush the parent
    // supplied.
    EXPECT_EQ(RGB(250, 0, 0), dc.GetPixel(75, 100));

    // y 40 falls between 35 and 50, in item 2. With equal heights it could be another item.
    QTest::mouseClick(list.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 40));
    PumpUiEvents();
    EXPECT_EQ(2, list.GetCurSel());
}

TEST_F(CommonControls, ToolTipShowsAfterTheMouseRestsOnTheTool)
{
    // Stands in for the layer's clock, so the tip's delay passes only when the test advances it.
    CTestClock clock;
    CWnd tool;
    ASSERT_TRUE(tool.Create(nullptr, "", kChild, CRect(0, 0, 200, 100), &m_parent, IDC_CTRL));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_parent));
    const CRect rcTool(0, 0, 50, 50);
    ASSERT_TRUE(tip.AddTool(&tool, "Подсказка", &rcTool, 7));
    EXPECT_EQ(1, tip.GetToolCount());
    PumpUiEvents();

    // A move to where the cursor already is sends no event: come from another point of the
    // tool, whatever an earlier test left the cursor on.
    QTest::mouseMove(tool.GetSafeWidget(), QPoint(190, 90));
    QTest::mouseMove(tool.GetSafeWidget(), QPoint(10, 10));
    PumpUiEvents();
    // Hidden after 400 ms and shown by 600 ms, so the delay lies between the two.
    clock.Advance(400);
    EXPECT_FALSE(tip.IsWindowVisible());
    clock.Advance(200);
    EXPECT_TRUE(tip.IsWindowVisible());
    CString text;
    tip.GetWindowText(text);
    EXPECT_EQ(CString("Подсказка"), text);

    // Leaving the tool's rectangle takes it away.
    QTest::mouseMove(tool.GetSafeWidget(), QPoint(120, 60));
    PumpUiEvents();
    EXPECT_FALSE(tip.IsWindowVisible());
    // Checks that leaving also ended the wait: a long time outside the rectangle does not bring
    // the tip back.
    clock.Advance(1000);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(CommonControls, ToolTipNearTheScreensCornerIsPlacedWhollyOnTheScreen)
{
    CTestClock clock;
    const CRect rcScreen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // The tool fills the parent, whose corner is the screen's.
    CRect rcParent;
    m_parent.GetWindowRect(&rcParent);
    // Puts the parent's bottom right corner on the screen's. On a screen 1920 wide, a parent 320
    // wide starts at 1600.
    m_parent.MoveWindow(rcScreen.right - rcParent.Width(), rcScreen.bottom - rcParent.Height(), rcParent.Width(),
                        rcParent.Height());
    PumpUiEvents();
    CRect rcClient;
    m_parent.GetClientRect(&rcClient);
    CWnd tool;
    ASSERT_TRUE(tool.Create(nullptr, "", kChild, rcClient, &m_parent, IDC_CTRL));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_parent));
    ASSERT_TRUE(tip.AddTool(&tool, "Подсказка у самого края экрана, длинная"));
    PumpUiEvents();

    // Two pixels from the corner, so a tip placed below or to the right of the cursor would not
    // fit.
    QTest::mouseMove(tool.GetSafeWidget(), QPoint(rcClient.right - 2, rcClient.bottom - 2));
    PumpUiEvents();
    clock.Advance(600);
    ASSERT_TRUE(tip.IsWindowVisible());
    CRect rcTip;
    tip.GetWindowRect(&rcTip);
    CRect rcInside;
    // The intersection equals the tip only if no part of the tip lies off the screen.
    rcInside.IntersectRect(&rcTip, &rcScreen);
    EXPECT_EQ(rcTip, rcInside) << "tip " << rcTip.left << "," << rcTip.top << " " << rcTip.Width() << "x" << rcTip.Height();
}

TEST_F(CommonControls, ToolTipAnswersItsToolsAndWrapsOnlyWithAMaximumWidth)
{
    CTestClock clock;
    CWnd tool;
    ASSERT_TRUE(tool.Create(nullptr, "", kChild, CRect(0, 0, 200, 100), &m_parent, IDC_CTRL));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_parent));
    const CRect rcTool(0, 0, 50, 50);
    // Two kinds of tool: a rectangle in a window, known by id 7, and below it a whole window whose
    // text is asked for when needed.
    ASSERT_TRUE(tip.AddTool(&tool, "Первая строка\r\nвторая", &rcTool, 7));
    ASSERT_TRUE(tip.AddTool(&m_parent, LPSTR_TEXTCALLBACK));

    TOOLINFO info;
    ASSERT_TRUE(tip.GetToolInfo(info, &tool, 7));
    EXPECT_EQ(CRect(rcTool), CRect(info.rect));
    EXPECT_EQ(TTF_SUBCLASS, info.uFlags);
    EXPECT_STREQ("Первая строка\r\nвторая", info.lpszText);
    ASSERT_TRUE(tip.GetToolInfo(info, &m_parent));
    // A tool added without a rectangle is marked as being the window itself, which the flag
    // TTF_IDISHWND says.
    EXPECT_EQ(TTF_SUBCLASS | TTF_IDISHWND, info.uFlags);
    // LPSTR_TEXTCALLBACK is a marker and not a string, so the pointers are compared and the text
    // is not read.
    EXPECT_EQ(LPSTR_TEXTCALLBACK, info.lpszText);
    // A tool is found by window and id together; the window is known here, but id 8 is not.
    EXPECT_FALSE(tip.GetToolInfo(info, &tool, 8));
    CString text;
    tip.GetText(text, &tool, 7);
    EXPECT_EQ(CString("Первая строка\r\nвторая"), text);
    // A short buffer gets what fits, terminated.
    char small[4] = {'x', 'x', 'x', 'x'};
    // The same structure now serves as a request: window and id name the tool, and lpszText points
    // to the buffer to fill.
    info.hwnd = tool.m_hWnd;
    info.uId = 7;
    info.lpszText = small;
    // A buffer of four takes three chars and the terminator; the result counts the three. The
    // buffer was filled with 'x', so the zero at its end must have been written by the call.
    EXPECT_EQ(3, tip.SendMessage(TTM_GETTEXT, sizeof(small), reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ('\0', small[3]);

    int nHeights[2] = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i ? "maximum width" : "one line");
        // -1 sets no maximum, so the line break in the text is not honoured and the tip stays on
        // one line; 300 lets it break.
        tip.SetMaxTipWidth(i ? 300 : -1);
        // From outside the tool: a move to where the cursor already is (an earlier test) sends nothing.
        QTest::mouseMove(tool.GetSafeWidget(), QPoint(120, 60));
        PumpUiEvents();
        QTest::mouseMove(tool.GetSafeWidget(), QPoint(10, 10));
        PumpUiEvents();
        clock.Advance(600);
        ASSERT_TRUE(tip.IsWindowVisible());
        CRect rcTip;
        tip.GetWindowRect(&rcTip);
        nHeights[i] = rcTip.Height();
        // Hides the tip and then moves off the tool, so the next round starts with a fresh delay.
        tip.Pop();
        QTest::mouseMove(tool.GetSafeWidget(), QPoint(120, 60));
        PumpUiEvents();
    }
    CClientDC dc(&tip);
    // Takes the line height from the tip's own DC, so the test holds for whatever font is in use.
    const int nLine = dc.GetTextExtent("Ay", 2).cy;
    // The text has one line break, so the second tip must be taller by exactly one line.
    EXPECT_EQ(nHeights[0] + nLine, nHeights[1]);
}

// Records the drag list notifications its box sends.
class CDragParent : public CRecordingWnd
{
public:
    std::vector<UINT> m_drags;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only this message carries a DRAGLISTINFO, so lParam is read after the match. The message
        // still goes on to the base.
        if (message == DragListMessage())
            m_drags.push_back(reinterpret_cast<const DRAGLISTINFO*>(lParam)->uNotification);
        return CRecordingWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(CommonControls, DragListBoxMovesTheDraggedItemWhereItIsDropped)
{
    CDragParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(200, 200));
    CDragListBox list;
    ASSERT_TRUE(list.Create(kChild, CRect(20, 10, 170, 190), &parent, IDC_CTRL));
    for (const char* psz : {"A", "B", "C", "D"})
        list.AddString(psz);
    PumpUiEvents();
    RECT rcFirst;
    RECT rcThird;
    ASSERT_NE(LB_ERR, list.SendMessage(LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rcFirst)));
    ASSERT_NE(LB_ERR, list.SendMessage(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&rcThird)));
    // Drags from the middle of "A" to the middle of "C"; the item rectangles are in the box's own
    // coordinates.
    const QPoint ptFrom(20, (rcFirst.top + rcFirst.bottom) / 2);
    const QPoint ptTo(20, (rcThird.top + rcThird.bottom) / 2);

    // If the box wraps an inner widget, that one receives the mouse, and a simulated event has to
    // be sent to it directly.
    QWidget* pWidget = list.GetSafeWidget()->childAt(ptFrom) ? list.GetSafeWidget()->childAt(ptFrom) : list.GetSafeWidget();
    // Where the inner widget starts within the box; subtracting it turns box coordinates into the
    // widget's own, and it is (0, 0) for the box itself.
    const QPoint ptOffset = pWidget->mapTo(list.GetSafeWidget(), QPoint(0, 0));
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, ptFrom - ptOffset);
    QTest::mouseMove(pWidget, ptTo - ptOffset);
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, ptTo - ptOffset);
    PumpUiEvents();
    // A begin, at least one move and the drop. The number of moves in between is left open.
    ASSERT_GE(parent.m_drags.size(), 3u);
    EXPECT_EQ(DL_BEGINDRAG, parent.m_drags.front());
    EXPECT_EQ(DL_DRAGGING, parent.m_drags[1]);
    EXPECT_EQ(DL_DROPPED, parent.m_drags.back());
    std::vector<CString> order;
    for (int n = 0; n < list.GetCount(); ++n) {
        CString text;
        list.GetText(n, text);
        order.push_back(text);
    }
    // The dropped item goes in front of the one under the cursor, so "A" lands before "C", and the
    // selection follows it to index 1.
    EXPECT_EQ((std::vector<CString>{"B", "A", "C", "D"}), order);
    EXPECT_EQ(1, list.GetCurSel());
}

// A drag held below the box scrolls it on the layer's clock, one item a step.
TEST_F(CommonControls, DragListBoxScrollsWhileTheDragIsHeldBelowIt)
{
    CTestClock clock;
    CDragParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(200, 200));
    CDragListBox list;
    ASSERT_TRUE(list.Create(kChild, CRect(20, 10, 170, 90), &parent, IDC_CTRL));
    for (int i = 0; i < 30; ++i)
        list.AddString(std::to_string(i).c_str());
    PumpUiEvents();
    EXPECT_EQ(0, list.GetTopIndex());
    RECT rcFirst;
    ASSERT_NE(LB_ERR, list.SendMessage(LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rcFirst)));
    const QPoint ptFrom(20, (rcFirst.top + rcFirst.bottom) / 2);
    QWidget* pWidget = list.GetSafeWidget()->childAt(ptFrom) ? list.GetSafeWidget()->childAt(ptFrom) : list.GetSafeWidget();
    const QPoint ptOffset = pWidget->mapTo(list.GetSafeWidget(), QPoint(0, 0));
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, ptFrom - ptOffset);
    // The box is 80 pixels high, so y 120 is 40 below its lower edge. The button stays down.
    QTest::mouseMove(pWidget, QPoint(20, 120) - ptOffset);
    PumpUiEvents();
    // The move itself may already have scrolled one item, so the steps are counted from here.
    const int nTop = list.GetTopIndex();
    EXPECT_LE(nTop, 1);
    clock.Advance(300);
    // Three items in 300 ms of test time: one step each 100 ms.
    EXPECT_EQ(nTop + 3, list.GetTopIndex());
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(20, 120) - ptOffset);
    PumpUiEvents();
    // The button is up again, so further time must not scroll.
    clock.Advance(300);
    EXPECT_EQ(nTop + 3, list.GetTopIndex());
}

// Colours combo boxes: yellow for list boxes, cyan for edits.
class CComboColourParent : public CRecordingWnd
{
public:
    std::vector<UINT> m_asked;
    // Both brushes are members so that they live as long as the parent that hands out their
    // handles.
    CBrush m_list{RGB(255, 255, 0)};
    CBrush m_edit{RGB(0, 255, 255)};

protected:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        // Noted before the answer is chosen, so kinds left to the base are recorded too.
        m_asked.push_back(nCtlColor);
        if (nCtlColor == CTLCOLOR_LISTBOX)
            return m_list;
        if (nCtlColor == CTLCOLOR_EDIT)
            return m_edit;
        return CRecordingWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    }
};

TEST_F(CommonControls, ComboBoxesAskTheirParentForColoursByKind)
{
    CComboColourParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(200, 100));
    struct CCase { const char* szName; DWORD dwStyle; UINT nExpected; QColor colour; };
    // Which question the parent hears depends on the style: a box without an edit asks as a list
    // box, an editable one as an edit.
    const CCase kCases[] = {
        {"drop-down list", CBS_DROPDOWNLIST, CTLCOLOR_LISTBOX, QColor(255, 255, 0)},
        {"editable", CBS_DROPDOWN, CTLCOLOR_EDIT, QColor(0, 255, 255)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        parent.m_asked.clear();
        CComboBox combo;
        ASSERT_TRUE(combo.Create(kChild | c.dwStyle, CRect(10, 10, 150, 30), &parent, IDC_CTRL));
        combo.AddString("один");
        // The first child widget is the one that shows the combo's contents, so its palette is
        // what counts.
        QWidget* pInner = combo.GetSafeWidget()->findChild<QWidget*>();
        ASSERT_NE(nullptr, pInner);
        // Renders the widget, which makes it ask the parent for its colour without waiting for a
        // paint event.
        pInner->grab();
        // Other kinds may be asked for as well; the expected one only has to be among them.
        EXPECT_NE(parent.m_asked.end(), std::find(parent.m_asked.begin(), parent.m_asked.end(), c.nExpected));
        EXPECT_EQ(c.colour, pInner->palette().color(QPalette::Base));
    }
}

// A button that takes its own clicks before its parent.
class CSelfClickingButton : public CButton
{
public:
    int m_nClicks = 0;
    // The handler's result: TRUE keeps the click from the parent, FALSE passes it on.
    BOOL m_bTake = TRUE;
    CSelfClickingButton()
    {
        // Handles the notification that the button would send its parent, inside the button
        // itself, which is asked first.
        AddReflectCommandEx(BN_CLICKED, [this] {
            ++m_nClicks;
            return m_bTake;
        });
    }
};

// Counts the clicks its handler for the button hears.
class CClickParent : public CRecordingWnd
{
public:
    int m_nClicks = 0;
    CClickParent() { AddControlNotify(BN_CLICKED, IDC_CTRL, [this] { ++m_nClicks; }); }
};

TEST_F(CommonControls, ReflectedNotificationReachesTheControlFirst)
{
    CClickParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(200, 100));
    CSelfClickingButton button;
    ASSERT_TRUE(button.Create("Кнопка", kChild | BS_PUSHBUTTON, CRect(0, 0, 80, 24), &parent, IDC_CTRL));
    PumpUiEvents();
    // The click goes to the Qt widget inside the button, which is the one that takes the mouse.
    QTest::mouseClick(button.GetSafeWidget()->childAt(10, 10), Qt::LeftButton);
    PumpUiEvents();
    EXPECT_EQ(1, button.m_nClicks);
    EXPECT_EQ(0, parent.m_nClicks);

    // An Ex handler that passes it on lets the parent have it too.
    button.m_bTake = FALSE;
    QTest::mouseClick(button.GetSafeWidget()->childAt(10, 10), Qt::LeftButton);
    PumpUiEvents();
    // Both counters run on from the first click: the button has heard two, the parent just the one
    // passed on.
    EXPECT_EQ(2, button.m_nClicks);
    EXPECT_EQ(1, parent.m_nClicks);
}

// A parent that moves its scroll bar as asked.
class CScrollingParent : public CRecordingWnd
{
public:
    // Not owned; the test sets it once the bar is created. Requests from any other bar are
    // ignored.
    CScrollBar* m_pBar = nullptr;
    std::vector<std::pair<UINT, int>> m_requests;     // code, position after

protected:
    // A scroll bar only asks; the position changes because this handler sets it. The position
    // parameter is left unused, as the thumb's place is read from the bar.
    void OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar) override
    {
        if (pScrollBar != m_pBar)
            return;
        if (nSBCode == SB_LINEDOWN)
            pScrollBar->SetScrollPos(pScrollBar->GetScrollPos() + 1);
        if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
            SCROLLINFO si;
            si.fMask = SIF_TRACKPOS;
            // While a thumb is dragged, its place is the track position, which is separate from
            // the position set so far.
            pScrollBar->GetScrollInfo(&si, SIF_TRACKPOS);
            pScrollBar->SetScrollPos(si.nTrackPos);
        }
        // Recorded after the move, so a request that moves nothing, such as SB_ENDSCROLL, shows
        // the position already reached.
        m_requests.emplace_back(nSBCode, pScrollBar->GetScrollPos());
    }
};

TEST_F(CommonControls, ScrollBarArrowAsksForALineAndTheParentMovesIt)
{
    CScrollingParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(200, 200));
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(kChild | SBS_VERT, CRect(0, 0, 16, 150), &parent, IDC_CTRL));
    EXPECT_EQ(CString("ScrollBar"), bar.GetClassName());
    parent.m_pBar = &bar;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 40;
    bar.SetScrollInfo(&si);
    // The highest position leaves a whole page in view: 99 - 10 + 1 = 90.
    EXPECT_EQ(90, bar.GetScrollLimit());
    PumpUiEvents();

    // The bar is 150 high, so y 146 is on the arrow at its lower end.
    QTest::mouseClick(bar.GetSafeWidget()->findChild<QScrollBar*>(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 146));
    PumpUiEvents();
    // One click gives two requests: the line step from 40 to 41, then the end of scrolling with
    // the position unchanged.
    const std::vector<std::pair<UINT, int>> expected = {{SB_LINEDOWN, 41}, {SB_ENDSCROLL, 41}};
    EXPECT_EQ(expected, parent.m_requests);
    EXPECT_EQ(41, bar.GetScrollPos());

    // Positions stay within the range less a page.
    bar.SetScrollPos(1000);
    // 1000 is cut to the limit of 90 worked out above, not to nMax.
    EXPECT_EQ(90, bar.GetScrollPos());
}

// A dragged thumb asks for each place it passes at once, and at the end for where it was let go;
// a parent that follows it stays there.
TEST_F(CommonControls, ADraggedScrollThumbAsksAtOnceAndEndsWhereItWasLetGo)
{
    CScrollingParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(200, 200));
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(kChild | SBS_VERT, CRect(0, 0, 16, 150), &parent, IDC_CTRL));
    parent.m_pBar = &bar;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 0;
    bar.SetScrollInfo(&si);
    PumpUiEvents();

    QScrollBar* pQtBar = bar.GetSafeWidget()->findChild<QScrollBar*>();
    // At position 0 the thumb sits just under the upper arrow, and y 20 grabs it there.
    QTest::mousePress(pQtBar, Qt::LeftButton, Qt::NoModifier, QPoint(8, 20));
    QTest::mouseMove(pQtBar, QPoint(8, 60));
    PumpUiEvents();
    ASSERT_FALSE(parent.m_requests.empty());
    EXPECT_EQ(static_cast<UINT>(SB_THUMBTRACK), parent.m_requests.back().first);
    // The exact position depends on the thumb's geometry, so the test compares places with each
    // other and not with fixed numbers.
    const int nMidway = bar.GetScrollPos();
    EXPECT_GT(nMidway, 0) << "the parent follows while the thumb moves";
    QTest::mouseMove(pQtBar, QPoint(8, 90));
    QTest::mouseRelease(pQtBar, Qt::LeftButton, Qt::NoModifier, QPoint(8, 90));
    PumpUiEvents();
    const int nLetGo = bar.GetScrollPos();
    EXPECT_GT(nLetGo, nMidway);
    // The number of track requests is open, so just the last two are compared: where the thumb was
    // let go, then the end of scrolling, both at the final position.
    const std::vector<std::pair<UINT, int>> ending(parent.m_requests.end() - 2, parent.m_requests.end());
    EXPECT_EQ((std::vector<std::pair<UINT, int>>{{SB_THUMBPOSITION, nLetGo}, {SB_ENDSCROLL, nLetGo}}), ending);
}

// A held arrow repeats on the layer's clock: first after a delay, then faster, until released.
TEST_F(CommonControls, AHeldScrollArrowRepeatsOnTheLayersClock)
{
    CTestClock clock;
    CScrollingParent parent;
    ASSERT_TRUE(parent.CreateTopLevel(200, 200));
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(kChild | SBS_VERT, CRect(0, 0, 16, 150), &parent, IDC_CTRL));
    parent.m_pBar = &bar;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 40;
    bar.SetScrollInfo(&si);
    PumpUiEvents();

    QScrollBar* pQtBar = bar.GetSafeWidget()->findChild<QScrollBar*>();
    // Pressed and not released. The first step, from 40 to 41, comes at once and needs no clock.
    QTest::mousePress(pQtBar, Qt::LeftButton, Qt::NoModifier, QPoint(8, 146));
    PumpUiEvents();
    EXPECT_EQ(41, bar.GetScrollPos());
    // Still 41 after 450 ms; the 50 ms that follow complete the first delay of 500 ms and give 42.
    clock.Advance(450);
    EXPECT_EQ(41, bar.GetScrollPos());
    clock.Advance(50);
    EXPECT_EQ(42, bar.GetScrollPos());
    // Two more steps in 100 ms, from 42 to 44: repeats come every 50 ms once the first delay is
    // over.
    clock.Advance(100);
    EXPECT_EQ(44, bar.GetScrollPos());
    QTest::mouseRelease(pQtBar, Qt::LeftButton, Qt::NoModifier, QPoint(8, 146));
    PumpUiEvents();
    // A repeat left running would move the bar during this second, so the unchanged 44 shows that
    // the release ended it.
    clock.Advance(1000);
    EXPECT_EQ(44, bar.GetScrollPos());
    ASSERT_FALSE(parent.m_requests.empty());
    EXPECT_EQ(SB_ENDSCROLL, parent.m_requests.back().first);
}

TEST_F(CommonControls, ImageListDrawsTheImageAndLeavesTheMaskColourAlone)
{
    constexpr COLORREF kMagenta = RGB(255, 0, 255);
    constexpr COLORREF kRed = RGB(200, 0, 0);
    constexpr COLORREF kBlue = RGB(0, 0, 200);
    CClientDC screen(&m_parent);
    CDC memDC;
    memDC.CreateCompatibleDC(&screen);
    CBitmap strip;
    // Wide enough for two images of 4 by 4 side by side.
    strip.CreateCompatibleBitmap(&screen, 8, 4);
    CBitmap* pOld = memDC.SelectObject(&strip);
    memDC.FillSolidRect(0, 0, 8, 4, kMagenta);
    memDC.FillSolidRect(1, 1, 2, 2, kRed);      // image 0: a red square in magenta
    memDC.FillSolidRect(4, 0, 4, 4, kBlue);     // image 1: all blue
    // The bitmap leaves the DC before the image list reads it.
    memDC.SelectObject(pOld);

    CImageList images;
    ASSERT_TRUE(images.Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2));
    // Add cuts the strip by the image width, 8 / 4 = 2 images, and returns the index of the first
    // one added.
    EXPECT_EQ(0, images.Add(&strip, kMagenta));
    EXPECT_EQ(2, images.GetImageCount());

    CRect rcClient;
    m_parent.GetClientRect(&rcClient);
    CClientDC dc(&m_parent);
    // A colour that occurs in neither image, so pixels left alone by the mask can be told from
    // drawn ones.
    dc.FillSolidRect(&rcClient, RGB(0, 128, 0));
    ASSERT_TRUE(images.Draw(&dc, 0, CPoint(10, 10), ILD_TRANSPARENT));
    // Drawn at (10, 10), the image's corner pixels (0, 0) and (3, 3) are magenta and leave the
    // green alone, while pixel (1, 1) is red and is drawn.
    EXPECT_EQ(RGB(0, 128, 0), dc.GetPixel(10, 10));
    EXPECT_EQ(kRed, dc.GetPixel(11, 11));
    EXPECT_EQ(RGB(0, 128, 0), dc.GetPixel(13, 13));

    // Replacing an image keeps the count; the mask follows the new image.
    ASSERT_TRUE(images.Replace(0, &strip, CLR_NONE));
    EXPECT_EQ(2, images.GetImageCount());
    // Replaced with CLR_NONE, image 0 has no transparent colour any more, so its magenta corner is
    // drawn even with ILD_TRANSPARENT.
    images.Draw(&dc, 0, CPoint(20, 10), ILD_TRANSPARENT);
    EXPECT_EQ(kMagenta, dc.GetPixel(20, 10));
    images.Draw(&dc, 1, CPoint(30, 10), ILD_NORMAL);
    // The last pixel of image 1, which is offset (3, 3) from where it was drawn.
    EXPECT_EQ(kBlue, dc.GetPixel(33, 13));
    // Valid indexes are 0 and 1, so index 2 draws nothing and returns FALSE.
    EXPECT_FALSE(images.Draw(&dc, 2, CPoint(0, 0), ILD_NORMAL));
}

} // namespace
