#pragma once
// CTVHeaderLayoutMgr: places the row of small picture buttons of the header pane above the track
// strips (rules in trackview/HeaderLayout.h). When the pane is too narrow the leftmost buttons are
// hidden and a small overflow button at the right end opens a menu of their commands, so every
// command stays reachable at any width.
// Thread: user-interface thread.
// Ownership: the manager owns the overflow button, its two pictures and its item records; the
// header pane owns the buttons and gets their commands.
#include <memory>
#include <vector>

#include "platform/ui/CGdiObject.h"
#include "platform/ui/Controls.h"
#include "trackview/HeaderLayout.h"

class CColorMenu;

class CTVHeaderLayoutMgr
{
public:
    CTVHeaderLayoutMgr(int nMinLeft, int nRightMargin);
    ~CTVHeaderLayoutMgr();
    CTVHeaderLayoutMgr(const CTVHeaderLayoutMgr&) = delete;
    CTVHeaderLayoutMgr& operator=(const CTVHeaderLayoutMgr&) = delete;

    // Makes the overflow button, hidden, in pParent; FALSE, and no button, when it cannot be made.
    BOOL Create(CWnd* pParent);
    // Appends a button: nWidthCount x 10 pixels wide, nGapCount x 2 pixels free at its left.
    // hImage is the picture the button shows, which the overflow menu shows for it unless
    // bMenuPicture asks for the manager's; the caller keeps it.
    BOOL AddItem(CWnd* pButton, UINT nTextId, int nWidthCount, int nGapCount, bool bMenuPicture, HBITMAP hImage);
    // Places the buttons in a pane cx x cy; the number of buttons shown.
    int Layout(int cx, int cy);
    // The overflow button's lower right corner on the screen, where its menu opens.
    POINT GetOverflowAnchor() const;
    // Appends the hidden buttons, leftmost first: their commands, texts and pictures.
    BOOL FillOverflowMenu(CColorMenu* pMenu) const;
    // The overflow menu at the anchor; a chosen entry goes to pOwner as the hidden button's
    // command.
    void ShowOverflowMenu(CWnd* pOwner) const;

    BOOL IsAllShown() const { return m_bAllShown; }
    CButton* GetOverflowButton() const { return m_pOverflow.get(); }
    HBITMAP GetMenuPicture() const { return static_cast<HBITMAP>(m_menuPicture.GetSafeHandle()); }

private:
    struct CItem
    {
        CWnd* pButton;     // not owned
        UINT nTextId;
        int nGap;
        int nWidth;
        bool bMenuPicture;
        HBITMAP hImage;    // not owned
        bool bShown = true;
    };
    // The overflow button: the manager's picture on a flat face.
    class COverflowButton final : public CButton
    {
    public:
        explicit COverflowButton(const CBitmap* pPicture) : m_pPicture(pPicture) {}
        void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    private:
        const CBitmap* m_pPicture;   // the manager's
    };

    CBitmap m_menuPicture;
    CBitmap m_buttonPicture;
    std::unique_ptr<COverflowButton> m_pOverflow;
    BOOL m_bAllShown = 1;
    CWnd* m_pParent = nullptr;
    int m_nMinLeft;
    int m_nRightMargin;
    std::vector<CItem> m_items;
};
