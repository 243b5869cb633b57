#pragma once
// Lays out the row of small bitmap buttons of the track view's header pane: right-aligned in one
// row, the buttons added first leftmost. When the pane is too narrow the leftmost ones are
// hidden and a small overflow button at the right end offers them in a menu. The manager owns
// the overflow button and its pictures; the pane owns the buttons and sends their commands.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CGdiObject.h"
#include "uikit/ui/ChkBit.h"

class CColorMenu;

class CTVHeaderLayoutMgr
{
public:
    static constexpr UINT kOverflowCommand = 33287;
    static constexpr UINT IDB_OVERFLOW = 800;
    static constexpr int kRightGap = 2;
    static constexpr int kOverflowWidth = 10;
    static constexpr int kItemHeight = 20;
    static constexpr int kWidthUnit = 10;
    static constexpr int kGapUnit = 2;

    CTVHeaderLayoutMgr(int nMinLeft, int nRightMargin);
    ~CTVHeaderLayoutMgr();
    CTVHeaderLayoutMgr(const CTVHeaderLayoutMgr&) = delete;
    CTVHeaderLayoutMgr& operator=(const CTVHeaderLayoutMgr&) = delete;

    // Makes the overflow button, hidden, a child of pParent; FALSE when it cannot be made.
    BOOL Create(CWnd* pParent);
    // A button nWidthCount x 10 pixels wide with nGapCount x 2 pixels free on its left; the
    // overflow menu shows it with string nTextId and the manager's picture (bMenuBitmap) or
    // the button's own.
    BOOL AddItem(CWnd* pButton, UINT nTextId, int nWidthCount, int nGapCount, BOOL bMenuBitmap);
    // Places the buttons in a pane of cx x cy; answers how many are shown.
    int Layout(int cx, int cy);
    // Screen point of the overflow button's lower right corner, where its menu opens.
    CPoint GetOverflowAnchor() const;
    // Appends the hidden buttons, leftmost first.
    BOOL FillOverflowMenu(CColorMenu& menu);

    CChkBit& GetOverflowButton() { return m_overflow; }
    BOOL IsAllShown() const { return m_bAllShown; }
    // Where a pane puts a button of its own left of the managed row, and that button's size.
    int GetFixedOffset() const { return kRightGap; }
    CSize GetButtonSize() const { return CSize(2 * kWidthUnit, kItemHeight); }

private:
    struct CItem
    {
        CWnd* pWnd;
        UINT nTextId;
        int nGap;
        int nWidth;
        BOOL bMenuBitmap;
        BOOL bShown = TRUE;
    };

    CBitmap m_menuBitmap;
    CBitmap m_buttonBitmap;
    CChkBit m_overflow{0, FALSE};
    BOOL m_bAllShown = TRUE;
    BOOL m_bCreated = FALSE;
    int m_nMinLeft;
    int m_nRightMargin;
    std::vector<CItem> m_items;
};
