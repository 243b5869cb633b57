#pragma once
// The button of the console strips that shows the selected item of its popup menu: a click
// opens the menu below it, and the chosen item becomes the selected one (the owner hears 0x8000).
// The selected item carries the menu's check mark; the button's tooltip is the caption prefix
// followed by the selected caption. Other programs choose its items by their positions.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Controls.h"
#include "uikit/ui/ExternalViewAccess.h"
#include "uikit/ui/OurToolTipCtrl.h"

class CMenuButton : public CWnd, public IConsoleModuleItem
{
public:
    static constexpr int kNoSelection = -500;

    CMenuButton();
    ~CMenuButton() override;

    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The popup menu the button chooses from; its owner fills it.
    CMenu& GetPopupMenu() { return m_menu; }
    void SetCaptionPrefix(LPCTSTR pszPrefix) { m_strPrefix = pszPrefix ? pszPrefix : ""; }

    // Selects the item at nPosition when it has a caption; FALSE otherwise (nothing changes).
    BOOL SelectItem(int nPosition);
    // The selected command's caption; empty when none is selected or it left the menu.
    CString GetSelectedText() const;
    // The selected command's position in the menu, or kNoSelection when it is not there.
    int GetSelectedIndex() const;
    UINT GetSelectedCommand() const { return m_nSelectedCommand; }
    // The child button that shows the caption, and its tooltip's text.
    CButton& GetButton() { return m_button; }
    CString GetToolTipText() const { return m_strToolTip; }

    // IConsoleModuleItem: the entries are the menu's items.
    BOOL SelectEntry(int nEntry) override { return SelectItem(nEntry); }
    void GetText(CString& strText) const override { strText = GetSelectedText(); }
    short GetSelectedEntry() const override { return static_cast<short>(GetSelectedIndex()); }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CMenu m_menu;
    UINT m_nSelectedCommand = 0;
    CString m_strPrefix;
    CString m_strToolTip;
    CButton m_button;
    COurToolTipCtrl m_toolTip;
};
